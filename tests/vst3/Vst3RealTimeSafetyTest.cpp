/*
 * Counts heap allocations and frees during the component's process() call and requires none. The
 * fixture creates the component without a controller, start() brings it into the processing state
 * for a mono or stereo input, and processWhileEveryParameterMoves() then runs the blocks. What the
 * blocks need is set up beforehand and reused, and the counter surrounds process() alone, so the
 * tests' own work stays out of the counts. A further test shows that the counter does register
 * allocations.
 */
#include "Vst3Module.h"

#include "../processor/AllocationCounter.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace doza::test
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// The interfaces a host hands to process(), kept on the stack: no reference counting, no
// interfaces beyond their own. The SDK's interfaces have no virtual destructor by design: objects
// are released, never deleted through them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <typename Interface>
class StackObject : public Interface
{
public:
    virtual ~StackObject() = default;

    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    // A constant count: the objects belong to the fixture, and a release by the plug-in must not
    // destroy them.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};
#pragma GCC diagnostic pop

// One parameter's change in a block: a single point at the block's start.
class OnePointQueue : public StackObject<IParamValueQueue>
{
public:
    ParamID id = 0;
    ParamValue value = 0.0;

    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& pointValue) override
    {
        if (index != 0)
            return kInvalidArgument;
        sampleOffset = 0;
        pointValue = value;
        return kResultOk;
    }

    // Refused, as the queue only carries changes from the host to the plug-in.
    tresult PLUGIN_API addPoint (int32, ParamValue, int32&) override { return kResultFalse; }
};

// The parameter changes of one block, in memory that the host set aside beforehand.
class BlockParameterChanges : public StackObject<IParameterChanges>
{
public:
    // Resets the count alone; the queues stay in place and add() overwrites them, so nothing is
    // allocated between blocks.
    void clear() { count = 0; }

    void add (ParamID id, ParamValue value)
    {
        // There is no bounds check: at most eight adds may follow a clear(). A block here makes
        // seven, one for each id.
        auto& queue = queues[(size_t) count++];
        queue.id = id;
        queue.value = value;
    }

    int32 PLUGIN_API getParameterCount() override { return count; }

    IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < count ? &queues[(size_t) index] : nullptr;
    }

    IParamValueQueue* PLUGIN_API addParameterData (const ParamID&, int32&) override { return nullptr; }

private:
    std::array<OnePointQueue, 8> queues;
    int32 count = 0;
};

// JUCE's hash of each string id, then the bypass parameter 'byps'.
constexpr ParamID styleId = 109780401, depthId = 95472323, hueId = 103672, expanseId = 838006492,
                  mixId = 108124, driveId = 888506427, bypassId = 0x62797073;

// The component alone, set up and started as a host's audio engine does, with the buffers,
// parameter changes and transport of its blocks made before the first one.
class Vst3RealTimeSafety : public testing::Test
{
protected:
    static constexpr int blockSize = 512;
    static constexpr double sampleRate = 48000.0;

    // First among the members, so that it is unloaded only after the component and processor
    // pointers have let go.
    OpenedModule module;
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> processor;

    std::array<std::vector<float>, 2> inputs, outputs;
    // The bus structures point at these arrays, and they in turn at the vectors' storage, so the
    // vectors must not be resized once start() has run.
    std::array<float*, 2> inputPointers {}, outputPointers {};
    AudioBusBuffers inputBus {}, outputBus {};
    BlockParameterChanges changes;
    ProcessContext context {};
    ProcessData data {};

    void SetUp() override
    {
        PClassInfo info;
        ASSERT_EQ (module.getFactory().getClassInfo (0, &info), kResultOk);
        component = module.create<IComponent> (info.cid);
        ASSERT_TRUE (component);
        ASSERT_EQ (component->initialize (nullptr), kResultOk);
        // The same object seen through its second interface, not a second instance.
        processor = FUnknownPtr<IAudioProcessor> (component);
        ASSERT_TRUE (processor);
    }

    void start (SpeakerArrangement input)
    {
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        // The order is the one VST 3 prescribes: arrangements, buses and setup while the component
        // is inactive, then setActive, then setProcessing.
        ASSERT_EQ (processor->setBusArrangements (&input, 1, &stereo, 1), kResultTrue);
        ASSERT_EQ (component->activateBus (kAudio, kInput, 0, true), kResultOk);
        ASSERT_EQ (component->activateBus (kAudio, kOutput, 0, true), kResultOk);
        ProcessSetup setup { kRealtime, kSample32, blockSize, sampleRate };
        ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
        ASSERT_EQ (component->setActive (true), kResultOk);
        processor->setProcessing (true);

        for (size_t channel = 0; channel < 2; ++channel)
        {
            inputs[channel].assign (blockSize, 0.0f);
            outputs[channel].assign (blockSize, 0.0f);
            inputPointers[channel] = inputs[channel].data();
            outputPointers[channel] = outputs[channel].data();
        }
        // 1 for mono, so the plug-in is offered only the first input pointer although both buffers
        // exist. The output is stereo either way.
        inputBus.numChannels = SpeakerArr::getChannelCount (input);
        outputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputPointers.data();
        outputBus.channelBuffers32 = outputPointers.data();

        // The flags tell the plug-in which context fields hold valid values; tempo and time
        // signature would count as unset without theirs.
        context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
        context.sampleRate = sampleRate;
        context.tempo = 120.0;
        context.timeSigNumerator = context.timeSigDenominator = 4;

        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        // Output changes and events stay null, as ProcessData leaves them, so the component also
        // has to cope with a host that offers neither.
        data.inputParameterChanges = &changes;
        data.processContext = &context;
    }

