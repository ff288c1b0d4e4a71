/*
 * Checks the ring around a knob that shows how far modulation moves its parameter. The rig sets
 * the knob through the parameter and writes the modulated value straight into the engine's record,
 * so no audio has to run. Drawing is judged by reading pixels from snapshots, and movement by
 * calling poll() and reading shownOffset(), the modulated position minus the knob's. Further cases
 * cover parameters and records that do not exist, an empty range and the radius.
 */
#include "PluginProcessor.h"
#include "support/ModulationTrees.h"
#include "support/UiHarness.h"
#include "ui/ModRing.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
bool drawsNothing (juce::Component& ring)
{
    const auto image = ring.createComponentSnapshot (ring.getLocalBounds());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// Squared distance of two colours' red, green and blue.
int distance (juce::Colour a, juce::Colour b)
{
    // Squaring keeps opposite differences from cancelling out. Alpha is left out, so a partly
    // transparent pixel can still be matched by its colour.
    const auto d = [] (int x, int y) { return (x - y) * (x - y); };
    return d (a.getRed(), b.getRed()) + d (a.getGreen(), b.getGreen()) + d (a.getBlue(), b.getBlue());
}

struct RingRig
{
    // The ring's arguments are the members declared above it, so processor and id must stay before
    // ring. The record is looked up in the body, after its nullptr default has been applied.
    RingRig() : ring (processor.effectParameters, processor.modulation, id)
    {
        ring.setSize (60, 60);
        record = processor.modulation.findRecord (id);
    }

    // The knob at `set`, the engine showing `modulated` (resonance runs 0 to 1 linearly).
    void show (float set, float modulated)
    {
        auto* parameter = processor.effectParameters.getParameter (id);
        parameter->setValueNotifyingHost (set);
        record->display.store (modulated);
    }

    TolvarAudioProcessor processor;
    const juce::String id = pid::effectPrefix (0, pid::FilterLadder) + "resonance";
    ModRing ring;
    ModulationEngine::Slot* record = nullptr;
};

TEST (ModRing, ArcFromTheKnobToTheModulatedValueInTheRingColourOrDarkerBelow)
{
    RingRig rig;
    // show() dereferences the record, so the test stops here if the engine has none for this
    // parameter.
    ASSERT_NE (rig.record, nullptr);
    // The darker colour is about 52 percent of the ring colour in each channel: 90, 169, 255
    // become 47, 88, 134.
    const juce::Colour own (0xff5aa9ff), darker (47, 88, 134);
    struct Case
    {
        float set, modulated;
        bool drawn, above;
    };
    // The first two cases cover the same span in opposite directions, so only the colour tells
    // them apart. In the third the gap is 0.0008, too small to draw.
    for (auto c : { Case { 0.2f, 0.8f, true, true }, Case { 0.8f, 0.2f, true, false }, Case { 0.5f, 0.5008f, false, false } })
    {
        rig.show (c.set, c.modulated);
        for (float scale : { 1.0f, 2.0f })
        {
            if (! c.drawn)
            {
                EXPECT_TRUE (drawsNothing (rig.ring)) << "not even the track";
                continue;
            }
            // The top of the ring (value 0.5) lies inside both arcs: radius 27.5 on 60 x 60.
            test::Snapshot shot (rig.ring, scale);
            // The ring's radius is 60 / 2 - 2.5 = 27.5. The sample lies 0.9 further out, at y =
            // 1.6.
            const auto top = shot.at (30.0f, 30.0f - 27.5f - 0.9f);
            EXPECT_GT (top.getAlpha(), 100) << scale;
            // Compares which colour is nearer rather than testing equality, since blending at the
            // edge may shift the pixel a little.
            EXPECT_LT (distance (top, c.above ? own : darker), distance (top, c.above ? darker : own)) << c.set << " " << scale;
            // The knob's travel ends at the lower left and right; nothing is drawn inside the ring.
            EXPECT_EQ (shot.at (30.0f, 30.0f).getAlpha(), 0);
        }
    }
}

TEST (ModRing, TicksRepaintOnlyForMovesAboveTwoThousandths)
{
    RingRig rig;
    rig.show (0.5f, 0.5f);
    rig.ring.poll();
    EXPECT_EQ (rig.ring.shownOffset(), 0.0f);
    rig.show (0.5f, 0.6f);
    rig.ring.poll();
    EXPECT_NEAR (rig.ring.shownOffset(), 0.1f, 1.0e-6f);
    // A move of 0.001 from the last shown value stays under the 0.002 limit, so the offset remains
    // 0.1 even after the poll.
    rig.record->display.store (0.601f);
    rig.ring.poll();
    EXPECT_NEAR (rig.ring.shownOffset(), 0.1f, 1.0e-6f);
    // 0.45 is well past the limit and below the knob's 0.5, so the offset updates and turns
    // negative.
    rig.record->display.store (0.45f);
    rig.ring.poll();
    EXPECT_NEAR (rig.ring.shownOffset(), -0.05f, 1.0e-6f);
    // Both start as true so that the call has to write false. The ring takes no clicks for itself
    // or its children, leaving them to what lies beneath.
    bool self = true, children = true;
    rig.ring.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (ModRing, MissingParameterEmptyRangeAndMissingRecord)
{
    // A parameter the tree does not hold never draws nor moves.
    TolvarAudioProcessor processor;
    ModRing missing (processor.effectParameters, processor.modulation, "slot.0.nothing.here");
    missing.setSize (60, 60);
    missing.poll();
    EXPECT_EQ (missing.shownOffset(), 0.0f);
    EXPECT_TRUE (drawsNothing (missing));

    // A choice of one item has an empty range.
    test::ParameterOnlyProcessor host;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "single", 1 }, "single",
                                                              juce::StringArray { "Only" }, 0));
    juce::AudioProcessorValueTreeState tree (host, nullptr, "Single", std::move (layout));
    // The ring uses the tree and the tree uses host, so the order of declaration lets them be
    // destroyed in reverse: ring, tree, host.
    ModRing empty (tree, processor.modulation, "single");
    empty.setSize (60, 60);
    empty.poll();
    EXPECT_TRUE (drawsNothing (empty));

    // A parameter without an engine record reads the modulated value as 0: output gain's 0 dB point.
    test::ModulationTrees otherEngine;
    // The tree comes from one processor and the engine from another set of trees, which is how the
    // ring finds the parameter but no record.
    ModRing unrecorded (processor.parameters, *otherEngine.engine, "output_gain");
    unrecorded.setSize (60, 60);
    auto* gain = processor.parameters.getParameter ("output_gain");
    // The gain is moved to 12 dB because at 0 dB the knob would sit on the fallback value, leaving
    // no offset and no arc.
    gain->setValueNotifyingHost (gain->convertTo0to1 (12.0f));
    unrecorded.poll();
    EXPECT_NEAR (unrecorded.shownOffset(), gain->convertTo0to1 (0.0f) - gain->getValue(), 1.0e-5f);
    EXPECT_FALSE (drawsNothing (unrecorded));
}

TEST (ModRing, RadiusFollowsTheSmallerSide)
{
    EXPECT_FLOAT_EQ (ModRing::radiusFor (20.0f, 20.0f), 7.5f);
    EXPECT_FLOAT_EQ (ModRing::radiusFor (100.0f, 60.0f), 27.5f);
    // Half of 8 less 2.5 would be 1.5; the result is 7.5 instead, the same as for a side of 20, so
    // the radius has a lower limit.
    EXPECT_FLOAT_EQ (ModRing::radiusFor (8.0f, 200.0f), 7.5f);
}
} // namespace
} // namespace tolvar::ui
