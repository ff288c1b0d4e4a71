/*
 * Turns knob settings into sound one block at a time: the knob laws give milliseconds, cents and
 * decibels, windowFor builds a time and pitch window for each side from them, and voiceSettings
 * converts that into movement in samples. For every sample, process measures the input level,
 * moves and reads both voices, filters them, and only then records the input plus recycled signal
 * into the buffers. The voices, gate level and sample counter carry over between blocks, so
 * prepare has to run first; it ends in reset, after which the next block realigns the voices. The
 * same knob laws feed the value texts, so a changed curve alters display and sound together.
 */
#include "effects/Splinter.h"

#include "ModulationEngine.h"
#include "dsp/Conversions.h"
#include "dsp/Lagrange.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    using valueText::nearest;

    // The knob laws, shared by the value texts and the engine.
    float windowMs (float v) noexcept { return (std::pow (200001.0f, clampKnob (v)) - 1.0f) * 0.1f; }
    // Centred at 0.5, which gives 0 cents; the ends lie three octaves down and up.
    float pitchCents (float v) noexcept { return v < 0.0f ? -3600.0f : 7200.0f * juce::jmin (v, 1.0f) - 3600.0f; }
    // Exponential, so small offsets get most of the travel: 0.3113 gives about 13 cents, 1 gives
    // 4800.
    float pitchOffsetCents (float v) noexcept { return v < 0.0f ? 0.0f : std::pow (4801.0f, juce::jmin (v, 1.0f)) - 1.0f; }
    float thresholdDb (float v) noexcept { return v < 0.0f ? -60.0f : 60.0f * clampKnob (v) - 60.0f; }
    // One knob holds both modes: below 0.5 the result is negative and gates, above it is positive
    // and ducks, and 0.5 itself gives 0 dB.
    float gateDuckDb (float v) noexcept { return v < 0.0f ? -60.0f : 120.0f * juce::jmin (v, 1.0f) - 60.0f; }
    float smoothingMs (float v) noexcept { return v < 0.0f ? 20.0f : 1980.0f * clampKnob (v) + 20.0f; }
    float lowCutHz (float v) noexcept { return knobSweep (v, 1.0f, 5000.0f); }
    float highCutHz (float v) noexcept { return knobSweep (v, 500.0f, 40.0f); }
    float envelopeMs (float v) noexcept { return knobSweep (v, 0.1f, 50000.0f); }
    float levelDb (float v) noexcept { return v < 0.0f ? -24.0f : 48.0f * clampKnob (v) - 24.0f; }
    bool isOn (float v) noexcept { return v > 0.5f; }

    // From one second on in seconds; below it in ms with one decimal under oneDecimalBelow ms.
    juce::String durationText (float ms, float oneDecimalBelow)
    {
        if (ms >= 1000.0f)
            return juce::String (ms / 1000.0f, 2) + " s";
        return (ms < oneDecimalBelow ? juce::String (ms, 1) : nearest (ms)) + " ms";
    }

    juce::String frequencyText (float hz) { return valueText::hertz (hz, 1, 1, 10.0f); }

    juce::String pitchText (float v) { return nearest (pitchCents (v)) + " cents"; }
    juce::String windowText (float v) { return durationText (windowMs (v), 100.0f); }
    juce::String thresholdText (float v) { return valueText::decimals (thresholdDb (v), 1) + " dB"; }

    juce::String gateDuckText (float v)
    {
        const float db = gateDuckDb (v);
        // Anything smaller would print as 0.0 dB, so it reads as Off.
        if (std::abs (db) < 0.05f)
            return "Off";
        return (db < 0.0f ? "Gate " : "Duck ") + valueText::decimals (std::abs (db), 1) + " dB";
    }

    juce::String pitchOffsetText (float v) { return nearest (pitchOffsetCents (v)) + " cents"; }
    juce::String offsetText (float v) { return juce::String (100.0f * v, 1) + " %"; }
    juce::String smoothingText (float v) { return nearest (smoothingMs (v)) + " ms"; }
    juce::String lowCutText (float v) { return frequencyText (lowCutHz (v)); }
    juce::String highCutText (float v) { return frequencyText (highCutHz (v)); }
    juce::String envelopeText (float v) { return durationText (envelopeMs (v), 10.0f); }
    juce::String levelText (float v) { return valueText::decimals (levelDb (v), 1) + " dB"; }

    constexpr double longestMs = 20000.0, shortestBaseMs = 10.0, readOffsetSeconds = 0.0007;
    // 6.5 dB under the threshold: an open gate closes there.
    constexpr float closeBelowThreshold = 0.47315124f;

    // Tends to +-0.706.
    float saturate (float x) noexcept
    {
        // The two exponents are reciprocals, so for large input the divisor grows like a itself
        // and the result levels off. Small input passes almost unchanged, while 1.0 comes out near
        // 0.60.
        const float a = 1.415829f * std::abs (x);
        return a < 0.001f ? x : x / std::pow (1.0f + std::pow (a, 2.313f), 0.43233895f);
    }

    int truncatedIn (float v, int last) noexcept { return dsp::clampedIndex (v, 0, last); }

    // x reduced into 0 .. period.
    double wrapInto (double x, double period) noexcept
    {
        // fmod keeps the sign of x, so a negative remainder needs one more period: -3 with a
        // period of 10 becomes 7.
        const double r = std::fmod (x, period);
        return r < 0.0 ? r + period : r;
    }
} // namespace

