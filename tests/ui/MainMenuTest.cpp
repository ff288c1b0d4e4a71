#include "support/EditorRig.h"
#include "ui/LookAndFeel.h"
#include "ui/SettingsPanel.h"

#include <gtest/gtest.h>

#include <map>

namespace tolvar
{
namespace
{
using test::EditorRig;

struct Item
{
    bool enabled, ticked;
};

std::map<int, Item> itemsOf (const juce::PopupMenu& menu)
{
    std::map<int, Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            items[it.getItem().itemID] = { it.getItem().isEnabled, it.getItem().isTicked };
    return items;
}

TEST (MainMenu, ItemsFollowUndoPageAndBypass)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    rig.processor.undoManager.clearUndoHistory();
    auto items = itemsOf (editor.buildMainMenu());
    ASSERT_EQ (items.size(), 9u);
    EXPECT_FALSE (items[1].enabled);
    EXPECT_FALSE (items[2].enabled);
    EXPECT_FALSE (items[3].ticked);
    EXPECT_FALSE (items[7].ticked);

    // Routing from the slot page shows it and ticks it; choosing it again changes nothing.
    editor.performMenuItem (3);
    EXPECT_EQ (editor.page, ui::ChainView::routingPage);
    EXPECT_TRUE (itemsOf (editor.buildMainMenu())[3].ticked);
    editor.performMenuItem (3);
    EXPECT_EQ (editor.page, ui::ChainView::routingPage);
    editor.performMenuItem (5);
    EXPECT_EQ (editor.page, ui::ChainView::lfoPage);

    // Bypass from the menu is one undo step, and the undo restores exactly the state before it.
    const auto before = rig.processor.parameterFingerprint();
    const auto bypassBefore = rig.parameter ("bypass").getValue();
    editor.performMenuItem (7);
    EXPECT_EQ (rig.parameter ("bypass").getValue(), 1.0f);
    EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), "Bypass");
    items = itemsOf (editor.buildMainMenu());
    EXPECT_TRUE (items[7].ticked);
    EXPECT_TRUE (items[1].enabled);
    editor.performMenuItem (1);
    EXPECT_EQ (rig.parameter ("bypass").getValue(), bypassBefore);
    EXPECT_EQ (rig.processor.parameterFingerprint(), before);
    EXPECT_TRUE (itemsOf (editor.buildMainMenu())[2].enabled);
    editor.performMenuItem (2);
    EXPECT_EQ (rig.parameter ("bypass").getValue(), 1.0f);

    juce::StringArray opened;
    TolvarAudioProcessorEditor::setUrlOpenerForTesting ([&] (const juce::URL& url) { opened.add (url.toString (false)); });
    editor.performMenuItem (8);
    editor.performMenuItem (9);
    TolvarAudioProcessorEditor::setUrlOpenerForTesting ({});
    EXPECT_EQ (opened, juce::StringArray ("https://tolvar.audio/manual", "https://tolvar.audio/support"));
}

TEST (MainMenu, PageButtonsToggleTheirPage)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    auto& bar = editor.presetBar;
    bar.routing.triggerClick();
    test::pump (20);
    EXPECT_EQ (editor.page, ui::ChainView::routingPage);
    EXPECT_TRUE (bar.routing.getToggleState());
    bar.sequence.triggerClick();
    test::pump (20);
    EXPECT_EQ (editor.page, ui::ChainView::sequencerPage);
    EXPECT_FALSE (bar.routing.getToggleState());
    bar.sequence.triggerClick();
    test::pump (20);
    EXPECT_EQ (editor.page, ui::ChainView::slotPage);
    EXPECT_FALSE (bar.sequence.getToggleState());
}

