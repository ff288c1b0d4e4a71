#pragma once

#include "ui/AnimatedIcon.h"

namespace tolvar::ui
{
// An icon that draws random detail from a generator of its own, seeded so the same inputs give the
// same pictures (the picker's strips are rendered again byte for byte).
class SeededIcon : public AnimatedIcon
{
public:
    void reseed (long long seed) override { random.setSeed (static_cast<juce::int64> (seed)); }

protected:
    explicit SeededIcon (juce::int64 seed) : random (seed) {}

    juce::Random random;
};
} // namespace tolvar::ui
