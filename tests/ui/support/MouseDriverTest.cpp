#include "support/UiHarness.h"

#include <gtest/gtest.h>

namespace tolvar::test
{
namespace
{
struct PressCounter : juce::Component
{
    int downs = 0, ups = 0, drags = 0;
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseDrag (const juce::MouseEvent&) override { ++drags; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
};

// Editor tests share one display: windows of other processes open and close under the real pointer,
// and the crossing events they cause must not end a synthesized drag half-way.
TEST (MouseDriver, ADragHoldsWhileAnotherWindowOpensAndClosesUnderThePointer)
{
    PressCounter target;
    target.setSize (400, 300);
    OnDesktop onDesktop (target);
    MouseDriver mouse (target);
    const auto pointer = target.getScreenBounds().getCentre();
    const auto pointerBefore = juce::Desktop::getMousePosition();
    juce::Desktop::setMousePosition (pointer);
    pump (50);

    const juce::Point<float> from (200.0f, 150.0f);
    mouse.move (from);
    mouse.press (from);
    for (int round = 0; round < 3; ++round)
    {
        juce::Component cover;
        cover.setSize (100, 100);
        cover.setOpaque (true);
        cover.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        cover.setTopLeftPosition (pointer - juce::Point<int> (50, 50));
        cover.setVisible (true);
        pump (60);
        cover.removeFromDesktop();
        pump (60);
        mouse.drag (from + juce::Point<float> (0.0f, 10.0f * (float) (round + 1)));
    }
    mouse.release (from + juce::Point<float> (0.0f, 30.0f));
    juce::Desktop::setMousePosition (pointerBefore);

    EXPECT_EQ (target.downs, 1);
    EXPECT_EQ (target.drags, 3);
    EXPECT_EQ (target.ups, 1);
}
} // namespace
} // namespace tolvar::test
