/*
 * A stereo delay that outputs only the delayed signal, built on two ring lines with a low-pass in
 * the feedback path. Each block reads the parameters and the tempo once, turns them into a left
 * and a right delay in samples, and hands both to one per-sample loop that reads the lines, mixes
 * filtered feedback into the input and writes the result back. Delay times glide towards their
 * targets, except after silence or a reset. Filter designs are cached beside the value they were
 * made for, and -1 in that place forces a new one.
 */
#include "effects/Delay.h"

#include "effects/CoreEffect.h"
#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <cmath>

namespace tolvar
{
namespace
{
    constexpr int lastDivision = dsp::lastTempoDivision;

    // The range of the delay's "time" knob, which also maps the knob to divisions.
    juce::NormalisableRange<float> timeRange() { return { 1.0f, 2000.0f, 0.01f, 0.4f }; }

    // Built at load time: the lookups below run on the audio thread, where a first-use guard could lock.
    const juce::NormalisableRange<float> timeKnob = timeRange();
} // namespace

// The skewed travel from 0 to 1 is rounded to one of 14 places. The default 350 ms sits at about
// 0.4975; times 13 that is 6.47, so it picks place 6 in the length order.
int Delay::divisionAt (float timeValue)
{
    const auto& range = timeKnob;
    // Written so that NaN lands on the left end like any value below the range.
    const float clamped = timeValue >= range.start ? juce::jmin (timeValue, range.end) : range.start;
    const float position = range.convertTo0to1 (clamped);
    const int place = dsp::roundedIndex (static_cast<float> (lastDivision) * position, 0, lastDivision);
    return divisionsByLength[static_cast<size_t> (place)];
}

// Puts each division exactly on a rounding point of divisionAt, so a division turned into a time
// and back comes out the same.
float Delay::timeForDivision (int division)
{
    const auto& range = timeKnob;
    // divisionsByLength is its own inverse, so entry d is the place of division d.
    const float position = division >= 0 && division <= lastDivision
                               ? static_cast<float> (divisionsByLength[static_cast<size_t> (division)])
                                     / static_cast<float> (lastDivision)
                               : 0.5f;
    return range.convertFrom0to1 (position);
}

double Delay::secondsForDivision (int division, double beatsPerMinute)
{
    return dsp::tempoDivisionSeconds (division, beatsPerMinute);
}

const EffectParameters<DelayControls>& Delay::parameters()
{
    // The mode names must keep the order of DelayCore::leftShare, since the chosen index picks the
    // share.
    static const auto declared = EffectParameters<DelayControls> ("Delay")
        .number ("time", &DelayControls::time, "Time", timeRange(), 350.0f)
        .onOff ("sync", &DelayControls::sync, "Sync", false)
        .number ("feedback", &DelayControls::feedback, "Feedback", { 0.0f, 0.95f, 0.001f, 1.0f }, 0.35f)
        .number ("lowpass", &DelayControls::lowpass, "LPF", { 200.0f, 20000.0f, 0.01f, 0.3f }, 8000.0f)
        .number ("tone", &DelayControls::tone, "Tone", unitRange(), 0.5f)
        .onOff ("toneOn", &DelayControls::toneOn, "Tone On", false)
        .choice ("mode", &DelayControls::mode, "Stereo Mode", { "Ping-pong", "Stereo", "Wide", "3/4", "2/3", "1/2", "1/3", "1/4" }, 1)
        .enabledSwitch();
    return declared;
}
//==============================================================================
void DelayCore::prepare (double newSampleRate, int maximumBlockSize, const DelayControls& controls)
{
    sampleRate = newSampleRate;
    tailRate.store (newSampleRate, std::memory_order_relaxed);
    // Holds 2.5 s while delays stop at 2.4 s, which leaves room for the older neighbour that
    // interpolation reads. At 44.1 kHz that is 110250 against 105840 samples.
    capacity = static_cast<int> (2.5 * sampleRate);
    juce::ignoreUnused (maximumBlockSize);
    for (auto& line : lines)
        line.setLength (capacity + 1);

    updateFeedbackFilter (controls.lowpass);
    feedbackFilter.clear();
    lastCutoff = -1.0f;

    feedbackRamp.setRampLength (static_cast<int> (std::floor (0.05 * sampleRate)));
    feedbackRamp.setCurrentAndTarget (controls.feedback);
    // The share of the remaining distance a delay time covers with each sample; a pole nearer 1
    // glides more slowly.
    glide = 1.0f - static_cast<float> (dsp::onePole::pole (0.2, sampleRate));
    // Comes after setLength so that the lines are cleared at their new size, and sets firstRun so
    // that the first block takes its delay times without a glide.
    reset();
}

void DelayCore::reset() noexcept
{
    for (auto& line : lines)
        line.clear();
    feedbackFilter.clear();
    toneLowPass.clear();
    toneHighPass.clear();
    lastTone = -1.0f;
    activity = 0.0f;
    firstRun = true;
}

void DelayCore::updateFeedbackFilter (float cutoff) noexcept
{
    // NaN fails the comparison and becomes 20 Hz, so it cannot reach the coefficients.
    const float f = cutoff >= 20.0f ? std::fmin (cutoff, static_cast<float> (0.499 * sampleRate)) : 20.0f;
    feedbackFilter.c = dsp::biquad::butterworthLowPass (f, static_cast<float> (sampleRate));
}

void DelayCore::updateTone (float tone) noexcept
{
    // Below the middle the loop darkens; above it the output thins.
    const double h = tone - 0.5;
    // Tone 0 puts the corners at about 739 Hz and 10 Hz, 0.5 at 9000 Hz and 100 Hz, and 1 at about
    // 110 kHz and 997 Hz.
    const double lowCorner = 9000.0 * std::exp (5.0 * h), highCorner = 100.0 * std::exp (4.6 * h);
    // A section whose corner has left the useful range is skipped. At 44.1 kHz the high-pass drops
    // out below a tone of about 0.15, the low-pass above about 0.66.
    toneHighPassInUse = highCorner > 20.0;
    toneLowPassInUse = lowCorner < 0.45 * sampleRate;

    // Cookbook sections at Q 1 / sqrt 2, designed in double.
    const auto corner = [this] (double hz) { return hz < 20.0 ? 20.0 : std::min (hz, 0.499 * sampleRate); };
    if (toneLowPassInUse)
        toneLowPass.c = dsp::biquad::lowPass<float> (corner (lowCorner), sampleRate, 1.41421356);
    if (toneHighPassInUse)
        toneHighPass.c = dsp::biquad::highPass<float> (corner (highCorner), sampleRate, 1.41421356);
    lastTone = tone;
}

float DelayCore::baseDelaySamples (const DelayControls& controls) const noexcept
{
    return baseDelayAt (controls, sampleRate);
}

float DelayCore::leftDelaySamples (const DelayControls& controls) const noexcept
{
    return leftDelayAt (controls, sampleRate);
}

float DelayCore::baseDelayAt (const DelayControls& controls, double rate) noexcept
{
    const float d = dsp::isOn (controls.sync)
                        ? static_cast<float> (Delay::secondsForDivision (Delay::divisionAt (controls.time), controls.bpm) * rate)
                        : static_cast<float> (rate) * 0.001f * controls.time;
    // Also turns NaN into 1. The loop reads before it writes, so one sample is the shortest delay
    // it can give.
    return d >= 1.0f ? std::fmin (d, static_cast<float> (2.4 * rate)) : 1.0f;
}

float DelayCore::leftDelayAt (const DelayControls& controls, double rate) noexcept
{
    const int mode = dsp::truncatedChoiceIndex (controls.mode, static_cast<int> (leftShare.size()));
    // At 44.1 kHz, 350 ms is 15435 samples, and the 3/4 mode makes 11576.25 of it. The limit
    // applies again because Wide can push a base near 2.4 s beyond it.
    const float d = leftShare[static_cast<size_t> (mode)] * baseDelayAt (controls, rate);
    return d >= 1.0f ? std::fmin (d, static_cast<float> (2.4 * rate)) : 1.0f;
}

double DelayCore::tailSeconds (const DelayControls& controls) const noexcept
{
    // The longer side rings longest: "Wide" puts the left side above the base time.
    const double rate = tailRate.load (std::memory_order_relaxed);
    const double d = std::max (baseDelayAt (controls, rate), leftDelayAt (controls, rate)) / rate;
    const double g = std::abs (controls.feedback);
    if (d <= 0.0)
        return 0.0;
    // Hardly any feedback means a single echo, and returning here keeps log (0) out of the formula
    // below.
    if (g < 0.001)
        return d;
    if (g >= 0.9999)
        return 1.0e6;
    // Solves g^k = 0.001 for the number of passes k. Feedback 0.5 needs 9.97 passes, so a 0.35 s
    // delay gives 0.35 * 10.97, about 3.8 s.
    return d * (std::log (0.001) / std::log (g) + 1.0);
}

void DelayCore::process (juce::AudioBuffer<float>& buffer, const DelayControls& controls) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (channels == 0 || n == 0)
        return;

