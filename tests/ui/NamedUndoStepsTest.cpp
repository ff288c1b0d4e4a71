#include "PluginProcessor.h"
#include "support/UiHarness.h"
#include "ui/CrossoverPanel.h"
#include "ui/FollowFilterPanel.h"
#include "ui/LFOPanel.h"
#include "ui/SlotEnvelopePanel.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
// A drag of any slider of the modulation and routing panels is one undo step named after its
// parameter, so the hint bar's undo says what it undoes.
TEST (NamedUndoSteps, SliderDragsInTheModulationAndRoutingPanelsNameTheirStep)
{
    TolvarAudioProcessor processor;
    auto& tree = processor.parameters;
    LFOPanel lfo (tree, processor.modulation, 0);
    lfo.setSize (240, 220);
    CrossoverPanel crossover (tree, processor.modulation, 4, 3);
    FollowFilterPanel trigger (tree, true);
    SlotEnvelopePanel envelope (tree, processor.modulation, 2, 0);
    envelope.setSize (480, 200);

    struct Case
    {
        juce::Component& panel;
        juce::Slider& slider;
        juce::String id;
        juce::Point<float> step;   // down for a knob, along for a bar
    };
    const Case cases[] = {
        { lfo, lfo.knobs[1].slider, lfo.knobs[1].parameterID, { 0.0f, 6.0f } },
        { lfo, lfo.knobs[2].slider, lfo.knobs[2].parameterID, { 0.0f, -6.0f } },
        { crossover, crossover.getRows()[1]->slider, crossover.getRows()[1]->id, { 8.0f, 0.0f } },
        { trigger, trigger.freqSlider, "trigger.filter.hz", { 8.0f, 0.0f } },
        { envelope, envelope.adsrAttackSlider, envelope.prefix + "adsrAttack", { 8.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        auto* parameter = tree.getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        juce::Component window;
        window.setSize (c.panel.getWidth(), c.panel.getHeight());
        window.addAndMakeVisible (c.panel);
        test::OnDesktop shown (window);
        test::pump (120);
        c.slider.setVisible (true);
        if (c.slider.getWidth() < 20 || c.slider.getHeight() < 10)
            c.slider.setBounds (0, 0, 120, 30);
        processor.writeTreesWithoutUndo();
        processor.undoManager.clearUndoHistory();
        const auto before = parameter->getValue();

        test::MouseDriver mouse (window);
        const auto from = mouse.pointOf (c.slider, c.slider.getLocalBounds().toFloat().getCentre());
        mouse.move (from);
        mouse.press (from);
        for (int i = 1; i <= 8; ++i)
            mouse.drag (from + c.step * (float) i);
        mouse.release (from + c.step * 8.0f);
        ASSERT_NE (parameter->getValue(), before) << c.id;
        ASSERT_TRUE (test::pumpUntil ([&] { processor.parameters.copyState(); return processor.undoManager.canUndo(); })) << c.id;
        EXPECT_EQ (processor.undoManager.getUndoDescriptions().joinIntoString ("|"), parameter->getName (64)) << c.id;
        processor.undoManager.undo();
        EXPECT_TRUE (test::pumpUntil ([&] { return std::abs (parameter->getValue() - before) < 1.0e-4f; }, 2000))
            << c.id << " " << parameter->getValue() << " " << before;
        window.removeChildComponent (&c.panel);
    }
}
} // namespace
} // namespace tolvar::ui
