/*
 * Filters the first two channels through up to four biquads in series, then optionally through a
 * stage that drives, clips and removes DC. prepare must come first: it sets the ramp lengths and
 * creates the coefficient objects. Each process call then moves the ramps once, renews the
 * coefficients that changed noticeably, and runs the samples through the bands that are on. The
 * same coefficients go to the running section and to the object getCoefficients returns, so what
 * is shown matches what is heard.
 */
#include "effects/ParametricEQ.h"

#include "dsp/Biquad.h"
#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <cmath>

namespace tolvar
{
namespace
{
    using Band = ParametricEQControls::Band;
    using Locate = EffectParameters<ParametricEQControls>::Locate;

    // Each pair of band and member gives a function of its own, so a plain function address can
    // tell a declared parameter where its value lives in the controls.
    template <size_t band, float Band::*member>
    float& bandValue (ParametricEQControls& controls) noexcept
    {
        return controls.bands[band].*member;
    }

    // Each band's frequency, gain, Q and switch in the settings.
    template <size_t band>
    constexpr std::array<Locate, 4> valuesOfBand { &bandValue<band, &Band::frequency>, &bandValue<band, &Band::gain>,
                                                   &bandValue<band, &Band::q>, &bandValue<band, &Band::enabled> };
    // Indexed by band, then 0 frequency, 1 gain, 2 Q, 3 switch. parameters() picks the entries by
    // these numbers, so the order must match there.
    constexpr std::array<std::array<Locate, 4>, ParametricEQCore::numBands> bandValues {
        valuesOfBand<0>, valuesOfBand<1>, valuesOfBand<2>, valuesOfBand<3>
    };

    juce::String driveText (float value)
    {
        return valueText::decimals (value, 1) + " dB";
    }

    // Keeps a band just below half the sample rate: at 32 kHz a setting of 20000 Hz becomes 15968.
    // The comparison is false for a NaN too, which therefore gives 20 Hz.
    float limitBandFrequency (float hz, double sampleRate) noexcept
    {
        return hz > 20.0f ? std::fmin (hz, static_cast<float> (0.499 * sampleRate)) : 20.0f;
    }

    // Normalised here rather than by the coefficient object, so that a flat band (numerator equal to
    // denominator) gets b0 of exactly 1 and passes the signal bit for bit.
    // Into the shown coefficients and the running section alike.
    void assignNormalised (juce::dsp::IIR::Coefficients<float>& target, dsp::Biquad& section, const std::array<float, 6>& c) noexcept
    {
        const float a0 = c[3];
        // x / x is exactly 1, where multiplying by a rounded reciprocal need not be. The fourth
        // value is given as 1, so the object's own normalisation changes nothing.
        target = std::array<float, 6> { c[0] / a0, c[1] / a0, c[2] / a0, 1.0f, c[4] / a0, c[5] / a0 };
        // The object stores five values and leaves a0 out, so r[3] is a1 and r[4] is a2.
        const float* r = target.getRawCoefficients();
        section.c = { r[0], r[1], r[2], r[3], r[4] };
    }

