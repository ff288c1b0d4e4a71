/*
 * Builds the plug-in's window, wires its components together and lays them out in one of two
 * forms. A callback for a page or a slot goes to the chain view first, and the chain view's own
 * callbacks then lead to showPage or rebuildSlotPanel, which finish in resized. The constructor
 * creates the components before it wires them and sets the size last, since the first real layout
 * needs them all. Page, scope mode and parameters live in the processor and outlast the window,
 * while the selected slot, the wide tab and the panel pages go with it.
 */
#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "ui/ControlHints.h"
#include "ui/ControlLists.h"
#include "ui/EchoChamberView.h"
#include "ui/FxScope.h"
#include "ui/ParameterEdit.h"
#include "ui/SlotPanelRules.h"
#include "ui/SlotSwap.h"
#include "ui/SettingsPanel.h"

#include <cmath>

namespace tolvar
{
namespace
{
const char* const productSite = "https://tolvar.audio";

// The opener that openWebsite tries first. It is a function-local static, so all editors in the
// process share it, and while it is empty links go to the default browser.
std::function<void (const juce::URL&)>& urlOpener()
{
    static std::function<void (const juce::URL&)> opener;
    return opener;
}

// The look-and-feels of the open editors, oldest first. The newest is the process default;
// closing it hands the default to the one before, so another open editor's popups keep their look.
std::vector<juce::LookAndFeel*>& openLooks()
{
    // Shared by the editors in the process. The constructor appends to it and the destructor
    // removes its own entry wherever it stands, because editors need not close in the order they
    // opened.
    static std::vector<juce::LookAndFeel*> looks;
    return looks;
}

bool isFilterType (int type)
{
    // Decides both whether variantOf reads a "mode" parameter and whether applyPick writes one, so
    // a new filter type has to be added here for its variants to work.
    return type == pid::FilterClean || type == pid::FilterLadder || type == pid::FilterDiode
        || type == pid::FilterSallenKey || type == pid::Filter101;
}

void setVisibleIf (juce::Component* c, bool visible)
{
    // resized can run while a component is still missing, for example the save dialog before its
    // first use or the slot strip of an empty slot.
    if (c != nullptr)
        c->setVisible (visible);
}

void setBoundsIf (juce::Component* c, juce::Rectangle<int> bounds)
{
    if (c != nullptr)
        c->setBounds (bounds);
}

// The two envelope panels share a strip, one unit of gap on each side of its middle.
void splitEnvelopes (juce::Component* a, juce::Component* b, juce::Rectangle<int> strip)
{
    // A strip 960 wide gives a half of 480: the first panel covers 0 to 479 and the second starts
    // at 481, both 479 wide. With an odd width the second panel gets the spare unit.
    const auto half = strip.getWidth() / 2;
    setBoundsIf (a, strip.withWidth (half).withTrimmedRight (1));
    setBoundsIf (b, strip.withTrimmedLeft (half + 1));
}
} // namespace

// Members are constructed in the order the header declares them, not in the order of this list.
// The routing view is handed the chain view's address, so chainView has to stay declared before
// routingView.
TolvarAudioProcessorEditor::TolvarAudioProcessorEditor (TolvarAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner),
      hostQuit (*this),
      presetBar (owner.presets, owner.parameters),
      picker (std::make_unique<ui::EffectPicker>()),
      browser (std::make_unique<ui::PresetBrowser> (owner.presets)),
      chainView (owner.parameters, owner.modulation),
      routingView (std::make_unique<ui::RoutingView> (owner.parameters, owner.modulation, &owner.undoManager, &chainView))
{
    // It fills all of itself: the window behind it need not be painted under each repaint.
    setOpaque (true);
    longPressListener.follow (*this);
    // The list and the process default change together here and in the destructor. The last entry
    // is the look that becomes the default when a newer editor closes.
    openLooks().push_back (&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    setLookAndFeel (&lookAndFeel);

    // The container lets clicks on its bare areas pass through, while its children still receive
    // theirs.
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (content);
    content.addAndMakeVisible (presetBar);
    content.addAndMakeVisible (chainView);
    content.addChildComponent (*routingView);

    // rebuildSlotPanel keeps adding new panels to the content, and a later child would otherwise
    // be stacked above the picker and the browser.
    picker->setAlwaysOnTop (true);
    content.addChildComponent (*picker);
    browser->setAlwaysOnTop (true);
    content.addChildComponent (*browser);

    // Runs before the mod view, pager and tab bar exist, which works because it touches none of
    // them and skips the layout while the editor is not showing.
    rebuildSlotPanel();
    modView = std::make_unique<ui::ModView> (processor.parameters, processor.effectParameters, processor.modulation);
    content.addChildComponent (*modView);
    masterPanel = std::make_unique<ui::MasterPanel> (processor);
    content.addAndMakeVisible (*masterPanel);
    hintBar = std::make_unique<ui::HintBar> (processor);
    content.addAndMakeVisible (*hintBar);
    slotPager = std::make_unique<ui::SlotPager>();
    content.addChildComponent (*slotPager);
    tabBar = std::make_unique<ui::TabBar> (juce::StringArray { "Effect", "Env", "Routing", "Sequence", "LFO", "Master" });
    content.addChildComponent (*tabBar);
    // Has to follow the creation of the browser, picker, pager, tab bar and routing view, which it
    // dereferences without a check.
    installActions();

    // The stored page is a plain integer, so it is brought into 0 to 3 before the cast: a stored 7
    // opens page 3.
    const auto restored = (ui::ChainView::Page) juce::jlimit (0, 3, processor.editorPage);
    chainView.setPage (restored);
    // Called directly as well, so that buttons, tab and mod view mode match the page whatever the
    // chain view reports. The layout at its end returns early, as the editor has no size yet.
    showPage (restored);

    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    // The size limits have this same ratio, 960 to 668, to within a unit: 720 by 501 and 1600 by
    // 1113. Change them together, or the limits and the ratio would pull against each other.
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    // Comes last because it triggers resized, the first layout that does any work.
    setSize (designWidth, designHeight);
}

TolvarAudioProcessorEditor::~TolvarAudioProcessorEditor()
{
    // The panel belongs to its call-out box, not to the editor, so it may still exist at this
    // point. The pointer has turned null by itself if the box is already gone.
    if (settingsPanel != nullptr)
        settingsPanel->release();
    // The look-and-feel is a member and is destroyed after this body, so the editor must let go of
    // it first.
    setLookAndFeel (nullptr);
    auto& looks = openLooks();
    looks.erase (std::remove (looks.begin(), looks.end(), &lookAndFeel), looks.end());
    // Closing an older editor leaves the default alone. With A opened before B, closing A changes
    // nothing and closing B then passes null, which brings back JUCE's own default; closing B
    // first hands the default to A.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (looks.empty() ? nullptr : looks.back());
}

void TolvarAudioProcessorEditor::openSaveDialog()
{
    // Made on first use: its text fields are global mouse listeners, for which JUCE asks the X
    // server for the pointer ten times a second as long as they exist.
    if (saveDialog == nullptr)
    {
        saveDialog = std::make_unique<ui::SavePresetDialog> (processor.presets);
        saveDialog->setAlwaysOnTop (true);
        saveDialog->onSaved = [this] {
            if (browser->isVisible())
                browser->refresh();
        };
        content.addChildComponent (*saveDialog);
        // No resize need happen between creation and opening, so the dialog gets its bounds here.
        // Later resizes reach it through resized.
        saveDialog->setBounds (content.getLocalBounds());
    }
    saveDialog->open();
}

void TolvarAudioProcessorEditor::parentHierarchyChanged()
{
    // The editor may have moved to another top-level window, so the listener is attached afresh.
    longPressListener.follow (*this);
}

void TolvarAudioProcessorEditor::installActions()
{
    presetBar.onMenu = [this] { showMainMenu(); };
    presetBar.onPage = [this] (int p) {
        // Pressing the button of the page on show goes back to the slot page: with page 2 open,
        // button 2 gives 0 and button 3 gives 3.
        const auto q = (ui::ChainView::Page) (p == chainView.getPage() ? 0 : p);
        chainView.setPage (q);
    };
    presetBar.isSequencerActive = [this] { return isSequencerActive(); };
    presetBar.onPresetLoaded = [] {};
    presetBar.onBrowse = [this] {
        if (browser->isVisible())
            browser->setVisible (false);
        else
        {
            browser->setVisible (true);
            browser->toFront (true);
        }
    };
    presetBar.onSave = [this] { openSaveDialog(); };
    browser->onSaveAs = [this] { openSaveDialog(); };
    browser->onPresetLoaded = [] {};
    chainView.filterShapeOf = [this] (int slot) { return variantOf (slot); };
    chainView.makeIcon = [this] (int slot, pid::EffectType type) {
        return ui::makeAnimatedIcon (type, slot, processor.effectParameters, processor.modulation);
    };
    chainView.onPickEffect = [this] (int slot) { openPickerFor (slot); };
    picker->onPick = [this] (int slot, pid::EffectType type, int variant) { applyPick (slot, type, variant); };

    slotPager->slotName = [this] (int slot) {
        // Types count from 1 and the name table from 0, so type 1 reads entry 0. An empty slot or
        // a type out of range has no name.
        const auto type = chainView.tileType (slot);
        return type > 0 && type <= pid::numEffectTypes ? juce::String (pid::effectNames[type - 1]) : juce::String();
    };
    slotPager->slotColour = [this] (int slot) { return ui::EffectPicker::colourOf (chainView.tileType (slot)); };
    slotPager->slotEnabled = [this] (int slot) {
        const auto* value = processor.parameters.getRawParameterValue (pid::slotEnabledID (slot));
        // A slot without an enabled parameter is shown as on, which agrees with the fallback of 1
        // in onTogglePower below.
        return value == nullptr || value->load() > 0.5f;
    };
    slotPager->onSelect = [this] (int slot) { chainView.setSelectedSlot (slot); };
    slotPager->onOpenPicker = [this] (int slot) {
        // Goes through the chain view's callback, so that the pager and the tiles open the picker
        // by the same route.
        if (chainView.onPickEffect)
            chainView.onPickEffect (slot);
    };
    slotPager->onTogglePower = [this] (int slot) {
        const auto id = pid::slotEnabledID (slot);
        auto* power = processor.parameters.getParameter (id);
        // The parameter's name labels the undo step. The value is flipped by subtracting it from
        // one, so 1 becomes 0 and 0 becomes 1.
        ui::ParameterEdit edit (processor.undoManager, power != nullptr ? power->getName (64) : juce::String());
        edit.set (processor.parameters, id, 1.0f - ui::ParameterEdit::read (processor.parameters, id, 1.0f));
    };
    tabBar->onTabSelected = [this] (int tab) { selectTab (tab); };

    chainView.onSelect = [this] (int slot) {
        // The pager may hold fewer entries than there are slots, so its highlight stops at its
        // last one while selectedSlot keeps the real index.
        const auto shown = juce::jlimit (0, slotPager->count - 1, slot);
        if (shown != slotPager->current)
        {
            slotPager->current = shown;
            slotPager->repaint();
        }
        // A rebuild destroys the panels and creates new ones, so selecting the slot already shown
        // leaves them alone.
        if (slot != selectedSlot)
        {
            selectedSlot = slot;
            rebuildSlotPanel();
        }
    };
    chainView.onPage = [this] (ui::ChainView::Page p) { showPage (p); };
    chainView.onTypeChanged = [this] (int slot) {
        if (slot == selectedSlot)
            rebuildSlotPanel();
    };
    chainView.onSwap = [this] (int a, int b) { swap (a, b); };
    routingView->onOpen = [this] (int slot) {
        // The slot is selected before the page changes, so the layout for the slot page already
        // works on that slot's panels.
        chainView.setSelectedSlot (slot);
        chainView.setPage (ui::ChainView::slotPage);
    };
    routingView->onSwap = [this] (int a, int b) { swap (a, b); };
    chainView.onShowGateRow = [this] (int slot) { openSequencerRow (pid::slotEnabledID (slot)); };
}

//==============================================================================
void TolvarAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Only the margins round the content; a unit of its edge too, where its pixels are shared.
    g.excludeClipRegion (getLocalArea (&content, content.getLocalBounds().toFloat()).reduced (1.0f).toNearestInt());
    // A repaint that lies wholly inside the content leaves an empty clip, and then nothing is
    // filled.
    if (! g.isClipEmpty())
        g.fillAll (juce::Colour (background));
}

void TolvarAudioProcessorEditor::resized()
{
    const auto W = getWidth(), H = getHeight();
    // showPage calls this from the constructor before there is a size. A zero height or width
    // would give a scale of zero, which has no inverse for mapping mouse positions.
    if (W <= 0 || H <= 0)
        return;

    const bool wasWide = wide;
    const auto w = (float) W, h = (float) H;
    // A window of 1600 by 900 has a ratio of 1.78 and is wide, while the design size at 1.44 is
    // not. The member is set before the rebuild below, whose own call to resized then sees no
    // change and does not rebuild again.
    wide = w > 1.75f * h;
    if (wide != wasWide && effectPanel != nullptr)
    {
        const auto* type = processor.parameters.getRawParameterValue (pid::slotTypeID (selectedSlot));
        const auto t = type == nullptr ? 0 : (int) type->load();
        // The panels of these types are built anew when the form changes, since rebuildSlotPanel
        // passes the wide flag on to the entries, the panel rules and the echo view's placing.
        if (t == pid::EQ || t == pid::Multiband || t == pid::Splinter || t == pid::EchoChamber)
            rebuildSlotPanel();
    }

    int contentWidth = designWidth;
    if (wide)
    {
        // The height is fixed at 380 units and the width follows the window. At 1600 by 760 the
        // scale is 2 and the content is 800 units wide.
        const auto s = h / (float) wideHeight;
        contentWidth = juce::roundToInt (w / s);
        content.setTransform ({});
        content.setBounds (0, 0, contentWidth, wideHeight);
        content.setTransform (juce::AffineTransform::scale (s));
    }
    else
    {
        // The smaller scale makes the whole design fit, and the rest is split evenly as margins.
        // At 1100 by 668 the scale is 1 and the content starts 70 pixels from the left.
        const auto s = std::min (w / (float) designWidth, h / (float) designHeight);
        content.setTransform ({});
        content.setBounds (0, 0, designWidth, designHeight);
        content.setTransform (juce::AffineTransform::scale (s).translated ((w - (float) designWidth * s) / 2.0f,
                                                                           (h - (float) designHeight * s) / 2.0f));
    }

    // The tab decides what shows in the wide form and the page in the normal one. Both are kept up
    // to date in either form, so crossing the threshold lands on the matching view.
    const auto p = page;
    const auto t = wideTab;
    setVisibleIf (&chainView, ! wide);
    setVisibleIf (effectPanel.get(), wide ? t == 0 : p == 0);
    setVisibleIf (slotStrip.get(), wide ? t == 0 : p == 0);
    setVisibleIf (envelopeA.get(), wide ? t == 1 : p == 0);
    setVisibleIf (envelopeB.get(), wide ? t == 1 : p == 0);
    // The page chooses between sequencer and LFO, so it must agree with the tab before this view
    // appears.
    setVisibleIf (modView.get(), (p == 2 || p == 3) && (! wide || t == 3 || t == 4));
    setVisibleIf (routingView.get(), wide ? t == 2 : p == 1);

    // In the normal form the master panel stays on show under all the pages; in the wide form it
    // has a tab of its own.
    setVisibleIf (masterPanel.get(), ! wide || t == 5);
    setVisibleIf (hintBar.get(), true);
    setVisibleIf (slotPager.get(), wide && (t == 0 || t == 1));
    setVisibleIf (tabBar.get(), wide);
    const juce::Rectangle<int> all (0, 0, content.getWidth(), content.getHeight());
    setBoundsIf (picker.get(), all);
    setBoundsIf (browser.get(), all);
    setBoundsIf (saveDialog.get(), all);

    if (wide)
        layOutWide (contentWidth);
    else
        layOutNormal();

    // An open settings box stays pointed at the menu button and inside the window as it resizes.
    if (settingsPanel != nullptr)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (settingsPanel->getParentComponent()))
            box->updatePosition (settingsAnchor(), content.getLocalBounds());
    repaint();
}

