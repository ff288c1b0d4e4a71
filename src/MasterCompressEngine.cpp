/*
 * Compresses one or two channels in place under a single amount control. process copies the input
 * for the detector, delays the audio, and passes chunks to one of three paths. Squash and the band
 * modes follow mean squares into envelopes, which gainsFor rewrites as gains in the same memory;
 * the limiter instead derives its gain from peaks over a window. The band path measures the
 * delayed audio itself, so the delay gives it no advance warning. prepare must run first, since it
 * sizes the work buffers, the window and the filters, and the paths share envelopes[0] and
 * bandGains.
 */
#include "MasterCompressEngine.h"

#include "dsp/Conversions.h"
#include "dsp/FastLogExp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tolvar
{
namespace
{
// A mean square of -120 dB, the level to which resets return the detectors.
constexpr float silentEnvelope = 1.0e-12f;
constexpr float ceiling = 0.9886f; // about -0.1 dBFS

// Curve points at amounts 0, 0.125, ... 1: boost dB, threshold dB, slope.
struct CurveTable
{
    float boost[9];
    float threshold[9];
    float slope[9];
};

constexpr CurveTable squashCurve {
    { -0.25f, 1.5f, 10.0f, 20.5f, 32.0f, 44.5f, 69.5f, 69.5f, 69.5f },
    { 20.0f, 0.0f, -7.0f, -8.5f, -9.0f, -9.25f, -9.0f, -9.25f, -9.25f },
    { 0.0f, 0.0f, 0.01f, 0.02f, 0.03f, 0.03f, 0.05f, 0.03f, 0.02f },
};

// Low, mid and high band; the amount-0 column is never read (the curves fade in instead).
constexpr CurveTable multibandCurves[3] {
    { { 0.0f, 15.07f, 17.95f, 20.21f, 22.0f, 23.47f, 24.69f, 27.92f, 35.21f },
      { 20.0f, -11.74f, -12.92f, -13.49f, -13.93f, -14.34f, -14.76f, -14.64f, -15.02f },
      { 0.0f, 0.66f, 0.47f, 0.33f, 0.21f, 0.11f, 0.0f, 0.0f, 0.0f } },
    { { 0.0f, 17.8f, 18.92f, 20.52f, 21.88f, 23.0f, 23.93f, 27.5f, 35.88f },
      { 20.0f, -9.31f, -9.94f, -10.43f, -10.88f, -11.34f, -11.83f, -11.96f, -12.11f },
      { 0.0f, 0.7f, 0.52f, 0.38f, 0.26f, 0.14f, 0.02f, 0.0f, 0.0f } },
    { { 0.0f, 34.96f, 30.67f, 31.91f, 33.21f, 34.36f, 35.33f, 38.85f, 46.15f },
      { 20.0f, -9.2f, -8.63f, -8.39f, -8.29f, -8.29f, -8.37f, -8.04f, -8.21f },
      { 0.0f, 0.55f, 0.37f, 0.25f, 0.16f, 0.07f, 0.0f, 0.0f, 0.0f } },
};

// Overkill shares its boost and slope across the bands; only the thresholds differ.
constexpr float overkillBoost[9] { 0.0f, 71.55f, 60.16f, 58.45f, 59.74f, 61.14f, 62.5f, 62.88f, 75.0f };
constexpr float overkillSlope[9] { 0.0f, 0.32f, 0.19f, 0.11f, 0.08f, 0.05f, 0.04f, 0.03f, 0.02f };
constexpr float overkillThresholds[3][9] {
    { 20.0f, -10.18f, -9.32f, -8.9f, -8.58f, -8.35f, -8.2f, -8.17f, -8.15f },
    { 20.0f, -17.68f, -16.82f, -16.4f, -16.08f, -15.85f, -15.7f, -15.67f, -15.65f },
    { 20.0f, -7.18f, -6.32f, -5.9f, -5.58f, -5.35f, -5.2f, -5.17f, -5.15f },
};

// Unevenly spaced, ascending points shared by the four tables below. voicingAt compares the amount
// with the first and last before it searches.
constexpr float voicingAmounts[5] { 0.0f, 0.125f, 0.25f, 0.5f, 1.0f };
constexpr float multibandLowLift[5] { 0.0f, 3.8f, 4.5f, 4.5f, 4.3f };
constexpr float overkillLowLift[5] { 0.0f, 3.0f, 3.0f, 3.0f, 3.0f };
constexpr float multibandShelf[5] { 0.0f, -2.7f, -4.3f, -6.2f, -7.4f };
constexpr float overkillShelf[5] { 0.0f, -6.5f, -6.5f, -6.5f, -6.5f };

struct BandSettings
{
    float lowHz, highHz;
    float lowAttack, lowRelease;   // seconds
    float upperAttack, upperRelease;
    float shelfHz;
};

constexpr BandSettings multibandSettings { 90.0f, 2600.0f, 0.03f, 0.15f, 0.0001f, 0.15f, 800.0f };
constexpr BandSettings overkillSettings { 150.0f, 2000.0f, 0.05f, 1.0f, 0.0001f, 0.05f, 1000.0f };
// Replaces the low attack of both band modes while voicing is on.
constexpr float voicedLowAttack = 0.3f;

// The offset is subtracted from the measured level in gainsFor, so a -9 dB mean square is treated
// as -12 dB.
constexpr float squashAttack = 0.002f, squashRelease = 0.2f, squashLevelOffsetDb = 3.0f;

// The two early returns leave an amount strictly between 0 and 1, so the search stops at i = 3 at
// the latest and i + 1 stays inside the table. For multibandShelf, amount 0.375 lies halfway
// between the points at 0.25 and 0.5 and gives -5.25 dB.
float voicingAt (const float (&table)[5], float amount) noexcept
{
    if (amount >= voicingAmounts[4])
        return table[4];
    if (amount <= voicingAmounts[0])
        return table[0];
    int i = 0;
    while (amount > voicingAmounts[i + 1])
        ++i;
    const float f = (amount - voicingAmounts[i]) / (voicingAmounts[i + 1] - voicingAmounts[i]);
    return table[i] + (table[i + 1] - table[i]) * f;
}

struct CurvePosition
{
    int column = 0;
    float fraction = 0.0f;
};

// The column stops at 7 so that its right neighbour exists: amount 1 becomes column 7 with
// fraction 1, which reads the last point exactly. Amount 0.3 becomes column 2 with fraction 0.4,
// and the squash boost there is 10 + 0.4 * 10.5 = 14.2 dB.
CurvePosition curvePosition (float amount) noexcept
{
    const float t = 8.0f * std::clamp (amount, 0.0f, 1.0f);
    CurvePosition p;
    p.column = dsp::clampedIndex (t, 0, 7);
    p.fraction = t - static_cast<float> (p.column);
    return p;
}

float lerpColumn (const float (&row)[9], CurvePosition p) noexcept
{
    return row[p.column] + p.fraction * (row[p.column + 1] - row[p.column]);
}

// Refers to the constant tables without copying them. They have static storage, so the references
// stay valid after bandRows returns.
struct BandRows
{
    const float (&boost)[9];
    const float (&threshold)[9];
    const float (&slope)[9];
};

BandRows bandRows (bool overkill, int band) noexcept
{
    if (overkill)
        return { overkillBoost, overkillThresholds[band], overkillSlope };
    const auto& table = multibandCurves[band];
    return { table.boost, table.threshold, table.slope };
}
} // namespace

void MasterSection::CompressEngine::prepare (double newSampleRate, int newMaximumBlockSize)
{
    sampleRate = newSampleRate;
    maximumBlockSize = std::max (1, newMaximumBlockSize);

    // 96 samples at 48 kHz. Low latency carries no delay, so its entry is 0.
    const int lookAhead = juce::roundToInt (0.002 * sampleRate);
    latency[0] = lookAhead;
    latency[1] = 0;

    maximumDelay = std::max (lookAhead, 1);
    delayLine.prepare (maximumDelay, maximumBlockSize);
    delayInUse = std::clamp (delayInUse, 0, maximumDelay);

    for (auto* work : { &detectorCopy, &lowBand, &midBand, &highBand })
    {
        work->setSize (2, maximumBlockSize);
        work->clear();
    }
    // One row per band, not per channel, because both channels take the same gain. squash borrows
    // row 0.
    bandGains.setSize (3, maximumBlockSize);
    bandGains.clear();

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (maximumBlockSize), 2 };
    lowCrossover.prepare (spec);
    highCrossover.prepare (spec);
    allpass.prepare (spec);
    allpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    setCrossovers (Multiband);

    // The window covers the look-ahead plus the current sample: 97 entries at 48 kHz in normal
    // operation, and 1 in low latency.
    gainWindow.assign (static_cast<size_t> (lookAhead + 1), 0.0f);
    for (int index = 0; index < 2; ++index)
        windowMinimum[index].setWindow (std::min (latency[index] + 1, static_cast<int> (gainWindow.size())));

    amountRamp.setRampLength (static_cast<int> (std::floor (0.02 * sampleRate)));
    // The ramp restarts at its target, so preparing again does not cause an audible glide.
    amountRamp.setCurrentAndTarget (amountRamp.getTargetValue());

    reset();
}

