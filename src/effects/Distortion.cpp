/*
 * Distorts the first two channels, either with the master section's drive engine or with one of
 * six colour voices made of shelves around a power-law clipper. A block passes the low cut, an
 * optional focus split, the driven stage, the focus merge and the high cut, in that order. The
 * colour voices are delayed by the engine's current latency, so a change of mode leaves the timing
 * alone and the merge can use one figure for both. Filters are redesigned only when their settings
 * move, and prepare marks the designs as stale.
 */
#include "effects/Distortion.h"

#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    juce::String frequencyText (float hz) { return valueText::hertz (hz, 1, 1); }

    // The skew that puts 632 Hz at the middle of 20 Hz to 20 kHz.
    constexpr float focusSkew = 0.19885139f;

    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // Leaves a buffer of the right size alone, which spares an allocation but also keeps its old
    // samples; the callers clear it afterwards.
    void sizeIfDifferent (juce::AudioBuffer<float>& buffer, int length)
    {
        if (buffer.getNumChannels() != 2 || buffer.getNumSamples() != length)
            buffer.setSize (2, length);
    }

    // The power-law soft clipper; above 1 in magnitude written so that |u|^p cannot overflow.
    float shape (float u, float p) noexcept
    {
        const float magnitude = std::abs (u);
        // With |u| = 1000 and p = 30 the plain form would need 1e90, far beyond a float; the
        // negative power just goes to 0 and the result to 1.
        if (magnitude > 1.0f)
            return std::copysign (1.0f / std::pow (1.0f + std::pow (magnitude, -p), 1.0f / p), u);
        // For example, u = 0.75 with p = 2 gives 0.75 / 1.25 = 0.6. A larger p keeps the curve
        // straight for longer and bends it more sharply near 1.
        return u / std::pow (1.0f + std::pow (magnitude, p), 1.0f / p);
    }

    // Interpolates between five points set at drive 0, 0.25, 0.5, 0.75 and 1. Drive 0.6 gives x =
    // 2.4, so a = 2 and f = 0.4; in the first table entry driveDb is then 0.721 + 0.4 * 9.206,
    // about 4.4 dB. The index stops at 3 so that a + 1 stays inside the table, and full drive
    // reaches the last point through f = 1.
    DistortionColor::Point pointAt (const DistortionColor& color, float driveFraction) noexcept
    {
        const float x = 4.0f * driveFraction;
        const int a = dsp::clampedIndex (x, 0, 3);
        const float f = std::clamp (x - static_cast<float> (a), 0.0f, 1.0f);
        const auto& p = color.points[static_cast<size_t> (a)];
        const auto& q = color.points[static_cast<size_t> (a + 1)];
        const auto mix = [f] (float from, float to) { return from + (to - from) * f; };
        return { mix (p.driveDb, q.driveDb),     mix (p.outputDb, q.outputDb),   mix (p.bias, q.bias),
                 mix (p.knee, q.knee),           mix (p.lowPreDb, q.lowPreDb),   mix (p.highPreDb, q.highPreDb),
                 mix (p.lowPostDb, q.lowPostDb), mix (p.highPostDb, q.highPostDb) };
    }

    enum class Shelf { low, high };

    dsp::BiquadCoefficients<float> shelf (Shelf kind, double hz, double gainDb, double sampleRate) noexcept
    {
        // The upper limit is applied last, so it wins and the corner stays below half the sample
        // rate.
        const double corner = std::min (std::max (hz, 10.0), 0.45 * sampleRate);
        const double w0 = twoPi * corner / sampleRate;
        const double a = dsp::cookbook::amplitude (gainDb);
        const double alpha = std::sin (w0) / 1.4;
        return dsp::biquad::normalised<float> (kind == Shelf::low ? dsp::cookbook::lowShelf (w0, a, alpha)
                                                                       : dsp::cookbook::highShelf (w0, a, alpha));
    }

    // The knobs' end positions, 20 Hz and 20 kHz, fall outside these limits and switch the filter
    // or focus edge off altogether.
    constexpr float cutOffBelow = 20.5f;
    constexpr float cutOffAbove = 19999.0f;
} // namespace