// Strips are cut from the edges in turn, so the order of the calls is the order on screen: the
// hint bar is lowest and the master panel sits above it. Of the 668 units, 472 remain for the
// page. On the slot page the envelopes and a gap take 154 of those, leaving 318 for the effect
// panel.
void TolvarAudioProcessorEditor::layOutNormal()
{
    juce::Rectangle<int> area (0, 0, designWidth, designHeight);
    presetBar.setBounds (area.removeFromTop (30));
    area.removeFromTop (2);
    chainView.setBounds (area.removeFromTop (64));
    area.removeFromTop (2);
    setBoundsIf (hintBar.get(), area.removeFromBottom (24));
    setBoundsIf (masterPanel.get(), area.removeFromBottom (72));
    area.removeFromBottom (2);
    setBoundsIf (routingView.get(), area);
    setBoundsIf (modView.get(), area);
    // The slot panels are hidden on the other pages but still get bounds, so they have a size
    // before they are shown again.
    if (page != 0)
    {
        setBoundsIf (effectPanel.get(), area);
        setBoundsIf (slotStrip.get(), area);
        return;
    }
    splitEnvelopes (envelopeA.get(), envelopeB.get(), area.removeFromBottom (152));
    area.removeFromBottom (2);
    // An empty slot has no strip, and its effect panel then takes the full width.
    if (slotStrip != nullptr)
    {
        slotStrip->setBounds (area.removeFromRight (240));
        area.removeFromRight (2);
    }
    setBoundsIf (effectPanel.get(), area);
}

