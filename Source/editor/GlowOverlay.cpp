#include "editor/GlowOverlay.h"

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

// Levels this small light nothing; skipping them keeps the idle overlay free.
constexpr float visibleLevel = 0.001f;

enum class Tint
{
    centre, // always opaque white
    mid,
    outer
};

struct GradientStop
{
    double position;
    Tint tint;
    float levelShare; // the stop's alpha as a share of the light's level
};

constexpr std::array<GradientStop, 7> glowStops { { { 0.0, Tint::centre, 1.0f },
                                                    { 0.15, Tint::centre, 0.95f },
                                                    { 0.3, Tint::mid, 0.85f },
                                                    { 0.5, Tint::mid, 0.6f },
                                                    { 0.7, Tint::outer, 0.3f },
                                                    { 0.85, Tint::outer, 0.1f },
                                                    { 1.0, Tint::outer, 0.0f } } };

constexpr std::array<GradientStop, 6> spotStops { { { 0.0, Tint::centre, 1.0f },
                                                    { 0.2, Tint::centre, 0.9f },
                                                    { 0.4, Tint::mid, 0.6f },
                                                    { 0.65, Tint::outer, 0.25f },
                                                    { 0.85, Tint::outer, 0.05f },
                                                    { 1.0, Tint::outer, 0.0f } } };

// One radial light, pixel by pixel, with the very arithmetic of JUCE's software renderer for a
// radial gradient filled over the circle's bounds (its lookup table, its pixel-centre offset, its
// distance and rounding), so that lighting only some rows and runs of the buffer gives exactly
// the pixels that the fill would give there.
class RadialLight
{
public:
    template <size_t numStops>
    RadialLight (juce::Point<float> centre, float radius, float level, const std::array<GradientStop, numStops>& stops,
                 const GlowOverlay::Settings& settings, juce::Rectangle<int> bufferArea)
        : area (juce::Rectangle<float> (centre, centre).expanded (radius).getSmallestIntegerContainer().getIntersection (bufferArea))
    {
        juce::ColourGradient gradient;
        gradient.point1 = centre;
        gradient.point2 = centre.translated (radius, 0.0f);
        gradient.isRadial = true;

        for (const auto& stop : stops)
        {
            const auto colour = stop.tint == Tint::centre ? juce::Colour (0xFFFFFFFF)
                              : stop.tint == Tint::mid    ? settings.midColour
                                                          : settings.outerColour;
            gradient.addColour (stop.position, colour.withAlpha (stop.levelShare * level));
        }

        // The renderer samples at pixel centres by moving the gradient, not the pixels.
        const auto toPixelCentres = juce::AffineTransform::translation (-0.5f, -0.5f);
        gradient.point1.applyTransform (toPixelCentres);
        gradient.point2.applyTransform (toPixelCentres);

        lastEntry = gradient.createLookupTable ({}, lookupTable) - 1;
        centreX = gradient.point1.x;
        centreY = gradient.point1.y;
        const auto diff = gradient.point1 - gradient.point2;
        maxDistSquared = diff.x * diff.x + diff.y * diff.y;
        invScale = lastEntry / std::sqrt (maxDistSquared);
    }

    // Lights the run [left, right) of row y, as far as the fill reaches: over transparent black,
    // where a blend gives the light itself, or blended over what the row holds.
    void render (juce::PixelARGB* row, int y, int left, int right, bool overTransparent) const noexcept
    {
        if (y < area.getY() || y >= area.getBottom())
            return;

        auto dy = y - centreY;
        dy *= dy;

        const auto pixelAt = [&] (int x)
        {
            auto distSquared = x - centreX;
            distSquared *= distSquared;
            distSquared += dy;
            return lookupTable[distSquared >= maxDistSquared ? lastEntry : juce::roundToInt (std::sqrt (distSquared) * invScale)];
        };

        const auto begin = std::max (left, area.getX());
        const auto end = std::min (right, area.getRight());

        if (overTransparent)
            for (int x = begin; x < end; ++x)
                row[x] = pixelAt (x);
        else
            for (int x = begin; x < end; ++x)
                row[x].blend (pixelAt (x));
    }

private:
    juce::Rectangle<int> area; // the circle's bounds within the buffer: all that the fill touches
    juce::HeapBlock<juce::PixelARGB> lookupTable;
    int lastEntry = 0;
    double centreX = 0.0, centreY = 0.0;
    double maxDistSquared = 0.0, invScale = 0.0;
};

