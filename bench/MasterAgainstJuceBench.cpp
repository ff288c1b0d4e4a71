// The master drive and compressor beside what a plug-in developer would build from JUCE's own dsp
// classes for the same job (the same oversampling filters, the same look-ahead, the same band
// split), taking turns on 128-sample stereo blocks at 48 kHz.
#include "MasterCompressEngine.h"
#include "MasterDriveEngine.h"
#include "SideBySide.h"

#include "support/TestSignals.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
// A count, not a time: it has to change with sampleRate to stay at 2 ms.
constexpr int lookAhead = 96;   // 2 ms, as the compressor's
const juce::dsp::ProcessSpec stereo { sampleRate, static_cast<juce::uint32> (blockSize), 2 };

juce::AudioBuffer<float> input()
{
    auto buffer = tolvar::test::noise (2, blockSize, 1);
    buffer.applyGain (0.5f);
    return buffer;
}

// 4x equiripple FIR oversampling at the highest quality with a whole-sample latency, tanh between
// two gains, then a DC blocker, two first-order shelves and the output level.
struct JuceDrive
{
    using Filter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    juce::dsp::Oversampling<float> oversampling { 2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true };
    juce::dsp::Gain<float> inputGain, outputGain, level;
    // The shaper's type is a plain function pointer, which a lambda without captures converts to;
    // the lambda also settles on the float overload of std::tanh.
    juce::dsp::WaveShaper<float, float (*) (float)> shaper { [] (float x) { return std::tanh (x); } };
    Filter dcBlocker, lowShelf, highShelf;

    JuceDrive()
    {
        oversampling.initProcessing (blockSize);
        // What runs between up- and downsampling sees 192 kHz and 512 samples a block, so the two
        // gains are prepared for that and not with stereo.
        const juce::dsp::ProcessSpec fast { sampleRate * 4.0, static_cast<juce::uint32> (blockSize * 4), 2 };
        inputGain.prepare (fast);
        outputGain.prepare (fast);
        // 28 dB is a gain of 25.1 and -14 dB is 0.2, so quiet signals rise by about 14 dB while
        // peaks stop at 0.2. An input of 0.01 leaves the second gain as 0.049.
        inputGain.setGainDecibels (28.0f);
        outputGain.setGainDecibels (-14.0f);
        level.prepare (stereo);
        level.setGainDecibels (-2.0f);
        *dcBlocker.state = *juce::dsp::IIR::Coefficients<float>::makeFirstOrderHighPass (sampleRate, 10.0f);
        // First-order shelves as plain first-order sections (b0, b1, a0, a1).
        *lowShelf.state = juce::dsp::IIR::Coefficients<float> (1.2f, -1.1f, 1.0f, -0.95f);
        *highShelf.state = juce::dsp::IIR::Coefficients<float> (0.8f, -0.5f, 1.0f, -0.6f);
        // The lines above copy coefficients into the state object that both channels of a filter
        // share. They come first because prepare sizes the filter memory from the coefficients'
        // order.
        for (auto* filter : { &dcBlocker, &lowShelf, &highShelf })
            filter->prepare (stereo);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        // up refers to the oversampler's own storage. The gains and the shaper change it in place
        // and processSamplesDown reads it from there into the buffer, so they have to run between
        // the two calls.
        auto up = oversampling.processSamplesUp (block);
        const juce::dsp::ProcessContextReplacing<float> fast (up);
        inputGain.process (fast);
        shaper.process (fast);
        outputGain.process (fast);
        oversampling.processSamplesDown (block);
        const juce::dsp::ProcessContextReplacing<float> context (block);
        dcBlocker.process (context);
        lowShelf.process (context);
        highShelf.process (context);
        level.process (context);
    }
};

// Overdrive at 70 %.
void masterDriveAgainstJuce (benchmark::State& state)
{
    tolvar::MasterSection::DriveEngine engine;
    engine.prepare (sampleRate, blockSize);
    JuceDrive juceDrive;
    tolvar::bench::sideBySide (
        state, input(), sampleRate,
        [&] (juce::AudioBuffer<float>& buffer) { engine.process (buffer, 0, tolvar::MasterSection::Overdrive, 0.7f, 0.3f); },
        [&] (juce::AudioBuffer<float>& buffer) { juceDrive.process (buffer); });
}
BENCHMARK (masterDriveAgainstJuce);

juce::dsp::Compressor<float> juceCompressor (float threshold, float ratio, float attackMs, float releaseMs)
{
    juce::dsp::Compressor<float> c;
    c.prepare (stereo);
    c.setThreshold (threshold);
    c.setRatio (ratio);
    c.setAttack (attackMs);
    c.setRelease (releaseMs);
    return c;
}