    bool isOnFromHalf (float value) noexcept { return value >= 0.5f; }
} // namespace

const EffectParameters<ParametricEQ::Settings>& ParametricEQ::parameters()
{
    static const auto declared = [] {
        constexpr float defaultFrequencies[numBands] = { 80.0f, 350.0f, 2500.0f, 9000.0f };
        EffectParameters<Settings> p ("EQ");
        for (int band = 0; band < numBands; ++band)
        {
            // Display names count the bands from 1, identifiers from 0.
            const auto suffix = "band" + juce::String (band) + ".";
            const auto name = "B" + juce::String (band + 1);
            const auto& values = bandValues[static_cast<size_t> (band)];
            p.number (suffix + "freq", values[0], name + " Freq", linearRange (20.0f, 20000.0f, 0.01f, 0.3f), defaultFrequencies[band])
                .number (suffix + "gain", values[1], name + " Gain", linearRange (-18.0f, 18.0f, 0.01f), 0.0f)
                .number (suffix + "q", values[2], name + " Q", linearRange (0.1f, 10.0f, 0.001f, 0.4f), 0.707f)
                .onOff (suffix + "enabled", values[3], name + " On", true);
        }
        p.choice ("character", &Settings::character, "Character", { "Off", "Console" }, 0)
            .number ("drive", &Settings::drive, "Drive", linearRange (-15.0f, 15.0f, 0.01f), 0.0f, driveText);
        return p;
    }();
    return declared;
}
// q is a divisor in every branch and must be above zero; the declared range starts at 0.1. Any
// band index other than 0 and 3 gives a bell.
std::array<float, 6> ParametricEQ::bandCoefficients (int band, double sampleRate, float frequency, float q,
                                                     float gainDb) noexcept
{
    const float f = limitBandFrequency (frequency, sampleRate);
    const float w0 = std::fmax (2.0f, f) * 6.2831855f / static_cast<float> (sampleRate);
    // The cookbook formulas take the square root of the linear gain, since they apply it twice:
    // +12 dB is a gain of about 3.98, so a is about 2. The floor keeps a above zero.
    const float a = std::sqrt (std::fmax (1.0e-15f, dsp::dbToGain (gainDb)));
    const float s = std::sin (w0);

    // The shelves take their term as sqrt(A) sin w0 / Q.
    if (band == 0)
        return dsp::cookbook::lowShelfFromTerm (std::cos (w0), a, std::sqrt (a) * s / q);
    if (band == 3)
        return dsp::cookbook::highShelfFromTerm (std::cos (w0), a, std::sqrt (a) * s / q);
    return dsp::cookbook::peak (w0, a, s / (2.0f * q));
}

//==============================================================================
void ConsoleCharacter::prepare (double sampleRate, float drive) noexcept
{
    driveRamp.setRampLength (static_cast<int> (std::floor (0.02 * sampleRate)));
    driveRamp.setCurrentAndTarget (drive);
    pole = static_cast<float> (dsp::onePole::poleAt (5.0, sampleRate));
    reset();
}

void ConsoleCharacter::reset() noexcept
{
    previousClip = {};
    previousOut = {};
}

// Each half is a straight line, a quadratic knee and a flat top. Value and slope meet at the
// joints: at 0.9741 the knee has over = 0.002, which takes off 0.001 and lands on 0.9731 with
// slope 0. On the negative side -0.7 gives over = -0.1308 and a result of about -0.670. The
// constants of a half depend on one another and must change together.
float ConsoleCharacter::clip (float x) noexcept
{
    if (x >= 0.0f)
    {
        if (x <= 0.9721f)
            return x;
        if (x >= 0.9741f)
            return 0.9731f;
        const float over = x - 0.9721f;
        return x - over * over / 0.004f;
    }
    if (x >= -0.5692f)
        return x;
    if (x <= -0.8564f)
        return -0.7128f;
    const float over = x + 0.5692f;
    return x + over * over / 0.5744f;
}

void ConsoleCharacter::process (juce::AudioBuffer<float>& buffer, float drive) noexcept
{
    driveRamp.setTarget (drive);
    const int n = buffer.getNumSamples();
    const int channels = juce::jmin (2, buffer.getNumChannels());
    const auto start = driveRamp;

    for (int ch = 0; ch < channels; ++ch)
    {
        // Every channel replays the ramp from the same start; the last pass leaves it advanced by
        // n samples, once per block and not once per channel.
        driveRamp = start;
        auto* data = buffer.getWritePointer (ch);
        auto& y1 = previousClip[static_cast<size_t> (ch)];
        auto& z1 = previousOut[static_cast<size_t> (ch)];
        const bool steady = ! driveRamp.isSmoothing();
        const float steadyDb = driveRamp.getTargetValue();
        // With the ramp at rest both gains are worked out once per channel, which spares two
        // conversions per sample. Drive of 12 dB gives an output gain of -3.984 dB; negative drive
        // gets no make-up.
        const float steadyIn = dsp::dbToGain (steadyDb), steadyOut = dsp::dbToGain (-0.332f * std::fmax (steadyDb, 0.0f));

        for (int i = 0; i < n; ++i)
        {
            const float d = driveRamp.getNextValue();
            const float in = steady ? steadyIn : dsp::dbToGain (d);
            // 0.332 dB less output per dB of positive drive.
            const float out = steady ? steadyOut : dsp::dbToGain (-0.332f * std::fmax (d, 0.0f));
            const float y = clip (data[i] * in);
            // A DC blocker: for a constant y the difference is 0 and z decays by the factor pole
            // each sample. Both memories hold values from before the output gain, so a moving
            // drive does not disturb the recursion.
            const float z = y - y1 + pole * z1;
            y1 = y;
            z1 = z;
            data[i] = z * out;
        }
    }
}

//==============================================================================
void ParametricEQCore::prepare (double newSampleRate, int, const ParametricEQControls& controls)
{
    sampleRate = newSampleRate;
    console.prepare (sampleRate, controls.drive);

    const auto rampLength = static_cast<int> (std::floor (0.05 * sampleRate));
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[static_cast<size_t> (b)];
        const auto& settings = controls.bands[static_cast<size_t> (b)];
        const float frequency = limitBandFrequency (settings.frequency, sampleRate);
        // Created here so that process only writes into an existing object; getCoefficients
        // dereferences it and needs prepare to have run.
        band.coefficients = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        assignNormalised (*band.coefficients, band.section,
                          ParametricEQ::bandCoefficients (b, sampleRate, frequency, settings.q, settings.gain));
        band.section.clear();

        const std::pair<dsp::LinearRamp*, float> ramps[] = {
            { &band.frequency, frequency }, { &band.gain, settings.gain }, { &band.q, settings.q }
        };
        for (const auto& [ramp, value] : ramps)
        {
            ramp->setRampLength (rampLength);
            // The ramps start on the settings, so playback does not open with a glide from older
            // values.
            ramp->setCurrentAndTarget (value);
        }
        // Values no setting comes near, so the first updateCoefficients after prepare always
        // computes.
        band.lastFrequency = -1.0f;
        band.lastGain = 1.0e9f;
        band.lastQ = -1.0f;
    }
    reset();
}

