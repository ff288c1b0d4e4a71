#include "effects/Splinter.h"

#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (SplinterParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Splinter);
    expectParameters ([&prefix] (auto& layout) { SplinterEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("pitch", "Splinter Pitch", 0, 1, 0.0001f, 1, 0.5f).withText (1, "3600 cents"),
        floatRow ("splice", "Splinter Splice", 0, 1, 0.0001f, 1, 0.5f).withText (0.5f, "44.6 ms"),
        floatRow ("delay", "Splinter Delay", 0, 1, 0.0001f, 1, 0.5714f).withText (1, "20.00 s"),
        floatRow ("recycle", "Splinter Recycle", 0, 1, 0.0001f, 1, 0.21f).withText (0.21f, "21 %"),
        switchRow ("reverse", "Splinter Reverse", true),
        switchRow ("sync", "Splinter Sync", true),
        floatRow ("threshold", "Splinter Threshold", 0, 1, 0.0001f, 1, 1.0f / 3.0f).withText (0.5f, "-30.0 dB"),
        floatRow ("gateDuck", "Splinter Gate/Duck", 0, 1, 0.0001f, 1, 0.5f).withText (0, "Gate 60.0 dB"),
        floatRow ("pitchOfs", "Splinter Pitch Ofs", 0, 1, 0.0001f, 1, 0.3113f).withText (0.3113f, "13 cents"),
        floatRow ("spliceOfs", "Splinter Splice Ofs", 0, 1, 0.0001f, 1, 0.06f).withText (0.06f, "6.0 %"),
        floatRow ("delayOfs", "Splinter Delay Ofs", 0, 1, 0.0001f, 1, 0.02f).withText (1, "100.0 %"),
        floatRow ("smoothing", "Splinter Smoothing", 0, 1, 0.0001f, 1, 0).withText (0, "20 ms"),
        floatRow ("lowCut", "Splinter Low Cut", 0, 1, 0.0001f, 1, 0.2703f).withText (0.2703f, "10.0 Hz"),
        floatRow ("highCut", "Splinter High Cut", 0, 1, 0.0001f, 1, 0.8121f).withText (0.8121f, "10.0 kHz"),
        choiceRow ("fbMode", "Splinter Feedback Mode", "Mixed|Dual|Ping-Pong", 0),
        choiceRow ("duckMode", "Splinter Ducking Mode", "Output|Feedback|Both", 0),
        floatRow ("attack", "Splinter Attack", 0, 1, 0.0001f, 1, 0.6384f).withText (1, "5.00 s"),
        floatRow ("release", "Splinter Release", 0, 1, 0.0001f, 1, 0.7872f).withText (0, "0.1 ms"),
        floatRow ("input", "Splinter Input", 0, 1, 0.0001f, 1, 0.5f).withText (0.5f, "0.0 dB"),
        floatRow ("output", "Splinter Output", 0, 1, 0.0001f, 1, 0.5f).withText (1, "24.0 dB"),
        switchRow ("analog", "Splinter Analog", true),
        switchRow ("enabled", "Splinter On", true),
    });
}
TEST (SplinterParameters, ShowTheirValuesAsTheirTextsSay)
{
    const auto prefix = pid::effectPrefix (3, pid::Splinter);
    expectTexts ([&prefix] (auto& layout) { SplinterEffect::parameters().addTo (layout, prefix); }, prefix, {
        { "gateDuck", 1, "Duck 60.0 dB" },
        { "gateDuck", 0.5f, "Off" },
        { "pitch", 0, "-3600 cents" },
        { "pitchOfs", 1, "4800 cents" },
        { "pitchOfs", 0, "0 cents" },
        { "splice", 0, "0.0 ms" },
        { "delay", 0.5714f, "107 ms" },
        { "attack", 0.6384f, "100 ms" },
        { "release", 0.7872f, "500 ms" },
        { "attack", 0.2f, "0.9 ms" },
        { "smoothing", 1, "2000 ms" },
        { "lowCut", 0, "1.0 Hz" },
        { "lowCut", 1, "5.0 kHz" },
        { "highCut", 0, "500 Hz" },
        { "threshold", 1, "0.0 dB" },
        { "input", 0, "-24.0 dB" },
    });
}

using Settings = SplinterCore::Settings;
constexpr double rate = 48000.0;
constexpr int block = 128;

