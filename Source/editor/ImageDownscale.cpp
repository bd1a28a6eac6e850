/*
 * Resizes an image by averaging the source area under each destination pixel. footprintOf() works
 * out the weights for one axis, and downscaledByArea() applies them across and then down. Sums
 * stay in floats between the two passes, so values are rounded to bytes only once.
 */
#include "editor/ImageDownscale.h"

#include <vector>

namespace
{
// How much of each source pixel falls into each destination pixel along one axis.
struct Tap
{
    int source;
    float weight;
};

struct Footprint
{
    // The taps of pixel d run from firstTap[d] up to, but not including, firstTap[d + 1].
    std::vector<int> firstTap; // per destination pixel, plus one past the end
    std::vector<Tap> taps;
};

// Shrinking 5 pixels to 2 gives a ratio of 2.5: the first takes sources 0, 1 and 2 with weights
// 0.4, 0.4 and 0.2, the second takes 2, 3 and 4 with 0.2, 0.4 and 0.4. Each set adds up to 1,
// which keeps the brightness. The destination length must be above 0.
Footprint footprintOf (int sourceLength, int destinationLength)
{
    Footprint footprint;
    const auto ratio = (double) sourceLength / (double) destinationLength;

    for (int d = 0; d < destinationLength; ++d)
    {
        footprint.firstTap.push_back ((int) footprint.taps.size());
        const auto start = d * ratio;
        const auto end = (d + 1) * ratio;

        // Starts at the source pixel that holds the left edge; the length check guards against an
        // end rounded past the last pixel.
        for (auto s = (int) start; s < sourceLength && s < end; ++s)
        {
            const auto covered = std::min (end, (double) s + 1.0) - std::max (start, (double) s);

            if (covered > 0.0)
                footprint.taps.push_back ({ s, (float) (covered / ratio) });
        }
    }

    footprint.firstTap.push_back ((int) footprint.taps.size());
    return footprint;
}

// The four premultiplied channels of a pixel, as floats.
struct Channels
{
    // Averaging premultiplied values keeps transparent pixels from tinting their neighbours.
    float a = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;

    void add (const juce::PixelARGB& p, float w) noexcept
    {
        a += w * p.getAlpha();
        r += w * p.getRed();
        g += w * p.getGreen();
        b += w * p.getBlue();
    }

    void add (const Channels& c, float w) noexcept
    {
        a += w * c.a;
        r += w * c.r;
        g += w * c.g;
        b += w * c.b;
    }

    // Without the limit, a sum that rounds to 256 would wrap to 0.
    static juce::uint8 toByte (float v) noexcept
    {
        return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v));
    }
};
} // namespace

juce::Image downscaledByArea (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    // The rows are read as PixelARGB below, so other formats are converted first.
    const auto argb = source.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData in (argb, juce::Image::BitmapData::readOnly);
    const auto across = footprintOf (in.width, width);
    const auto down = footprintOf (in.height, height);

    // Across first, into rows of floats, then down into the result.
    std::vector<Channels> rows ((size_t) (in.height * width));

    for (int y = 0; y < in.height; ++y)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (in.getLinePointer (y));

        for (int x = 0; x < width; ++x)
        {
            auto& sum = rows[(size_t) (y * width + x)];

            for (auto t = across.firstTap[(size_t) x]; t < across.firstTap[(size_t) x + 1]; ++t)
                sum.add (line[across.taps[(size_t) t].source], across.taps[(size_t) t].weight);
        }
    }

    // Left uncleared, since the loop below writes every pixel.
    juce::Image result (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (y));

        for (int x = 0; x < width; ++x)
        {
            Channels sum;

            for (auto t = down.firstTap[(size_t) y]; t < down.firstTap[(size_t) y + 1]; ++t)
                sum.add (rows[(size_t) (down.taps[(size_t) t].source * width + x)], down.taps[(size_t) t].weight);

            line[x].setARGB (Channels::toByte (sum.a), Channels::toByte (sum.r), Channels::toByte (sum.g), Channels::toByte (sum.b));
        }
    }

    return result;
}
