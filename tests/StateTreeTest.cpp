/*
 * Checks the stateTree helpers that work on the saved state: rounding floats to int, finding,
 * adding and removing parameters in a juce::ValueTree, and turning stored text into doubles. The
 * tests share no data and can run in any order. The last one takes JUCE's own conversion as its
 * reference, first on hand-picked texts and then on 20,000 generated ones.
 */
#include "StateTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace tolvar
{
namespace
{
TEST (StateTree, RoundedIntTiesToEvenAndSurvivesHostileValues)
{
    struct Case { float value; int expected; };
    // NaN and positive infinity give 0, while finite values too large for an int stop at a billion
    // either way.
    const Case cases[] = {
        { 0.5f, 0 }, { 1.5f, 2 }, { 2.5f, 2 }, { -0.5f, 0 }, { -1.5f, -2 }, { 71.6f, 72 },
        { std::numeric_limits<float>::quiet_NaN(), 0 }, { std::numeric_limits<float>::infinity(), 0 },
        { 1.0e20f, 1000000000 }, { -1.0e20f, -1000000000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stateTree::roundedInt (c.value), c.expected) << c.value;
}

TEST (StateTree, ParamsAreFoundByIdAndAppendedWhenMissing)
{
    auto state = juce::ValueTree::fromXml ("<TolvarState><PARAM id=\"a\" value=\"1.5\"/><Other id=\"b\" value=\"2\"/>"
                                           "<PARAM id=\"a\" value=\"9\"/></TolvarState>");
    EXPECT_EQ (stateTree::readParam (state, "a", 0.0f), 1.5f); // the first one wins
    // The lookup goes by id alone: b sits in an Other element and is still found.
    EXPECT_EQ (stateTree::readParam (state, "b", 0.0f), 2.0f);
    EXPECT_EQ (stateTree::readParam (state, "c", -4.0f), -4.0f);

    stateTree::writeParam (state, "c", 3.0);
    ASSERT_EQ (state.getNumChildren(), 4);
    EXPECT_EQ (state.getChild (3).getType().toString(), "PARAM");
    EXPECT_EQ (state.getChild (3).getPropertyName (0).toString(), "id");
    EXPECT_EQ (stateTree::readParam (state, "c", 0.0f), 3.0f);

    // Removal takes out just the first match, so the second a, with 9, shows through.
    stateTree::removeParam (state, "a");
    EXPECT_EQ (stateTree::readParam (state, "a", 0.0f), 9.0f);
    stateTree::removeParam (state, "missing");
    EXPECT_EQ (state.getNumChildren(), 3);
}
TEST (StateTree, StoredNumbersReadAsJuceReadsThem)
{
    const auto same = [] (const juce::String& text)
    {
        const double ours = stateTree::numberOf (text), juces = static_cast<double> (juce::var (text));
        // Comparing bytes tells -0.0 from 0.0, which == would not; NaNs match whatever their bits.
        return std::memcmp (&ours, &juces, sizeof (double)) == 0 || (std::isnan (ours) && std::isnan (juces));
    };
    const char* cases[] = { "0", "-0", "0.0", "-0.0", "00012", "-0.5", "0.5", "1.0", "42.5", "-60.0", "0.1000000014901161",
                            "1.0e7", "1.234567890123457e-6", "-3.7e-27", "1e999", "1e-999", "12345678901234567890",
                            "0.123456789012345678", "5.", ".5", "+5", " 5", "5 ", "nan", "-inf", "loud", "", "1e", "1e+5",
                            "0x10", "1,5", "9007199254740993", "2.2250738585072011e-308" };
    for (const auto* text : cases)
        EXPECT_TRUE (same (text)) << text;

    juce::Random random (44);
    for (int i = 0; i < 20000; ++i)
    {
        juce::String text;
        if (random.nextBool())
            text = juce::var (static_cast<double> (random.nextFloat() * 200.0f - 100.0f) * std::pow (10.0, random.nextInt ({ -8, 9 }))).toString();
        else
        {
            text = random.nextBool() ? "-" : "";
            for (int n = random.nextInt ({ 1, 12 }); --n >= 0;)
                text << random.nextInt (10);
            // Digits follow until a one in eight draw ends the loop, at times at once, which
            // leaves a bare point.
            if (random.nextBool())
                for (text << "."; random.nextInt (8) != 0;)
                    text << random.nextInt (10);
            if (random.nextBool())
                text << "e" << (random.nextBool() ? "-" : "") << random.nextInt (120);
        }
        ASSERT_TRUE (same (text)) << text;
    }
}

} // namespace
} // namespace tolvar
