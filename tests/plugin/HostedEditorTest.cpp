#include "PluginHost.h"

#include <gtest/gtest.h>

namespace tolvar::test
{
namespace
{
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// The built VST3's editor, opened by JUCE's hosting in a real window as a host opens it.
TEST (HostedEditor, OpensAtItsDesignSizeResizesWithinItsLimitsAndReopens)
{
    juce::String error;
    auto plugin = loadVst3 (48000.0, 128, error);
    ASSERT_NE (plugin, nullptr) << error;
    prepareStereo (*plugin, 48000.0, 128);
    ASSERT_TRUE (plugin->hasEditor());

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("opening " + juce::String (round + 1));
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pump (200);
        EXPECT_EQ (editor->getWidth(), 960);
        EXPECT_EQ (editor->getHeight(), 668);

        // The host asks the plug-in at every resize (VST3's checkSizeConstraint) and takes its answer.
        struct Case
        {
            int w, h, expectedW, expectedH;
        };
        for (auto c : { Case { 720, 501, 720, 501 }, Case { 1600, 1113, 1600, 1113 }, Case { 3000, 3000, 1600, 1113 },
                        Case { 300, 200, 720, 501 }, Case { 1200, 835, 1200, 835 } })
        {
            editor->setSize (c.w, c.h);
            pump (50);
            EXPECT_EQ (editor->getWidth(), c.expectedW) << c.w << " x " << c.h;
            EXPECT_EQ (editor->getHeight(), c.expectedH) << c.w << " x " << c.h;
        }

        plugin->editorBeingDeleted (editor.get());
        editor.reset();
        pump (100);
    }
}
} // namespace
} // namespace tolvar::test
