/*
 * Three effects that rewrite at most the first two channels of a buffer in place: a wobbling delay
 * with added noise and clicks, a bank of pitch-shifted voices under the dry signal, and a chorus
 * read from one mono delay store. Each process call reads its bound settings once, aims its ramps
 * at them, then works sample by sample. prepare must run first, since it sizes the
 * sample-rate-dependent state; until then process leaves the audio as it came. prepare ends in
 * reset, which clears the running state and sets firstBlock, so the next block starts at its
 * settings without a glide.
 */
#include "effects/Texture.h"

#include "dsp/Conversions.h"
#include "dsp/OnePole.h"
#include "dsp/Phasor.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvar
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    // A float just below 1. Without this cap the top draws would round up to 1.0f: 4294967295 /
    // 2^32 has no nearer float.
    constexpr float largestDraw = 0.99999988f;

    // Takes off one turn at most, so it relies on steps shorter than a turn from a phase already
    // in range.
    double wrapPhase (double phase) noexcept { return phase >= twoPi ? phase - twoPi : phase; }

    // The ramps of the texture effects jump on the first block after a reset instead of gliding.
    void aim (dsp::LinearRamp& ramp, float target, bool jump) noexcept
    {
        if (jump)
            ramp.setCurrentAndTarget (target);
        else
            ramp.setTarget (target);
    }
} // namespace

const EffectParameters<VinylEffect::Settings>& VinylEffect::parameters()
{
    // Built once, on the first call, and shared by every instance. The defaults repeat the member
    // initialisers of Settings, so change both together.
    static const auto declared = EffectParameters<Settings> ("Vinyl")
        .number ("crackle", &Settings::crackle, "Crackle", unitRange(), 0.4f)
        .number ("noise", &Settings::noise, "Noise", unitRange(), 0.3f)
        .number ("rumble", &Settings::rumble, "Rumble", unitRange(), 0.2f)
        .number ("wow", &Settings::wow, "Wow", unitRange(), 0.3f)
        .number ("wear", &Settings::wear, "Wear", unitRange(), 0.3f)
        .enabledSwitch();
    return declared;
}

const EffectParameters<OctaverEffect::Settings>& OctaverEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Octaver")
        .number ("sub", &Settings::sub, "Sub", unitRange(), 0.7f)
        .number ("sub2", &Settings::sub2, "Sub 2", unitRange(), 0.0f)
        .number ("up", &Settings::up, "Up", unitRange(), 0.0f)
        .number ("interval", &Settings::interval, "Interval", { -12.0f, 12.0f, 1.0f, 1.0f }, 7.0f)
        .number ("voice", &Settings::voice, "Voice", unitRange(), 0.0f)
        .number ("tone", &Settings::tone, "Tone", { 300.0f, 12000.0f, 0.1f, 0.4f }, 4000.0f)
        .number ("dry", &Settings::dry, "Dry", unitRange(), 1.0f)
        .enabledSwitch();
    return declared;
}

