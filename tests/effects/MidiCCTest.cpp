#include "effects/MidiCC.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (MidiCC, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::MidiCC);
    expectParameters ([&] (auto& layout) { MidiCC::addParameters (layout, prefix); }, prefix, {
        floatRow ("value", "Midi CC Value", 0.0f, 127.0f, 1.0f, 1.0f, 0.0f).withText (64.0f, "64"),
        floatRow ("number", "Midi CC Number", 0.0f, 127.0f, 1.0f, 1.0f, 1.0f),
        floatRow ("channel", "Midi CC Channel", 1.0f, 16.0f, 1.0f, 1.0f, 1.0f),
        switchRow ("enabled", "Midi CC On", true),
    });
}
} // namespace
} // namespace tolvar