// Scales a premultiplied pixel's alpha by the cutout value and keeps its colour: the very steps
// of juce::Image's pixel accessors (unpremultiply, new alpha, premultiply), without their
// per-pixel format dispatch.
void scaleAlpha (juce::uint8* pixel, int share)
{
    auto& argb = *reinterpret_cast<juce::PixelARGB*> (pixel);
    auto colour = argb.getUnpremultiplied();
    colour.setAlpha ((juce::uint8) (colour.getAlpha() * share / 255));
    colour.premultiply();
    argb.set (colour);
}
} // namespace

GlowOverlay::GlowOverlay (const Settings& newSettings)
    : settings (newSettings)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);

    if (settings.frameRateHz > 0)
        startTimer (std::max (1, 1000 / settings.frameRateHz));
}

GlowOverlay::~GlowOverlay()
{
    stopTimer();
}

void GlowOverlay::setGlowMask (const juce::Image& newMask)
{
    mask = newMask;
    cutoutValid = false;
}

void GlowOverlay::triggerGlowPulse()
{
    pulseActive = true;
    pulsePhase = 0.0f;
}

void GlowOverlay::setGlowBreathing (bool shouldBreathe)
{
    breathing = shouldBreathe;
}

void GlowOverlay::setGlowTarget (float x, float y)
{
    x = juce::jlimit (0.0f, 1.0f, x);
    y = juce::jlimit (0.0f, 1.0f, y);

    // Small moves of the mouse would only make the spot tremble.
    if (std::abs (x - spotX) > 0.01f || std::abs (y - spotY) > 0.01f)
    {
        spotX = x;
        spotY = y;
    }
}

void GlowOverlay::paint (juce::Graphics& g)
{
    if ((glowLevel < visibleLevel && spotLevel < visibleLevel) || buffer.isNull())
        return;

    updateCutout();
    renderLight();
    applyCutout();

    // The buffer is transparent over the pill's inside, so leaving that out saves blending it and
    // changes no pixel. A scaled context interpolates each run of the clip from its own start,
    // which would move its pixels by a step or two: it draws the buffer whole.
    const juce::Graphics::ScopedSaveState state (g);

    if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
        g.reduceClipRegion (drawArea);

    g.setOpacity (1.0f);
    g.drawImageAt (buffer, 0, 0);
}

void GlowOverlay::resized()
{
    if (getWidth() > 0 && getHeight() > 0)
        buffer = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true, juce::NativeImageType());
}

void GlowOverlay::timerCallback()
{
    if (pulseActive)
    {
        pulsePhase += settings.pulseStep;

        if (pulsePhase >= pi)
        {
            pulseActive = false;
            pulsePhase = 0.0f;
        }
    }

    // The breath goes on underneath a pulse, so that it carries on smoothly once the pulse is over.
    if (breathing)
    {
        breathPhase += settings.breathStep;

        if (breathPhase >= twoPi)
            breathPhase -= twoPi;
    }

    const auto target = pulseActive ? std::sin (pulsePhase) * settings.glowMax
                      : breathing   ? (std::sin (breathPhase) + 1.0f) * 0.5f * (settings.glowMax - settings.glowMin) + settings.glowMin
                                    : 0.0f;

    spotLevel += (settings.spotTarget - spotLevel) * settings.riseCoefficient;

    // The glow falls faster than it rises, so a flash dies away briskly.
    glowLevel += (target - glowLevel) * (glowLevel > target ? settings.fallCoefficient : settings.riseCoefficient);

    // Once the glow has died away and the spot has settled, every frame would be the same: an idle
    // editor then paints nothing.
    const auto frame = frameToShow();
    const auto cutoutKnown = cutoutValid && cutout.getBounds() == buffer.getBounds();

    if (cutoutKnown && lastRepaintedFrame == frame)
        return;

    lastRepaintedFrame = frame;

    // Light never reaches the pill's inside, where the editor's controls lie, so once the cutout
    // is known only the area around it is painted again: the same pixels, at a fraction of the
    // cost of repainting the whole window thirty times a second.
    if (cutoutKnown)
        for (const auto& area : drawArea)
            repaint (area);
    else
        repaint();
}