TEST (Settings, PanelLayoutAndLowLatencySwitch)
{
    EditorRig rig;
    ui::SettingsPanel panel (rig.processor);
    panel.setSize (ui::SettingsPanel::width, ui::SettingsPanel::height);
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &panel.title, { 10, 8, 280, 20 } },          { &panel.lowLatency, { 10, 34, 280, 26 } },
        { &panel.lowLatencyText, { 14, 62, 276, 48 } }, { &panel.mixLawLabel, { 10, 118, 70, 26 } },
        { &panel.mixLaw, { 80, 118, 100, 26 } },       { &panel.mixLawText, { 14, 148, 276, 64 } },
        { &panel.masterLabel, { 10, 216, 70, 26 } },   { &panel.masterLaw, { 80, 216, 100, 26 } },
    };
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds);

    // Every text whole in its place, in the font the look-and-feel draws it with.
    ui::LookAndFeel lookAndFeel;
    for (auto* label : { &panel.title, &panel.lowLatencyText, &panel.mixLawLabel, &panel.mixLawText, &panel.masterLabel })
    {
        const auto font = lookAndFeel.getLabelFont (*label);
        const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds());
        juce::GlyphArrangement text;
        text.addJustifiedText (font, label->getText(), 0.0f, 0.0f, (float) area.getWidth(), juce::Justification::topLeft);
        EXPECT_LE (text.getBoundingBox (0, -1, true).getHeight(), (float) area.getHeight()) << label->getText();
    }
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (panel.mixLawText).getHeight(), 11.5f);

    EXPECT_EQ (panel.mixLaw.getNumItems(), 3);
    EXPECT_EQ (panel.mixLaw.getItemText (2), "0 dB");
    EXPECT_EQ (panel.masterLaw.getProperties()["menuHint3"].toString(), "0 dB: the dry stays at full level until 50%");

    panel.mixLaw.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (rig.value ("mix_law"), 2.0f);

    EXPECT_FALSE (rig.processor.lowLatency.load());
    panel.lowLatency.triggerClick();
    test::pump (50);
    EXPECT_TRUE (rig.processor.lowLatency.load());
    panel.lowLatency.triggerClick();
    test::pump (50);
    EXPECT_FALSE (rig.processor.lowLatency.load());

    // A restored session with the other latency mode moves the switch.
    juce::MemoryBlock session;
    rig.processor.lowLatency = true;
    rig.processor.getStateInformation (session);
    rig.processor.lowLatency = false;
    rig.processor.setStateInformation (session.getData(), (int) session.getSize());
    test::pump (50);
    EXPECT_TRUE (panel.lowLatency.getToggleState());
}
} // namespace
} // namespace tolvar

namespace tolvar
{
namespace
{
TEST (MainMenu, ClosingTheEditorWithTheMenuOpenPerformsNothing)
{
    test::EditorRig rig;
    rig.editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    rig.editor->setVisible (true);
    rig.editor->chainView.setPage (ui::ChainView::lfoPage);
    const auto before = rig.processor.parameterFingerprint();
    // Without a window manager a menu closes itself when no window has the focus.
    rig.editor->presetBar.menu.setWantsKeyboardFocus (true);
    rig.editor->presetBar.menu.grabKeyboardFocus();
    test::pump (50);
    const auto windows = juce::Desktop::getInstance().getNumComponents();
    // A busy machine may take longer to show the menu, or the menu may close itself before the
    // focus arrives: wait for its window, opening it again when it went.
    for (int attempt = 0; attempt < 5 && juce::Desktop::getInstance().getNumComponents() != windows + 1; ++attempt)
    {
        rig.editor->grabKeyboardFocus();
        rig.editor->presetBar.menu.grabKeyboardFocus();
        rig.editor->showMainMenu();
        for (int i = 0; i < 100 && juce::Desktop::getInstance().getNumComponents() != windows + 1; ++i)
            test::pump (10);
    }
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows + 1);   // the menu's window
    rig.editor.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    test::pump (200);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows - 1);
    EXPECT_EQ (rig.processor.parameterFingerprint(), before);
    EXPECT_EQ (rig.processor.editorPage, ui::ChainView::lfoPage);
}

