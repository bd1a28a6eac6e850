#include "LenientXErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// The test program is the host: its main thread is the message thread for the whole run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    installLenientXErrorHandler();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
