#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/ParameterIds.h"
#include "processor/Parameters.h"
#include "processor/StateBlockScreen.h"
#include "engine/SampleGuards.h"
#include "engine/Smoothing.h"
#include "announcements/AnnouncementReply.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace
{
// Below these moves a hand-over would only recompute the same filters.
constexpr float decayThresholdSeconds = 0.01f;
constexpr float hueThreshold = 0.001f;

constexpr float fallbackInfernoDrive = 7.2f;
constexpr float infernoOutputGainDb = -16.0f;
constexpr float cathedralLayerAmount = 1.0f;
constexpr float cathedralLayerLevel = 0.35f;
constexpr double mixRampSeconds = 0.05;
constexpr float signalPresentRms = 0.001f;
constexpr int numProcessedChannels = 2;

// JUCE's curl layer takes a time-out of 0 as no limit at all, so both are always given.
constexpr int listTimeoutMs = 30000;
constexpr int reportTimeoutMs = 5000;

// A property named twice in one element (an attribute repeated, or given once more as "base64:"
// data) is read from its first entry but saved from its last, so the state in force would not be
// the state saved. Such XML is malformed and changes nothing. The depth is bounded by the screen.
bool namesAPropertyTwice (const juce::ValueTree& tree)
{
    std::set<juce::String> names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (! names.insert (tree.getPropertyName (i).toString()).second)
            return true;

    for (const auto& child : tree)
        if (namesAPropertyTwice (child))
            return true;

    return false;
}

// JUCE reads "nan" or "inf" as that number and would hand it to the parameter (and reads an
// exponent of ten digits with undefined behaviour); without the value the parameter takes its
// default instead. Values stored as "base64:" data are not numbers JUCE reads.
void removeNonFiniteValues (juce::ValueTree& state)
{
    const juce::Identifier value ("value");

    for (auto child : state)
        if (const auto* text = child.getPropertyPointer (value); text != nullptr && text->isString()
                                                                   && ! Parameters::finiteNumberIn (text->toString()))
            child.removeProperty (value, nullptr);
}
} // namespace

REDADEROAudioProcessor::REDADEROAudioProcessor()
    : REDADEROAudioProcessor (AnnouncementEndpoint::fromBuildSettings())
{
}

REDADEROAudioProcessor::REDADEROAudioProcessor (AnnouncementEndpoint endpoint)
    : parameterState (*this, nullptr, "Parameters", createParameterLayout()),
      rawValues (parameterState),
      announcementEndpoint (std::move (endpoint))
{
}

REDADEROAudioProcessor::~REDADEROAudioProcessor()
{
    // Replies already posted find the processor gone; the request under way is cancelled and
    // the waiting reports are dropped.
    masterReference.clear();
    announcementWorker.stop();
}

const juce::String REDADEROAudioProcessor::getName() const { return "DOZA ZIRO"; }

void REDADEROAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::dsp::ProcessSpec spec { sampleRate,
                                        static_cast<juce::uint32> (maximumExpectedSamplesPerBlock),
                                        static_cast<juce::uint32> (numProcessedChannels) };
    reverbEngine.prepare (spec);
    cathedralStage.prepare (spec);
    toneStage.prepare (spec);
    depthStage.prepare (spec);
    infernoStage.prepare (spec);
    depthStageSwitch.prepare (sampleRate);

    dryBuffer.setSize (numProcessedChannels, maximumExpectedSamplesPerBlock);
    scratchBuffer.setSize (numProcessedChannels, maximumExpectedSamplesPerBlock);

    mixSmoother.reset (sampleRate, mixRampSeconds);

    // The engine's preparation has set a decay of its own; the next block hands over the real one.
    lastDecaySeconds = -1.0f;

    // Taking the style here means the first block sees no style change and resets nothing.
    if (rawValues.style.exists())
        currentStyle = static_cast<int> (rawValues.style.load());
    nextStyle = currentStyle;
    styleWetGain.setLength (doza::switchFadeLength (sampleRate));
    styleWetGain.snapTo (1.0f);

    if (! stylePresetsSettled.exchange (true))
        setReverbStyle (currentStyle);
    else if (const auto* settings = findStyleSettings (currentStyle))
        applyEngineSettings (*settings);
}