// clang-format off
const std::array<DistortionColor, 6> DistortionEffect::colorTable { {
    { 67.7f, 5607.2f, { { { -9.941f, 13.637f, 0.017f, 2.266f, -1.174f, -7.27f, -4.356f, 1.704f },
                          { -9.941f, 13.637f, 0.017f, 2.266f, -1.174f, -7.27f, -4.356f, 1.704f },
                          { 0.721f, 6.231f, 0.001f, 1.831f, -1.428f, -5.431f, -5.235f, -1.682f },
                          { 9.927f, -0.475f, 0.051f, 1.536f, 1.342f, -2.774f, -9.076f, -5.943f },
                          { 14.561f, -4.501f, 0.111f, 0.7f, 7.847f, -1.367f, -16.774f, -8.894f } } } },
    { 190.8f, 3826.4f, { { { -19.534f, 21.624f, 0.001f, 1.848f, 22.612f, -8.569f, -21.668f, 7.348f },
                           { -19.534f, 21.624f, 0.001f, 1.848f, 22.612f, -8.569f, -21.668f, 7.348f },
                           { -14.145f, 17.099f, 0.0f, 1.713f, 23.616f, -19.039f, -20.855f, 17.06f },
                           { -3.55f, 8.295f, 0.0f, 1.783f, 22.243f, -26.926f, -17.721f, 22.434f },
                           { 8.729f, -0.312f, 0.001f, 1.755f, 19.61f, -26.684f, -14.931f, 16.607f } } } },
    { 259.0f, 3074.9f, { { { -1.121f, 6.025f, 0.002f, 1.101f, -11.714f, -12.879f, 11.174f, 11.894f },
                           { -1.121f, 6.025f, 0.002f, 1.101f, -11.714f, -12.879f, 11.174f, 11.894f },
                           { 11.974f, -4.139f, 0.027f, 1.544f, -12.964f, -14.743f, 12.168f, 12.789f },
                           { 24.934f, -11.103f, 0.093f, 3.055f, -12.643f, -13.738f, 11.717f, 10.173f },
                           { 38.094f, -17.352f, 0.0f, 6.992f, -12.363f, -14.869f, 11.9f, 7.412f } } } },
    { 286.5f, 2455.4f, { { { 13.62f, -13.104f, 0.359f, 1.001f, -22.55f, -19.8f, 22.391f, 19.302f },
                           { 13.62f, -13.104f, 0.359f, 1.001f, -22.55f, -19.8f, 22.391f, 19.302f },
                           { 23.928f, -21.487f, 0.371f, 1.035f, -22.408f, -20.581f, 22.23f, 19.896f },
                           { 39.306f, -30.484f, 0.349f, 1.019f, -23.513f, -22.314f, 23.321f, 20.981f },
                           { 50.0f, -36.116f, 0.367f, 30.0f, -15.057f, -17.795f, 23.604f, 19.67f } } } },
    { 188.7f, 5185.6f, { { { -15.92f, 19.711f, 0.067f, 2.318f, -27.068f, 3.773f, 26.495f, -7.874f },
                           { -15.92f, 19.711f, 0.067f, 2.318f, -27.068f, 3.773f, 26.495f, -7.874f },
                           { 6.526f, 2.464f, 0.066f, 3.205f, -14.087f, -26.033f, 13.283f, 20.219f },
                           { 25.479f, -9.3f, 0.004f, 24.924f, -16.617f, -16.462f, 15.281f, 7.237f },
                           { 49.63f, -16.22f, 0.16f, 16.0f, -28.39f, 8.69f, 16.56f, -1.8f } } } },
    { 231.9f, 3797.9f, { { { -13.72f, 19.486f, 0.003f, 1.865f, -32.712f, 18.893f, 28.149f, -21.361f },
                           { -13.72f, 19.486f, 0.003f, 1.865f, -32.712f, 18.893f, 28.149f, -21.361f },
                           { -3.817f, 12.469f, 0.0f, 1.733f, -31.336f, 19.435f, 24.011f, -22.779f },
                           { 6.105f, 5.546f, 0.006f, 1.581f, -28.658f, 20.934f, 19.189f, -23.775f },
                           { 15.381f, -1.423f, 0.0f, 1.379f, -28.271f, 22.348f, 17.585f, -23.496f } } } },
} };
// clang-format on