// Of the 380 units, 270 remain between the bars, and 228 once the slot pager and its gap are taken
// off on the first two tabs.
void TolvarAudioProcessorEditor::layOutWide (int contentWidth)
{
    juce::Rectangle<int> area (0, 0, contentWidth, wideHeight);
    presetBar.setBounds (area.removeFromTop (34));
    area.removeFromTop (2);
    setBoundsIf (tabBar.get(), area.removeFromBottom (40));
    area.removeFromBottom (2);
    setBoundsIf (hintBar.get(), area.removeFromBottom (30));
    area.removeFromBottom (2);
    const auto t = wideTab;
    if (t == 0 || t == 1)
    {
        setBoundsIf (slotPager.get(), area.removeFromTop (40));
        area.removeFromTop (2);
    }
    // Places just the panels of the current tab. The others are hidden by resized and keep their
    // former bounds until their tab is chosen.
    switch (t)
    {
        case 0:
            if (slotStrip != nullptr)
            {
                slotStrip->setBounds (area.removeFromRight (200));
                area.removeFromRight (2);
            }
            setBoundsIf (effectPanel.get(), area);
            break;
        case 1: splitEnvelopes (envelopeA.get(), envelopeB.get(), area); break;
        case 2: setBoundsIf (routingView.get(), area); break;
        case 3:
        case 4: setBoundsIf (modView.get(), area); break;
        case 5: setBoundsIf (masterPanel.get(), area.removeFromTop (150)); break;
        default: break;
    }
}

