#pragma once

#include "announcements/Announcement.h"
#include "announcements/AnnouncementEndpoint.h"
#include "announcements/AnnouncementWorker.h"
#include "engine/CathedralStage.h"
#include "engine/DepthStage.h"
#include "engine/InfernoStage.h"
#include "engine/ReverbEngine.h"
#include "engine/SwitchFade.h"
#include "engine/ToneStage.h"
#include "processor/DepthStageSwitch.h"
#include "processor/RawParameterValues.h"
#include "processor/StyleSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The plug-in object that JUCE's format clients create and drive: the parameter tree, the reverb
// engine with its four stages, and the per-block work that joins them.
class REDADEROAudioProcessor : public juce::AudioProcessor
{
public:
    // Whether the last processed block carried signal; the only value the audio thread writes for
    // another thread (the editor's glow) to read.
    std::atomic<bool> signalPresent { false };
    juce::AudioProcessorValueTreeState parameterState;

    // The records of the last well-formed announcement reply; the editor shows the first.
    // Written and read on the message thread alone.
    std::vector<Announcement> announcements;

private:
    RawParameterValues rawValues;

    ReverbEngine reverbEngine;
    CathedralStage cathedralStage;
    ToneStage toneStage;
    DepthStage depthStage;
    InfernoStage infernoStage;
    DepthStageSwitch depthStageSwitch; // takes the depth stage in and out of the wet path

    juce::AudioBuffer<float> dryBuffer;     // the block as it arrived, for the dry/wet mix
    juce::AudioBuffer<float> scratchBuffer; // the copy of the block that the Cathedral stage turns into its layer

    // prepareToPlay replaces it with the parameter's style before the first block.
    int currentStyle = Style::cathedral;

    // A new style waits until the running one's wet output has faded out over a few
    // milliseconds, since cutting its tail at once clicks; a change back during the fade fades
    // the running style in again instead.
    int nextStyle = Style::cathedral;
    doza::LinearRamp styleWetGain;

    // A new instance starts from its style's depth, hue and expanse; once it has (or once a saved
    // state has been restored) those three belong to the user, and a later preparation, which
    // hosts make whenever the rate or block size changes, must not overwrite them. Atomic because
    // some hosts prepare on the audio thread while the message thread restores a state.
    std::atomic<bool> stylePresetsSettled { false };

    // What was last handed to the engine and the stages; -1 means nothing yet. A value is handed
    // on only when it has moved past a threshold, since each hand-over recomputes filters.
    float lastDecaySeconds = -1.0f;
    float lastToneHue = -1.0f;
    float lastInfernoHue = -1.0f;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoother { 1.0f };

    AnnouncementEndpoint announcementEndpoint;
    // What to run when each fetch under way has been taken in, oldest first (message thread).
    std::deque<std::function<void()>> fetchCompletions;
    AnnouncementWorker announcementWorker;

public:
    REDADEROAudioProcessor();
    // Tests point the announcement requests at a server of their own.
    explicit REDADEROAudioProcessor (AnnouncementEndpoint endpoint);
    ~REDADEROAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Applies a style's engine settings and writes its depth, hue and expanse values to the
    // parameters, telling the host. An index that names no style changes nothing.
    void setReverbStyle (int style);

    // Asks the announcement server for its list on the processor's own thread and returns at
    // once. When the reply is in, on the message thread, a well-formed one replaces
    // `announcements` and then whenDone runs, also after a failure; neither happens once the
    // processor has gone. Message thread only.
    void fetchAnnouncements (std::function<void()> whenDone = {});
    // Queues one event report ("shown", "clicked", "dismissed") behind the requests already
    // queued and returns at once; its reply is not looked at. Message thread only.
    void reportAnnouncementEvent (const juce::String& announcementId, const juce::String& action);

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The steps of processBlock and of its wet path, processWet, in the order in which they
    // are taken.
    void mendInput (juce::AudioBuffer<float>& buffer) const noexcept;
    void routeInputChannels (juce::AudioBuffer<float>& buffer) const noexcept;
    void followStyle (int style) noexcept;
    void followDecay (float expanse);
    void followToneHue (float hue);
    void keepDryCopy (const juce::AudioBuffer<float>& buffer);
    int samplesBeforeStyleSwitch (int numSamples) const noexcept;
    void processWet (juce::AudioBuffer<float>& buffer, int start, int numSamples, float depth, float hue);
    void switchStyle (int style);
    void saturate (juce::AudioBuffer<float>& buffer, float hue);
    void addCathedralLayer (juce::AudioBuffer<float>& buffer);
    void applyOutputTrim (juce::AudioBuffer<float>& buffer, int style) const noexcept;
    void fadeStyleWet (juce::AudioBuffer<float>& buffer) noexcept;
    void mixDryAndWet (juce::AudioBuffer<float>& buffer) noexcept;
    void updateSignalPresent (const juce::AudioBuffer<float>& buffer) noexcept;

    void applyEngineSettings (const StyleSettings& settings);
    void writeParameterNotifyingHost (const char* parameterId, float value);

    void takeInAnnouncementReply (std::optional<std::vector<Announcement>> records);

    // Tests read the private state through it.
    friend class ProcessorProbe;

    // juce::AudioProcessor is not weak-referenceable; the announcement replies and report jobs
    // need to know whether their processor still exists.
    JUCE_DECLARE_WEAK_REFERENCEABLE (REDADEROAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (REDADEROAudioProcessor)
};
