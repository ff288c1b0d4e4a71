/*
 * Turns parameter values, a drawn curve and detector levels into one modulation level, stored in
 * an atomic output on each play call. init has to run first: it finds the parameters by the
 * identifiers that the two layout functions register, and publishes a default curve. Edited curves
 * pass from the message thread to the audio thread through three buffers whose indices are
 * swapped, so neither side waits. tick plays any rested time first and then its own sub-block;
 * both go through play, which runs one mode's branch. Phase, detectors and random levels carry
 * over between calls until resetRunningState.
 */
#include "SlotEnvelope.h"

#include "ModulationEngine.h"
#include "ParameterIds.h"
#include "dsp/Conversions.h"

#include <cmath>
#include <utility>

namespace tolvar
{
namespace pid
{
    // Registration and init's lookup both build identifiers from this text, so a change here
    // alters all of an envelope's identifiers. Slot 2, envelope 1 gives "slot.2.env.b.".
    juce::String slotEnvPrefix (int slot, int envelope)
    {
        return "slot." + juce::String (slot) + ".env." + (envelope == 0 ? "a." : "b.");
    }
} // namespace pid

namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using Range = juce::NormalisableRange<float>;
    using TextFunction = std::function<juce::String (float, int)>;

    // Binds one envelope's identifier prefix and display-name prefix.
    struct EnvelopeNames
    {
        EnvelopeNames (int n, int e)
            : prefix (pid::slotEnvPrefix (n, e)),
              displayPrefix ("Slot " + juce::String (n + 1) + " Env " + (e == 0 ? "A" : "B") + " ")
        {
        }

        juce::ParameterID id (const char* name) const { return { prefix + name, 1 }; }
        juce::String name (const char* suffix) const { return displayPrefix + suffix; }

        juce::String prefix, displayPrefix;
    };

    juce::String decibelText (float value, int) { return juce::String (value, 1) + " dB"; }
    juce::String percentText (float value, int) { return juce::String (juce::roundToInt (value * 100.0f)) + " %"; }

    juce::String freeRateText (float value, int)
    {
        return juce::String (value, value < 1.0f ? 3 : 2) + " Hz";
    }

    juce::String timeText (float value, int)
    {
        if (value >= 1000.0f)
            return juce::String (value / 1000.0f, 2) + " s";
        return juce::String (value, value < 10.0f ? 2 : 1) + " ms";
    }

    // Below the start gives the start (so does a value that is not a number), above the end the end.
    float clampRate (float start, float end, float v) { return v > start ? std::min (v, end) : start; }

    // Equal steps of travel multiply the rate by equal factors. Values are clamped before the logarithm,
    // so a host's text of "0" or "-5" maps to the start instead of to no number.
    Range freeRateRange()
    {
        // The lambdas turn travel into rate and rate back into travel; clampRate also serves as
        // the snapping function. Half travel gives 0.01 * sqrt(26000), about 1.61 Hz, where a
        // linear range would give about 130 Hz.
        return Range (
            0.01f, 260.0f,
            [] (float start, float end, float p) { return start * std::pow (end / start, p); },
            [] (float start, float end, float v) { return std::log (clampRate (start, end, v) / start) / std::log (end / start); },
            clampRate);
    }

    void addFloat (Layout& layout, const EnvelopeNames& names, const char* id, const char* suffix,
                   Range range, float defaultValue, TextFunction text = nullptr, const char* label = "")
    {
        auto attributes = juce::AudioParameterFloatAttributes().withLabel (label);
        if (text != nullptr)
            attributes = attributes.withStringFromValueFunction (std::move (text));
        layout.add (std::make_unique<FiniteFloatParameter> (names.id (id), names.name (suffix), range,
                                                                 defaultValue, attributes));
    }

    void addChoice (Layout& layout, const EnvelopeNames& names, const char* id, const char* suffix,
                    const juce::StringArray& choices, int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (names.id (id), names.name (suffix), choices,
                                                                  defaultIndex));
    }

    // The pitch-quantisation scales, in the order their index is stored.
    const juce::StringArray& scaleNames()
    {
        static const juce::StringArray names = [] {
            juce::StringArray result;
            for (const auto& scale : pid::scales)
                result.add (scale.name);
            return result;
        }();
        return names;
    }

    const juce::StringArray& gridNames()
    {
        static const juce::StringArray names = [] {
            juce::StringArray result;
            for (auto steps : SlotEnvelope::gridDivisions)
                result.add (juce::String (steps));
            return result;
        }();
        return names;
    }
} // namespace