void TolvarAudioProcessorEditor::showPage (ui::ChainView::Page newPage)
{
    page = newPage;
    // Kept in the processor so that the next editor opens on the same page.
    processor.editorPage = newPage;
    // Button 0 stands for page 1 and so on, so the slot page leaves all three off. No notification
    // is sent, since a click handler would change the page again.
    for (int b = 0; b < 3; ++b)
        presetBar.pageButtons[(size_t) b]->setToggleState (newPage == b + 1, juce::dontSendNotification);
    if (newPage == 1)
        wideTab = 2;
    else if (newPage == 2)
        wideTab = 3;
    else if (newPage == 3)
        wideTab = 4;
    else if (wideTab != 1 && wideTab != 5)
        wideTab = 0;
    if (tabBar != nullptr && tabBar->selected != wideTab)
    {
        tabBar->selected = wideTab;
        tabBar->repaint();
    }
    if (modView != nullptr)
        modView->setMode (newPage == ui::ChainView::lfoPage ? 0 : 1);
    resized();
}

// Stores the tab before it changes the page, because showPage reads wideTab to tell whether the
// slot page should keep the Env or Master tab.
void TolvarAudioProcessorEditor::selectTab (int tab)
{
    wideTab = tab;
    if (tabBar != nullptr && tabBar->selected != tab)
    {
        tabBar->selected = tab;
        tabBar->repaint();
    }
    const auto p = (ui::ChainView::Page) (tab == 2 ? 1 : tab == 3 ? 2 : tab == 4 ? 3 : 0);
    // Going from Effect to Env or Master stays on page 0, so there is no page change to bring
    // about a layout and it is run directly.
    if (p == chainView.getPage())
        resized();
    else
        chainView.setPage (p);
}

