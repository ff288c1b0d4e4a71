/*
 * Builds a reverb tail from eight delay lines whose outputs are damped, mixed, pitch shifted and
 * written back with the new input. For each sample all the lines are read before any is written,
 * since the mix needs all eight values. The buffer ends up holding only the delayed sound, even
 * lines on the left and odd lines on the right. prepare sizes the rings and ends in reset; until
 * it has run, process leaves the buffer as it is.
 */
#include "effects/Shimmer.h"

#include "dsp/OnePole.h"
#include "effects/EffectParameters.h"
#include "dsp/Hadamard.h"
#include "effects/LoopTail.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
const EffectParameters<Shimmer::Settings>& Shimmer::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Shimmer")
        .number ("size", &Settings::size, "Size", unitRange(), 0.7f)
        .number ("decay", &Settings::decay, "Decay", unitRange(), 0.75f)
        .number ("damping", &Settings::damping, "Damping", { 500.0f, 18000.0f, 0.01f, 0.3f }, 9000.0f)
        .number ("shimmer", &Settings::shimmer, "Amount", unitRange(), 0.5f)
        .number ("pitch", &Settings::pitch, "Pitch", { -12.0f, 24.0f, 0.01f, 1.0f }, 12.0f)
        .enabledSwitch();
    return declared;
}
namespace
{
    // Base lengths of the eight lines in ms; "size" scales them by 0.5 ... 2.
    constexpr std::array<float, ShimmerCore::numLines> baseLengthsMs { 37.1f, 45.3f, 56.9f, 67.3f, 79.1f, 91.7f, 103.9f, 117.3f };

    // 1 / sqrt (8): makes the Hadamard mix orthonormal.
    constexpr float hadamardScale = 0.35355338f;

    // Size 0.7 gives 1.55. The rings hold twice the base lengths, so a top above 2 would need
    // longer rings in prepare.
    float scaleFor (float size) noexcept { return 1.5f * size + 0.5f; }
} // namespace

void ShimmerCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    const double window = 0.08 * sampleRate;
    for (size_t k = 0; k < lines.size(); ++k)
    {
        const double base = static_cast<double> (baseLengthsMs[k]);
        // Room for the largest scale, 2, plus two spare samples: at 48 kHz the 37.1 ms line gets
        // 3562 + 2 = 3564.
        lines[k].delay.setLength (static_cast<int> (std::ceil ((base + base) * 0.001 * sampleRate)) + 2);
        lines[k].shifter.prepare (window);
        lines[k].shifter.setWindow (window);
    }
    sizeScale.setRampLength (static_cast<int> (std::floor (0.1 * sampleRate)));
    amount.setRampLength (static_cast<int> (std::floor (0.05 * sampleRate)));
    prepared = true;
    reset (settings);
}

void ShimmerCore::reset (const Settings& settings) noexcept
{
    for (auto& line : lines)
    {
        line.delay.clear();
        line.damped = 0.0f;
        line.shifter.reset();
    }
    sizeScale.setCurrentAndTarget (scaleFor (settings.size));
    amount.setCurrentAndTarget (settings.shimmer);
}

void ShimmerCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (! prepared || channels == 0)
        return;

    // Decay 0 .. 1 becomes a loop gain of 0.6 .. 0.985, kept below one so that the tail dies away.
    // tailSeconds repeats these numbers and must change with them.
    const float g = 0.385f * settings.decay + 0.6f;
    const float a = dsp::onePole::poleAt (settings.damping, static_cast<float> (sampleRate));
    const double ratio = std::exp2 (static_cast<double> (settings.pitch) / 12.0);
    sizeScale.setTarget (scaleFor (settings.size));
    amount.setTarget (settings.shimmer);

    const auto rate = static_cast<float> (sampleRate);
    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int n = 0; n < numSamples; ++n)
    {
        const float s = sizeScale.getNextValue();
        const float m = amount.getNextValue();
        // A mono input counts as two equal channels, so its level matches stereo.
        const float input = (left[n] + (right != nullptr ? right[n] : left[n])) * 0.5f;

        // Whole-sample reads: the delays step while the size glides.
        std::array<float, numLines> x, y;
        for (size_t k = 0; k < lines.size(); ++k)
        {
            const float d = s * baseLengthsMs[k] * 0.001f * rate;
            const auto longest = static_cast<float> (lines[k].delay.length() - 1);
            // At least one sample back, as this moment's sample is not written yet, and never
            // beyond the ring. At size 0.7 and 48 kHz the first line reads 2760 samples back.
            const int delay = d >= 1.0f ? static_cast<int> (std::min (d, longest)) : 1;
            x[k] = lines[k].delay.behind (delay);
            // The two weights sum to one, so low notes keep their level and only the highs fade
            // faster.
            lines[k].damped = lines[k].damped * a + x[k] * (1.0f - a);
            y[k] = lines[k].damped;
        }
        dsp::hadamardInPlace (y);
        for (size_t k = 0; k < lines.size(); ++k)
        {
            // Without the scale the mix would raise the level by sqrt (8) on each pass and the
            // loop would grow.
            const float plain = y[k] * hadamardScale;
            // The shifter runs even at amount 0, so its memory is current when the amount rises.
            const float shifted = lines[k].shifter.processSample (plain, ratio);
            lines[k].delay.write ((plain + (shifted - plain) * m) * g + input);
        }

        // The output takes the values read before this pass's damping and mixing.
        left[n] = 0.5f * (x[0] + x[2] + x[4] + x[6]);
        if (right != nullptr)
            right[n] = 0.5f * (x[1] + x[3] + x[5] + x[7]);
    }
}

double ShimmerCore::tailSeconds (const Settings& settings) const noexcept
{
    // The longest line at the present size plus half the shifters' window, weighted by the amount.
    const double base = scaleFor (settings.size) * static_cast<double> (baseLengthsMs.back()) * 0.001 + settings.shimmer * 80.0 * 0.0005;
    // At the default settings the base is about 0.182 + 0.02 = 0.202 s, with a loop gain of about
    // 0.889.
    return loopTailSeconds (base, 0.385 * settings.decay + 0.6);
}

Shimmer::Shimmer (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}
} // namespace tolvar
