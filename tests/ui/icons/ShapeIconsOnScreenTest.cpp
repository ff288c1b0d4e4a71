/*
 * Checks that the effect types listed here get the right icon class, and that their pictures react
 * on screen. One test asks the icon factory directly for icons in several slots. The other drives
 * a real editor: it switches slot 0 to a type, snapshots the scope and the chain view, drags a
 * knob with the mouse while audio runs, then counts the pixels that changed. Both walk the same
 * table of cases. The editor, the audio probe and the frame clock are shared by the cases of the
 * second test, so these run in table order on one continuous time line.
 */
#include "icons/EngineIconRig.h"
#include "support/AudioThreadProbe.h"
#include "support/EditorRig.h"
#include "ui/FxScope.h"
#include "ui/icons/AutoPanIcon.h"
#include "ui/icons/BandpassIcon.h"
#include "ui/icons/CascadeIcon.h"
#include "ui/icons/ChorusIcon.h"
#include "ui/icons/CombIcon.h"
#include "ui/icons/CorruptIcon.h"
#include "ui/icons/DistortionIcon.h"
#include "ui/icons/DualFilterIcon.h"
#include "ui/icons/EnsembleIcon.h"
#include "ui/icons/EqIcon.h"
#include "ui/icons/FMIcon.h"
#include "ui/icons/FilterIcon.h"
#include "ui/icons/FlangerIcon.h"
#include "ui/icons/FormantIcon.h"
#include "ui/icons/LofiIcon.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
struct TypeCase
{
    pid::EffectType type;
    const char* knob;   // a knob of the slot panel's first page that the icon draws
    bool (*isItsClass) (const AnimatedIcon*);
};

// Each instance is a plain function, so the table can hold it as a function pointer. A null icon
// casts to null and gives false, so a type for which the factory makes nothing fails the check
// instead of crashing.
template <typename Icon>
bool is (const AnimatedIcon* icon)
{
    return dynamic_cast<const Icon*> (icon) != nullptr;
}

// The knob text is appended to the slot's effect prefix to form a parameter ID, so it must match
// the parameter key exactly. Five filter types share one icon class. A new row is picked up by
// both tests.
const TypeCase typeCases[] = {
    { pid::AutoPan, "depth", is<AutoPanIcon> },        { pid::Chorus, "depth", is<ChorusIcon> },
    { pid::Ensemble, "depth", is<EnsembleIcon> },      { pid::FM, "depth", is<FMIcon> },
    { pid::Flanger, "feedback", is<FlangerIcon> },     { pid::EQ, "band1.gain", is<EqIcon> },
    { pid::FilterClean, "cutoff", is<FilterIcon> },    { pid::FilterLadder, "cutoff", is<FilterIcon> },
    { pid::FilterDiode, "cutoff", is<FilterIcon> },    { pid::FilterSallenKey, "cutoff", is<FilterIcon> },
    { pid::Filter101, "cutoff", is<FilterIcon> },      { pid::DualFilter, "freq", is<DualFilterIcon> },
    { pid::Formant, "vowel", is<FormantIcon> },        { pid::Comb, "feedback", is<CombIcon> },
    { pid::Bandpass, "center", is<BandpassIcon> },     { pid::Cascade, "time", is<CascadeIcon> },
    { pid::Corrupt, "amount", is<CorruptIcon> },       { pid::Lofi, "factor", is<LofiIcon> },
    { pid::Distortion, "drive", is<DistortionIcon> },
};

TEST (ShapeIcons, EachTypeGetsAnIconOfItsOwnClass)
{
    test::EngineIconRig rig { pid::EQ };
    for (const auto& c : typeCases)
        for (int slot : { 0, 8, 9 })
        {
            // The rig is built for EQ, yet icons of the other types are made from its tree and
            // engine: the class must depend on the type asked for and not on what the slot holds.
            const auto icon = makeAnimatedIcon (c.type, slot, *rig.effectTree, *rig.engine);
            EXPECT_TRUE (c.isItsClass (icon.get())) << c.type << " in slot " << slot;
        }
}

// The number of pixels that differ between two renders inside a rectangle.
int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> within)
{
    // The comparison is exact, so even a faint change in antialiasing counts; callers therefore
    // ask for a minimum count. The rectangle is in the coordinates of both images, which must have
    // the same origin.
    int n = 0;
    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++n;
    return n;
}

