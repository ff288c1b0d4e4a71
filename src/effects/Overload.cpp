/*
 * Turns the drive, tone and output settings into gains and filter positions, and runs audio
 * through pre-filters, a recurrent network and post-filters. A block first settles style, filters
 * and ramp targets, then moves through the signal path in chunks of 32 samples. The network, the
 * filter sections and the ramps hold state that carries from block to block, so prepare() must set
 * the rate and ramp lengths before audio runs, and it ends in reset(). The effect class below adds
 * the parameter declarations and binds them to values.
 */
#include "effects/Overload.h"

#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    using valueText::nearest;

    // The knob's 0..1 shows as 0.0 to 10.0, so the default 0.3 reads "3.0".
    juce::String driveText (float v) { return juce::String (v * 10.0f, 1); }
    juce::String lowCutText (float v) { return v <= 0.0f ? juce::String ("Off") : nearest (v * 100.0f) + " %"; }
    juce::String highCutText (float v) { return v >= 1.0f ? juce::String ("Off") : nearest (v * 100.0f) + " %"; }

    // Distance from the centre in percent of half the travel: 0.25 reads "Dark 50", 0.75 "Bright
    // 50", and both ends reach 100.
    juce::String toneText (float v)
    {
        if (v < 0.5f)
            return "Dark " + nearest ((0.5f - v) * 200.0f);
        if (v > 0.5f)
            return "Bright " + nearest ((v - 0.5f) * 200.0f);
        return "Flat";
    }

    // The same mapping positionDb() applies to the audio: 1 is 0 dB, 0.5 is -12 dB, 0 is -24 dB.
    juce::String outputText (float v) { return valueText::decimals (clampKnob (v) * 24.0f - 24.0f, 1) + " dB"; }

    // Has to equal the number of entries in overload::styles and in the "style" choice below,
    // since clamped style numbers index both that array and the table here.
    constexpr int numStyles = 5;

    // The automatic output position per style, punish off and on, at drive 0, 0.25 ... 1.
    constexpr float autoOutput[numStyles][2][5] {
        { { 1, 0.84f, 0.672f, 0.502f, 0.329f }, { 0.829f, 0.719f, 0.606f, 0.482f, 0.377f } },
        { { 1, 0.875f, 0.756f, 0.616f, 0.493f }, { 0.921f, 0.875f, 0.819f, 0.765f, 0.719f } },
        { { 1, 0.857f, 0.71f, 0.549f, 0.406f }, { 0.858f, 0.783f, 0.7f, 0.616f, 0.53f } },
        { { 1, 0.863f, 0.774f, 0.653f, 0.54f }, { 0.896f, 0.848f, 0.803f, 0.738f, 0.691f } },
        { { 1, 0.866f, 0.728f, 0.588f, 0.454f }, { 0.921f, 0.875f, 0.819f, 0.756f, 0.71f } },
    };

    // A table over equal steps of 0..1 read at x (already held to 0..1).
    float alongSteps (const float* table, int steps, float x) noexcept
    {
        // With 4 steps, x = 0.3 gives a = 1.2: entry 1 plus 0.2 of the way to entry 2. Holding the
        // index to steps - 1 makes x = 1 read the last entry at full weight instead of reaching
        // past the table, which needs steps + 1 entries.
        const float a = x * static_cast<float> (steps);
        const int i = dsp::clampedIndex (a, 0, steps - 1);
        return table[i] + (table[i + 1] - table[i]) * (a - static_cast<float> (i));
    }

    // An output position 0..1 as dB: -24 to 0, a negative position the bottom.
    float positionDb (float position) noexcept { return position < 0.0f ? -24.0f : std::min (position, 1.0f) * 24.0f - 24.0f; }

    // The style's output trim for a given input gain, from a flat list of (gain, trim) pairs in
    // rising order of gain. Outside the list the first or last trim holds; there is no
    // extrapolation.
    float trimDb (const overload::StyleModel& m, float gainDb) noexcept
    {
        const float* pairs = m.trim;
        if (gainDb <= pairs[0])
            return pairs[1];
        // Earlier passes have ruled out gains below the previous pair, so g0 <= gainDb < g1 and
        // the division never meets a zero width.
        for (int i = 1; i < m.trimPairs; ++i)
            if (gainDb < pairs[2 * i])
            {
                const float g0 = pairs[2 * i - 2], t0 = pairs[2 * i - 1], g1 = pairs[2 * i], t1 = pairs[2 * i + 1];
                return t0 + (t1 - t0) * (gainDb - g0) / (g1 - g0);
            }
        return pairs[2 * m.trimPairs - 1];
    }

    // The tone comes in separately because the filters follow the gliding value, not the setting
    // the glide is heading for.
    overload::FilterControls filterControls (const OverloadCore::Settings& s, float tone) noexcept
    {
        return { s.lowCut, s.thump, tone, s.highCut, s.steep };
    }

    float toneOf (const OverloadCore::Settings& s) noexcept { return std::clamp (s.tone, 0.0f, 1.0f); }

    // While the tone moves, its section is redesigned this often (samples).
    constexpr int toneStep = 8;

    int styleIndex (const OverloadCore::Settings& s) noexcept { return dsp::choiceIndex (s.style, numStyles); }
} // namespace

