/*
 * Shifts the phase of the signal with chains of all-pass filters inside a resonant feedback loop,
 * swept by an LFO or by steps taken at onsets. SwirlCore oversamples each block, recomputes the
 * filter coefficients every 16 samples and runs each channel through one or two sections whose
 * structure comes from a style table. SwirlEffect declares the parameters and passes the sweep on
 * for display. responseDb computes the same filter's curve analytically, so a change to the
 * section's structure has to be made in both places. prepare must precede process, which does
 * nothing until the oversampler exists.
 */
#include "effects/Swirl.h"

#include "ModulationEngine.h"
#include "dsp/Conversions.h"
#include "effects/Throb.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

namespace tolvar
{
namespace
{
    // Drops decimals as the value grows: 1500 Hz reads "1.50 kHz" and 12000 Hz "12.0 kHz".
    juce::String frequencyText (float v)
    {
        const float hz = knobSweep (v, 5.0f, 4000.0f);
        if (hz >= 1000.0f)
            return juce::String (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
        return (hz < 100.0f ? juce::String (hz, 1) : juce::String (hz, 0)) + " Hz";
    }

    // Repeats the formula of lfoRate, so that the text shows the rate that is heard; the two must
    // stay alike. Half travel gives 10^0.114, shown as "1.3 Hz".
    juce::String rateText (float v)
    {
        const float exponent = v < 0.0f ? -2.296f : 4.82f * juce::jmin (v, 1.0f) - 2.296f;
        const float hz = juce::jlimit (0.02f, 100.0f, std::pow (10.0f, exponent));
        if (hz < 1.0f)
            return juce::String (hz, 2) + " Hz";
        return (hz < 10.0f ? juce::String (hz, 1) : juce::String (hz, 0)) + " Hz";
    }

    // The custom points feed the LFO through bindings of their own.
    constexpr ReadElsewhere customPattern { "the custom LFO's own binding" };

    // One triangle over the points: closed at the first, open at the middle.
    float customDefault (int point)
    {
        const float position = static_cast<float> (point) * 0.0625f;
        return point < SwirlEffect::numCustomPoints / 2 ? position : 2.0f - position;
    }
} // namespace

namespace
{
    // The length of each sync division in quarter notes.
    constexpr double divBeats[] = { 0.125, 0.25, 0.5, 1, 2, 4, 8, 16 };

    // The step source's levels, taken in turn, one per onset.
    constexpr float stepLevels[] = { 0.484f, 0.403f, 0.673f, 0.642f, 0.258f, 0.223f, 0.189f, 0.447f, 0.148f, 0.962f,
                                     0.742f, 0.28f, 0.101f, 0.063f, 0.038f, 0.057f, 0.164f, 0.465f, 0.245f, 0.27f,
                                     0.591f, 0.541f, 0.006f, 0.472f, 0.437f, 0.808f, 1.0f, 0.148f, 0.465f, 0.248f,
                                     0.283f, 0.623f, 0.61f, 0.201f, 0.55f, 0.899f, 0.635f, 0.553f, 0.472f, 0.421f,
                                     0.742f, 0.811f, 0.742f, 0.34f, 0.314f, 0.572f, 0.44f, 0.767f, 0.836f, 0.789f,
                                     0.484f, 0.635f, 0.484f, 0.855f, 0.05f, 0.28f, 0.811f, 0.113f, 0.113f };
    // Must equal the length of stepLevels, since the counter is wrapped by it.
    constexpr int numStepLevels = 59;

    // The rate the response is designed at (the oversampled rate of 48 kHz).
    constexpr double designRate = 96000.0;

    // Exponential sweep from 5 Hz to 20 kHz; half travel gives about 316 Hz.
    double sweptFrequency (float knob) noexcept { return knob < 0.0f ? 5.0 : 5.0 * std::pow (4000.0, std::min (knob, 1.0f)); }

