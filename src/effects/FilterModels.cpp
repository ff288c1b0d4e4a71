/*
 * Filters one or two channels in place with one of five models, each in low-pass, high-pass or
 * band-pass form. process() picks the model; the ladder and 101 models give at most 24 dB/oct
 * themselves, so processTopUp() follows them with plain stages for steeper slopes. Several models
 * share the svf stages, and within one block a channel must not run the same stage twice, since
 * each holds the memory of one signal. The Sallen-Key and 101 models first save their input with
 * copyDry(), then a guard pulls the output down against it. prepare() must come first, with a
 * block size no later block exceeds.
 */
#include "effects/FilterModels.h"

#include "dsp/Conversions.h"

#include <cmath>

namespace tolvar
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float butterworthQ = 0.70710677f;

    // Sallen-Key resonance tables over resonance × 10: low-pass Q, high-pass cutoff scale and Q.
    constexpr std::array<float, 11> lpQ { 0.514f, 0.598f, 0.722f, 0.91f, 1.22f, 1.8f, 3.07f, 5.8f, 15.0f, 40.0f, 80.0f };
    constexpr std::array<float, 11> hpA { 0.52f, 0.605f, 0.714f, 0.86f, 1.01f, 1.1f, 1.08f, 1.06f, 1.06f, 1.11f, 1.19f };
    constexpr std::array<float, 11> hpQ { 0.906f, 1.059f, 1.297f, 1.769f, 2.779f, 4.6f, 9.6f, 23.7f, 30.0f, 40.0f, 50.0f };

    // Clean band-pass Q over resonance × 5, for one pair of stages and for two.
    constexpr std::array<std::array<float, 6>, 2> cleanBpQ { {
        { 0.707f, 1.195f, 1.66f, 2.24f, 2.99f, 3.96f },
        { 0.708f, 0.991f, 1.199f, 1.417f, 1.655f, 1.928f },
    } };

    // A0 .. A4 and the share of the input taken out of the feedback, per ladder mode.
    constexpr std::array<std::array<float, 6>, 6> ladderMixes { {
        { 0.0f, 0.0f, 1.2f, 0.0f, 0.0f, 0.5f },
        { 1.2f, -2.4f, 1.2f, 0.0f, 0.0f, 0.0f },
        { 0.0f, 1.2f, -1.2f, 0.0f, 0.0f, 0.5f },
        { 0.0f, 0.0f, 0.0f, 0.0f, 1.2f, 0.5f },
        { 1.2f, -4.8f, 7.2f, -4.8f, 1.2f, 0.0f },
        { 0.0f, 0.0f, 1.2f, -2.4f, 1.2f, 0.5f },
    } };

    // Geometric interpolation between neighbouring entries; the last pair serves the top.
    template <size_t size>
    float readTable (const std::array<float, size>& table, float x) noexcept
    {
        // The index stops one short of the last entry so that i + 1 exists: x = 10 in an 11-entry
        // table gives i = 9 and f = 1, the last entry. For x = 2.5, lpQ yields the square root of
        // 0.722 × 0.91, about 0.81. Entries must be above zero for the ratio and the power.
        const auto i = static_cast<size_t> (dsp::clampedIndex (x, 0, static_cast<int> (size) - 2));
        const float f = x - static_cast<float> (i);
        return table[i] * std::pow (table[i + 1] / table[i], f);
    }

    float clamp01 (float v) noexcept { return v > 0.0f ? std::fmin (v, 1.0f) : 0.0f; }

    float limitFrequency (float hz, double sampleRate) noexcept
    {
        return std::fmax (20.0f, std::fmin (hz, static_cast<float> (0.499 * sampleRate)));
    }

    // Coefficients of one saturating state-variable stage of the diode and Sallen-Key paths.
    struct NonlinearCoefficients
    {
        // The tangent matches the stage's digital cutoff to the wanted one, and h solves the
        // stage's feedback without a sample of delay. The cutoff must be below half the sample
        // rate, damping is 1 / Q, and saturationDrive may not be 0.
        NonlinearCoefficients (float cutoff, float damping, float saturationDrive, double sampleRate) noexcept
            : g (std::tan (pi * cutoff / static_cast<float> (sampleRate))),
              k (damping),
              h (1.0f / ((k + g) * g + 1.0f)),
              gh (g * h),
              drive (saturationDrive),
              inverseDrive (1.0f / saturationDrive)
        {
        }

        // The order matters: members are initialised as declared, and h needs g and k, gh needs g
        // and h.
        float g, k, h, gh, drive, inverseDrive;
    };

    template <typename Stage>
    float runNonlinear (Stage& stage, float x, const NonlinearCoefficients& c, int response) noexcept
    {
        // The linear band-pass value; lp below is s2 + g * v written out, so it uses v before
        // saturation.
        const float v = c.h * stage.s1 + c.gh * (x - stage.s2);
        // Dividing by the drive keeps the gain at 1 for small signals and caps the band-pass, and
        // so the resonance, at 1 / drive: 1.6 allows at most 0.625.
        const float bp = std::tanh (c.drive * v) * c.inverseDrive;
        const float lp = stage.s2 + c.gh * stage.s1 + c.g * c.gh * (x - stage.s2);
        // Trapezoidal integrators: the new state is twice the output less the old state. s1 takes
        // the saturated value, which is what limits the ringing.
        stage.s1 = 2.0f * bp - stage.s1;
        stage.s2 = 2.0f * lp - stage.s2;
        if (response == FilterModels::lowPass)
            return lp;
        if (response == FilterModels::bandPass)
            return bp;
        return x - c.k * bp - lp;
    }

    dsp::SvfFilter::Output svfOutput (int response) noexcept
    {
        using Output = dsp::SvfFilter::Output;
        return response == FilterModels::highPass ? Output::highPass
             : response == FilterModels::bandPass ? Output::bandPass
                                                  : Output::lowPass;
    }
} // namespace