const EffectParameters<EnsembleEffect::Settings>& EnsembleEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Ensemble")
        .number ("speed", &Settings::speed, "Speed", { 0.1f, 3.0f, 0.001f, 0.5f }, 0.6f)
        .number ("depth", &Settings::depth, "Depth", unitRange(), 0.6f)
        .number ("shimmer", &Settings::shimmer, "Shimmer", unitRange(), 0.4f)
        .number ("width", &Settings::width, "Width", unitRange(), 1.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar

namespace tolvar
{
// Vinyl -------------------------------------------------------------------------------------------

VinylEffect::VinylEffect (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters()),
      turntableReadout (readoutsFor (modulation, prefix))
{
}

// Derives everything that depends on the sample rate. At 48 kHz centreDelay is 96 samples and each
// store gets 96 + 57 + 8 = 161, enough for the longest wow delay of 153.6.
void VinylEffect::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // Also reported by latencySamples(), so changing this time changes the effect's latency.
    centreDelay = static_cast<int> (std::lround (0.002 * sampleRate));
    for (auto& store : stores)
        store.setLength (centreDelay + static_cast<int> (0.0012 * sampleRate) + 8);
    clickDecay = static_cast<float> (dsp::onePole::pole (0.00015, sampleRate));
    const auto rampLength = static_cast<int> (0.05 * sampleRate);
    wow.setRampLength (rampLength);
    wear.setRampLength (rampLength);
    prepared = true;
    reset();
}

// randomState is left alone here, so two runs separated by a reset draw different noise.
void VinylEffect::reset()
{
    for (auto& store : stores)
        store.clear();
    phase = 0.0;
    clickLevel = {};
    noiseState = {};
    wearHigh = {};
    wearLow = {};
    rumble1 = rumble2 = 0.0f;
    firstBlock = true;
}

// Steps a 48-bit linear congruential generator and returns a value from 0 up to largestDraw.
float VinylEffect::nextRandom() noexcept
{
    constexpr std::uint64_t modulusMask = (std::uint64_t { 1 } << 48) - 1;
    // The product may overflow 64 bits harmlessly: 2^48 divides 2^64, so the mask still leaves the
    // exact remainder.
    randomState = (randomState * 0x5DEECE66DULL + 11) & modulusMask;
    // Keeps the upper 32 of the 48 bits, because the low bits of such a generator repeat after
    // short periods.
    const auto bits = static_cast<std::uint32_t> (randomState >> 16);
    return std::min (static_cast<float> (bits * 0x1.0p-32), largestDraw);
}

// Clicks, rumble and surface noise share one random sequence, so the order and number of draws
// shape the sound. A stereo sample takes six draws when crackle is above zero, and two more when a
// click starts.
void VinylEffect::process (juce::AudioBuffer<float>& buffer)
{
    if (! prepared)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const auto settings = bound.read();
    aim (wow, settings.wow, firstBlock);
    aim (wear, settings.wear, firstBlock);
    firstBlock = false;

    const auto sr = static_cast<float> (sampleRate);
    const float crackle = settings.crackle;
    // Chance of a click starting on any one sample. Crackle 0.4 gives 0.16 * 40 = 6.4 clicks a
    // second on average, and 1.0 gives 40, whatever the sample rate.
    const float clickChance = crackle * crackle * 40.0f / sr;
    const float clickScale = 0.4f * std::sqrt (std::max (crackle, 0.0f));
    // Zero needs its own case, as the formula alone would still leave noise at -66 dB. The default
    // 0.3 gives -55.2 dB and 1.0 gives -30 dB.
    const float noiseLevel = settings.noise > 0.0f ? dsp::unflooredDbToGain (36.0f * settings.noise - 66.0f) : 0.0f;
    const auto rumbleCoefficient = static_cast<float> (dsp::onePole::stepAt (30.0, sampleRate));
    // A one-pole lowpass with step a scales the RMS of white noise by sqrt(a / (2 - a)). The
    // inverse root makes up for the first of the two rumble poles, which would otherwise get
    // quieter as the sample rate rises.
    const float rumbleGain = settings.rumble > 0.0f
                                 ? 1.4f * std::sqrt ((2.0f - rumbleCoefficient) / rumbleCoefficient)
                                       * dsp::unflooredDbToGain (30.0f * settings.rumble - 50.0f)
                                 : 0.0f;
    const auto noiseCoefficient = static_cast<float> (dsp::onePole::stepAt (6000.0, sampleRate));
    // The same 0.0012 s is allowed for in prepare's store length; raise both together.
    const float wowDepth = 0.0012f * sr;
    const double increment = twoPi * 0.55 / sampleRate;

    const int numChannels = std::min (buffer.getNumChannels(), 2);
    float* const* channels = buffer.getArrayOfWritePointers();
    float highCoefficient = 0.0f, lowCoefficient = 1.0f;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float wowNow = wow.getNextValue();
        const float wearNow = wear.getNextValue();
        // Filter coefficients are costly, so they follow the wear ramp every 16 samples. Sample 0
        // qualifies, so the placeholder values above are replaced before use.
        if (i % 16 == 0)
        {
            highCoefficient = static_cast<float> (dsp::onePole::stepAt (150.0 * wearNow, sampleRate));
            // At wear 0 the coefficient is exactly 1 and the lowpass passes its input through. It
            // blends in up to wear 0.1, while the cutoff falls from 20 kHz towards 4 kHz at wear
            // 1.
            lowCoefficient = static_cast<float> (1.0 - std::min (10.0 * wearNow, 1.0)
                                                          * dsp::onePole::poleAt (20000.0 * std::pow (0.2, wearNow), sampleRate));
        }

        phase = wrapPhase (phase + increment);
        const auto wobble = static_cast<float> (std::sin (phase));

        if (clickChance > 0.0f && clickChance > nextRandom())
        {
            const float u2 = nextRandom();
            // The fourth power makes loud clicks rare: a draw of 0.5 gives only 0.109 of
            // clickScale. A new click replaces what is left of the last one.
            clickLevel[0] = (0.95f * u2 * u2 * u2 * u2 + 0.05f) * clickScale;
            // The second channel's click has 60 to 100 percent of the first's level, so clicks
            // land slightly off centre.
            clickLevel[1] = clickLevel[0] * (0.6f + 0.4f * nextRandom());
        }

        // Two lowpass stages in series on a single draw per sample; both channels receive the same
        // rumble, while surface noise is drawn per channel.
        rumble1 += ((2.0f * nextRandom() - 1.0f) - rumble1) * rumbleCoefficient;
        rumble2 += (rumble1 - rumble2) * rumbleCoefficient;

        // At 48 kHz with wow 0.3 the delay swings 17.28 samples either side of 96.
        const float delay = static_cast<float> (centreDelay) + wobble * wowNow * wowDepth;
        for (int c = 0; c < numChannels; ++c)
        {
            auto& store = stores[static_cast<size_t> (c)];
            const float wet = store.interpolatedBehind (delay);
            store.put (channels[c][i]);

            noiseState[c] += ((2.0f * nextRandom() - 1.0f) - noiseState[c]) * noiseCoefficient;
            // The level is only an envelope. Fresh noise fills it each sample, so a click is a
            // short decaying burst, not a single spike.
            const float click = (2.0f * nextRandom() - 1.0f) * clickLevel[c];
            clickLevel[c] *= clickDecay;

            const float sum = wet + click + noiseState[c] * noiseLevel + rumble2 * rumbleGain;
            // wearHigh follows the low end, and subtracting it makes a highpass ahead of the
            // lowpass. Wear filters the sum, so it colours the clicks, noise and rumble too.
            wearHigh[c] += (sum - wearHigh[c]) * highCoefficient;
            wearLow[c] += ((sum - wearHigh[c]) - wearLow[c]) * lowCoefficient;
            channels[c][i] = wearLow[c];
        }
        // Both move on together, so a mono block keeps the second in step.
        for (auto& store : stores)
            store.advance();
    }

    // Published in turns, from 0 to 1, as it stands at the end of the block.
    if (turntableReadout != nullptr)
        turntableReadout->set (0, static_cast<float> (phase / twoPi));
}

