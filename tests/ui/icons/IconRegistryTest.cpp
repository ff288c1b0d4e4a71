/*
 * Checks how an icon is made from its effect type, how a knob follows its parameter, and the
 * arithmetic of strokes, colours and fills. Registered factories outlast a single test, so the
 * test that replaces Gain's must restore it. The knob tests write a raw parameter through the tree
 * and a display value into the engine's record, then bind or step a knob: value follows the raw
 * one, and offset follows display minus raw.
 */
#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/GainIcon.h"

#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
// Draws nothing and reports no change; the tag tells which factory made it.
struct StillIcon : AnimatedIcon
{
    explicit StillIcon (int tagValue) : tag (tagValue) {}
    bool advance (float) override { return false; }
    void paint (juce::Graphics&, juce::Rectangle<float>, juce::Colour) const override {}
    int tag;
};

TEST (IconRegistry, OutOfRangeAndEmptyTypesGiveNoIcon)
{
    test::ModulationTrees trees;
    // The cast lets through numbers on both sides of the valid range, so a lookup has to test for
    // negative types as well as large ones before it indexes anything.
    for (int type : { 0, 88, -1, 1000, std::numeric_limits<int>::min() })
        EXPECT_EQ (makeAnimatedIcon ((pid::EffectType) type, 0, *trees.effectTree, *trees.engine), nullptr) << type;
}

TEST (IconRegistry, ASecondFactoryReplacesTheFirstAndDestroysIt)
{
    test::ModulationTrees trees;
    // The test borrows Gain's entry and gives Gain its own icon back whatever happens.
    const auto type = pid::Gain;
    // A failed ASSERT returns from the test body at once and would skip a restoring call at the
    // end; a destructor runs on that path too.
    struct GiveBack
    {
        ~GiveBack() { registerIconClass<GainIcon> (pid::Gain); }
    } giveBack;
    // A count, not a flag, held outside the token: it can be read after the token is gone, and 1
    // means destroyed exactly once.
    auto firstGone = std::make_shared<int> (0);
    {
        // The factory object holds a token whose destructor marks it gone.
        struct Token
        {
            std::shared_ptr<int> flag;
            ~Token() { if (flag) ++*flag; }
        };
        // Held through a shared_ptr because the lambda may be copied on its way into the registry:
        // the copies share one token, and the count rises only when the last of them goes.
        auto token = std::make_shared<Token>();
        token->flag = firstGone;
        registerIcon (type, [token] (int, auto&, auto&) { return std::make_unique<StillIcon> (1); });
        token.reset();   // only the registry's copy is left
    }
    auto icon = makeAnimatedIcon (type, 0, *trees.effectTree, *trees.engine);
    ASSERT_NE (icon, nullptr);
    EXPECT_EQ (dynamic_cast<StillIcon&> (*icon).tag, 1);
    // Making an icon must leave the factory in place for the next one.
    EXPECT_EQ (*firstGone, 0);

    registerIcon (type, [] (int, auto&, auto&) { return std::make_unique<StillIcon> (2); });
    // The old factory has to go during the replacement itself, not at some later lookup or at
    // exit.
    EXPECT_EQ (*firstGone, 1);
    icon = makeAnimatedIcon (type, 0, *trees.effectTree, *trees.engine);
    ASSERT_NE (icon, nullptr);
    EXPECT_EQ (dynamic_cast<StillIcon&> (*icon).tag, 2);

    // A null factory empties the entry, and a lookup then gives no icon instead of calling an
    // empty function.
    registerIcon (type, nullptr);
    EXPECT_EQ (makeAnimatedIcon (type, 0, *trees.effectTree, *trees.engine), nullptr);

    registerIconClass<GainIcon> (type);
    icon = makeAnimatedIcon (type, 0, *trees.effectTree, *trees.engine);
    EXPECT_NE (dynamic_cast<GainIcon*> (icon.get()), nullptr);
}

