/*
 * Runs a dub echo and a spring reverb in place on one or two channels, and declares the parameters
 * that feed them. In both, prepare sizes the delay memory and has to come before process, which
 * otherwise leaves the buffer untouched. process takes one Settings snapshot per block, ramps
 * several of its values, replaces the buffer with the wet sound and writes the loop signal back
 * into the delay rings. Rings, filter states and phases carry over from block to block until reset
 * clears them. tailSeconds works from the settings to tell how long the sound rings on.
 */
#include "effects/Dub.h"

#include "effects/Delay.h"
#include "ModulationEngine.h"
#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"
#include "dsp/TempoDivisions.h"
#include "effects/LoopTail.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
// The defaults repeat the initialisers in Settings, so a change to one has to be made in the
// other. The tempo is not declared here; readSettings adds it.
const EffectParameters<DubEchoEffect::Settings>& DubEchoEffect::parameters()
{
    // Built once, on the first call, and handed out by reference afterwards, so the constructor
    // can pass it on without building it again.
    static const auto declared = EffectParameters<Settings> ("Dub Echo")
        .number ("time", &Settings::time, "Time", { 20.0f, 2000.0f, 0.01f, 0.4f }, 375.0f)
        .onOff ("sync", &Settings::sync, "Sync", true)
        .choice ("division", &Settings::division, "Division", namesOf (Delay::divisions), 6)
        // Above 1 the saturating loop runs into bounded self-oscillation.
        .number ("feedback", &Settings::feedback, "Feedback", { 0.0f, 1.2f, 0.001f, 1.0f }, 0.6f)
        .number ("lowCut", &Settings::lowCut, "Low Cut", { 20.0f, 1000.0f, 0.1f, 0.4f }, 150.0f)
        .number ("highCut", &Settings::highCut, "High Cut", { 500.0f, 12000.0f, 0.1f, 0.4f }, 3500.0f)
        .number ("drive", &Settings::drive, "Drive", unitRange(), 0.3f)
        .number ("wow", &Settings::wow, "Wow", unitRange(), 0.25f)
        .onOff ("pingpong", &Settings::pingpong, "Ping-Pong", false)
        .onOff ("freeze", &Settings::freeze, "Freeze", false)
        .number ("duck", &Settings::duck, "Duck", { 0.0f, 100.0f, 0.1f, 1.0f }, 0.0f, nullptr, "%")
        .enabledSwitch();
    return declared;
}

const EffectParameters<SpringReverbEffect::Settings>& SpringReverbEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Spring")
        .number ("decay", &Settings::decay, "Decay", { 0.3f, 6.0f, 0.001f, 0.5f }, 2.0f)
        .number ("tone", &Settings::tone, "Tone", { 1000.0f, 8000.0f, 0.1f, 0.5f }, 4000.0f)
        .number ("drip", &Settings::drip, "Drip", unitRange(), 0.8f)
        .number ("length", &Settings::length, "Length", unitRange(), 0.5f)
        .number ("width", &Settings::width, "Width", unitRange(), 0.7f)
        .enabledSwitch();
    return declared;
}
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // Held within 20 Hz .. 0.499 of the rate, so the filters stay stable (NaN gives 20 Hz).
    float cutoffWithin (float frequency, double sampleRate) noexcept
    {
        return frequency >= 20.0f ? std::min (frequency, static_cast<float> (0.499 * sampleRate)) : 20.0f;
    }

    // Sets a ramp's length and starts it settled at the value, so the first block after prepare
    // does not slide in from an older setting.
    void jumpTo (dsp::LinearRamp& ramp, int length, float value) noexcept
    {
        ramp.setRampLength (length);
        ramp.setCurrentAndTarget (value);
    }

    // Reduces a switch parameter to exactly 0 or 1, so that the freeze ramp ends fully on one side
    // and never rests in a partial mix.
    float onOff (float value) noexcept { return dsp::isOn (value) ? 1.0f : 0.0f; }
} // namespace

// Dub echo -----------------------------------------------------------------------------------------