    // The exponent runs from -2.296 to 2.524, wider than the allowed rates, so both ends of the
    // knob have a flat stretch at 0.02 and 100 Hz.
    double lfoRate (float knob) noexcept
    {
        const double exponent = knob < 0.0f ? -2.296 : 4.82 * std::min (knob, 1.0f) - 2.296;
        return std::clamp (std::pow (10.0, exponent), 0.02, 100.0);
    }

    // Coefficient a of the first-order all-pass (a + z^-1) / (1 + a z^-1), whose phase passes -90
    // degrees at the corner. A corner at a quarter of the rate gives t = 1 and a = 0, a plain
    // one-sample delay. The limits keep the tangent finite and a above -1, even when modulation
    // pushes the corner far out.
    float allPassCoefficient (double corner, double rate) noexcept
    {
        const double t = std::tan (juce::MathConstants<double>::pi * std::clamp (corner, 2.0, 0.45 * rate) / rate);
        return static_cast<float> ((t - 1.0) / (t + 1.0));
    }

    double highPassTan (double corner, double rate) noexcept
    {
        return std::tan (juce::MathConstants<double>::pi * std::clamp (corner, 1.0, 0.45 * rate) / rate);
    }

    // The loop gain and the output compensation of a resonance amount in a style.
    struct Loop
    {
        float gain, compensation;
    };

    // Turns a resonance in dB into a loop gain: 20 dB gives 1 - 10^-1 = 0.9, as a loop peaks at 1
    // / (1 - gain). A dual style has two sections in series, so each takes half the dB, here
    // 0.684. The limit of 80 dB holds the gain below 1 before the style's scale is applied.
    Loop loopOf (const swirl::Style& style, float r) noexcept
    {
        const float amount = r < 0.0f ? 0.0f : std::min (r, 80.0f);
        const float q = amount * style.resonanceScale + style.resonanceOffset;
        const float s = 1.0f - std::pow (10.0f, -std::clamp (q, 0.0f, 80.0f) / (style.dual ? 40.0f : 20.0f));
        return { s * style.feedbackScale, dsp::dbToGain (style.resonanceCompensation * -0.241f * amount) };
    }

    // Every built-in shape returns 0 to 1 for a phase of any size, as only the fraction of the
    // cycle is used. The case numbers follow the order of shapeNames().
    float lfoShape (int shape, double phase, const std::array<float, SwirlCore::numCustomPoints>& custom) noexcept
    {
        const float p = static_cast<float> (phase - std::floor (phase));
        const float triangle = p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p;
        switch (shape)
        {
            case 0: return triangle;
            case 1: return triangle * triangle * triangle;
            case 2: return p;
            case 3: return 1.0f - p;
            // Zero up to an eighth of the cycle, up to 1 at three eighths, held until five eighths
            // and back to zero at seven eighths.
            case 4: return std::clamp (p < 0.5f ? 4.0f * p - 0.5f : 3.5f - 4.0f * p, 0.0f, 1.0f);
            case 5: return p < 0.5f ? 1.0f : 0.0f;
            case 6: return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * p);
            default: break;
        }
        // The custom points are held as 32 steps without interpolation. The index is clamped
        // because the fraction can round up to 1.0 as a float.
        return custom[static_cast<size_t> (dsp::clampedIndex (32.0f * p, 0, 31))];
    }

    // Narrows the sweep as the base frequency rises: 0.557 at 400 Hz and about 0.1 less for each
    // octave above, so 1600 Hz gives 0.36.
    float sweepScale (double hz) noexcept
    {
        return std::clamp (0.557f - 0.0985f * static_cast<float> (std::log2 (std::max (hz, 1.0) / 400.0)), 0.1f, 1.0f);
    }