//==============================================================================
Ladder::Ladder()
{
    saturation.initialise ([] (float x) { return std::tanh (x); }, -5.0f, 5.0f, 128);
    state.resize (2);
    setMix (lowPass12);
}

void Ladder::prepare (const juce::dsp::ProcessSpec& spec, double seconds)
{
    rampSeconds = seconds;
    // Times the cutoff, this is the exponent of a one-pole coefficient: 1200 Hz at 48000 Hz gives
    // exp(-0.157), about 0.855.
    cutoffScaler = -2.0f * pi / static_cast<float> (spec.sampleRate);
    const auto length = static_cast<int> (std::floor (spec.sampleRate * rampSeconds));
    cutoffTransform.setRampLength (length);
    scaledResonance.setRampLength (length);
    cutoffTransform.setTarget (std::exp (cutoffScaler * cutoffHz));
    state.assign (juce::jmax<size_t> (1, spec.numChannels), {});
    reset();
}

void Ladder::reset() noexcept
{
    for (auto& s : state)
        s.fill (0.0f);
    cutoffTransform.setCurrentAndTarget (cutoffTransform.getTargetValue());
    scaledResonance.setCurrentAndTarget (scaledResonance.getTargetValue());
}

void Ladder::setMix (int newMode) noexcept
{
    // Each row weights the ladder's five taps, so rows must follow the order of the mode numbers.
    // 1.2, -2.4, 1.2 is 1.2 times (1 - pole) squared, a two-pole high-pass; a lone 1.2 in A4 is
    // the four-pole low-pass.
    const auto& row = ladderMixes[static_cast<size_t> (newMode)];
    std::copy (row.begin(), row.begin() + 5, mix.begin());
    comp = row[5];
}

void Ladder::setMode (int newMode) noexcept
{
    newMode = juce::jlimit (0, static_cast<int> (bandPass24), newMode);
    // Called for every block: without this return the reset() below would wipe the ladder's memory
    // each time.
    if (newMode == mode)
        return;
    setMix (newMode);
    mode = newMode;
    reset();
}

void Ladder::setCutoffFrequencyHz (float hz) noexcept
{
    cutoffHz = hz;
    cutoffTransform.setTarget (std::exp (cutoffScaler * hz));
}

void Ladder::setResonance (float newResonance) noexcept
{
    // The cap gives 0.1 + 0.9 * 0.98 = 0.982, and four times that is 3.928, just under the loop
    // gain of 4 at which a four-pole ladder oscillates by itself.
    resonance = std::fmax (0.0f, std::fmin (newResonance, 0.98f));
    scaledResonance.setTarget (0.1f + 0.9f * resonance);
}