SplinterCore::Window SplinterCore::windowFor (const Settings& s, int side) noexcept
{
    // Length of four beats in ms, 2000 at 120 bpm. The floor of 20 bpm keeps a zero or tiny tempo
    // from blowing up the division.
    const double whole = 240000.0 / std::max (s.transport.bpm, 20.0);
    double splice, delay;
    if (isOn (s.sync))
    {
        // Synced knobs snap to powers of two: 7 splice steps from 1/64 of the four beats up to all
        // of them, and 8 delay steps whose first is no delay. At 120 bpm the defaults 0.5 and
        // 0.5714 round to k = 3 and j = 4, and both come to 250 ms.
        const double k = std::nearbyint (6.0 * clampKnob (s.splice)), j = std::nearbyint (7.0 * clampKnob (s.delay));
        splice = whole / std::exp2 (6.0 - k);
        delay = j == 0.0 ? 0.0 : whole / std::exp2 (7.0 - j);
    }
    else
    {
        splice = windowMs (s.splice);
        delay = windowMs (s.delay);
    }
    const float pitch = pitchCents (s.pitch), offset = pitchOffsetCents (s.pitchOfs);
    // The pitch offset is split evenly between the sides, left down and right up, so the pair
    // stays centred on the pitch knob. The splice and delay offsets only shorten the right side.
    Window w { splice, delay, pitch - 0.5f * offset };
    if (side == 1)
        w = { splice * (1.0 - clampKnob (s.spliceOfs)), delay * (1.0 - clampKnob (s.delayOfs)), pitch + 0.5f * offset };
    w.spliceMs = w.spliceMs < 1.0 ? 1.0 : std::min (w.spliceMs, longestMs);
    // Splice and delay together never pass 20 s, which is what the buffer length in prepare is
    // sized for. The splice has priority and the delay gives way.
    w.delayMs = w.delayMs < 0.0 ? 0.0 : std::min (w.delayMs, longestMs - w.spliceMs);
    return w;
}

double SplinterCore::tailSeconds (const Settings& s) noexcept
{
    const double recycle = clampKnob (s.recycle);
    // Recycling this close to 1 hardly decays, so a fixed ten minutes stands in for the formula.
    if (recycle >= 0.99)
        return 600.0;
    // One pass is the longer side's delay, at least the 10 ms base, plus its splice.
    const auto left = windowFor (s, 0), right = windowFor (s, 1);
    const double pass = std::max ((std::max (right.delayMs, shortestBaseMs) + right.spliceMs) / 1000.0,
                                  std::max (0.0, (left.spliceMs + std::max (left.delayMs, shortestBaseMs)) / 1000.0));
    // Counts the passes until the loop has dropped by 60 dB, plus the first one. A recycle of 0.1
    // loses 20 dB per pass and gives 4 passes; with 0.5 s per pass the tail is 2.1 s. Almost no
    // recycling counts as 2 passes.
    const double c = recycle > 0.001 ? 1.0 - 60.0 / std::max (20.0 * std::log10 (recycle), -100.0) : 2.0;
    return pass * c + 0.1;
}

