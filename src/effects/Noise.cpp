/*
 * Adds synthesised noise to the signal, built from a table of profiles: filtered random noise in
 * frequency bands, hum partials, crackle and a slow level wander. A block first turns a changed
 * profile or tone into amplitudes and filter coefficients, then generates the noise sample by
 * sample. The input's own power can raise, lower or duck the noise, and is measured before the
 * noise is added. Two independent noise banks are blended into left and right, so both run even
 * for a mono buffer. Preparing invalidates the applied profile and tone, which makes the next
 * process call work them out for the new rate.
 */
#include "effects/Noise.h"

#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
// The row number is the value of the "type" choice, and the choice's names are read from these
// rows, so moving a row changes what a given value plays. The row count must also agree with the
// upper limit of 15 in profileIndex. Hum levels are in dB relative to the profile's own level.
const std::array<NoiseEffect::Profile, 16> NoiseEffect::profiles { {
    { "Vinyl", -22.4f, { 0, 0, 1.1187f, 1.376f, 0, 0.31552f, 0.16796f, 0.084113f, 0.070589f, 0.031736f },
      {}, 0, 2.36f, 17.5f, 0.35f, 0.62f, 0, 0, 0 },
    { "Worn Vinyl", -19.8f, { 4.5306f, 3.7699f, 1.2664f, 0.20911f, 0.3032f, 0.20442f, 0.12658f, 0.07841f, 0.012195f, 0.011888f },
      { { { 150.1f, -21.3f }, { 200.1f, -24.1f }, { 250.1f, -26.9f }, { 550.7f, -31.5f }, { 450.6f, -32.5f } } }, 5,
      2.14f, 18.5f, 0.53f, 0.33f, 0, 0, 0 },
    { "Tape 7.5 ips", -16.7f, { 0.089942f, 0.10968f, 0.11265f, 0.11525f, 0.12395f, 0.099642f, 0.073354f, 0.045808f, 0.029009f, 0.011416f },
      { { { 59.9f, -0.1f }, { 119.9f, -22.0f }, { 179.7f, -22.2f }, { 239.7f, -33.4f }, { 299.6f, -33.8f } } }, 5,
      0, 0, 0.03f, 0, 0.15f, 0, 0 },
    { "Tape 15 ips", -21.1f, { 0.31737f, 0.30909f, 0.32066f, 0.20207f, 0.12295f, 0.090912f, 0.10455f, 0.11758f, 0.13126f, 0.10271f },
      { { { 59.9f, -1.1f }, { 119.9f, -17.5f }, { 179.7f, -26.0f }, { 239.7f, -29.7f }, { 359.6f, -37.2f }, { 299.6f, -36.7f },
          { 479.3f, -37.9f } } }, 7,
      0, 0, 0.13f, 0, 0.58f, 0, 0 },
    { "Tube Desk", -22.6f, { 2.5309f, 0, 0.31631f, 0.17053f, 0.16369f, 0.13346f, 0.1277f, 0.11133f, 0.1295f, 0.13934f },
      { { { 22.0f, -6.5f }, { 50.0f, -12.2f }, { 30.0f, -15.4f }, { 99.9f, -20.5f }, { 18.0f, -16.3f }, { 199.7f, -23.6f },
          { 149.9f, -29.7f }, { 299.6f, -30.7f } } }, 8,
      0, 0, 1.44f, 0, 1.07f, 0, 0 },
    { "Mains Hum", -23.3f, { 0.06042f, 0.074079f, 0.18741f, 0.21436f, 0.2166f, 0.23588f, 0.17823f, 0.14694f, 0.10948f, 0.077769f },
      { { { 200.1f, -7.3f }, { 100.0f, -6.4f }, { 400.3f, -10.5f }, { 500.3f, -11.8f }, { 800.6f, -18.8f }, { 700.4f, -19.0f },
          { 600.4f, -22.1f }, { 300.3f, -24.8f } } }, 8,
      0.21f, 14.3f, 0.2f, 0, 1.06f, 0, 0 },
    { "Fuzz Pedal", -23.3f, { 0, 0.95965f, 1.029f, 0.86572f, 0.59521f, 0.41837f, 0.22814f, 0.061446f, 0.020527f, 0.013483f },
      { { { 150.0f, -17.8f } } }, 1,
      0, 0, 0.57f, 0, 0.55f, 0, 0 },
    { "Radio Static", -22.5f, { 4.2785f, 0, 0, 0, 1.2326f, 0, 0.13333f, 0, 0, 2.3873f },
      {}, 0, 0, 0, 0.6f, 0.01f, 0, 150.0f, 2500.0f },
    { "VHS", -25.8f, { 0.17647f, 0.16794f, 0.24989f, 0.26293f, 0.28328f, 0.25039f, 0.24083f, 0.17627f, 0.12132f, 0.087065f },
      {}, 0, 0, 0, 0.15f, 0, 3.14f, 0, 0 },
    { "Cassette", -25.5f, { 0.46781f, 0.81958f, 0.50591f, 0.2621f, 0.21106f, 0.18396f, 0.17854f, 0.16866f, 0.15599f, 0.095764f },
      {}, 0, 0, 0, 0.4f, 0, 3.14f, 0, 0 },
    { "8-bit", -23.2f, { 0.70021f, 0.71755f, 0.7344f, 0.7535f, 0.70558f, 0.56642f, 0, 0.11789f, 0.050016f, 0.030636f },
      {}, 0, 0, 0, 0.2f, 0.01f, 0, 0, 0 },
    { "White", -25.6f, { 0.23143f, 0.28026f, 0.23706f, 0.20852f, 0.20875f, 0.20156f, 0.19828f, 0.19639f, 0.16164f, 0.091012f },
      {}, 0, 0, 0, 0.06f, 0, 3.14f, 0, 0 },
    { "Pink", -22.3f, { 1.2367f, 1.6158f, 1.4888f, 1.0685f, 0.59397f, 0.32214f, 0.13275f, 0.047411f, 0.01493f, 0.0079928f },
      {}, 0, 0, 0, 0.39f, 0, 0, 0, 0 },
    { "Room Tone", -18.6f, { 0, 2.8203f, 1.156f, 0, 0, 0.061516f, 0.030464f, 0.024796f, 0.023021f, 0.020872f },
      { { { 120.0f, -14.3f }, { 58.4f, -14.5f }, { 136.6f, -13.2f }, { 51.9f, -15.9f }, { 15.3f, -15.5f }, { 179.9f, -23.9f },
          { 233.9f, -29.4f }, { 240.0f, -31.5f } } }, 8,
      0, 0, 2.5f, 0, 0.52f, 0, 0 },
    { "Studio", -21.9f, { 0.5355f, 0, 2.2115f, 1.0252f, 0.27504f, 0.074472f, 0.10691f, 0, 0, 1.0187f },
      {}, 0, 0, 0, 1.3f, 0.01f, 0, 70.0f, 3500.0f },
    { "Space Radio", -22.3f, { 5.7217f, 0, 0.51122f, 1.9637f, 0.45402f, 0, 0, 0, 0, 11.412f },
      {}, 0, 0, 0, 0.68f, 0.01f, 0, 180.0f, 1800.0f },
} };

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    constexpr double pi = juce::MathConstants<double>::pi;

    // Centres lie an octave apart: 31.25 Hz for k = 0, 1000 Hz for k = 5, 16000 Hz for k = 9.
    float bandCentre (int k) { return 31.25f * std::exp2 (static_cast<float> (k)); }

    // The profile row a type value names: truncated and clamped.
    int profileIndex (float type) noexcept
    {
        // Written as a negated comparison so that NaN also lands on row 0 and does not reach the
        // index conversion.
        if (! (type > 0.0f))
            return 0;
        return dsp::clampedIndex (type, 0, 15);
    }

    // Damping of the two sections of a fourth-order Butterworth.
    constexpr float butterworthDamping[] = { 1.8477458f, 0.76534516f };

    // The tangent makes up for the bilinear transform's frequency warping, so the corner falls on
    // hz; hz must be below half the sample rate. Only coefficients are replaced, so the sections
    // keep their memory.
    void designHighPass (std::array<dsp::BiquadSection<float>, 2>& sections, float hz, double sampleRate) noexcept
    {
        const auto k = static_cast<float> (std::tan (pi * hz / sampleRate));
        for (size_t i = 0; i < 2; ++i)
            sections[i].c = dsp::biquad::bilinearHighPass (k, butterworthDamping[i]);
    }

    void designLowPass (std::array<dsp::BiquadSection<float>, 2>& sections, float hz, double sampleRate) noexcept
    {
        // The low-pass design takes the reciprocal of the tangent that the high-pass design takes.
        const auto m = static_cast<float> (1.0 / std::tan (pi * hz / sampleRate));
        for (size_t i = 0; i < 2; ++i)
            sections[i].c = dsp::biquad::bilinearLowPass (m, butterworthDamping[i]);
    }

    // Moves an envelope towards the input power with its rising or falling coefficient.
    void follow (float& envelope, float power, float attack, float release) noexcept
    {
        envelope += (power > envelope ? attack : release) * (power - envelope);
    }
} // namespace