void DistortionCore::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // With at least 8192 samples, a change between smaller block sizes does not resize the key
    // buffer.
    const int block = std::max (maximumBlockSize, 8192);
    drive.prepare (sampleRate, block);
    // Sized for the longer of the two latencies, so that applyLatencyRequest can switch between
    // them on the audio thread without allocating.
    const int longestLatency = std::max (drive.latency[0], drive.latency[1]);
    focus.prepare (sampleRate, block, longestLatency);
    // One slot more than the delay, because delayLikeTheEngine writes the new sample before it
    // reads the old one.
    sizeIfDifferent (latencyRing, longestLatency + 1);
    sizeIfDifferent (key, block);
    key.clear();
    keySilent = true;
    // A designedColor of -1 matches no voice and so forces the design by itself; for tone, -1 is a
    // legal value and would not be enough.
    designedColor = designedDrive = designedTone = -1.0f;
    designedLowCut = designedHighCut = -1.0f;

    // The graph reads the latency right after prepare, so a request made before it must already hold.
    latencyIndex = lowLatencyRequest.load() ? 1 : 0;
    reset();
}

// Clears signal memory but leaves the designed values standing, so the next block may reuse the
// present coefficients. The clear calls must therefore not touch them.
void DistortionCore::reset() noexcept
{
    drive.reset();
    focus.reset();
    lowCut.clear();
    highCut.clear();
    for (auto& s : shelves)
        s.clear();
    dcInput[0] = dcInput[1] = dcOutput[0] = dcOutput[1] = 0.0f;
    latencyRing.clear();
    ringPosition = 0;
}

// Runs at the start of a block, before anything reads latencyIndex, so one block never mixes two
// latencies. The engine is reset only on a real change.
void DistortionCore::applyLatencyRequest() noexcept
{
    const int requested = lowLatencyRequest.load() ? 1 : 0;
    if (requested == latencyIndex)
        return;
    latencyIndex = requested;
    drive.reset();
}

void DistortionCore::designCuts (const Settings& settings) noexcept
{
    const auto corner = [this] (float hz) {
        return twoPi * std::clamp (static_cast<double> (hz), 20.0, 0.499 * sampleRate) / sampleRate;
    };
    // Twice the Q of 1 / sqrt 2, as the cookbook's alpha is sin (w0) / (2 Q).
    constexpr double butterworth = 1.41421356;
    // An exact comparison is enough here: the stored value is a plain copy, so an unchanged
    // setting compares equal.
    if (settings.lowCut != designedLowCut)
    {
        const double w0 = corner (settings.lowCut);
        lowCut.c = dsp::biquad::normalised<float> (dsp::cookbook::highPass (w0, std::sin (w0) / butterworth));
        designedLowCut = settings.lowCut;
    }
    if (settings.highCut != designedHighCut)
    {
        const double w0 = corner (settings.highCut);
        highCut.c = dsp::biquad::normalised<float> (dsp::cookbook::lowPass (w0, std::sin (w0) / butterworth));
        designedHighCut = settings.highCut;
    }
}

// Keeps a copy of the input from before the low cut. keySilent means that the whole key is already
// zero, so a run of cleared blocks clears it just once. The caller has to make sure that
// numSamples fits.
void DistortionCore::keepKey (const juce::AudioBuffer<float>& buffer, int numSamples, int channels) noexcept
{
    if (buffer.hasBeenCleared())
    {
        if (! keySilent)
            key.clear();
        keySilent = true;
        return;
    }
    for (int c = 0; c < channels; ++c)
        key.copyFrom (c, 0, buffer, c, 0, numSamples);
    keySilent = false;
}

void DistortionCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);

    applyLatencyRequest();
    designCuts (settings);

    const int mode = dsp::choiceIndex (settings.mode, numModes);
    // A separate key is needed only while the low cut is on, since otherwise the cut leaves the
    // buffer as it came. The copy must be taken before lowCut runs.
    const bool keyed = mode == MasterSection::Dynamic && settings.lowCut > cutOffBelow && key.getNumSamples() >= n;
    if (keyed)
        keepKey (buffer, n, channels);

    if (settings.lowCut > cutOffBelow)
        for (int c = 0; c < channels; ++c)
            lowCut.run (c, buffer.getWritePointer (c), n);

    const bool focused = settings.focusLow > cutOffBelow || settings.focusHigh < cutOffAbove;
    if (focused)
        focus.split (buffer, n, settings.focusLow, settings.focusHigh);

    // The Dynamic mode measures the signal before the low cut, unless only a band is being driven.
    drive.envelopeKey = keyed && ! focused ? &key : nullptr;

    // Mode numbers below firstColorMode are cast straight to the engine's own enum, the rest count
    // from 0 into colorTable.
    if (mode < firstColorMode)
    {
        drive.process (buffer, latencyIndex, static_cast<MasterSection::DriveMode> (mode),
                       std::clamp (settings.drive * 0.01f, 0.0f, 1.0f), std::clamp (settings.tone * 0.01f, -1.0f, 1.0f));
    }
    else
    {
        colorVoice (buffer, n, channels, mode - firstColorMode, settings);
        delayLikeTheEngine (buffer, n, channels);
    }

    // The driven signal comes back late by the engine's latency, in colour modes too, and the
    // merge needs that figure to line up with it.
    if (focused)
        focus.merge (buffer, n, drive.latency[latencyIndex], dsp::isOn (settings.focusCut));

    if (settings.highCut < cutOffAbove)
        for (int c = 0; c < channels; ++c)
            highCut.run (c, buffer.getWritePointer (c), n);
}

// Shelves 0 and 1 shape the input of the clipper, 2 and 3 its output, and 4 and 5 tilt the tone:
// full tone takes 6 dB from the lows and adds 6 dB to the highs, and 0 leaves both flat.
void DistortionCore::designColor (const DistortionColor& color, const DistortionColor::Point& point,
                                  float toneFraction) noexcept
{
    const double t = toneFraction;
    shelves[0].c = shelf (Shelf::low, color.lowHz, point.lowPreDb, sampleRate);
    shelves[1].c = shelf (Shelf::high, color.highHz, point.highPreDb, sampleRate);
    shelves[2].c = shelf (Shelf::low, color.lowHz, point.lowPostDb, sampleRate);
    shelves[3].c = shelf (Shelf::high, color.highHz, point.highPostDb, sampleRate);
    shelves[4].c = shelf (Shelf::low, 448.0, -6.0 * t, sampleRate);
    shelves[5].c = shelf (Shelf::high, 1243.0, 6.0 * t, sampleRate);
}

void DistortionCore::colorVoice (juce::AudioBuffer<float>& buffer, int numSamples, int channels, int colorIndex,
                                 const Settings& settings) noexcept
{
    const auto& color = DistortionEffect::colorTable[static_cast<size_t> (colorIndex)];
    const float d = std::clamp (settings.drive * 0.01f, 0.0f, 1.0f);
    const float t = std::clamp (settings.tone * 0.01f, -1.0f, 1.0f);
    const auto point = pointAt (color, d);

    const auto index = static_cast<float> (colorIndex);
    // Only the shelves wait for a change of more than 0.0001; gain, bias and knee follow the point
    // afresh in each block.
    if (index != designedColor || std::abs (d - designedDrive) > 0.0001f || std::abs (t - designedTone) > 0.0001f)
    {
        designColor (color, point, t);
        designedColor = index;
        designedDrive = d;
        designedTone = t;
    }

    const float gainIn = dsp::dbToGain (point.driveDb);
    const float gainOut = dsp::dbToGain (point.outputDb);
    const float bias = point.bias;
    // The lowest knee in the table is 0.7, so this floor matters only for new entries.
    const float p = std::max (point.knee, 0.5f);
    // Normalised to unity gain for small signals around the bias point.
    const float offset = shape (bias, p);
    // The curve's steepness at the bias point, from a central difference 0.002 wide. Dividing by
    // it, with a floor against a nearly flat curve, brings quiet signals back to their own level
    // before gainIn is counted.
    const float slope = (shape (bias + 0.001f, p) - shape (bias - 0.001f, p)) / 0.002f;
    const float k = 1.0f / std::max (slope, 0.000001f);
    // Pole of a DC blocker with its corner near 5 Hz; at 44.1 kHz it is about 0.99929.
    const float r = static_cast<float> (1.0 - 10.0 * juce::MathConstants<double>::pi / sampleRate);
    // Fades the voice in over the first quarter of the drive: 10 % gives 0.4, and from 25 % on the
    // dry signal is gone. The first two points of each table entry are equal, so the voice itself
    // holds still during the fade.
    const float wet = std::clamp (4.0f * d, 0.0f, 1.0f);

    for (int c = 0; c < channels; ++c)
    {
        float* data = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = data[i];
            const float y = shelves[1].process (c, shelves[0].process (c, x));
            // Subtracting offset makes silence come out as 0 despite the bias. The bias still
            // clips the two halves of a wave unequally, and the blocker below removes the DC that
            // this leaves.
            const float v = (shape (gainIn * y + bias, p) - offset) * k;
            const float w = v - dcInput[c] + r * dcOutput[c];
            dcInput[c] = v;
            dcOutput[c] = w;
            float z = w;
            for (size_t s = 2; s < shelves.size(); ++s)
                z = shelves[s].process (c, z);
            // Dry and wet are mixed before delayLikeTheEngine runs, so both receive the same delay
            // and stay aligned.
            data[i] = x + (gainOut * z - x) * wet;
        }
    }
}