// A menu's window is as much wider than at the design size as the editor is.
TEST (MainMenu, ItsWindowScalesWithTheEditor)
{
    std::map<int, int> widths;
    for (const int width : { 960, 1600, 720 })
    {
        test::EditorRig rig;
        rig.editor->setSize (width, width * 668 / 960);
        rig.editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        rig.editor->setVisible (true);
        rig.editor->presetBar.menu.setWantsKeyboardFocus (true);
        test::pump (50);
        const auto windows = juce::Desktop::getInstance().getNumComponents();
        for (int attempt = 0; attempt < 5 && juce::Desktop::getInstance().getNumComponents() != windows + 1; ++attempt)
        {
            rig.editor->presetBar.menu.grabKeyboardFocus();
            rig.editor->showMainMenu();
            for (int i = 0; i < 100 && juce::Desktop::getInstance().getNumComponents() != windows + 1; ++i)
                test::pump (10);
        }
        ASSERT_EQ (juce::Desktop::getInstance().getNumComponents(), windows + 1) << width;
        auto* menu = juce::Desktop::getInstance().getComponent (windows);
        ASSERT_NE (menu->getPeer(), nullptr);
        widths[width] = menu->getPeer()->getBounds().getWidth();
        juce::PopupMenu::dismissAllActiveMenus();
        test::pump (100);
    }
    for (const int width : { 1600, 720 })
        EXPECT_NEAR ((float) widths[width] / (float) widths[960], (float) width / 960.0f, 0.05f) << width;
}

TEST (Settings, TheOpenBoxFollowsTheMenuButtonAsTheWindowShrinksAndGrows)
{
    test::EditorRig rig;
    auto& editor = *rig.editor;
    test::OnDesktop shown (editor);
    editor.showSettings();
    ASSERT_NE (editor.settingsPanel, nullptr);
    // The box comes a message later. It goes away by itself once the process has not been the
    // focused one for a moment, as happens beside other windows on a busy display, so the sizes
    // are set straight after it comes, without running the loop: the editor moves it as it resizes.
    ASSERT_TRUE (test::pumpUntil ([&editor] { return editor.settingsPanel == nullptr || editor.settingsPanel->getParentComponent() != nullptr; }));
    ASSERT_NE (editor.settingsPanel, nullptr);
    auto* box = editor.settingsPanel->getParentComponent();

    // As the editor scales, so does the box: its width in the window's pixels is its width at
    // the design size times the scale.
    const auto unscaledWidth = (float) box->getWidth();
    for (const int width : { 720, 1600, 960 })
    {
        editor.setSize (width, width * 668 / 960);
        ASSERT_NE (editor.settingsPanel, nullptr) << width;
        const float scale = (float) width / 960.0f;
        const auto menu = editor.getLocalArea (&editor.presetBar.menu, editor.presetBar.menu.getLocalBounds());
        const auto boxArea = editor.getLocalArea (box, box->getLocalBounds());
        EXPECT_TRUE (editor.getLocalBounds().contains (boxArea)) << width << " " << boxArea.toString();
        EXPECT_NEAR ((float) boxArea.getWidth(), unscaledWidth * scale, 2.0f) << width;
        EXPECT_NEAR (boxArea.getRight(), menu.getRight(), 40.0f * scale) << width;
        EXPECT_LE (std::abs (boxArea.getY() - menu.getBottom()), 8.0f * scale) << width;
    }
}

TEST (Settings, ClosingThePlugInWithTheSettingsOpenIsSafe)
{
    // JUCE deletes the call-out box (and the panel in it) after the editor and the processor.
    auto rig = std::make_unique<test::EditorRig>();
    rig->editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    rig->editor->setVisible (true);
    rig->editor->showSettings();
    test::pump (50);
    rig.reset();
    test::pump (200);
    SUCCEED();
}
} // namespace
} // namespace tolvar