// Filter memory from the old frequencies would not suit the new ones, so filters and envelopes
// restart together. This is why compressBands calls it on a change of mode and not on each chunk.
// The allpass shares the upper crossover frequency because it stands in for that split on the low
// band.
void MasterSection::CompressEngine::setCrossovers (CompMode mode) noexcept
{
    const auto& settings = mode == Overkill ? overkillSettings : multibandSettings;
    lowCrossover.setCutoffFrequency (settings.lowHz);
    highCrossover.setCutoffFrequency (settings.highHz);
    allpass.setCutoffFrequency (settings.highHz);
    lowCrossover.reset();
    highCrossover.reset();
    allpass.reset();
    for (auto& envelope : envelopes)
        envelope = silentEnvelope;
    crossoverMode = mode;
}

// Clears the signal history but leaves the amount ramp and the crossover frequencies as they are.
void MasterSection::CompressEngine::reset() noexcept
{
    cells.reset();
    delayLine.reset();
    lowCrossover.reset();
    highCrossover.reset();
    allpass.reset();
    shelfState[0] = shelfState[1] = 0.0f;
    for (auto& envelope : envelopes)
        envelope = silentEnvelope;
    limiterGain = 1.0f;
    std::fill (gainWindow.begin(), gainWindow.end(), 0.0f);
    windowPosition = 0;
    // The window starts full of zeros, as the scanned one does.
    for (auto& minimum : windowMinimum)
    {
        minimum.clear();
        minimum.push (0.0f);
    }
    // Lets the next maximize call choose its latency index afresh and use the sliding minimum
    // again.
    slidingIndex = -1;
}

