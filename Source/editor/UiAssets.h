#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where loadUiImage looks when an embedded image is missing or does not decode, first to last.
struct UiImageFolders
{
    juce::String developmentFolder; // a path prefix ending in a separator; file names are appended as text
    juce::File sourceTreeFolder;    // file names are child paths, so "sub/name.png" reaches a subfolder

    // The development folder set at build time and the "DOZA ZIRO UI" folder of this source tree.
    static UiImageFolders ofThisBuild();
};

// The embedded image through JUCE's image cache; failing that, a file of the same name from the
// folders of this build, so that artwork can be tried out without rebuilding; failing that, an
// empty image, which every control copes with.
juce::Image loadUiImage (const juce::String& fileName, const void* data, int dataSize);
juce::Image loadUiImage (const juce::String& fileName, const void* data, int dataSize,
                         const UiImageFolders& folders);

// The tooltip font: Montserrat, else Avenir, else Arial, 12 plain. No font is embedded, so this
// takes the first of them that the system provides.
juce::Font makeUiFont();