    int styleIndex (float v) noexcept { return dsp::clampedIndex (v, 0, 70); }
} // namespace

float SwirlCore::resonanceAmount (float knob) noexcept
{
    const float k = std::clamp (knob, 0.0f, 1.0f);
    if (k > 0.95f)
        return 45.0f + (k - 0.95f) / 0.05f * 135.0f;
    if (k > 0.75f)
        return 20.0f + (k - 0.75f) / 0.2f * 25.0f;
    if (k > 0.5f)
        return 10.0f + (k - 0.5f) / 0.25f * 10.0f;
    if (k > 0.25f)
        return 3.0f + (k - 0.25f) / 0.25f * 7.0f;
    return k / 0.25f * 3.0f;
}

// Evaluates the transfer function at one frequency with z^-1 on the unit circle. The LFO, the
// analog stage, the mix and the input and output gains are left out. It works at a fixed design
// rate, so the curve does not follow the session's sample rate.
float SwirlEffect::responseDb (int styleNumber, float frequencyHz, float resonanceKnob, float hz) noexcept
{
    using Complex = std::complex<double>;
    const auto& s = swirl::styles[static_cast<size_t> (std::clamp (styleNumber, 0, 70))];
    const Complex z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / designRate);
    const auto allPass = [&] (float multiplier) {
        const double a = allPassCoefficient (static_cast<double> (multiplier) * frequencyHz, designRate);
        return (a + z1) / (1.0 + a * z1);
    };

    Complex y = std::pow (allPass (s.corner), s.stages);
    if (s.chainDelay != 0)
        y *= z1;
    // A style without feedback stages of its own feeds back the main chain, including the chain
    // delay.
    Complex b = s.feedbackStages > 0 ? std::pow (allPass (s.feedbackCorner), s.feedbackStages) : y;
    if (s.feedbackAllPass > 0.0f)
        b *= allPass (s.feedbackAllPass);
    if (s.feedbackHighPass > 0.0f)
    {
        const double t = highPassTan (static_cast<double> (s.feedbackHighPass) * frequencyHz, designRate);
        b *= (1.0 - z1) / ((1.0 + t) + (t - 1.0) * z1);
    }
    if (s.feedbackDelay != 0)
        b *= z1;

    const auto loop = loopOf (s, SwirlCore::resonanceAmount (resonanceKnob));
    // Closing the loop divides by 1 - gain * feedback; the resonant peaks lie where this comes
    // near zero.
    const Complex denominator = 1.0 - static_cast<double> (loop.gain) * b;
    Complex h = (static_cast<double> (s.loopDry) + static_cast<double> (s.wet) * y) / denominator + static_cast<double> (s.direct);
    // The second section shares the loop and chain of the first and differs only in its mixing
    // weights.
    if (s.dual)
        h *= (static_cast<double> (s.loopDry2) + static_cast<double> (s.wet2) * y) / denominator + static_cast<double> (s.direct2);
    // The small term keeps the logarithm finite in a perfect notch, which then reads -180 dB.
    return static_cast<float> (20.0 * std::log10 (std::abs (h) * s.output * loop.compensation + 1.0e-9));
}

// Sample rates below 70 kHz are doubled, so 48 kHz runs at 96 kHz, while 96 kHz stays as it is.
// Ramp lengths and filters use the oversampled rate, since they advance inside the oversampled
// loop.
void SwirlCore::prepare (double newSampleRate, int maximumBlockSize, const Settings& settings)
{
    sampleRate = newSampleRate;
    const int stages = sampleRate < 70000.0 ? 1 : 0;
    oversampledRate = sampleRate * (1 << stages);
    oversampler = std::make_unique<dsp::Oversampler> (dsp::Oversampler::Config { 2, stages, false, true, true });
    oversampler->prepare (std::max (maximumBlockSize, 1));
    latency = oversampler->latencySamples();
    for (auto& blocker : dcBlockers)
        blocker.prepare (oversampledRate);
    const int shortRamp = static_cast<int> (std::floor (0.02 * oversampledRate));
    for (auto* ramp : { &inputGain, &outputGain, &mix, &resonance })
        ramp->setRampLength (shortRamp);
    logFrequency.setRampLength (static_cast<int> (std::floor (0.03 * oversampledRate)));
    reset (settings);
}