// The look-ahead delay, then Squash: one compressor; Maximizer: JUCE's limiter; Multiband: two
// Linkwitz-Riley crossovers and an all-pass, a compressor per band.
struct JuceCompressor
{
    // Compared with MasterSection's values in process; whatever is neither Squash nor Maximizer
    // runs as Multiband.
    int mode;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> delay { lookAhead };
    // A steady level of -8 dB is 12 dB over the threshold; at 4:1 that leaves 3 dB, so it comes
    // out near -17 dB.
    juce::dsp::Compressor<float> wide = juceCompressor (-20.0f, 4.0f, 2.0f, 200.0f);
    juce::dsp::Limiter<float> limiter;
    juce::dsp::LinkwitzRileyFilter<float> low, high, allpass;
    juce::dsp::Compressor<float> bands[3] { juceCompressor (-14.0f, 3.0f, 30.0f, 150.0f), juceCompressor (-11.0f, 3.0f, 0.1f, 150.0f),
                                            juceCompressor (-8.0f, 3.0f, 0.1f, 150.0f) };
    // Low, mid and high band, allocated once so that process needn't. They hold blockSize samples,
    // the number the Multiband path reads from its buffer whatever the buffer's length.
    juce::AudioBuffer<float> split[3] { { 2, blockSize }, { 2, blockSize }, { 2, blockSize } };

    explicit JuceCompressor (int compressorMode) : mode (compressorMode)
    {
        delay.prepare (stereo);
        delay.setDelay (static_cast<float> (lookAhead));
        limiter.prepare (stereo);
        limiter.setThreshold (-6.0f);
        limiter.setRelease (55.0f);
        for (auto* f : { &low, &high, &allpass })
            f->prepare (stereo);
        low.setCutoffFrequency (90.0f);
        high.setCutoffFrequency (2600.0f);
        // Has to equal the cutoff of high: splitting there and adding the halves turns the phase
        // just as this all-pass does, so the low band needs the same turn to line up with the
        // other two when they are summed.
        allpass.setCutoffFrequency (2600.0f);
        allpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        const juce::dsp::ProcessContextReplacing<float> context (block);
        delay.process (context);
        if (mode == tolvar::MasterSection::Squash)
            return wide.process (context);
        if (mode == tolvar::MasterSection::Maximizer)
            return limiter.process (context);

        for (int c = 0; c < 2; ++c)
        {
            const float* in = buffer.getReadPointer (c);
            float* lows = split[0].getWritePointer (c);
            float* mids = split[1].getWritePointer (c);
            float* highs = split[2].getWritePointer (c);
            for (int i = 0; i < blockSize; ++i)
            {
                float l = 0.0f, h = 0.0f;
                // low cuts at 90 Hz and passes its upper part, h, on to high, which cuts at 2600
                // Hz. This form of the call yields both halves, whatever type is set.
                low.processSample (c, in[i], l, h);
                high.processSample (c, h, mids[i], highs[i]);
                lows[i] = allpass.processSample (c, l);
            }
        }
        // The signal now lives in the three bands, so the buffer is emptied before they are added
        // back. Clearing it before the split would lose the input.
        buffer.clear();
        for (int b = 0; b < 3; ++b)
        {
            juce::dsp::AudioBlock<float> band (split[b]);
            bands[b].process (juce::dsp::ProcessContextReplacing<float> (band));
            for (int c = 0; c < 2; ++c)
                buffer.addFrom (c, 0, split[b], c, 0, blockSize);
        }
    }
};

// Each mode at 70 %, with its 2 ms look-ahead.
void masterCompressorAgainstJuce (benchmark::State& state)
{
    const auto mode = static_cast<tolvar::MasterSection::CompMode> (state.range (0));
    tolvar::MasterSection::CompressEngine engine;
    engine.prepare (sampleRate, blockSize);
    JuceCompressor juceCompressor (mode);
    tolvar::bench::sideBySide (
        state, input(), sampleRate, [&] (juce::AudioBuffer<float>& buffer) { engine.process (buffer, 0, mode, 0.7f); },
        [&] (juce::AudioBuffer<float>& buffer) { juceCompressor.process (buffer); });
}
// Three runs, one per mode; the number shown after the mode label is the enum value.
BENCHMARK (masterCompressorAgainstJuce)->Arg (tolvar::MasterSection::Squash)->Arg (tolvar::MasterSection::Maximizer)
    ->Arg (tolvar::MasterSection::Multiband)->ArgName ("mode");
} // namespace