double DubEchoCore::echoSeconds (const Settings& settings) noexcept
{
    const double t = dsp::isOn (settings.sync)
                         ? dsp::tempoDivisionSeconds (dsp::truncatedChoiceIndex (settings.division, dsp::lastTempoDivision + 1), settings.bpm)
                         : settings.time * 0.001;
    // The test is written so that NaN falls through to 1 ms. The 2 s cap matters for long
    // divisions at slow tempos and keeps the echo inside the 2.05 s rings that prepare asks for.
    return t >= 0.001 ? std::min (t, 2.0) : 0.001;
}

void DubEchoCore::prepare (double newSampleRate, int maximumBlockSize, const Settings& settings)
{
    sampleRate = newSampleRate;
    tailRate.store (newSampleRate, std::memory_order_relaxed);
    // Room for the 2 s limit plus full wow and flutter, 2.0043 s together. At 48 kHz that is about
    // 96206 samples against the 98408 requested.
    for (auto& store : stores)
        store.setLength (static_cast<int> (2.05 * sampleRate) + 8);

    // Two channels whatever the buffer holds, because process filters both sides even for a mono
    // buffer.
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (std::max (1, maximumBlockSize)), 2 };
    lowCut.prepare (spec);
    lowCut.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    highCut.prepare (spec);
    highCut.setType (juce::dsp::StateVariableTPTFilterType::lowpass);

    // The time glides with a 0.2 s time constant, so the repeats bend in pitch while it moves.
    delaySmoothing = static_cast<float> (dsp::onePole::step (0.2, sampleRate));
    const auto ms50 = static_cast<int> (std::floor (0.05 * sampleRate));
    jumpTo (feedback, ms50, settings.feedback);
    jumpTo (drive, ms50, settings.drive);
    jumpTo (wow, ms50, settings.wow);
    jumpTo (freeze, static_cast<int> (std::floor (0.02 * sampleRate)), onOff (settings.freeze));
    // These four are the share of the old value kept per sample, so duckGain moves by one minus
    // them. delaySmoothing, by contrast, is the step itself.
    envelopeRise = dsp::onePoleCoefficient (0.001f, sampleRate);
    envelopeFall = dsp::onePoleCoefficient (0.005f, sampleRate);
    reductionRise = dsp::onePoleCoefficient (0.002f, sampleRate);
    reductionFall = dsp::onePoleCoefficient (0.13f, sampleRate);
    prepared = true;
    reset();
}

void DubEchoCore::reset() noexcept
{
    for (auto& store : stores)
        store.clear();
    // Makes the next process call take its delay time at once instead of gliding there from the
    // old one. The parameter ramps are left as they are.
    firstBlock = true;
    wowPhase = flutterPhase = 0.0;
    lowCut.reset();
    highCut.reset();
    envelope = reduction = 0.0f;
}

float DubEchoCore::duckGain (float xL, float xR, float threshold) noexcept
{
    // Mean power of the two sides, so the envelope follows power and its level in dB is 10 times
    // the logarithm, not 20.
    const float level = (xL * xL + xR * xR) * 0.5f;
    envelope += (1.0f - (level > envelope ? envelopeRise : envelopeFall)) * (level - envelope);
    // A soft knee of 16.6 dB into a slope of 0.645.
    const float over = 10.0f * std::log10 (envelope + 1.0e-12f) - threshold;
    // The parabola meets both straight parts without a step: at 8.3 dB over, 0.645 × 16.6² / 33.2
    // and 0.645 × 8.3 both give 5.35 dB. Right at the threshold the reduction is about 1.34 dB,
    // and 20 dB over it is 12.9 dB.
    const float wanted = over <= -8.3f ? 0.0f : over < 8.3f ? 0.645f * (over + 8.3f) * (over + 8.3f) / 33.2f : 0.645f * over;
    // Smoothed in dB before the conversion to gain, with a quick onset and a slow recovery that
    // lets the echoes swell back after the input stops.
    reduction += (1.0f - (wanted > reduction ? reductionRise : reductionFall)) * (wanted - reduction);
    return dsp::dbToGain (-reduction);
}

void DubEchoCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (! prepared || channels == 0)
        return;

    lowCut.setCutoffFrequency (cutoffWithin (settings.lowCut, sampleRate));
    highCut.setCutoffFrequency (cutoffWithin (settings.highCut, sampleRate));
    feedback.setTarget (settings.feedback);
    drive.setTarget (settings.drive);
    wow.setTarget (settings.wow);
    freeze.setTarget (onOff (settings.freeze));

    const auto target = static_cast<float> (echoSeconds (settings) * sampleRate);
    // Without this jump the first echoes after a reset would bend in pitch while the delay glided
    // in from a stale value.
    if (firstBlock)
        smoothedDelay = target;
    firstBlock = false;

    const float duck = settings.duck * 0.01f;
    // NaN and negative amounts fail the comparison and switch the ducking off.
    const float k = duck > 0.0f ? std::min (duck, 1.0f) : 0.0f;
    // With ducking off the followers are held at zero, so switching it on later starts from no
    // reduction instead of an old one.
    if (k == 0.0f)
        envelope = reduction = 0.0f;
    // More ducking lowers the threshold: 50 % gives -23.1 dB and 100 % gives -47.1 dB, while
    // amounts near zero leave it just above 0 dB.
    const float threshold = 48.0f * (1.0f - k) - 47.1f;
    const bool pingPong = dsp::isOn (settings.pingpong);

    const auto rate = static_cast<float> (sampleRate);
    const double wowStep = twoPi * 0.55 / sampleRate, flutterStep = twoPi * 6.5 / sampleRate;
    // Peak excursions of 4 ms and 0.3 ms, in samples: 192 and 14.4 at 48 kHz.
    const float wowDepth = 0.004f * rate, flutterDepth = 0.0003f * rate;
    const auto longest = static_cast<float> (stores[0].length() - 3);
    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int n = 0; n < numSamples; ++n)
    {
        const float fb = feedback.getNextValue();
        // Drive 0 to 1 gives a gain of 1 to 5. As the tanh result is divided by it again, quiet
        // signals keep their level and only louder ones are squashed, at full drive to below 0.2.
        const float g = 1.0f + 4.0f * drive.getNextValue();
        const float m = wow.getNextValue();
        const float z = freeze.getNextValue();
        smoothedDelay += (target - smoothedDelay) * delaySmoothing;
        // Both oscillators advance even while wow is zero, so turning it up joins a running cycle.
        // The step is far smaller than a full turn, so one subtraction is enough to wrap.
        wowPhase += wowStep;
        if (wowPhase >= twoPi)
            wowPhase -= twoPi;
        flutterPhase += flutterStep;
        if (flutterPhase >= twoPi)
            flutterPhase -= twoPi;

        // The right side runs a quarter cycle ahead on both oscillators.
        float dL = smoothedDelay, dR = smoothedDelay;
        if (m != 0.0f)
        {
            const auto w = static_cast<float> (wowPhase), f = static_cast<float> (flutterPhase);
            dL += m * (std::sin (w) * wowDepth + std::sin (f) * flutterDepth);
            dR += m * (std::cos (w) * wowDepth + std::cos (f) * flutterDepth);
        }
        // Short echoes with deep wow would otherwise reach ahead of the write position: 1 ms at
        // 44.1 kHz is 44.1 samples, while the wow alone swings by 176. NaN also ends up at 2.
        dL = dL >= 2.0f ? std::min (dL, longest) : 2.0f;
        dR = dR >= 2.0f ? std::min (dR, longest) : 2.0f;

        // Both lines are read before either is written, since in ping-pong each side's new sample
        // is made from the other side's echo.
        const float eL = stores[0].interpolatedBehind (dL);
        const float eR = stores[1].interpolatedBehind (dR);
        // The filters sit in the feedback path alone. The output takes the unfiltered read, so the
        // first echo keeps its full band and every later repeat has been filtered once more.
        const float fL = highCut.processSample (0, lowCut.processSample (0, eL));
        const float fR = highCut.processSample (1, lowCut.processSample (1, eR));

        // Taken before the buffer is overwritten below, because the loop and the ducking both need
        // the dry input.
        const float xL = left[n];
        const float xR = right != nullptr ? right[n] : xL;
        // In ping-pong the input enters the left line only and each echo crosses to the other side.
        const float uL = pingPong ? (xL + xR) * 0.5f + fb * fR : xL + fb * fL;
        const float uR = pingPong ? fb * fL : xR + fb * fR;
        // What a frozen loop stores: the raw echo, without filters, feedback gain or saturation,
        // so it does not darken or fade through them. It crosses over in ping-pong to keep the
        // bouncing pattern.
        const float hL = pingPong ? eR : eL, hR = pingPong ? eL : eR;

        // The saturation bounds every stored sample by 1 / g, so a loop gain above 1 stays bounded.
        const float sL = std::tanh (g * uL) / g;
        const float sR = std::tanh (g * uR) / g;
        // Crossfades from the live signal to the held echo along the 20 ms freeze ramp. At z = 1
        // the new input no longer enters the ring, though it still drives the ducking.
        stores[0].write (sL + z * (hL - sL));
        stores[1].write (sR + z * (hR - sR));

        // The gain acts on the output and not on what was stored, so the repeats keep their level
        // in the loop while they are ducked.
        const float gain = k > 0.0f ? duckGain (xL, xR, threshold) : 1.0f;
        left[n] = eL * gain;
        if (right != nullptr)
            right[n] = eR * gain;
    }

    // Sample by sample the filters never flush their own states; below -160 dB they would stick
    // under flush-to-zero and keep the loop sounding at a constant tiny level.
    lowCut.snapToZero();
    highCut.snapToZero();
}

