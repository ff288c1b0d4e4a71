/*
 * Three effects that write the input to a two-channel ring tape and read it back from another
 * place: slowed within each beat segment, backwards slice by slice, or at a free speed with
 * inertia. Tape positions are running frame counts, not ring indices, so lags and slice lengths
 * are plain differences. The slow and reverse effects take their cuts from a beat clock that must
 * be advanced once per block before it is asked for a segment. prepare sizes the tape and resets
 * the heads, so it has to come before process.
 */
#include "effects/TapeTime.h"

#include "dsp/CatmullRom.h"
#include "dsp/ClampedIndex.h"
#include "dsp/OnePole.h"
#include "effects/Delay.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    // Floors the tempo wherever it is used as a divisor, so a zero or missing BPM cannot give
    // endless segments.
    constexpr double minimumTempo = 20.0;

    // The raised-cosine weight of the new head while a fade of `length` samples has `remaining` left.
    float crossfadeWeight (int remaining, int length) noexcept
    {
        // Starts at 0 with the full length remaining and passes 0.5 halfway, so the old head is
        // all that is heard on the first sample of a fade.
        const float a = 1.0f - static_cast<float> (remaining) / static_cast<float> (length);
        return 0.5f - 0.5f * std::cos (3.1415927f * std::min (1.0f, a));
    }

    float rightInput (const juce::AudioBuffer<float>& buffer, int i) noexcept
    {
        // A mono input feeds both tape channels.
        return buffer.getSample (buffer.getNumChannels() > 1 ? 1 : 0, i);
    }

    void writeFrame (juce::AudioBuffer<float>& buffer, int i, float left, float right) noexcept
    {
        buffer.setSample (0, i, left);
        if (buffer.getNumChannels() > 1)
            buffer.setSample (1, i, right);
    }

    // The tape's length plus a few guard frames, so the longest lag never reads the frame being overwritten.
    int tapeFrames (double sampleRate, double seconds, int guard) noexcept
    {
        return std::max (0, static_cast<int> (seconds * sampleRate)) + guard;
    }
} // namespace

void TapeBuffer::setCapacity (int frames)
{
    // At least one frame, so the modulo by capacity in read has a valid divisor.
    capacity = std::max (1, frames);
    for (auto& store : stores)
        store.assign (static_cast<size_t> (capacity), 0.0f);
    writeCount = 0;
}

void TapeBuffer::clear() noexcept
{
    for (auto& store : stores)
        std::fill (store.begin(), store.end(), 0.0f);
    writeCount = 0;
}

// Interpolates between four neighbouring frames around a fractional position. Positions before the
// first frame give silence; those past either end of the window hold its edge frame.
float TapeBuffer::read (int channel, double position) const noexcept
{
    const auto base = dsp::floorCount (position);
    const auto t = static_cast<float> (position - static_cast<double> (base));
    // The window leaves out the oldest frame still in the ring: capacity 100 with 250 frames
    // written holds 150 to 249, and lo is 151.
    const int64_t lo = std::max (writeCount - capacity, int64_t (-1)) + 1;
    const int64_t hi = writeCount - 1;
    const auto& store = stores[static_cast<size_t> (channel)];
    float p0, p1, p2, p3;
    if (base - 1 >= lo && base + 2 <= hi)
    {
        // Inside the window: one division, then step through the ring.
        auto i = static_cast<int> ((base - 1) % capacity);
        // Wraps by comparison, which works because the index grows by one at a time.
        const auto next = [&] { i = i + 1 == capacity ? 0 : i + 1; return store[static_cast<size_t> (i)]; };
        p0 = store[static_cast<size_t> (i)];
        p1 = next();
        p2 = next();
        p3 = next();
    }
    else
    {
        // Reached for instance when reading the newest frame, whose two later neighbours do not
        // exist yet and are replaced by the newest itself.
        const auto at = [&] (int64_t i) {
            if (i < 0 || writeCount == 0)
                return 0.0f;
            return store[static_cast<size_t> (std::clamp (i, lo, hi) % capacity)];
        };
        p0 = at (base - 1);
        p1 = at (base);
        p2 = at (base + 1);
        p3 = at (base + 2);
    }
    return dsp::catmullRom (p0, p1, p2, p3, t);
}

void TapeBeatClock::advance (const TempoProvider& tempo, double sampleRate, int numSamples) noexcept
{
    advance (TransportSnapshot::of (tempo), sampleRate, numSamples);
}

void TapeBeatClock::advance (const TransportSnapshot& transport, double sampleRate, int numSamples) noexcept
{
    // Beats per sample: 120 BPM at 48 kHz gives 1/24000.
    perSample = std::max (transport.bpm, minimumTempo) / (sampleRate * 60.0);
    // Without a host position the clock runs on its own count. That count advances in either case,
    // so it is ready when the host position goes away, though it is not aligned to it.
    start = transport.hasPosition() ? transport.ppq : own;
    own += numSamples * perSample;
}

