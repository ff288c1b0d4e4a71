/*
 * Tests a choice parameter's control that shows its options as small tiles: how they are laid out
 * and hit, and which mouse gestures select one. Stacks are built on the processor's real
 * parameters, so a selection can be checked in the control and in the parameter alike.
 */
#include "PluginProcessor.h"
#include "support/UiHarness.h"
#include "ui/ChoiceStack.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
using ui::ChoiceStack;

// Holds the processor whose parameters the stacks refer to; a stack made in a test is destroyed
// before it.
class Stack : public ::testing::Test
{
protected:
    // The id must name an existing choice parameter: the lookup is used unchecked, and the cast
    // throws for another kind.
    std::unique_ptr<ChoiceStack> make (const juce::String& id, int w, int h, std::atomic<float>* live = nullptr)
    {
        auto* p = processor.effectParameters.getParameter (id);
        auto stack = std::make_unique<ChoiceStack> (*p, &processor.undoManager, ChoiceStack::Picture(),
                                                    dynamic_cast<juce::AudioParameterChoice&> (*p).choices, live);
        stack->setSize (w, h);
        return stack;
    }
    TolvarAudioProcessor processor;
};

TEST_F (Stack, TilesFormCentredRows)
{
    auto five = make (pid::effectPrefix (0, pid::Tremolo) + "shape", 120, 60);
    ASSERT_EQ (five->numTiles(), 5);
    EXPECT_FLOAT_EQ (five->tileBounds (0).getY(), five->tileBounds (2).getY());
    EXPECT_GT (five->tileBounds (3).getY(), five->tileBounds (0).getY());
    // The short second row is centred on its own.
    EXPECT_NEAR (five->tileBounds (3).getX() + five->tileBounds (4).getRight(), 120.0f, 0.01f);

    auto four = make (pid::effectPrefix (0, pid::TwinFilter) + "shape1", 70, 46);
    EXPECT_FLOAT_EQ (four->tileBounds (1).getY(), four->tileBounds (0).getY());
    EXPECT_GT (four->tileBounds (2).getY(), four->tileBounds (1).getY());

    auto three = make (pid::effectPrefix (0, pid::FilterClean) + "mode", 110, 46);
    // A third of 110 is about 36.7, so the limit of 32 applies; one unit less is drawn, hence 31
    // by 19.
    EXPECT_FLOAT_EQ (three->tileBounds (0).getWidth(), 31.0f);   // the pitch is at most 32 by 20
    EXPECT_FLOAT_EQ (three->tileBounds (0).getHeight(), 19.0f);
    EXPECT_NEAR (three->tileBounds (0).getX() + three->tileBounds (2).getRight(), 110.0f, 0.01f);
    // Neighbouring hit areas touch: a point on the seam belongs to the right-hand tile.
    EXPECT_EQ (three->tileAt ({ three->hitArea (1).getX(), 23.0f }), 1);
    EXPECT_EQ (three->tileAt ({ 1.0f, 1.0f }), -1);
}

TEST_F (Stack, OnlyAStillLeftClickSelects)
{
    const auto id = pid::effectPrefix (0, pid::FilterClean) + "mode";
    auto stack = make (id, 100, 46);
    juce::Component window;
    window.setSize (200, 100);
    window.addAndMakeVisible (*stack);
    test::OnDesktop onDesktop (window);
    test::MouseDriver mouse (window);
    auto& parameter = *processor.effectParameters.getParameter (id);
    const auto tile = [&] (int i) { return mouse.pointOf (*stack, stack->tileBounds (i).getCentre()); };
    ASSERT_EQ (stack->selected(), 0);

    mouse.click (tile (2), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (stack->selected(), 0);
    mouse.move (tile (1));
    mouse.press (tile (1));
    // Pressing one tile and releasing on another selects neither of them.
    mouse.drag (tile (2));
    mouse.release (tile (2));
    EXPECT_EQ (stack->selected(), 0);
    mouse.click (tile (2));
    EXPECT_EQ (stack->selected(), 2);
    EXPECT_EQ (juce::roundToInt (parameter.convertFrom0to1 (parameter.getValue())), 2);
    // The stack follows the parameter when it changes elsewhere.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (1.0f));
    // Gives the message loop time to deliver the change to the stack.
    test::pump (50);
    EXPECT_EQ (stack->selected(), 1);
}
} // namespace
} // namespace tolvar
