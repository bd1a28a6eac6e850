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
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_GT (editor->getHeight(), 0);

    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    hosted.instance->releaseResources();
}
