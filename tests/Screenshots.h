#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

// Pictures of the editor that the tests take are kept in the build folder (DOZA_SCREENSHOT_DIR),
// to look at after a run.
namespace screenshots
{
inline void save (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File (DOZA_SCREENSHOT_DIR).getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

// How far apart two colours are: the sum of their channels' differences.
inline int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}
} // namespace screenshots