// The first argument is in seconds and the second in milliseconds: 0.09 s over 90 ms is one time
// constant, 1 - 1/e = 0.632. No elapsed time gives 0, no movement; a time constant of zero or less
// gives 1, a jump straight to the target.
TEST (IconRegistry, SmoothingCoefficients)
{
    EXPECT_EQ (smoothingCoefficient (0.0f, 90.0f), 0.0f);
    EXPECT_EQ (smoothingCoefficient (0.016f, 0.0f), 1.0f);
    EXPECT_EQ (smoothingCoefficient (0.016f, -5.0f), 1.0f);
    EXPECT_NEAR (smoothingCoefficient (0.09f, 90.0f), 1.0f - std::exp (-1.0f), 1e-6f);
}

TEST (IconKnob, BindStartsAtTheTargetsAndStepSmoothsValueAndOffset)
{
    test::ModulationTrees trees;
    const auto id = pid::effectPrefix (0, pid::FilterLadder) + "resonance";
    trees.set (id, 0.2f);
    auto* record = trees.engine->findRecord (id);
    ASSERT_NE (record, nullptr);
    // Display 0.5 over raw 0.2 stands for a modulation of 0.3, which is what offset must start at.
    record->display = 0.5f;

    dyn::Knob knob;
    knob.bind (*trees.effectTree, *trees.engine, id);
    EXPECT_NEAR (knob.value, 0.2f, 1e-6f);
    EXPECT_NEAR (knob.offset, 0.3f, 1e-6f);
    EXPECT_NEAR (knob.current(), 0.5f, 1e-6f);
    EXPECT_FALSE (knob.step (0.5f, 0.5f, 0.001f));   // settled: no change

    trees.set (id, 0.6f);
    record->display = 0.6f;
    // The arguments are the coefficient for value, the one for offset, and the snap distance. Raw
    // and display are now equal, so the offset's target is 0.
    EXPECT_TRUE (knob.step (0.5f, 0.25f, 0.001f));
    EXPECT_NEAR (knob.value, 0.4f, 1e-6f);    // halfway from 0.2 to 0.6
    EXPECT_NEAR (knob.offset, 0.225f, 1e-6f); // a quarter of the way from 0.3 to 0

    // dt = 0: no move but the snap, and the change is still reported.
    EXPECT_TRUE (knob.step (0.0f, 0.0f, 0.001f));
    EXPECT_NEAR (knob.value, 0.4f, 1e-6f);
    // The remaining gaps, 0.2 and 0.225, are both inside a snap distance of 0.5, so both land
    // exactly even with coefficients of 0.
    EXPECT_TRUE (knob.step (0.0f, 0.0f, 0.5f));
    EXPECT_EQ (knob.value, 0.6f);
    EXPECT_EQ (knob.offset, 0.0f);
    EXPECT_FALSE (knob.step (0.0f, 0.0f, 0.5f));

    // A difference smaller than the snap distance still reports a change once, then snaps.
    trees.set (id, 0.6005f);
    record->display = 0.6005f;
    EXPECT_TRUE (knob.step (0.0f, 0.0f, 0.001f));
    EXPECT_FALSE (knob.step (0.0f, 0.0f, 0.001f));
}

