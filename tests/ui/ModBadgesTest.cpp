/*
 * Checks the column of modulation badges beside a knob: which sources it lists and in what order,
 * its texts and dimming, its hit areas, and the drag that changes a route. The fixture pairs a
 * real processor with badges for one twin filter frequency in slot index 4. Tests that look at
 * badges first edit the engine's matrix or sequencer and then call refresh(), which brings the
 * list up to date. Drags are fed in as hand-made mouse events, and their result is read back from
 * the published matrix.
 */
#include "PluginProcessor.h"
#include "support/UiHarness.h"
#include "ui/ModBadges.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
using ui::ModBadges;

// Goes through CharPointer_UTF8 because juce::String's plain char constructor expects ASCII. The
// expected texts use this sign, so an ASCII hyphen would not match.
const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

class Badges : public ::testing::Test
{
protected:
    Badges() { badges.setSize (19, 73); }
    ModulationEngine& engine() { return processor.modulation; }
    void addRoute (int kind, int index, const juce::String& dest, float amount)
    {
        // A route holds both the destination's ID and the slot resolved from it; filling both from
        // one string keeps them in agreement.
        engine().matrix().addRoute ({ kind, index, dest, engine().resolveDestSlot (dest), amount });
    }
    juce::StringArray labels()
    {
        juce::StringArray l;
        for (const auto& b : badges.badges())
            l.add (badges.label (b.source));
        return l;
    }

    TolvarAudioProcessor processor;
    const juce::String id = pid::effectPrefix (4, pid::TwinFilter) + "freq1";
    // Must stay below processor and id: members are built in declaration order, and this
    // initialiser uses both.
    ModBadges badges { processor.modulation, id };
};

TEST_F (Badges, OwnFirstThenRoutesBySourceAndSequencerRowsLast)
{
    engine().addSequencerRowFor (id);
    // An envelope's index is slot * 2, plus 1 for B: 9 is slot 4's B, and 4 is slot 2's A, which
    // the texts call slot 3 because they count from 1.
    addRoute (ModRoute::slotEnvSource, 9, id, 0.5f);
    addRoute (ModRoute::lfoSource, 2, id, 0.2f);
    addRoute (ModRoute::slotEnvSource, 4, id, 0.3f);
    addRoute (ModRoute::lfoSource, 0, "master.drive.amount", 0.4f);   // another parameter's
    badges.ownAmount = processor.effectParameters.getParameter (pid::effectPrefix (4, pid::TwinFilter) + "freqMod1");
    // The own source is not a route: its amount is a parameter and its source comes from this
    // callback. Index 8 is 4 * 2 + 0, this slot's envelope A, so its label is EA with no slot
    // number.
    badges.ownSource = [] { return SourceRef { ModRoute::slotEnvSource, 8 }; };
    badges.refresh();
    // LFO index 2 precedes envelopes 4 and 9 although it was added between them, so the order
    // comes from the source and not from the time of adding.
    EXPECT_EQ (labels(), juce::StringArray ({ "EA", "L3", "3A", "EB", "SEQ" }));
    EXPECT_TRUE (badges.badges()[0].own);
    EXPECT_EQ (badges.name ({ ModRoute::slotEnvSource, 9 }), "Env B");
    EXPECT_EQ (badges.name ({ ModRoute::slotEnvSource, 4 }), "Slot 3 Env A");
    EXPECT_EQ (badges.name ({ ModRoute::seqSource, 0 }), "Sequencer row 1");
    // Five badges fill a 73-high column exactly.
    EXPECT_FLOAT_EQ (badges.badgeTop (0), 0.0f);
    // Tops are 15 apart, a badge of 13 and a gap of 2: 5 * 13 + 4 * 2 = 73. The second badge thus
    // spans 15 to 28, which holds y = 16 but not 14.
    EXPECT_FLOAT_EQ (badges.badgeTop (4), 60.0f);
    EXPECT_EQ (badges.badgeAt ({ 5, 16 }), 1);
    EXPECT_EQ (badges.badgeAt ({ 5, 14 }), -1);   // between two badges
    EXPECT_EQ (badges.badgeAt ({ 18, 16 }), -1);
    EXPECT_TRUE (badges.tooltipFor (4).endsWith (": moves this knob step by step; click to edit"));
}

