#include "ModulationEngine.h"
#include "support/EditorRig.h"
#include "ui/Clock.h"
#include "ui/FxScope.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
// A slot's animated icon in its chain tile and in the slot scope of a real editor window: dragging
// one of the effect's knobs moves both pictures. The vocoder's bars show live levels only, so it changes its band count.
TEST (SlotIconsOnScreen, TheTileAndScopeIconsOfEachTypeMoveWhenAKnobIsDragged)
{
    ui::clock::setSource ([] { return 0.0; });   // only the test's own frames run
    test::EditorRig rig;
    test::OnDesktop shown (*rig.editor);
    test::MouseDriver mouse (*rig.editor);
    auto& editor = *rig.editor;
    rig.processor.prepareToPlay (48000.0, 128);

    struct Case
    {
        pid::EffectType type;
        const char* knob;
    };
    const Case cases[] = {
        { pid::Tremolo, "depth" },    { pid::Pan, "pan" },         { pid::RingMod, "bias" },    { pid::Rotary, "balance" },
        { pid::Wobble, "amount" },    { pid::Mirror, "pivot" },    { pid::Rotate, "rotate" },   { pid::Twist, "amount" },
        { pid::SpShift, "scale" },    { pid::Scatter, "time" },    { pid::Smear, "time" },      { pid::Spread, "amount" },
        { pid::Stretch, "stretch" },  { pid::SpComp, "threshold" }, { pid::SpReverb, "decay" }, { pid::Vocoder, "bands" },
        { pid::Resonator, "spread" }, { pid::MidiCC, "value" },    { pid::Transient, "attack" },
    };
    double t = 1.0;
    const auto frames = [&] (ui::FxScope& scope, int count) {
        for (int i = 0; i < count; ++i)
        {
            scope.frame (t += 1.0 / 60.0);
            editor.chainView.advanceFrame (t);
        }
    };
    const auto differing = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area) {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };
    for (const auto& c : cases)
    {
        const auto name = juce::String (pid::effectNames[(size_t) c.type - 1]);
        SCOPED_TRACE (name);
        auto& type = rig.parameter (pid::slotTypeID (0));
        type.setValueNotifyingHost (type.convertTo0to1 ((float) c.type));
        editor.chainView.poll();
        editor.rebuildSlotPanel();
        test::pump (60);   // the graph rebuild binds the new effect's records
        EXPECT_NE (editor.chainView.slot (0).icon, nullptr) << "no icon in the chain tile";
        auto* scope = dynamic_cast<ui::FxScope*> (editor.visual.get());
        ASSERT_NE (scope, nullptr);
        scope->selectMode (ui::FxScope::offMode);   // the icon alone over the grid
        frames (*scope, 40);
        const auto before = test::Snapshot (*scope).image.createCopy();
        const auto tileBefore = test::Snapshot (editor.chainView).image.createCopy();

        const auto id = pid::effectPrefix (0, c.type) + c.knob;
        const auto* cell = editor.effectPanel->findCell (id);
        ASSERT_NE (cell, nullptr) << id;
        editor.effectPanel->showPage (cell->page);
        ASSERT_TRUE (cell->component->isShowing()) << id;
        // Up from below the middle, down from above it, so the value always moves.
        auto& parameter = rig.parameter (id);
        const float was = parameter.getValue();
        const float dy = was < 0.5f ? -60.0f : 60.0f;
        auto& knob = *cell->component;
        if (auto* box = dynamic_cast<juce::ComboBox*> (&knob))
            box->setSelectedItemIndex (box->getSelectedItemIndex() == 0 ? 2 : 0, juce::sendNotificationSync);
        else
        {
            const auto centre = knob.getLocalBounds().getCentre().toFloat();
            mouse.move (mouse.pointOf (knob, centre));
            mouse.press (mouse.pointOf (knob, centre));
            for (int step = 1; step <= 10; ++step)
                mouse.drag (mouse.pointOf (knob, centre.translated (0.0f, dy * (float) step / 10.0f)));
            mouse.release (mouse.pointOf (knob, centre.translated (0.0f, dy)));
        }
        ASSERT_NE (parameter.getValue(), was) << "the drag did not reach " << id;

        // The engine's ticks publish the new value where the icon reads its modulated value.
        for (int block = 0; block < 60; ++block)
            rig.processor.modulation.tick (128, true);
        frames (*scope, 40);
        EXPECT_GT (differing (before, test::Snapshot (*scope).image, before.getBounds()), 20) << id << " in the scope";
        EXPECT_GT (differing (tileBefore, test::Snapshot (editor.chainView).image, editor.chainView.slot (0).bounds), 5)
            << id << " in the chain tile";
    }
    ui::clock::setSource (nullptr);
}
} // namespace
} // namespace tolvar
