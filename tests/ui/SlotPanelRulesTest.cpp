/*
 * Each test builds an effect panel on a live processor, writes parameters through the host-facing
 * path, runs the panel's timer callback by hand and checks what the controls then show. Panels
 * pick up parameter changes on that tick, so the order is build, set, tick, check. Button clicks
 * arrive through the message loop instead and have to be pumped for. The last test leaves the
 * panel aside and checks that loading an echo style is one undo step and that the style's text
 * follows later edits.
 */
#include "PluginProcessor.h"
#include "support/MessageLoop.h"
#include "effects/EchoChamberStyles.h"
#include "ui/ControlLists.h"
#include "ui/SlotPanelRules.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
using ui::EffectPanel;


// Panels are locals of the tests, so they are destroyed before the processor, pages and counter
// they refer to. GoogleTest makes a new fixture for each test, so no page or parameter carries
// over between tests.
class PanelRules : public ::testing::Test
{
protected:
    // The rules receive a reference to the panel, the pages array and a callback that captures
    // this. Returning the unique_ptr moves only the pointer, so the reference to the panel on the
    // heap stays valid.
    std::unique_ptr<EffectPanel> build (pid::EffectType type, bool wide = false, int slot = 1)
    {
        auto panel = std::make_unique<EffectPanel> (processor.effectParameters, processor.modulation, "Title",
                                                    ui::entriesForSlot (slot, type, wide));
        panel->setSize (700, 400);
        ui::wirePanelRules ({ *panel, slot, type, wide, processor, pages, [this] { ++echoPageCalls; } });
        return panel;
    }
    // Takes the value in the parameter's own units and converts it to the 0 to 1 range that hosts
    // use. ASSERT_NE leaves only this helper when the name is unknown; the calling test carries
    // on.
    void set (pid::EffectType type, const char* name, float value, int slot = 1)
    {
        auto* p = processor.effectParameters.getParameter (pid::effectPrefix (slot, type) + name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    // Uses EXPECT because ASSERT macros need a function returning void. The reference points into
    // the panel, so the panel must outlive it.
    static const EffectPanel::Cell& cell (const EffectPanel& panel, pid::EffectType type, const char* name, int slot = 1)
    {
        const auto* c = panel.findCell (pid::effectPrefix (slot, type) + name);
        EXPECT_NE (c, nullptr) << name;
        return *c;
    }

    TolvarAudioProcessor processor;
    // Shared by all panels a test builds, which is how a second panel can open on the page chosen
    // in the first.
    ui::PanelPages pages {};
    int echoPageCalls = 0;
};

// (type, watched parameter and value) gives each named control its enabled or shown state.
TEST_F (PanelRules, EnableAndShowRulesFollowTheirParameter)
{
    // Enabled and shown are separate results: a greyed control keeps its place, while the hidden
    // ones in this table are still expected to be enabled.
    struct Case
    {
        pid::EffectType type;
        const char* watched;
        float value;
        const char* control;
        bool enabled, shown;
    };
    // With band2.enabled at 0, band2.gain is greyed but visible; with the DualFilter style at 0,
    // slope disappears but is not greyed. The Reverb row uses size as both parameter and control
    // and expects it to stay enabled and shown.
    const Case cases[] = {
        { pid::EQ, "band2.enabled", 0.0f, "band2.gain", false, true },
        { pid::EQ, "band2.enabled", 1.0f, "band2.q", true, true },
        { pid::Delay, "toneOn", 0.0f, "tone", false, true },
        { pid::Chorus, "sync", 1.0f, "rate", false, true },
        { pid::Chorus, "sync", 1.0f, "division", true, true },
        { pid::Tremolo, "sync", 0.0f, "division", false, true },
        { pid::AutoPan, "voicing", 0.0f, "morph", false, true },
        { pid::AutoPan, "voicing", 0.0f, "depth", true, true },
        { pid::AutoPan, "voicing", 1.0f, "smooth", false, true },
        { pid::AutoPan, "voicing", 1.0f, "pattern", true, true },
        { pid::Stutter, "free", 0.0f, "freq", false, true },
        { pid::Utility, "monoBass", 1.0f, "bassFreq", true, true },
        { pid::DubEcho, "sync", 1.0f, "time", false, true },
        { pid::Duck, "source", 1.0f, "division", false, true },
        { pid::Duck, "source", 1.0f, "threshold", true, true },
        { pid::Plate, "eq", 0.0f, "eq2Q", false, true },
        { pid::DualFilter, "style", 0.0f, "slope", true, false },
        { pid::DualFilter, "style", 1.0f, "slope", true, true },
        { pid::TwinFilter, "filter2", 0.0f, "gain2", true, false },
        { pid::TwinFilter, "filter2", 1.0f, "parallel", true, true },
        { pid::Swirl, "sync", 1.0f, "rate", true, false },
        { pid::Swirl, "sync", 1.0f, "division", true, true },
        { pid::Throb, "sync", 0.0f, "rate", true, true },
        { pid::TwinTap, "unitA", 1.0f, "timeA", true, false },
        { pid::TwinTap, "unitA", 1.0f, "beatsA", true, true },
        { pid::Reverb, "size", 1.0f, "size", true, true },
    };
    for (const auto& c : cases)
    {
        // Effect types count from 1 while effectKeys is indexed from 0, hence the - 1.
        SCOPED_TRACE (juce::String (pid::effectKeys[(size_t) c.type - 1]) + " " + c.watched + "=" + juce::String (c.value) + " " + c.control);
        // The panel is new for each row but the processor is not, so values set by earlier rows
        // persist. Building before setting makes the tick, not the construction, responsible for
        // the change.
        auto panel = build (c.type);
        set (c.type, c.watched, c.value);
        panel->timerCallback();
        const auto& cl = cell (*panel, c.type, c.control);
        EXPECT_EQ (cl.component->isEnabled(), c.enabled);
        EXPECT_EQ (cl.shown, c.shown);
        // JUCE stores alpha in 8 bits, so 0.35 reads back as 89/255, about 0.349; the tolerance
        // absorbs that.
        EXPECT_NEAR (cl.component->getAlpha(), c.enabled ? 1.0f : 0.35f, 0.01f);
    }
}

TEST_F (PanelRules, ThePlateGateSwapsItsTooltipAndPagesAreRemembered)
{
    auto panel = build (pid::Plate);
    // Component and SettableTooltipClient are unrelated bases, so this needs a dynamic_cast, which
    // throws std::bad_cast if the control takes no tooltip.
    auto& depth = dynamic_cast<juce::SettableTooltipClient&> (*cell (*panel, pid::Plate, "gateDepth").component);
    const juce::String reason ("Gate Depth: how far the gate pulls the tail down. Turn Gate down from Off to use it");
    // The values alternate between off and on so the tooltip has to change at every step. 0.999
    // still counts as Off and 0.9 does not.
    for (auto [gate, tooltip] : { std::pair { 1.0f, reason }, { 0.5f, juce::String ("How far the gate pulls the tail down") },
                                  { 0.999f, reason }, { 0.9f, juce::String ("How far the gate pulls the tail down") } })
    {
        set (pid::Plate, "gate", gate);
        panel->timerCallback();
        EXPECT_EQ (depth.getTooltip(), tooltip) << gate;
    }

    ASSERT_EQ (panel->numPageButtons(), 3);
    // triggerClick posts a message rather than clicking at once, so the page changes only while
    // the loop is pumped.
    panel->pageButton (2)->triggerClick();
    EXPECT_TRUE (test::pumpUntil ([&] { return pages[ui::platePage] == 2; })) << pages[ui::platePage];
    auto second = build (pid::Plate, false, 5);   // another slot opens on the same page
    EXPECT_EQ (second->getCurrentPage(), 2);

    // The narrow EQ fits on one page and has no page buttons; the wide one has three pages and
    // larger knobs.
    EXPECT_EQ (build (pid::EQ, false)->numPageButtons(), 0);
    EXPECT_EQ (build (pid::EQ, false)->knobSize, 50);
    EXPECT_EQ (build (pid::EQ, true)->numPageButtons(), 3);
    EXPECT_EQ (build (pid::EQ, true)->knobSize, 60);
}

TEST_F (PanelRules, TimeTexts)
{
    std::atomic<float> off { 0.0f }, on { 1.0f };
    // Short times keep one decimal and 350 ms has none. A null sync flag counts as unsynced.
    EXPECT_EQ (ui::delayTimeText (12.34, &off), "12.3 ms");
    EXPECT_EQ (ui::delayTimeText (350.0, &off), "350 ms");
    EXPECT_EQ (ui::delayTimeText (350.0, nullptr), "350 ms");
    EXPECT_EQ (ui::delayTimeText (1.0, &on), "1/32");
    EXPECT_EQ (ui::delayTimeText (2000.0, &on), "1/1");
    struct Case
    {
        double knob;
        int longest;
        bool synced;
        const char* text;
    };
    // With longest at 7 the knob starts at "0 notes", where 6 starts at "1/64th"; both end at "1/1
    // note". Unsynced rows read as plain time, in ms or s.
    const Case cases[] = {
        { 0.0, 6, true, "1/64th" }, { 0.0, 7, true, "0 notes" }, { 1.0, 6, true, "1/1 note" }, { 1.0, 7, true, "1/1 note" },
        { 0.5, 7, true, "1/8th" },  { 0.75, 6, true, "1/4 note" }, { 1.0, 6, false, "20.00 s" }, { 0.0, 7, false, "0.0 ms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ui::splinterTimeText (c.knob, c.synced ? &on : &off, c.longest), juce::String (c.text)) << c.knob;

    // The delay's synced knob shows a division within one panel tick.
    auto panel = build (pid::Delay);
    // The same value, 350, is formatted before and after the change, so only the sync parameter
    // can alter the suffix, whatever the knob's position.
    auto& time = static_cast<juce::Slider&> (*cell (*panel, pid::Delay, "time").component);
    set (pid::Delay, "sync", 0.0f);
    panel->timerCallback();
    EXPECT_TRUE (time.getTextFromValue (350.0).endsWith (" ms"));
    set (pid::Delay, "sync", 1.0f);
    panel->timerCallback();
    EXPECT_FALSE (time.getTextFromValue (350.0).endsWith (" ms"));
}

TEST_F (PanelRules, EchoChamberFollowsModeAndSync)
{
    auto panel = build (pid::EchoChamber);
    const auto shown = [&] (const char* n) { return cell (*panel, pid::EchoChamber, n).shown; };
    // Both parameters are set explicitly so the test does not lean on their defaults.
    set (pid::EchoChamber, "mode", 0.0f);
    set (pid::EchoChamber, "sync", 0.0f);
    panel->timerCallback();
    for (auto* n : { "time", "accent", "prime" })
        EXPECT_TRUE (shown (n)) << n;
    for (auto* n : { "division", "time2", "division2", "balance", "accent2", "fbMix", "fbBal", "rhythmShape", "lengthBeats", "rhythmLength" })
        EXPECT_FALSE (shown (n)) << n;
    EXPECT_EQ (panel->pageButton (1)->getButtonText(), "Single");

    // Sync swaps the time controls for divisions, and mode 2 brings in the second division and
    // balance while hiding accent and prime. The page button's caption follows the mode too.
    set (pid::EchoChamber, "mode", 2.0f);
    set (pid::EchoChamber, "sync", 1.0f);
    panel->timerCallback();
    for (auto* n : { "division", "division2", "balance" })
        EXPECT_TRUE (shown (n)) << n;
    for (auto* n : { "time", "time2", "accent", "prime", "fbMix" })
        EXPECT_FALSE (shown (n)) << n;
    EXPECT_EQ (panel->pageButton (1)->getButtonText(), "Ping-Pong");

    // Sync is still 1 from the step above, so lengthBeats is shown in place of rhythmLength.
    set (pid::EchoChamber, "mode", 3.0f);
    panel->timerCallback();
    for (auto* n : { "lengthBeats", "division", "accent", "prime", "balance", "warp" })
        EXPECT_TRUE (shown (n)) << n;
    for (auto* n : { "rhythmLength", "time" })
        EXPECT_FALSE (shown (n)) << n;

    panel->pageButton (3)->triggerClick();
    EXPECT_TRUE (test::pumpUntil ([&] { return pages[ui::echoChamberPage] == 3; })) << pages[ui::echoChamberPage];
    // Counts from the start of the test, so the earlier ticks and mode changes must not have
    // called back.
    EXPECT_EQ (echoPageCalls, 1);
}

// A style writes its parameters as one undo step and the picker marks it once one drifts.
TEST_F (PanelRules, EchoStylesLoadAsOneUndoStepAndShowWhenEdited)
{
    constexpr int slot = 1;
    auto panel = build (pid::EchoChamber);
    // Looking the style up by name keeps the test independent of the table's order; the name must
    // be in the table for the loop to end.
    int tapeLoop = 0;
    while (juce::String (echochamber::styles[(size_t) tapeLoop].name) != "Tape Loop")
        ++tapeLoop;
    auto& undo = processor.undoManager;
    // With an empty history, a single undo that leaves nothing to undo proves the style was
    // written as one step.
    undo.clearUndoHistory();
    ui::applyEchoStyle (processor, slot, tapeLoop);
    const auto value = [&] (const char* n) {
        auto* p = processor.effectParameters.getParameter (pid::effectPrefix (slot, pid::EchoChamber) + n);
        return p->convertFrom0to1 (p->getValue());
    };
    EXPECT_EQ (value ("diffLoop"), 1.0f);
    EXPECT_EQ (value ("wobFB"), 1.0f);
    EXPECT_EQ (value ("wobOut"), 1.0f);
    EXPECT_NEAR (value ("mkRate"), 0.73f, 1.0e-3f);
    EXPECT_EQ (ui::echoStyleText (processor, slot), "Tape Loop");

    ASSERT_TRUE (undo.canUndo());
    undo.undo();
    EXPECT_FALSE (undo.canUndo());
    // Index 12 is compared with diffLoop, so undo must bring back the first style's value for it.
    EXPECT_EQ (value ("diffLoop"), echochamber::styleParameterValue (echochamber::styles[0], 12));
    EXPECT_EQ (value ("style"), 0.0f);
    undo.redo();
    EXPECT_EQ (value ("style"), (float) tapeLoop);

    processor.markStyleAsLoaded (slot);
    const auto lowGain = value ("lowGain");
    set (pid::EchoChamber, "lowGain", lowGain + 0.01f);
    // These bytes are UTF-8, and juce::String expects plain ASCII from a bare char pointer, hence
    // the CharPointer_UTF8.
    const juce::String marker (juce::CharPointer_UTF8 ("\xe2\x80\xa2"));
    EXPECT_EQ (ui::echoStyleText (processor, slot), "Tape Loop " + marker);
    // The Style control's tooltip names the marker the style's name carries.
    for (const auto& e : ui::entriesForSlot (slot, pid::EchoChamber, false))
        if (e.id.endsWith (".style"))
        {
            EXPECT_TRUE (e.tooltip.contains (marker + " marks an edited style")) << e.tooltip;
        }
    // Drift is measured from the loaded value, not from the last edit: 0.01 away shows the marker,
    // and moving back to 0.005 away removes it.
    set (pid::EchoChamber, "lowGain", lowGain + 0.005f);
    EXPECT_EQ (ui::echoStyleText (processor, slot), "Tape Loop");
}
} // namespace
} // namespace tolvar