void SwirlCore::setTargets (const Settings& s) noexcept
{
    inputGain.setTarget (dsp::dbToGain (s.input));
    outputGain.setTarget (dsp::dbToGain (s.output));
    mix.setTarget (std::clamp (s.mix, 0.0f, 1.0f));
    // Smoothing the logarithm makes the frequency glide evenly in octaves rather than in Hz.
    logFrequency.setTarget (static_cast<float> (std::log2 (sweptFrequency (s.frequency))));
    resonance.setTarget (resonanceAmount (s.resonance));
}

// Clears the signal memory, then puts every ramp directly on its target, so that playback starts
// at the set values instead of gliding there from old ones. The oversampler may not exist yet,
// hence the check.
void SwirlCore::reset (const Settings& settings) noexcept
{
    lfoPhase = 0.0;
    for (auto& channel : sections)
        for (auto& section : channel)
            section.clear();
    if (oversampler != nullptr)
        oversampler->reset();
    step = StepSource();
    for (size_t c = 0; c < 2; ++c)
    {
        detectors[c].level = 0.0f;
        dcBlockers[c].clear();
    }
    setTargets (settings);
    for (auto* ramp : { &inputGain, &outputGain, &mix, &logFrequency, &resonance })
        ramp->setCurrentAndTarget (ramp->getTargetValue());
}

// Processes one sample through a loop without added delay. Each all-pass gives coefficient * input
// + state, so the feedback's output is linear in the loop signal v and can be written G v + O
// before v is known. The first half gathers G and O from the states, the next step solves for v,
// and the second half runs v through the filters to update them. Both halves must visit the
// filters in the same order.
float SwirlCore::runSection (Section& section, const Coefficients& c, const Path& path, float x, float loopDry, float wet,
                             float direct) const noexcept
{
    const auto& s = *style;

    // The feedback path's present output as G v + O of the loop signal, from its states alone.
    float g = 0.0f, o = 0.0f;
    // A delayed feedback was finished on the previous sample, so it does not depend on v and G
    // stays 0.
    if (path.delayed)
        o = section.delayedFeedback;
    else
    {
        g = 1.0f;
        if (path.stages > 0)
            for (int j = 0; j < path.stages; ++j)
            {
                // Two stages with coefficient -0.5 and states 0.1 and 0.2 give O = -0.5 * 0.1 +
                // 0.2 = 0.15 and G = 0.25.
                o = c.feedback * o + section.feedback[static_cast<size_t> (j)];
                g *= c.feedback;
            }
        else if (s.chainDelay != 0)
        {
            // With a chain delay the fed-back value is the chain's previous output, which is
            // already known.
            g = 0.0f;
            o = section.delayedChain;
        }
        else
            for (int j = 0; j < s.stages; ++j)
            {
                o = c.main * o + section.main[static_cast<size_t> (j)];
                g *= c.main;
            }
        if (s.feedbackAllPass > 0.0f)
        {
            o = c.extra * o + section.extra;
            g *= c.extra;
        }
        if (s.feedbackHighPass > 0.0f)
        {
            o = c.highPassGain * o + section.highPass;
            g *= c.highPassGain;
        }
    }
    // Solves v = x + K (G v + O). With K = 0.8, x = 1 and the numbers above, v = 1.12 / 0.8 = 1.4.
    // Feeding back the previous output instead would add a sample of delay and shift the
    // resonances.
    const float v = (x + c.loopGain * o) / (1.0f - c.loopGain * g);

    float y = v;
    for (int j = 0; j < s.stages; ++j)
    {
        auto& state = section.main[static_cast<size_t> (j)];
        const float out = c.main * y + state;
        state = y - c.main * out;
        y = out;
    }
    // Returns the chain's previous output and stores the new one, a delay of one sample.
    const float chainOut = s.chainDelay != 0 ? std::exchange (section.delayedChain, y) : y;

    float fed = chainOut;
    if (path.stages > 0)
    {
        // Separate feedback stages start from v, not from the end of the main chain.
        fed = v;
        for (int j = 0; j < path.stages; ++j)
        {
            auto& state = section.feedback[static_cast<size_t> (j)];
            const float out = c.feedback * fed + state;
            state = fed - c.feedback * out;
            fed = out;
        }
    }
    if (s.feedbackAllPass > 0.0f)
    {
        const float out = c.extra * fed + section.extra;
        section.extra = fed - c.extra * out;
        fed = out;
    }
    if (s.feedbackHighPass > 0.0f)
    {
        const float out = c.highPassGain * fed + section.highPass;
        // State for a first-order high-pass with its zero at DC, so the loop does not build up an
        // offset.
        section.highPass = -c.highPassGain * fed - c.highPassPole * out;
        fed = out;
    }
    // Stored on each call, but read only by paths marked as delayed.
    section.delayedFeedback = fed;
    return loopDry * v + direct * x + wet * chainOut;
}