void TolvarAudioProcessorEditor::updateVisualizerForPage()
{
    // Other effects have a scope as their visual and an empty slot has none; the cast gives null
    // for both and nothing is done.
    auto* echo = dynamic_cast<ui::EchoChamberView*> (visual.get());
    if (echo == nullptr)
        return;
    const auto echoPage = panelPages[ui::echoChamberPage];
    if (echo->showEq != (echoPage == 3))
    {
        echo->showEq = echoPage == 3;
        echo->repaint();
    }
    bool changed = false;
    // Records whether a visibility really changed, so the effect panel is laid out again only when
    // its views differ.
    const auto show = [&changed] (juce::Component* c, bool visible) {
        if (c != nullptr && c->isVisible() != visible)
        {
            c->setVisible (visible);
            changed = true;
        }
    };
    show (echo, echoPage != 4);
    // In the normal form the scope beside the echo view stays visible on page 4, where the echo
    // view itself is hidden.
    if (wide)
        show (visualCompanion.get(), echoPage != 4);
    if (changed && effectPanel != nullptr)
        effectPanel->resized();
}

// Replaces the effect panel, strip, visuals and envelopes with new ones for the selected slot's
// present type. It reads the type from the parameter, so a caller must have written a new type or
// selection beforehand.
void TolvarAudioProcessorEditor::rebuildSlotPanel()
{
    const auto* typeValue = processor.parameters.getRawParameterValue (pid::slotTypeID (selectedSlot));
    const auto type = (pid::EffectType) juce::jlimit (0, pid::numEffectTypes, typeValue != nullptr ? (int) typeValue->load() : 0);

    auto entries = ui::entriesForSlot (selectedSlot, type, wide);
    // Fills in missing tooltips before the entries are moved into the panel; after that the local
    // list is no longer usable.
    for (auto& e : entries)
        if (e.tooltip.isEmpty())
            e.tooltip = ui::derivedTooltip (e.id, e.label);
    const juce::String title = type == pid::None ? juce::String ("Empty (right-click slot to assign)")
                                                 : juce::String (pid::effectNames[(size_t) type - 1]);

    // These two members own the scope and echo view, while the effect panel is handed plain
    // pointers to them. Whatever replaces a view has to replace the panel with it, as this method
    // does.
    visual.reset();
    visualCompanion.reset();
    effectPanel = std::make_unique<ui::EffectPanel> (processor.effectParameters, processor.modulation, title, std::move (entries));
    const auto accent = type == pid::None ? juce::Colour (0xff5aa9ff) : ui::EffectPicker::colourOf (type);
    effectPanel->setAccent (accent);
    content.addAndMakeVisible (*effectPanel);
    effectPanel->setVisible (page == 0);
    ui::wirePanelRules ({ *effectPanel, selectedSlot, type, wide, processor, panelPages, [this] { updateVisualizerForPage(); } });

    slotStrip.reset();
    if (type != pid::None)
    {
        slotStrip = std::make_unique<ui::EffectPanel> (processor.parameters, processor.modulation, "Mix",
                                                      ui::slotStripEntries (selectedSlot, type), &processor.effectParameters);
        ui::wireSlotStrip (*slotStrip, selectedSlot, type);
        slotStrip->setAccent (accent);
        content.addAndMakeVisible (*slotStrip);
        slotStrip->setVisible (page == 0);
    }
    if (type != pid::None)
    {
        const auto slot = selectedSlot;
        auto scope = std::make_unique<ui::FxScope> (
            slot < ModulationEngine::numSlots ? &processor.modulation.scope (slot) : nullptr,
            ui::makeAnimatedIcon (type, slot, processor.effectParameters, processor.modulation), accent,
            juce::jlimit (0, 3, processor.scopeMode), [this] (int mode) { processor.scopeMode = mode; });
        effectPanel->setSideView (scope.get(), 236, 188);
        if (type == pid::EchoChamber)
        {
            // The echo chamber's visual is its echo view, with the scope beside it.
            auto echo = std::make_unique<ui::EchoChamberView> (processor.effectParameters, &processor.tempo.bpm,
                                                               pid::effectPrefix (slot, type));
            echo->setVisible (panelPages[ui::echoChamberPage] != 4);
            if (wide)
            {
                effectPanel->setTopView (echo.get(), 46, true);
                effectPanel->minColumnWidth = 54;
                effectPanel->resized();
            }
            else
                effectPanel->setTopView (echo.get(), 122, false);
            // Moving the owner does not move the view, so the pointer given to setSideView still
            // holds. The echo view must be the one stored in visual, because
            // updateVisualizerForPage looks for it there.
            visualCompanion = std::move (scope);
            visual = std::move (echo);
        }
        else
            visual = std::move (scope);
    }
    envelopeA.reset();
    envelopeB.reset();
    envelopeA = std::make_unique<ui::SlotEnvelopePanel> (processor.parameters, processor.modulation, selectedSlot, 0);
    envelopeB = std::make_unique<ui::SlotEnvelopePanel> (processor.parameters, processor.modulation, selectedSlot, 1);
    for (auto* envelope : { envelopeA.get(), envelopeB.get() })
    {
        envelope->setAccent (accent);
        content.addChildComponent (*envelope);
        envelope->setVisible (wide ? wideTab == 1 : page == 0);
    }
    // Applies the remembered echo chamber page to the new views, so it has to wait until visual
    // and its companion are set.
    updateVisualizerForPage();
    if (isShowing())
        resized();
}