GlowOverlay::Frame GlowOverlay::frameToShow() const noexcept
{
    return { glowLevel > visibleLevel ? glowLevel : 0.0f, spotLevel > visibleLevel ? spotLevel : 0.0f, spotX, spotY };
}

void GlowOverlay::updateCutout()
{
    // Without a mask the light covers the whole overlay.
    if (mask.isNull())
    {
        litSpans.clear();
        featherSpans.clear();

        for (int y = 0; y < buffer.getHeight(); ++y)
            litSpans.push_back ({ y, 0, buffer.getWidth() });

        drawArea = buffer.getBounds();
    }
    else if (! cutoutValid || cutout.isNull() || cutout.getBounds() != buffer.getBounds())
    {
        buildCutout();
    }
}

// The buffer is cleared whole and only the runs that the cutout lets through are lit: the pill,
// which the cutout would clear again, is left transparent from the start.
void GlowOverlay::renderLight()
{
    const juce::Image::BitmapData pixels (buffer, juce::Image::BitmapData::readWrite);
    jassert (pixels.pixelFormat == juce::Image::ARGB);

    for (int y = 0; y < pixels.height; ++y)
        std::memset (pixels.getLinePointer (y), 0, (size_t) (pixels.width * pixels.pixelStride));

    const auto area = buffer.getBounds().toFloat();
    const auto largerSide = std::max (area.getWidth(), area.getHeight());
    std::optional<RadialLight> glow, spot;

    if (glowLevel > visibleLevel)
        glow.emplace (area.getCentre(), 0.95f * largerSide, glowLevel, glowStops, settings, buffer.getBounds());

    if (spotLevel > visibleLevel)
        spot.emplace (juce::Point<float> { area.getWidth() * spotX, area.getHeight() * spotY },
                      settings.spotRadius * largerSide, spotLevel, spotStops, settings, buffer.getBounds());

    for (const auto& span : litSpans)
    {
        auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (span.y));

        if (glow)
            glow->render (row, span.y, span.left, span.right, true);

        // The spot blends over the glow, as a second fill would.
        if (spot)
            spot->render (row, span.y, span.left, span.right, ! glow);
    }
}