void MasterSection::CompressEngine::gainsFor (float* values, int n, const Curve& curve, float levelOffsetDb) noexcept
{
    // The curve in dB, with base-2 logarithms and powers that vectorise over the block: dB = 10 log10
    // of a mean square is log2 times 10 log10 2, and the soft knee's 6 ln (1 + e^(-x/6)) is the same
    // with 2^ and log2. Clamps are written as plain minima and maxima and the floor as a mask, so
    // that no arithmetic depends on a branch and the loop stays vectorised.
    constexpr float dbPerOctave = 3.0102999566f;          // 10 log10 2
    constexpr float log2OfE = 1.44269504089f;
    constexpr float kneeDb = 6.0f * 0.69314718056f;       // 6 ln 2
    constexpr float gainOctavesPerDb = 0.16609640474f;    // log2 10 / 20
    // A boost may be negative, as at squash amount 0, so the limits are sorted first. Otherwise
    // the clamp would have its bounds the wrong way round.
    const float boost = curve.boost, lowest = std::min (boost, 0.0f), highest = std::max (boost, 0.0f);
    // Slope 0 keeps the whole excess as reduction, which holds the output at the threshold. A
    // slope of 0.5 takes off half of it.
    const float keep = 1.0f - curve.slope;
    for (int i = 0; i < n; ++i)
    {
        // The added constant turns digital silence into about -120 dB instead of the logarithm of
        // 0. That lies below the fade range, so no boost reaches it.
        const float level = dbPerOctave * dsp::fastLog2 (values[i] + 1.0e-12f) - levelOffsetDb;
        // The boost, faded out between -75 and -90 dB so that silence is not raised, and the cut above
        // the threshold, both as changes of the level.
        const float up = std::min (std::max (boost * ((level + 90.0f) / 15.0f), lowest), highest);
        const float down = keep * (curve.threshold - level);
        const float apart = std::abs (up - down) * (log2OfE / 6.0f);
        // A soft minimum of the two lines, lowest against them where they meet. With boost 12,
        // threshold -12, slope 0 and level -24, both lines give 12 dB and the result is 12 - 4.16
        // = 7.84 dB. Far from the meeting point the correction vanishes and the smaller line
        // remains.
        const float db = curve.scale * (std::min (up, down) - kneeDb * dsp::fastLog2 (1.0f + dsp::fastExp2 (-apart)));
        // At or below -100 dB the gain is 0.
        const float gain = dsp::fastExp2 (gainOctavesPerDb * db);
        // The float's bits are copied through memcpy, as a pointer cast would break the aliasing
        // rules. A mask of -1 keeps the gain unchanged, and a mask of 0 produces 0.0f.
        std::int32_t bits;
        std::memcpy (&bits, &gain, sizeof bits);
        bits &= db > -100.0f ? -1 : 0;
        std::memcpy (&values[i], &bits, sizeof bits);
    }
}

