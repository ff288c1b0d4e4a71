#pragma once

#include "ui/ChainView.h"
#include "ui/EffectPanel.h"
#include "ui/EffectPicker.h"
#include "ui/HintBar.h"
#include "ui/HostQuit.h"
#include "ui/LookAndFeel.h"
#include "ui/MasterPanel.h"
#include "ui/ModView.h"
#include "ui/PhoneBars.h"
#include "ui/PresetBar.h"
#include "ui/PresetBrowser.h"
#include "ui/RoutingView.h"
#include "ui/SavePresetDialog.h"
#include "ui/SequencerRowOpener.h"
#include "ui/SettingsPanel.h"
#include "ui/SharedPoll.h"
#include "ui/SlotEnvelopePanel.h"
#include "ui/Touch.h"
#include "ui/WindowListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace tolvar
{
class TolvarAudioProcessor;

// The plug-in's window. Everything sits in `content`, laid out in design units (960 x 668, or 380
// high in the wide layout) and scaled to the window by a transform. Components that do not exist
// yet are empty pointers and skipped by every layout step. The members are public for the
// components that rebuild the editor's panels and for the tests.
class TolvarAudioProcessorEditor : public juce::AudioProcessorEditor, public ui::SequencerRowOpener
{
public:
    explicit TolvarAudioProcessorEditor (TolvarAudioProcessor& owner);
    ~TolvarAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void openSequencerRow (const juce::String& parameterID) override;

    void showPage (ui::ChainView::Page newPage);
    void updateVisualizerForPage();
    void rebuildSlotPanel();
    juce::PopupMenu buildMainMenu() const;
    void showMainMenu();
    void showSettings();
    juce::Rectangle<int> settingsAnchor();
    void openSaveDialog();
    void performMenuItem (int result);

    static constexpr int designWidth = 960, designHeight = 668, wideHeight = 380;
    static constexpr int minWidth = 720, minHeight = 501, maxWidth = 1600, maxHeight = 1113;

    // The product site followed by the path, in the default browser.
    static void openWebsite (const char* path);
    static juce::URL websiteFor (const char* path);
    static void setUrlOpenerForTesting (std::function<void (const juce::URL&)> opener);

    TolvarAudioProcessor& processor;
    ui::LookAndFeel lookAndFeel;
    ui::HostQuit hostQuit;
    // The editor's polls and timers run on this window's display frames.
    ui::SharedTimer::FrameDriver frameDriver { *this };
    juce::SharedResourcePointer<ui::touch::LongPress> longPress;
    ui::WindowListener longPressListener { *longPress };
    // Paints its own background, so that what repaints inside it often paints nothing of the
    // editor's behind it: the editor cannot see past its transform to the opaque views inside.
    struct Content : juce::Component
    {
        Content() { setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (background)); }
    };
    static constexpr juce::uint32 background = 0xff0a0b0e;
    Content content;
    ui::PresetBar presetBar;
    std::unique_ptr<ui::EffectPicker> picker;
    std::unique_ptr<ui::PresetBrowser> browser;
    std::unique_ptr<ui::SavePresetDialog> saveDialog;   // made when first opened
    juce::Component::SafePointer<ui::SettingsPanel> settingsPanel;   // while its box is open
    ui::ChainView chainView;
    std::unique_ptr<ui::RoutingView> routingView;
    std::unique_ptr<ui::EffectPanel> effectPanel;
    std::array<int, 8> panelPages {};   // indexed by ui::PanelPage; never saved
    std::unique_ptr<ui::EffectPanel> slotStrip;
    std::unique_ptr<juce::Component> visual;
    std::unique_ptr<juce::Component> visualCompanion;
    std::unique_ptr<ui::SlotEnvelopePanel> envelopeA, envelopeB;
    std::unique_ptr<ui::ModView> modView;
    std::unique_ptr<ui::MasterPanel> masterPanel;
    std::unique_ptr<ui::HintBar> hintBar;
    std::unique_ptr<ui::SlotPager> slotPager;
    std::unique_ptr<ui::TabBar> tabBar;
    int selectedSlot = 0;
    ui::ChainView::Page page = ui::ChainView::slotPage;
    bool wide = false;
    int wideTab = 0;

private:
    mutable std::array<std::pair<int, const std::atomic<float>*>, pid::numSlots> filterModes {};

    void installActions();
    void openPickerFor (int slot);
    void applyPick (int slot, pid::EffectType type, int variant);
    int variantOf (int slot) const;
    bool isSequencerActive() const;
    void swap (int a, int b);
    void selectTab (int tab);
    void layOutNormal();
    void layOutWide (int contentWidth);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvarAudioProcessorEditor)
};
} // namespace tolvar