SplinterCore::VoiceSettings SplinterCore::voiceSettings (const Settings& s, int side) const noexcept
{
    const auto w = windowFor (s, side);
    VoiceSettings v;
    const double ratio = std::exp2 (static_cast<double> (w.pitchCents) / 1200.0);
    v.reverse = isOn (s.reverse);
    // Change of the read distance per sample. Writing advances by one while the head advances by
    // ratio, so an octave up gives -1, unison gives 0 and an octave down gives 0.5. In reverse the
    // head runs against the writing and the two speeds add up.
    v.rate = v.reverse ? 1.0 + ratio : 1.0 - ratio;
    v.length = std::max (2.0, w.spliceMs * sampleRate / 1000.0);
    // Synced splices last their note length whatever the pitch. Free-running ones last as long as
    // the head needs to cross the window, and a standing head gets a period so long that it never
    // matters.
    if (isOn (s.sync))
        v.period = v.length;
    else
        v.period = std::abs (v.rate) > 1.0e-9 ? v.length / std::abs (v.rate) : 1.0e12;
    // The 10 ms minimum keeps the window away from the write position even with no delay.
    v.base = std::max (w.delayMs, shortestBaseMs) * sampleRate / 1000.0;

    const double smoothing = smoothingMs (s.smoothing);
    // At most half a period, so with steady settings one fade is over before the next regular jump
    // begins.
    double fade = std::min (v.period / 2.0, smoothing * sampleRate / 1000.0);
    // A head leaving the window at base keeps approaching the write position while it fades out.
    // This limit lets it use up at most half of base: with ratio 2 and a base of 480 samples the
    // fade is held to 240.
    if (! v.reverse && ratio > 1.0)
        fade = std::min (fade, v.base / (2.0 * (ratio - 1.0)));   // the head must not catch up with the writing
    v.crossfade = fade < 2.0 ? 1 : dsp::clampedIndex (fade, 2, 1 << 30);
    // Used by spliceStart, which adds it to the start of forward splices that do not fall back. A
    // standing head takes the smoothing time instead, capped at one second.
    v.leadIn = v.rate == 0.0 ? std::min (smoothing, 1000.0) * sampleRate / 1000.0 : static_cast<double> (v.crossfade);
    return v;
}

void SplinterCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    // The extra over 20 s makes room for the 10 ms base, the 0.7 ms read offset and the
    // interpolation points. At 48 kHz this gives 1048576 samples.
    const int length = juce::nextPowerOfTwo (static_cast<int> (20.1 * sampleRate) + 64);
    // The line needs at least one sample, since process reads its oldest entry; at 48 kHz it holds
    // 38.
    const int feedbackLength = std::max (1, static_cast<int> (std::lround (0.0008 * sampleRate)));
    for (size_t side = 0; side < 2; ++side)
    {
        buffers[side].setLength (length);
        feedbackLines[side].setLength (feedbackLength);
    }
    const int ramp = static_cast<int> (std::floor (0.02 * sampleRate));
    for (auto* r : { &inputGain, &outputGain, &recycleRamp })
        r->setRampLength (ramp);
    reset (settings);
}