// Targets and style are set once per block, the LFO and coefficients every 16 oversampled samples,
// and the gains on each sample. An unprepared core or an empty buffer is left untouched.
void SwirlCore::process (juce::AudioBuffer<float>& buffer, const Settings& s) noexcept
{
    if (oversampler == nullptr || buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return;

    // Has to be set before the loop, because runSection reads the style through this member.
    style = &swirl::styles[static_cast<size_t> (styleIndex (s.style))];
    const auto& st = *style;
    const int shape = dsp::clampedIndex (s.shape, 0, 7);

    double rateHz = lfoRate (s.rate);
    if (s.sync > 0.5f)
    {
        const double beats = divBeats[dsp::clampedIndex (s.division, 0, 7)];
        // 120 BPM at a quarter note gives 2 Hz. With a host position the phase is also taken from
        // it at each block, so the sweep falls on the same beat after a jump; without one it runs
        // on freely.
        rateHz = std::max (s.transport.bpm, 20.0) / 60.0 / beats;
        if (s.transport.hasPosition())
            lfoPhase = s.transport.ppq / beats;
    }

    const float depth = std::clamp (s.depth, 0.0f, 1.0f);
    const bool lrReverse = s.lrReverse > 0.5f, resModRev = s.resModRev > 0.5f, resOfsRev = s.resOfsRev > 0.5f;
    // The feedback corner is shifted only when its modulation and the frequency modulation have
    // opposite signs: 8 and -3 give -3 octaves, 8 and 3 give none.
    const float offsetOctaves = s.freqMod * s.resOfsMod < 0.0f ? s.resOfsMod : 0.0f;

    const int analog = dsp::clampedIndex (s.analog, 0, 8);
    // Choice 0 switches the analog stage off, but the row still has to be a valid index for the
    // table lookups below.
    const int analogRow = std::clamp (analog, 1, 8) - 1;
    const auto& analogStyle = throb::styles[static_cast<size_t> (analogRow)];
    const float* curve = throb::curves[static_cast<size_t> (analogRow)];
    const float makeup = dsp::dbToGain (analogStyle.makeup);
    // Step of a one-pole smoother that covers 63 % of a change in the given time.
    const auto toStep = [this] (double seconds) { return static_cast<float> (1.0 - std::exp (-1.0 / (seconds * oversampledRate))); };
    const float attack = toStep (0.001), release = toStep (analog == 7 ? 0.2 : 0.08);

    setTargets (s);

    Path path { st.feedbackStages, st.feedbackCorner, st.feedbackDelay != 0 };
    // A style that feeds back its main chain has no separate corner to shift, so the feedback gets
    // a copy of that chain with the same stages and corner. The copy lacks the chain's one-sample
    // delay, which the delayed flag makes up for.
    if (path.stages == 0 && offsetOctaves != 0.0f)
        path = { st.stages, st.corner, st.feedbackDelay != 0 || st.chainDelay != 0 };

    const bool stepping = s.source > 0.5f;
    // The envelope follows squared samples, so dB are divided by 10. Arming again needs a fall of
    // 1.5 dB below the threshold, which stops a level hovering there from setting off a run of
    // steps.
    const float thresholdPower = std::pow (10.0f, s.stepThreshold / 10.0f), rearm = 0.7079458f * thresholdPower;
    const float envelopeStep = toStep (0.01), glideStep = toStep (std::max (s.stepGlide, 1.0f) * 0.001);

    auto block = oversampler->up (buffer);
    const int channels = static_cast<int> (std::min<size_t> (block.getNumChannels(), 2));
    const int numSamples = static_cast<int> (block.getNumSamples());
    // For a mono block both pointers lead to channel 0, so the step detector needs no special
    // case.
    float* data[2] = { block.getChannelPointer (0), block.getChannelPointer (static_cast<size_t> (channels - 1)) };
    const double phaseStep = rateHz / oversampledRate;

    for (int i = 0; i < numSamples; ++i)
    {
        if (stepping)
        {
            // The louder channel drives the detector, so an onset on either side triggers a step
            // for both.
            const float p = std::max (data[0][i] * data[0][i], data[1][i] * data[1][i]);
            step.envelope += (p - step.envelope) * envelopeStep;
            if (step.armed && step.envelope > thresholdPower)
            {
                step.target = stepLevels[step.counter % numStepLevels];
                ++step.counter;
                step.armed = false;
            }
            else if (! step.armed && step.envelope < rearm)
                step.armed = true;
            step.value += (step.target - step.value) * glideStep;
        }

        // Both ramps advance on each sample although their values are used only every 16th;
        // otherwise they would take 16 times as long.
        const float logHz = logFrequency.getNextValue(), amount = resonance.getNextValue();
        // Starting at sample 0 means each block computes coefficients before using them, which
        // matters when the style has just changed.
        if (i % 16 == 0)
        {
            const float u = stepping ? step.value : lfoShape (shape, lfoPhase, s.custom);
            const float us[2] = { u, lrReverse ? 1.0f - u : u };
            const double f = std::exp2 (static_cast<double> (logHz));
            const float scales[2] = { sweepScale (f), sweepScale (f * std::exp2 (static_cast<double> (s.lrOffset))) };
            for (int c = 0; c < 2; ++c)
            {
                const float uc = us[c];
                // Sweep in octaves: 8 octaves of modulation at half depth, a scale of 0.557 at 400
                // Hz and a full LFO give 2.23 octaves, or about 1870 Hz. The right channel adds
                // its offset.
                const float m = s.freqMod * depth * scales[c] * uc + (c == 1 ? s.lrOffset : 0.0f);
                if (c == 0 && i == 0)
                    shownSweep = m;
                const double fc = f * std::exp2 (static_cast<double> (m));
                auto& k = coefficients[static_cast<size_t> (c)];
                k.main = allPassCoefficient (st.corner * fc, oversampledRate);
                const float o = resOfsRev ? 1.0f - uc : uc;
                k.feedback = allPassCoefficient (path.corner * fc * std::exp2 (static_cast<double> (scales[c] * depth * o * offsetOctaves)),
                                                 oversampledRate);
                k.extra = allPassCoefficient (st.feedbackAllPass * fc, oversampledRate);
                // Left unset for styles without this filter, as runSection then skips it.
                if (st.feedbackHighPass > 0.0f)
                {
                    const double t = highPassTan (st.feedbackHighPass * fc, oversampledRate);
                    k.highPassGain = static_cast<float> (1.0 / (1.0 + t));
                    k.highPassPole = static_cast<float> ((t - 1.0) / (t + 1.0));
                }
                const float q = resModRev ? 1.0f - uc : uc;
                const auto loop = loopOf (st, amount + depth * s.resMod * q);
                k.loopGain = loop.gain;
                k.sectionGain = st.output * loop.compensation;
            }
        }

        lfoPhase += phaseStep;
        const float gi = inputGain.getNextValue(), go = outputGain.getNextValue(), wetMix = mix.getNextValue();

        for (int c = 0; c < channels; ++c)
        {
            const auto ch = static_cast<size_t> (c);
            const float x = data[c][i];
            float in = x * gi;
            if (analog >= 1)
            {
                // The detector sees the level after the input gain, so that gain also drives the
                // compression and the curve.
                const float levelDb = detectors[ch].nextDb (in, attack, release);
                const float comp = dsp::dbToGain (throb::kneeReductionDb (levelDb, analogStyle));
                in = dcBlockers[ch].process (throb::curveAt (curve, in * comp) * makeup);
            }
            const auto& k = coefficients[ch];
            float out = runSection (sections[ch][0], k, path, in, st.loopDry, st.wet, st.direct);
            // A dual style sends the result through a second section in series, with the same
            // coefficients but its own states and weights.
            if (st.dual)
                out = runSection (sections[ch][1], k, path, out, st.loopDry2, st.wet2, st.direct2);
            // The dry part is taken before the input gain and the analog stage. It passes through
            // the oversampler like the wet part, so the two stay aligned in time when mixed.
            data[c][i] = go * (wetMix * k.sectionGain * out + (1.0f - wetMix) * x);
        }
    }

    oversampler->down (buffer);
    // Whole cycles are dropped so the phase stays small and precise over a long run.
    lfoPhase -= std::floor (lfoPhase);
}

SwirlEffect::SwirlEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider)
    : TempoPatternEffect (modulation, prefix, tempoProvider, parameters())
{
}