void REDADEROAudioProcessor::releaseResources()
{
    // Clears what still rings in the engine and the stages. The work buffers and the values last
    // handed over are kept.
    reverbEngine.reset();
    cathedralStage.reset();
    toneStage.reset();
    depthStage.reset();
    infernoStage.reset();
}

void REDADEROAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (buffer.getNumSamples() == 0 || getTotalNumInputChannels() == 0)
        return;

    mendInput (buffer);
    routeInputChannels (buffer);

    if (buffer.getNumChannels() < numProcessedChannels || ! rawValues.hasBlockParameters())
        return;

    const auto style = static_cast<int> (rawValues.style.load());
    const auto depth = rawValues.depth.load();
    const auto hue = rawValues.hue.load();
    doza::setSmoothedTarget (mixSmoother, rawValues.mix.load());

    followStyle (style);
    followDecay (rawValues.expanse.load());
    keepDryCopy (buffer);

    // The running style keeps the block up to the end of its fade, the new one takes the rest.
    const auto numSamples = buffer.getNumSamples();
    const auto switchAt = samplesBeforeStyleSwitch (numSamples);
    processWet (buffer, 0, switchAt, depth, hue);
    if (switchAt < numSamples)
    {
        switchStyle (nextStyle);
        processWet (buffer, switchAt, numSamples - switchAt, depth, hue);
    }

    mixDryAndWet (buffer);
    updateSignalPresent (buffer);
}

double REDADEROAudioProcessor::getTailLengthSeconds() const
{
    if (! rawValues.expanse.exists())
        return 30.0;
    return Parameters::decaySecondsForExpanse (rawValues.expanse.load());
}

bool REDADEROAudioProcessor::acceptsMidi() const { return false; }
bool REDADEROAudioProcessor::producesMidi() const { return false; }
bool REDADEROAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* REDADEROAudioProcessor::createEditor()
{
    return new REDADEROAudioProcessorEditor (*this);
}

bool REDADEROAudioProcessor::hasEditor() const { return true; }
int REDADEROAudioProcessor::getNumPrograms() { return 1; }
int REDADEROAudioProcessor::getCurrentProgram() { return 0; }
void REDADEROAudioProcessor::setCurrentProgram (int) {}
// JUCE's VST 3 client publishes the programs as a preset list, where an empty name is a fault.
const juce::String REDADEROAudioProcessor::getProgramName (int) { return "Default"; }
void REDADEROAudioProcessor::changeProgramName (int, const juce::String&) {}

void REDADEROAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = parameterState.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void REDADEROAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! StateBlockScreen::admits (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // hasTagName ignores letter case, so "PARAMETERS" is taken too and kept as it was stored.
    if (xml == nullptr || ! xml->hasTagName (parameterState.state.getType()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    if (namesAPropertyTwice (state))
        return;

    removeNonFiniteValues (state);
    parameterState.replaceState (state);
    stylePresetsSettled = true;
}

// Damping and width go straight to the engine, while depth, hue and expanse take the way through
// the parameters and reach it with the next block. currentStyle and the style parameter are left
// as they are.
void REDADEROAudioProcessor::setReverbStyle (int style)
{
    const auto* settings = findStyleSettings (style);
    if (settings == nullptr)
        return;

    applyEngineSettings (*settings);
    writeParameterNotifyingHost (ParameterIds::depth, settings->depth);
    writeParameterNotifyingHost (ParameterIds::hue, settings->hue);
    writeParameterNotifyingHost (ParameterIds::expanse, settings->expanse);
}

void REDADEROAudioProcessor::fetchAnnouncements (std::function<void()> whenDone)
{
    fetchCompletions.push_back (std::move (whenDone));

    // Parsed on the worker thread; only the finished records come back to the message thread.
    const juce::WeakReference<REDADEROAudioProcessor> self (this);
    announcementWorker.send ({ [endpoint = announcementEndpoint] { return endpoint.listRequest(); },
                               false, listTimeoutMs, maxListReplyBytes,
                               [self] (std::optional<juce::MemoryBlock> reply)
                               {
                                   auto records = reply ? parseAnnouncementReply (reply->toString())
                                                        : std::nullopt;
                                   juce::MessageManager::callAsync ([self, records = std::move (records)]() mutable
                                   {
                                       if (auto* processor = self.get())
                                           processor->takeInAnnouncementReply (std::move (records));
                                   });
                               } });
}

void REDADEROAudioProcessor::reportAnnouncementEvent (const juce::String& announcementId, const juce::String& action)
{
    announcementWorker.send ({ [endpoint = announcementEndpoint, announcementId, action]
                               { return endpoint.reportRequest (announcementId, action); },
                               true, reportTimeoutMs, maxReportReplyBytes, {} });
}

juce::AudioProcessorValueTreeState::ParameterLayout REDADEROAudioProcessor::createParameterLayout()
{
    using Attributes = juce::AudioParameterFloatAttributes;
    const juce::NormalisableRange<float> unitRange { 0.0f, 1.0f, 0.01f, 1.0f };

    // Every float parameter reads typed texts through Parameters::valueFromText. JUCE hands a
    // host's NaN position on to the value texts too; they show the default, which is what the
    // block processing uses then (and a NaN would be undefined in the mix's integer percent).
    const auto floatParameter = [] (const char* id, const char* name, juce::NormalisableRange<float> range,
                                    float defaultValue, Attributes attributes)
    {
        auto fromText = [start = range.start, end = range.end, defaultValue] (const juce::String& text)
        { return Parameters::valueFromText (text, start, end, defaultValue); };
        attributes = attributes.withValueFromStringFunction (std::move (fromText));

        if (auto toText = attributes.getStringFromValueFunction())
            attributes = attributes.withStringFromValueFunction (
                [toText = std::move (toText), defaultValue] (float value, int maximumLength)
                { return toText (std::isfinite (value) ? value : defaultValue, maximumLength); });

        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range, defaultValue,
                                                            attributes);
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParameterIds::style, 0 }, "Style",
                                                              juce::StringArray { "Canyon", "Cathedral", "Inferno" }, 0));
    layout.add (floatParameter (ParameterIds::depth, "Immerse", unitRange, 0.4f,
                                Attributes().withStringFromValueFunction (Parameters::depthText)));
    layout.add (floatParameter (ParameterIds::hue, "Hue", unitRange, 0.5f,
                                Attributes().withStringFromValueFunction (Parameters::hueText)));
    layout.add (floatParameter (ParameterIds::expanse, "Expanse", unitRange, 0.24f,
                                Attributes().withStringFromValueFunction (Parameters::expanseText)));
    layout.add (floatParameter (ParameterIds::mix, "Mix", unitRange, 1.0f,
                                Attributes().withStringFromValueFunction (Parameters::mixText)));
    layout.add (floatParameter (ParameterIds::infernoDrive, "Inferno Drive", { 1.0f, 10.0f, 0.05f, 0.5f }, 7.2f,
                                Attributes().withLabel ("x")));
    return layout;
}

// A single NaN or infinity from upstream would otherwise settle in the engine's filter and delay
// state and keep the output non-finite until the next preparation, and so would a finite sample
// near the float maximum once a filter's state overflowed. Non-finite samples become silence,
// finite ones are limited far above any real signal. Only the input channels are looked at:
// routeInputChannels overwrites or clears the others.
void REDADEROAudioProcessor::mendInput (juce::AudioBuffer<float>& buffer) const noexcept
{
    const auto numChannels = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    // False for NaN as well.
    const auto isSafe = [] (float sample) { return std::abs (sample) <= maximumInputLevel; };
    const auto mend = [] (float sample)
    { return std::isfinite (sample) ? juce::jlimit (-maximumInputLevel, maximumInputLevel, sample) : 0.0f; };

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Looked at through the read pointer first, so that a buffer marked silent keeps its mark.
        const auto* samples = buffer.getReadPointer (channel);
        if (std::all_of (samples, samples + numSamples, isSafe))
            continue;

        auto* writable = buffer.getWritePointer (channel);
        std::transform (writable, writable + numSamples, writable, mend);
    }
}