void TolvarAudioProcessorEditor::openSequencerRow (const juce::String& parameterID)
{
    // The page comes first, so that the sequencer is on show when the row is asked for; the chain
    // view is left alone if it is already there.
    if (chainView.getPage() != ui::ChainView::sequencerPage)
        chainView.setPage (ui::ChainView::sequencerPage);
    if (modView != nullptr && modView->sequencerPanel != nullptr)
        modView->sequencerPanel->showRowFor (parameterID);
}

//==============================================================================
int TolvarAudioProcessorEditor::variantOf (int slot) const
{
    // Gives the picker's variant number for a filter slot, and -1 for other types, a missing
    // parameter or an unknown mode.
    const auto type = chainView.tileType (slot);
    if (! isFilterType (type))
        return -1;
    // The chain view asks for every slot 30 times a second: the mode is looked up once per type.
    auto& cached = filterModes[(size_t) slot];
    // Only the pointer is cached, not the value, so a mode change is seen at the next call. A new
    // type in the slot fails the comparison and is looked up again.
    if (cached.first != type)
        cached = { type, processor.effectParameters.getRawParameterValue (pid::effectPrefix (slot, (pid::EffectType) type) + "mode") };
    const auto* mode = cached.second;
    if (mode == nullptr)
        return -1;
    // Modes 1 and 2 trade places as variants. applyPick's table is the inverse, so mode 1 becomes
    // variant 2 and entry 2 there gives mode 1 again; change both together.
    switch (juce::roundToInt (mode->load()))
    {
        case 0: return 0;
        case 1: return 2;
        case 2: return 1;
        default: return -1;
    }
}