void SwirlEffect::process (juce::AudioBuffer<float>& buffer)
{
    TempoPatternEffect::process (buffer);
    // The display is optional, and an empty block has no new sweep to show.
    if (readouts != nullptr && buffer.getNumSamples() > 0 && buffer.getNumChannels() > 0)
        readouts->set (0, core.sweepOctaves());
}

const juce::StringArray& SwirlEffect::styleNames()
{
    // A name's place is its index into the style table, so the 71 entries must stay in that
    // table's order; index 35, the default, is "PM 4".
    static const juce::StringArray names {
        "Super 12", "Super 8", "Super 7x5L", "Super 7x5", "Super 7-1", "Super 7", "Super 6", "Super 5-", "Super 5",
        "Super 4", "Super 3-", "Super 3", "Super 2", "Rezo 6 Hi", "Rezo 6 Mid", "Rezo 7 Low", "Rezo 6 Low", "PM 24",
        "PM 23x12", "PM 16", "PM 12x10", "PM 12", "PM 11x6", "PM 11", "PM 8x6", "PM 8", "PM 7x15", "PM 7x5", "PM 7x3",
        "PM 6x9", "PM 6 Peak", "PM 6", "PM 5x6", "PM 5 High", "PM 4x2", "PM 4", "PM 3x17", "PM 3x14", "PM 2x4", "PM 2",
        "Classic 12", "Classic 9", "Classic 7", "Classic 6", "Classic 5", "Classic 4", "Classic 3", "Classic 2",
        "WishWash", "Vacuum", "ThinMan", "ThinFace", "The Trine", "Squeezer", "SeeSaw", "Scoopy", "Primes", "Ninety",
        "Jet 4", "OuterIn", "HiWay", "Ombrin 12", "FatFace", "FatBottom", "Two-Oh-One", "Breath 4", "Dual 6",
        "Basement", "Custom", "Custom 7x22", "Custom 8x18"
    };
    return names;
}

