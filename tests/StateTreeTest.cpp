#include "StateTree.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvar
{
namespace
{
TEST (StateTree, RoundedIntTiesToEvenAndSurvivesHostileValues)
{
    struct Case { float value; int expected; };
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
    EXPECT_EQ (stateTree::readParam (state, "b", 0.0f), 2.0f);
    EXPECT_EQ (stateTree::readParam (state, "c", -4.0f), -4.0f);

    stateTree::writeParam (state, "c", 3.0);
    ASSERT_EQ (state.getNumChildren(), 4);
    EXPECT_EQ (state.getChild (3).getType().toString(), "PARAM");
    EXPECT_EQ (state.getChild (3).getPropertyName (0).toString(), "id");
    EXPECT_EQ (stateTree::readParam (state, "c", 0.0f), 3.0f);

    stateTree::removeParam (state, "a");
    EXPECT_EQ (stateTree::readParam (state, "a", 0.0f), 9.0f);
    stateTree::removeParam (state, "missing");
    EXPECT_EQ (state.getNumChildren(), 3);
}
} // namespace
} // namespace tolvar