void TolvarAudioProcessorEditor::openPickerFor (int slot)
{
    picker->open (slot, (pid::EffectType) chainView.tileType (slot), variantOf (slot));
}

void TolvarAudioProcessorEditor::applyPick (int slot, pid::EffectType type, int variant)
{
    ui::ParameterEdit edit (processor.undoManager, type == pid::None ? "Clear slot " + juce::String (slot + 1)
                                                                     : juce::String ("Pick ") + pid::effectNames[(size_t) type - 1]);
    edit.leaveOpen();
    if (isFilterType (type) && variant >= 0)
    {
        // Variants above 2 use the last entry, and negative ones were ruled out by the condition
        // above.
        static constexpr float modeOfVariant[] = { 0.0f, 2.0f, 1.0f };
        edit.set (processor.effectParameters, pid::effectPrefix (slot, type) + "mode", modeOfVariant[juce::jmin (variant, 2)]);
    }
    // The slot's mix settings are replaced only when the type changes. Picking another variant of
    // the same filter keeps them, and this must be tested before the new type is written below.
    if (type != chainView.tileType (slot))
    {
        struct SlotDefaults
        {
            pid::EffectType type;
            float mix, law, gain;
        };
        // Types without a row keep the slot's present mix, law and gain. The Plate mix comes to
        // about 22.76 percent, the share of a quarter turn whose sine is 0.35.
        static const SlotDefaults defaults[] = {
            { pid::Splinter, 50.0f, 2.0f, 0.0f },
            { pid::TwinTap, 35.0f, 2.0f, -3.4803405f },
            { pid::Plate, (float) (std::asin (0.35) * 100.0 / (juce::MathConstants<double>::pi / 2.0)), 2.0f, 0.0f },
        };
        for (const auto& d : defaults)
            if (d.type == type)
            {
                edit.set (processor.parameters, pid::slotMixID (slot), d.mix);
                edit.set (processor.parameters, pid::slotLawID (slot), d.law);
                edit.set (processor.parameters, pid::slotGainID (slot), d.gain);
            }
    }
    // Written after the mode and mix settings, so that whatever reacts to the new type finds them
    // in place.
    edit.set (processor.parameters, pid::slotTypeID (slot), (float) type);
    // Picking an effect also switches on a slot that was off, and clearing a slot switches it off.
    edit.set (processor.parameters, pid::slotEnabledID (slot), type != pid::None ? 1.0f : 0.0f);
}

void TolvarAudioProcessorEditor::swap (int a, int b)
{
    if (a == b)
        return;
    ui::swapSlotsUndoably (processor, a, b);
    // The selection follows its effect: with slot 2 selected, swapping 2 and 5 selects 5. If
    // neither slot is selected, the result is -1 and the selection stays.
    const auto target = selectedSlot == a ? b : selectedSlot == b ? a : -1;
    if (target >= 0)
        chainView.setSelectedSlot (target);
    rebuildSlotPanel();
}

bool TolvarAudioProcessorEditor::isSequencerActive() const
{
    // Looks for anything in the playing scene that departs from a neutral row, and returns at the
    // first find. Muted rows do not count.
    const auto& sequencer = processor.modulation.sequencer();
    for (const auto& row : sequencer.ownedScene (sequencer.playingScene.load()).rows)
    {
        if (row.muted)
            continue;
        if (row.vary > 0.0f)
            return true;
        // Steps beyond the row's length are ignored, and the limits keep the index inside the step
        // arrays even if the stored length is zero or too large.
        const auto n = juce::jlimit (1, SequencerRow::maxSteps, (int) row.length);
        for (int i = 0; i < n; ++i)
        {
            const auto v = row.steps[(size_t) i];
            if (row.probability[(size_t) i] < 1.0f)
                return true;
            // A gate step is neutral when it is open and has no more than one ratchet, so a closed
            // step of 0 counts as activity. In other rows zero is neutral, with a small tolerance:
            // 0.00005 still passes as zero.
            if (row.gate ? (v <= 0.5f || row.ratchets[(size_t) i] > 1) : std::abs (v) > 0.0001f)
                return true;
        }
    }
    return false;
}

