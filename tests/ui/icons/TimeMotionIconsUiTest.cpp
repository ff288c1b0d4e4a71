#include "support/EditorRig.h"
#include "support/IconRig.h"
#include "ui/Clock.h"
#include "ui/FxScope.h"
#include "ui/icons/OctaverIcon.h"
#include "ui/icons/PhaserIcon.h"
#include "ui/icons/PitchShiftIcon.h"
#include "ui/icons/PlateIcon.h"
#include "ui/icons/ReflectIcon.h"
#include "ui/icons/ReverbIcon.h"
#include "ui/icons/ReverseIcon.h"
#include "ui/icons/ShimmerIcon.h"
#include "ui/icons/ShuffleIcon.h"
#include "ui/icons/SlowIcon.h"
#include "ui/icons/SplinterIcon.h"
#include "ui/icons/SpringIcon.h"
#include "ui/icons/StutterIcon.h"
#include "ui/icons/SwirlIcon.h"
#include "ui/icons/ThrobIcon.h"
#include "ui/icons/TwinTapIcon.h"
#include "ui/icons/VarispeedIcon.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tolvar::ui
{
namespace
{
template <typename Icon>
bool isA (const AnimatedIcon* icon)
{
    return dynamic_cast<const Icon*> (icon) != nullptr;
}

struct Case
{
    pid::EffectType type;
    bool (*is) (const AnimatedIcon*);
    const char* control;                   // the knob dragged (a choice is clicked instead)
    float dragUp;                          // pixels upward
    std::map<juce::String, float> setup;   // set through the host first
    bool onsets;                           // the picture shows only after onsets of the input
};

const Case cases[] = {
    { pid::Reverb, isA<ReverbIcon>, "size", -60, {}, true },
    { pid::Reflect, isA<ReflectIcon>, "size", 60, {}, true },
    { pid::Shimmer, isA<ShimmerIcon>, "size", -60, {}, true },
    { pid::Stutter, isA<StutterIcon>, "gate", -200, { { "repeat", 1 }, { "division", 8 } }, false },
    { pid::Slow, isA<SlowIcon>, "speed", -60, {}, false },
    { pid::Reverse, isA<ReverseIcon>, "division", 0, {}, false },
    { pid::Varispeed, isA<VarispeedIcon>, "speed", 60, {}, false },
    { pid::Shuffle, isA<ShuffleIcon>, "chance", 60, {}, false },
    { pid::Pitch, isA<PitchShiftIcon>, "pitch", 60, {}, false },
    { pid::Octaver, isA<OctaverIcon>, "sub2", 60, {}, false },
    { pid::TwinTap, isA<TwinTapIcon>, "beatsB", 60, {}, false },
    { pid::Splinter, isA<SplinterIcon>, "pitch", 60, {}, false },
    { pid::Plate, isA<PlateIcon>, "decay", -60, {}, true },
    { pid::Spring, isA<SpringIcon>, "length", 60, {}, true },
    { pid::Throb, isA<ThrobIcon>, "depth", -60, {}, false },
    { pid::Phaser, isA<PhaserIcon>, "center", 60, {}, false },
    { pid::Swirl, isA<SwirlIcon>, "frequency", 60, {}, false },
};

// Pixels that differ clearly between two renders of one component.
int changedPixels (const juce::Image& a, const juce::Image& b)
{
    int changed = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()) });
            changed += d > 24;
        }
    return changed;
}

TEST (TimeMotionIconsUi, TheRegistryMakesEachTypesOwnClass)
{
    for (const auto& c : cases)
    {
        test::IconRig rig (c.type, 3);
        EXPECT_TRUE (c.is (rig.make().get())) << pid::effectKeys[(size_t) c.type - 1];
    }
}