double DubEchoCore::tailSeconds (const Settings& settings) const noexcept
{
    if (dsp::isOn (settings.freeze))
        return frozenTailSeconds;
    // Loaded once, so the multiplication and the division below use the same rate even if prepare
    // changes it meanwhile. The rounding to float matches the delay target in process.
    const double rate = tailRate.load (std::memory_order_relaxed);
    const double base = static_cast<float> (echoSeconds (settings) * rate) / rate;
    return loopTailSeconds (base, settings.feedback);
}

// The tempo provider is kept by reference and must outlive the effect.
DubEchoEffect::DubEchoEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider)
    : CoreEffect (modulation, prefix,
                  parameters()),
      tempo (tempoProvider)
{
}

// tailSeconds comes through here as well, so a synced echo reports its tail at the current tempo.
DubEchoCore::Settings DubEchoEffect::readSettings() const
{
    auto settings = bound.read();
    settings.bpm = tempo.bpm.load (std::memory_order_relaxed);
    return settings;
}

// Spring reverb -----------------------------------------------------------------------------------

namespace
{
    // The most samples run through the chains side by side.
    constexpr int maxLanes = 64;

    // 600 dB below full scale: far below hearing, far above the smallest normal float.
    constexpr float quiet = 1.0e-30f;

    // The second spring is 1.27 times as long and slightly less dispersive.
    constexpr float secondLength = 1.27f, secondDrip = 0.9f;

    // Spans 25 ms to 80 ms, with 52.5 ms at the default length. The 0.08 in prepare and
    // tailSeconds is this upper end, so the three have to change together.
    float baseDelaySeconds (float length) noexcept { return length * 0.055f + 0.025f; }
} // namespace

void SpringReverbCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    // Gives 5 at 44.1 kHz, 6 at 48 kHz and 11 at 96 kHz, which keeps the dispersion at roughly the
    // same frequencies across rates. The lower bound of 1 keeps the stage memory and the phase
    // wrap valid.
    lanes = std::max (1, static_cast<int> (std::lround (sampleRate / 8600.0)));
    for (auto& spring : springs)
    {
        spring.allPassIn.assign (static_cast<size_t> (numStages * lanes), 0.0f);
        spring.allPassOut.assign (static_cast<size_t> (numStages * lanes), 0.0f);
        // Both rings are sized for the longer second spring, so the single read limit taken from
        // the first one in process serves both.
        spring.store.setLength (static_cast<int> (0.08 * sampleRate * 1.27) + 8);
    }
    jumpTo (drip, static_cast<int> (std::floor (0.05 * sampleRate)), settings.drip);
    jumpTo (length, static_cast<int> (std::floor (0.1 * sampleRate)), settings.length);
    jumpTo (width, static_cast<int> (std::floor (0.05 * sampleRate)), settings.width);
    prepared = true;
    reset();
}