//==============================================================================
juce::PopupMenu TolvarAudioProcessorEditor::buildMainMenu() const
{
    auto& undo = processor.undoManager;
    const auto current = chainView.getPage();
    // Without this parameter the menu item is greyed out and has no tick.
    auto* bypass = processor.parameters.getParameter ("bypass");
    juce::PopupMenu menu;
    // The numbers are the ones performMenuItem switches on. They start at 1 because JUCE reports 0
    // when a menu is dismissed without a choice.
    menu.addItem (1, "Undo", undo.canUndo());
    menu.addItem (2, "Redo", undo.canRedo());
    menu.addSeparator();
    menu.addItem (3, "Routing", true, current == 1);
    menu.addItem (4, "Sequence", true, current == 2);
    menu.addItem (5, "LFO", true, current == 3);
    menu.addSeparator();
    menu.addItem (6, "Settings...");
    menu.addItem (7, "Bypass", bypass != nullptr, bypass != nullptr && bypass->getValue() >= 0.5f);
    menu.addSeparator();
    menu.addItem (8, "Manual");
    menu.addItem (9, "Support");
    return menu;
}

void TolvarAudioProcessorEditor::showMainMenu()
{
    auto menu = buildMainMenu();
    // The menu answers later, and the host may have closed the editor by then. The pointer is null
    // in that case and the choice is dropped.
    juce::Component::SafePointer<TolvarAudioProcessorEditor> editor (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetBar.menu), [editor] (int result) {
        if (editor != nullptr && result != 0)
            editor->performMenuItem (result);
    });
}

void TolvarAudioProcessorEditor::performMenuItem (int result)
{
    switch (result)
    {
        case 1: processor.undoManager.undo(); break;
        case 2: processor.undoManager.redo(); break;
        case 3:
        case 4:
        // Menu numbers 3, 4 and 5 become pages 1, 2 and 3, so these items have to keep consecutive
        // numbers in page order.
        case 5: chainView.setPage ((ui::ChainView::Page) (result - 2)); break;
        case 6: showSettings(); break;
        case 7:
            if (auto* bypass = processor.parameters.getParameter ("bypass"))
            {
                ui::ParameterEdit edit (processor.undoManager, "Bypass");
                // Uses the same threshold of 0.5 as the tick in the menu, so a ticked item is
                // switched off and an unticked one on.
                edit.set (processor.parameters, "bypass", bypass->getValue() >= 0.5f ? 0.0f : 1.0f);
            }
            break;
        case 8: openWebsite ("/manual"); break;
        case 9: openWebsite ("/support"); break;
        default: break;
    }
}

void TolvarAudioProcessorEditor::showSettings()
{
    auto panel = std::make_unique<ui::SettingsPanel> (processor);
    // The call-out box fits itself round its content, so the panel needs its size before the
    // launch.
    panel->setSize (ui::SettingsPanel::width, ui::SettingsPanel::height);
    if (settingsPanel != nullptr)
        settingsPanel->release();
    // Taken while the local owner still holds the panel, because the launch below moves it into
    // the box. An earlier panel was released first, as this assignment loses track of it.
    settingsPanel = panel.get();
    // Inside the content, so that it scales with the rest of the editor.
    juce::CallOutBox::launchAsynchronously (std::move (panel), settingsAnchor(), &content);
}

juce::Rectangle<int> TolvarAudioProcessorEditor::settingsAnchor()
{
    // The box is a child of the content, so the button's area is converted to the content's units,
    // which also cancels the window's scale.
    return content.getLocalArea (&presetBar.menu, presetBar.menu.getLocalBounds());
}

//==============================================================================
juce::URL TolvarAudioProcessorEditor::websiteFor (const char* path)
{
    // The site has no slash at its end, so the path must begin with one, as "/manual" does.
    return juce::URL (juce::String (productSite) + path);
}

void TolvarAudioProcessorEditor::openWebsite (const char* path)
{
    const auto url = websiteFor (path);
    // An installed opener takes the place of the browser altogether.
    if (const auto& opener = urlOpener())
        opener (url);
    else
        url.launchInDefaultBrowser();
}

void TolvarAudioProcessorEditor::setUrlOpenerForTesting (std::function<void (const juce::URL&)> opener)
{
    // Stays in force for all editors in the process until it is replaced; passing an empty
    // function brings the browser back.
    urlOpener() = std::move (opener);
}
} // namespace tolvar
