/*
 * Feeds the mono average of the input into four feedback delay loops and replaces the first one or
 * two channels with their panned, saturated sum. Once a block, process() turns the settings into
 * each voice's target delay, loop gain, input gain and pan gains; its sample loop then glides the
 * delays and runs the feedback. prepare() has to come first because it sizes the delay lines, and
 * process() returns at once while the length is 0. Voice state carries over from block to block
 * until reset() clears it.
 */
#include "effects/Resonator.h"

#include "dsp/Conversions.h"
#include "dsp/OnePole.h"
#include "effects/EffectParameters.h"
#include "effects/CoreEffect.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    constexpr int numChords = ResonatorCore::numChords;
    constexpr float panPositions[ResonatorCore::numVoices] = { -1.0f, -1.0f / 3.0f, 1.0f / 3.0f, 1.0f };

    // The negated test sends NaN to 0 along with zero and negative values, before the conversion
    // to an index.
    int chordIndex (float value) noexcept
    {
        if (! (value > 0.0f))
            return 0;
        return dsp::clampedIndex (value, 0, numChords - 1);
    }
} // namespace

const juce::StringArray& Resonator::chordNames()
{
    // The order must match the rows of ResonatorCore::chordIntervals, since the choice's index
    // selects the row.
    static const juce::StringArray names { "Unison", "Octaves", "Fifths", "Major", "Minor",
                                           "Sus4", "Major 7", "Minor 7", "Stacked 5ths" };
    return names;
}

const EffectParameters<Resonator::Settings>& Resonator::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Resonator")
        .number ("note", &Settings::note, "Note", linearRange (24.0f, 96.0f, 0.01f), 48.0f)
        .choice ("chord", &Settings::chord, "Chord", chordNames(), 4)
        .number ("decay", &Settings::decay, "Decay", linearRange (0.05f, 10.0f, 0.001f, 0.4f), 1.5f)
        .number ("brightness", &Settings::brightness, "Brightness", linearRange (0.0f, 1.0f, 0.001f), 0.6f)
        .number ("spread", &Settings::spread, "Spread", linearRange (0.0f, 1.0f, 0.001f), 0.5f)
        .enabledSwitch();
    return declared;
}

Resonator::Resonator (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
    core.setReadouts (readoutsFor (modulation, prefix));
}

void ResonatorCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // The longest loop is one period of 20 Hz, the lowest frequency process() tunes to, plus a
    // margin for the read. At 48000 Hz that is 2400 + 4 = 2404 samples, and process() limits the
    // delay to 2401.
    length = static_cast<int> (std::ceil (sampleRate / 20.0)) + 4;
    for (auto& voice : voices)
        voice.delayLine.setLength (length);
    for (auto& blocker : dcBlockers)
        blocker.prepare (sampleRate);
    reset();
}

void ResonatorCore::reset() noexcept
{
    for (auto& voice : voices)
    {
        voice.delayLine.clear();
        voice.lowPass = 0.0f;
        // A negative delay makes the next block start on its target instead of gliding there from
        // the old pitch.
        voice.delay = -1.0f;
    }
    for (auto& blocker : dcBlockers)
        blocker.clear();
}

void ResonatorCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    if (length == 0)
        return;

    const double sr = sampleRate;
    const int chord = chordIndex (settings.chord);
    const double decay = std::fmax (static_cast<double> (settings.decay), 0.01);
    const double brightness = settings.brightness;
    const double spread = settings.spread;
    const float note = settings.note;

    // The loop low-pass's phase delay at low frequencies comes off the loop length.
    const double damp = 0.85 * (1.0 - brightness) * (1.0 - brightness);
    // Brightness 0.6 gives damp 0.85 * 0.16 = 0.136, a smoothing of 0.864 and a delay of 0.157
    // samples. At brightness 0 the delay grows to 0.85 / 0.15 = 5.67 samples, enough to detune
    // short loops if it were left in.
    const float smoothing = static_cast<float> (1.0 - damp);
    const double lowPassDelay = damp / (1.0 - damp);

    std::array<float, numVoices> targetDelay {}, loopGain {}, inputGain {};
    for (size_t k = 0; k < numVoices; ++k)
    {
        auto& voice = voices[k];
        const float pitch = note + static_cast<float> (chordIntervals[(size_t) chord][k]) + (chord == 0 ? unisonDetune[k] : 0.0f);
        double f = 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0);
        f = f < 20.0 ? 20.0 : std::fmin (f, 0.45 * sr);
        // Note 48 is 130.8 Hz, so at 48000 Hz the loop is 366.9 samples less the filter's delay.
        // The lower limit matters for high, dark notes: 7040 Hz at brightness 0 gives 6.82 - 5.67
        // = 1.15, which becomes 2.
        targetDelay[k] = static_cast<float> (juce::jlimit (2.0, static_cast<double> (length - 3), sr / f - lowPassDelay));
        if (voice.delay < 0.0f)
            voice.delay = targetDelay[k];
        // One trip round the loop is one period, so the decay spans f * decay trips. At 130.8 Hz
        // and 1.5 s that is 196 trips of about 0.31 dB each, a gain near 0.965.
        const double g = dsp::decayLoopGain (1.0, f * decay);
        loopGain[k] = static_cast<float> (g);
        // A loop's echoes have a total energy of 1 / (1 - g * g), low-pass aside, so this factor
        // keeps long decays from growing louder than short ones.
        inputGain[k] = static_cast<float> (0.5 * std::sqrt (1.0 - g * g));
        // Constant-power panning: spread 0 puts each voice at pi / 4 with both gains 1, while
        // spread 1 puts the first voice at angle 0, with gains 1.414 and 0.
        const double angle = (1.0 + panPositions[k] * spread) * juce::MathConstants<double>::pi / 4.0;
        voice.leftGain = static_cast<float> (1.4142135 * std::cos (angle));
        voice.rightGain = static_cast<float> (1.4142135 * std::sin (angle));
    }
    const float glide = static_cast<float> (dsp::onePole::step (0.005, sr));

    std::array<float, numVoices> peaks {};
    const int numChannels = buffer.getNumChannels();
    if (numChannels > 0)
    {
        float* left = buffer.getWritePointer (0);
        float* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = right != nullptr ? (left[i] + right[i]) * 0.5f : left[i];
            float sumLeft = 0.0f, sumRight = 0.0f;
            for (size_t k = 0; k < numVoices; ++k)
            {
                auto& v = voices[k];
                v.delay += glide * (targetDelay[k] - v.delay);
                const float r = v.delayLine.linearBehind (v.delay);
                v.lowPass += smoothing * (r - v.lowPass);
                v.delayLine.write (x * inputGain[k] + loopGain[k] * v.lowPass);
                // The outputs and the peaks take the sample as read, ahead of the low-pass and the
                // loop gain.
                sumLeft += v.leftGain * r;
                sumRight += v.rightGain * r;
                peaks[k] = std::max (peaks[k], std::abs (r));
            }
            // The sums lose their DC before the saturator, so it bends them evenly.
            left[i] = 2.0f * std::tanh (0.5f * dcBlockers[0].process (sumLeft));
            if (right != nullptr)
                right[i] = 2.0f * std::tanh (0.5f * dcBlockers[1].process (sumRight));
        }
    }

    if (readouts != nullptr)
        for (size_t v = 0; v < peaks.size(); ++v)
            readouts->set (static_cast<int> (v), peaks[v]);
}
} // namespace tolvar