    void TearDown() override
    {
        // Stops in the reverse of start(): processing, then the active state, then the component
        // itself. The checks cover a SetUp that failed early.
        if (processor)
            processor->setProcessing (false);
        if (component)
        {
            component->setActive (false);
            component->terminate();
        }
        processor = nullptr;
    }

    void processWhileEveryParameterMoves();

    void fillNoise (unsigned seed)
    {
        // Seeded with the block's number, so blocks differ from each other but a failing one can
        // be repeated exactly. Samples lie between -0.5 and 0.5.
        juce::Random random (seed);
        for (auto& channel : inputs)
            for (auto& sample : channel)
                sample = random.nextFloat() - 0.5f;
    }
};

// The host's audio thread: every style in turn, every parameter moving, the bypass switched now
// and then, the transport running. Only process() is counted.
void Vst3RealTimeSafety::processWhileEveryParameterMoves()
{
    for (int block = 0; block < 360; ++block)
    {
        // Climbs from 0 to 0.98 in steps of 0.02, then jumps back to 0, so every 50 blocks there
        // is also an abrupt change.
        const auto position = static_cast<double> (block % 50) / 50.0;
        changes.clear();
        // Thirty blocks for each style: 0 to 29 give 0, 30 to 59 give 0.5, 60 to 89 give 1. The
        // 360 blocks go round four times, so each change of style recurs.
        changes.add (styleId, static_cast<double> ((block / 30) % 3) / 2.0);
        // Seven blocks follow the ramp and the next seven sit at 0, so depth keeps switching
        // between nothing and some.
        changes.add (depthId, (block / 7) % 2 == 0 ? position : 0.0);
        changes.add (hueId, position);
        changes.add (expanseId, 1.0 - position);
        changes.add (mixId, position);
        changes.add (driveId, position);
        // On for the last ten blocks of every 90, so both switching in and switching out are
        // covered, four and three times.
        changes.add (bypassId, block % 90 >= 80 ? 1.0 : 0.0);

        fillNoise (static_cast<unsigned> (block));
        // The transport advances by 512 samples a block, as in unbroken playback; 360 blocks make
        // 3.84 seconds.
        context.projectTimeSamples = static_cast<TSamples> (block) * blockSize;

        tresult result = kResultFalse;
        // Copied out of the counter's scope, so that the assertions, which may allocate
        // themselves, run once the counting is over.
        std::size_t allocations = 0, frees = 0;
        {
            ScopedAllocationCount count;
            result = processor->process (data);
            allocations = count.allocations();
            frees = count.frees();
        }

        ASSERT_EQ (result, kResultOk) << "block " << block;
        ASSERT_EQ (allocations, 0u) << "block " << block;
        ASSERT_EQ (frees, 0u) << "block " << block;
        // A spot check of the left channel's first sample and the right channel's last, not of the
        // whole block.
        ASSERT_TRUE (std::isfinite (outputs[0][0]) && std::isfinite (outputs[1][blockSize - 1])) << "block " << block;
    }
}

TEST_F (Vst3RealTimeSafety, TheCounterSeesTheModulesAllocations)
{
    start (SpeakerArr::kStereo);
    // Made before the counter, so its construction is not counted. Saving the state has to show up
    // in both counts; otherwise the zeros required by the other tests would prove nothing.
    MemoryStream stream;
    ScopedAllocationCount count;
    component->getState (&stream);
    EXPECT_GT (count.allocations(), 0u);
    EXPECT_GT (count.frees(), 0u);
}

TEST_F (Vst3RealTimeSafety, ProcessingAllocatesAndFreesNothingWhileEveryParameterMoves)
{
    start (SpeakerArr::kStereo);
    processWhileEveryParameterMoves();
}

TEST_F (Vst3RealTimeSafety, ProcessingMonoInputAllocatesAndFreesNothingWhileEveryParameterMoves)
{
    // Mono in and stereo out is a bus layout of its own, so it gets the same run of blocks as
    // stereo.
    start (SpeakerArr::kMono);
    processWhileEveryParameterMoves();
}
} // namespace
} // namespace doza::test