// Octaver ------------------------------------------------------------------------------------------

namespace
{
    // The voices in order sub, sub2, up, interval: their windows in seconds and fixed ratios.
    constexpr std::array<double, OctaverEffect::numVoices> voiceWindows { 0.05, 0.07, 0.03, 0.04 };
} // namespace

OctaverEffect::OctaverEffect (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

// Adds just under a half, away from zero, then truncates. A full 0.5 would push the largest float
// below a half up to 1. An interval of 7 gives 2^(7/12), about 1.498, and -12 gives 0.5.
double OctaverEffect::intervalRatio (float semitones) noexcept
{
    const float rounded = std::trunc (semitones + std::copysign (0.49999997f, semitones));
    return std::pow (2.0, static_cast<double> (rounded) / 12.0);
}

void OctaverEffect::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    for (auto& channel : shifters)
        for (size_t v = 0; v < channel.size(); ++v)
        {
            // The 0.08 s given here exceeds the longest entry in voiceWindows, 0.07 s; keep it so
            // when changing a window.
            channel[v].prepare (0.08 * sampleRate);
            channel[v].setWindow (voiceWindows[v] * sampleRate);
        }
    for (auto& gain : gains)
        gain.setRampLength (static_cast<int> (0.02 * sampleRate));
    prepared = true;
    reset();
}

