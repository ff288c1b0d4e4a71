/*
 * Records a short piece of the input and plays it back in place of the live signal, either as
 * slices locked to the beat or, in free mode, as a loop one period long. For each block, process
 * reads the settings, works out the beat position and hands over to processTempo or processFree.
 * Both walk the same state machine sample by sample and share the capture and crossfade buffers. A
 * repeat or loop that is replaced is first rendered ahead into the crossfade buffer, since the new
 * recording overwrites its memory. prepare must run before process, because it sizes both buffers.
 */
#include "effects/Stutter.h"

#include "dsp/ClampedIndex.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    // Floor for the host's tempo in BPM. sliceSize divides by the tempo, so a host reporting zero
    // must not reach it.
    constexpr double minimumTempo = 20.0;
    // Damping of the state-variable high-pass in processFree; the square root of two is what makes
    // its response Butterworth.
    constexpr double sqrt2 = 1.4142135623730951;

    // 5 to 1600 Hz, evenly spaced in octaves over the knob's travel.
    juce::NormalisableRange<float> frequencyRange()
    {
        // The functions convert from knob, to knob and snap. Half travel gives 5 * 320^0.5, about
        // 89 Hz. Snapping only limits to the two ends, with no step between them.
        return { 5.0f, 1600.0f,
                 [] (float start, float end, float normalised) { return start * std::pow (end / start, normalised); },
                 [] (float start, float end, float value) { return std::log (value / start) / std::log (end / start); },
                 [] (float start, float end, float value) { return value < start ? start : juce::jmin (end, value); } };
    }

    // The wide limits keep an oversized product within int, so that callers can clamp the result
    // to their own range afterwards.
    int nearest (double value) noexcept { return dsp::roundedIndex (value, -(1 << 30), 1 << 30); }

    // Choices 0 to 13 pick from the shared divisions and 14 to 18 from extraSlices, so choice 16
    // gives 0.03125 beats. The order must stay that of the names joined in parameters().
    double sliceBeatsFor (float division) noexcept
    {
        const int j = dsp::clampedIndex (division, 0, 18);
        if (j < 14)
            return Delay::divisions[static_cast<size_t> (std::max (j, 0))].beats;
        return Stutter::extraSlices[static_cast<size_t> (std::min (j, 18) - 14)].beats;
    }

    // The slice list moved up by one: item 0 is "Off" and gives 0.0, which Grid::everyOf and
    // processFree take as no restarts. Item 14 is the last shared division and item 15 the first
    // extra slice, 0.0625 beats.
    double everyBeatsFor (float every) noexcept
    {
        const int k = dsp::clampedIndex (every, 0, 19);
        if (k < 1)
            return 0.0;
        const int m = std::min (k, 19);
        return k < 15 ? Delay::divisions[static_cast<size_t> (m - 1)].beats : Stutter::extraSlices[static_cast<size_t> (m - 15)].beats;
    }

    // Gain from one repeat to the next: a fade of 0 keeps the level, 0.25 gives 0.75 and 1 gives
    // silence.
    float levelFactor (float fade) noexcept { return fade < 0.0f ? 1.0f : 1.0f - std::min (fade, 1.0f); }
} // namespace

// The parameter set is built on the first call and shared afterwards. A name's place in its list
// is the number the audio code receives, so the lists here and the two lookups above have to
// change together.
const EffectParameters<Stutter::Settings>& Stutter::parameters()
{
    auto slices = namesOf (Delay::divisions);
    slices.addArray (namesOf (extraSlices));
    // "every" item k names slice k - 1.
    auto every = slices;
    every.insert (0, "Off");
    static const auto declared = EffectParameters<Settings> ("Stutter")
        .onOff ("repeat", &Settings::repeat, "Repeat", false)
        .choice ("division", &Settings::division, "Slice", slices, 2)
        .number ("gate", &Settings::gate, "Gate", { 0.05f, 1.0f, 0.001f, 1.0f }, 1.0f)
        .number ("fade", &Settings::fade, "Fade", unitRange(), 0.0f)
        .number ("pitch", &Settings::pitch, "Pitch/Repeat", { -12.0f, 12.0f, 0.01f, 1.0f }, 0.0f)
        .onOff ("reverse", &Settings::reverse, "Reverse", false)
        .enabledSwitch()
        .choice ("every", &Settings::every, "Every", every, 0)
        .onOff ("free", &Settings::free, "Free", false)
        .number ("freq", &Settings::freq, "Freq", frequencyRange(), 90.0f);
    return declared;
}