void MasterSection::CompressEngine::process (juce::AudioBuffer<float>& buffer, int latencyIndex, CompMode mode,
                                             float amount) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 2);
    const int n = buffer.getNumSamples();
    const int index = latencyIndex == 0 ? 0 : 1;

    delayInUse = std::clamp (latency[index], 0, maximumDelay);

    amountRamp.setTarget (amount);
    // Advanced before the early return, so the ramp keeps time even if the buffer has no channels.
    // The one value read here serves the whole call.
    const float a = amountRamp.skip (cells.advance (n));
    if (n <= 0 || channels == 0)
        return;

    const int window = std::min (latency[index] + 1, static_cast<int> (gainWindow.size()));

    // The work buffers hold maximumBlockSize samples, so longer calls are cut: 1000 samples with a
    // limit of 512 run as 512 and 488.
    for (int start = 0; start < n; start += maximumBlockSize)
    {
        const int len = std::min (n - start, maximumBlockSize);
        // Must come before the delay overwrites the buffer. This undelayed copy is what lets
        // squash and maximize react ahead of the audio.
        for (int c = 0; c < channels; ++c)
            detectorCopy.copyFrom (c, 0, buffer, c, start, len);

        if (delayInUse != 0)
        {
            float* data[2] { buffer.getWritePointer (0, start), channels > 1 ? buffer.getWritePointer (1, start) : nullptr };
            delayLine.process (data, channels, len, delayInUse);
        }

        switch (mode)
        {
            case Squash:    squash (buffer, start, len, channels, a); break;
            case Maximizer: maximize (buffer, start, len, channels, index, window, a); break;
            case Multiband:
            case Overkill:
            default:        compressBands (buffer, start, len, channels, mode, a); break;
        }
    }
}

void MasterSection::CompressEngine::squash (juce::AudioBuffer<float>& buffer, int start, int len, int channels,
                                            float amount) noexcept
{
    const auto p = curvePosition (amount);
    const Curve curve { lerpColumn (squashCurve.boost, p), lerpColumn (squashCurve.threshold, p),
                        lerpColumn (squashCurve.slope, p), 1.0f };
    const float attack = dsp::onePoleCoefficient (squashAttack, sampleRate);
    const float release = dsp::onePoleCoefficient (squashRelease, sampleRate);
    // The mean over the channels drives one shared gain, so a loud left channel lowers the right
    // one equally and the stereo balance holds.
    const float perChannel = 1.0f / static_cast<float> (channels);

    float* gains = bandGains.getWritePointer (0);
    for (int i = 0; i < len; ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += detectorCopy.getSample (c, i) * detectorCopy.getSample (c, i);
        follow (envelopes[0], sum * perChannel, attack, release);
        gains[i] = envelopes[0];
    }
    // Up to here the row holds envelopes; from here on it holds gains.
    gainsFor (gains, len, curve, squashLevelOffsetDb);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (c, start), gains, len);
}

