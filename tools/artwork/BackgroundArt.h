#pragma once

#include "ArtFonts.h"

class ArtCanvas;

// "DOZA_2_BG_2.png": the window at three pixels per logical pixel. It holds everything that
// does not move: the body, the logo, the slider tracks, the knob face with its scale, the
// labels. The controls draw their moving parts on top.
class BackgroundArt
{
public:
    explicit BackgroundArt (const ArtFonts& fontsToUse);

    juce::Image paint() const;

private:
    const ArtFonts& fonts;

    void paintBody (ArtCanvas& canvas) const;
    void paintLogo (ArtCanvas& canvas) const;
    void paintTrack (ArtCanvas& canvas, float x) const;
    void paintKnobFace (ArtCanvas& canvas) const;
    void paintLabels (ArtCanvas& canvas) const;
};