void REDADEROAudioProcessor::routeInputChannels (juce::AudioBuffer<float>& buffer) const noexcept
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    // A mono input feeds both sides of the stereo engine.
    if (numInputs == 1 && numOutputs >= 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    // Starts at channel 2 at the earliest, since channel 1 may hold the mono copy made above. With
    // one input and four outputs, channels 2 and 3 are cleared; starting at the input count would
    // wipe the copy.
    for (auto channel = juce::jmax (numProcessedChannels, numInputs); channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);
}

// Only starts the running style's fade: the switch comes at its end. The newest style counts,
// and the fade goes on from the gain it has reached.
void REDADEROAudioProcessor::followStyle (int style) noexcept
{
    if (style == nextStyle)
        return;

    nextStyle = style;
    styleWetGain.rampTo (style == currentStyle ? 1.0f : 0.0f);
}

void REDADEROAudioProcessor::followDecay (float expanse)
{
    const auto seconds = Parameters::decaySecondsForExpanse (expanse);
    // Measured from the last value handed over, so slow moves add up. One grid step of expanse is
    // 0.25 s and passes; after prepareToPlay the stored -1 lets any decay from 5 s up pass.
    if (std::abs (seconds - lastDecaySeconds) > decayThresholdSeconds)
    {
        reverbEngine.setDecaySeconds (seconds);
        lastDecaySeconds = seconds;
    }
}

void REDADEROAudioProcessor::followToneHue (float hue)
{
    // The first hue passes because -1 lies outside the parameter's range. prepareToPlay need not
    // reset lastToneHue, as the tone stage keeps its targets when it is prepared again.
    if (std::abs (hue - lastToneHue) > hueThreshold)
    {
        toneStage.setTone (hue);
        lastToneHue = hue;
    }
}

void REDADEROAudioProcessor::keepDryCopy (const juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    // Grows only when a block exceeds the prepared size. The buffer may therefore be longer than
    // the block, and mixDryAndWet reads just the block's length from it.
    if (dryBuffer.getNumSamples() < numSamples)
        dryBuffer.setSize (numProcessedChannels, numSamples, false, false, true);

    for (int channel = 0; channel < numProcessedChannels; ++channel)
        dryBuffer.copyFrom (channel, 0, buffer, channel, 0, numSamples);
}

int REDADEROAudioProcessor::samplesBeforeStyleSwitch (int numSamples) const noexcept
{
    if (nextStyle == currentStyle)
        return numSamples;
    return std::min (numSamples, styleWetGain.remaining());
}

// The wet path for [start, start + numSamples) of the block, in the running style.
void REDADEROAudioProcessor::processWet (juce::AudioBuffer<float>& buffer, int start, int numSamples, float depth,
                                         float hue)
{
    if (numSamples == 0)
        return;

    // The block itself when it is whole, so that JUCE's silence flag is followed as before.
    juce::AudioBuffer<float> part;
    if (start != 0 || numSamples != buffer.getNumSamples())
        part.setDataToReferTo (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, numSamples);
    auto& wet = part.getNumChannels() > 0 ? part : buffer;

    const auto style = currentStyle;
    if (style != Style::inferno)
        followToneHue (hue);

    if (style == Style::inferno)
        saturate (wet, hue);

    reverbEngine.process (wet);

    if (style != Style::inferno)
        toneStage.process (wet);

    depthStageSwitch.process (depthStage, wet, depth);

    if (style == Style::cathedral)
        addCathedralLayer (wet);

    applyOutputTrim (wet, style);
    fadeStyleWet (wet);
}

// A new style cuts the old style's tail: its delay lines would otherwise ring on with the wrong
// damping and width. The new style starts from silence, but its early reflections answer the
// input at once, so its output too rises over the fade's length.
void REDADEROAudioProcessor::switchStyle (int style)
{
    currentStyle = style;
    styleWetGain.snapTo (0.0f);
    styleWetGain.rampTo (1.0f);
    reverbEngine.reset();
    cathedralStage.reset();

    if (const auto* settings = findStyleSettings (style))
        applyEngineSettings (*settings);
}