Stutter::Stutter (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider)
    : tempo (tempoProvider),
      bound (modulation, prefix,
                  parameters()),
      freqPair (modulation.bindStereoPair (prefix + "freq"))
{
}

// The capture buffer holds four seconds, which caps the slice length. The crossfade buffer holds
// 2.5 ms plus one spare sample, so it has room for the longest ramp that sliceSize or processFree
// can ask for.
void Stutter::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // Reallocates only when the shape changes, so preparing again at the same sample rate leaves
    // the memory alone. Old audio may stay in it, which does no harm to playback as both modes
    // write before they read.
    const auto resize = [] (juce::AudioBuffer<float>& b, int length) {
        if (b.getNumChannels() != 2 || b.getNumSamples() != length)
        {
            b.setSize (2, length);
            b.clear();
        }
    };
    captureLength = std::max (1, static_cast<int> (std::ceil (4.0 * sampleRate)));
    crossfadeCapacity = std::max (0, static_cast<int> (std::ceil (0.0025 * sampleRate))) + 1;
    resize (capture, captureLength);
    resize (crossfade, crossfadeCapacity);
    reset();
}

// Returns to idle without wiping the buffers; written = 0 and the idle state already put their
// contents out of reach. Publishing at the end makes tailSeconds report zero at once, before
// another block has run.
void Stutter::reset()
{
    state = State::idle;
    lastSlice = lastEvery = none;
    crossfadeCount = 0;
    ownBeats = 0.0;
    releaseCount = 0;
    position = repeatNumber = 0;
    written = 0;
    readPosition = { 0.0, 0.0 };
    s1 = s2 = { 0.0, 0.0 };
    tailOn = false;
    publishTail();
}

// The small offset counts a position that rounding left just under a grid line as being on it;
// otherwise the boundary would come one sample late.
int64_t Stutter::Grid::sliceOf (double p) const noexcept
{
    return dsp::floorCount (p / sliceBeats + 1.0e-9);
}

// The every grid restarts at each bar line; a step that does not divide the bar is cut short at it.
int64_t Stutter::Grid::everyOf (double p) const noexcept
{
    // With the grid off the index is constant, so it yields no boundaries.
    if (everyBeats <= 0.0)
        return 0;
    // With 4 beats to the bar and steps of 1.5, a bar has ceil(2.67) = 3 steps. Beat 7.9 is bar 1,
    // 3.9 beats in, step 2, hence index 1 * 3 + 2 = 5, and beat 8 gives 6. A step longer than the
    // bar leaves one step per bar, so it restarts at each bar line.
    const auto bar = dsp::floorCount (p / barBeats + 1.0e-9);
    const double inBar = std::max (p - static_cast<double> (bar) * barBeats, 0.0);
    const auto stepsPerBar = dsp::floorCount (std::ceil (barBeats / everyBeats - 1.0e-9));
    // The cap keeps the last step from running into the first index of the next bar when the
    // offset rounds the position up.
    const auto step = std::min (dsp::floorCount (inBar / everyBeats + 1.0e-9), stepsPerBar - 1);
    return bar * stepsPerBar + step;
}

