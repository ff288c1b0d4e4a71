#include "support/UiHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar::test
{
namespace
{
struct PressCounter : juce::Component
{
    int downs = 0, ups = 0;
    std::vector<std::string> drags;   // where each drag arrived, so a doubled, lost or stray one shows
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseDrag (const juce::MouseEvent& e) override { drags.push_back (e.position.toString().toStdString()); }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
};

// Editor tests share one display: windows of other processes open and close under the real pointer,
// and the crossing events they cause must not end a synthesized drag half-way.
// The window goes under the pointer where it is; the pointer is never moved: a moved pointer sends a
// real motion event, which a loaded server and JUCE can hand on long after, in the middle of a drag,
// as one more drag to where the pointer is (in this window or another test's under it).
TEST (MouseDriver, ADragHoldsWhileAnotherWindowOpensAndClosesUnderThePointer)
{
    PressCounter target;
    target.setSize (400, 300);
    OnDesktop onDesktop (target);
    const auto pointer = juce::Desktop::getMousePosition();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (pointer);
    ASSERT_NE (display, nullptr);
    target.setBounds (target.getBounds().withCentre (pointer).constrainedWithin (display->totalArea));
    pump (50);
    MouseDriver mouse (target);

    const auto from = target.getLocalPoint (nullptr, pointer).toFloat();
    std::vector<std::string> path;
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
        const auto to = from + juce::Point<float> (0.0f, 10.0f * (float) (round + 1));
        mouse.drag (to);
        path.push_back (to.toString().toStdString());
    }
    mouse.release (from + juce::Point<float> (0.0f, 30.0f));

    EXPECT_EQ (target.downs, 1);
    EXPECT_EQ (target.drags, path);
    EXPECT_EQ (target.ups, 1);
}
} // namespace
} // namespace tolvar::test
