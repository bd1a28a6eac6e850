# The plug-in is built against a copy of Debian's juce_audio_processors module with the fixes in
# cmake/juce-patches applied, made here at configure time and again whenever a patch changes.
# The copy goes first on the plug-in's include path (Builds/VST3), so that JUCE's format clients,
# which include <juce_audio_processors/...>, read the fixed headers; the module's own sources
# include their headers by relative paths and are not affected by the fixes.

set(DOZA_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/patched-juce")

file(GLOB DOZA_JUCE_PATCHES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/juce-patches/*.patch")
list(SORT DOZA_JUCE_PATCHES)

set(patched_juce_stamp_text "${JUCE_MODULES_DIR}")
foreach(patch IN LISTS DOZA_JUCE_PATCHES)
    file(SHA256 "${patch}" patch_hash)
    string(APPEND patched_juce_stamp_text ";${patch_hash}")
endforeach()

set(patched_juce_stamp "${DOZA_PATCHED_JUCE_DIR}/stamp")
set(patched_juce_stamp_found "")
if(EXISTS "${patched_juce_stamp}")
    file(READ "${patched_juce_stamp}" patched_juce_stamp_found)
endif()

if(NOT patched_juce_stamp_found STREQUAL patched_juce_stamp_text)
    find_program(DOZA_PATCH patch REQUIRED)
    file(REMOVE_RECURSE "${DOZA_PATCHED_JUCE_DIR}")
    file(COPY "${JUCE_MODULES_DIR}/juce_audio_processors" DESTINATION "${DOZA_PATCHED_JUCE_DIR}")

    foreach(patch IN LISTS DOZA_JUCE_PATCHES)
        execute_process(
            COMMAND "${DOZA_PATCH}" --batch --forward --silent -p1 -d "${DOZA_PATCHED_JUCE_DIR}" -i "${patch}"
            RESULT_VARIABLE patch_result)
        if(NOT patch_result EQUAL 0)
            message(FATAL_ERROR "Could not apply ${patch} to JUCE's juce_audio_processors (patch: ${patch_result})")
        endif()
    endforeach()

    file(WRITE "${patched_juce_stamp}" "${patched_juce_stamp_text}")
endif()
