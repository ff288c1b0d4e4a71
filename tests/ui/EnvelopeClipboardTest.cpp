/*
 * Pins down the clipboard text for envelopes by running write and read against literal strings and
 * against each other. The first test fixes the exact characters written, and the second sends 256
 * nodes through write and then read. The last two feed read hand-made text, split between input
 * that must give an empty optional and input that must give nodes, some of them clamped. Together
 * they set the limits a change to the format has to respect: 2 to 256 nodes, and x never
 * decreasing.
 */
#include "ui/EnvelopeClipboard.h"

#include <gtest/gtest.h>

namespace tolvar::ui::envelopeClipboard
{
namespace
{
using Node = SlotEnvelope::Node;

// The separator goes only between pieces, so three nodes get two semicolons. A trailing one would
// make the text invalid for a different reason than its node count.
juce::String repeated (const juce::String& piece, int times, const juce::String& separator)
{
    juce::StringArray parts;
    for (int i = 0; i < times; ++i)
        parts.add (piece);
    return parts.joinIntoString (separator);
}

TEST (EnvelopeClipboard, WritesFiveDecimalsAndTheTypeOnlyWhenNotCurve)
{
    EXPECT_EQ (write ({ { 0.0f, 0.0f, 0.0f, 0 }, { 0.5f, 1.0f, 0.0f, 0 }, { 1.0f, 0.0f, 0.0f, 0 } }),
               "TolvarEnvelope:0.00000,0.00000,0.00000;0.50000,1.00000,0.00000;1.00000,0.00000,0.00000");
    EXPECT_EQ (write ({ { 0.0f, 0.0f, 0.0f, 2 }, { 0.5f, 1.0f, 0.0f, 0 }, { 1.0f, 0.0f, 0.0f, 0 } }),
               "TolvarEnvelope:0.00000,0.00000,0.00000,2;0.50000,1.00000,0.00000;1.00000,0.00000,0.00000");
    // Rounding cases: 0.123456 goes up to 0.12346, 0.999996 carries into 1.00000, and a tiny
    // negative curve keeps its sign as -0.00000.
    EXPECT_EQ (write ({ { 0.123456f, 0.999996f, -0.000001f, 1 }, { 1.0f, 0.0f, -0.75f, 0 } }),
               "TolvarEnvelope:0.12346,1.00000,-0.00000,1;1.00000,0.00000,-0.75000");
}

TEST (EnvelopeClipboard, CopyThenPasteReproducesTheCurve)
{
    // The fixed seed gives the same nodes on every run. x climbs as i / 255 because read refuses a
    // falling x.
    juce::Random random (7);
    std::vector<Node> nodes;
    for (int i = 0; i < 256; ++i)
        nodes.push_back ({ (float) i / 255.0f, random.nextFloat(), random.nextFloat() * 2.0f - 1.0f, random.nextInt (3) });
    const auto back = read (write (nodes));
    ASSERT_TRUE (back.has_value());
    ASSERT_EQ (back->size(), nodes.size());
    const double within = 0.000005 + 1.0e-7;   // half the last decimal, plus the float the value lands in
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        EXPECT_NEAR ((*back)[i].x, nodes[i].x, within);
        EXPECT_NEAR ((*back)[i].y, nodes[i].y, within);
        EXPECT_NEAR ((*back)[i].curve, nodes[i].curve, within);
        EXPECT_EQ ((*back)[i].type, nodes[i].type);
    }
}

TEST (EnvelopeClipboard, RefusesWhatIsNoEnvelopeText)
{
    // Equal x values are allowed, so repeating this node breaks no order rule and only the count
    // can cause the refusal.
    const juce::String node = "0.5,0.5,0";
    const juce::String refused[] = {
        "",
        "0,0,0;1,1,0",
        "tolvarenvelope:0,0,0;1,1,0",
        "TolvarEnvelope:",
        "TolvarEnvelope:0,0,0",
        "TolvarEnvelope:" + repeated (node, 257, ";"),
        "TolvarEnvelope:0,0;1,1,0",
        "TolvarEnvelope:0,0,0,0,0;1,1,0",
        "TolvarEnvelope:0,0,0;1,1,0;",
        "TolvarEnvelope:0,0,0;;1,1,0",
        "TolvarEnvelope:0.6,0,0;0.5,1,0",
        "TolvarEnvelope:0,0,0;1e400,1,0",       // does not fit a number: refused, not infinite
        "TolvarEnvelope:0,0,0;1,1,-1e999",
        "TolvarEnvelope:" + repeated (node, 10000, ";"),
        "TolvarEnvelope:0,0,0;" + juce::String::repeatedString ("1", 10 * 1024 * 1024) + ",1,0",
    };
    for (const auto& text : refused)
        EXPECT_FALSE (read (text).has_value()) << text.substring (0, 80);
}

TEST (EnvelopeClipboard, AcceptsAndClampsWhatItCanRead)
{
    struct Case { juce::String text; std::vector<Node> nodes; };
    // Order is judged on clamped values: +.5e1 is 5 and becomes 1, so a following x of 1 still
    // passes. Likewise 1e39 exceeds a float yet clamps to 1, whereas 1e400 above is refused.
    const Case cases[] = {
        { "  \n TolvarEnvelope:0,0,0;1,1,0 \t", { { 0, 0, 0, 0 }, { 1, 1, 0, 0 } } },
        { "TolvarEnvelope:0,0,0,1;1,1,0,2", { { 0, 0, 0, 1 }, { 1, 1, 0, 2 } } },
        { "TolvarEnvelope:0.5,0,0;0.5,1,0", { { 0.5f, 0, 0, 0 }, { 0.5f, 1, 0, 0 } } },
        { "TolvarEnvelope:0,0,0;1.7,1,-3,9", { { 0, 0, 0, 0 }, { 1, 1, -1, 2 } } },
        { "TolvarEnvelope:0,0,0;1,1e39,-1e39,-4", { { 0, 0, 0, 0 }, { 1, 1, -1, 0 } } },
        // No number at the start of a field reads as 0, so these never become NaN or infinity.
        { "TolvarEnvelope:nan,inf,-inf;1,nan,0.25x", { { 0, 0, 0, 0 }, { 1, 0, 0.25f, 0 } } },
        { "TolvarEnvelope: +.5e1 ,  -2.5E-1,  1.,  +1;1,.5,-.5", { { 1, 0, 1, 1 }, { 1, 0.5f, -0.5f, 0 } } },
        { "TolvarEnvelope:" + repeated ("0.5,0.5,0", 256, ";"), std::vector<Node> (256, Node { 0.5f, 0.5f, 0, 0 }) },
    };
    for (const auto& c : cases)
    {
        const auto nodes = read (c.text);
        // Stops the test here on an empty result, since the lines below dereference it.
        ASSERT_TRUE (nodes.has_value()) << c.text.substring (0, 80);
        ASSERT_EQ (nodes->size(), c.nodes.size()) << c.text;
        for (size_t i = 0; i < c.nodes.size(); ++i)
        {
            EXPECT_FLOAT_EQ ((*nodes)[i].x, c.nodes[i].x) << c.text << " node " << i;
            EXPECT_FLOAT_EQ ((*nodes)[i].y, c.nodes[i].y) << c.text << " node " << i;
            EXPECT_FLOAT_EQ ((*nodes)[i].curve, c.nodes[i].curve) << c.text << " node " << i;
            EXPECT_EQ ((*nodes)[i].type, c.nodes[i].type) << c.text << " node " << i;
        }
    }
}
} // namespace
} // namespace tolvar::ui::envelopeClipboard