TEST (IconKnob, MissingParameterRecordAndLogarithm)
{
    test::ModulationTrees trees;
    struct Case
    {
        const char* name;
        juce::String id;
        bool logarithmic;
        float fallback, set, expected;
        bool magnitude = false;
    };
    const auto ladder = pid::effectPrefix (0, pid::FilterLadder);
    const Case cases[] = {
        { "absent, no fallback", "slot.0.none.cutoff", false, 0.0f, 0.0f, 0.0f },
        { "absent, fallback", "slot.0.none.cutoff", false, 440.0f, 0.0f, 440.0f },
        { "slot 9", pid::effectPrefix (9, pid::FilterLadder) + "cutoff", false, 3.0f, 0.0f, 3.0f },
        { "log of fallback 0", "slot.0.none.cutoff", true, 0.0f, 0.0f, 0.0001f },
        { "log of -5", "slot.0.none.cutoff", true, -5.0f, 0.0f, 0.0001f },
        { "log of the size of -5", "slot.0.none.cutoff", true, -5.0f, 0.0f, 5.0f, true },
        { "log cutoff", ladder + "cutoff", true, 0.0f, 2000.0f, 2000.0f },
    };
    for (const auto& c : cases)
    {
        // A set of 0 marks a case with no parameter value to write.
        if (c.set != 0.0f)
            trees.set (c.id, c.set);
        if (auto* record = trees.engine->findRecord (c.id))
        {
            // Display equal to the raw value means no modulation, hence the offset of 0 expected
            // below.
            record->display = c.set;
        }
        dyn::Knob knob;
        // These fields go in before bind, which works out the starting value from them.
        knob.fallback = c.fallback;
        knob.logarithmic = c.logarithmic;
        knob.magnitude = c.magnitude;
        knob.bind (*trees.effectTree, *trees.engine, c.id);
        // The tolerance scales with the expected value: 0.2 at 2000, and none at 0, where the
        // result must be exact.
        EXPECT_NEAR (knob.current(), c.expected, c.expected * 1e-4f) << c.name;
        EXPECT_EQ (knob.offset, 0.0f) << c.name;
        if (c.logarithmic && c.expected == 0.0001f)
        {
            // A logarithmic knob keeps value as a base 2 logarithm and current() turns it back.
            // The floor of 0.0001, about -13.3 in that form, keeps zero and negative inputs away
            // from the logarithm.
            EXPECT_NEAR (knob.value, std::log2 (0.0001f), 1e-4f) << c.name;
        }
        // Even full coefficients have nothing to move: bind has already put the knob on its
        // targets.
        EXPECT_FALSE (knob.step (1.0f, 1.0f, 0.0f)) << c.name;
    }
}

TEST (IconDrawing, StrokeWidthAndAlpha)
{
    // The width is 0.075 of the size up to 80, but no less than 1.2: size 10 would give 0.75 and
    // is raised. Above 80 it drops to a fixed 1.5.
    EXPECT_EQ (dyn::strokeWidth (10.0f), 1.2f);
    EXPECT_FLOAT_EQ (dyn::strokeWidth (40.0f), 3.0f);
    EXPECT_FLOAT_EQ (dyn::strokeWidth (80.0f), 6.0f);
    EXPECT_EQ (dyn::strokeWidth (81.0f), 1.5f);
    const juce::Colour accent (0xff5aa9ff);
    EXPECT_EQ (dyn::withAlpha (accent, 0.22f).getARGB(), 0x385aa9ffu);   // 56.1 -> 56
    EXPECT_EQ (dyn::withAlpha (juce::Colour (0x015aa9ffu), 0.5f).getAlpha(), 0);   // 0.5 -> 0, ties to even
    EXPECT_EQ (dyn::withAlpha (juce::Colour (0x035aa9ffu), 0.5f).getAlpha(), 2);   // 1.5 -> 2
    // Twice 255 is 510, which must be held at 255 and not wrap round.
    EXPECT_EQ (dyn::withAlpha (accent, 2.0f).getAlpha(), 255);
}

TEST (IconDrawing, FillUnderFadesFromTheTopDownToTheBottom)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    juce::Path curve;
    curve.startNewSubPath (10.0f, 10.0f);
    curve.lineTo (30.0f, 10.0f);
    // The curve is an open line; the fill itself closes it down to the bottom of the area, between
    // x = 10 and x = 30.
    dyn::fillUnder (g, curve, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (5, 20).getAlpha(), 0);    // left of the curve
    EXPECT_EQ (image.getPixelAt (20, 5).getAlpha(), 0);    // above it
    // The fade spans the whole area, not just the part below the curve: 56.1 * (1 - 12.5 / 40) is
    // about 39 at row 12, and 56.1 * (1 - 36.5 / 40) about 5 at row 36.
    const auto high = image.getPixelAt (20, 12).getAlpha(), low = image.getPixelAt (20, 36).getAlpha();
    EXPECT_GT (high, low);
    EXPECT_LE (high, 56);
    EXPECT_GT (high, 30);   // 0.22 of full alpha, 12 rows down a 40-row fade
}
} // namespace
} // namespace tolvar::ui