// Tape at drive 0.3 without punish gives about 10.2 dB of input gain. With automatic on, its
// output position is 0.84 + 0.2 * (0.672 - 0.84) = 0.806, which adds about -4.6 dB to the trim and
// the output knob.
OverloadCore::Gains OverloadCore::gains (int style, const Settings& s) noexcept
{
    style = std::clamp (style, 0, numStyles - 1);
    const auto& m = overload::styles[static_cast<size_t> (style)];
    const float d = s.drive > 0.0f ? std::min (s.drive, 1.0f) : 0.0f;   // NaN reads as 0
    const bool punished = dsp::isOn (s.punish);

    // Punish adds to the drive gain in dB, and must do so before the trim below is read, because
    // the trim is looked up at the total input gain.
    float input = alongSteps (m.drive, 10, d);
    if (punished)
        input += alongSteps (m.punish, 2, d);

    float output = positionDb (s.output) + trimDb (m, input);
    if (dsp::isOn (s.automatic))
        output += positionDb (alongSteps (autoOutput[style][punished ? 1 : 0], 4, d));
    return { input, output };
}

// The ramps last 20 ms, 960 samples at 48 kHz. The reset comes last because it designs the filters
// at the new rate.
void OverloadCore::prepare (double newSampleRate, int, const Settings& settings) noexcept
{
    sampleRate = newSampleRate;
    net.setRatio (static_cast<float> (sampleRate / 48000.0));
    const int rampLength = static_cast<int> (std::floor (0.02 * sampleRate));
    inputRamp.setRampLength (rampLength);
    outputRamp.setRampLength (rampLength);
    toneRamp.setRampLength (rampLength);
    tailLength = static_cast<int> (std::ceil (tailSeconds * sampleRate));
    reset (settings);
}

void OverloadCore::loadStyle (int newStyle) noexcept
{
    style = newStyle;
    net.restart (overload::styles[static_cast<size_t> (style)]);
    // A run already at the tail length would never cross it again, so the new style's network
    // would miss its return to rest if the input stayed silent.
    std::fill (std::begin (silentRun), std::end (silentRun), 0);
}

// Looks at the raw input, so it has to run before the chunk is overwritten with output. A chunk
// with sound leaves only its trailing zeros as the run: with n = 32 and the last non-zero sample
// at 20, the run is 11.
void OverloadCore::countSilence (const float* const* data, int start, int n, int channels) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        int last = -1;
        for (int i = 0; i < n; ++i)
            if (data[c][start + i] != 0.0f)
                last = i;
        if (last >= 0)
        {
            silentRun[c] = n - 1 - last;
            continue;
        }
        // True only on the chunk that crosses the tail length, so a long silence settles the
        // channel once. At 14380 silent samples plus 32, a tail of 14400 is crossed; the run is
        // then capped and the test stays false.
        const bool reachesTail = silentRun[c] < tailLength && silentRun[c] + n >= tailLength;
        silentRun[c] = std::min (silentRun[c] + n, tailLength);
        if (reachesTail)
        {
            net.settle (overload::styles[static_cast<size_t> (style)], c);
            sections.clear (c);
        }
    }
}

// The order matters: the gains need the loaded style, and the filters read the tone ramp's current
// value. The redesign is forced because the sample rate may have changed while the controls did
// not, and the sections do not compare rates.
void OverloadCore::reset (const Settings& settings) noexcept
{
    loadStyle (styleIndex (settings));
    sections.clear();
    toneRamp.setCurrentAndTarget (toneOf (settings));
    updateFilters (settings, true);
    // Both gains start where the first block stages them: a ramp from anywhere else is heard as a
    // swell or a burst at every start of playback, which hosts reset for.
    const auto staged = gains (style, settings);
    inputRamp.setCurrentAndTarget (dsp::dbToGain (staged.inputDb));
    outputRamp.setCurrentAndTarget (dsp::dbToGain (staged.outputDb));
}

void OverloadCore::updateFilters (const Settings& settings, bool force) noexcept
{
    sections.update (filterControls (settings, toneRamp.getCurrentValue()), sampleRate, force);
}

// Steps the network once, past the gains, filters and output delay. The current style and the
// silence counts stay as they are.
void OverloadCore::runNetwork (int styleToRun, const float* in, float* out, int channels) noexcept
{
    net.step (overload::styles[static_cast<size_t> (std::clamp (styleToRun, 0, numStyles - 1))], in, out, channels);
}

void OverloadCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    // Channels beyond the network's maximum are left untouched in the buffer.
    const int channels = std::min (buffer.getNumChannels(), overload::maxChannels);
    if (numSamples == 0 || channels == 0)
        return;

    if (const int s = styleIndex (settings); s != style)
        loadStyle (s);   // the filters and the gain ramps carry on
    // Runs before the tone ramp gets its new target, so a redesign caused by another control keeps
    // the tone where the glide has got to.
    updateFilters (settings, false);
    // A tone step glides over 20 ms: switching the tilt's coefficients at once jumps the output.
    toneRamp.setTarget (toneOf (settings));
    const bool toneMoves = toneRamp.isSmoothing();
    const auto staged = gains (style, settings);
    inputRamp.setTarget (dsp::dbToGain (staged.inputDb));
    outputRamp.setTarget (dsp::dbToGain (staged.outputDb));

    const auto& model = overload::styles[static_cast<size_t> (style)];
    float* data[overload::maxChannels] {};
    for (int c = 0; c < channels; ++c)
        data[c] = buffer.getWritePointer (c);

    // The network takes a chunk of samples at once, the filters and gains before and after it: its
    // steps then no longer wait on the filters, and several steps share the work of their outputs.
    constexpr int chunk = 4 * toneStep;
    // A block of 100 samples runs as 32, 32, 32 and 4. State lives outside the loop, so a short
    // last chunk is continued by the next block.
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min (chunk, numSamples - start);
        countSilence (data, start, n, channels);
        float v[overload::maxChannels][chunk], y[overload::maxChannels][chunk], gin[chunk], gout[chunk];
        for (int group = 0; group < n; group += toneStep)
        {
            const int end = std::min (group + toneStep, n);
            if (toneMoves)
                sections.setTone (toneRamp.skip (toneStep), sampleRate);
            // The gains are drawn once per sample and stored, so that the channels share them.
            // Drawing them in the channel loop would advance the ramps once per channel. The
            // output gain waits in gout until the network has run.
            for (int i = group; i < end; ++i)
            {
                gin[i] = inputRamp.getNextValue();
                gout[i] = outputRamp.getNextValue();
            }
            for (int c = 0; c < channels; ++c)
                for (int i = group; i < end; ++i)
                    v[c][i] = sections.before (c, data[c][start + i] * gin[i]);
        }

        const float* in[overload::maxChannels] { v[0], v[1] };
        float* out[overload::maxChannels] { y[0], y[1] };
        net.process (model, in, out, channels, n);
        for (int c = 0; c < channels; ++c)
        {
            auto& state = net.channel (c);
            for (int i = 0; i < n; ++i)
            {
                // The stored sample goes out before the new one replaces it, so each output is the
                // previous sample's result under the current gain. Swapping these lines would
                // remove the one-sample delay that latencySamples() reports. The value survives in
                // the network's channel state between chunks.
                data[c][start + i] = gout[i] * state.delayed;
                state.delayed = sections.after (c, y[c][i]);
            }
        }
    }
}

OverloadEffect::OverloadEffect (ModulationEngine& modulation, const juce::String& prefix)
    : OverloadEffect ([&modulation, &prefix] (const juce::String& name) { return modulation.bindValue (prefix + name); })
{
}

// The numbers are positions in the declaration below, so adding, removing or moving a parameter
// there means revising this list too.
OverloadEffect::OverloadEffect (const Lookup& lookup)
    : CoreEffect (lookup, parameters(), { 0, 2, 1, 3, 4, 5, 6, 7, 8, 9 })   // style and punish swap places
{
}

const EffectParameters<OverloadEffect::Settings>& OverloadEffect::parameters()
{
    // Built once, on the first call, and shared by every instance. The defaults repeat the
    // initialisers in OverloadCore::Settings and have to be changed together with them.
    static const auto declared = EffectParameters<Settings> ("Overload")
        .knob ("drive", &Settings::drive, "Drive", 0.3f, driveText)
        .choice ("style", &Settings::style, "Style", { "Tape", "Console", "Germanium", "Triode", "Pentode" }, 0)
        .onOff ("punish", &Settings::punish, "Punish", false)
        .knob ("lowCut", &Settings::lowCut, "Low Cut", 0.0f, lowCutText)
        .onOff ("thump", &Settings::thump, "Thump", false)
        .knob ("tone", &Settings::tone, "Tone", 0.5f, toneText)
        .knob ("highCut", &Settings::highCut, "High Cut", 1.0f, highCutText)
        .onOff ("steep", &Settings::steep, "Steep", false)
        .knob ("output", &Settings::output, "Output", 1.0f, outputText)
        .onOff ("auto", &Settings::automatic, "Auto", false)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
