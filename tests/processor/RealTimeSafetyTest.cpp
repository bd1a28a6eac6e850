#include "AllocationCounter.h"
#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Keeps the compiler from eliding allocations whose memory is never used: an optimised build
// may drop a new-expression whose object does not escape, so each allocation's address does.
const void* volatile escape = nullptr;

class RealTimeSafety : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    REDADEROAudioProcessor processor;
    juce::MidiBuffer midi;

    std::size_t allocationsWhileProcessing (juce::AudioBuffer<float>& block)
    {
        ScopedAllocationCount count;
        processor.processBlock (block, midi);
        return count.allocations();
    }
};

TEST_F (RealTimeSafety, TheCounterSeesAllocations)
{
    std::size_t allocations = 0;
    {
        ScopedAllocationCount count;
        auto vector = std::make_unique<std::vector<float>> (100);
        juce::HeapBlock<float> heapBlock (100); // std::malloc, as JUCE's buffers use it
        escape = vector.get();
        escape = vector->data();
        escape = heapBlock.get();
        allocations = count.allocations();
    }
    EXPECT_EQ (allocations, 3u);
}

// Parameters are moved between blocks, as a host's automation does; only processBlock is counted.
TEST_F (RealTimeSafety, ProcessingAllocatesNothingWhileEveryParameterMoves)
{
    prepare (processor);
    auto block = stage_test::noise (2, blockSize, 0.5f, 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (allocationsWhileProcessing (block), 0u) << "warm-up block " << i;

    for (int i = 0; i < 300; ++i)
    {
        // Sweeps 0 to 0.98 every 50 blocks while the style changes every 20 and depth drops to 0
        // in every other group of 7. Block 45 has position 0.9, style 2, depth 0.9 and drive 9.1.
        const auto position = static_cast<float> (i % 50) / 50.0f;
        setParameter (processor, ParameterIds::style, static_cast<float> ((i / 20) % 3));
        setParameter (processor, ParameterIds::hue, position);
        setParameter (processor, ParameterIds::expanse, 1.0f - position);
        setParameter (processor, ParameterIds::depth, (i / 7) % 2 == 0 ? position : 0.0f);
        setParameter (processor, ParameterIds::mix, position);
        setParameter (processor, ParameterIds::infernoDrive, 1.0f + 9.0f * position);

        // The new noise buffer may allocate, which is why it is made before the counted call.
        block = stage_test::noise (2, blockSize, 0.5f, static_cast<unsigned> (i));
        const auto allocations = allocationsWhileProcessing (block);
        ASSERT_EQ (allocations, 0u) << "block " << i << ", style " << ProcessorProbe (processor).currentStyle();
    }
}

// Short blocks, so that every fade and crossover spans several of them: the depth stage in and
// out, the high shelf's corner both ways, a style change, and a second one during its fade.
TEST_F (RealTimeSafety, NoFadeOrCrossoverAllocates)
{
    constexpr int shortBlock = 32;
    prepare (processor, 2, 2, shortBlock);

    const struct
    {
        const char* id;
        float value;
    } moves[] = {
        { ParameterIds::hue, 0.2f }, { ParameterIds::depth, 0.0f }, { ParameterIds::depth, 0.4f },
        { ParameterIds::hue, 0.8f }, { ParameterIds::hue, 0.3f },   { ParameterIds::style, 1.0f },
        { ParameterIds::style, 2.0f }, { ParameterIds::style, 0.0f }, { ParameterIds::style, 1.0f },
    };

    unsigned seed = 0;
    for (const auto& move : moves)
    {
        setParameter (processor, move.id, move.value);
        // Style changes come in quick succession, inside one fade; the others get 40 ms.
        const auto blocks = std::string (move.id) == ParameterIds::style ? 3 : 60;
        for (int block = 0; block < blocks; ++block)
        {
            auto buffer = stage_test::noise (2, shortBlock, 0.5f, ++seed);
            ASSERT_EQ (allocationsWhileProcessing (buffer), 0u) << move.id << " " << move.value << ", block " << block;
        }
    }
}

TEST_F (RealTimeSafety, OnlyABlockLongerThanAnyBeforeAllocates)
{
    setParameter (processor, ParameterIds::style, 1.0f); // the Cathedral layer has the most buffers
    prepare (processor);

    // The order matters, since all blocks go through one processor: the first 1024 exceeds the
    // prepared 512 and grows the buffers, and the later 1024s show that the memory is kept, even
    // after a shorter block.
    const struct
    {
        int length;
        bool grows;
    } blocks[] = {
        { blockSize, false }, { 100, false }, { 2 * blockSize, true }, { 2 * blockSize, false },
        { blockSize, false }, { 2 * blockSize, false }, { 1, false },
    };

    for (const auto& b : blocks)
    {
        auto block = stage_test::noise (2, b.length, 0.5f, 5);
        const auto allocations = allocationsWhileProcessing (block);
        EXPECT_EQ (allocations > 0, b.grows) << "a block of " << b.length << ": " << allocations;
    }
}

// The stages may take memory again when they are prepared; the processor's own buffers must not.
TEST_F (RealTimeSafety, ASecondPreparationOfTheSameSizeTakesNoBufferMemory)
{
    prepare (processor);
    feedNoise (processor, 2);
    std::size_t processorAllocations = 0;
    {
        ScopedAllocationCount count;
        processor.prepareToPlay (sampleRate, blockSize);
        processorAllocations = count.allocations();
    }

    // Matches the default set-up of prepare(): same rate, same block size, two channels.
    const juce::dsp::ProcessSpec spec { sampleRate, blockSize, 2 };
    ReverbEngine engine;
    CathedralStage cathedral;
    ToneStage tone;
    DepthStage depth;
    InfernoStage inferno;
    const auto prepareStages = [&]
    {
        engine.prepare (spec);
        cathedral.prepare (spec);
        tone.prepare (spec);
        depth.prepare (spec);
        inferno.prepare (spec);
    };
    // This first preparation is not counted. The processor's counted call was a repeat as well, so
    // both figures describe a second preparation.
    prepareStages();
    std::size_t stageAllocations = 0;
    {
        ScopedAllocationCount count;
        prepareStages();
        stageAllocations = count.allocations();
    }

    // Equal counts mean that the stages account for every allocation; one more on the left would
    // be a buffer of the processor itself.
    EXPECT_EQ (processorAllocations, stageAllocations);
}
} // namespace