void DistortionCore::delayLikeTheEngine (juce::AudioBuffer<float>& buffer, int numSamples, int channels) noexcept
{
    const int length = latencyRing.getNumSamples();
    const int delay = std::clamp (drive.latency[latencyIndex], 0, length - 1);
    if (delay <= 0 || numSamples <= 0)
        return;
    if (channels == 0)
    {
        // Without channels the position still moves on, as it would have with audio.
        ringPosition = (ringPosition + numSamples) % length;
        return;
    }

    int position = ringPosition;
    for (int c = 0; c < channels; ++c)
    {
        float* data = buffer.getWritePointer (c);
        float* ring = latencyRing.getWritePointer (c);
        // Both channels start from the same position, and the member advances once, after the
        // loop.
        position = ringPosition;
        for (int i = 0; i < numSamples; ++i)
        {
            ring[position] = data[i];
            // Adding length first keeps the index from going negative. With length 5, delay 4 and
            // position 1 it reads slot 2, which was written four samples ago.
            data[i] = ring[(position + length - delay) % length];
            position = position + 1 == length ? 0 : position + 1;
        }
    }
    ringPosition = position;
}

DistortionEffect::DistortionEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}

// The engine's names come first and the six colour names follow in the order of colorTable.
// process relies on both, as it takes the list index as the mode.
const juce::StringArray& DistortionEffect::modeNames()
{
    static const juce::StringArray names = [] {
        auto list = MasterSection::driveModeNames();
        list.addArray ({ "Tube Pair", "Iron", "Crunch", "Heavy", "Zap", "Air" });
        return list;
    }();
    return names;
}

const EffectParameters<DistortionEffect::Settings>& DistortionEffect::parameters()
{
    // Drive and tone are declared in percent and scaled by 0.01 where they are used.
    static const auto declared = EffectParameters<Settings> ("Distortion")
        .choice ("mode", &Settings::mode, "Mode", modeNames(), 0)
        .number ("drive", &Settings::drive, "Drive", linearRange (0.0f, 100.0f, 0.01f), 50.0f, valueText::rounded (1.0f, "%"))
        .number ("tone", &Settings::tone, "Tone", linearRange (-100.0f, 100.0f, 0.01f), 0.0f, valueText::fixed (2, ""))
        .number ("lowCut", &Settings::lowCut, "Low Cut", linearRange (20.0f, 1000.0f, 0.1f, 0.3f), 20.0f, frequencyText)
        .number ("highCut", &Settings::highCut, "High Cut", linearRange (1000.0f, 20000.0f, 1.0f, 0.3f), 20000.0f, frequencyText)
        .enabledSwitch()
        .number ("focusLow", &Settings::focusLow, "Focus Low", linearRange (20.0f, 20000.0f, 0.1f, focusSkew), 20.0f, frequencyText)
        .number ("focusHigh", &Settings::focusHigh, "Focus High", linearRange (20.0f, 20000.0f, 0.1f, focusSkew), 20000.0f, frequencyText)
        .onOff ("focusCut", &Settings::focusCut, "Focus Cut", false);
    return declared;
}
} // namespace tolvar