// Each band has its own generator, so the bands are independent and their powers add. A band at
// amplitude 0 is skipped entirely: its generator and its two filter sections stand still until a
// profile uses it again.
float NoiseCore::Bank::next (const std::array<float, numBands>& amplitudes) noexcept
{
    float sum = 0.0f;
    for (size_t k = 0; k < numBands; ++k)
        if (amplitudes[k] > 0.0f)
            sum += amplitudes[k] * bands[k][1].process (bands[k][0].process (generators[k].bipolar()));
    return sum;
}

void NoiseCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    for (int k = 0; k < numBands; ++k)
    {
        // Keeps the centre below half the sample rate, where the tangent would break down. At 32
        // kHz the 16000 Hz band is designed at 14400 Hz, and applyProfile mutes it.
        const double f = std::min (0.45 * sampleRate, static_cast<double> (bandCentre (k)));
        const auto K = static_cast<float> (1.0 / std::tan (pi * f / sampleRate));
        const auto c = dsp::biquad::bilinearBandPass (K);
        for (auto& bank : banks)
            for (auto& section : bank.bands[(size_t) k])
                section.c = c;
    }
    clickDecay = dsp::onePole::pole (0.0003f, static_cast<float> (sampleRate));
    // Neither value can match a real setting, so the next process call applies both profile and
    // tone. Their coefficients depend on the sample rate and would otherwise be kept from the old
    // one.
    appliedProfile = -1;
    appliedTone = 1.0e9f;
    reset();
}