void MasterSection::CompressEngine::maximize (juce::AudioBuffer<float>& buffer, int start, int len, int channels,
                                              int index, int window, float amount) noexcept
{
    // The value 2 matches neither latency index, so after a switch the pointer stays null and the
    // minimum is found by scanning.
    if (slidingIndex < 0)
        slidingIndex = index;
    else if (slidingIndex != index)
        slidingIndex = 2;   // scanned until the next reset
    auto* sliding = slidingIndex == index ? &windowMinimum[index] : nullptr;
    // The lower half of the range adds no drive: amount 0.5 gives 0 dB, 0.75 gives 10 dB and 1
    // gives 20 dB. Limiting stays active throughout.
    const float drive = dsp::dbToGain (std::max (0.0f, 40.0f * (amount - 0.5f)));
    const float attack = dsp::onePoleCoefficient (0.0004f, sampleRate);
    const float release = dsp::onePoleCoefficient (0.055f, sampleRate);
    // Going from normal to low latency shrinks the window from 97 to 1 at 48 kHz, which can leave
    // the old position outside it.
    if (windowPosition >= window)
        windowPosition = 0;

    for (int i = 0; i < len; ++i)
    {
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
            peak = std::max (peak, std::abs (detectorCopy.getSample (c, i)) * drive);

        // A driven peak of 2 asks for a gain of 0.4943, and one below the ceiling asks for 1. The
        // tiny floor avoids dividing by zero on silence.
        const float target = std::min (1.0f, ceiling / std::max (peak, 1.0e-9f));
        // Written even while the sliding minimum is in use, so that a later scan finds the history
        // it needs.
        gainWindow[static_cast<size_t> (windowPosition)] = target;
        windowPosition = (windowPosition + 1) % window;

        // The minimum over the window starts the gain falling a full look-ahead before the peak.
        float lowest = 1.0f;
        if (sliding != nullptr)
            lowest = sliding->push (target);
        else
            for (int w = 0; w < window; ++w)
                lowest = std::min (lowest, gainWindow[static_cast<size_t> (w)]);

        // A gain above the minimum must fall and takes the fast attack; otherwise it recovers with
        // the slower release.
        limiterGain = lowest + (limiterGain > lowest ? attack : release) * (limiterGain - lowest);
        for (int c = 0; c < channels; ++c)
        {
            float& sample = buffer.getWritePointer (c, start)[i];
            // The smoothed gain approaches its target without quite reaching it, so the clamp
            // catches what still exceeds the ceiling. Drive is applied here too, because the peaks
            // were measured after it.
            sample = std::clamp (sample * limiterGain * drive, -ceiling, ceiling);
        }
    }
}