void Ladder::setDrive (float inputDrive, float feedbackDrive, float inputGain, float feedbackGain) noexcept
{
    drive = inputDrive;
    drive2 = feedbackDrive;
    gain = inputGain;
    gain2 = feedbackGain;
}

// One ladder's working copy for a block: the state and constants in locals, the ramps by reference.
struct Ladder::Run
{
    // Copies the state so the sample loop works on locals; the destructor writes it back, so the
    // ladder's own state is stale while a Run exists. Only state[0] is used, so each channel needs
    // its own Ladder.
    explicit Run (Ladder& l) noexcept
        : ladder (l), s (l.state[0]), m (l.mix), k (l.comp), d (l.drive), d2 (l.drive2), gn (l.gain), gn2 (l.gain2)
    {
    }
    ~Run() { ladder.state[0] = s; }

    // While both ramps rest their values hold for the block, and so does everything made of them.
    bool steady() const noexcept { return ! ladder.cutoffTransform.isSmoothing() && ! ladder.scaledResonance.isSmoothing(); }

    float operator() (float x) noexcept
    {
        const float c = ladder.cutoffTransform.getNextValue();
        const float q = ladder.scaledResonance.getNextValue();
        return step (x, c, 1.0f - c, 4.0f * q);
    }

    float operator() (float x, float c, float g, float q4) noexcept { return step (x, c, g, q4); }

    float step (float x, float c, float g, float q4) noexcept
    {
        // The table clamps too, but a NaN would index outside it; it lands on the lower end instead.
        // Comparisons rather than fmin, which is a library call per sample here.
        const auto saturate = [this] (float v) noexcept
        {
            return ladder.saturation.processSampleUnchecked (v >= -5.0f ? (v < 5.0f ? v : 5.0f) : -5.0f);
        };

        // The two shares add up to 1, so each pole passes a constant signal unchanged.
        const float b0 = g * 0.7692308f;
        const float b1 = g * 0.23076923f;
        const float dx = gn * saturate (d * x);
        // Feedback comes from the fourth pole's previous output, s[4]. The k share returns part of
        // the input that feedback would cancel: with k = 0.5 and q4 = 2.2 the input counts 1 + 1.1
        // = 2.1 times, which keeps lows from thinning as resonance rises.
        const float a = dx - q4 * (gn2 * saturate (d2 * s[4]) - k * dx);
        const float b = b1 * s[0] + c * s[1] + b0 * a;
        const float cc = b1 * s[1] + c * s[2] + b0 * b;
        const float dd = b1 * s[2] + c * s[3] + b0 * cc;
        const float e = b1 * s[3] + c * s[4] + b0 * dd;
        s = { a, b, cc, dd, e };
        return m[0] * a + m[1] * b + m[2] * cc + m[3] * dd + m[4] * e;
    }

    Ladder& ladder;
    std::array<float, 5> s;
    const std::array<float, 5> m;
    const float k, d, d2, gn, gn2;
};

void Ladder::processPair (Ladder& first, Ladder* second, float* a, float* b, int numSamples) noexcept
{
    Run x (first);
    if (second == nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
            a[i] = x (a[i]);
        return;
    }
    // Both channels in one pass, so the two recursions overlap in the processor.
    Run y (*second);
    if (x.steady() && y.steady())
    {
        const float cx = first.cutoffTransform.getTargetValue(), cy = second->cutoffTransform.getTargetValue();
        const float qx = 4.0f * first.scaledResonance.getTargetValue(), qy = 4.0f * second->scaledResonance.getTargetValue();
        const float gx = 1.0f - cx, gy = 1.0f - cy;
        for (int i = 0; i < numSamples; ++i)
        {
            a[i] = x (a[i], cx, gx, qx);
            b[i] = y (b[i], cy, gy, qy);
        }
        return;
    }
    for (int i = 0; i < numSamples; ++i)
    {
        a[i] = x (a[i]);
        b[i] = y (b[i]);
    }
}