// process also calls this once the sound has died away. The ramps are therefore left alone, so
// clearing the memory does not make a parameter jump.
void SpringReverbCore::reset() noexcept
{
    for (auto& spring : springs)
    {
        std::fill (spring.allPassIn.begin(), spring.allPassIn.end(), 0.0f);
        std::fill (spring.allPassOut.begin(), spring.allPassOut.end(), 0.0f);
        spring.store.clear();
        spring.tone1.reset();
        spring.tone2.reset();
        spring.lastOutput = 0.0f;
    }
    phase = 0;
    highPass1.reset();
    highPass2.reset();
    cleared = true;
}

void SpringReverbCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (! prepared || channels == 0)
        return;

    drip.setTarget (settings.drip);
    length.setTarget (settings.length);
    width.setTarget (settings.width);
    const auto toneCoefficient = static_cast<float> (dsp::onePole::stepAt (static_cast<double> (cutoffWithin (settings.tone, sampleRate)), sampleRate));
    const auto highPassCoefficient = static_cast<float> (dsp::onePole::stepAt (150.0, sampleRate));

    // Each loop falls by 60 dB in the decay time, counting the chain's low-frequency delay.
    const double aimed = 0.72 * drip.getTargetValue();
    // At low frequencies a stage delays by R(1 - a)/(1 + a) samples. With the default drip a is
    // 0.576, so at 48 kHz the 80 stages add about 129 samples, or 2.7 ms, to each trip round the
    // loop.
    const double chainDelay = numStages * lanes * (1.0 - aimed) / (1.0 + aimed) / sampleRate;
    const double base = baseDelaySeconds (length.getTargetValue());
    const double decay = settings.decay;
    const std::array<float, 2> loopGain { static_cast<float> (dsp::decayLoopGain (base + chainDelay, decay)),
                                          static_cast<float> (dsp::decayLoopGain (1.27 * base + chainDelay, decay)) };
    // A loop with gain g gathers 1 / (1 - g²) times the energy put in. Scaling the input by the
    // root of the inverse keeps long decays from growing louder; a loop gain of 0.83 gives about
    // 0.56.
    const std::array<float, 2> inputGain { std::sqrt (1.0f - loopGain[0] * loopGain[0]), std::sqrt (1.0f - loopGain[1] * loopGain[1]) };

    const auto rate = static_cast<float> (sampleRate);
    const auto longest = static_cast<float> (springs[0].store.length() - 3);
    const auto delayFor = [rate, longest] (float lengthValue, float scale) noexcept {
        const float d = baseDelaySeconds (lengthValue) * rate * scale;
        return d >= 2.0f ? std::min (d, longest) : 2.0f;
    };
    // Consecutive samples use different stage cells, so up to R of them run the chains side by side
    // as long as none of them hears another's output: the loop delay must exceed the group.
    const auto shortest = dsp::clampedIndex (std::min (delayFor (length.getCurrentValue(), 1.0f), delayFor (length.getTargetValue(), 1.0f)), 0, 1 << 30);
    // The first spring has the shorter delay, and its length ramp runs between the two values
    // compared above, so this holds for the whole block. The cap also protects the fixed arrays
    // below.
    const int groupLimit = std::max (1, std::min (maxLanes, shortest - 2));

    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    bool silentInput = true;
    float loudest = 0.0f;
    // Left uninitialised: the first loop over a group fills its lanes before anything reads them.
    std::array<std::array<float, maxLanes>, 2> u, coefficient, echo;
    std::array<float, maxLanes> spread;
    for (int start = 0; start < numSamples;)
    {
        // A group also ends where the phase wraps, so its cells lie side by side in memory. With 6
        // lanes, phase 4 and 10 samples to go, the groups are 2, 6 and 2.
        const int group = std::min ({ lanes - phase, numSamples - start, groupLimit });
        for (int j = 0; j < group; ++j)
        {
            const auto lane = static_cast<size_t> (j);
            const float aj = 0.72f * drip.getNextValue();
            const float lengthValue = length.getNextValue();
            spread[lane] = width.getNextValue();

            const float xL = left[start + j];
            const float xR = right != nullptr ? right[start + j] : xL;
            silentInput = silentInput && xL == 0.0f && xR == 0.0f;
            const float mono = (xL + xR) * 0.5f;
            const float once = mono - highPass1.process (mono, highPassCoefficient);
            const float x = once - highPass2.process (once, highPassCoefficient);

            for (size_t s = 0; s < springs.size(); ++s)
            {
                auto& spring = springs[s];
                coefficient[s][lane] = s == 0 ? aj : secondDrip * aj;
                // This sample's read follows its own write, j writes after the group's first: the
                // same position lies j fewer writes back from the ring's present write index.
                echo[s][lane] = spring.store.interpolatedBehind (delayFor (lengthValue, s == 0 ? 1.0f : secondLength) - static_cast<float> (j));
                // The feedback is the echo read one sample earlier. For the first lane that
                // belongs to the previous group, possibly in the previous block, and so comes from
                // lastOutput.
                const float previous = j == 0 ? spring.lastOutput : echo[s][lane - 1];
                u[s][lane] = x * inputGain[s] + loopGain[s] * previous;
            }
        }

        for (size_t s = 0; s < springs.size(); ++s)
        {
            auto& spring = springs[s];
            float* in = spring.allPassIn.data() + phase;
            float* out = spring.allPassOut.data() + phase;
            float* lane = u[s].data();
            const float* a = coefficient[s].data();
            // One stage handles the whole group before the next begins. The result equals going
            // sample by sample, because the lanes of a group share no cells.
            for (int k = 0; k < numStages; ++k, in += lanes, out += lanes)
                for (int j = 0; j < group; ++j)
                {
                    // in and out still hold this cell's values from R samples ago, so y has to be
                    // computed before they are replaced. Its result in lane is the next stage's
                    // input.
                    const float y = a[j] * lane[j] + in[j] - a[j] * out[j];
                    in[j] = lane[j];
                    out[j] = y;
                    lane[j] = y;
                }
            // Kept in time order, since the two tone filters and the ring carry state from one
            // sample to the next.
            for (int j = 0; j < group; ++j)
            {
                spring.store.write (spring.tone2.process (spring.tone1.process (lane[j], toneCoefficient), toneCoefficient));
            }
            spring.lastOutput = echo[s][static_cast<size_t> (group - 1)];
        }

        for (int j = 0; j < group; ++j)
        {
            const auto lane = static_cast<size_t> (j);
            const float w = spread[lane], y1 = echo[0][lane], y2 = echo[1][lane];
            loudest = std::max (loudest, std::abs (y1) + std::abs (y2));
            // Width 0 puts the same sum of both springs on each side, and width 1 sends the first
            // spring left and the second right at twice the level. The default 0.7 mixes them 1.7
            // to 0.3.
            left[start + j] = (1.0f + w) * y1 + (1.0f - w) * y2;
            if (right != nullptr)
                right[start + j] = (1.0f - w) * y1 + (1.0f + w) * y2;
        }
        phase = (phase + group) % lanes;
        start += group;
    }

    // Near the smallest normal float the flushed products let the loops settle into a tiny limit
    // cycle instead of silence; once everything they hold lies 600 dB down, the springs are cleared.
    cleared = cleared && silentInput;
    // A quiet output is not enough, as a pulse may still be travelling inside a ring, so the full
    // scan decides. It runs last because it is costly, and the cleared flag spares it in later
    // silent blocks.
    if (silentInput && ! cleared && loudest < quiet && springsBelow (quiet))
        reset();
}

// Looks at every memory that could feed sound back: stage cells, rings, last outputs, tone filters
// and the input high-passes.
bool SpringReverbCore::springsBelow (float level) const noexcept
{
    const auto below = [level] (const std::vector<float>& values) {
        float m = 0.0f;
        for (const float x : values)
            m = std::max (m, std::abs (x));
        return m < level;
    };
    for (const auto& spring : springs)
        if (! below (spring.allPassIn) || ! below (spring.allPassOut) || ! (spring.store.peak() < level)
            || ! (std::abs (spring.lastOutput) < level) || ! (std::abs (spring.tone1.state) < level)
            || ! (std::abs (spring.tone2.state) < level))
            return false;
    return std::abs (highPass1.state) < level && std::abs (highPass2.state) < level;
}

// The default decay of 2 s gives about 2.1 s. It depends on the settings alone and touches no
// state that process changes.
double SpringReverbCore::tailSeconds (const Settings& settings) const noexcept
{
    // The decay plus the longest loop delay.
    return settings.decay + 0.08 * static_cast<double> (1.27f);
}

SpringReverbEffect::SpringReverbEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}
} // namespace tolvar