    if (std::abs (controls.lowpass - lastCutoff) >= 0.5f)
    {
        lastCutoff = controls.lowpass;
        updateFeedbackFilter (controls.lowpass);
    }

    const bool toneOn = dsp::isOn (controls.toneOn);
    if (toneOn)
    {
        const float t = controls.tone > 0.0f ? std::fmin (controls.tone, 1.0f) : 0.0f;
        if (std::abs (t - lastTone) > 1.0e-4f)
            updateTone (t);
    }

    const float rightTarget = baseDelaySamples (controls);
    const float leftTarget = leftDelaySamples (controls);
    const int mode = dsp::truncatedChoiceIndex (controls.mode, static_cast<int> (leftShare.size()));

    feedbackRamp.setTarget (controls.feedback);
    // Silence takes new times at once, so a resumed signal never hears a pitch sweep.
    if (firstRun || activity < 1.0e-5f)
    {
        leftTime = leftTarget;
        rightTime = rightTarget;
        firstRun = false;
    }

    auto* left = buffer.getWritePointer (0);
    auto* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    const float limit = static_cast<float> (capacity);

    // Each read is a whole number of samples back and a fraction towards the one before.
    struct Tap
    {
        int whole;
        float fraction;
    };
    const auto tapAt = [limit] (float time) noexcept {
        const float d = juce::jlimit (0.0f, limit, time);
        const int whole = dsp::clampedIndex (d, 0, static_cast<int> (limit));
        return Tap { whole, d - static_cast<float> (whole) };
    };