void MasterSection::CompressEngine::compressBands (juce::AudioBuffer<float>& buffer, int start, int len, int channels,
                                                   CompMode mode, float amount) noexcept
{
    if (mode != crossoverMode)
        setCrossovers (mode);

    const bool overkill = mode == Overkill;
    const auto& settings = overkill ? overkillSettings : multibandSettings;

    const float lift = voicing ? dsp::dbToGain (voicingAt (overkill ? overkillLowLift : multibandLowLift, amount)) : 1.0f;

    // Below the first eighth the curves stay at their 0.125 point and the gain fades in instead.
    const bool fadeIn = amount < 0.125f;
    // Amount 0.05 holds the 0.125 curve and scales its dB result by 0.4. At 0 each band has a gain
    // of 0 dB, and at 0.125 both cases agree, so there is no step.
    const auto p = fadeIn ? CurvePosition { 1, 0.0f } : curvePosition (amount);
    Curve curves[3];
    for (int b = 0; b < 3; ++b)
    {
        const auto rows = bandRows (overkill, b);
        curves[b] = { lerpColumn (rows.boost, p), lerpColumn (rows.threshold, p), lerpColumn (rows.slope, p),
                      fadeIn ? 8.0f * amount : 1.0f };
    }

    const float lowAttack = dsp::onePoleCoefficient (voicing ? voicedLowAttack : settings.lowAttack, sampleRate);
    const float attacks[3] { lowAttack, dsp::onePoleCoefficient (settings.upperAttack, sampleRate),
                             dsp::onePoleCoefficient (settings.upperAttack, sampleRate) };
    const float releases[3] { dsp::onePoleCoefficient (settings.lowRelease, sampleRate),
                              dsp::onePoleCoefficient (settings.upperRelease, sampleRate),
                              dsp::onePoleCoefficient (settings.upperRelease, sampleRate) };

    for (int c = 0; c < channels; ++c)
    {
        const float* in = buffer.getReadPointer (c, start);
        float* low = lowBand.getWritePointer (c);
        float* mid = midBand.getWritePointer (c);
        float* high = highBand.getWritePointer (c);
        for (int i = 0; i < len; ++i)
        {
            float low1 = 0.0f, high1 = 0.0f;
            // The first split's upper output feeds the second split, giving mid and high. The low
            // band skips that second split, so the allpass gives it the matching phase shift;
            // without it the bands would partly cancel when summed.
            lowCrossover.processSample (c, in[i], low1, high1);
            highCrossover.processSample (c, high1, mid[i], high[i]);
            low[i] = allpass.processSample (c, low1);
        }
    }

    const float perChannel = 1.0f / static_cast<float> (channels);
    // The three detectors side by side, so that their recursions overlap.
    const juce::AudioBuffer<float>* bands[3] { &lowBand, &midBand, &highBand };
    float* const gains[3] { bandGains.getWritePointer (0), bandGains.getWritePointer (1), bandGains.getWritePointer (2) };
    float envelope[3] { envelopes[0], envelopes[1], envelopes[2] };
    for (int i = 0; i < len; ++i)
        for (int b = 0; b < 3; ++b)
        {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += bands[b]->getSample (c, i) * bands[b]->getSample (c, i);
            follow (envelope[b], sum * perChannel, attacks[b], releases[b]);
            gains[b][i] = envelope[b];
        }
    for (int b = 0; b < 3; ++b)
    {
        // The local copies go back to the members so that the next chunk carries on from them.
        envelopes[b] = envelope[b];
        gainsFor (gains[b], len, curves[b], 0.0f);
    }
    const float* lowGains = bandGains.getReadPointer (0);
    const float* midGains = bandGains.getReadPointer (1);
    const float* highGains = bandGains.getReadPointer (2);
    for (int c = 0; c < channels; ++c)
    {
        float* out = buffer.getWritePointer (c, start);
        const float* low = lowBand.getReadPointer (c);
        const float* mid = midBand.getReadPointer (c);
        const float* high = highBand.getReadPointer (c);
        for (int i = 0; i < len; ++i)
            out[i] = lift * lowGains[i] * low[i] + midGains[i] * mid[i] + highGains[i] * high[i];
    }

    if (! voicing)
        return;

    const float shelfDb = voicingAt (overkill ? overkillShelf : multibandShelf, amount);
    const double k = std::tan (juce::MathConstants<double>::twoPi * settings.shelfHz / sampleRate);
    const float g = static_cast<float> (k / (1.0 + k));
    // The filter below separates a low-passed part, and a1 rescales what remains. At -6.2 dB the
    // gain is about 0.49 and a1 about -0.51, so lows pass unchanged and highs are roughly halved.
    const float a1 = dsp::dbToGain (shelfDb) - 1.0f;
    for (int c = 0; c < channels; ++c)
    {
        float* data = buffer.getWritePointer (c, start);
        float s = shelfState[c];
        for (int i = 0; i < len; ++i)
        {
            const float x = data[i];
            const float v = g * (x - s);
            const float lp = s + v;
            s = lp + v;
            data[i] = x + a1 * (x - lp);
        }
        shelfState[c] = s;
    }
}
} // namespace tolvar