const juce::StringArray& SwirlEffect::shapeNames()
{
    static const juce::StringArray names { "Triangle", "Peak", "Ramp Up", "Ramp Down", "Trapezoid", "Square", "Sine", "Custom" };
    return names;
}

const juce::StringArray& SwirlEffect::divisionNames()
{
    // Matches divBeats entry by entry. A bar counts as four quarter notes whatever the host's time
    // signature.
    static const juce::StringArray names { "1/32", "1/16", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars" };
    return names;
}

// Built once by the lambda on the first call. The choice lists must keep the order that process
// indexes by, and the ranges are those it expects: octaves for the frequency amounts, dB for
// levels and milliseconds for the glide.
const EffectParameters<SwirlEffect::Settings>& SwirlEffect::parameters()
{
    static const auto declared = [] {
        EffectParameters<Settings> p ("Swirl");
        const auto percentText = valueText::rounded (100.0f, " %");
        const auto dbText = valueText::fixed (1, " dB");
        const auto octaveText = valueText::fixed (1, " oct");

        p.choice ("style", &Settings::style, "Style", styleNames(), 35);
        p.knob ("frequency", &Settings::frequency, "Frequency", 0.5f, frequencyText);
        p.knob ("resonance", &Settings::resonance, "Resonance", 0.2f, valueText::rounded (100.0f, ""));
        p.knob ("depth", &Settings::depth, "Depth", 0.5f, percentText);
        p.number ("freqMod", &Settings::freqMod, "Freq Mod", linearRange (-10.0f, 10.0f, 0.01f), 8.0f, octaveText);
        p.choice ("shape", &Settings::shape, "Shape", shapeNames(), 0);
        p.onOff ("sync", &Settings::sync, "Sync", false);
        p.knob ("rate", &Settings::rate, "Rate", 0.5f, rateText);
        p.choice ("division", &Settings::division, "Division", divisionNames(), 3);
        p.number ("lrOffset", &Settings::lrOffset, "L/R Offset", linearRange (-2.0f, 2.0f, 0.01f), 0.0f, valueText::fixed (2, " oct"));
        p.onOff ("lrReverse", &Settings::lrReverse, "L/R Reverse", false);
        p.number ("resMod", &Settings::resMod, "Res Mod", linearRange (-60.0f, 60.0f, 0.1f), 0.0f, dbText);
        p.onOff ("resModRev", &Settings::resModRev, "Res Mod Rev", false);
        p.number ("resOfsMod", &Settings::resOfsMod, "Res Ofs Mod", linearRange (-12.0f, 12.0f, 0.01f), 0.0f, octaveText);
        p.onOff ("resOfsRev", &Settings::resOfsRev, "Res Ofs Rev", false);
        p.choice ("analog", &Settings::analog, "Analog", ThrobEffect::styleNames(), 1);
        p.number ("input", &Settings::input, "Input", linearRange (-24.0f, 24.0f, 0.01f), 0.0f, dbText);
        p.number ("output", &Settings::output, "Output", linearRange (-24.0f, 24.0f, 0.01f), 0.0f, dbText);
        p.knob ("mix", &Settings::mix, "Mix", 1.0f, percentText);

        // Keys count from 0 and labels from 1, so "c0" is shown as "Custom 1".
        for (int point = 0; point < numCustomPoints; ++point)
            p.knob ("c" + juce::String (point), customPattern, "Custom " + juce::String (point + 1), customDefault (point), percentText);

        p.choice ("source", &Settings::source, "Source", { "LFO", "Step" }, 0);
        p.number ("stepThreshold", &Settings::stepThreshold, "Step Threshold", linearRange (-60.0f, 0.0f, 0.1f), -29.0f, dbText);
        p.number ("stepGlide", &Settings::stepGlide, "Step Glide", linearRange (1.0f, 500.0f, 0.1f), 45.0f, valueText::rounded (1.0f, " ms"));
        p.enabledSwitch();
        return p;
    }();
    return declared;
}
} // namespace tolvar