int64_t TapeBeatClock::segmentOf (int sample, double segmentBeats) const noexcept
{
    // The small addition lifts a boundary that rounding left just short of a whole number into its
    // new segment. With one-beat segments at 120 BPM and 48 kHz from beat 0, sample 23999 is in
    // segment 0 and sample 24000 in segment 1.
    return dsp::floorCount ((start + sample * perSample) / segmentBeats + 1.0e-9);
}

//==============================================================================
const EffectParameters<SlowEffect::Settings>& SlowEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Slow")
        .number ("speed", &Settings::speed, "Speed", { 0.25f, 1.0f, 0.001f, 1.0f }, 0.5f)
        .choice ("length", &Settings::length, "Length", namesOf (lengths), 2)
        .number ("ramp", &Settings::ramp, "Ramp", unitRange(), 0.0f)
        .enabledSwitch();
    return declared;
}

SlowEffect::SlowEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider)
    : tempo (tempoProvider),
      bound (modulation, prefix, parameters())
{
}

void SlowEffect::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // Sixteen seconds, the same limit tailSeconds reports.
    tape.setCapacity (tapeFrames (sampleRate, 16.0, 8));
    fadeLength = std::max (1, static_cast<int> (0.01 * sampleRate));
    reset();
}

void SlowEffect::reset()
{
    tape.clear();
    clock.own = 0.0;
    // Makes process take its segment from the clock on the next block instead of comparing with a
    // stale one.
    segment = TapeBeatClock::none;
    readPosition = fadingPosition = 0.0;
    fadeRemaining = 0;
    sinceSegmentStart = 0;
}

namespace
{
    double slowBeats (float length) noexcept
    {
        // Clamped to the five table entries, so a modulated or out-of-range choice cannot index
        // past them.
        return SlowEffect::lengths[static_cast<size_t> (dsp::clampedIndex (length, 0, 4))].beats;
    }
} // namespace

void SlowEffect::process (juce::AudioBuffer<float>& buffer)
{
    const auto settings = bound.read();
    const int numSamples = buffer.getNumSamples();
    const double beats = slowBeats (settings.length);
    const double speed = std::clamp (settings.speed, 0.25f, 1.0f);
    const double ramp = std::clamp (settings.ramp, 0.0f, 1.0f);
    clock.advance (tempo, sampleRate, numSamples);
    // Starts from the segment of the sample before the block, so a boundary exactly on sample 0 is
    // still seen as a change.
    if (segment == TapeBeatClock::none)
        segment = clock.segmentOf (-1, beats);

    // The ramp is a share of the segment: one beat of 24000 samples with ramp 0.5 slows down over
    // 12000.
    const double rampSamples = beats / clock.perSample * ramp;
    const double maximumLag = tape.capacity - 8;

    for (int i = 0; i < numSamples; ++i)
    {
        // Taken before the append, so w is the index of the frame about to be written, the newest
        // one for the rest of this pass.
        const auto w = static_cast<double> (tape.writeCount);
        tape.append (buffer.getSample (0, i), rightInput (buffer, i));

        // Any change counts, so a host jump backwards or a new length also restarts the segment.
        if (const auto index = clock.segmentOf (i, beats); index != segment)
        {
            // Back to the newest frame, the old head fading out.
            segment = index;
            // The old head goes on from where it would be now, so at full speed nothing changes.
            fadingPosition = readPosition + speed;
            fadeRemaining = fadeLength;
            // One frame back, because the step below is added before reading: a step of 1 lands on
            // the newest frame.
            readPosition = w - 1.0;
            sinceSegmentStart = 0;
        }

        // Glides from full speed to the set speed. With speed 0.5 and a 12000-sample ramp, the
        // step is 0.75 after 6000 samples. Ramps of one sample or less are skipped, which also
        // avoids dividing by zero.
        const double step = rampSamples > 1.0 ? 1.0 + (speed - 1.0) * std::min (static_cast<double> (sinceSegmentStart) / rampSamples, 1.0)
                                              : speed;
        // The head may not pass the newest frame, nor fall so far back that its frames are
        // overwritten.
        readPosition = std::min (readPosition + step, w);
        if (w - readPosition > maximumLag)
            readPosition = w - maximumLag;

        float left = tape.read (0, readPosition), right = tape.read (1, readPosition);
        if (fadeRemaining > 0)
        {
            const float g = crossfadeWeight (fadeRemaining, fadeLength);
            left = g * left + (1.0f - g) * tape.read (0, fadingPosition);
            right = g * right + (1.0f - g) * tape.read (1, fadingPosition);
            // The old head moves on at the set speed without the ramp while it fades.
            fadingPosition += speed;
            --fadeRemaining;
        }

        writeFrame (buffer, i, left, right);
        ++sinceSegmentStart;
    }
}

