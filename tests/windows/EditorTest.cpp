// The module's editor opened and closed by JUCE's VST 3 host under Wine, on a display.
#include "HostedModule.h"

#include <gtest/gtest.h>

TEST (HostedModuleEditor, OpensOnTheDesktopAndCloses)
{
    HostedModule hosted;
    ASSERT_NE (hosted.instance, nullptr);
    hosted.instance->prepareToPlay (48000.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor (hosted.instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    EXPECT_TRUE (editor->isOnDesktop());
    // The plug-in's own fixed window, not JUCE's generic list of sliders.
    EXPECT_EQ (editor->getWidth(), 413);
    EXPECT_EQ (editor->getHeight(), 434);

    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    hosted.instance->releaseResources();
}