void SplinterCore::reset (const Settings& settings) noexcept
{
    for (size_t side = 0; side < 2; ++side)
    {
        buffers[side].clear();
        feedbackLines[side].clear();
        const auto w = windowFor (settings, static_cast<int> (side));
        voices[side] = Voice {};
        // Starts in the middle of the window, so readDistance is meaningful before the first
        // block; process then realigns.
        voices[side].distance = (w.spliceMs / 2.0 + std::max (w.delayMs, shortestBaseMs)) * sampleRate / 1000.0;
        lowCuts[side].clear();
        highCuts[side].clear();
    }
    // Lies outside the knob range, so the next block sees a difference and designs the filters.
    designedLowCut = designedHighCut = -1.0f;
    meanSquare = envelope = gateLevelDb = 0.0f;
    gateOpen = false;
    firstBlock = true;
    // The ramps start on their targets, so nothing fades in after a reset.
    inputGain.setCurrentAndTarget (dsp::unflooredDbToGain (levelDb (settings.input)));
    outputGain.setCurrentAndTarget (dsp::unflooredDbToGain (levelDb (settings.output)));
    recycleRamp.setCurrentAndTarget (clampKnob (settings.recycle));
}

void SplinterCore::designFilters (float lowCut, float highCut) noexcept
{
    // Remembers the knob values, not the frequencies, because process compares knobs to decide
    // whether to come here again.
    designedLowCut = lowCut;
    designedHighCut = highCut;
    // Keeps both corners below half the sample rate, which the sweeps can exceed at low rates.
    const double top = 0.49 * sampleRate, root2 = std::sqrt (2.0);
    const double low = std::min (std::max (static_cast<double> (lowCutHz (lowCut)), 1.0), top);
    const double high = std::min (std::max (static_cast<double> (highCutHz (highCut)), 1.0), top);
    for (size_t side = 0; side < 2; ++side)
    {
        lowCuts[side].c = dsp::biquad::highPass<double> (low, sampleRate, root2);
        highCuts[side].c = dsp::biquad::lowPass<double> (high, sampleRate, root2);
    }
}

void SplinterCore::realign (const std::array<VoiceSettings, 2>& settings, bool sync, double t0) noexcept
{
    for (size_t side = 0; side < 2; ++side)
    {
        auto& voice = voices[side];
        const auto& v = settings[side];
        // A running fade is dropped, since its outgoing position has no relation to the new one.
        voice.fadeLeft = 0;
        if (sync)
        {
            // Puts the voice where it would be had it played from time zero. With a period of
            // 12000 and t0 at 30000 it is in splice 2, 6000 samples in, and has moved 6000 times
            // the rate from its start.
            const double k = std::floor (t0 / v.period);
            voice.splice = static_cast<std::int64_t> (k);
            voice.distance = v.rate * (t0 - k * v.period) + v.spliceStart();
        }
        else
        {
            // Without sync the phase comes from the free-running sample counter, beginning at
            // mid-window. A head that stands still just sits in the middle.
            const double u = std::abs (v.rate) <= 1.0e-9 ? v.length / 2.0 : wrapInto (v.length / 2.0 + v.rate * counter, v.length);
            voice.distance = v.base + u;
        }
    }
}

void SplinterCore::moveVoice (Voice& voice, const VoiceSettings& v, bool sync, double t) noexcept
{
    voice.distance += v.rate;
    // The outgoing read keeps moving at the same rate, so its pitch holds during the fade.
    if (voice.fadeLeft > 0)
        voice.previous += v.rate;

    // Negative means no jump; real targets start at base or beyond.
    double target = -1.0;
    if (sync)
    {
        const auto k = dsp::floorCount (t / v.period);
        // Tests for a difference rather than an increase, so a small step backwards in the song
        // also starts a splice.
        if (k != voice.splice)
        {
            voice.splice = k;
            target = v.spliceStart();
        }
    }
    else
    {
        // The voice jumps only at the edge it is heading for; outside the other edge it simply
        // drifts in. Normally one splice length is enough, but after a settings change it may be
        // several away. With base 480, length 12000 and a growing distance of 40000, one jump
        // would leave 28000, so the remainder is used and it lands on 4000.
        const double lo = v.base, hi = v.base + v.length, d = voice.distance;
        if (v.rate < 0.0 && d < lo)
            target = d + v.length >= lo ? d + v.length : hi - std::fmod (lo - d, v.length);
        else if (v.rate > 0.0 && d > hi)
            target = d - v.length <= hi ? d - v.length : lo + std::fmod (d - lo, v.length);
        else if (v.rate == 0.0 && (d < lo || d > hi))
            target = lo + wrapInto (d - lo, v.length);
    }
    if (target >= 0.0)
    {
        // There is room for one outgoing read, so a jump during a fade replaces the older one.
        voice.previous = voice.distance;
        voice.distance = target;
        voice.fadeLeft = voice.fadeLength = v.crossfade;
    }
}