const juce::StringArray& SlotEnvelope::rateNames()
{
    // Position matters: entries 0 to 35 pair with rateBars, so index 10, "1 bar", finds 1.0 there.
    // play handles 36 and 37 itself and clamps to 37, so a new name needs a matching change there.
    static const juce::StringArray names {
        "128 bars", "64 bars", "32 bars", "16 bars", "8 bars", "6 bars", "4 bars", "3 bars", "2 bars", "1.5 bars",
        "1 bar", "15/16", "7/8", "3/4", "9/16", "1/2", "7/16", "3/8", "1/3", "5/16", "1/4", "3/16", "1/6", "1/8",
        "3/32", "1/12", "1/16", "3/64", "1/24", "1/32", "3/128", "1/48", "1/64", "3/256", "1/96", "1/128",
        "Free", "12 bars"
    };
    return names;
}

void SlotEnvelope::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int n, int e)
{
    const EnvelopeNames names (n, e);
    // The order has to match the Mode enum, since play compares the stored index with its values.
    addChoice (layout, names, "mode", "Mode", { "Draw", "Follow", "Trigger", "Random", "ADSR" }, 0);
    addChoice (layout, names, "polarity", "Polarity", { "Unipolar", "Bipolar", "Pitch" }, 0);
    addChoice (layout, names, "scale", "Scale", scaleNames(), 0);
    addChoice (layout, names, "rate", "Rate", rateNames(), 10);
    addChoice (layout, names, "grid", "Grid", gridNames(), 7);
    layout.add (std::make_unique<SnappedBool> (names.id ("gridSnap"), names.name ("Grid Snap"), true));
    addFloat (layout, names, "shuffle", "Shuffle", Range (0.0f, 1.0f, 0.001f, 1.0f), 0.0f);
    addFloat (layout, names, "freeRate", "Free Rate", freeRateRange(), 0.5f, freeRateText, "Hz");
    // Times are in milliseconds. The skew of 0.25 gives short times more travel: the middle of the
    // range is 0.05 + 2499.95 / 16, about 156 ms.
    addFloat (layout, names, "attack", "Follow Atk", Range (0.05f, 2500.0f, 0.0f, 0.25f), 8.0f);
    addFloat (layout, names, "release", "Follow Rel", Range (0.05f, 1000.0f, 0.0f, 0.3f), 120.0f);
    addFloat (layout, names, "followGain", "Follow Gain", Range (-12.0f, 48.0f, 0.0f, 1.0f), 0.0f);
    addFloat (layout, names, "threshold", "Trigger Threshold", Range (-60.0f, 0.0f, 0.0f, 1.0f), -30.0f, decibelText);
    addFloat (layout, names, "smooth", "Random Smooth", Range (0.0f, 3.0f, 0.0f, 1.0f), 0.0f, percentText);
    addChoice (layout, names, "followLaw", "Follow Law", { "Amplitude", "Decibels", "Over threshold" }, 0);
}

void SlotEnvelope::addLaterParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int n, int e)
{
    const EnvelopeNames names (n, e);
    layout.add (std::make_unique<SnappedBool> (names.id ("freeRun"), names.name ("Free Run"), false));
    addFloat (layout, names, "followThreshold", "Follow Threshold", Range (-60.0f, 0.0f, 0.0f, 1.0f), -60.0f,
              decibelText);
    addFloat (layout, names, "adsrAttack", "ADSR Attack", Range (0.1f, 5000.0f, 0.0f, 0.2f), 1.0f, timeText);
    addFloat (layout, names, "adsrDecay", "ADSR Decay", Range (0.1f, 5000.0f, 0.0f, 0.2f), 100.0f, timeText);
    addFloat (layout, names, "adsrSustain", "ADSR Sustain", Range (0.0f, 1.0f, 0.0f, 1.0f), 1.0f, percentText);
    addFloat (layout, names, "adsrRelease", "ADSR Release", Range (0.1f, 5000.0f, 0.0f, 0.2f), 300.0f, timeText);
}