void OctaverEffect::reset()
{
    for (auto& channel : shifters)
        for (auto& shifter : channel)
            shifter.reset();
    toneState = {};
    firstBlock = true;
}

void OctaverEffect::process (juce::AudioBuffer<float>& buffer)
{
    if (! prepared)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const auto settings = bound.read();
    // The order must match ratios and voiceWindows, with dry last: gains, shifters and ratios are
    // paired by index alone.
    const std::array<float, numVoices + 1> targets { settings.sub, settings.sub2, settings.up, settings.voice, settings.dry };
    for (size_t g = 0; g < gains.size(); ++g)
        aim (gains[g], targets[g], firstBlock);
    firstBlock = false;

    const std::array<double, numVoices> ratios { 0.5, 0.25, 2.0, intervalRatio (settings.interval) };
    // The cap keeps the cutoff below half the sample rate. It only bites at low rates: at 22050 Hz
    // a tone of 12000 becomes 9922.5.
    const auto toneCoefficient = static_cast<float> (
        dsp::onePole::stepAt (std::min (0.45 * sampleRate, static_cast<double> (settings.tone)), sampleRate));

    const int numChannels = std::min (buffer.getNumChannels(), 2);
    float* const* channels = buffer.getArrayOfWritePointers();
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Levels are taken once per sample, outside the channel loop; inside it the ramps would
        // run at double speed in stereo and the channels would differ.
        std::array<float, numVoices + 1> level {};
        for (size_t g = 0; g < gains.size(); ++g)
            level[g] = gains[g].getNextValue();

        for (int c = 0; c < numChannels; ++c)
        {
            const float input = channels[c][i];
            auto& voices = shifters[static_cast<size_t> (c)];
            float sum = 0.0f;
            // Voices at level zero are still processed, so their shifters already hold recent
            // input when the level rises.
            for (size_t v = 0; v < voices.size(); ++v)
                sum += voices[v].processSample (input, ratios[v]) * level[v];
            // Only the summed voices pass the tone filter; the dry signal is added after it.
            toneState[c] += (sum - toneState[c]) * toneCoefficient;
            channels[c][i] = input * level[numVoices] + toneState[c];
        }
    }
}

// Ensemble -----------------------------------------------------------------------------------------

EnsembleEffect::EnsembleEffect (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters()),
      readouts (readoutsFor (modulation, prefix))
{
}

void EnsembleEffect::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // 0.0144 s is the longest delay in process: 0.01 base, 0.004 chorus sweep and 0.0004 shimmer.
    // At 48 kHz that is 691.2 samples in a store of 699.
    store.setLength (static_cast<int> (0.0144 * sampleRate) + 8);
    const auto rampLength = static_cast<int> (0.05 * sampleRate);
    for (auto* ramp : { &depth, &shimmer, &width })
        ramp->setRampLength (rampLength);
    prepared = true;
    reset();
}

void EnsembleEffect::reset()
{
    store.clear();
    chorusPhase = shimmerPhase = 0.0;
    firstBlock = true;
}

