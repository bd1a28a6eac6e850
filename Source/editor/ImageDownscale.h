#pragma once

#include <juce_graphics/juce_graphics.h>

// A smaller copy of the image in which each pixel is the average of the source area it covers,
// so that thin lines and small text survive the reduction. JUCE 7's software renderer, asked to
// draw an image smaller, samples two by two source pixels and leaves the rest out.
juce::Image downscaledByArea (const juce::Image& source, int width, int height);
