#include "ArtCanvas.h"

namespace
{
    // One box-blur pass along a line of single-channel pixels, with a running sum.
    void boxBlurLine (juce::uint8* line, int count, int step, int radius, std::vector<int>& scratch)
    {
        scratch.resize ((size_t) count);

        // Copied first, since the last loop overwrites pixels whose old values the sum still has
        // to subtract.
        for (int i = 0; i < count; ++i)
            scratch[(size_t) i] = line[i * step];

        const int width = 2 * radius + 1;
        int sum = 0;

        // Positions past either end repeat the end pixel, so edges neither darken nor lighten.
        for (int i = -radius; i <= radius; ++i)
            sum += scratch[(size_t) juce::jlimit (0, count - 1, i)];

        for (int i = 0; i < count; ++i)
        {
            line[i * step] = (juce::uint8) ((sum + width / 2) / width);
            sum += scratch[(size_t) juce::jmin (count - 1, i + radius + 1)];
            sum -= scratch[(size_t) juce::jmax (0, i - radius)];
        }
    }

    // Three box passes each way come close to a Gaussian of about the given radius.
    void blurSingleChannel (juce::Image& image, float radius)
    {
        // A blur of 14 units at scale 3 arrives here as 42 and gives 21, a window of 43 pixels.
        // The floor of 1 means that even a zero radius softens slightly.
        const int box = juce::jmax (1, juce::roundToInt (radius / 2.0f));
        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readWrite);
        std::vector<int> scratch;

        for (int pass = 0; pass < 3; ++pass)
        {
            for (int y = 0; y < bits.height; ++y)
                boxBlurLine (bits.getLinePointer (y), bits.width, bits.pixelStride, box, scratch);

            for (int x = 0; x < bits.width; ++x)
                boxBlurLine (bits.getPixelPointer (x, 0), bits.height, bits.lineStride, box, scratch);
        }
    }
}

ArtCanvas::ArtCanvas (int pixelWidth, int pixelHeight, float pixelsPerUnit)
    : image (juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType()),
      scale (pixelsPerUnit),
      context (image)
{
    context.addTransform (juce::AffineTransform::scale (scale));
    context.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
}

void ArtCanvas::dropShadow (const juce::Path& shape, juce::Colour colour, float blur, juce::Point<float> offset)
{
    drawCoverage (blurredCoverage (shape, false, blur, offset), colour);
}

void ArtCanvas::innerShadow (const juce::Path& shape, juce::Colour colour, float blur, juce::Point<float> offset)
{
    const auto coverage = blurredCoverage (shape, true, blur, offset);
    context.saveState();
    // The blurred outside spills inwards over the edge, and the clip keeps just that spill. An
    // offset of 0, 1 moves the hole down, which deepens the shading along the top edge.
    context.reduceClipRegion (shape);
    drawCoverage (coverage, colour);
    context.restoreState();
}

void ArtCanvas::fillVerticalGradient (const juce::Path& shape, juce::Colour top, float topY,
                                      juce::Colour bottom, float bottomY)
{
    const auto coverage = coverageOf (shape);
    const juce::Image::BitmapData covered (coverage, juce::Image::BitmapData::readOnly);
    // These writes bypass the context, so its clip and transform have no effect here.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    juce::Random random (20250114); // fixed, so the art comes out the same every time

    const auto channel = [&random] (juce::uint8 from, juce::uint8 to, float t)
    {
        // Triangular dither of one step either way.
        const float value = (float) from + ((float) to - (float) from) * t + random.nextFloat() - random.nextFloat();
        return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (value));
    };

    for (int y = 0; y < pixels.height; ++y)
    {
        // Rows are sampled at their centres: at scale 3, row 44 lies at 14.83 units, so t is 0.483
        // between 10 and 20. The two ends must differ, as their distance is the divisor.
        const float t = juce::jlimit (0.0f, 1.0f, (((float) y + 0.5f) / scale - topY) / (bottomY - topY));

        for (int x = 0; x < pixels.width; ++x)
        {
            const auto alpha = *covered.getPixelPointer (x, y);

            if (alpha == 0)
                continue;

            // Coverage serves as the alpha, which blends the shape's soft edges; the alphas of top
            // and bottom are ignored.
            const juce::Colour fill (channel (top.getRed(), bottom.getRed(), t), channel (top.getGreen(), bottom.getGreen(), t),
                                     channel (top.getBlue(), bottom.getBlue(), t), alpha);
            pixels.setPixelColour (x, y, pixels.getPixelColour (x, y).overlaidWith (fill));
        }
    }
}

juce::Image ArtCanvas::coverageOf (const juce::Path& shape) const
{
    juce::Image coverage (juce::Image::SingleChannel, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (coverage);
        g.setColour (juce::Colours::white);
        g.fillPath (shape, juce::AffineTransform::scale (scale));
    }
    return coverage;
}

juce::Image ArtCanvas::blurredCoverage (const juce::Path& shape, bool inverted, float blur, juce::Point<float> offset) const
{
    juce::Path covered;
    covered.addPath (shape, juce::AffineTransform::translation (offset));
    auto coverage = coverageOf (covered);

    // Everything but the shape. Inverting the coverage, rather than filling a path around the
    // shape with the even-odd rule, keeps a shape made of overlapping parts (a bubble and its
    // tail) whole: the even-odd rule would count the overlap as outside and light it up. The
    // blur repeats the edge pixels, so the image's edges still cast inwards.
    if (inverted)
    {
        const juce::Image::BitmapData bits (coverage, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < bits.height; ++y)
            for (int x = 0; x < bits.width; ++x)
            {
                auto* value = bits.getPixelPointer (x, y);
                *value = (juce::uint8) (255 - *value);
            }
    }

    blurSingleChannel (coverage, blur * scale);
    return coverage;
}

void ArtCanvas::drawCoverage (const juce::Image& coverage, juce::Colour colour)
{
    context.setColour (colour);
    // Coverage is already in image pixels, so this undoes the context's own scale. The final true
    // uses it as a mask for the current colour, which stays set afterwards.
    context.drawImageTransformed (coverage, juce::AffineTransform::scale (1.0f / scale), true);
}