Settings at120()
{
    Settings s;
    s.transport.bpm = 120.0;
    return s;
}

// A plain delay: no pitch, no reverse or sync, each side on its own, no analog stage, cuts open.
Settings plainDelay()
{
    auto s = at120();
    s.pitch = 0.5f;
    s.pitchOfs = 0.0f;
    s.reverse = s.sync = 0.0f;
    s.fbMode = SplinterCore::dual;
    s.analog = 0.0f;
    s.lowCut = 0.0f;
    s.highCut = 1.0f;
    return s;
}

juce::AudioBuffer<float> render (SplinterCore& core, const Settings& s, juce::AudioBuffer<float> buffer, int blockSize = block)
{
    processInBlocks (buffer, blockSize, [&] (auto& view) { core.process (view, s); });
    return buffer;
}

juce::AudioBuffer<float> render (const Settings& s, juce::AudioBuffer<float> buffer)
{
    SplinterCore core;
    core.prepare (rate, block, s);
    return render (core, s, std::move (buffer));
}

TEST (SplinterWindows, FollowTheKnobsTheTempoAndTheRightSidesOffsets)
{
    struct Case { const char* name; std::function<void (Settings&)> change; double spliceL, delayL, spliceR, delayR; };
    const Case cases[] = {
        { "synced defaults at 120 BPM", [] (Settings&) {}, 250, 250, 235, 245 },
        { "free defaults", [] (Settings& s) { s.sync = 0; }, 44.6, 106.8, 44.6 * 0.94, 106.8 * 0.98 },
        { "synced delay 0", [] (Settings& s) { s.delay = 0; }, 250, 0, 235, 0 },
        { "synced whole note at 20 BPM", [] (Settings& s) { s.splice = 1; s.delay = 1; s.transport.bpm = 10; }, 12000, 8000, 11280, 8720 },
        { "a free splice near 20 s leaves the rest for the delay", [] (Settings& s) { s.sync = 0; s.splice = 0.9999f; s.delay = 1; },
          19975.6, 24.4, 18777.1, 1222.9 },
        { "a splice below 1 ms counts as 1 ms", [] (Settings& s) { s.sync = 0; s.splice = 0; }, 1, 106.8, 1, 106.8 * 0.98 },
    };
    for (const auto& c : cases)
    {
        auto s = at120();
        c.change (s);
        const auto left = SplinterCore::windowFor (s, 0), right = SplinterCore::windowFor (s, 1);
        EXPECT_NEAR (left.spliceMs, c.spliceL, 0.05 + 1e-3 * c.spliceL) << c.name;
        EXPECT_NEAR (left.delayMs, c.delayL, 0.05 + 1e-3 * c.delayL) << c.name;
        EXPECT_NEAR (right.spliceMs, c.spliceR, 0.05 + 1e-3 * c.spliceR) << c.name;
        EXPECT_NEAR (right.delayMs, c.delayR, 0.05 + 1e-3 * c.delayR) << c.name;
    }
    // The default offset of 13 cents splits around the pitch: 6.5 low on the left, 6.5 high on the right.
    const auto s = at120();
    EXPECT_NEAR (SplinterCore::windowFor (s, 0).pitchCents, -6.5f, 0.05f);
    EXPECT_NEAR (SplinterCore::windowFor (s, 1).pitchCents, 6.5f, 0.05f);
}

// The loudest sample of a channel from a start on.
int peakFrom (const juce::AudioBuffer<float>& out, int channel, int from, int to)
{
    int peak = from;
    for (int i = from; i < to; ++i)
        if (std::abs (out.getSample (channel, i)) > std::abs (out.getSample (channel, peak)))
            peak = i;
    return peak;
}

TEST (SplinterDelay, APlainVoiceEchoesAtTheMiddleOfItsWindowAndRepeatsThroughTheFeedbackLine)
{
    const auto s = plainDelay();
    juce::AudioBuffer<float> impulse (2, 15000);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);
    const auto out = render (s, impulse);
    for (int c = 0; c < 2; ++c)
    {
        const auto w = SplinterCore::windowFor (s, c);
        const double echo = (w.delayMs + w.spliceMs / 2.0 + 0.7) * rate / 1000.0;
        const int first = peakFrom (out, c, 1, 9000);
        EXPECT_NEAR (first, echo, 2.0) << c;
        // The repeat has passed the voice once more and the 0.8 ms feedback line.
        EXPECT_NEAR (peakFrom (out, c, first + 10, 15000) - first, first + 38, 2) << c;
    }
}