// Settings and tempo are sampled once per block, and beat positions inside the block are
// extrapolated from its start. The state machine carries over from block to block, so a slice may
// span many of them.
void Stutter::process (juce::AudioBuffer<float>& buffer)
{
    const auto settings = bound.read();
    const int numSamples = buffer.getNumSamples();
    // Beats per sample: 120 BPM at 48 kHz gives 1/24000.
    const double perSample = std::max (tempo.bpm.load (std::memory_order_relaxed), minimumTempo) / (sampleRate * 60.0);
    const Grid grid { sliceBeatsFor (settings.division), everyBeatsFor (settings.every),
                      std::max (tempo.beatsPerBar.load (std::memory_order_relaxed), 1.0) };

    // The host's position counts only while it is playing and reports a valid one. Otherwise the
    // effect's own beat counter takes over, so the grid keeps moving with the transport stopped.
    const bool followHost = tempo.playing.load (std::memory_order_relaxed) && tempo.positionValid.load (std::memory_order_relaxed);
    const double start = followHost ? tempo.ppq.load (std::memory_order_relaxed) : ownBeats;
    // The own counter advances even while the host is followed, and is not aligned to the host's
    // position.
    ownBeats += numSamples * perSample;

    // After a reset only a sample that lies on a grid line is a boundary.
    if (lastSlice == none)
        lastSlice = grid.sliceOf (start - perSample);
    if (lastEvery == none)
        lastEvery = grid.everyOf (start - perSample);

    // A gated input acts just like "repeat" switched off: a capture is dropped and a repeat is
    // released.
    const bool armed = ! inputGated && settings.repeat > 0.5f;
    const bool free = settings.free > 0.5f;
    // The two modes give position and the capture buffer different meanings, so a repeat begun in
    // one cannot be continued in the other and is dropped.
    if (free != lastFree)
    {
        lastFree = free;
        state = State::idle;
        tailOn = false;
    }

    const int channels = std::min (buffer.getNumChannels(), 2);
    if (channels > 0)
        buffer.setNotClear();
    if (free)
        processFree (buffer, channels, grid, start, perSample, armed, settings);
    else
        processTempo (buffer, channels, grid, start, perSample, armed);
    publishTail();
}

// A slice of 0.25 beats at 120 BPM and 48 kHz is 6000 samples with a 2.5 ms ramp of 120. The ramp
// is at most a quarter of the slice where that is a sample or more, so a 200-sample slice gets 50
// and its two fades fill only half of it.
Stutter::SliceSize Stutter::sliceSize (double sliceBeats, double tempoBpm) const noexcept
{
    const int length = std::clamp (nearest (sliceBeats * 60.0 / tempoBpm * sampleRate), 1, captureLength);
    const int ramp = nearest (0.0025 * sampleRate);
    return { length, ramp < 1 ? 1 : std::min (std::max (length / 4, 1), ramp) };
}

// Replaces the slice and ramp lengths that the running repeat reads, so fillTempoCrossfade has to
// be called before this.
void Stutter::startCapture (SliceSize size) noexcept
{
    sliceLength = size.length;
    rampLength = size.ramp;
    tailBase = static_cast<float> (sliceLength / sampleRate);
    position = 0;
    state = State::capturing;
}

// Settings are read again here, so turning pitch, fade, gate or reverse takes effect at the next
// repeat and not in the middle of one. Without fromCapture the state is left as it is, which lets
// a release carry on across the join between two repeats.
void Stutter::beginRepeat (bool fromCapture) noexcept
{
    const auto settings = bound.read();
    position = 0;
    repeatNumber = fromCapture ? 1 : repeatNumber + 1;
    // Pitch adds up with each repeat: at +7 semitones the first plays at 2^(7/12), about 1.5, and
    // the second at 2^(14/12), about 2.24. The clamp stops the climb three octaves up or down.
    rate = std::clamp (std::pow (2.0, repeatNumber * static_cast<double> (settings.pitch) / 12.0), 0.125, 8.0);
    // The first repeat is already faded once: a fade of 0.25 gives levels of 0.75, 0.5625 and so
    // on.
    repeatLevel = std::pow (levelFactor (settings.fade), static_cast<float> (repeatNumber));
    // The gate never closes before both fades fit, that is two ramps, or the whole slice if that
    // is shorter. The inner min also keeps the clamp's lower bound from exceeding its upper one.
    gateLength = std::clamp (nearest (sliceLength * static_cast<double> (settings.gate)), std::min (2 * rampLength, sliceLength), sliceLength);
    reversed = settings.reverse > 0.5f;
    if (fromCapture)
    {
        state = State::repeating;
        tailOn = true;
    }
}