//==============================================================================
void FilterModels::prepare (double newSampleRate, int maximumBlockSize, float cutoff, float resonance)
{
    sampleRate = newSampleRate;
    const int length = juce::jmax (1, maximumBlockSize);
    // Left uncleared, since copyDry() fills it before a guard reads it. Its length limits the
    // block size the guarded models accept.
    dry.setSize (2, length, false, false, true);

    const float c0 = limitFrequency (cutoff, sampleRate);
    const juce::dsp::ProcessSpec mono { sampleRate, static_cast<juce::uint32> (length), 1 };
    for (auto& group : svf)
        for (auto& stage : group)
            stage.reset();

    for (auto& ladder : ladders)
    {
        ladder.prepare (mono, 0.002);
        ladder.setMode (Ladder::lowPass24);
        // This and the resonance only set ramp targets; the reset() that FilterCore::prepare()
        // calls later makes the ramps land on them.
        ladder.setCutoffFrequencyHz (c0);
        ladder.setResonance (resonance);
        ladder.setDrive (1.0f, 1.0f, 1.0006f, 1.0006f);
    }
}

void FilterModels::reset() noexcept
{
    for (auto& group : svf)
        for (auto& stage : group)
            stage.reset();
    for (auto& ladder : ladders)
        ladder.reset();
    state = {};
}

void FilterModels::process (juce::AudioBuffer<float>& buffer, int numChannels, int model, const Block& block) noexcept
{
    numChannels = juce::jlimit (0, 2, juce::jmin (numChannels, buffer.getNumChannels()));
    if (numChannels == 0 || buffer.getNumSamples() == 0)
        return;

    // The numbers are those of Filter::Model; anything else runs clean. Top-up follows only models
    // 1 and 4, because the others build their slope from their own stages.
    switch (model)
    {
        case 1:
            processLadder (buffer, numChannels, block);
            processTopUp (buffer, numChannels, block);
            break;
        case 2:
            processDiode (buffer, numChannels, block);
            break;
        case 3:
            processSallenKey (buffer, numChannels, block);
            break;
        case 4:
            process101 (buffer, numChannels, block);
            processTopUp (buffer, numChannels, block);
            break;
        default:
            processClean (buffer, numChannels, block);
            break;
    }
}

void FilterModels::runSvf (int channel, int stage, SvfOutput output, float cutoff, float q, float* data,
                           int numSamples) noexcept
{
    auto& filter = svf[static_cast<size_t> (channel)][static_cast<size_t> (stage)];
    filter.setDesign (cutoff, q, sampleRate);
    filter.run (output, data, numSamples);
}

void FilterModels::runSvfPair (juce::AudioBuffer<float>& buffer, int numChannels, int stage, SvfOutput output,
                               const std::array<float, 2>& cutoffs, float q) noexcept
{
    const auto s = static_cast<size_t> (stage);
    svf[0][s].setDesign (cutoffs[0], q, sampleRate);
    auto* second = numChannels > 1 ? &svf[1][s] : nullptr;
    if (second != nullptr)
        second->setDesign (cutoffs[1], q, sampleRate);
    dsp::SvfFilter::runPair (svf[0][s], second, output, buffer.getWritePointer (0),
                             second != nullptr ? buffer.getWritePointer (1) : nullptr, buffer.getNumSamples());
}