// A read d samples back (distance 1 is the newest), 0.7 ms further, held inside the buffer.
float SplinterCore::readAt (const dsp::DelayRing& buffer, double distance) const noexcept
{
    // The upper limit leaves room for the four points up to n + 3, and the lower one keeps the
    // read on samples already written.
    const double p = std::clamp (distance + readOffsetSeconds * sampleRate, 1.0, static_cast<double> (buffer.length() - 5));
    const int n = dsp::clampedIndex (p, 1, buffer.length() - 5);
    const auto f = static_cast<float> (p - n);
    return dsp::lagrange4 (buffer.behind (n), buffer.behind (n + 1), buffer.behind (n + 2), buffer.behind (n + 3), f);
}

void SplinterCore::process (juce::AudioBuffer<float>& buffer, const Settings& s) noexcept
{
    const int channels = buffer.getNumChannels(), numSamples = buffer.getNumSamples();
    if (channels == 0 || numSamples == 0)
        return;

    // Filters are redesigned only when a cut knob has moved, not in every block.
    if (s.lowCut != designedLowCut || s.highCut != designedHighCut)
        designFilters (s.lowCut, s.highCut);
    inputGain.setTarget (dsp::unflooredDbToGain (levelDb (s.input)));
    outputGain.setTarget (dsp::unflooredDbToGain (levelDb (s.output)));
    recycleRamp.setTarget (clampKnob (s.recycle));

    // Voice settings hold for the whole block, and moveVoice brings a voice back if its window has
    // moved. Only the input, output and recycle gains glide per sample.
    const std::array<VoiceSettings, 2> v { voiceSettings (s, 0), voiceSettings (s, 1) };
    const float threshold = dsp::unflooredDbToGain (thresholdDb (s.threshold)), closeLevel = threshold * closeBelowThreshold;
    const float depth = gateDuckDb (s.gateDuck);
    // Decibels per sample, so the gate covers its full depth in the knob's time: 60 dB over 10 ms
    // at 48 kHz is 0.125 dB each. Attack applies while the gate is open, release while it is
    // closed, for ducking as well.
    const float openStep = std::abs (depth) / (envelopeMs (s.attack) * static_cast<float> (sampleRate) / 1000.0f);
    const float closedStep = std::abs (depth) / (envelopeMs (s.release) * static_cast<float> (sampleRate) / 1000.0f);
    const int feedbackMode = truncatedIn (s.fbMode, 2), duckingMode = truncatedIn (s.duckMode, 2);
    const bool analog = isOn (s.analog), sync = isOn (s.sync);

    // Song position in samples, counted from quarter notes: ppq 4 at 120 bpm and 48 kHz gives
    // 96000. Without a position the own counter stands in, so synced splices still run.
    const double t0 = s.transport.hasPosition() ? 60.0 * s.transport.ppq / std::max (s.transport.bpm, 20.0) * sampleRate : counter;
    // Only a jump of more than half a second, a first block or a sync change resets the voices
    // outright. Smaller shifts are left to moveVoice, which crossfades. This has to come before
    // the counter advances, because realign needs the time at the start of the block.
    if (firstBlock || (sync && std::abs (t0 - expected) > 0.5 * sampleRate) || sync != lastSync)
        realign (v, sync, t0);
    firstBlock = false;
    lastSync = sync;
    counter += numSamples;
    expected = t0 + numSamples;

    const auto peakFall = static_cast<float> (std::exp (-1.0 / (0.01 * sampleRate)));
    const auto meanSquareStep = static_cast<float> (1.0 - std::exp (-1.0 / (0.005 * sampleRate)));

    float* left = buffer.getWritePointer (0);
    // A mono input feeds both sides and only the left result is written back. Channels past the
    // second are left alone.
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < numSamples; ++i)
    {
        const float gi = inputGain.getNextValue();
        float in[2] = { left[i] * gi, (right != nullptr ? right[i] : left[i]) * gi };

        // The louder side drives the level, so both sides share one gate.
        meanSquare += (std::max (in[0] * in[0], in[1] * in[1]) - meanSquare) * meanSquareStep;
        // Doubling the mean square makes a steady sine read as its peak level. The max lets the
        // envelope rise with it at once but fall no faster than the 10 ms decay.
        envelope = std::max (std::sqrt (2.0f * meanSquare), envelope * peakFall);
        // Opening and closing at different levels keeps the gate from chattering: with the
        // threshold at -40 dB it closes at -46.5 dB.
        if (! gateOpen && envelope > threshold)
            gateOpen = true;
        else if (gateOpen && envelope < closeLevel)
            gateOpen = false;
        // A positive depth ducks while the input is loud, a negative one gates while it is quiet.
        const float target = depth > 0.0f ? (gateOpen ? -depth : 0.0f) : (gateOpen ? 0.0f : depth);
        const float step = gateOpen ? openStep : closedStep;
        // Moves in a straight line in decibels and stops exactly on the target.
        gateLevelDb = gateLevelDb < target ? std::min (gateLevelDb + step, target) : std::max (gateLevelDb - step, target);
        // At zero depth the steps are zero as well and gateLevelDb stays where it was, so the gain
        // has to be forced to 1 here.
        const float gate = depth == 0.0f ? 1.0f : (gateLevelDb > -120.0f ? dsp::unflooredDbToGain (gateLevelDb) : 0.0f);

        // Saturation follows the level measurement, so the gate responds to the clean input.
        if (analog)
            for (auto& x : in)
                x = saturate (x);

        float raw[2], wet[2];
        // Both voices are read before either buffer is written, because the feedback below needs
        // the two sides of the same moment.
        for (size_t side = 0; side < 2; ++side)
        {
            auto& voice = voices[side];
            moveVoice (voice, v[side], sync, t0 + i);
            float y = readAt (buffers[side], voice.distance);
            if (voice.fadeLeft > 0)
            {
                const float old = readAt (buffers[side], std::max (voice.previous, 1.0));
                // Starts at 1 and falls to 1 / fadeLength, so the first sample after a jump is
                // still entirely the old read.
                const float w = static_cast<float> (voice.fadeLeft) / static_cast<float> (voice.fadeLength);
                y = (1.0f - w) * y + w * old;
                --voice.fadeLeft;
            }
            // Kept unfiltered for ping-pong, where the left voice is what the right buffer
            // records.
            raw[side] = y;
            wet[side] = static_cast<float> (highCuts[side].process (lowCuts[side].process (y)));
        }

        // The gate acts inside the loop in every mode but duckOutput, where it touches the output
        // alone.
        const float h = recycleRamp.getNextValue() * (duckingMode != duckOutput ? gate : 1.0f);
        float feedback[2];
        switch (feedbackMode)
        {
            case mixed:
                // A 45 degree rotation: it blends the sides without adding energy, so the loop
                // gain stays h. A left signal of 1 alone becomes 0.707 on each side.
                feedback[0] = (wet[0] - wet[1]) * h * 0.70710677f;
                feedback[1] = (wet[0] + wet[1]) * h * 0.70710677f;
                break;
            case dual: feedback[0] = wet[0] * h; feedback[1] = wet[1] * h; break;
            // Ping-pong sends the right side back to the left with its sign turned; the right side
            // gets its signal from the left voice and needs no feedback.
            default: feedback[0] = -h * wet[1]; feedback[1] = 0.0f; break;
        }
        for (size_t side = 0; side < 2; ++side)
        {
            // Reading the oldest entry before writing gives a delay of exactly the line's length;
            // swapping the two lines would shorten it by one sample.
            const float recorded = in[side] + feedbackLines[side].behind (feedbackLines[side].length());
            feedbackLines[side].write (feedback[side]);
            // In ping-pong the right buffer takes the left voice in place of its own input, so
            // repeats alternate between the sides.
            buffers[side].write (side == 1 && feedbackMode == pingPong ? raw[0] : recorded);
        }

        const float gain = outputGain.getNextValue() * (duckingMode == duckFeedback ? 1.0f : gate);
        float out[2] = { wet[0] * gain, wet[1] * gain };
        if (analog)
            for (auto& x : out)
                x = saturate (x);
        // The output is the delayed signal alone; no dry input is mixed in.
        left[i] = out[0];
        if (right != nullptr)
            right[i] = out[1];
    }
}