double SlowEffect::tailSeconds() const
{
    const auto settings = bound.read();
    // The head ends a segment behind by the part it did not play: 4 beats at 120 BPM last 2 s, so
    // speed 0.5 leaves 1 s. A ramp makes the real lag smaller, so ignoring it errs on the long
    // side.
    const double seconds = slowBeats (settings.length) * 60.0 / std::max (tempo.bpm.load (std::memory_order_relaxed), minimumTempo);
    return std::min (16.0, seconds * (1.0 - std::clamp (settings.speed, 0.25f, 1.0f)));
}

//==============================================================================
const EffectParameters<ReverseEffect::Settings>& ReverseEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Reverse")
        .choice ("division", &Settings::division, "Length", namesOf (Delay::divisions), 8)
        .number ("feedback", &Settings::feedback, "Feedback", { 0.0f, 0.9f, 0.001f, 1.0f }, 0.0f)
        .enabledSwitch();
    return declared;
}

ReverseEffect::ReverseEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider)
    : tempo (tempoProvider),
      bound (modulation, prefix, parameters())
{
}

void ReverseEffect::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // Room for two slices of the longest 8 s: one being played while the next is recorded.
    tape.setCapacity (tapeFrames (sampleRate, 16.0, 8));
    reset();
}

void ReverseEffect::reset()
{
    tape.clear();
    clock.own = 0.0;
    segment = TapeBeatClock::none;
    // Negative means there is no slice yet, neither recording nor finished.
    sliceStart = finishedEnd = finishedStart = -1;
    played = 0;
}

namespace
{
    double reverseBeats (float division) noexcept
    {
        return dsp::tempoDivisionOfChoice (division).beats;
    }
} // namespace

void ReverseEffect::process (juce::AudioBuffer<float>& buffer)
{
    const auto settings = bound.read();
    const int numSamples = buffer.getNumSamples();
    const double beats = reverseBeats (settings.division);
    // Kept below 1 so that repeats die away.
    const float feedback = std::clamp (settings.feedback, 0.0f, 0.9f);
    const auto fadeLength = static_cast<float> (std::max (1, static_cast<int> (0.004 * sampleRate)));
    // Slow tempos would outgrow the tape: 4 beats at 20 BPM last 12 s, so such a slice is cut at 8
    // s.
    const auto longestSlice = static_cast<int64_t> (8.0 * sampleRate);
    clock.advance (tempo, sampleRate, numSamples);
    if (segment == TapeBeatClock::none)
        segment = clock.segmentOf (-1, beats);

    for (int i = 0; i < numSamples; ++i)
    {
        const int64_t w = tape.writeCount;
        const auto index = clock.segmentOf (i, beats);
        const bool boundary = index != segment;
        segment = index;
        // Hands the recorded slice to playback and starts the next at the same frame, on a beat
        // boundary or at the length limit. The finished range excludes its end: frames 0 to 23999
        // are stored as 0 and 24000.
        if (sliceStart >= 0 && (boundary || w - sliceStart >= longestSlice))
        {
            finishedStart = sliceStart;
            finishedEnd = w;
            played = 0;
            sliceStart = w;
        }
        // Recording starts at once after a reset, so the first slice may be shorter than a
        // segment.
        if (sliceStart < 0 || boundary)
            sliceStart = w;

        float left = 0.0f, right = 0.0f;
        // A finished slice plays once. If the current segment is longer, the rest of it is silent;
        // before the first slice is finished the output is silent too.
        if (const int64_t length = finishedEnd - finishedStart; finishedStart >= 0 && played < length)
        {
            // Both ends fade over a few milliseconds so the jumps do not click.
            const float gain = std::min (1.0f, static_cast<float> (std::min (length - played - 1, played)) / fadeLength);
            // Runs from the slice's last frame down to its first. The gain is zero at both of them
            // and rises over 4 ms, 192 samples at 48 kHz.
            const auto position = static_cast<double> (finishedEnd - 1 - played);
            left = tape.read (0, position) * gain;
            right = tape.read (1, position) * gain;
            ++played;
        }

        // Feedback records the reversed output along with the input, so each pass turns it round
        // again. The append has to come before writeFrame, which overwrites the input in the
        // buffer.
        tape.append (buffer.getSample (0, i) + feedback * left, rightInput (buffer, i) + feedback * right);
        writeFrame (buffer, i, left, right);
    }
}

