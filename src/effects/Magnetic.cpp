/*
 * Multiplies each sample by three gains: a slow sag, a periodic flutter and random dropouts. The
 * sag is updated at the starts of the clock's cells, the other two on each sample, and the flutter
 * is common to both channels. All random values come from one generator, so the order of the draws
 * is part of the result: adding, dropping or moving one changes everything drawn after it.
 */
#include "effects/Magnetic.h"

#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    // The amounts at which the three tables below hold their decibel values; the four arrays share
    // one index.
    constexpr float amounts[] = { 0.0f, 0.25f, 0.5f, 1.0f };
    constexpr float wearDepth[] = { 0.0f, 2.4f, 6.0f, 30.0f };
    constexpr float flutterDip[] = { 0.0f, 1.1f, 2.8f, 9.5f };
    constexpr float flutterPeak[] = { 0.0f, 0.6f, 1.2f, 2.2f };

    constexpr float twoPi = juce::MathConstants<float>::twoPi;
} // namespace

MagneticEffect::Depths MagneticEffect::depths (float amount, float balance) noexcept
{
    const float x = std::max (0.0f, amount);
    size_t i = 1;
    while (i < 3 && amounts[i] < x)
        ++i;
    // An amount above 1 holds the last column's values.
    const float t = std::min (1.0f, (x - amounts[i - 1]) / (amounts[i] - amounts[i - 1]));
    auto at = [&] (const float* table) { return table[i - 1] + (table[i] - table[i - 1]) * t; };
    // Both shares are full at a balance of 0.5, and each falls to zero at the other's end.
    const float wearShare = std::min (2.0f * (1.0f - balance), 1.0f), flutterShare = std::min (2.0f * balance, 1.0f);
    return { at (wearDepth) * wearShare, at (flutterDip) * flutterShare, at (flutterPeak) * flutterShare };
}

void MagneticCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    reset();
}

void MagneticCore::reset() noexcept
{
    // A zero timer makes the next wear update draw a target at once, and the zero level lets the
    // sag set in from full volume.
    channels.fill ({});
    flutterPhase = 0.0f;
    wearClock.reset();
}

// Glides towards a random target that is redrawn every 2 to 6 seconds. Called once per cell, with
// dt and step covering a whole cell.
void MagneticCore::updateWear (Channel& channel, float dt, float step, float amount, float depthDb) noexcept
{
    channel.wearTimer -= dt;
    if (channel.wearTimer <= 0.0f)
    {
        // The power favours small sags, more so as the amount rises: a draw of 0.5 gives 0.25 at
        // amount 0 but 0.044 at 1.
        channel.wearTarget = std::pow (random.fraction(), 2.0f + 2.5f * amount);
        channel.wearTimer = 2.0f + 4.0f * random.fraction();
    }
    channel.wearLevel += (channel.wearTarget - channel.wearLevel) * step;
    channel.wearGain = dsp::dbToGain (-channel.wearLevel * depthDb);
}

// Counts down a running dropout or, when none runs, draws whether one begins at this sample. A
// chance of zero takes no draw.
void MagneticCore::updateDropout (Channel& channel, float chance, float meanLength, float smoothing) noexcept
{
    if (channel.dropoutCountdown > 0)
        --channel.dropoutCountdown;
    else if (chance > 0.0f && chance > random.fraction())
    {
        // Two uniform draws make a normal one (Box-Muller); the floor on u1 keeps the logarithm
        // finite. The length is then log-normal with meanLength as its median: z = 1 gives about
        // 2.46 times that, z = -1 about 0.41 times.
        const float u1 = std::max (random.fraction(), 1.0e-6f), u2 = random.fraction();
        const float z = std::sqrt (-2.0f * std::log (u1)) * std::cos (twoPi * u2);
        channel.dropoutCountdown = dsp::clampedIndex (meanLength * std::exp (0.9f * z), 0, 1 << 30);
    }
    const float target = channel.dropoutCountdown > 0 ? 0.0f : 1.0f;
    // Gliding to silence and back avoids a hard step; a very short dropout ends before it gets
    // there.
    channel.dropoutGain += (target - channel.dropoutGain) * smoothing;
}

void MagneticCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const float a = std::clamp (settings.amount * 0.01f, 0.0f, 1.0f);
    const float d = std::clamp (settings.dropouts * 0.01f, 0.0f, 1.0f);
    const int n = buffer.getNumSamples();
    if (a == 0.0f && d == 0.0f)
    {
        // Keeps the cell grid in step with the samples that pass while the effect does nothing.
        wearClock.advance (n);
        return;
    }

    const auto depth = MagneticEffect::depths (a, std::clamp (settings.balance * 0.01f, 0.0f, 1.0f));
    const auto rate = static_cast<float> (sampleRate);
    const float dt = static_cast<float> (dsp::cellSamples) / rate;
    const float wearStep = dsp::onePole::stepOver (dt, 0.8f);
    const bool stereo = dsp::isOn (settings.stereo);
    auto& [left, right] = channels;

    // Starts per second, divided down to a chance per sample: from about 0.2 just above zero to
    // 5.1 at full.
    const float chance = d > 0.0f ? (4.9f * std::pow (d, 2.4f) + 0.2f) / rate : 0.0f;
    const float meanLength = (85.0f * d * d + 35.0f) * 0.001f * rate;
    const float smoothing = dsp::onePole::step (0.003f, rate);
    // The clamp keeps the step far below one cycle, so a single subtraction is enough to wrap the
    // phase.
    const float phaseStep = std::clamp (settings.rate, 6.0f, 30.0f) / rate;

    const int numChannels = buffer.getNumChannels();
    float* outLeft = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* outRight = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int i = 0, runEnd = 0; i < n; ++i)
    {
        // Splits the block into runs that end at a cell boundary or at the block's end, so a cell
        // cut by two blocks gets one wear update.
        if (i == runEnd)
        {
            if (wearClock.atCellStart())
            {
                updateWear (left, dt, wearStep, a, depth.wear);
                if (stereo)
                    updateWear (right, dt, wearStep, a, depth.wear);
                else
                    right.wearGain = left.wearGain;
            }
            runEnd = std::min (n, i + wearClock.untilNextCell());
            wearClock.advance (runEnd - i);
        }

        const float s = std::sin (twoPi * flutterPhase);
        flutterPhase += phaseStep;
        if (flutterPhase >= 1.0f)
        {
            flutterPhase -= 1.0f;
            const float u = random.fraction();
            // Redrawn as the sine passes zero, where a new depth causes no jump in level. The
            // square favours shallow cycles: 0.5 gives 0.44.
            cycleDepth = 0.25f + 0.75f * u * u;
        }
        const float flutter = dsp::unflooredDbToGain (s * (s < 0.0f ? depth.dip : depth.peak) * cycleDepth);

        updateDropout (left, chance, meanLength, smoothing);
        if (stereo)
            updateDropout (right, chance, meanLength, smoothing);
        else
        {
            // Copying the countdown too lets a dropout run on in both channels if stereo is
            // switched on during it.
            right.dropoutCountdown = left.dropoutCountdown;
            right.dropoutGain = left.dropoutGain;
        }

        if (outLeft != nullptr)
            outLeft[i] *= flutter * left.wearGain * left.dropoutGain;
        if (outRight != nullptr)
            outRight[i] *= flutter * right.wearGain * right.dropoutGain;
    }

    if (readouts != nullptr)
    {
        // The gains as of the block's last sample, without the flutter.
        readouts->set (0, left.wearGain * left.dropoutGain);
        readouts->set (1, right.wearGain * right.dropoutGain);
        readouts->count (2, 65536.0f);
    }
}

MagneticEffect::MagneticEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
    core.setReadouts (readoutsFor (modulation, prefix));
}

const EffectParameters<MagneticEffect::Settings>& MagneticEffect::parameters()
{
    const auto percent = linearRange (0.0f, 100.0f, 0.1f);
    static const auto declared = EffectParameters<Settings> ("Magnetic")
        .number ("amount", &Settings::amount, "Amount", percent, 30.0f, {}, "%")
        .number ("balance", &Settings::balance, "Wear/Flutter", percent, 0.0f, {}, "%")
        // The skew centres the rate knob on 15 Hz.
        .number ("rate", &Settings::rate, "Flutter Rate", linearRange (6.0f, 30.0f, 0.01f, 0.706695f), 15.0f, {}, "Hz")
        .number ("dropouts", &Settings::dropouts, "Dropouts", percent, 0.0f, {}, "%")
        .onOff ("stereo", &Settings::stereo, "Stereo", true)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
