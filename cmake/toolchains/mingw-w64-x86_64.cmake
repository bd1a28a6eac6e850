# Cross-compiles for Windows x64 with Debian's MinGW-w64 (the posix thread model, which
# std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(DOZA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DOZA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DOZA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DOZA_MINGW_PREFIX}-windres)

# Debian's MinGW sysroot, plus the folder of the cross-built static libraries when given
# (scripts/windows-deps.sh). Programs come from the build machine, everything else from there.
set(CMAKE_FIND_ROOT_PATH /usr/${DOZA_MINGW_PREFIX} ${DOZA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DOZA_WINDOWS_DEPS)

# A Windows target does not search the multiarch folder where Debian keeps JUCE's package
# config; JUCE's tools (juceaide) are built for and run on the build machine.
if(NOT JUCE_DIR)
    set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "JUCE's CMake package")
endif()
