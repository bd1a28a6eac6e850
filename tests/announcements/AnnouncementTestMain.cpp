#include "../vst3/LenientXErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <csignal>

// Components, timers and the message queue need JUCE's GUI set up for the whole run; the
// screenshot opens a window under a bare X server. The test server writes to clients that may
// have stopped reading, which must not end the program.
int main (int argc, char** argv)
{
    std::signal (SIGPIPE, SIG_IGN);
    testing::InitGoogleTest (&argc, argv);
    installLenientXErrorHandler();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