// The current repeat's sample at a position: read at the repeat's rate, wrapping inside the slice.
float Stutter::repeatSample (int channel, int at) const noexcept
{
    const double length = sliceLength;
    double x = std::fmod (at * rate, length);
    // Mirrors the index, so position 0 reads the last sample. A fractional position past the last
    // sample turns slightly negative here and is caught by the clamp below.
    if (reversed)
        x = (length - 1.0) - x;
    x = std::clamp (x, 0.0, length - 1.0);
    const int i = dsp::clampedIndex (x, 0, std::max (sliceLength - 1, 0));
    const float t = static_cast<float> (x - i);
    const float* data = capture.getReadPointer (channel);
    // The slice's last sample has no right neighbour and is held, as the data beyond it belongs to
    // an older capture.
    const float a = data[i], b = i + 1 < sliceLength ? data[i + 1] : a;
    return a + (b - a) * t;
}

// Rises from zero over one ramp, falls to zero at the gate and stays there. With a ramp of 120 and
// a gate of 3000, positions 60 and 2940 both give 0.5. Starting and ending at zero hides the jump
// between repeats.
float Stutter::envelopeAt (int at) const noexcept
{
    if (at >= gateLength)
        return 0.0f;
    const float r = static_cast<float> (rampLength);
    return std::min (static_cast<float> (at) / r, 1.0f) * std::min (static_cast<float> (gateLength - at) / r, 1.0f);
}

// The ending repeat's next samples at its level and its envelope where it was cut, faded out under the
// new capture.
void Stutter::fillTempoCrossfade (int channels) noexcept
{
    const float envelope = envelopeAt (position) * repeatLevel;
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < crossfadeCount; ++k)
            crossfade.setSample (c, k, repeatSample (c, position + k) * envelope);
}

// Interpolates only if the next sample belongs to the current recording; the newest one is held,
// since what follows it is left over from an earlier loop.
float Stutter::loopSample (int channel, double x) const noexcept
{
    const double whole = std::floor (x);
    const int i = dsp::clampedIndex (whole, 0, captureLength - 1);
    const float* data = capture.getReadPointer (channel);
    const float t = static_cast<float> (x - whole);
    return t > 0.0f && i + 1 < written ? data[i] + (data[i + 1] - data[i]) * t : data[i];
}

// One sample on: the head follows the writer for 1.5 periods, then cycles through 0.5 .. 1.5 periods.
double Stutter::nextLoopPosition (int channel, double x, double limit) const noexcept
{
    const double p = period[static_cast<size_t> (channel)];
    x += 1.0;
    // Going back by exactly one period keeps the fraction, and so the pitch: with p = 100.5,
    // position 151 becomes 50.5. Subtracting a rounded period would detune the loop.
    if (x >= 1.5 * p)
        x = std::fmod (x - 0.5 * p, p) + 0.5 * p;
    return std::min (x, limit);
}

// Runs the old loop ahead on a local copy of the read head. It must come before startLoop, which
// clears written and the heads. Nothing is recorded meanwhile, so the limit is the last written
// sample, one less than in processFree.
void Stutter::fillFreeCrossfade (int channels) noexcept
{
    const double limit = std::max (written, 1) - 1;
    for (int c = 0; c < channels; ++c)
    {
        double x = readPosition[static_cast<size_t> (c)];
        for (int k = 0; k < crossfadeCount; ++k)
        {
            crossfade.setSample (c, k, loopSample (c, x));
            x = nextLoopPosition (c, x, limit);
        }
    }
}

// Setting written to zero is what discards the old loop; the buffer itself is overwritten as the
// new one is recorded.
void Stutter::startLoop (int ramp) noexcept
{
    rampLength = ramp;
    position = 0;
    written = 0;
    readPosition = { 0.0, 0.0 };
    state = State::repeating;
    tailOn = true;
}

// Called once per released sample. After rampLength calls the effect is idle, and the next sample
// passes through dry, continuing a wet share that had fallen to 1/rampLength.
void Stutter::release (State& current) noexcept
{
    if (++releaseCount >= rampLength)
    {
        current = State::idle;
        tailOn = false;
    }
}

