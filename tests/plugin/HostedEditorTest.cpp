#include "PluginHost.h"
#include "ScreenInput.h"
#include "support/UserDataFolder.h"

#include <gtest/gtest.h>

namespace tolvar::test
{
namespace
{
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// The built VST3's editor open in a real window, and design units (960 x 668) on the screen.
struct OnScreen
{
    ~OnScreen()
    {
        if (editor != nullptr)
            plugin->editorBeingDeleted (editor.get());
        editor.reset();
        pump (100);
    }

    bool open()
    {
        juce::String error;
        plugin = loadVst3 (48000.0, 128, error);
        if (plugin == nullptr)
            return false;
        prepareStereo (*plugin, 48000.0, 128);
        editor.reset (plugin->createEditorIfNeeded());
        if (editor == nullptr)
            return false;
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pump (300);
        return true;
    }

    juce::Point<int> at (int x, int y) const
    {
        const auto scale = (float) editor->getWidth() / 960.0f;
        return editor->getScreenPosition() + juce::Point<int> (juce::roundToInt ((float) x * scale), juce::roundToInt ((float) y * scale));
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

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

        // JUCE's host-side X embedding queues a call with a raw pointer for each resize the server
        // reports; those must run while the embedding still exists, so the window goes first.
        pump (200);
        editor->removeFromDesktop();
        pump (200);
        plugin->editorBeingDeleted (editor.get());
        editor.reset();
        pump (100);
    }
}

// The editor's overlays under real pointer input: the preset name opens the browser, a click on its
// margin closes it; the save button opens the save dialog, whose button writes the user preset.
// The LV2's editor reaches its processor through the host's instance access, which JUCE's LV2 UI
// takes for its own instance: the plug-in's entry points hand it over unwrapped.
TEST (HostedEditor, Lv2EditorOpensOnItsInstanceAtItsDesignSize)
{
    juce::String error;
    auto plugin = loadLv2 (48000.0, 128, error);
    ASSERT_NE (plugin, nullptr) << error;
    prepareStereo (*plugin, 48000.0, 128);
    ASSERT_TRUE (plugin->hasEditor());
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pump (300);
        EXPECT_EQ (editor->getWidth(), 960);
        EXPECT_EQ (editor->getHeight(), 668);
        editor->removeFromDesktop();
        pump (200);
        plugin->editorBeingDeleted (editor.get());
    }
    pump (100);
}

TEST (HostedEditor, OpensAndClosesTheBrowserAndTheSaveDialog)
{
    ScreenInput screen;
    ASSERT_TRUE (screen.available()) << "no X server with the XTest extension";
    UserDataFolder data;
    OnScreen hosted;
    ASSERT_TRUE (hosted.open());
    const auto at = [&] (int x, int y) { return hosted.at (x, y); };
    const juce::Colour panel (0xff1a1b22);
    const auto browserPanel = at (34, 300), browserMargin = at (10, 300);
    const auto dialogPanel = at (260, 389), dialogSave = at (411, 415);
    const auto userPreset = data.presets().getChildFile ("Init.tolvar");

    ASSERT_TRUE (screen.waitUntilDrawn (browserPanel));
    const auto shown = screen.pixel (browserPanel);
    ASSERT_FALSE (near (shown, panel));

    EXPECT_TRUE (screen.clickUntil (at (180, 15), [&] { return near (screen.pixel (browserPanel), panel); }))
        << "the browser did not open";
    EXPECT_TRUE (screen.clickUntil (browserMargin, [&] { return near (screen.pixel (browserPanel), shown); }))
        << "the browser did not close";

    EXPECT_TRUE (screen.clickUntil (at (421, 15), [&] { return near (screen.pixel (dialogPanel), panel); }))
        << "the save dialog did not open";
    EXPECT_FALSE (userPreset.exists());
    EXPECT_TRUE (screen.clickUntil (dialogSave, [&] { return userPreset.existsAsFile(); })) << "nothing was saved";
    EXPECT_TRUE (ScreenInput::waitFor ([&] { return ! near (screen.pixel (dialogPanel), panel); })) << "the save dialog stayed open";
}

TEST (HostedEditor, ShowsTheLFOPanelsOnTheLFOPageAndTheSequencerOnTheSequencePage)
{
    ScreenInput screen;
    ASSERT_TRUE (screen.available()) << "no X server with the XTest extension";
    OnScreen hosted;
    ASSERT_TRUE (hosted.open());
    const auto at = [&] (int x, int y) { return hosted.at (x, y); };
    // The page buttons sit at the preset bar's right end; the modulation page fills the area under
    // the chain view, LFO 1 at its top left and a 2-unit gap before LFO 2. The Sequence page has
    // its scene bar across the top and slot 0's On row under it, the rest of the list empty.
    const juce::Colour panel (0xff1a1b22), page (0xff0a0b0e);
    const auto insideLfo1 = at (90, 100), gapAfterLfo1 = at (238, 300), insideLfo6 = at (320, 340);
    const auto sceneBar = at (700, 104);

    ASSERT_TRUE (screen.waitUntilDrawn (insideLfo6));
    EXPECT_TRUE (screen.clickUntil (at (901, 15), [&] {
        return near (screen.pixel (insideLfo1), panel) && near (screen.pixel (gapAfterLfo1), page) && near (screen.pixel (insideLfo6), panel);
    })) << "the LFO panels did not show";
    EXPECT_TRUE (screen.clickUntil (at (861, 15), [&] { return near (screen.pixel (sceneBar), panel) && near (screen.pixel (insideLfo6), page); }))
        << "the Sequence page did not replace the LFO panels";
}

// An empty tile opens the effect picker over the editor; a press on one of its tiles puts that
// effect in the slot, and the slot page shows the new effect's panel in the effect's colour.
TEST (HostedEditor, PicksAnEffectForAnEmptySlotAndShowsItsPanel)
{
    ScreenInput screen;
    ASSERT_TRUE (screen.available()) << "no X server with the XTest extension";
    OnScreen hosted;
    ASSERT_TRUE (hosted.open());
    juce::AudioProcessorParameter* slot2Type = nullptr;
    for (auto* p : hosted.plugin->getParameters())
        if (p->getName (64) == "Slot 2 Type")
            slot2Type = p;
    ASSERT_NE (slot2Type, nullptr);
    ASSERT_EQ (slot2Type->getValue(), 0.0f);
    const auto at = [&] (int x, int y) { return hosted.at (x, y); };
    // The picker's filter band heads its first column; the delay is the first tile of the time
    // and space group. Once picked, the left side of the feedback knob's ring is the delay's teal.
    const juce::Colour filterBand (0xff539ae8), delayRing (0xff33807a);
    const auto onTheBand = at (87, 64), delayTile = at (65, 503), ringOfFeedback = at (220, 194);

    ASSERT_TRUE (screen.waitUntilDrawn (at (157, 40)));
    EXPECT_TRUE (screen.clickUntil (at (157, 60), [&] { return near (screen.pixel (onTheBand), filterBand); }))
        << "the picker did not open";
    EXPECT_TRUE (screen.clickUntil (delayTile, [&] { return juce::roundToInt (slot2Type->getValue() * 87.0f) == 8; }))
        << "the pick did not put a delay in slot 2";
    EXPECT_TRUE (ScreenInput::waitFor ([&] {
        return near (screen.pixel (ringOfFeedback), delayRing, 12) && ! near (screen.pixel (onTheBand), filterBand);
    })) << "the delay's panel did not replace the picker";
}

TEST (HostedEditor, SelectsATileAndShowsTheRoutingPage)
{
    ScreenInput screen;
    ASSERT_TRUE (screen.available()) << "no X server with the XTest extension";
    OnScreen hosted;
    ASSERT_TRUE (hosted.open());
    for (auto* p : hosted.plugin->getParameters())
        if (p->getName (64) == "Slot 3 Type")
            p->setValueNotifyingHost (8.0f / 87.0f);   // an effect, so a click selects without opening the picker
    const auto at = [&] (int x, int y) { return hosted.at (x, y); };
    // The top of a tile is plain unless it is selected on the slot page; the routing view's main
    // line runs 160 units below its top, between the nodes under the tiles.
    const juce::Colour tile (0xff1a1b22), mainLine (0xff365e8c);
    const auto topOfTile1 = at (52, 34), topOfTile3 = at (264, 34), onTheLine = at (105, 258);

    ASSERT_TRUE (screen.waitUntilDrawn (topOfTile3));
    EXPECT_TRUE (screen.clickUntil (at (264, 60), [&] {
        return ! near (screen.pixel (topOfTile3), tile) && near (screen.pixel (topOfTile1), tile);
    })) << "the third tile was not selected";
    EXPECT_TRUE (screen.clickUntil (at (820, 15), [&] {
        return near (screen.pixel (onTheLine), mainLine) && near (screen.pixel (topOfTile3), tile);
    })) << "the Routing page did not show";
}

} // namespace
} // namespace tolvar::test