void ParametricEQCore::reset() noexcept
{
    for (auto& band : bands)
        band.section.clear();
    console.reset();
    cells.reset();
}

void ParametricEQCore::updateCoefficients (int index, int skipped, const ParametricEQControls::Band& controls) noexcept
{
    auto& band = bands[static_cast<size_t> (index)];
    band.frequency.setTarget (controls.frequency);
    band.gain.setTarget (controls.gain);
    band.q.setTarget (controls.q);
    // Reads each ramp where it stands after the skipped samples: 480 into a 2400-sample glide from
    // 0 to 12 dB, the gain is 2.4 dB.
    const float frequency = band.frequency.skip (skipped);
    const float gain = band.gain.skip (skipped);
    const float q = band.q.skip (skipped);

    // Compared with the values last computed, not those of the previous call, so a slow drift adds
    // up: at 0.002 dB per call the third call, at 0.006, renews the coefficients.
    if (std::abs (frequency - band.lastFrequency) < 0.05f && std::abs (gain - band.lastGain) < 0.005f
        && std::abs (q - band.lastQ) < 0.0005f)
        return;

    band.lastFrequency = frequency;
    band.lastGain = gain;
    band.lastQ = q;
    assignNormalised (*band.coefficients, band.section, ParametricEQ::bandCoefficients (index, sampleRate, frequency, q, gain));
}

void ParametricEQCore::process (juce::AudioBuffer<float>& buffer, const ParametricEQControls& controls) noexcept
{
    const int n = buffer.getNumSamples();
    if (buffer.getNumChannels() == 0 || n == 0)
        return;

    // Advanced once per call, ahead of the loop, so all bands move by the same count. Bands that
    // are off follow too and have current coefficients when switched on.
    const int skipped = cells.advance (n);
    for (int b = 0; b < numBands; ++b)
        updateCoefficients (b, skipped, controls.bands[static_cast<size_t> (b)]);

    // Sample by sample through every band that is on, both channels: the recursions of all the
    // sections then overlap in the processor, where band after band would wait on each one.
    std::array<dsp::Biquad*, numBands> on {};
    // Packs the active sections to the front in band order: with band 1 off, on holds bands 0, 2
    // and 3 and count is 3.
    size_t count = 0;
    for (size_t b = 0; b < on.size(); ++b)
        if (isOnFromHalf (controls.bands[b].enabled))
            on[count++] = &bands[b].section;

    const int channels = juce::jmin (2, buffer.getNumChannels());
    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < n; ++i)
    {
        float l = left[i];
        // Mono input feeds zeros to the second channel of each section, which keeps the band loop
        // the same for both cases.
        float r = right != nullptr ? right[i] : 0.0f;
        for (size_t b = 0; b < count; ++b)
        {
            l = on[b]->process (0, l);
            r = on[b]->process (1, r);
        }
        left[i] = l;
        if (right != nullptr)
            right[i] = r;
    }
    // Where a cell ends, as every cut of the stream into calls has a call end there.
    if (cells.atCellStart())
        for (size_t b = 0; b < count; ++b)
            on[b]->snapStates();

    // The stage takes the equaliser's output, so a boosted band also pushes the clipper harder.
    if (controls.hasCharacter && isOnFromHalf (controls.character))
        console.process (buffer, controls.drive);
}

//==============================================================================
ParametricEQ::ParametricEQ (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters()),
      hasCharacter (modulation.bindValue (prefix + "character") != nullptr)
{
}

ParametricEQ::Settings ParametricEQ::readSettings() const
{
    // The read covers the declared parameters; hasCharacter is not one of them and comes from what
    // the constructor found bound.
    auto settings = bound.read();
    settings.hasCharacter = hasCharacter;
    return settings;
}
} // namespace tolvar