void Stutter::processTempo (juce::AudioBuffer<float>& buffer, int channels, const Grid& grid, double start, double perSample, bool armed)
{
    const double bpm = std::max (tempo.bpm.load (std::memory_order_relaxed), minimumTempo);
    for (int j = 0; j < buffer.getNumSamples(); ++j)
    {
        const double p = start + j * perSample;
        const auto slice = grid.sliceOf (p), every = grid.everyOf (p);
        const bool sliceBoundary = slice != lastSlice, everyBoundary = every != lastEvery;
        // Updated in every state, even while disarmed, so that a boundary which has gone by cannot
        // trigger a capture later.
        lastSlice = slice;
        lastEvery = every;

        // Starting waits for a line of either grid. A release in progress is not interrupted by
        // arming again: it runs out first, and then the next line counts.
        if (state == State::idle)
        {
            if (! (armed && (sliceBoundary || everyBoundary)))
                continue;
            crossfadeCount = 0;
            startCapture (sliceSize (grid.sliceBeats, bpm));
        }
        else if ((state == State::capturing || state == State::repeating) && armed && everyBoundary)
        {
            const auto size = sliceSize (grid.sliceBeats, bpm);
            crossfadeCount = 0;
            if (state == State::repeating)
            {
                // Only a sounding repeat needs blending into the new capture. One that was still
                // capturing was passing the input through, so it restarts with no crossfade.
                crossfadeCount = std::min (size.ramp, crossfadeCapacity);
                fillTempoCrossfade (channels);
            }
            startCapture (size);
        }

        if (state == State::capturing)
        {
            if (! armed)
            {
                state = State::idle;
                continue;
            }
            // The input is heard while it is recorded, and fades out over the last ramp to meet
            // the first repeat, which starts from zero. The fade is applied to the output only;
            // the capture keeps the plain input.
            const float gain = std::min (static_cast<float> (sliceLength - position) / static_cast<float> (rampLength), 1.0f);
            for (int c = 0; c < channels; ++c)
            {
                const float in = buffer.getSample (c, j);
                capture.setSample (c, position, in);
                if (position < crossfadeCount)
                {
                    // At position 0 the output is all old repeat; the new capture reaches full
                    // weight after crossfadeCount samples.
                    const float w = static_cast<float> (position) / static_cast<float> (crossfadeCount);
                    buffer.setSample (c, j, in * gain * w + crossfade.getSample (c, position) * (1.0f - w));
                }
                else
                {
                    buffer.setSample (c, j, in * gain);
                }
            }
            if (++position >= sliceLength)
                beginRepeat (true);
            continue;
        }

        if (state == State::repeating && ! armed)
        {
            state = State::releasing;
            releaseCount = 0;
        }
        const float envelope = envelopeAt (position) * repeatLevel;
        const float releaseFactor = state == State::releasing ? 1.0f - static_cast<float> (releaseCount) / static_cast<float> (rampLength) : 1.0f;
        for (int c = 0; c < channels; ++c)
        {
            const float in = buffer.getSample (c, j);
            const float wet = repeatSample (c, position) * envelope;
            // While repeating the factor is 1 and the input is replaced entirely; during a release
            // it slides back to the dry signal.
            buffer.setSample (c, j, in + (wet - in) * releaseFactor);
        }
        if (++position >= sliceLength)
            beginRepeat (false);
        if (state == State::releasing)
            release (state);
    }
}