// Clears the running state but keeps the coefficients and the applied profile and tone, so it can
// be used without a new prepare.
void NoiseCore::reset() noexcept
{
    std::uint32_t k = 0;
    // The counter gives each generator a different start, which keeps the two banks independent.
    // The seeds are fixed, so a reset makes the random sequences start over identically.
    auto seed = [&k] (dsp::XorShift& generator) { generator.state = 12345u + (++k) * 0x9E3779B9u; };
    for (auto& bank : banks)
        for (auto& generator : bank.generators)
            seed (generator);
    seed (eventA);
    seed (eventB);

    for (auto& bank : banks)
    {
        for (auto& band : bank.bands)
            for (auto& section : band)
                section.clear();
        for (auto& section : bank.highPass)
            section.clear();
        for (auto& section : bank.lowPass)
            section.clear();
    }
    for (auto& section : lowShelves)
        section.clear();
    for (auto& section : highShelves)
        section.clear();
    humPhase.fill (0.0f);
    clicks.fill (0.0f);
    // With the timer at 0, the first wander step draws a target at once.
    wander = wanderTarget = wanderTimer = 0.0f;
    wanderGain = 1.0f;
    wanderClock.reset();
    followEnvelope = duckEnvelope = 0.0f;
}

void NoiseCore::applyProfile (int index) noexcept
{
    const auto& profile = NoiseEffect::profiles[(size_t) index];
    const auto rate = static_cast<float> (sampleRate);
    // The power of white noise spreads over the whole range up to half the sample rate, so at a
    // higher rate less of it falls into a band of fixed width. The factor restores it: 1 at 48
    // kHz, about 1.414 at 96 kHz.
    const float g48 = std::sqrt (rate / 48000.0f);
    for (int k = 0; k < numBands; ++k)
        bandAmplitudes[(size_t) k] = 0.45f * rate > bandCentre (k) ? profile.bands[(size_t) k] * g48 : 0.0f;

    const float p0 = std::pow (10.0f, profile.levelDb / 10.0f);
    for (int j = 0; j < numHum; ++j)
    {
        const bool used = j < profile.humCount;
        const auto& partial = profile.hum[(size_t) j];
        // A sine of power P has the peak amplitude sqrt (2P). A profile at -16.7 dB with a partial
        // at -0.1 dB gives a power of 0.0209 and an amplitude of about 0.204. Unused entries get a
        // step of 0, which process takes as the sign to skip them.
        humAmplitude[(size_t) j] = used ? std::sqrt (2.0f * p0 * std::pow (10.0f, partial.db / 10.0f)) : 0.0f;
        humStep[(size_t) j] = used ? partial.hz / rate : 0.0f;
    }
    rightHumOffset = profile.humPhase;

    // Events per second become a chance per sample: a rate of 2 at 48 kHz is 1 in 24000.
    crackleChance = profile.crackleRate / rate;
    crackleAmplitude = dsp::unflooredDbToGain (profile.crackleDb) * std::sqrt (p0);
    // The right channel's share of a click, from 0.7 at correlation 0 to equal height at 1.
    crackleSpread = 0.7f + 0.3f * profile.correlation;

    // Blending two independent signals of equal power with cos and sin gives left and right a
    // correlation of 2 * cos * sin, which is sin (2 * theta); hence half the arcsine. For 0.5,
    // theta is 15 degrees and 2 * 0.966 * 0.259 gives 0.5 again. The squares of mixC and mixS add
    // up to 1, so the level does not depend on the correlation.
    const float theta = std::asin (std::clamp (profile.correlation, 0.0f, 1.0f)) * 0.5f;
    mixC = std::cos (theta);
    mixS = std::sin (theta);
    wanderDepth = profile.wander;

    highPassOn = profile.highPassHz > 0.0f;
    lowPassOn = profile.lowPassHz > 0.0f;
    for (auto& bank : banks)
    {
        if (highPassOn)
            designHighPass (bank.highPass, profile.highPassHz, sampleRate);
        if (lowPassOn)
            designLowPass (bank.lowPass, profile.lowPassHz, sampleRate);
    }
    appliedProfile = index;
}