TEST (TimeMotionIconsUi, EachSlotShowsItsIconThatMovesWhenAKnobIsDragged)
{
    test::EditorRig rig;
    auto& editor = *rig.editor;
    editor.setSize (1200, 835);
    test::OnDesktop onDesktop (editor);
    test::MouseDriver mouse (editor);
    auto& engine = rig.processor.modulation;
    auto& input = engine.peakMeters (0)[0];
    engine.prepare (48000.0, 128);
    // No audio runs here: the engine's ticks publish the values the icons read as modulated.
    const auto publish = [&engine] {
        for (int i = 0; i < 40; ++i)
            engine.tick (128, true);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (pid::effectKeys[(size_t) c.type - 1]);
        const auto prefix = pid::effectPrefix (0, c.type);
        rig.parameter (pid::slotTypeID (0)).setValueNotifyingHost (rig.parameter (pid::slotTypeID (0)).convertTo0to1 ((float) c.type));
        for (const auto& [name, value] : c.setup)
            rig.parameter (prefix + name).setValueNotifyingHost (rig.parameter (prefix + name).convertTo0to1 (value));
        editor.rebuildSlotPanel();
        editor.chainView.poll();
        publish();
        test::pump (30);

        // The slot panel may build its visual again while the message loop runs.
        const auto scope = [&] { return dynamic_cast<FxScope*> (editor.visual.get()); };
        ASSERT_NE (scope(), nullptr);
        ASSERT_TRUE (scope()->isShowing());
        EXPECT_TRUE (c.is (editor.chainView.slot (0).icon.get()));

        // Frames on the real clock's time base, so that frames it gives during pumps fit in.
        double t = 0.0;
        const auto frames = [&] (int count, float dt, const std::function<float (int)>& level) {
            t = std::max (t, clock::nowMs() / 1000.0);
            scope()->selectMode (FxScope::offMode);   // the icon alone
            for (int i = 0; i < count; ++i)
            {
                input = level (i);
                t += dt;
                scope()->frame (t);
                editor.chainView.advanceFrame (t);
            }
        };
        const auto shot = [&] {
            if (c.onsets)
            {
                // Silence until every ring and wave has died, then one onset and a tenth of a second
                // (the shortest ring fades within 0.45 s).
                frames (250, 0.1f, [] (int) { return -120.0f; });
                frames (1, 1.0f / 60.0f, [] (int) { return -3.0f; });
                frames (6, 1.0f / 60.0f, [] (int i) { return -20.0f - (float) (i % 2); });
            }
            else
                frames (90, 1.0f / 60.0f, [] (int) { return -120.0f; });
            return std::pair { scope()->createComponentSnapshot (scope()->getLocalBounds()),
                               editor.chainView.createComponentSnapshot (editor.chainView.slot (0).bounds) };
        };

        // The same inputs draw the same pictures, in the scope and in the slot's chain tile.
        const auto before = shot();
        const auto again = shot();
        EXPECT_EQ (changedPixels (before.first, again.first), 0);
        EXPECT_EQ (changedPixels (before.second, again.second), 0);

        const auto* cell = editor.effectPanel->findCell (prefix + c.control);
        ASSERT_NE (cell, nullptr) << c.control;
        if (cell->page != editor.effectPanel->getCurrentPage())
            editor.effectPanel->showPage (cell->page);
        test::pump (20);
        auto& target = *cell->component;
        ASSERT_TRUE (target.isShowing()) << c.control;
        const float valueBefore = rig.value (prefix + c.control);
        const auto centre = target.getLocalBounds().toFloat().getCentre();
        const auto from = mouse.pointOf (target, centre);
        if (c.dragUp != 0.0f)
        {
            mouse.move (from);
            mouse.press (from);
            for (int step = 1; step <= 10; ++step)
            {
                mouse.drag (from - juce::Point<float> (0.0f, c.dragUp * (float) step / 10.0f));
                test::pump (5);
            }
            mouse.release (from - juce::Point<float> (0.0f, c.dragUp));
        }
        else if (auto* menu = dynamic_cast<juce::ComboBox*> (&target))
            menu->setSelectedItemIndex (menu->getSelectedItemIndex() + 1, juce::sendNotificationSync);   // as its menu would
        // Until the engine has published the new value and both icons have shown it: a loaded
        // machine once drew the frames while they still showed the old one, and has taken over 0.4 s
        // to bring the chain tile up to date.
        const auto movedFrom = [&] (const auto& shots) {
            return changedPixels (before.first, shots.first) > 40 && changedPixels (before.second, shots.second) > 4;
        };
        auto after = before;
        for (int attempt = 0; attempt < 200 && ! movedFrom (after); ++attempt)
        {
            publish();
            test::pump (20);
            after = shot();
        }
        ASSERT_NE (rig.value (prefix + c.control), valueBefore) << c.control;
        EXPECT_GT (changedPixels (before.first, after.first), 40) << c.control << " " << valueBefore << " -> " << rig.value (prefix + c.control);
        EXPECT_GT (changedPixels (before.second, after.second), 4) << c.control << " " << valueBefore << " -> " << rig.value (prefix + c.control);
        const auto last = shot();
        EXPECT_EQ (changedPixels (after.first, last.first), 0);
        EXPECT_EQ (changedPixels (after.second, last.second), 0);
    }
}
} // namespace
} // namespace tolvar::ui