TEST (SplinterPitch, TwoThirdsOfTheKnobPlaysAnOctaveUp)
{
    auto s = plainDelay();
    s.pitch = 0.6667f;
    s.recycle = 0.0f;
    s.splice = 0.8f;   // 1.75 s: the first splice is heard clean from 0.49 s (the read reaches recorded
                       // sound) to its end at 0.875 s
    const auto out = render (s, sine (2, 48000, 250.0, rate, 0.3f));
    double best = 0.0, bestHz = 0.0;
    for (double hz = 480.0; hz <= 520.0; hz += 0.25)
    {
        const double m = magnitudeAt (out, 0, hz, rate, 26400, 14400);
        if (m > best)
        {
            best = m;
            bestHz = hz;
        }
    }
    EXPECT_NEAR (bestHz, 500.0, 0.5);  // within 0.1 %
}

// Reverse at pitch 0.5: the read reaches back 2 samples further each sample (so it plays backwards
// at normal speed) and jumps back by a splice when it passes the window's end.
TEST (SplinterPitch, ReverseAtTheMiddlePlaysEachSpliceBackwardsAtNormalSpeed)
{
    auto s = plainDelay();
    s.reverse = 1.0f;
    SplinterCore core;
    core.prepare (rate, 1, s);
    const auto w = SplinterCore::windowFor (s, 0);
    const double lo = w.delayMs * rate / 1000.0, length = w.spliceMs * rate / 1000.0;
    juce::AudioBuffer<float> one (2, 1);
    int jumps = 0;
    double previous = core.readDistance (0);
    for (int i = 0; i < 20000; ++i)
    {
        core.process (one, s);
        const double d = core.readDistance (0);
        if (d < previous)
        {
            ++jumps;
            EXPECT_NEAR (d, previous + 2.0 - length, 1e-6) << i;
        }
        else
            ASSERT_NEAR (d - previous, 2.0, 1e-9) << i;
        ASSERT_GE (d, lo);
        ASSERT_LE (d, lo + length + 2.0);
        previous = d;
    }
    EXPECT_NEAR (jumps, 20000.0 * 2.0 / length, 1.0);
}

TEST (SplinterPitch, SyncedSplicesFallOnTheSongsGrid)
{
    auto s = at120();
    s.transport.playing = s.transport.positionValid = true;
    SplinterCore core;
    core.prepare (rate, block, s);
    juce::AudioBuffer<float> buffer (2, block);
    std::array<std::vector<int>, 2> jumps;
    core.process (buffer, s);   // the first block places both voices on the grid
    std::array<double, 2> previous { core.readDistance (0), core.readDistance (1) };
    for (int i = block; i < 48000; i += block)
    {
        s.transport.ppq = 2.0 * i / rate;
        buffer.clear();
        core.process (buffer, s);
        for (int side = 0; side < 2; ++side)
        {
            // Reverse at the default pitch offsets: the distance grows within a splice.
            if (core.readDistance (side) < previous[static_cast<size_t> (side)])
                jumps[static_cast<size_t> (side)].push_back (i);
            previous[static_cast<size_t> (side)] = core.readDistance (side);
        }
    }
    // Left splices of 250 ms (12000 samples), right ones of 235 ms (11280), counted from the song's start.
    for (const auto& [side, length] : { std::pair { 0, 12000 }, { 1, 11280 } })
    {
        ASSERT_GE (jumps[static_cast<size_t> (side)].size(), 3u) << side;
        // Each jump shows in the block that holds the splice boundary.
        for (size_t k = 0; k < jumps[static_cast<size_t> (side)].size(); ++k)
        {
            const int at = jumps[static_cast<size_t> (side)][k], boundary = static_cast<int> (k + 1) * length;
            EXPECT_TRUE (at <= boundary && boundary < at + block) << side << ": " << at << " for " << boundary;
        }
    }
}