void Stutter::processFree (juce::AudioBuffer<float>& buffer, int channels, const Grid& grid, double start, double perSample, bool armed,
                           const Settings& settings)
{
    const float frequencies[] = { freqPair != nullptr ? freqPair->left.load (std::memory_order_relaxed) : settings.freq,
                                 freqPair != nullptr ? freqPair->right.load (std::memory_order_relaxed) : settings.freq };
    // Keeps 1.5 periods, the furthest the read head goes, inside the capture buffer.
    const double longestPeriod = (captureLength - 1) / 1.5;
    for (size_t c = 0; c < 2; ++c)
    {
        const double f = std::clamp (frequencies[c], 5.0f, 1600.0f);
        period[c] = sampleRate / f < 1.0 ? 1.0 : std::min (sampleRate / f, longestPeriod);
        // A Butterworth high-pass at the loop frequency keeps the loop free of offset and rumble.
        const double k = std::tan (juce::MathConstants<double>::pi * std::min (0.45 * sampleRate, f) / sampleRate);
        a1[c] = 1.0 / ((k + sqrt2) * k + 1.0);
        a2[c] = a1[c] * k;
        a3[c] = a2[c] * k;
    }
    tailBase = static_cast<float> (std::max (period[0], period[1]) / sampleRate);
    const int freeRamp = std::max (1, nearest (0.0025 * sampleRate));

    for (int j = 0; j < buffer.getNumSamples(); ++j)
    {
        const auto every = grid.everyOf (start + j * perSample);
        const bool everyBoundary = every != lastEvery;
        lastEvery = every;

        std::array<float, 2> highPassed {};
        // The filters run in every state, idle included, so their memory has settled when a loop
        // starts. A mono input feeds both.
        for (size_t c = 0; c < 2; ++c)
        {
            const double x = buffer.getSample (channels > 1 ? static_cast<int> (c) : 0, j);
            const double u3 = x - s2[c];
            const double u1 = a1[c] * s1[c] + a2[c] * u3;
            const double u2 = s2[c] + a2[c] * s1[c] + a3[c] * u3;
            highPassed[c] = static_cast<float> (x - sqrt2 * u1 - u2);
            s1[c] = 2.0 * u1 - s1[c];
            s2[c] = 2.0 * u2 - s2[c];
        }

        if (state == State::idle)
        {
            // With "every" off the loop starts on the first armed sample.
            if (! (armed && (grid.everyBeats <= 0.0 || everyBoundary)))
                continue;
            crossfadeCount = 0;
            startLoop (freeRamp);
        }
        else if (state == State::repeating && armed && everyBoundary)
        {
            crossfadeCount = std::min (freeRamp, crossfadeCapacity);
            fillFreeCrossfade (channels);
            startLoop (freeRamp);
        }

        if (state == State::repeating && ! armed)
        {
            state = State::releasing;
            releaseCount = 0;
        }
        if (state != State::repeating && state != State::releasing)
            continue;

        // Recording precedes reading, so the head can play the sample just stored. When the buffer
        // is full recording stops instead of wrapping, and the loop goes on from what is there.
        if (written < captureLength)
        {
            capture.setSample (0, written, highPassed[0]);
            capture.setSample (1, written, highPassed[1]);
            ++written;
        }
        const float releaseFactor = state == State::releasing ? 1.0f - static_cast<float> (releaseCount) / static_cast<float> (rampLength) : 1.0f;
        const bool fading = position < crossfadeCount;
        const float w = fading ? static_cast<float> (position) / static_cast<float> (crossfadeCount) : 1.0f;
        for (int c = 0; c < channels; ++c)
        {
            auto& x = readPosition[static_cast<size_t> (c)];
            const float sample = loopSample (c, x);
            // The limit may be written itself, one past the newest sample, because that slot is
            // filled before the next read.
            x = nextLoopPosition (c, x, written);
            const float tail = fading ? crossfade.getSample (c, position) * (1.0f - w) : 0.0f;
            const float in = buffer.getSample (c, j);
            buffer.setSample (c, j, in + ((sample * w + tail) - in) * releaseFactor);
        }
        // Position serves only the crossfade here, so it stops just past it and cannot overflow
        // however long the loop is held.
        if (position <= crossfadeCount)
            ++position;
        if (state == State::releasing)
            release (state);
    }
}

// One atomic value means a reader cannot pair the flag of one block with the length of another.
void Stutter::publishTail() noexcept
{
    publishedTailBase.store (tailOn ? tailBase : 0.0f, std::memory_order_relaxed);
}

// Counts the repeats until the level falls to 0.001, or -60 dB, plus one. With a fade of 0.5 that
// is 9.97 + 1, so a slice of 0.125 s gives about 1.37 s. A level that hardly falls would send the
// logarithm ratio towards infinity, so a million seconds stands for endless.
double Stutter::tailSeconds() const
{
    const double base = publishedTailBase.load (std::memory_order_relaxed);
    const auto fade = bound.read().fade;
    const double f = fade < 0.0f ? 1.0 : std::abs (1.0 - std::min (static_cast<double> (fade), 1.0));
    if (base <= 0.0)
        return 0.0;
    if (f < 0.001)
        return base;
    if (f >= 0.9999)
        return 1.0e6;
    return base * (std::log (0.001) / std::log (f) + 1.0);
}
} // namespace tolvar
