/*
 * Pins down the contract of the spectral framework: frame size and latency at each rate, delayed
 * pass-through, mono and stereo handling, the random sequence and the phase vocoder, followed by
 * sweeps over the types that spectralTypes() lists. A typical test prepares an effect, which fixes
 * the frame length N, pushes a buffer through runSpectral, which overwrites it, and compares the
 * result with the input N samples earlier. That input has to be copied before the run. During the
 * run each frame reaches processFrame, where Untouched can record or inspect it.
 */
#include "effects/SpectralEffect.h"
#include "support/RealtimeGuard.h"
#include "support/SpectralTypes.h"

#include <cmath>
#include <functional>
#include <vector>

namespace tolvar
{
namespace
{
using namespace test;

// The framework alone: frames pass untouched, and the test may look at them or draw numbers.
class Untouched final : public SpectralEffect
{
public:
    void processFrame (Frame& frame) override
    {
        lastNumChannels = frame.numChannels;
        // An empty std::function throws when called, and just the vocoder test sets one.
        if (onFrame)
            onFrame (frame);
    }

    // Lets a test pull numbers from the effect's own generator and hold them against a reference.
    float draw() { return randomDraw(); }

    std::function<void (Frame&)> onFrame;
    int lastNumChannels = 0;
};

TEST (SpectralEffect, FrameSizeFollowsTheRateAndTheLatencyMode)
{
    struct Case { double rate; bool lowLatency; int size; };
    // Both sides of the steps above 50 kHz and 100 kHz are listed, and low latency divides the
    // size by 4. At 44.1 kHz that means 2048 samples, a hop of 512, 1025 bins of about 21.5 Hz and
    // a tail of about 46 ms.
    for (const auto& c : { Case { 44100.0, false, 2048 }, Case { 48000.0, false, 2048 }, Case { 50000.0, false, 2048 },
                           Case { 50001.0, false, 4096 }, Case { 96000.0, false, 4096 }, Case { 100000.0, false, 4096 },
                           Case { 100001.0, false, 8192 }, Case { 192000.0, false, 8192 }, Case { 44100.0, true, 512 },
                           Case { 96000.0, true, 1024 }, Case { 192000.0, true, 2048 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + (c.lowLatency ? " low latency" : ""));
        Untouched effect;
        effect.setLowLatency (c.lowLatency);
        effect.prepare (c.rate, 128);
        EXPECT_EQ (effect.latencySamples(), c.size);
        EXPECT_EQ (effect.getHop(), c.size / 4);
        EXPECT_EQ (effect.getBins(), c.size / 2 + 1);
        EXPECT_FLOAT_EQ (effect.getBinWidth(), static_cast<float> (c.rate / c.size));
        EXPECT_DOUBLE_EQ (effect.tailSeconds(), c.size / c.rate);
    }
}

TEST (SpectralEffect, LowLatencyWaitsForTheNextPrepare)
{
    Untouched effect;
    effect.prepare (48000.0, 128);
    // The flag takes effect in prepare, so the reported latency keeps matching the frames already
    // sized: 2048 until the second prepare, then 2048 / 4 = 512.
    effect.setLowLatency (true);
    EXPECT_EQ (effect.latencySamples(), 2048);
    effect.prepare (48000.0, 128);
    EXPECT_EQ (effect.latencySamples(), 512);
}

TEST (SpectralEffect, ImpulseComesOutExactlyNLateAtUnity)
{
    for (const bool lowLatency : { false, true })
    {
        Untouched effect;
        effect.setLowLatency (lowLatency);
        effect.prepare (44100.0, 128);
        const int n = effect.latencySamples();
        juce::AudioBuffer<float> buffer (2, 3 * n);
        buffer.clear();
        // Different levels and signs per channel would expose swapped or mixed channels. The echo
        // is due at 100 + N, which is 2148 or 612, well inside the 3N samples.
        buffer.setSample (0, 100, 1.0f);
        buffer.setSample (1, 100, -0.5f);
        runSpectral (effect, buffer, 37);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const bool at = i == 100 + n;
            ASSERT_NEAR (buffer.getSample (0, i), at ? 1.0f : 0.0f, 1.0e-6f) << i;
            ASSERT_NEAR (buffer.getSample (1, i), at ? -0.5f : 0.0f, 1.0e-6f) << i;
        }
    }
}

TEST (SpectralEffect, MonoBufferStillHandsTwoSpectraAndStereoRecovers)
{
    Untouched effect;
    effect.prepare (48000.0, 128);
    const int n = effect.latencySamples();
    auto stereo = noise (2, 4 * n, 1);
    const auto stereoIn = stereo;
    runSpectral (effect, stereo);
    EXPECT_EQ (effect.lastNumChannels, 2);

    auto mono = noise (1, 4 * n, 2);
    const auto monoIn = mono;
    // The same instance goes on without a reset, so the stereo history is still there when the
    // mono run begins.
    runSpectral (effect, mono);
    for (int i = n; i < mono.getNumSamples(); ++i)
        ASSERT_NEAR (mono.getSample (0, i), monoIn.getSample (0, i - n), 1.0e-5f) << i;

    // Back to stereo: the right channel carries nothing stale, only the new input N late.
    auto again = noise (2, 4 * n, 3);
    const auto againIn = again;
    runSpectral (effect, again);
    for (int i = 0; i < again.getNumSamples(); ++i)
    {
        // The mono run fed nothing new to the right channel, so its first N samples must be
        // silent. The left would still carry the end of the mono noise, which is why the right
        // alone is compared.
        const float expected = i < n ? 0.0f : againIn.getSample (1, i - n);
        ASSERT_NEAR (again.getSample (1, i), expected, 1.0e-5f) << i;
    }
}

TEST (SpectralEffect, RandomSequenceRunsOnAcrossResetAndPrepare)
{
    Untouched a, b;
    dsp::XorShift reference { 0x2545f491u };
    a.prepare (44100.0, 64);
    const float first = a.draw();
    // Dropping 8 of 32 bits and scaling by 2^-24 gives a float in [0, 1). A float holds 24 bits
    // exactly, so the comparison needs no tolerance.
    EXPECT_EQ (first, static_cast<float> (reference.next() >> 8) * 5.9604645e-8f);
    a.reset();
    a.prepare (96000.0, 64);
    const float second = a.draw();
    EXPECT_EQ (second, static_cast<float> (reference.next() >> 8) * 5.9604645e-8f);
    // Equal seeds but separate state: the draws, reset and prepare on a leave b at the start of
    // the sequence.
    EXPECT_EQ (b.draw(), first);
    EXPECT_EQ (b.draw(), second);
}

TEST (SpectralEffect, PhaseVocoderReadsTheTrueFrequency)
{
    Untouched effect;
    effect.prepare (44100.0, 128);
    PhaseVocoder vocoder;
    vocoder.prepare (effect.getFftSize(), effect.getHop(), effect.getBins());
    std::vector<float> magnitude (static_cast<size_t> (effect.getBins())), frequency (magnitude.size());
    // Frequencies are compared in fractional bins: 1003 / 21.53 is about 46.58. The tolerance of
    // 0.01 bin is about 0.2 Hz.
    const double expected = 1003.0 / effect.getBinWidth();
    int checked = 0;
    effect.onFrame = [&] (SpectralEffect::Frame& frame)
    {
        // Analysis has to run before the early return, because the next frame's frequency is
        // worked out from this frame's phase.
        vocoder.analyse (frame.channels[0], magnitude.data(), frequency.data());
        // Frame 3 is the first whose window the tone fills; from the one after it the phase change
        // between frames is the tone's alone.
        if (frame.frameIndex < 4)
            return;
        const auto peak = static_cast<size_t> (std::max_element (magnitude.begin(), magnitude.end()) - magnitude.begin());
        EXPECT_NEAR (frequency[peak], expected, 0.01) << "frame " << frame.frameIndex;
        ++checked;
    };
    auto buffer = sineBuffer (1003.0, 44100.0, 44100, 0.5f);
    runSpectral (effect, buffer);
    // 44100 / 512 gives 86 whole hops, frames 0 to 85, and skipping four leaves 82. Without this
    // count the test would pass even if the callback had checked nothing.
    EXPECT_GT (checked, 80);
}

TEST (SpectralEffect, NeutralSettingsGiveTheInputDelayedByN)
{
    for (const auto& type : spectralTypes())
        for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
            if (type.hasNeutral)
            for (const bool lowLatency : { false, true })
            {
                SCOPED_TRACE (juce::String (pid::effectKeys[type.type - 1]) + juce::String (" at ") + juce::String (rate) + (lowLatency ? " low latency" : ""));
                SpectralRig rig (type.type, type.adder);
                auto effect = rig.make (type.neutral, lowLatency);
                ASSERT_NE (effect, nullptr);
                effect->prepare (rate, 128);
                // N comes from the full-size rule and not from the effect, so a wrong latency is
                // caught: 4096 at 96 kHz, 1024 in low latency.
                const int n = SpectralEffect::fftSizeFor (rate, false) / (lowLatency ? 4 : 1);
                ASSERT_EQ (effect->latencySamples(), n);
                auto buffer = noise (2, 5 * n, 7);
                buffer.applyGain (0.5f);
                const auto input = buffer;
                runSpectral (*effect, buffer, 100);
                for (int c = 0; c < 2; ++c)
                {
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (buffer.getSample (c, i), 0.0f) << i;
                    for (int i = n; i < buffer.getNumSamples(); ++i)
                        ASSERT_NEAR (buffer.getSample (c, i), input.getSample (c, i - n), 1.0e-5f) << i;
                }
            }
}

TEST (SpectralEffect, NothingAllocatesOrLocksAndSilenceAfterResetIsExact)
{
    for (const auto& type : spectralTypes())
    {
        SCOPED_TRACE (pid::effectKeys[type.type - 1]);
        SpectralRig rig (type.type, type.adder);
        auto effect = rig.make (type.working);
        effect->prepare (48000.0, 128);
        auto busy = noise (2, 48000, 12);
        // Both buffers and the prepare call come before the guard, since they may allocate; what
        // it watches is the processing and the reset.
        juce::AudioBuffer<float> silence (2, 48000);
        silence.clear();
        {
            // A working effect over noise, a reset, then silence from the reset on.
            RealtimeGuard guard;
            runSpectral (*effect, busy);
            effect->reset();
            runSpectral (*effect, silence);
            EXPECT_TRUE (guard.isClean()) << guard.describe();
        }
        // Checked from sample 0 and without a tolerance, so any input history or overlap tail that
        // survived the reset would fail here.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < silence.getNumSamples(); ++i)
                ASSERT_EQ (silence.getSample (c, i), 0.0f) << i;
    }
}

TEST (SpectralEffect, StaysFiniteOverRandomParameters)
{
    for (const auto& type : spectralTypes())
    {
        SCOPED_TRACE (pid::effectKeys[type.type - 1]);
        const bool countsFrames = type.type == pid::Lofi || type.type == pid::Scatter;
        expectFiniteOverRandomParameters (type.type, type.adder, 1000.0f, countsFrames);
    }
}
} // namespace
} // namespace tolvar