// A tone whose amplitude falls by 20 dB a second from -20 dB, through a short plain delay with the
// gate at 60 dB below a -40 dB threshold: the gain applied, window by window.
std::vector<float> gateGainsDb (float duckMode, std::vector<float>* inputDb = nullptr)
{
    auto s = plainDelay();
    s.splice = s.delay = 0.0f;   // a 1 ms splice 10 ms back: the output follows the input closely
    s.recycle = 0.0f;
    s.gateDuck = 0.0f;
    s.threshold = 1.0f / 3.0f;
    s.duckMode = duckMode;
    constexpr int length = 3 * 48000, window = 480;
    auto input = sine (2, length, 1000.0, rate, 1.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            input.setSample (c, i, input.getSample (c, i) * 0.1f * std::pow (10.0f, -static_cast<float> (i) / static_cast<float> (rate)));
    const auto out = render (s, input);
    const int delay = juce::roundToInt ((10.0 + 0.5 + 0.7) * rate / 1000.0) + 1;
    std::vector<float> gains;
    for (int start = window; start + delay + window < length; start += window)
    {
        gains.push_back (rmsDb (out, 0, start + delay, window) - rmsDb (input, 0, start, window));
        if (inputDb != nullptr)
            inputDb->push_back (rmsDb (input, 0, start, window) + 3.0103f);   // the tone's peak level
    }
    return gains;
}

TEST (SplinterGate, SixtyDecibelsAtMinusFortyCloseSixAndAHalfBelowAndGlideDown)
{
    std::vector<float> inputDb;
    const auto gains = gateGainsDb (SplinterCore::duckOutput, &inputDb);
    size_t closing = 0;
    while (closing < gains.size() && gains[closing] > -1.0f)
        ++closing;
    ASSERT_LT (closing, gains.size());
    EXPECT_NEAR (inputDb[closing], -46.5f, 0.6f);
    EXPECT_NEAR (gains[closing + 70], -60.0f, 1.0f);   // 700 ms later, past the 500 ms release
}

TEST (SplinterGate, DuckingTheFeedbackNeverTouchesTheOutput)
{
    for (const float gain : gateGainsDb (SplinterCore::duckFeedback))
        ASSERT_NEAR (gain, 0.0f, 0.1f);
}

TEST (SplinterTail, FollowsRecycleAndTheLongerSide)
{
    auto s = at120();
    s.recycle = 0.99f;
    EXPECT_EQ (SplinterCore::tailSeconds (s), 600.0);
    s.recycle = 0.5f;
    // The left side reaches back 250 + 250 ms; 60 dB take 9.97 passes at a recycle of a half.
    EXPECT_NEAR (SplinterCore::tailSeconds (s), 0.5 * (1.0 + 60.0 / (20.0 * std::log10 (2.0))) + 0.1, 1e-6);
    s.recycle = 0.0f;
    EXPECT_NEAR (SplinterCore::tailSeconds (s), 0.5 * 2.0 + 0.1, 1e-6);
}

MotionRig splinterRig() { return { pid::Splinter, parameterAdderOf (pid::Splinter) }; }

TEST (SplinterEffect, AMonoBufferIsTheStereoLeftAndOnlyChannelZero)
{
    auto rig = splinterRig();
    setAll (rig, { { "sync", 0.0f }, { "splice", 0.2f }, { "delay", 0.1f } });
    expectMonoIsTheStereoLeft (rig, 64);
}

TEST (SplinterEffect, StaysFiniteOverRandomParametersWithoutAllocating)
{
    auto rig = splinterRig();
    // Input and output reach +24 dB each, and without the analog stage a full recycle only adds up.
    expectFiniteAndBoundedOverRandomSettings (rig, 4000.0f, 0);
}

// Synced, a splice lasts its length whatever the rate, so pitching a long slow splice far up
// sweeps the read past the whole buffer; the reads hold at its end and stay finite.
TEST (SplinterEffect, ASweepPastTheBufferStaysFinite)
{
    auto s = at120();
    s.transport.bpm = 20.0;
    s.splice = 1.0f;
    s.pitch = 1.0f;
    s.reverse = 0.0f;
    s.recycle = 0.9f;
    SplinterCore core;
    core.prepare (rate, 512, s);
    for (int round = 0; round < 40; ++round)
    {
        auto out = render (core, s, noise (2, 48000, static_cast<unsigned> (round)), 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (c, i)));
    }
    EXPECT_GT (core.readDistance (0), 20.0 * rate);
}
} // namespace
} // namespace tolvar
