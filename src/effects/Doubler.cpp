/*
 * Splits each channel at the focus frequency, passes the lows through and adds a detuned, delayed
 * copy to the highs. Each block sets the gain ramps and, if the focus moved, new crossover
 * coefficients; then each sample's highs go into the channel's delay line, and a read head plays
 * them back from a drifting delay. When the head leaves its window, bestSplice picks where it
 * lands and a short crossfade covers the jump. prepare sizes the lines and search buffers and ends
 * in reset, so it must run before process.
 */
#include "effects/Doubler.h"

#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    float focusHz (float v) noexcept { return knobSweep (v, 20.0f, 500.0f); }

    float outputDb (float v) noexcept { return v < 0.0f ? -3.0f : clampKnob (v) * 9.0f - 3.0f; }

    juce::String spreadText (float v) { return juce::String (100.0f * doubler::spread (v), 1) + " %"; }

    juce::String focusText (float v) { return valueText::hertz (focusHz (v), 1, 1); }

    juce::String outputText (float v) { return valueText::decimals (outputDb (v), 1) + " dB"; }

    constexpr float dryTable[] = { 1.0f, 0.915f, 0.694f, 0.367f, 0.0f };

    int styleRow (float style) noexcept { return dsp::roundedIndex (style, 0, 2); }

    // The Butterworth low- and high-pass halves of the crossover at angle w.
    std::array<dsp::BiquadCoefficients<double>, 2> crossoverAt (double w) noexcept
    {
        // This is sin (w) / (2 Q) with Q = 1 / sqrt (2). process runs each half twice in series,
        // which makes a fourth-order Linkwitz-Riley crossover: its low and high outputs stay in
        // phase and sum to a flat level.
        const double alpha = std::sin (w) / std::sqrt (2.0);
        return { dsp::biquad::normalised<double> (dsp::cookbook::lowPass (w, alpha)),
                 dsp::biquad::normalised<double> (dsp::cookbook::highPass (w, alpha)) };
    }
} // namespace

float doubler::spread (float v) noexcept
{
    return v < 0.0f ? 0.5f : std::pow (2.0f, 2.0f * juce::jmin (v, 1.0f) - 1.0f);
}

std::array<int, 2> doubler::channelCents (float detune, int row) noexcept
{
    const float cents = 9.0f * doubler::spread (detune);
    const float sign = row == 2 ? -1.0f : 1.0f;
    // Half travel gives 9 cents and full travel 18, the limit on either side. The channels get
    // opposite signs, so one goes sharp as the other goes flat.
    return { dsp::clampedIndex (sign * cents + 0.5f, -18, 18), dsp::clampedIndex (-sign * cents + 0.5f, -18, 18) };
}

std::array<DoublerCore::Window, 2> DoublerCore::windowsFor (int row, float delay) const noexcept
{
    const auto& w = doubler::windows[static_cast<size_t> (row)];
    // Style "I" at mid travel has s = 1, so channel 0 sweeps between 1.19 + 16.01 = 17.2 ms and
    // 0.95 + 35.92 = 36.87 ms, or 825.6 and 1769.76 samples at 48 kHz.
    const double s = doubler::spread (delay), toSamples = 0.001 * sampleRate;
    return { { { (w[0] + w[1] * s) * toSamples, (w[2] + w[3] * s) * toSamples },
               { (w[4] + w[5] * s) * toSamples, (w[6] + w[7] * s) * toSamples } } };
}

void DoublerCore::setRampTargets (const Settings& settings) noexcept
{
    const float m = std::clamp (settings.mix, 0.0f, 1.0f);
    wetMix.setTarget (std::sin (m * juce::MathConstants<float>::halfPi));
    const float q = 4.0f * m;
    // The index stops at 3 so that entry i + 1 exists; at mix 1 the fraction is then 1 and the dry
    // gain reaches 0. Mix 0.6 gives q = 2.4 and 0.694 + (0.367 - 0.694) * 0.4 = 0.563.
    const int i = dsp::clampedIndex (q, 0, 3);
    dry.setTarget (dryTable[i] + (dryTable[i + 1] - dryTable[i]) * (q - static_cast<float> (i)));
    outputGain.setTarget (dsp::dbToGain (outputDb (settings.output)));
}

void DoublerCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    // At 48 kHz the fade is 96 samples and the search reaches 48 to either side. The lower bound
    // also keeps the fade length, a divisor in process, above zero.
    crossfade = std::max (static_cast<int> (std::round (0.002 * sampleRate)), 8);
    searchRadius = std::max (static_cast<int> (std::round (0.001 * sampleRate)), 4);
    correlationLength = crossfade;
    playing.assign (static_cast<size_t> (correlationLength / 2 + 1), 0.0f);
    candidates.assign (static_cast<size_t> (2 * searchRadius + correlationLength), 0.0f);

    // Long enough for the longest window (style "III" at the longest delay) with a voice's overshoot
    // past it and the splice search's reach.
    double longestMs = 0.0;
    // The scaled part counts twice because spread tops out at 2. Channel 1 of style "III" is the
    // longest, at 1.5 + 2 * 45.46 = 92.42 ms.
    for (const auto& w : doubler::windows)
        longestMs = std::max ({ longestMs, w[2] + 2.0 * w[3], w[6] + 2.0 * w[7] });
    const int length = static_cast<int> (std::ceil (0.001 * longestMs * sampleRate)) + 2 * crossfade + searchRadius
                     + correlationLength + 8;
    for (auto& line : lines)
        line.setLength (length);

    const int rampLength = static_cast<int> (std::floor (0.02 * sampleRate));
    for (auto* ramp : { &wetMix, &dry, &outputGain })
        ramp->setRampLength (rampLength);
    reset (settings);
}

void DoublerCore::reset (const Settings& settings) noexcept
{
    for (auto& line : lines)
        line.clear();
    for (auto* bank : { &lowPass, &highPass })
        for (auto& channel : *bank)
            for (auto& section : channel)
                section.clear();
    // Makes the next block design the filters again; after a change of sample rate the same focus
    // needs other coefficients.
    designedFor = -1.0;

    const int row = styleRow (settings.style);
    const auto w = windowsFor (row, settings.delay);
    // Each head starts at the end of its window that it moves away from: a falling delay at the
    // longest, a rising one at the shortest. These choices must match downward in process.
    voices[0] = { row == 2 ? w[0].shortest : w[0].longest, 0.0, 0 };
    voices[1] = { row == 2 ? w[1].longest : w[1].shortest, 0.0, 0 };

    setRampTargets (settings);
    for (auto* ramp : { &wetMix, &dry, &outputGain })
        ramp->setCurrentAndTarget (ramp->getTargetValue());
}

// The candidate delay near the target whose following samples best match those the voice plays
// now (correlation over every other sample, normalised by the candidate's energy). The candidates
// lie whole samples apart, so one run of reads across the search serves them all.
double DoublerCore::bestSplice (const dsp::DelayRing& line, double position, double target) noexcept
{
    for (int n = 0; n < correlationLength; n += 2)
        playing[static_cast<size_t> (n / 2)] = line.linearBeforeNewest (position + n);
    const double first = target - searchRadius;
    const int span = 2 * searchRadius + correlationLength;
    for (int m = 0; m < span; ++m)
        candidates[static_cast<size_t> (m)] = line.linearBeforeNewest (first + m);

    double best = target, bestScore = 0.0;
    bool found = false;
    for (int j = 0; j <= 2 * searchRadius; ++j)
    {
        const double candidate = first + j;
        if (candidate < 1.0)
            continue;
        double product = 0.0, energy = 0.0;
        for (int n = 0; n < correlationLength; n += 2)
        {
            const double a = playing[static_cast<size_t> (n / 2)];
            const double b = candidates[static_cast<size_t> (j + n)];
            product += a * b;
            energy += b * b;
        }
        const double score = product / std::sqrt (1.0e-12 + energy);
        // The first candidate is taken whatever its score, so a search with only negative scores
        // still yields its best. In silence all scores are 0 and the strict comparison keeps the
        // first one, not the target itself.
        if (! found || score > bestScore)
        {
            best = candidate;
            bestScore = score;
            found = true;
        }
    }
    return best;
}

void DoublerCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    setRampTargets (settings);

    const double f = focusHz (settings.focus);
    if (f != designedFor)
    {
        const double w = f < 1.0 ? juce::MathConstants<double>::twoPi / sampleRate
                                 : juce::MathConstants<double>::twoPi * std::min (0.49 * sampleRate, f) / sampleRate;
        const auto [low, high] = crossoverAt (w);
        for (int c = 0; c < 2; ++c)
            for (int section = 0; section < 2; ++section)
            {
                lowPass[c][section].c = low;
                highPass[c][section].c = high;
            }
        designedFor = f;
    }

    const int row = styleRow (settings.style);
    const auto window = windowsFor (row, settings.delay);
    const auto cents = doubler::channelCents (settings.detune, row);
    // A head whose delay shrinks by r samples per sample plays at speed 1 + r. For 9 cents r is
    // 2^(9 / 1200) - 1 = 0.0052, so at 48 kHz a window from 17.2 to 36.87 ms takes about 3.8 s to
    // cross. The direction comes from downward, hence the absolute values.
    const std::array<double, 2> rates { std::abs (std::exp2 (cents[0] / 1200.0) - 1.0), std::abs (std::exp2 (cents[1] / 1200.0) - 1.0) };
    // The sharp side shortens its delay; "III" makes channel 1 the sharp one.
    const std::array<bool, 2> downward { row != 2, row == 2 };
    // Must stay above searchRadius: bestSplice may land that far beyond the end it aims for, and
    // with a smaller margin the new position would count as outside and splice again.
    const double overshoot = 2.0 * crossfade;

    const int channels = std::min (buffer.getNumChannels(), 2);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float wet = wetMix.getNextValue() * 0.73f;
        const float dryFactor = dry.getNextValue();
        const float wetFactor = wet * outputGain.getNextValue();
        for (int k = 0; k < channels; ++k)
        {
            float* data = buffer.getWritePointer (k);
            const double x = data[i];
            const auto low = static_cast<float> (lowPass[k][1].process (static_cast<float> (lowPass[k][0].process (x))));
            const auto high = static_cast<float> (highPass[k][1].process (static_cast<float> (highPass[k][0].process (x))));
            auto& line = lines[static_cast<size_t> (k)];
            line.write (high);

            auto& voice = voices[static_cast<size_t> (k)];
            const auto& bounds = window[static_cast<size_t> (k)];
            const double step = downward[k] ? -rates[k] : rates[k];
            voice.position += step;
            if (voice.countdown > 0)
                voice.oldPosition += step;
            // A head leaves by the end it moves toward, or by the far end when a change of delay
            // or style has moved the window past the margin.
            const bool outside = downward[k] ? (voice.position <= bounds.shortest || voice.position > bounds.longest + overshoot)
                                             : (voice.position >= bounds.longest || voice.position < bounds.shortest - overshoot);
            // A new splice waits for the running fade to end, as a voice holds only one old
            // position to fade from.
            if (outside && voice.countdown == 0)
            {
                voice.oldPosition = voice.position;
                voice.position = bestSplice (line, voice.position, downward[k] ? bounds.longest : bounds.shortest);
                voice.countdown = crossfade;
            }

            float v = line.linearBeforeNewest (voice.position);
            if (voice.countdown > 0)
            {
                // Starts at 1, all old head, and falls to 1 / crossfade. The old head keeps moving
                // at the same step, so its pitch holds during the fade.
                const float g = static_cast<float> (voice.countdown) / static_cast<float> (crossfade);
                v = v * (1.0f - g) + line.linearBeforeNewest (voice.oldPosition) * g;
                --voice.countdown;
            }
            // The lows take neither the mix nor the output gain; the output gain acts on the copy
            // alone.
            data[i] = high * dryFactor + low + v * wetFactor;
        }
    }
}

DoublerEffect::DoublerEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}

const EffectParameters<DoublerEffect::Settings>& DoublerEffect::parameters()
{
    constexpr float interval = 0.0001f;
    static const auto declared = EffectParameters<Settings> ("Doubler")
        .knob ("mix", &Settings::mix, "Mix", 1.0f, valueText::rounded (100.0f, " %"), interval)
        .knob ("detune", &Settings::detune, "Detune", 0.5f, spreadText, interval)
        .knob ("delay", &Settings::delay, "Delay", 0.5f, spreadText, interval)
        .knob ("focus", &Settings::focus, "Focus", 0.0f, focusText, interval)
        // One third puts the output at 0 dB.
        .knob ("output", &Settings::output, "Output", 1.0f / 3.0f, outputText, interval)
        .choice ("style", &Settings::style, "Style", { "I", "II", "III" }, 0)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