SplinterEffect::SplinterEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider)
    : TransportCoreEffect (modulation, prefix, tempoProvider, parameters())
{
}

const EffectParameters<SplinterEffect::Settings>& SplinterEffect::parameters()
{
    // Built once on first use and then shared by all instances.
    static const auto declared = [] {
        EffectParameters<Settings> p ("Splinter");
        using Field = float Settings::*;
        const auto addKnob = [&p] (const char* suffix, Field field, const char* label, float defaultValue, ValueText text) {
            p.knob (suffix, field, label, defaultValue, std::move (text), 0.0001f);
        };
        // Every switch starts on and every choice at its first entry.
        const auto addOnOff = [&p] (const char* suffix, Field field, const char* label) { p.onOff (suffix, field, label, true); };
        const auto addChoice = [&p] (const char* suffix, Field field, const char* label, const juce::StringArray& names) {
            p.choice (suffix, field, label, names, 0);
        };

        addKnob ("pitch", &Settings::pitch, "Pitch", 0.5f, pitchText);
        addKnob ("splice", &Settings::splice, "Splice", 0.5f, windowText);
        // About 4/7, which lands on the fifth of the eight synced steps.
        addKnob ("delay", &Settings::delay, "Delay", 0.5714f, windowText);
        addKnob ("recycle", &Settings::recycle, "Recycle", 0.21f, valueText::rounded (100.0f, " %"));
        addOnOff ("reverse", &Settings::reverse, "Reverse");
        addOnOff ("sync", &Settings::sync, "Sync");
        addKnob ("threshold", &Settings::threshold, "Threshold", 1.0f / 3.0f, thresholdText);
        addKnob ("gateDuck", &Settings::gateDuck, "Gate/Duck", 0.5f, gateDuckText);
        addKnob ("pitchOfs", &Settings::pitchOfs, "Pitch Ofs", 0.3113f, pitchOffsetText);
        addKnob ("spliceOfs", &Settings::spliceOfs, "Splice Ofs", 0.06f, offsetText);
        addKnob ("delayOfs", &Settings::delayOfs, "Delay Ofs", 0.02f, offsetText);
        addKnob ("smoothing", &Settings::smoothing, "Smoothing", 0.0f, smoothingText);
        addKnob ("lowCut", &Settings::lowCut, "Low Cut", 0.2703f, lowCutText);
        addKnob ("highCut", &Settings::highCut, "High Cut", 0.8121f, highCutText);
        // The entries must keep the order of FeedbackMode, because process uses the chosen index
        // as the enum value. The same goes for the next choice and DuckingMode.
        addChoice ("fbMode", &Settings::fbMode, "Feedback Mode", { "Mixed", "Dual", "Ping-Pong" });
        addChoice ("duckMode", &Settings::duckMode, "Ducking Mode", { "Output", "Feedback", "Both" });
        addKnob ("attack", &Settings::attack, "Attack", 0.6384f, envelopeText);
        addKnob ("release", &Settings::release, "Release", 0.7872f, envelopeText);
        addKnob ("input", &Settings::input, "Input", 0.5f, levelText);
        addKnob ("output", &Settings::output, "Output", 0.5f, levelText);
        addOnOff ("analog", &Settings::analog, "Analog");
        p.enabledSwitch();
        return p;
    }();
    return declared;
}
} // namespace tolvar