void NoiseCore::applyTone (float tone) noexcept
{
    const auto rate = static_cast<float> (sampleRate);
    // The shelves get opposite gains, so a positive tone lowers the bass and raises the treble.
    // They are applied to the noise alone, not to the input.
    const auto low = dsp::biquad::lowShelf (-tone, 2814.8672f / rate, 0.55f);
    const auto high = dsp::biquad::highShelf (tone, 7809.9995f / rate, 0.51f);
    for (size_t c = 0; c < 2; ++c)
    {
        lowShelves[c].c = low;
        highShelves[c].c = high;
    }
    appliedTone = tone;
}

// Expects one call per cell, with dt and step worked out for a cell's length.
void NoiseCore::moveWander (float dt, float step) noexcept
{
    wanderTimer -= dt;
    if (wanderTimer <= 0.0f)
    {
        wanderTarget = eventA.bipolar();
        // The draw from -1 to 1 becomes a wait of 0.5 to 1.5 seconds; a draw of 0 gives 1 second.
        wanderTimer = 0.5f * (eventB.bipolar() + 1.0f) + 0.5f;
    }
    wander += step * (wanderTarget - wander);
    // wander stays between -1 and 1, so a depth of 1 moves the level by at most 1.7 dB either way.
    wanderGain = dsp::unflooredDbToGain (1.7f * wanderDepth * wander);
}

void NoiseCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int profile = profileIndex (settings.type);
    if (profile != appliedProfile)
        applyProfile (profile);
    // Compared with the tone last applied, not the one last requested, so a slow drift in tiny
    // steps still adds up to an update.
    if (std::abs (settings.tone - appliedTone) > 0.01f)
        applyTone (settings.tone);

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    // The bottom of the level range means off. The clock still advances so that the wander cells
    // keep their place in the stream; the envelopes, phases and generators pause.
    if (! (settings.level > -60.0f))
    {
        wanderClock.advance (n);
        return;
    }

    const auto rate = static_cast<float> (sampleRate);
    const float levelGain = dsp::unflooredDbToGain (settings.level);
    const float wanderDt = static_cast<float> (dsp::cellSamples) / rate;
    const float wanderStep = dsp::onePole::stepOver (wanderDt, 0.4f);

    const float f = std::clamp (settings.follow * 0.01f, 0.0f, 1.0f);
    const float u = std::clamp (settings.duck * 0.01f, 0.0f, 1.0f);
    const float duckBase = 24.0f * std::pow (u, 1.4f);
    const float attack = dsp::onePole::step (0.005f, rate);
    const float followRelease = dsp::onePole::step (0.08f, rate);
    const float duckRelease = dsp::onePole::step (0.15f, rate);

    float* left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    float gain = 1.0f;

    for (int i = 0, runEnd = 0; i < n && left != nullptr; ++i)
    {
        // Splits the block at cell boundaries. Both start at 0, so the first sample enters here,
        // and a cell that spans two blocks does not move the wander twice.
        if (i == runEnd)
        {
            if (wanderClock.atCellStart())
                moveWander (wanderDt, wanderStep);
            runEnd = std::min (n, i + wanderClock.untilNextCell());
            wanderClock.advance (runEnd - i);
        }

        // Must be read before the noise is added below, or the noise would drive its own follower
        // and ducker. Both envelopes run even with their knobs at 0, so turning one up finds a
        // current value.
        const float power = right != nullptr ? 0.5f * (left[i] * left[i] + right[i] * right[i]) : left[i] * left[i];
        follow (followEnvelope, power, attack, followRelease);
        follow (duckEnvelope, power, attack, duckRelease);

        gain = 1.0f;
        // At full follow an input at -17 dB leaves the noise as it is, and one at -27 dB lowers it
        // by 6.6 dB. The small constant keeps the logarithm finite in silence, where the clamp
        // then gives -60 dB.
        if (f > 0.0f)
            gain = dsp::unflooredDbToGain (std::clamp ((10.0f * std::log10 (followEnvelope + 1.0e-12f) + 17.0f) * 0.66f * f, -60.0f, 12.0f));
        if (u > 0.0f)
        {
            const float p = 10.0f * std::log10 (duckEnvelope + 1.0e-12f);
            const float depth = std::max (0.0f, (p + 18.0f) * 0.35f * u + duckBase);
            // The last factor fades ducking in between -50 and -40 dB of input, so silence leaves
            // the noise alone. At full duck, -18 dB gives a depth of 24 dB; -45 dB gives 14.55 dB,
            // halved to about 7.3.
            gain *= dsp::dbToGain (-depth * std::clamp ((p + 50.0f) / 10.0f, 0.0f, 1.0f));
        }

        float humLeft = 0.0f, humRight = 0.0f;
        for (size_t j = 0; j < numHum; ++j)
        {
            if (humStep[j] <= 0.0f)
                continue;
            const float angle = twoPi * humPhase[j];
            humLeft += humAmplitude[j] * std::sin (angle);
            humRight += humAmplitude[j] * std::sin (angle + rightHumOffset);
            humPhase[j] += humStep[j];
            // The phase counts turns, and one subtraction is enough because the step is below 1
            // for partials under the sample rate.
            if (humPhase[j] >= 1.0f)
                humPhase[j] -= 1.0f;
        }

        // Testing the chance first spares the draw in profiles without crackle. eventA also picks
        // the wander targets, so an extra draw would change those too.
        if (crackleChance > 0.0f && crackleChance > eventA.unipolar())
        {
            float a = (0.6f + 0.8f * eventB.unipolar()) * crackleAmplitude;
            // The sign comes from the first bank's lowest band generator, so a click also moves
            // that band's noise on by one value.
            if (! (banks[0].generators[0].bipolar() > 0.0f))
                a = -a;
            // Added, not assigned, so a click that arrives while another is fading builds on it.
            clicks[0] += a;
            clicks[1] += crackleSpread * a;
        }

        float h = banks[0].next (bandAmplitudes), b = banks[1].next (bandAmplitudes);
        if (highPassOn)
        {
            h = banks[0].highPass[1].process (banks[0].highPass[0].process (h));
            b = banks[1].highPass[1].process (banks[1].highPass[0].process (b));
        }
        if (lowPassOn)
        {
            h = banks[0].lowPass[1].process (banks[0].lowPass[0].process (h));
            b = banks[1].lowPass[1].process (banks[1].lowPass[0].process (b));
        }

        const float scale = levelGain * wanderGain * gain;
        const float shapedLeft = highShelves[0].process (lowShelves[0].process (mixC * h + mixS * b + humLeft + clicks[0]));
        const float shapedRight = highShelves[1].process (lowShelves[1].process (mixC * b + mixS * h + humRight + clicks[1]));
        left[i] += scale * shapedLeft;
        if (right != nullptr)
            right[i] += scale * shapedRight;

        // Decays after the output has been formed, so a new click is heard at full height for its
        // first sample.
        clicks[0] *= clickDecay;
        clicks[1] *= clickDecay;
    }

    if (readouts != nullptr)
    {
        // Reports the gain at the last sample, without the level setting.
        readouts->set (0, wanderGain * gain);
        readouts->count (1, 65536.0f);
    }
}

NoiseEffect::NoiseEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
    core.setReadouts (readoutsFor (modulation, prefix));
}

const juce::StringArray& NoiseEffect::profileNames()
{
    // Follows the table's order, so a choice index and a profile row stay the same number.
    static const juce::StringArray names = [] {
        juce::StringArray list;
        for (const auto& profile : profiles)
            list.add (profile.name);
        return list;
    }();
    return names;
}

const EffectParameters<NoiseEffect::Settings>& NoiseEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Noise")
        .choice ("type", &Settings::type, "Type", profileNames(), 0)
        .number ("level", &Settings::level, "Level", linearRange (-60.0f, 12.0f, 0.1f), -18.0f, {}, "dB")
        .number ("tone", &Settings::tone, "Tone", linearRange (-12.0f, 12.0f, 0.1f), 0.0f, {}, "dB")
        .number ("follow", &Settings::follow, "Follow", linearRange (0.0f, 100.0f, 0.1f), 0.0f, {}, "%")
        .number ("duck", &Settings::duck, "Duck", linearRange (0.0f, 100.0f, 0.1f), 0.0f, {}, "%")
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
