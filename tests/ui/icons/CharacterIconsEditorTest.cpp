#include "icons/IconPictures.h"
#include "support/AudioThreadProbe.h"
#include "support/EditorRig.h"
#include "ui/FxScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace tolvar::ui
{
namespace
{
FxScope* findScope (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* scope = dynamic_cast<FxScope*> (child))
            return scope;
        if (auto* found = findScope (*child))
            return found;
    }
    return nullptr;
}

const EffectPanel::Cell* knobCell (const EffectPanel& panel, const juce::String& name)
{
    for (const auto& cell : panel.getCells())
        if (cell.isKnob && cell.id.endsWith ("." + name) && cell.component->isShowing())
            return &cell;
    return nullptr;
}

// A slot holding each type shows its icon in the slot scope and its chain tile, and the picture
// moves when a knob drag (or, for the icons of live data alone, the running effect) changes it.
TEST (CharacterIconsInTheEditor, ScopeAndTileShowTheIconAndItMovesWithADrag)
{
    struct Case
    {
        pid::EffectType type;
        const char* knob;   // null: the icon follows the running effect alone
        bool stillWhileSettled;   // the rest follow the live signal too
    };
    const std::vector<Case> cases {
        { pid::Sat, "drive", true },          { pid::Wavefolder, "fold", true },   { pid::Pummel, "crush", false },
        { pid::Overload, "drive", true },     { pid::Valve, "input", false },      { pid::Noise, "level", false },
        { pid::Multiband, "lowGain", false }, { pid::TwinFilter, "freq1", false }, { pid::Vinyl, "wow", false },
        { pid::Utility, nullptr, false },     { pid::Tape, "hiss", false },        { pid::Magnetic, "amount", false },
        { pid::LowShelf, "gain", true },      { pid::Bell, "gain", true },          { pid::HighShelf, "gain", true },
        { pid::ToneEQ, "tone", true },        { pid::Notch, "freq", true },
    };

    test::EditorRig rig;
    test::OnDesktop shown (*rig.editor);
    test::MouseDriver mouse (*rig.editor);
    auto& editor = *rig.editor;
    double t = 1.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (pid::effectKeys[(size_t) c.type - 1]);
        auto& typeParameter = rig.parameter (pid::slotTypeID (0));
        typeParameter.setValueNotifyingHost (typeParameter.convertTo0to1 ((float) c.type));
        editor.rebuildSlotPanel();
        test::pump (60);
        editor.chainView.poll();

        auto* scope = findScope (editor);
        ASSERT_NE (scope, nullptr);
        scope->selectMode (FxScope::offMode);   // the icon alone, without the spectrum
        const auto* tileIcon = editor.chainView.slot (0).icon.get();
        ASSERT_NE (tileIcon, nullptr);

        // The engine publishes the modulated values the icons draw, and the live data, as it runs.
        test::AudioThreadProbe audio (rig.processor);

        const auto frames = [&] (int count) {
            for (int f = 0; f < count; ++f)
            {
                t += 1.0 / 60.0;
                scope->frame (t);
                editor.chainView.advanceFrame (t);
                test::pump (5);
            }
        };
        frames (90);
        const auto before = test::Snapshot (*scope).image;
        const auto tileBefore = test::render (*tileIcon, 40, 28);
        if (c.stillWhileSettled)
        {
            frames (10);
            EXPECT_EQ (test::differingPixels (before, test::Snapshot (*scope).image), 0) << "a settled icon stands still";
        }

        if (c.knob != nullptr)
        {
            const auto* cell = knobCell (*editor.effectPanel, c.knob);
            ASSERT_NE (cell, nullptr) << c.knob;
            auto& knob = *cell->component;
            const auto centre = knob.getLocalBounds().getCentre().toFloat();
            mouse.move (mouse.pointOf (knob, centre));
            mouse.press (mouse.pointOf (knob, centre));
            for (int step = 1; step <= 8; ++step)
                mouse.drag (mouse.pointOf (knob, centre.translated (0.0f, -6.0f * (float) step)));
            mouse.release (mouse.pointOf (knob, centre.translated (0.0f, -48.0f)));
        }
        // The audio thread publishes what the icons draw; on a loaded machine it can fall behind.
        const auto scopeMoved = [&] { return test::differingPixels (before, test::Snapshot (*scope).image) > 20; };
        const auto tileMoved = [&] { return test::differingPixels (tileBefore, test::render (*tileIcon, 40, 28)) > 5; };
        frames (30);
        for (int more = 0; more < 100 && ! (scopeMoved() && tileMoved()); ++more)
            frames (10);
        EXPECT_TRUE (scopeMoved()) << "the scope's icon moved";
        EXPECT_TRUE (tileMoved()) << "the tile's icon moved";
        audio.finish();
        EXPECT_EQ (audio.dirty.load(), 0) << audio.firstProblem;
    }
}
} // namespace
} // namespace tolvar::ui
