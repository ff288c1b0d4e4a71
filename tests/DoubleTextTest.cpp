#include "DoubleText.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace tolvar
{
namespace
{
std::string ours (double value)
{
    char text[doubleText::maxLength];
    return { text, doubleText::write (value, text) };
}

std::string juces (double value) { return juce::var (value).toString().toStdString(); }

double fromBits (juce::uint64 bits)
{
    double value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

TEST (DoubleText, WritesWhatJuceWrites)
{
    // Every branch of JUCE's conversion and both sides of each of its limits.
    const double cases[] = {
        0.0, -0.0, 1.0, -1.0, 364.0, 0.5, 0.1, 0.25, 1.5, 2.0 / 3.0, 100.0, -60.0, 24.0, 20000.0, 999999.0,
        999999.5, 1.0e6, 1.0e6 - 1.0e-9, 1.0e7, 12345678901.0, 1234567890123456.7, 1.2345678901234567,
        0.12345678901234567, 0.012345678901234567, 0.0012345678901234567, 0.00012345678901234567,
        0.000012345678901234567, 0.0000012345678901234567, 1.0e-5, 1.0000000000000002e-5, 9.999999999999999e-6,
        0.1, 0.01, 0.001, 0.0001, 9.0, 10.0, 99.99, 1000.25, 10000.5, 99999.75, 2147483647.0, -2147483648.0,
        2147483648.0, 0.30000001192092896, static_cast<double> (0.1f), static_cast<double> (-3.3f),
        static_cast<double> (0.7f), 5.0e-324, std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(), 1.0e300, 1.0e-300, 0.5e-5, 123.456, 7.0e-6, 2.5e-5,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    };
    for (const double value : cases)
    {
        EXPECT_EQ (ours (value), juces (value)) << value;
        EXPECT_EQ (ours (-value), juces (-value)) << -value;
    }
}

TEST (DoubleText, WritesWhatJuceWritesForRandomValues)
{
    juce::Random random (20261219);
    for (int i = 0; i < 40000; ++i)
    {
        // Stored parameter values are floats widened to double; the rest any bit pattern, any
        // decade and plain fractions of the kind a user types.
        const auto floatBits = static_cast<juce::uint32> (random.nextInt());
        float f;
        std::memcpy (&f, &floatBits, sizeof (f));
        const double decade = std::pow (10.0, random.nextInt ({ -8, 9 }));
        const double values[] = {
            static_cast<double> (f),
            fromBits (static_cast<juce::uint64> (random.nextInt64())),
            (random.nextDouble() - 0.5) * decade,
            std::round (random.nextDouble() * 20000.0) / 100.0,
            static_cast<double> (static_cast<float> (random.nextDouble() * 100.0)),
        };
        for (const double value : values)
            ASSERT_EQ (ours (value), juces (value)) << std::hexfloat << value;
    }

    // Exact ties in the last printed decimal: odd multiples of 2^-(decimals + 1), in each decade
    // of the printed range (15 decimals for 1 to 10, one more per decade below, one less above).
    for (int decade = -5; decade < 6; ++decade)
    {
        const int decimals = 15 - decade;
        const double low = std::pow (10.0, decade), step = std::ldexp (1.0, -(decimals + 1));
        for (int i = 0; i < 2000; ++i)
        {
            const auto odd = 2.0 * std::floor (low * (1.0 + 8.0 * random.nextDouble()) / (2.0 * step)) + 1.0;
            const double value = odd * step;
            ASSERT_EQ (ours (value), juces (value)) << std::hexfloat << value;
            ASSERT_EQ (ours (-value), juces (-value)) << std::hexfloat << -value;
        }
    }
}
} // namespace
} // namespace tolvar