// Readouts are set before the early return, so they show the phases at the start of the block, in
// radians, even when no audio is processed.
void EnsembleEffect::process (juce::AudioBuffer<float>& buffer)
{
    if (readouts != nullptr)
    {
        readouts->set (0, static_cast<float> (chorusPhase));
        readouts->set (1, static_cast<float> (shimmerPhase));
    }
    if (buffer.getNumChannels() == 0 || ! prepared)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const auto settings = bound.read();
    aim (depth, settings.depth, firstBlock);
    aim (shimmer, settings.shimmer, firstBlock);
    aim (width, settings.width, firstBlock);
    firstBlock = false;

    const double rate = juce::jlimit (0.01, 10.0, static_cast<double> (settings.speed));
    const double chorusIncrement = twoPi * rate / sampleRate;
    const double shimmerIncrement = twoPi * 6.0 / sampleRate;
    const auto sr = static_cast<float> (sampleRate);
    const float baseDelay = 0.01f * sr;
    constexpr float voiceGain = 0.4386913478374481f;
    constexpr float quarterPi = juce::MathConstants<float>::pi / 4.0f;
    constexpr std::array<double, 3> offsets { 0.0, twoPi / 3.0, 2.0 * twoPi / 3.0 };

    // The voices' offsets as sines and cosines, for the rotating sweeps below.
    std::array<std::pair<double, double>, 3> offsetSines {};
    // sin(p + o) = sin p cos o + cos p sin o, so with these pairs each voice's sweep needs no sine
    // call per sample.
    for (size_t v = 0; v < offsetSines.size(); ++v)
        offsetSines[v] = { std::sin (offsets[v]), std::cos (offsets[v]) };
    dsp::Phasor chorusSweep, shimmerSweepPhase;
    // The sweeps live for one block and restart from the stored phases, which carry the position
    // onwards. Both must advance once per sample or the next block would start with a jump.
    chorusSweep.start (chorusPhase, chorusIncrement);
    shimmerSweepPhase.start (shimmerPhase, shimmerIncrement);

    // The voices' pan gains follow the width, recomputed only when it moves.
    float lastSpread = std::numeric_limits<float>::quiet_NaN();
    std::array<float, 3> leftGains {}, rightGains {};

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        chorusPhase = wrapPhase (chorusPhase + chorusIncrement);
        shimmerPhase = wrapPhase (shimmerPhase + shimmerIncrement);
        chorusSweep.advance();
        shimmerSweepPhase.advance();
        const float sweep = depth.getNextValue() * 0.004f * sr * 0.5f;
        const float shimmerSweep = shimmer.getNextValue() * 0.0004f * sr;
        const float spread = width.getNextValue();
        // lastSpread starts as NaN, which equals nothing, so the first sample always fills the
        // gains.
        if (! (spread == lastSpread))
        {
            // Width 0 puts all three voices at 45 degrees, the centre. Width 1 spreads them to 0,
            // 45 and 90 degrees: hard left, centre and hard right. Cosine and sine keep each
            // voice's power constant.
            const std::array<float, 3> angles { (1.0f - spread) * quarterPi, quarterPi, (1.0f + spread) * quarterPi };
            for (size_t v = 0; v < angles.size(); ++v)
            {
                leftGains[v] = std::cos (angles[v]);
                rightGains[v] = std::sin (angles[v]);
            }
            lastSpread = spread;
        }

        float outLeft = 0.0f, outRight = 0.0f;
        for (size_t v = 0; v < offsets.size(); ++v)
        {
            const auto [offsetSine, offsetCosine] = offsetSines[v];
            // The 1 + sine form only lengthens the base delay, by up to twice the sweep, while
            // shimmer swings both ways. At 48 kHz the delay stays between 460.8 and 691.2 samples.
            const float delay = baseDelay + sweep * (1.0f + static_cast<float> (chorusSweep.sineWithOffset (offsetSine, offsetCosine)))
                                + shimmerSweep * static_cast<float> (shimmerSweepPhase.sineWithOffset (offsetSine, offsetCosine));
            const float voice = store.interpolatedBehind (delay) * voiceGain;
            outLeft += leftGains[v] * voice;
            outRight += rightGains[v] * voice;
        }

        // A mono buffer counts its one channel twice, so the average below equals the input. Both
        // inputs must be read before left[i] is overwritten.
        const float inRight = right != nullptr ? right[i] : left[i];
        store.write ((left[i] + inRight) * 0.5f);

        // The root of two cancels the centre pan gain of 0.7071. The output holds only the delayed
        // voices; no dry signal is added.
        left[i] = juce::MathConstants<float>::sqrt2 * outLeft;
        if (right != nullptr)
            right[i] = juce::MathConstants<float>::sqrt2 * outRight;
    }
}
} // namespace tolvar