void FilterModels::processClean (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept
{
    const float r = block.resonance;

    if (block.response != bandPass)
    {
        // Each of the N stages peaks by its share of 23.9 dB; Q is where a two-pole peaks by P in power.
        const float peakDb = r < 0.0f ? 0.0f : 23.9f * std::fmin (r, 1.0f);
        const float amplitude = dsp::unflooredDbToGain (peakDb / static_cast<float> (block.stages));
        const float p = amplitude * amplitude;
        // Solves for the Q of a two-pole whose peak is the wanted power p. Resonance 0 gives p = 1
        // and Q = 0.707, no peak; resonance 0.5 over 2 stages gives 5.975 dB each, p = 3.96 and Q
        // = 1.92. fmax keeps rounding from taking the inner root of a negative number.
        const float q = std::sqrt ((p + std::sqrt (std::fmax (p * p - p, 0.0f))) * 0.5f);
        for (int stage = 0; stage < block.stages; ++stage)
            runSvfPair (buffer, numChannels, stage, svfOutput (block.response), block.cutoff, q);
        return;
    }

    // Band-pass: low-pass + high-pass pairs; steeper settings than two pairs stay at two.
    const int pairs = juce::jmin (block.stages, 2);
    const float q = readTable (cleanBpQ[static_cast<size_t> (pairs - 1)], 5.0f * clamp01 (r));
    for (int pair = 0; pair < pairs; ++pair)
    {
        runSvfPair (buffer, numChannels, 2 * pair, SvfOutput::lowPass, block.cutoff, q);
        runSvfPair (buffer, numChannels, 2 * pair + 1, SvfOutput::highPass, block.cutoff, q);
    }
}

void FilterModels::processLadder (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept
{
    const int n = buffer.getNumSamples();
    const bool steep = block.slope > 0;
    const int mode = block.response == highPass ? (steep ? Ladder::highPass24 : Ladder::highPass12)
                   : block.response == bandPass ? (steep ? Ladder::bandPass24 : Ladder::bandPass12)
                                                : (steep ? Ladder::lowPass24 : Ladder::lowPass12);
    const float r = std::fmax (0.0f, std::fmin (block.response == bandPass ? block.resonance * 0.7f : block.resonance,
                                                0.98f));

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& ladder = ladders[static_cast<size_t> (ch)];
        // The mode goes first: a change resets the ladder and lands its ramps on the old targets,
        // so the new cutoff still glides in.
        ladder.setMode (mode);
        ladder.setCutoffFrequencyHz (block.cutoff[static_cast<size_t> (ch)]);
        ladder.setResonance (r);
        ladder.setDrive (1.0f, 1.0f, 1.0006f, 1.0006f);
    }
    const bool stereo = numChannels > 1;
    Ladder::processPair (ladders[0], stereo ? &ladders[1] : nullptr, buffer.getWritePointer (0),
                         stereo ? buffer.getWritePointer (1) : nullptr, n);

    if (block.response == bandPass)
    {
        const auto scaled = [&] (float factor) {
            return std::array<float, 2> { limitFrequency (factor * block.cutoff[0], sampleRate),
                                          limitFrequency (factor * block.cutoff[1], sampleRate) };
        };
        // Narrows the band on both sides: around 1000 Hz the cuts sit at 650 and 1550 Hz. Stages 2
        // and 3 leave 0 and 1 to processTopUp().
        runSvfPair (buffer, numChannels, 2, SvfOutput::highPass, scaled (0.65f), butterworthQ);
        runSvfPair (buffer, numChannels, 3, SvfOutput::lowPass, scaled (1.55f), butterworthQ);
    }
}

void FilterModels::processDiode (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept
{
    const int n = buffer.getNumSamples();
    // Damping is 1 / Q: resonance 0.2 gives 1.6, a Q of 0.625, and from 0.975 up the floor of 0.05
    // holds Q at 20, so damping never reaches 0.
    const float k = std::fmax (2.0f - 2.0f * block.resonance, 0.05f);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const NonlinearCoefficients c (block.cutoff[static_cast<size_t> (ch)], k, 1.6f, sampleRate);
        auto& stages = state[static_cast<size_t> (ch)].nonlinear;
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
        {
            float x = data[i];
            for (int stage = 0; stage < block.stages; ++stage)
                x = runNonlinear (stages[static_cast<size_t> (stage)], x, c, block.response);
            data[i] = x;
        }
    }
}

void FilterModels::processSallenKey (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept
{
    const int n = buffer.getNumSamples();
    const float x10 = 10.0f * clamp01 (block.resonance);
    const float qLow = readTable (lpQ, x10);
    const float aHigh = readTable (hpA, x10);
    const float qHigh = readTable (hpQ, x10);
    // Drive from 0 to 24 dB doubles this three times, from 0.5 to 4, which lowers each stage's
    // saturation cap from 2 to 0.25.
    const float drive = 0.5f * std::exp2 (block.drive * 3.0f / 24.0f);
    // Applied after the table scales the cutoff: 20000 Hz × 1.19 is 23800 Hz, beyond half of 44100
    // Hz, and becomes 21609 Hz.
    const float ceiling = static_cast<float> (0.49 * sampleRate);

    const bool highPart = block.response != lowPass;
    const bool lowPart = block.response != highPass;
    // For slope indices 0 to 3, a high-pass has 1, 1, 2 and 2 stages and the low side 1, 2, 3 and
    // 3.
    const int highStages = block.slope >= 2 && block.response == highPass ? 2 : 1;
    const int lowStages = 1 + (block.slope > 0 ? 1 : 0) + (block.slope >= 2 ? 1 : 0);
    // Band-pass gives stage memory 0 to its high-pass, so its low-pass stages start at 1 and end
    // at 3 at most.
    const int firstLow = block.response == lowPass ? 0 : 1;

    // Taken before the loop overwrites the buffer; both guards compare with it.
    copyDry (buffer, numChannels);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float fc = block.cutoff[static_cast<size_t> (ch)];
        const NonlinearCoefficients high (std::fmin (fc * aHigh, ceiling), 1.0f / qHigh, drive, sampleRate);
        const NonlinearCoefficients low (std::fmin (0.97f * fc, ceiling), 1.0f / qLow, drive, sampleRate);
        auto& stages = state[static_cast<size_t> (ch)].nonlinear;
        auto* data = buffer.getWritePointer (ch);

        for (int i = 0; i < n; ++i)
        {
            float y = data[i];
            if (highPart)
                for (int stage = 0; stage < highStages; ++stage)
                    y = runNonlinear (stages[static_cast<size_t> (stage)], y, high, highPass);
            if (lowPart)
                for (int stage = 0; stage < lowStages; ++stage)
                    y = runNonlinear (stages[static_cast<size_t> (firstLow + stage)], y, low, lowPass);
            data[i] = block.response == bandPass ? y * 1.12f : y;
        }

        if (block.response == lowPass)
            peakGuard (data, ch, n);
        else
            powerGuard (data, ch, n);
    }
}

void FilterModels::process101 (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept
{
    const int n = buffer.getNumSamples();
    const float rc = clamp01 (block.resonance);
    copyDry (buffer, numChannels);

    if (block.response == bandPass)
    {
        const float width = 0.51f * std::exp (1.41f * rc);
        // Two stages follow, so the gain divides by the width once for each. Full resonance adds
        // 15 * (1 - exp(-3.6)), about 14.6 dB, before drive.
        const float level = dsp::unflooredDbToGain (15.0f * (1.0f - std::exp (-3.6f * rc)) + block.drive)
                          / (width * width);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float fc = block.cutoff[static_cast<size_t> (ch)];
            auto* data = buffer.getWritePointer (ch);
            runSvf (ch, 2, SvfOutput::bandPass, fc, width, data, n);
            runSvf (ch, 3, SvfOutput::bandPass, fc, width, data, n);
            juce::FloatVectorOperations::multiply (data, level, n);
            powerGuard (data, ch, n);
        }
        return;
    }

    const bool high = block.response == highPass;
    const bool steep = block.slope > 0;
    // High-pass feedback stays below 4; low-pass reaches 4.25 + 0.5 = 4.75 at full resonance, past
    // the point where four equal poles oscillate by themselves, so the tanh below bounds the
    // level.
    const float k = high ? 3.9f * rc : 4.25f * rc + 2.5f * std::fmax (rc - 0.8f, 0.0f);
    const float driveGain = dsp::unflooredDbToGain (block.drive);
    // The 1 + k makes up for what feedback takes from a constant signal, so lows keep their level
    // as resonance rises.
    const float inputGain = high ? driveGain : (1.0f + k) * driveGain;
    const float dryShare = 0.022f * std::pow (driveGain, 1.6f);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float t = std::tan (pi * block.cutoff[static_cast<size_t> (ch)] / static_cast<float> (sampleRate));
        const float g = t / (1.0f + t);
        const float g2 = g * g, g3 = g2 * g, g4 = g3 * g;
        // With each pole giving g * in + (1 - g) * state, the fourth output is g4 * u + (1 - g) *
        // s. Solving the loop for u yields this factor and the denominator, with no delay in the
        // feedback.
        const float feedback = k * (1.0f - g);
        const float denominator = 1.0f / (1.0f + k * g4);
        auto& p = state[static_cast<size_t> (ch)].onePole;
        auto* data = buffer.getWritePointer (ch);

        for (int i = 0; i < n; ++i)
        {
            const float x = data[i];
            const float s = g3 * p[0] + g2 * p[1] + g * p[2] + p[3];
            const float u = 3.3333333f * std::tanh (0.3f * (inputGain * x - feedback * s) * denominator);
            std::array<float, 4> y {};
            float in = u;
            for (size_t pole = 0; pole < 4; ++pole)
            {
                // One trapezoidal pole: the state moves by twice v, the output by once. The sum s
                // above must be read before these updates.
                const float v = (in - p[pole]) * g;
                y[pole] = p[pole] + v;
                p[pole] = y[pole] + v;
                in = y[pole];
            }
            // The weights are those of (1 - pole) to the power 4 or 2. They sum to 0, so a
            // constant input leaves only the dry share.
            if (high)
                data[i] = dryShare * x + (steep ? u - 4.0f * y[0] + 6.0f * y[1] - 4.0f * y[2] + y[3]
                                                : u - 2.0f * y[0] + y[1]);
            else
                data[i] = steep ? y[3] : y[1];
        }

        if (high)
            powerGuard (data, ch, n);
        else
            peakGuard (data, ch, n);
    }
}

