/*
 * Pins down what a host sees of the processor's six parameters: their order, names, defaults,
 * snapping, displayed texts and the reading of typed text. Every test starts from a new processor
 * in the fixture, and most walk a table with one row per expectation. Hosts work with normalised
 * positions from 0 to 1, while defaults and typed values are checked in each parameter's own
 * units, so the fixture's helpers convert between the two scales.
 */
#include "ProcessorProbe.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
class Parameters : public ::testing::Test
{
protected:
    // Declared before the processor because members are built in order and destroyed in reverse:
    // JUCE's message system is up before the processor exists and goes down after it.
    juce::ScopedJuceInitialiser_GUI juce;
    REDADEROAudioProcessor processor;

    // The text a host shows at a normalised position; JUCE snaps it to the grid first.
    juce::String textAt (const char* id, float normalisedPosition)
    {
        return parameter (processor, id).getText (normalisedPosition, 0);
    }

    juce::String textOfValue (const char* id, float value)
    {
        // getText takes a position, so the value passes through the normalised scale: a drive of
        // 7.2 becomes about 0.83 and is turned back into 7.2 before it is formatted.
        auto& p = parameter (processor, id);
        return p.getText (p.convertTo0to1 (value), 0);
    }

    float valueForTypedText (const char* id, const char* text)
    {
        // getValueForText answers in normalised form, hence the conversion back. A mix text of
        // "50" therefore ends at 1.0: it is read as fifty, and the range stops at 1.
        auto& p = parameter (processor, id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }
};

struct Listing
{
    const char* id;
    const char* name;
    const char* label;
    float defaultValue;
    const char* defaultText;
};

TEST_F (Parameters, HostsListTheSixInOrderWithNamesDefaultsAndTexts)
{
    // Row order is the order in which the host indexes the parameters, so swapping two of them
    // fails even though both still exist.
    const Listing expected[] = {
        { ParameterIds::style, "Style", "", 0.0f, "Canyon" },
        { ParameterIds::depth, "Immerse", "", 0.4f, "There" },
        { ParameterIds::hue, "Hue", "", 0.5f, "Neutral" },
        { ParameterIds::expanse, "Expanse", "", 0.24f, "11.0s" },
        { ParameterIds::mix, "Mix", "", 1.0f, "100%" },
        { ParameterIds::infernoDrive, "Inferno Drive", "x", 7.2f, "7.20" },
    };

    const auto& parameters = processor.getParameters();
    // Ends the test on any other count, because the loop below indexes exactly six entries.
    ASSERT_EQ (parameters.size(), 6);

    for (int index = 0; index < 6; ++index)
    {
        const auto& row = expected[index];
        SCOPED_TRACE (row.id);
        // The list holds base-class pointers; converting to own units needs the ranged type.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        // This reads the declared default and the next check the live value, so construction must
        // leave the two equal.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (rawValue (processor, row.id), row.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p->getVersionHint(), 0);
    }
}

TEST_F (Parameters, RangesSnapToTheirIntervals)
{
    // The drive's skew of 0.5 maps a position p to 1 + 9 p^2.
    EXPECT_FLOAT_EQ (parameter (processor, ParameterIds::infernoDrive).convertFrom0to1 (0.5f), 3.25f);
    // 0.8301 squared is about 0.6891, which gives 7.2016 before snapping and 7.2 after it.
    EXPECT_FLOAT_EQ (parameter (processor, ParameterIds::infernoDrive).convertFrom0to1 (0.8301f), 7.2f);
    EXPECT_FLOAT_EQ (parameter (processor, ParameterIds::mix).convertFrom0to1 (0.999f), 1.0f);
    EXPECT_FLOAT_EQ (parameter (processor, ParameterIds::hue).convertFrom0to1 (0.123f), 0.12f);
    EXPECT_EQ (parameter (processor, ParameterIds::style).getNumSteps(), 3);
}

struct TextCase
{
    const char* id;
    float normalisedPosition;
    const char* expected;
};

TEST_F (Parameters, ValueTextsAtTheirBoundaries)
{
    // Rows sit on both sides of each change of word: depth reads "Here" at 0.24 but "There" at
    // 0.25, and "There" at 0.75 but "Beyond" at 0.76. Expanse grows linearly from 5 to 30 seconds,
    // so 0.24 gives 5 + 25 * 0.24 = 11.0.
    const TextCase cases[] = {
        { ParameterIds::style, 0.0f, "Canyon" },
        { ParameterIds::style, 0.5f, "Cathedral" },
        { ParameterIds::style, 1.0f, "Inferno" },

        { ParameterIds::depth, 0.0f, "Here" },
        { ParameterIds::depth, 0.24f, "Here" },
        { ParameterIds::depth, 0.25f, "There" },
        { ParameterIds::depth, 0.75f, "There" },
        { ParameterIds::depth, 0.76f, "Beyond" },
        { ParameterIds::depth, 1.0f, "Beyond" },

        { ParameterIds::hue, 0.44f, "Dark" },
        { ParameterIds::hue, 0.45f, "Neutral" },
        { ParameterIds::hue, 0.55f, "Neutral" },
        { ParameterIds::hue, 0.56f, "Bright" },

        { ParameterIds::expanse, 0.0f, "5.0s" },
        { ParameterIds::expanse, 0.24f, "11.0s" },
        { ParameterIds::expanse, 0.5f, "17.5s" },
        { ParameterIds::expanse, 1.0f, "30.0s" },

        // Truncated: the grid's 0.1 and 0.3 lie just below those decimals.
        { ParameterIds::mix, 0.0f, "0%" },
        { ParameterIds::mix, 0.1f, "9%" },
        { ParameterIds::mix, 0.3f, "29%" },
        { ParameterIds::mix, 0.5f, "50%" },
        { ParameterIds::mix, 0.999f, "100%" },
        { ParameterIds::mix, 1.0f, "100%" },

        { ParameterIds::infernoDrive, 0.0f, "1.00" },
        { ParameterIds::infernoDrive, 0.5f, "3.25" },
        { ParameterIds::infernoDrive, 1.0f, "10.00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textAt (c.id, c.normalisedPosition), c.expected) << c.id << " at " << c.normalisedPosition;
}

TEST_F (Parameters, TheCurrentTextFollowsAValueSetByTheHost)
{
    setParameter (processor, ParameterIds::mix, 0.1f);
    EXPECT_EQ (parameter (processor, ParameterIds::mix).getCurrentValueAsText(), "9%");
    setParameter (processor, ParameterIds::style, 2.0f);
    EXPECT_EQ (parameter (processor, ParameterIds::style).getCurrentValueAsText(), "Inferno");
    EXPECT_EQ (textOfValue (ParameterIds::infernoDrive, 7.2f), "7.20");
}

struct TypedCase
{
    const char* id;
    const char* text;
    float expectedValue;
};

TEST_F (Parameters, TypedTextsAreReadAsThePlainNumberOrTheChoiceName)
{
    // The percent sign does not scale the number, and a choice name yields its index. For mix the
    // default and the top are both 1.0, so the "nan" row for depth is the one that tells them
    // apart. Leading zeros in an exponent do not count as overflow: the long "5e-" text is 5 *
    // 10^-1 = 0.5.
    const TypedCase cases[] = {
        { ParameterIds::mix, "0.5", 0.5f },
        { ParameterIds::mix, "50", 1.0f },
        { ParameterIds::mix, "50%", 1.0f },
        { ParameterIds::hue, "0.3", 0.3f },
        { ParameterIds::infernoDrive, "3.25", 3.25f },
        { ParameterIds::style, "Cathedral", 1.0f },
        { ParameterIds::style, "Inferno", 2.0f },
        // Texts that give no finite number stand for the default; a huge one for the top.
        { ParameterIds::mix, "nan", 1.0f },
        { ParameterIds::depth, "nan", 0.4f },
        { ParameterIds::hue, "inf", 0.5f },
        { ParameterIds::expanse, "-inf", 0.24f },
        { ParameterIds::expanse, "abc", 0.24f },
        { ParameterIds::hue, "", 0.5f },
        { ParameterIds::hue, "-", 0.5f },
        { ParameterIds::infernoDrive, "NaN x", 7.2f },
        { ParameterIds::depth, "1e40", 1.0f },
        { ParameterIds::mix, "1e9999999999", 1.0f },
        { ParameterIds::depth, "5e-0000000000001", 0.5f },
        { ParameterIds::infernoDrive, "-1e40", 1.0f },
        { ParameterIds::hue, "  0.7 ", 0.7f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (valueForTypedText (c.id, c.text), c.expectedValue) << c.id << " <- " << c.text;
}
} // namespace
