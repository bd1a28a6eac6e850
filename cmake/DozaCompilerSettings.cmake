# Compiler settings shared by every target of the project.

find_program(DOZA_CCACHE ccache)
if(DOZA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    # JUCE's module sources are large; ccache makes builds in fresh build folders cheap.
    set(CMAKE_C_COMPILER_LAUNCHER "${DOZA_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${DOZA_CCACHE}")
endif()

if(DOZA_SANITIZE)
    # -O1 keeps the DSP tests quick enough while the sanitizers watch.
    add_compile_options(-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(DOZA_TSAN)
    # ThreadSanitizer cannot share a build with AddressSanitizer.
    if(DOZA_SANITIZE)
        message(FATAL_ERROR "DOZA_TSAN and DOZA_SANITIZE exclude each other")
    endif()
    add_compile_options(-O1 -g -fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(DOZA_FUZZ)
    # Coverage for libFuzzer in everything the targets link; the targets add the fuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Warnings are errors in our own sources only. JUCE's module sources are compiled into the same
# targets, so the flags go on our files rather than on the targets, and JUCE's headers count as
# system headers for our files so that their warnings stay JUCE's business.
set(DOZA_STRICT_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wunused -Wnull-dereference -Wformat=2
    -Werror)

# Adds our own sources to a target and compiles them with the strict flags.
function(doza_target_sources target)
    set(files)
    foreach(file IN LISTS ARGN)
        if(IS_ABSOLUTE "${file}")
            list(APPEND files "${file}")
        else()
            list(APPEND files "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
        endif()
    endforeach()
    target_sources(${target} PRIVATE ${files})
    # The patched copy of juce_audio_processors (DozaPatchedJuce.cmake) comes before the rest.
    set(options ${DOZA_STRICT_FLAGS} "-isystem${DOZA_PATCHED_JUCE_DIR}" "-isystem${JUCE_MODULES_DIR}")
    set_source_files_properties(${files} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

# JUCE settings that every JUCE build of ours shares.
set(DOZA_JUCE_DEFINITIONS
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0              # Debian's JUCE would otherwise need FLAC and Ogg at link time
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    # Linux speaks http and https through libcurl, loaded when first needed so that a machine
    # without it still loads the module (Windows uses WinINet whatever this says).
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
    JUCE_VST3_CAN_REPLACE_VST2=0 # otherwise the wrapper wants a VST 2 header and the class ids change
    JUCE_STRICT_REFCOUNTEDPOINTER=1)