    // A glide that no longer moves either time (arrived, or stuck a rounding step short) keeps both
    // reads where they are for the whole block.
    const float nextLeft = leftTime + (leftTarget - leftTime) * glide;
    const float nextRight = rightTime + (rightTarget - rightTime) * glide;
    if (nextLeft == leftTime && nextRight == rightTime)
    {
        const Tap tapL = tapAt (leftTime), tapR = tapAt (rightTime);
        run (left, right, n, mode, toneOn, [tapL, tapR] () noexcept { return std::pair (tapL, tapR); });
        return;
    }
    // The callable moves the member times on, so the glide carries over into the next block.
    run (left, right, n, mode, toneOn, [&, tapAt] () noexcept {
        leftTime += (leftTarget - leftTime) * glide;
        rightTime += (rightTarget - rightTime) * glide;
        return std::pair (tapAt (leftTime), tapAt (rightTime));
    });
}

// Calls times once per sample, which the glide depends on: a second call would advance it twice as
// fast. With one channel, right is null and the second line runs on the left input.
template <typename Times>
void DelayCore::run (float* left, float* right, int numSamples, int mode, bool toneOn, Times&& times) noexcept
{
    // Lets the level fall by a factor of about e^20 a second: from 1 to 1.0e-5 takes roughly 0.58
    // s.
    const float decay = 1.0f - 20.0f / static_cast<float> (sampleRate);
    // fmax without the library call; it keeps a NaN out of the level as fmax does.
    const auto larger = [] (float a, float b) noexcept { return b > a || a != a ? b : a; };

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = feedbackRamp.getNextValue();
        const auto [tapL, tapR] = times();

        // Read before this sample's write: a time of d samples returns what was written d samples ago.
        const float yL = lines[0].linearTowardsOlder (tapL.whole, tapL.fraction);
        const float yR = lines[1].linearTowardsOlder (tapR.whole, tapR.fraction);
        // This filter sits in the feedback alone, so the first echo leaves without it and later
        // ones lose more highs with each pass.
        const float fL = feedbackFilter.process (0, yL);
        const float fR = feedbackFilter.process (1, yR);

        const float xL = left[i];
        const float xR = right != nullptr ? right[i] : xL;
        // Ping-pong feeds each line from the other; the remaining modes feed each from itself.
        float wL = mode == 0 ? xL + g * fR : xL + g * fL;
        float wR = mode == 0 ? xR + g * fL : xR + g * fR;

        float outL = yL, outR = yR;
        if (toneOn)
        {
            if (toneLowPassInUse)
            {
                // Applied on the way into the line, so it acts again with every repeat; the
                // high-pass below touches just the output and does not build up.
                wL = toneLowPass.process (0, wL);
                wR = toneLowPass.process (1, wR);
            }
            if (toneHighPassInUse)
            {
                outL = toneHighPass.process (0, yL);
                outR = toneHighPass.process (1, yR);
            }
        }

        lines[0].write (wL);
        lines[1].write (wR);
        left[i] = outL;
        if (right != nullptr)
            right[i] = outR;

        // Input and echoes both count, so a ringing tail holds the level up after the input has
        // stopped.
        activity = larger (activity * decay, larger (std::abs (xL) + std::abs (xR), std::abs (yL) + std::abs (yR)));
    }
}

//==============================================================================
Delay::Delay (ModulationEngine& modulation, juce::String prefix, const TempoProvider& tempoProvider)
    : tempo (tempoProvider),
      bound (std::make_unique<BoundSettings<DelayControls>> (modulation, prefix, parameters()))
{
}

// Defined here, where BoundSettings is a complete type, as the unique_ptr needs for deletion.
Delay::~Delay() = default;

DelayControls Delay::readControls() const noexcept
{
    auto c = bound->read();
    c.bpm = tempo.bpm.load (std::memory_order_relaxed);
    return c;
}

void Delay::prepare (double sampleRate, int maximumBlockSize)
{
    core.prepare (sampleRate, maximumBlockSize, readControls());
}

void Delay::process (juce::AudioBuffer<float>& buffer)
{
    core.process (buffer, readControls());
}

void Delay::reset()
{
    core.reset();
}

double Delay::tailSeconds() const
{
    return core.tailSeconds (readControls());
}
} // namespace tolvar