void REDADEROAudioProcessor::saturate (juce::AudioBuffer<float>& buffer, float hue)
{
    const auto drive = rawValues.infernoDrive.exists() ? rawValues.infernoDrive.load() : fallbackInfernoDrive;

    if (std::abs (hue - lastInfernoHue) > hueThreshold)
    {
        infernoStage.setTone (hue);
        lastInfernoHue = hue;
    }

    infernoStage.process (buffer, drive, infernoOutputGainDb);
}

void REDADEROAudioProcessor::addCathedralLayer (juce::AudioBuffer<float>& buffer)
{
    // The stage processes every sample it is given, so the scratch buffer holds exactly this block.
    const auto numSamples = buffer.getNumSamples();
    scratchBuffer.setSize (numProcessedChannels, numSamples, false, false, true);

    for (int channel = 0; channel < numProcessedChannels; ++channel)
        scratchBuffer.copyFrom (channel, 0, buffer, channel, 0, numSamples);

    // Works on the copy, so the buffer keeps the signal without the layer and the result can be
    // added on top at a level of 0.35, about -9 dB.
    cathedralStage.process (scratchBuffer, cathedralLayerAmount);

    for (int channel = 0; channel < numProcessedChannels; ++channel)
        buffer.addFrom (channel, 0, scratchBuffer, channel, 0, numSamples, cathedralLayerLevel);
}

void REDADEROAudioProcessor::applyOutputTrim (juce::AudioBuffer<float>& buffer, int style) const noexcept
{
    if (const auto* settings = findStyleSettings (style))
        buffer.applyGain (settings->outputTrim);
}

// The dry part of the mix is left alone: only the running style's own output fades.
void REDADEROAudioProcessor::fadeStyleWet (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! styleWetGain.isRunning())
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto gain = styleWetGain.next();
        left[i] *= gain;
        right[i] *= gain;
    }
}

void REDADEROAudioProcessor::mixDryAndWet (juce::AudioBuffer<float>& buffer) noexcept
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto* dryLeft = dryBuffer.getReadPointer (0);
    const auto* dryRight = dryBuffer.getReadPointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Drawn once per sample and shared by both sides; a second draw for the right side would
        // halve the ramp time and set the sides apart. A value of 0.25 gives 0.75 dry plus 0.25
        // wet.
        const auto wet = mixSmoother.getNextValue();
        left[i] = (1.0f - wet) * dryLeft[i] + wet * left[i];
        right[i] = wet * right[i] + (1.0f - wet) * dryRight[i];
    }
}

// Takes the RMS of the left channel after the mix, so dry signal counts as well. A sine with a
// peak of 0.002 has an RMS of about 0.0014 and sets the flag.
void REDADEROAudioProcessor::updateSignalPresent (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto* left = buffer.getReadPointer (0);

    auto sumOfSquares = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        sumOfSquares += left[i] * left[i];

    signalPresent.store (std::sqrt (sumOfSquares / static_cast<float> (numSamples)) > signalPresentRms);
}

void REDADEROAudioProcessor::applyEngineSettings (const StyleSettings& settings)
{
    reverbEngine.setDamping (settings.damping);
    reverbEngine.setWidth (settings.width);
}

// The host interface expects normalised values, hence the conversion from the parameter's own
// range. An id without a parameter is ignored.
void REDADEROAudioProcessor::writeParameterNotifyingHost (const char* parameterId, float value)
{
    if (auto* parameter = parameterState.getParameter (parameterId))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void REDADEROAudioProcessor::takeInAnnouncementReply (std::optional<std::vector<Announcement>> records)
{
    if (records)
        announcements = std::move (*records);

    if (fetchCompletions.empty())
        return;
    auto whenDone = std::move (fetchCompletions.front());
    fetchCompletions.pop_front();
    if (whenDone)
        whenDone();
}

// The entry point through which JUCE's plug-in wrappers obtain the processor; the caller takes
// ownership.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new REDADEROAudioProcessor();
}