//==============================================================================
namespace
{
    // Magnitude of a segment's bend -> steepness of its exponential.
    constexpr float steepTable[6][2] = { { 0.0f, 0.0f },  { 0.2f, 1.78f },  { 0.5f, 6.24f },
                                         { 0.8f, 34.7f }, { 0.98f, 120.0f }, { 1.0f, 150.0f } };

    // Interpolates between the two rows around m: 0.35 lies halfway between 0.2 and 0.5, so the
    // result is halfway between 1.78 and 6.24, which is 4.01.
    float steepnessOf (float m) noexcept
    {
        for (int i = 1; i < 6; ++i)
            if (m <= steepTable[i][0])
            {
                const float m0 = steepTable[i - 1][0], m1 = steepTable[i][0];
                const float w0 = steepTable[i - 1][1], w1 = steepTable[i][1];
                return w0 + (w1 - w0) * (m - m0) / (m1 - m0);
            }
        return steepTable[5][1];
    }

    // Written so that a value that is not a number fails the first test and gives 0.
    float clampUnit (float v) noexcept { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

    // An unbound parameter gives the fallback, and the fallbacks used in play equal the layout
    // defaults. Relaxed order is enough because each value is used on its own and guards no other
    // data.
    float read (const std::atomic<float>* p, float fallback) noexcept
    {
        return p != nullptr ? p->load (std::memory_order_relaxed) : fallback;
    }

    // The level a finished trigger rests at: the first node at the cycle's end, else the last.
    float endLevel (const SlotEnvelope::CurveBuffer& curve) noexcept
    {
        const int count = juce::jlimit (0, SlotEnvelope::maxNodes, (int) curve.count);
        if (count <= 0)
            return 0.0f;
        // Looks for the earliest node at the end because a curve may drop vertically there: if the
        // last two nodes are (1, 0.8) and (1, 0), the trigger rests at 0.8, not 0.
        for (int i = 0; i < count - 1; ++i)
            if (curve.nodes[(size_t) i].x >= 0.99999f)
                return clampUnit (curve.nodes[(size_t) i].y);
        return clampUnit (curve.nodes[(size_t) (count - 1)].y);
    }

    // Paired by position with the targets array in init, so an entry added or moved here has to be
    // added or moved there as well.
    constexpr const char* envelopeParameterNames[20] = {
        "mode", "polarity", "scale", "rate", "freeRate", "grid", "gridSnap", "shuffle", "attack", "release",
        "followGain", "threshold", "followLaw", "smooth", "freeRun", "followThreshold", "adsrAttack", "adsrDecay",
        "adsrSustain", "adsrRelease"
    };
} // namespace

const std::array<SlotEnvelope::Node, 3>& SlotEnvelope::defaultCurve()
{
    static const std::array<Node, 3> triangle { { { 0.0f, 0.0f, 0.0f, 0 }, { 0.5f, 1.0f, 0.0f, 0 }, { 1.0f, 0.0f, 0.0f, 0 } } };
    return triangle;
}

void SlotEnvelope::init (int slotIndex, int envelopeIndex, ModulationEngine& engine, const TempoProvider& tempoProvider)
{
    slot = slotIndex;
    envelope = envelopeIndex;
    tempo = &tempoProvider;

    const std::atomic<float>** targets[20] = {
        &modeValue, &polarityValue, &scaleValue, &rateValue, &freeRateValue, &gridValue, &gridSnapValue,
        &shuffleValue, &attackValue, &releaseValue, &followGainValue, &thresholdValue, &followLawValue,
        &smoothValue, &freeRunValue, &followThresholdValue, &adsrAttackValue, &adsrDecayValue,
        &adsrSustainValue, &adsrReleaseValue
    };
    const auto prefix = pid::slotEnvPrefix (slotIndex, envelopeIndex);
    for (int i = 0; i < 20; ++i)
    {
        auto* record = engine.findRecord (prefix + envelopeParameterNames[i]);
        // The envelope plays from the plain parameter values, not the modulated ones.
        *targets[i] = record == nullptr ? nullptr : (record->raw != nullptr ? record->raw : &record->value);
    }

    setNodes (defaultCurve().data(), (int) defaultCurve().size());
}

void SlotEnvelope::setNodes (const Node* nodes, int count)
{
    // A refused curve leaves the current one playing. evalCurve searches for the pair of nodes
    // around a position, so callers should pass nodes in ascending x.
    if (nodes == nullptr || count < 2)
        return;
    const int n = juce::jmin (count, maxNodes);
    std::copy (nodes, nodes + n, editCurve.nodes.begin());
    editCurve.count = n;
    publishEditCurve();
}

// Hands the edited curve over without a lock. writeIndex, readIndex and the low bits of
// sharedIndex stay distinct, so neither thread touches the other's buffer; adding 4 marks the
// shared one as new. On the first publish the curve goes into buffer 0, sharedIndex changes from 1
// to 4 and writeIndex becomes 1. An untaken curve's buffer comes back and is overwritten by the
// next publish.
void SlotEnvelope::publishEditCurve() noexcept
{
    curves[(size_t) writeIndex] = editCurve;
    const int old = sharedIndex.exchange (writeIndex + 4, std::memory_order_seq_cst);
    writeIndex = old & 3;
}

const SlotEnvelope::CurveBuffer& SlotEnvelope::takeCurve() noexcept
{
    // The relaxed test only avoids a needless swap; the acquiring exchange makes the nodes
    // visible. Storing readIndex without the 4 gives the old buffer back as already seen.
    // readIndex is a plain member, so a single thread has to do the taking.
    if ((sharedIndex.load (std::memory_order_relaxed) & 4) != 0)
        readIndex = sharedIndex.exchange (readIndex, std::memory_order_acq_rel) & 3;
    return curves[(size_t) readIndex];
}

float SlotEnvelope::evalCurve (const Node* nodes, int count, float position) noexcept
{
    if (nodes == nullptr || count <= 0)
        return 0.0f;
    if (count == 1)
        return clampUnit (nodes[0].y);

    const float t = position > 0.0f ? (position < 1.0f ? position : 1.0f) : 0.0f;
    if (t <= nodes[0].x)
        return clampUnit (nodes[0].y);
    if (t >= nodes[count - 1].x)
        return clampUnit (nodes[count - 1].y);

    // The first match wins, so a vertical step returns the level before it: with x at 0, 0.5, 0.5
    // and 1, position 0.5 is the end of the first segment.
    int i = 0;
    for (int j = 0; j < count - 1; ++j)
        if (nodes[j].x <= t && t <= nodes[j + 1].x)
        {
            i = j;
            break;
        }

    const float a = nodes[i].x, b = nodes[i + 1].x;
    float u = b - a > 0.000001f ? (t - a) / (b - a) : 0.0f;
    u = clampUnit (u);

    const float c = nodes[i].curve;
    const int type = nodes[i].type;
    if (type == 2)
    {
        // Half a cosine wave, whatever the bend: u of 0.25 becomes about 0.146.
        u = 0.5f - 0.5f * std::cos (3.1415927f * u);
    }
    else if (std::abs (c) >= 0.0001f)
    {
        const float m = std::fmin (std::abs (c), 1.0f);
        if (type == 1)
        {
            // The exponent grows with the bend from 1 to 50; the 0.02 floor prevents a division by
            // zero at full bend. A bend of 0.5 gives 2, so u of 0.25 becomes 0.375, or 0.125 if
            // the bend is negative.
            const float e = 1.0f / std::fmax (1.0f - m, 0.02f);
            if (u < 0.5f)
                u = c < 0.0f ? 0.5f * std::pow (2.0f * u, e) : 0.5f * (1.0f - std::pow (1.0f - 2.0f * u, e));
            else
            {
                const float v = 2.0f * u - 1.0f;
                u = c < 0.0f ? 0.5f + 0.5f * (1.0f - std::pow (1.0f - v, e)) : 0.5f + 0.5f * std::pow (v, e);
            }
        }
        else
        {
            const float w = steepnessOf (m);
            if (w >= 0.001f)
            {
                // Dividing by total makes the bent progress run from 0 to 1. Bend 0.5 has
                // steepness 6.24, so u of 0.5 becomes about 0.958, and about 0.042 with bend -0.5.
                const float total = 1.0f - std::exp (-w);
                u = c > 0.0f ? (1.0f - std::exp (-w * u)) / total
                             : (std::exp (-w * (1.0f - u)) - std::exp (-w)) / total;
            }
        }
    }

    // u is progress towards the next node, so a positive bend makes rising and falling segments
    // alike move early.
    return clampUnit (nodes[i].y + (nodes[i + 1].y - nodes[i].y) * u);
}

void SlotEnvelope::resetRunningState() noexcept
{
    followPeak = followSmoothed = adsrDetector = adsrLevel = 0.0f;
    freePosition = 0.0;
    phase.store (0.0f, std::memory_order_relaxed);
    output.store (0.0f, std::memory_order_relaxed);
    adsrStage = 2;
    adsrGate = false;
    triggerArmed = true;
    // Counted in seconds, so large that the hold-off doesn't block the first hit.
    sinceHit = 1e9;
    triggerPlaying.store (false, std::memory_order_relaxed);
    randomCycle = -1;
    restingSamples = 0;
}

void SlotEnvelope::tick (int numSamples, float keyLevel, const TriggerInput& trigger) noexcept
{
    // Played separately, before this sub-block: three rests of 64 samples and a tick of 64 play
    // 192 and then 64. With the free clock, one merged call would leave blockPosition at the start
    // of the rest.
    if (restingSamples > 0)
        play (std::exchange (restingSamples, 0), keyLevel, trigger);
    play (numSamples, keyLevel, trigger);
}

void SlotEnvelope::play (int numSamples, float keyLevel, const TriggerInput& trigger) noexcept
{
    const int n = juce::jmax (0, numSamples);
    const float modeRaw = read (modeValue, 0.0f);
    const int m = std::isfinite (modeRaw) ? (int) juce::jlimit (0.0f, 4.0f, modeRaw) : 0;

    if (m == drawMode || m == triggerMode || m == randomMode)
    {
        // The lower limits of 20 BPM and one beat keep the divisions below away from zero.
        const double bpm = tempo != nullptr ? juce::jmax (20.0, tempo->bpm.load (std::memory_order_relaxed)) : 120.0;
        const double beats = tempo != nullptr ? juce::jmax (1.0, tempo->beatsPerBar.load (std::memory_order_relaxed)) : 4.0;
        const float rateRaw = read (rateValue, 10.0f);
        const int r = std::isfinite (rateRaw) ? (int) juce::jlimit (0.0f, 37.0f, rateRaw) : 10;
        const double f = juce::jlimit (0.01, 260.0, (double) read (freeRateValue, 0.5f));
        const double barSeconds = 60.0 / bpm * beats;
        // Free is turned into bars too, so the host position can be divided in the same way for
        // each rate. At 0.5 Hz, 120 BPM and 4 beats, a bar lasts 2 s and the cycle is 1 bar.
        const double barsPerCycle = r == 36 ? 1.0 / (f * barSeconds) : (r == 37 ? 12.0 : rateBars[r]);
        const double cycleSeconds = barSeconds * barsPerCycle;
        const double increment = 1.0 / (cycleSeconds * sampleRate);
        const auto& curve = takeCurve();
        const int count = juce::jlimit (0, maxNodes, (int) curve.count);

        if (m == triggerMode)
        {
            const float db = dsp::gainToDb (trigger.level, -100.0f);
            const float thr = read (thresholdValue, -30.0f);
            sinceHit += n / sampleRate;

            if (triggerArmed && db > thr)
            {
                // A hit that comes too early leaves the detector armed, so it can still fire once
                // the time is up if the level is still over the threshold.
                if (sinceHit * 1000.0 >= trigger.holdOffMs)
                {
                    triggerArmed = false;
                    triggerPlaying.store (true, std::memory_order_relaxed);
                    phase.store (0.0f, std::memory_order_relaxed);
                    sinceHit = 0.0;
                }
            }
            else if (! triggerArmed && db < thr - std::fmax (trigger.hysteresisDb, 0.0f))
            {
                // With a threshold of -30 dB and 6 dB of hysteresis this needs less than -36 dB,
                // so a level wavering around the threshold doesn't keep firing.
                triggerArmed = true;
            }

            if (triggerPlaying.load (std::memory_order_relaxed))
            {
                const float p = phase.load (std::memory_order_relaxed) + (float) (increment * n);
                if (p >= 1.0f)
                {
                    phase.store (1.0f, std::memory_order_relaxed);
                    triggerPlaying.store (false, std::memory_order_relaxed);
                    output.store (endLevel (curve), std::memory_order_relaxed);
                }
                else
                {
                    phase.store (p, std::memory_order_relaxed);
                    output.store (evalCurve (curve.nodes.data(), count, std::fmin (p, 0.9999f)), std::memory_order_relaxed);
                }
            }
            else
            {
                // Covers both the wait for a first hit and the rest after a finished cycle.
                phase.store (1.0f, std::memory_order_relaxed);
                output.store (endLevel (curve), std::memory_order_relaxed);
            }
            return;
        }

        // Free Run only matters at the Free rate; the other rates keep to the host whenever its
        // position is valid.
        const bool followsHost = ! (r == 36 && freeRunValue != nullptr && read (freeRunValue, 0.0f) > 0.5f);
        double position;
        if (tempo != nullptr && tempo->positionValid.load (std::memory_order_relaxed) && followsHost)
        {
            // A ppq of 6 with 4 beats and one bar per cycle gives 1.5: cycle 1, phase 0.5.
            // freePosition isn't moved here, so the free clock later resumes where it stopped.
            position = tempo->ppq.load (std::memory_order_relaxed) / (beats * barsPerCycle);
            blockPosition = position;
            positionIncrement = tempo->playing.load (std::memory_order_relaxed) ? increment : 0.0;
        }
        else
        {
            // Stored before the advance, so it marks the sub-block's start, while the output is
            // taken at its end.
            blockPosition = freePosition;
            positionIncrement = increment;
            freePosition += n * increment;
            position = freePosition;
        }
        if (! std::isfinite (blockPosition))
            blockPosition = 0.0;
        if (! std::isfinite (position))
            position = 0.0;

        // Rounding down keeps the phase positive at negative positions: -0.25 is cycle -1, phase
        // 0.75. As a float the fraction can round up to 1, which the test below turns into 0.
        const double cycle = std::floor (position);
        float ph = (float) (position - cycle);
        if (ph >= 1.0f)
            ph = 0.0f;
        phase.store (ph, std::memory_order_relaxed);

        if (m == drawMode)
        {
            output.store (evalCurve (curve.nodes.data(), count, ph), std::memory_order_relaxed);
            return;
        }

        const auto c = (int64_t) juce::jlimit (-1.0e15, 1.0e15, cycle);
        auto slotOf = [] (int64_t k) { return (size_t) (((k % 16) + 16) % 16); };
        if (c != randomCycle)
        {
            // A step backwards, a first use or a jump of more than 15 cycles leaves nothing in the
            // table worth keeping, so all sixteen levels are drawn again.
            if (c < randomCycle || randomCycle < 0 || c - randomCycle > 15)
            {
                randomCycle = c;
                for (auto& level : randomLevels)
                    level = random.nextFloat();
                if (c >= 0)
                    randomTarget = randomLevels[slotOf (c)];
            }
            else
            {
                // The table holds the levels of sixteen cycles from the current one on. Moving
                // from 5 to 7 redraws slots 5 and 6, which now stand for cycles 21 and 22, and
                // uses the level already drawn for 7.
                for (int64_t i = randomCycle; i < c; ++i)
                    randomLevels[slotOf (i)] = random.nextFloat();
                randomCycle = c;
                randomTarget = randomLevels[slotOf (c)];
            }
        }

        const float smooth = read (smoothValue, 0.0f);
        const double s = std::isfinite (smooth) ? juce::jlimit (0.0f, 3.0f, smooth) : 0.0;
        // A setting of 3 makes the smoothing time one whole cycle; 1.5 on a 2 s cycle gives 1 s.
        const double tau = cycleSeconds * s / 3.0;
        randomSmoothSeconds = tau;
        if (tau < 0.0001)
            output.store (randomTarget, std::memory_order_relaxed);
        else
        {
            const double o = output.load (std::memory_order_relaxed);
            output.store ((float) (randomTarget + (o - randomTarget) * dsp::onePole::poleOver (static_cast<double> (n), tau * sampleRate)),
                          std::memory_order_relaxed);
        }
        return;
    }

    const float k = (float) juce::jmax (n, 1);
    const float sr = (float) sampleRate;

    if (m == followMode)
    {
        const float lawRaw = read (followLawValue, 0.0f);
        const int law = dsp::choiceIndex (lawRaw, 3);
        const float gain = dsp::dbToGain (read (followGainValue, 0.0f));
        const float thrLin = followThresholdValue != nullptr ? dsp::dbToGain (read (followThresholdValue, -60.0f)) : 0.001f;
        // The per-sample factor raised to k does k samples in one step, so the speed doesn't
        // depend on how the sub-blocks are cut.
        const float a = std::pow (dsp::onePole::pole (std::fmax (read (attackValue, 8.0f), 0.01f) * 0.001f, sr), k);
        const float b = std::pow (dsp::onePole::pole (std::fmax (read (releaseValue, 120.0f), 0.01f) * 0.001f, sr), k);

        if (law == 2)
        {
            const float p = std::pow (dsp::onePole::pole (0.01f, sr), k);
            followPeak = std::fmax (p * followPeak, keyLevel);
            const float c = followSmoothed < followPeak ? a : b;
            followSmoothed = c * followSmoothed + (1.0f - c) * followPeak;
            output.store (clampUnit ((followSmoothed - thrLin) * gain), std::memory_order_relaxed);
        }
        else
        {
            float v = keyLevel * gain;
            // Maps -36 dB to 0 and -6 dB to 1, so -21 dB gives 0.5.
            if (law == 1)
                v = (dsp::gainToDb (v, -120.0f) + 36.0f) / 30.0f;
            const float target = clampUnit (v);
            const float c = followSmoothed < target ? a : b;
            followSmoothed = c * followSmoothed + (1.0f - c) * target;
            output.store (clampUnit (followSmoothed), std::memory_order_relaxed);
        }
        // Without this, a value that is not finite would feed itself back into later calls.
        if (! std::isfinite (followSmoothed))
            followSmoothed = followPeak = 0.0f;
        return;
    }

    // ADSR
    const float level = trigger.level;
    const float thrLin = thresholdValue != nullptr ? dsp::dbToGain (read (thresholdValue, -30.0f)) : dsp::dbToGain (-30.0f);
    const float attack = 0.001f * read (adsrAttackValue, 1.0f);
    const float decay = 0.001f * read (adsrDecayValue, 100.0f);
    const float release = 0.001f * read (adsrReleaseValue, 300.0f);
    const float sustain = read (adsrSustainValue, 1.0f);

    const float q = std::pow (dsp::onePole::pole (0.01f, sr), k);
    adsrDetector = adsrDetector < level ? level : q * adsrDetector;
    // An open gate closes at 0.7 of the opening level, about 3 dB lower, so it doesn't chatter: at
    // -30 dB it opens above 0.0316 and closes at 0.0221.
    const bool over = adsrDetector > (adsrGate ? 0.7f * thrLin : thrLin);

    // A straight fall sized for full scale: from 1 it takes the whole release time, from 0.5 half
    // of it. The minimum of one sample avoids a division by zero.
    auto releaseStep = [&] { adsrLevel = std::fmax (adsrLevel - k / std::fmax (release * sr, 1.0f), 0.0f); };

    // Only the stage restarts. adsrLevel isn't cleared, so a new hit during the release climbs
    // from where the level stands.
    if (over && ! adsrGate)
        adsrStage = 0;
    if (over)
    {
        adsrGate = true;
        if (adsrStage == 0)
        {
            adsrLevel += k / std::fmax (attack * sr, 1.0f);
            if (adsrLevel >= 1.0f)
            {
                adsrLevel = 1.0f;
                adsrStage = 1;
            }
        }
        else if (adsrStage == 1)
        {
            const float sus = clampUnit (sustain);
            // The slope is scaled by the distance to cover, so the decay time holds for any
            // sustain below 1: with sustain 0.4 and 100 ms, the level falls by 0.6 in 100 ms.
            adsrLevel = std::fmax (adsrLevel - k / std::fmax (decay * sr, 1.0f) * (1.0f - sus), sus);
        }
        else
        {
            releaseStep();
        }
    }
    else
    {
        adsrStage = 2;
        adsrGate = false;
        releaseStep();
    }
    if (! std::isfinite (adsrLevel))
        adsrLevel = 0.0f;
    output.store (adsrLevel, std::memory_order_relaxed);
}
} // namespace tolvar
