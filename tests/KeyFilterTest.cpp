/*
 * Feeds sine tones and parameter changes to a band-pass key filter and checks its make-up gain,
 * band edges and off state. The small rig binds three atomics to the filter once and prepares it.
 * A test then stores new values in them and calls update(), which redesigns the filter and returns
 * whether it is on.
 */
#include "KeyFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar
{
namespace
{
struct Filter
{
    std::atomic<float> on { 1.0f }, frequency { 1000.0f }, width { 2.0f };
    KeyFilter filter;

    explicit Filter (double sampleRate)
    {
        filter.bind (&on, &frequency, &width);
        filter.prepare (sampleRate);
    }

    // The settled peak of a full-scale sine through the filter.
    float peakOfSine (double hz, double sampleRate)
    {
        // A quarter second, split in two: the first half lets the filter's transient die away and
        // its level is dropped, the second continues from that state and is measured.
        const int n = static_cast<int> (sampleRate / 4);
        juce::AudioBuffer<float> buffer (2, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate)));
        filter.update();
        filter.level (buffer, 0, n / 2, 2);
        return filter.level (buffer, n / 2, n / 2, 2);
    }
};

TEST (KeyFilter, MakeUpFallsFromTwoPointSevenFiveDecibelsAtTwoOctavesToNoneAtSeven)
{
    struct Row { float width; float makeupDb; };
    // Between two and seven octaves the fall is linear: 4.5 is halfway, so half of 2.75 dB
    // remains.
    for (const auto& row : { Row { 0.05f, 2.75f }, Row { 2.0f, 2.75f }, Row { 4.5f, 1.375f }, Row { 7.0f, 0.0f }, Row { 12.0f, 0.0f } })
    {
        Filter f (48000.0);
        f.width = row.width;
        ASSERT_TRUE (f.filter.update());
        EXPECT_NEAR (20.0f * std::log10 (f.filter.makeup()), row.makeupDb, 1.0e-4f) << row.width << " octaves";
    }
}

TEST (KeyFilter, PassesItsBandAndRejectsTheRest)
{
    // 1.37 is the 2.75 dB make-up as a factor, so level() includes it.
    struct Row { double toneHz; float expectedPeak; float tolerance; };
    // 1070 Hz centre, two octaves: edges at 535 and 2140 Hz, where the cookbook pair gives about -3 dB.
    const Row rows[] { { 1070.0, 1.37f, 0.15f }, { 100.0, 0.03f, 0.03f }, { 15000.0, 0.03f, 0.03f } };
    for (const auto& row : rows)
    {
        Filter f (48000.0);
        EXPECT_NEAR (f.peakOfSine (row.toneHz, 48000.0), row.expectedPeak, row.tolerance) << row.toneHz << " Hz";
    }
}

TEST (KeyFilter, EdgesStayBetweenTenHertzAndJustBelowNyquist)
{
    Filter f (8000.0);
    // Ten octaves around 5 kHz would reach up to 160 kHz, far past the 4 kHz Nyquist limit.
    f.frequency = 5000.0f;
    f.width = 10.0f;
    ASSERT_TRUE (f.filter.update());
    // Low-pass edge at 0.45 x 8 kHz, high-pass edge at the 10 Hz floor: both finite and stable.
    for (const auto& q : { f.filter.highPass(), f.filter.lowPass() })
    {
        EXPECT_TRUE (std::isfinite (q.b0) && std::isfinite (q.a1) && std::isfinite (q.a2));
        EXPECT_LT (std::abs (q.a2), 1.0f);
    }
    EXPECT_GT (f.peakOfSine (1000.0, 8000.0), 0.9f);
}

TEST (KeyFilter, SwitchedOffItReportsOffAndKeepsItsDesign)
{
    Filter f (44100.0);
    ASSERT_TRUE (f.filter.update());
    const float b0 = f.filter.lowPass().b0;
    f.on = 0.0f;
    f.frequency = 200.0f;
    EXPECT_FALSE (f.filter.update());
    EXPECT_EQ (f.filter.lowPass().b0, b0);
}
} // namespace
} // namespace tolvar
