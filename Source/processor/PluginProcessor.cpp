#include "processor/PluginProcessor.h"

REDADEROAudioProcessor::REDADEROAudioProcessor() = default;
REDADEROAudioProcessor::~REDADEROAudioProcessor() = default;

const juce::String REDADEROAudioProcessor::getName() const { return "DOZA ZIRO"; }
void REDADEROAudioProcessor::prepareToPlay (double, int) {}
void REDADEROAudioProcessor::releaseResources() {}
void REDADEROAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
double REDADEROAudioProcessor::getTailLengthSeconds() const { return 30.0; }
bool REDADEROAudioProcessor::acceptsMidi() const { return false; }
bool REDADEROAudioProcessor::producesMidi() const { return false; }
bool REDADEROAudioProcessor::isMidiEffect() const { return false; }
juce::AudioProcessorEditor* REDADEROAudioProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }
bool REDADEROAudioProcessor::hasEditor() const { return true; }
int REDADEROAudioProcessor::getNumPrograms() { return 1; }
int REDADEROAudioProcessor::getCurrentProgram() { return 0; }
void REDADEROAudioProcessor::setCurrentProgram (int) {}
const juce::String REDADEROAudioProcessor::getProgramName (int) { return {}; }
void REDADEROAudioProcessor::changeProgramName (int, const juce::String&) {}
void REDADEROAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void REDADEROAudioProcessor::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new REDADEROAudioProcessor();
}
