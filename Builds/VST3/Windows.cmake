# Windows-only settings of the VST 3 module, for the MinGW-w64 cross build
# (cmake/toolchains/mingw-w64-x86_64.cmake, scripts/build-windows.sh).

# Debian's JUCE leaves out its bundled image and compression libraries; the cross build links
# static builds of them (scripts/windows-deps.sh builds libpng and libjpeg into DOZA_WINDOWS_DEPS,
# zlib comes with Debian's MinGW packages).
find_library(DOZA_WINDOWS_PNG NAMES libpng16.a REQUIRED)
find_library(DOZA_WINDOWS_JPEG NAMES libjpeg.a REQUIRED)
find_library(DOZA_WINDOWS_ZLIB NAMES libz.a REQUIRED)
find_path(DOZA_WINDOWS_DEPS_INCLUDE NAMES png.h jpegint.h REQUIRED)

# What every Windows program of ours links that uses JUCE's graphics: those libraries, and the
# runtime inside the program, so that it imports system DLLs alone and loads on any Windows x64
# without MinGW's DLLs beside it.
add_library(doza_windows_runtime INTERFACE)
target_include_directories(doza_windows_runtime SYSTEM INTERFACE "${DOZA_WINDOWS_DEPS_INCLUDE}")
target_link_libraries(doza_windows_runtime INTERFACE
    "${DOZA_WINDOWS_PNG}" "${DOZA_WINDOWS_JPEG}" "${DOZA_WINDOWS_ZLIB}"
    -static -static-libgcc -static-libstdc++)
target_link_libraries(DozaZiro PUBLIC doza_windows_runtime)

# JUCE 7.0.5 gives apps a version resource but not plug-ins: the module gets its own, from the
# same identity settings that JUCE compiles in.
enable_language(RC)
get_target_property(DOZA_RC_COMPANY DozaZiro JUCE_COMPANY_NAME)
get_target_property(DOZA_RC_PRODUCT DozaZiro JUCE_PRODUCT_NAME)
get_target_property(DOZA_RC_VERSION DozaZiro JUCE_VERSION)
string(REPLACE "." "," DOZA_RC_VERSION_NUMBERS "${DOZA_RC_VERSION}")
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/DozaZiro_VersionInfo.rc" @ONLY CONTENT [[
#include <winver.h>

VS_VERSION_INFO VERSIONINFO
FILEVERSION     @DOZA_RC_VERSION_NUMBERS@,0
PRODUCTVERSION  @DOZA_RC_VERSION_NUMBERS@,0
FILEFLAGSMASK   VS_FFI_FILEFLAGSMASK
FILEFLAGS       0
FILEOS          VOS_NT_WINDOWS32
FILETYPE        VFT_DLL
FILESUBTYPE     VFT2_UNKNOWN
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904E4"
        BEGIN
            VALUE "CompanyName",     "@DOZA_RC_COMPANY@\0"
            VALUE "FileDescription", "@DOZA_RC_PRODUCT@\0"
            VALUE "FileVersion",     "@DOZA_RC_VERSION@\0"
            VALUE "ProductName",     "@DOZA_RC_PRODUCT@\0"
            VALUE "ProductVersion",  "@DOZA_RC_VERSION@\0"
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1252
    END
END
]])
target_sources(DozaZiro_VST3 PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/DozaZiro_VersionInfo.rc")
