// Placeholder translation unit until the engine's classes land.
#include <juce_dsp/juce_dsp.h>