// Only the feather needs work: the pill was never lit, and beyond the feather the light stays.
void GlowOverlay::applyCutout()
{
    if (mask.isNull())
        return;

    const juce::Image::BitmapData pixels (buffer, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData shares (cutout, juce::Image::BitmapData::readOnly);

    for (const auto& span : featherSpans)
    {
        const auto* share = shares.getLinePointer (span.y);

        for (int x = span.left; x < span.right; ++x)
            scaleAlpha (pixels.getPixelPointer (x, span.y), share[x]);
    }
}

void GlowOverlay::buildCutout()
{
    cutout = juce::Image (juce::Image::SingleChannel, buffer.getWidth(), buffer.getHeight(), true, juce::NativeImageType());
    const juce::Image::BitmapData shares (cutout, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < shares.height; ++y)
        std::memset (shares.getLinePointer (y), 255, (size_t) shares.width);

    const auto offsetX = (int) settings.maskOffsetX;
    const auto offsetY = (int) settings.maskOffsetY;
    const auto feather = settings.featherWidth;
    const auto maskWidth = mask.getWidth();
    const auto maskHeight = mask.getHeight();

    std::vector<bool> inPill ((size_t) (maskWidth * maskHeight));
    {
        const juce::Image::BitmapData maskPixels (mask, juce::Image::BitmapData::readOnly);

        for (int j = 0; j < maskHeight; ++j)
            for (int i = 0; i < maskWidth; ++i)
                inPill[(size_t) (j * maskWidth + i)] = maskPixels.getPixelColour (i, j).getAlpha() > 0;
    }

    const auto isPill = [&] (int i, int j)
    {
        return i >= 0 && i < maskWidth && j >= 0 && j < maskHeight && inPill[(size_t) (j * maskWidth + i)];
    };

    const auto shareAt = [&] (int i, int j) -> juce::uint8*
    {
        const auto x = i + offsetX;
        const auto y = j + offsetY;
        return x >= 0 && x < shares.width && y >= 0 && y < shares.height ? shares.getPixelPointer (x, y) : nullptr;
    };

    for (int j = 0; j < maskHeight; ++j)
        for (int i = 0; i < maskWidth; ++i)
            if (auto* share = shareAt (i, j); share != nullptr && isPill (i, j))
                *share = 0;

    // Distances go to mask pixels only, never to values written here, so the order of the pass is free.
    for (int j = -feather; j < maskHeight + feather; ++j)
    {
        for (int i = -feather; i < maskWidth + feather; ++i)
        {
            auto* share = shareAt (i, j);

            if (share == nullptr || *share == 0)
                continue;

            auto distance = (float) (feather + 1);

            for (int dy = -feather; dy <= feather; ++dy)
                for (int dx = -feather; dx <= feather; ++dx)
                    if (isPill (i + dx, j + dy))
                        distance = std::min (distance, std::sqrt ((float) (dx * dx + dy * dy)));

            if (distance <= (float) feather)
                *share = (juce::uint8) (distance / (float) feather * 255.0f);
        }
    }

    buildSpans (shares);
    buildDrawArea (shares);
    cutoutValid = true;
}

// Splits each row of the cutout into runs of light (a share above 0) and, within them, runs of
// feather (a share below 255).
void GlowOverlay::buildSpans (const juce::Image::BitmapData& shares)
{
    litSpans.clear();
    featherSpans.clear();

    const auto addRuns = [&] (std::vector<Span>& spans, int y, auto&& belongs)
    {
        const auto* line = shares.getLinePointer (y);

        for (int x = 0; x < shares.width;)
        {
            while (x < shares.width && ! belongs (line[x]))
                ++x;

            const auto start = x;

            while (x < shares.width && belongs (line[x]))
                ++x;

            if (x > start)
                spans.push_back ({ y, start, x });
        }
    };

    for (int y = 0; y < shares.height; ++y)
    {
        addRuns (litSpans, y, [] (juce::uint8 share) { return share > 0; });
        addRuns (featherSpans, y, [] (juce::uint8 share) { return share > 0 && share < 255; });
    }
}

// Leaves out of the drawing, for each band of rows, the widest run of columns that is dark in every
// row of the band, shrunk by a margin on every side: a context that is turned or moved by part of
// a pixel blends 2 x 2 buffer pixels into each of its own and anti-aliases the clip's edges, and
// the margin keeps every pixel that such an edge touches reading dark buffer pixels only. Bands
// keep the area to a few rectangles, which JUCE clips to cheaply.
void GlowOverlay::buildDrawArea (const juce::Image::BitmapData& shares)
{
    constexpr int bandHeight = 32;
    constexpr int margin = 4;

    // The outer edge lies beyond the buffer, so that it never adds its own anti-aliasing to the
    // buffer's edge.
    drawArea = cutout.getBounds().expanded (margin);

    for (int top = margin; top + margin < shares.height; top += bandHeight)
    {
        const auto bottom = std::min (top + bandHeight, shares.height - margin);
        std::vector<bool> dark ((size_t) shares.width, true);

        for (int y = top - margin; y < bottom + margin; ++y)
            for (int x = 0; x < shares.width; ++x)
                dark[(size_t) x] = dark[(size_t) x] && shares.getLinePointer (y)[x] == 0;

        int bestStart = 0, bestWidth = 0;

        for (int x = 0; x < shares.width;)
        {
            const auto start = x;

            while (x < shares.width && dark[(size_t) x])
                ++x;

            if (x - start > bestWidth)
            {
                bestStart = start;
                bestWidth = x - start;
            }

            while (x < shares.width && ! dark[(size_t) x])
                ++x;
        }

        if (bestWidth > 2 * margin)
            drawArea.subtract ({ bestStart + margin, top, bestWidth - 2 * margin, bottom - top });
    }
}