void FilterModels::processTopUp (juce::AudioBuffer<float>& buffer, int numChannels, const Block& block) noexcept
{
    // The ladder and 101 cores give 12 dB/oct at the lowest slope and 24 above it.
    const int extra = block.slope <= 0 ? block.stages - 1 : block.stages - 2;
    // Slope indices 0 and 1 need none, 2 needs one and 3 needs two. The Butterworth Q lets
    // low-pass and high-pass stages add slope without a further peak.
    for (int stage = 0; stage < extra; ++stage)
        runSvfPair (buffer, numChannels, stage, svfOutput (block.response), block.cutoff, butterworthQ);
}

void FilterModels::copyDry (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        dry.copyFrom (ch, 0, buffer, ch, 0, buffer.getNumSamples());
}

// Limits the output to the followed input peak, or to 0.4 if that is higher. Levels rise in about
// 0.5 ms and fall over about 200 ms. With an input level of 0.2 and an output level of 0.8 the
// sample is halved.
void FilterModels::peakGuard (float* data, int channel, int numSamples) noexcept
{
    const float rise = dsp::onePoleCoefficient (0.0005f, sampleRate);
    const float fall = dsp::onePoleCoefficient (0.2f, sampleRate);
    const auto follow = [rise, fall] (float& level, float v) noexcept
    {
        const float c = level < v ? rise : fall;
        level = c * level + (1.0f - c) * v;
    };

    auto& s = state[static_cast<size_t> (channel)];
    const auto* reference = dry.getReadPointer (channel);
    for (int i = 0; i < numSamples; ++i)
    {
        follow (s.dryLevel, std::abs (reference[i]));
        // Follows the sample before it is scaled, so the gain does not feed back into its own
        // measurement.
        follow (s.wetLevel, std::abs (data[i]));
        // Silence still lets the filter ring up to the floor before it is held.
        const float allowed = std::fmax (s.dryLevel, 0.4f);
        if (s.wetLevel > allowed)
            data[i] *= allowed / s.wetLevel;
    }
}

// Works like peakGuard() but on mean squares over about 20 ms, kept in the same two level fields.
// The floor is an RMS of 0.283.
void FilterModels::powerGuard (float* data, int channel, int numSamples) noexcept
{
    const float c = dsp::onePoleCoefficient (0.02f, sampleRate);
    auto& s = state[static_cast<size_t> (channel)];
    const auto* reference = dry.getReadPointer (channel);
    for (int i = 0; i < numSamples; ++i)
    {
        s.dryLevel = c * s.dryLevel + (1.0f - c) * reference[i] * reference[i];
        s.wetLevel = c * s.wetLevel + (1.0f - c) * data[i] * data[i];
        const float allowed = std::fmax (s.dryLevel, 0.080088995f);
        // The root turns a power ratio into a gain: an output power of 0.32 against the floor of
        // 0.08 gives 0.5.
        if (s.wetLevel > allowed)
            data[i] *= std::sqrt (allowed / s.wetLevel);
    }
}
} // namespace tolvar