TEST_F (Badges, TextsAndDimming)
{
    EXPECT_EQ (ui::percentText (-0.25f), minus + "25%");
    EXPECT_EQ (ui::percentText (0.2f), "+20%");
    // 0.4 percent rounds to 0, and a rounded zero carries no sign.
    EXPECT_EQ (ui::percentText (0.004f), "0%");
    EXPECT_EQ (ui::signedAmountText (1.5f, 2, " oct"), "+1.50 oct");
    EXPECT_EQ (ui::signedAmountText (-3.0f, 1, " dB"), minus + "3.0 dB");
    EXPECT_EQ (ui::signedAmountText (0.0f, 1, " dB"), "0.0 dB");

    addRoute (ModRoute::lfoSource, 0, id, -0.25f);
    addRoute (ModRoute::lfoSource, 1, id, 0.00005f);
    badges.refresh();
    EXPECT_EQ (badges.tooltipFor (0), "LFO 1, amount " + minus + "25%. Drag up or down to change it.");
    EXPECT_EQ (badges.fillColour (0).getAlpha(), 255);
    EXPECT_LT (badges.fillColour (1).getAlpha(), 255);   // dim: almost no amount
}

// 100 units of travel span one unit of amount; a small dead zone snaps to 0.
TEST_F (Badges, DraggingABadgeSetsTheRouteAmount)
{
    juce::Component host;
    host.setSize (400, 600);
    host.addAndMakeVisible (badges);
    badges.setTopLeftPosition (100, 250);
    addRoute (ModRoute::lfoSource, 3, id, 0.8f);
    badges.refresh();
    const auto centre = juce::Point<float> (9.0f, badges.badgeTop (0) + 6.0f);
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto event = [&] (juce::Point<float> p, juce::ModifierKeys mods) {
        // The press position stays at centre for every event, so a drag's distance is exactly the
        // offset given to p.
        return juce::MouseEvent (source, p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &badges, &badges, juce::Time::getCurrentTime(),
                                 centre, juce::Time::getCurrentTime(), 1, false);
    };
    struct Case
    {
        float dy, amount;
    };
    // From 0.8, moving up 150 gives 2.3, limited to 1. Moving down 82 gives -0.02, which is kept,
    // while 79 gives 0.01, which falls in the dead zone and becomes 0.
    for (const auto& c : { Case { -150.0f, 1.0f }, Case { 82.0f, -0.02f }, Case { 79.0f, 0.0f } })
    {
        SCOPED_TRACE (c.dy);
        // Each pass changes the amount, so it is put back to 0.8 through a copy that is then
        // published; refresh() follows so the press starts from the restored state.
        auto copy = engine().matrix().cloneOwner();
        copy->routes[0].amount = 0.8f;
        engine().matrix().publish (copy);
        badges.refresh();
        badges.mouseDown (event (centre, juce::ModifierKeys::leftButtonModifier));
        ASSERT_NE (badges.amountPopup(), nullptr);
        EXPECT_EQ (badges.amountPopup()->getParentComponent(), &host);
        // The popup is centred on the badge across: 81 + 28 = 109, which is 100 + 9. Its top is
        // 250 + 6 - 44 = 212, in the host's coordinates.
        EXPECT_EQ (badges.amountPopup()->getBounds(), juce::Rectangle<int> (100 + 9 - 28, juce::roundToInt (250 + centre.y - 44.0f), 56, 248));
        badges.mouseDrag (event (centre.translated (0.0f, c.dy), juce::ModifierKeys::leftButtonModifier));
        EXPECT_NEAR (engine().matrix().published()->routes[0].amount, c.amount, 1.0e-5f);
        badges.mouseUp (event (centre.translated (0.0f, c.dy), {}));
        EXPECT_EQ (badges.amountPopup(), nullptr);
    }
    // A right-click on an LFO badge does nothing.
    badges.mouseDown (event (centre, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (badges.amountPopup(), nullptr);
}

TEST_F (Badges, SitLeftOfTheKnobCentredOnIt)
{
    juce::Slider knob;
    knob.setBounds (100, 50, 60, 60);
    badges.placeBeside (knob);
    // r = 24; the column ends 5.5 units left of the circle.
    EXPECT_EQ (badges.getBounds(), juce::Rectangle<int> (81, 43, 20, 74));
}
} // namespace
} // namespace tolvar
