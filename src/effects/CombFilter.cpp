/*
 * Runs each of up to two channels through a feedback delay loop and corrects the loop's length for
 * the delay its own filters add. Process sets ramp targets once per block, and every 16 samples
 * moves the ramps on and has tune turn their values into loop settings. The sample loop then
 * glides from the previous settings to the new ones. Each sample goes from the delay line through
 * a fractional all-pass, damping, tilt and low cut, and returns to the line with the input added.
 * Prepare must come first: tune and process rely on the sample rate and line length it sets. The
 * chunk position outlives a call, so chunks may span blocks.
 */
#include "effects/CombFilter.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace tolvar
{
namespace
{
    constexpr int chunkLength = 16;
    constexpr double pi = 3.14159265358979323846;
    constexpr float fifthOctaves = 0.5833333f;
    // The square root of 2 gives the second-order low cut a response without a peak, so it adds no
    // gain of its own to the loop.
    constexpr float lowCutDamping = 1.4142135f;
    // Two octaves apart, so four equal small steps together approximate a straight slope.
    constexpr std::array<double, CombFilterCore::numTiltSections> tiltCorners { 225.0, 900.0, 3600.0, 14400.0 };

    float clampTilt (float t) noexcept { return juce::jlimit (0.0f, 3.0f, t); }

    float signedFeedback (const CombFilterCore::Settings& settings) noexcept
    {
        return dsp::isOn (settings.positive) ? settings.feedback : -settings.feedback;
    }

    // At spread 1 the exponent is 7/12 of an octave, a ratio of about 1.498: with the left loop at
    // 220 Hz the right one runs at about 330 Hz.
    float spreadRatio (float spreadNow) noexcept { return std::pow (2.0f, spreadNow * fifthOctaves); }
} // namespace

const EffectParameters<CombFilter::Settings>& CombFilter::parameters()
{
    // The defaults equal those in CombFilterCore::Settings, which stand in for a value without a
    // record, so both need to change together. The feedback ends at 0.995, short of the 1 at which
    // the loop would no longer decay.
    static const auto declared = EffectParameters<Settings> ("Comb")
        .number ("frequency", &Settings::frequency, "Frequency", linearRange (20.0f, 8000.0f, 0.1f, 0.3f), 220.0f)
        .number ("feedback", &Settings::feedback, "Feedback", linearRange (0.0f, 0.995f, 0.001f), 0.5f)
        .enabledSwitch()
        .number ("damping", &Settings::damping, "Damping", linearRange (200.0f, 20000.0f, 0.1f, 0.3f), 20000.0f)
        .number ("spread", &Settings::spread, "Spread", linearRange (0.0f, 1.0f, 0.001f), 0.0f)
        .onOff ("positive", &Settings::positive, "Polarity", true)
        .number ("ff", &Settings::ff, "Feed-forward", linearRange (0.0f, 1.0f, 0.001f), 0.0f)
        .onOff ("normalise", &Settings::normalise, "Normalise", true)
        .number ("loopLowCut", &Settings::loopLowCut, "Loop Low Cut", linearRange (0.0f, 500.0f, 0.1f), 0.0f)
        .number ("tilt", &Settings::tilt, "Loop Tilt", linearRange (0.0f, 3.0f, 0.001f), 0.0f);
    return declared;
}

CombFilter::CombFilter (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

// Works out one channel's loop at its resonance: the phase delay and gain of the damping and tilt
// filters there, then the line length and output gain that make up for them. It changes no state,
// but sampleRate and length must already be set.
CombFilterCore::LoopSettings CombFilterCore::tune (double f, double g, double fd, double t) const noexcept
{
    const double sr = sampleRate;
    f = std::fmax (f, 1.0);
    LoopSettings s;

    // Fades the damping filter out towards the top of its range. Up to 16 kHz the pole counts in
    // full, at 18 kHz by half, and from 20 kHz p is 0, so a is 1 and the filter passes its input
    // unchanged.
    const double v = juce::jlimit (0.0, 1.0, (20000.0 - fd) / 4000.0);
    const double p = v * dsp::onePole::poleAt (fd, sr);
    const double a = 1.0 - p;

    // With inverted feedback the first resonance lies an octave lower.
    double w = 2.0 * pi * f / sr;
    if (g < 0.0)
        w *= 0.5;

    const std::complex<double> z = std::polar (1.0, -w);
    // The one-pole's lag at w, divided by w to give samples. With p at 0 it is zero and the
    // magnitude is 1.
    double phaseDelay = std::atan2 (p * std::sin (w), 1.0 - p * std::cos (w)) / w;
    double magnitude = a / std::abs (1.0 - p * z);

    if (t > 0.01)
    {
        s.tiltOn = true;
        // Each section is a shelf with unit gain at DC that drops by 2t dB above its corner. With
        // corners two octaves apart this comes to about t dB per octave: tilt 3 gives a ratio of
        // about 2, or 6 dB a section.
        const double ratio = std::pow (2.0, 2.0 * t / 6.0206);
        const double edge = 0.49 * sr;
        std::complex<double> h { 1.0, 0.0 };
        for (size_t i = 0; i < tiltCorners.size(); ++i)
        {
            // The tangent prewarps the corner for the bilinear transform and would blow up at half
            // the sample rate, hence the edge. At 44.1 kHz the top zero, near 28.7 kHz, is held at
            // 21.6 kHz. If pole and zero both reach the edge, b0 is 1 and b1 equals a1, so the
            // section does nothing.
            const double wp = std::tan (std::fmin (edge, tiltCorners[i]) * pi / sr);
            const double wz = std::tan (std::fmin (edge, ratio * tiltCorners[i]) * pi / sr);
            const double norm = 1.0 + 1.0 / wp;
            const double b0 = (1.0 + 1.0 / wz) / norm, b1 = (1.0 - 1.0 / wz) / norm, a1 = (1.0 - 1.0 / wp) / norm;
            s.b0[i] = static_cast<float> (b0);
            s.b1[i] = static_cast<float> (b1);
            s.a1[i] = static_cast<float> (a1);
            h *= (b0 + b1 * z) / (1.0 + a1 * z);
        }
        // The shelves lag, so the angle of h is negative and subtracting it adds to the delay.
        phaseDelay -= std::arg (h) / w;
        magnitude *= std::abs (h);
    }

    const double delay = sr / f - phaseDelay;
    // The whole trip round the loop should last sr / f samples, about 218.2 for 220 Hz at 48 kHz,
    // and the filters already account for part of it. The inner max keeps the upper limit from
    // falling below the lower one when length is still 0.
    s.delay = static_cast<float> (juce::jlimit (2.0, static_cast<double> (std::max (2, length - 3)), delay));
    s.feedback = static_cast<float> (g);
    s.damping = static_cast<float> (a);
    // Held below 1 so the normalisation never takes the root of a negative number.
    const double c = std::fmin (magnitude * std::abs (g), 1.0);
    // The geometric mean of two corrections: 1 - c undoes the gain at the resonance peak, and the
    // root of 1 - c * c undoes the power gain for white noise. A loop gain of 0.5 gives 0.931 *
    // 0.707, about 0.66; 0 gives 1.
    s.gain = static_cast<float> (std::pow (1.0 - c * c, 0.25) * std::sqrt (1.0 - c));
    return s;
}

// Silences the audio state and keeps the loop settings, so a reset doesn't lose the tuning.
void CombFilterCore::Channel::clear() noexcept
{
    delayLine.clear();
    allPass = lowPass = lowCut1 = lowCut2 = 0.0f;
    tiltIn = {};
    tiltOut = {};
}

void CombFilterCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    // One period of 20 Hz, the lowest frequency declared, plus a margin: 2408 samples at 48 kHz.
    // Tune limits the delay by this value, so it is set before the tuning below.
    length = static_cast<int> (std::floor (sampleRate / 20.0)) + 8;

    const int slow = static_cast<int> (std::floor (0.05 * sampleRate));
    frequency.setRampLength (slow);
    damping.setRampLength (slow);
    spread.setRampLength (slow);
    tilt.setRampLength (slow);
    feedback.setRampLength (static_cast<int> (std::floor (0.02 * sampleRate)));

    frequency.setCurrentAndTarget (settings.frequency);
    damping.setCurrentAndTarget (settings.damping);
    feedback.setCurrentAndTarget (signedFeedback (settings));
    spread.setCurrentAndTarget (settings.spread);
    tilt.setCurrentAndTarget (clampTilt (settings.tilt));

    for (size_t c = 0; c < channels.size(); ++c)
    {
        auto& channel = channels[c];
        channel.delayLine.setLength (length);
        channel.clear();
        const float f = frequency.getCurrentValue() * (c == 0 ? 1.0f : spreadRatio (spread.getCurrentValue()));
        // Start and end are made equal, so the first chunk glides from the prepared settings, not
        // from the defaults.
        channel.current = channel.from = tune (f, feedback.getCurrentValue(), damping.getCurrentValue(), tilt.getCurrentValue());
    }
    chunkPosition = 0;
}

// The ramps keep running from where they are; what is cleared is the sound in the loops, and the
// next sample starts a new chunk.
void CombFilterCore::reset() noexcept
{
    for (auto& channel : channels)
        channel.clear();
    chunkPosition = 0;
}

// The number of passes until the feedback has brought the level down by 60 dB, plus one, times the
// period. At 220 Hz and feedback 0.5 that is about 11 passes of 4.5 ms, or 50 ms. The two early
// returns keep the logarithm from zero and the division from a logarithm near zero.
double CombFilterCore::tailSeconds (const Settings& settings) noexcept
{
    const double period = 1.0 / std::fmax (static_cast<double> (settings.frequency), 1.0);
    const double e = std::abs (static_cast<double> (settings.feedback));
    if (e < 0.001)
        return period;
    if (e >= 0.9999)
        return 1000000.0;
    return period * (std::log (0.001) / std::log (e) + 1.0);
}

void CombFilterCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = std::min (buffer.getNumChannels(), 2);
    // A length of 0 means prepare hasn't run and the lines have no size yet.
    if (numChannels == 0 || numSamples == 0 || length == 0)
        return;

    frequency.setTarget (settings.frequency);
    feedback.setTarget (signedFeedback (settings));
    damping.setTarget (settings.damping);
    spread.setTarget (settings.spread);
    tilt.setTarget (clampTilt (settings.tilt));
    const float feedForward = settings.ff;
    const bool normalise = dsp::isOn (settings.normalise);

    const float cut = settings.loopLowCut;
    const float fc = std::fmin (cut, 500.0f);
    // Testing cut itself rejects NaN, which fmin would have turned into 500. The low cut's values
    // are taken per block without a ramp.
    const bool lowCutOn = cut >= 0.0f && fc > 0.5f;
    const float gc = lowCutOn ? static_cast<float> (std::tan (fc * pi / sampleRate)) : 0.0f;
    const float lowCutNorm = 1.0f / (1.0f + gc * (gc + lowCutDamping));

    // The loop's settings move in chunks of 16 samples counted from the reset, each chunk gliding
    // from the last one's settings to its own; a chunk a call leaves unfinished goes on in the next.
    for (int start = 0, piece = 0; start < numSamples; start += piece)
    {
        // Stops at the chunk's end or the block's, whichever is nearer. A first block of 40
        // samples splits into 16, 16 and 8; the next call begins with the missing 8 and doesn't
        // tune again until they are done.
        piece = std::min (chunkLength - chunkPosition, numSamples - start);
        if (chunkPosition == 0)
        {
            // The ramps serve both channels, so they move on once per chunk, outside the channel
            // loop; inside it they would run at double speed in stereo.
            const float f = frequency.skip (chunkLength);
            const float g = feedback.skip (chunkLength);
            const float fd = damping.skip (chunkLength);
            const float spreadNow = spread.skip (chunkLength);
            const float t = tilt.skip (chunkLength);
            for (int c = 0; c < numChannels; ++c)
            {
                auto& ch = channels[static_cast<size_t> (c)];
                ch.from = ch.current;
                ch.current = tune (c == 0 ? f : f * spreadRatio (spreadNow), g, fd, t);
            }
        }

        for (int c = 0; c < numChannels; ++c)
        {
            auto& ch = channels[static_cast<size_t> (c)];
            const auto& next = ch.current;
            const auto& from = ch.from;
            const float dDelay = (next.delay - from.delay) / static_cast<float> (chunkLength);
            const float dFeedback = (next.feedback - from.feedback) / static_cast<float> (chunkLength);
            const float dDamping = (next.damping - from.damping) / static_cast<float> (chunkLength);
            const float dGain = (next.gain - from.gain) / static_cast<float> (chunkLength);
            float* samples = buffer.getWritePointer (c, start);
            auto& line = ch.delayLine;

            for (int i = 0; i < piece; ++i)
            {
                const int into = chunkPosition + i + 1;
                const bool last = into == chunkLength;
                const float step = static_cast<float> (into);
                // Computed from the position in the chunk, not accumulated, so a chunk can resume
                // in a later call. The last sample takes the target itself, so rounding leaves no
                // step where the next chunk starts.
                const float d = last ? next.delay : from.delay + dDelay * step;
                const float fb = last ? next.feedback : from.feedback + dFeedback * step;
                const float a = last ? next.damping : from.damping + dDamping * step;
                const float n = last ? next.gain : from.gain + dGain * step;
                const float x = samples[i];

                // Splits the delay into m whole samples and a remainder phi, which a first-order
                // all-pass supplies. At low frequencies its delay is (1 - eta) / (1 + eta) = phi;
                // phi = 1 gives eta = 0 and simply reads m + 1. An all-pass has the same gain at
                // every frequency, so the fraction doesn't dull the loop as linear interpolation
                // would on each pass.
                const int m = dsp::clampedIndex (d - 0.5f, 1, 1 << 30);
                const float phi = d - static_cast<float> (m);
                const float eta = (1.0f - phi) / (1.0f + phi);
                const float s = eta * (line.behind (m) - ch.allPass) + line.behind (m + 1);
                ch.allPass = s;

                ch.lowPass += a * (s - ch.lowPass);
                float y = ch.lowPass;

                if (next.tiltOn)
                {
                    for (size_t k = 0; k < numTiltSections; ++k)
                    {
                        // Tilt coefficients don't glide: the whole chunk uses its end values. Each
                        // section feeds the next, and its previous input and output are replaced
                        // only after they have been used.
                        const float out = next.b0[k] * y + next.b1[k] * ch.tiltIn[k] - next.a1[k] * ch.tiltOut[k];
                        ch.tiltIn[k] = y;
                        ch.tiltOut[k] = out;
                        y = out;
                    }
                }

                if (lowCutOn)
                {
                    // A state-variable filter in trapezoidal form, of which the high-pass output h
                    // stays in the loop. The two states are updated last, because h, b and l need
                    // their old values.
                    const float h = (y - (lowCutDamping + gc) * ch.lowCut1 - ch.lowCut2) * lowCutNorm;
                    const float b = gc * h + ch.lowCut1;
                    const float l = gc * b + ch.lowCut2;
                    ch.lowCut1 = gc * h + b;
                    ch.lowCut2 = gc * b + l;
                    y = h;
                }

                // The line gets the input plus the signed feedback, while feed-forward is added to
                // the output alone and so can't affect the loop's stability. The normalising gain
                // scales the dry input along with the resonance.
                const float w = x + fb * y;
                line.write (w);
                samples[i] = (w + feedForward * y) * (normalise ? n : 1.0f);
            }
        }
        // Moved on after both channels have finished the piece, since each reads the same starting
        // position; it returns to 0 at 16, which triggers the next tuning.
        chunkPosition = (chunkPosition + piece) % chunkLength;
    }
}
} // namespace tolvar