double ReverseEffect::tailSeconds() const
{
    const auto settings = bound.read();
    // Limited to the same 8 s as the slices in process.
    const double slice = std::min (8.0, reverseBeats (settings.division) * 60.0 / std::max (tempo.bpm.load (std::memory_order_relaxed), minimumTempo));
    const double feedback = std::clamp (static_cast<double> (settings.feedback), 0.0, 0.9);
    // Passes until the level falls to a thousandth: feedback 0.5 needs 10.
    const double repeats = feedback > 0.001 ? std::ceil (std::log (0.001) / std::log (feedback)) : 1.0;
    // Allows two slices per pass, since a frame recorded at a slice's start is played at the end
    // of the next.
    return std::min (30.0, 2.0 * slice * repeats);
}

//==============================================================================
const EffectParameters<VarispeedEffect::Settings>& VarispeedEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Varispeed")
        .number ("speed", &Settings::speed, "Speed", { -2.0f, 2.0f, 0.001f, 1.0f }, 1.0f)
        // A skew of log10 2 puts 400 ms, a tenth of the range, at mid-travel.
        .number ("inertia", &Settings::inertia, "Inertia", { 0.0f, 4000.0f, 0.1f, 0.30102998f }, 300.0f)
        .enabledSwitch();
    return declared;
}

VarispeedEffect::VarispeedEffect (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

void VarispeedEffect::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    tape.setCapacity (tapeFrames (sampleRate, 10.0, 16));
    fadeLength = std::max (1, static_cast<int> (0.02 * sampleRate));
    reset();
}

void VarispeedEffect::reset()
{
    tape.clear();
    // One frame before the tape's start, so at speed 1 the first step lands exactly on frame 0.
    readPosition = -1.0;
    // No glide after a reset: the head starts at the set speed.
    currentSpeed = std::clamp (bound.read().speed, -2.0f, 2.0f);
    fadingPosition = 0.0;
    fadeRemaining = 0;
    level = 1.0f;
    publishedTail.store (0.0f, std::memory_order_relaxed);
}

void VarispeedEffect::process (juce::AudioBuffer<float>& buffer)
{
    const auto settings = bound.read();
    const int numSamples = buffer.getNumSamples();
    const double target = std::clamp (settings.speed, -2.0f, 2.0f);
    const double inertiaMs = std::clamp (settings.inertia, 0.0f, 4000.0f);
    // Under half a millisecond the speed follows the knob at once, without smoothing.
    const double k = inertiaMs < 0.5 ? 1.0 : dsp::onePole::step (inertiaMs * 0.001, sampleRate);
    const double lagLimit = 10.0 * sampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto w = static_cast<double> (tape.writeCount);
        const float inLeft = buffer.getSample (0, i), inRight = rightInput (buffer, i);
        tape.append (inLeft, inRight);

        currentSpeed += (target - currentSpeed) * k;
        // Above speed 1 the head catches up and then stays on the newest frame: at speed 2, a lag
        // of 48000 frames is gone after 48000 samples.
        readPosition = std::min (readPosition + currentSpeed, w);
        // Held or reversed, the head eventually runs out of tape and jumps to the present under a
        // 20 ms fade. From no lag this takes 10 s at speed 0 and about 5 s at speed -1, where the
        // gap grows by two frames per sample.
        if (w - readPosition > lagLimit)
        {
            fadingPosition = readPosition;
            fadeRemaining = fadeLength;
            readPosition = w;
        }
        // Near standstill the head goes quiet instead of droning on one frame.
        level += (std::min (1.0f, 20.0f * static_cast<float> (std::abs (currentSpeed))) - level) * 0.002f;

        // On the newest frame the input is used directly, so speed 1 without lag passes the signal
        // through unchanged once the level is 1.
        const bool onNewest = readPosition >= w;
        float left = onNewest ? inLeft : tape.read (0, readPosition);
        float right = onNewest ? inRight : tape.read (1, readPosition);
        if (fadeRemaining > 0)
        {
            const float g = crossfadeWeight (fadeRemaining, fadeLength);
            left = g * left + (1.0f - g) * tape.read (0, fadingPosition);
            right = g * right + (1.0f - g) * tape.read (1, fadingPosition);
            // The old head keeps the current speed and direction while it fades.
            fadingPosition += currentSpeed;
            --fadeRemaining;
        }

        writeFrame (buffer, i, left * level, right * level);
    }

    // Publishes how far the head is behind, in seconds: 24000 frames at 48 kHz give 0.5. The
    // atomic store lets another thread read it without locking.
    publishedTail.store (static_cast<float> ((static_cast<double> (tape.writeCount - 1) - readPosition) / sampleRate),
                         std::memory_order_relaxed);
}
} // namespace tolvar
