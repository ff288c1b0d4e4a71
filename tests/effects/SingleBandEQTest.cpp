#include "effects/SingleBandEQ.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

struct ShapeCase
{
    SingleBandEQ::Shape shape;
    pid::EffectType type;
    std::vector<ParameterRow> rows;
};

TEST (SingleBandEQ, EachShapeGetsItsNamesDefaultsAndQRange)
{
    const ShapeCase cases[] = {
        { SingleBandEQ::LowShelf, pid::LowShelf, {
            floatRow ("freq", "Low Shelf Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 200.0f),
            floatRow ("gain", "Low Shelf Gain", -40.0f, 40.0f, 0.01f, 1.0f, 0.0f),
            floatRow ("q", "Low Shelf Q", 0.3f, 2.0f, 0.001f, 0.6f, 0.707f),
            switchRow ("enabled", "Low Shelf On", true) } },
        { SingleBandEQ::Bell, pid::Bell, {
            floatRow ("freq", "Bell Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 1000.0f),
            floatRow ("gain", "Bell Gain", -40.0f, 40.0f, 0.01f, 1.0f, 0.0f),
            floatRow ("q", "Bell Q", 0.05f, 10.0f, 0.001f, 0.4f, 1.0f),
            switchRow ("enabled", "Bell On", true) } },
        { SingleBandEQ::HighShelf, pid::HighShelf, {
            floatRow ("freq", "High Shelf Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 5000.0f),
            floatRow ("gain", "High Shelf Gain", -40.0f, 40.0f, 0.01f, 1.0f, 0.0f),
            floatRow ("q", "High Shelf Q", 0.3f, 2.0f, 0.001f, 0.6f, 0.707f),
            switchRow ("enabled", "High Shelf On", true) } },
    };

    for (const auto& c : cases)
    {
        const auto prefix = pid::effectPrefix (3, c.type);
        SCOPED_TRACE (prefix);
        expectParameters ([&] (auto& layout) { SingleBandEQ::addParameters (layout, prefix, c.shape); }, prefix, c.rows);
    }
}
} // namespace
} // namespace tolvar
