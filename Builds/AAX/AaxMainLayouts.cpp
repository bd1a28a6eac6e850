/*
 * Finds the main input and output formats that a processor accepts by trying each pair from a
 * fixed list. A pair counts only if fullLayoutFor can build a complete bus layout around it that
 * the processor supports. The processor is only queried, so its current layout stays as it is.
 */
#include "AaxMainLayouts.h"

namespace doza::aax
{
namespace
{
// AAX's stem formats from mono up to 7.1, as JUCE's client maps them to channel sets.
std::vector<juce::AudioChannelSet> stemFormats()
{
    using Set = juce::AudioChannelSet;
    return { Set::mono(), Set::stereo(), Set::createLCR(), Set::createLCRS(), Set::quadraphonic(),
             Set::create5point0(), Set::create5point1(), Set::create6point0(), Set::create6point1(),
             Set::create7point0SDDS(), Set::create7point1SDDS(), Set::create7point0(), Set::create7point1() };
}
} // namespace

std::vector<juce::AudioProcessor::BusesLayout> AaxMainLayouts::supportedBy (const juce::AudioProcessor& processor)
{
    std::vector<juce::AudioProcessor::BusesLayout> layouts;
    // The 13 formats make 169 pairs. Their order matters to callers: registration stops at a fixed
    // number of components, so earlier pairs win.
    const auto formats = stemFormats();

    for (const auto& input : formats)
        for (const auto& output : formats)
            if (juce::AudioProcessor::BusesLayout layout; fullLayoutFor (processor, input, output, layout))
                layouts.push_back (layout);

    return layouts;
}

bool AaxMainLayouts::fullLayoutFor (const juce::AudioProcessor& processor,
                                    const juce::AudioChannelSet& input,
                                    const juce::AudioChannelSet& output,
                                    juce::AudioProcessor::BusesLayout& layout)
{
    // Starts from the current layout; each isLayoutSupported call below may rewrite the candidate,
    // so the second check builds on the first.
    auto candidate = processor.getBusesLayout();

    if (auto* bus = processor.getBus (true, 0))
        if (! bus->isLayoutSupported (input, &candidate))
            return false;

    if (auto* bus = processor.getBus (false, 0))
        if (! bus->isLayoutSupported (output, &candidate))
            return false;

    // Choosing the output may have moved the input to another layout.
    if (processor.getBusCount (true) > 0 && candidate.getMainInputChannelSet() != input)
        return false;

   #ifdef JucePlugin_PreferredChannelConfigurations
    const short configurations[][2] = { JucePlugin_PreferredChannelConfigurations };

    if (! juce::AudioProcessor::containsLayout (candidate, configurations))
        return false;
   #endif

    // Index 0 is the main bus and keeps the format just chosen.
    for (int i = 1; i < candidate.inputBuses.size(); ++i)
        candidate.inputBuses.getReference (i) = juce::AudioChannelSet::disabled();

    for (int i = 1; i < candidate.outputBuses.size(); ++i)
        candidate.outputBuses.getReference (i) = juce::AudioChannelSet::disabled();

    // The checks above saw the candidate with its other buses as they were, so the final layout
    // has to be tested once more.
    if (! processor.checkBusesLayoutSupported (candidate))
        return false;

    // Written only on success; a refused pair leaves the caller's layout untouched.
    layout = candidate;
    return true;
}
} // namespace doza::aax