bool drawsAnything (const juce::Image& image, juce::Rectangle<int> within)
{
    // The rectangle's top left pixel stands for the background, so an area of one flat colour
    // counts as empty whatever that colour is.
    const auto background = image.getPixelAt (within.getX(), within.getY());
    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            if (image.getPixelAt (x, y) != background)
                return true;
    return false;
}

// A slot holding each type shows its icon in the slot scope and in its chain tile, and both move
// when a knob is dragged while audio runs.
TEST (ShapeIcons, TheScopeAndTheTileMoveWhenAKnobIsDragged)
{
    test::EditorRig rig;
    test::OnDesktop onDesktop { *rig.editor };
    test::MouseDriver mouse { *rig.editor };
    auto& editor = *rig.editor;
    test::AudioThreadProbe audio (rig.processor);
    // The clock is never set back between cases: each type's frames carry on from the last one's,
    // so the views see time that only grows.
    double t = 1.0;
    const auto frames = [&] (FxScope& scope, int count) {
        for (int i = 0; i < count; ++i)
        {
            t += 1.0 / 60.0;
            scope.frame (t);
            editor.chainView.advanceFrame (t);
            test::pump (4);
        }
    };

    for (const auto& c : typeCases)
    {
        const auto id = pid::effectPrefix (0, c.type) + c.knob;
        SCOPED_TRACE (id);
        auto& type = rig.parameter (pid::slotTypeID (0));
        type.setValueNotifyingHost (type.convertTo0to1 ((float) c.type));
        // The type change is carried into the views by hand before the scope is looked up. The
        // scope is fetched again for each case, because a rebuild may replace the component and
        // leave an older pointer dangling.
        editor.chainView.poll();
        editor.rebuildSlotPanel();
        test::pump (50);
        auto* scope = dynamic_cast<FxScope*> (editor.visual.get());
        ASSERT_NE (scope, nullptr);
        scope->selectMode (FxScope::offMode);
        ASSERT_TRUE (scope->isShowing());
        // Twenty frames, a third of a second, let the picture settle after the type change, so
        // that movement left over from it is less likely to be taken for the knob's effect.
        frames (*scope, 20);

        const auto tile = editor.chainView.slot (0).bounds;
        const test::Snapshot scopeBefore (*scope), tileBefore (editor.chainView);
        const auto* cell = editor.effectPanel->findCell (id);
        ASSERT_NE (cell, nullptr);
        auto& knob = *cell->component;
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        const float before = rig.value (id);
        mouse.move (mouse.pointOf (knob, centre));
        mouse.press (mouse.pointOf (knob, centre));
        // Ten steps of 6 pixels, up to 60 above the centre, with a frame painted after each, as in
        // a real drag.
        for (int dy = 6; dy <= 60; dy += 6)
        {
            mouse.drag (mouse.pointOf (knob, centre.translated (0.0f, (float) -dy)));
            frames (*scope, 1);
        }
        mouse.release (mouse.pointOf (knob, centre.translated (0.0f, -60.0f)));
        // Checked apart from the pictures: if the drag missed the knob, this fails too, which
        // tells it from an icon that ignores its parameter.
        EXPECT_NE (rig.value (id), before);

        // Polled, as the audio thread publishes the new value on its own schedule (on a loaded
        // machine, late): until both pictures show it, or about five seconds of frames.
        const bool tileDraws = drawsAnything (tileBefore.image, tile);
        int scopeChanged = 0, tileChanged = 0;
        // 400 rounds of 3 frames at 4 ms each make 4.8 seconds. The limits mirror the checks below
        // (more than 40 and more than 10 pixels), and a tile that drew nothing beforehand does not
        // hold the loop up.
        for (int wait = 0; wait < 400 && (scopeChanged <= 40 || (tileDraws && tileChanged <= 10)); ++wait)
        {
            frames (*scope, 3);
            const test::Snapshot scopeAfter (*scope), tileAfter (editor.chainView);
            scopeChanged = changedPixels (scopeBefore.image, scopeAfter.image, scopeAfter.image.getBounds());
            tileChanged = changedPixels (tileBefore.image, tileAfter.image, tile);
        }
        EXPECT_GT (scopeChanged, 40) << before << " -> " << rig.value (id);
        // Checked once the chain tiles draw their icons.
        if (tileDraws)
        {
            EXPECT_GT (tileChanged, 10);
        }
    }
    // The audio thread has to be finished before its findings are read, or it could still be
    // adding to them.
    audio.finish();
    EXPECT_EQ (audio.dirty.load(), 0) << audio.firstProblem;
}
} // namespace
} // namespace tolvar::ui
