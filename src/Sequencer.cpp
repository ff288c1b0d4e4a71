/*
 * Keeps the modulation routes and the step sequencer's scenes as snapshots, and works out row
 * outputs from the beat. An edit clones the owned snapshot, changes the copy and publishes it by
 * an atomic pointer store; the replaced one waits in a RetireLists that a 500 ms timer advances.
 * The audio thread must enter readers() before it loads a pointer, or the snapshot could be freed
 * while in use. A row's output follows from its fields, its seed and the beat alone, so jumping
 * back to a beat gives the same result again.
 */
#include "Sequencer.h"

#include "ModulationEngine.h"
#include "dsp/ClampedIndex.h"
#include "dsp/TempoDivisions.h"

#include <cmath>

namespace tolvar
{
namespace
{
    // Each kind of random choice mixes in its own salt, so one key gives separate draws for
    // direction, probability and variation. Changing a salt changes what stored seeds play.
    constexpr uint64_t randomDirectionSalt = 0xd6e8feb86659fd93ull;
    constexpr uint64_t probabilitySalt = 0xadd1fd70ccb3fb26ull;
    constexpr uint64_t gateVariationSalt = 0x84bafc29330df8b9ull;
    constexpr uint64_t valueVariationSalt = 0x5ba3fae19967f64cull;

    // Limits a value to a range; a NaN gives the fallback, so stored rows stay usable.
    float limited (float v, float lo, float hi, float fallback) noexcept
    {
        return std::isnan (v) ? fallback : juce::jlimit (lo, hi, v);
    }

    // Division in C++ rounds towards zero, which would put steps just before beat 0 into cycle 0.
    // Here -1 over 16 has quotient 0 and remainder -1, so the result is -1.
    int64_t floorDiv (int64_t a, int64_t b) noexcept
    {
        const int64_t q = a / b;
        return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
    }

    // For a positive b the result lies in 0..b-1 even when a is negative: -1 and 16 give 15.
    int64_t positiveMod (int64_t a, int64_t b) noexcept { return ((a % b) + b) % b; }

    // Playback never trusts a row's length beyond the step arrays.
    int playableLength (const SequencerRow& row) noexcept { return juce::jmin ((int) row.length, SequencerRow::maxSteps); }
} // namespace

// The arithmetic wraps modulo 2^64, and each step can be inverted, so different inputs never give
// the same result.
uint64_t splitMix64 (uint64_t z) noexcept
{
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

//==============================================================================
ModMatrix::ModMatrix()
{
    // An empty list is published before anything can read, so readers need not expect a null
    // pointer from the start.
    owner = std::make_shared<Core>();
    current.store (owner.get(), std::memory_order_release);
    startTimer (500);
}

ModMatrix::~ModMatrix()
{
    // No callback may reach retire once the members start to be destroyed.
    stopTimer();
}

std::shared_ptr<ModMatrix::Core> ModMatrix::cloneOwner() const
{
    auto copy = std::make_shared<Core>();
    // Assigning into a new Core keeps the capacity its constructor reserved, which copying the
    // vector would not promise. owned() is the pending edit while a batch holds one, so edits in a
    // batch build on each other.
    copy->routes.assign (owned().routes.begin(), owned().routes.end());
    return copy;
}

void ModMatrix::publish (std::shared_ptr<Core> next)
{
    if (next == nullptr)
        return;
    if (batching > 0)
    {
        // An earlier pending edit is simply dropped: it was never published, so no reader can hold
        // it and it need not be retired.
        batched = std::move (next);
        return;
    }
    // The audio thread switches first; it never waits for the lock below.
    current.store (next.get(), std::memory_order_release);
    retire.replace (owner, std::move (next));
}

void ModMatrix::endBatch()
{
    // Batches nest, and only the outermost end publishes. An end without a begin does nothing.
    if (batching <= 0 || --batching > 0 || batched == nullptr)
        return;
    auto next = std::move (batched);
    // Replacing an empty list with another empty one would only add a snapshot to the waiting
    // list.
    if (! (next->routes.empty() && owner->routes.empty()))
        publish (std::move (next));
}

int ModMatrix::addRoute (const ModRoute& route)
{
    if ((int) owned().routes.size() >= maxRoutes)
        return -1;
    auto copy = cloneOwner();
    copy->routes.push_back (route);
    const int index = (int) copy->routes.size() - 1;
    publish (std::move (copy));
    return index;
}

void ModMatrix::timerCallback()
{
    retire.advance();
}

//==============================================================================
SequencerRow& SequencerRow::operator= (const SequencerRow& other)
{
    // Written out by hand because atomics cannot be copied. The copy constructor and the clones
    // come through here, so a new field must be added too or it falls back to its default with the
    // next edit.
    dest = other.dest;
    destSlot = other.destSlot;
    length = other.length;
    division = other.division;
    smoothing = other.smoothing;
    amount = other.amount;
    steps = other.steps;
    muted = other.muted;
    gate = other.gate;
    gateLength = other.gateLength;
    ties = other.ties;
    probability = other.probability;
    ratchets = other.ratchets;
    direction = other.direction;
    swing = other.swing;
    vary = other.vary;
    seed = other.seed;
    // Carrying the play fields over lets the panel go on showing the last position until the new
    // snapshot is evaluated. The three are loaded one by one, so they may come from different
    // evaluations.
    playPosition.store (other.playPosition.load (std::memory_order_relaxed), std::memory_order_relaxed);
    playStep.store (other.playStep.load (std::memory_order_relaxed), std::memory_order_relaxed);
    playValue.store (other.playValue.load (std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

double SequencerRow::randomUnit (int64_t key, uint64_t salt) const noexcept
{
    const uint64_t z = splitMix64 (((uint64_t) seed << 32) ^ salt ^ (uint64_t) key);
    // The top 53 bits fill a double's precision, and dividing by 2^53 keeps the largest result
    // just below 1.
    return (double) (z >> 11) * (1.0 / 9007199254740992.0);
}

int SequencerRow::patternIndex (int64_t k) const noexcept
{
    const int L = playableLength (*this);
    if (L <= 0)
        return 0;

    switch (direction)
    {
        case 1:
            // Backwards: with four steps, k = 0, 1, 2, 3 gives 3, 2, 1, 0.
            return L - 1 - (int) positiveMod (k, L);
        case 2:
        {
            // A single step would make the period 0, and the remainder below would divide by it.
            if (L == 1)
                return 0;
            // Back and forth without repeating the ends: four steps have a period of 6 and play 0
            // 1 2 3 2 1. For m = 4 the index is 6 - 4 = 2.
            const int64_t period = 2 * L - 2;
            const int m = (int) positiveMod (k, period);
            return m < L ? m : (int) period - m;
        }
        case 3:
            // Drawn afresh for each k, so an index can come twice in a row, but the same k gives
            // the same index whenever it is asked for.
            return dsp::clampedIndex (L * randomUnit (k, randomDirectionSalt), 0, L - 1);
        default:
            return (int) positiveMod (k, L);
    }
}

float SequencerRow::valueOutput (int64_t k) const noexcept
{
    const int L = playableLength (*this);
    if (L <= 0)
        return 0.0f;
    const int idx = patternIndex (k);

    const float p = probability[(size_t) idx];
    // The draw is keyed by the absolute step, not the index, so a step can play in one pass and
    // drop out in the next.
    if (p < 1.0f && (p <= 0.0f || ! (p > randomUnit (k, probabilitySalt))))
        return 0.0f;

    float v = steps[(size_t) idx];
    if (vary > 0.0f)
    {
        const int64_t cycle = floorDiv (k, L);
        // Maps the unit to -1..1 and scales it: with vary 0.2, a draw of 0.75 adds 0.1. The key
        // gives each cycle a block of 32 numbers, one per possible index, so cycle 1, index 3 is
        // 35 and meets no other pair. An index visited twice within a cycle gets the same offset.
        v += (float) (2.0 * randomUnit (cycle * 32 + idx, valueVariationSalt) - 1.0) * vary;
    }
    // The variation can push a step outside the range, so the limit has to come last.
    return limited (v, -1.0f, 1.0f, 0.0f);
}

void SequencerRow::evaluate (double b0) noexcept
{
    const int L = playableLength (*this);
    if (L <= 0)
        return;

    const double beats = dsp::tempoDivision (division).beats;
    // The tiny offset puts a beat that rounding left just short of a boundary into the step it
    // should start.
    double x = b0 / beats + 0.0000001;
    if (! std::isfinite (x))
        x = 0.0;
    // Within this range the conversion to int64_t is defined and a double still tells whole steps
    // apart.
    x = juce::jlimit (-1.0e15, 1.0e15, x);

    const double sw = std::isnan (swing) ? 0.0 : juce::jlimit (0.0, 0.5, (double) swing);
    // Swing works on pairs: the even step lasts 1 + sw and the odd one 1 - sw, so a pair still
    // takes two steps. With x = 5.3 and sw = 0.25, pairStart is 4 and r is 1.3, past 1.25, so k is
    // 5, starting at 5.25 and lasting 0.75. As sw is at most 0.5, duration never reaches zero.
    const double pairStart = 2.0 * std::floor (x / 2.0);
    const double r = x - pairStart;
    int64_t k;
    double start, duration;
    if (r < 1.0 + sw)
    {
        k = (int64_t) pairStart;
        start = pairStart;
        duration = 1.0 + sw;
    }
    else
    {
        k = (int64_t) pairStart + 1;
        start = pairStart + 1.0 + sw;
        duration = 1.0 - sw;
    }
    const float frac = (float) juce::jlimit (0.0, 1.0, (x - start) / duration);

    const int idx = patternIndex (k);
    playPosition.store ((float) idx + frac, std::memory_order_relaxed);
    playStep.store (idx, std::memory_order_relaxed);

    float out = 0.0f;
    if (gate)
    {
        bool on = steps[(size_t) idx] > 0.5f;
        const int64_t cycle = floorDiv (k, L);
        // Flips the gate for this cycle. Draws stay below 1, so a vary of 1 flips every step.
        if (vary > 0.0f && vary > randomUnit (cycle * 32 + idx, gateVariationSalt))
            on = ! on;

        const float p = probability[(size_t) idx];
        const bool plays = on && (p >= 1.0f || (p > 0.0f && p > randomUnit (k, probabilitySalt)));
        if (plays)
        {
            // Splits the step into R equal hits, w being the position within the current one.
            // Three hits at frac 0.5 give 1.5, so hit 1 at w = 0.5, which a gateLength of 0.6
            // keeps open.
            const int R = juce::jlimit (1, 4, (int) ratchets[(size_t) idx]);
            const int sub = dsp::clampedIndex (frac * (float) R, 0, R - 1);
            const float w = frac * (float) R - (float) sub;
            const bool tied = ((ties >> idx) & 1u) != 0;
            // A tie holds only the last hit open up to the next step; the hits before it still
            // close by gateLength.
            out = ((sub == R - 1 && tied) || gateLength > w) ? 1.0f : 0.0f;
        }
    }
    else
    {
        out = valueOutput (k);
        if (smoothing)
            out += frac * (valueOutput (k + 1) - out);
    }
    // Neither muted nor amount has been applied to this value.
    playValue.store (out, std::memory_order_relaxed);
}

//==============================================================================
Sequencer::Sequencer()
{
    for (int s = 0; s < numScenes; ++s)
    {
        sceneOwners[(size_t) s] = std::make_shared<Core>();
        currentScenes[(size_t) s].store (sceneOwners[(size_t) s].get(), std::memory_order_release);
    }
    startTimer (500);
}

Sequencer::~Sequencer()
{
    stopTimer();
}

std::shared_ptr<Sequencer::Core> Sequencer::cloneOwner (int scene) const
{
    const auto& source = ownedScene (scene);
    auto copy = std::make_shared<Core>();
    copy->rows.assign (source.rows.begin(), source.rows.end());
    return copy;
}

void Sequencer::publish (int scene, std::shared_ptr<Core> next)
{
    if (next == nullptr || scene < 0 || scene >= numScenes)
        return;
    if (batching > 0)
    {
        batchedScenes[(size_t) scene] = std::move (next);
        return;
    }
    currentScenes[(size_t) scene].store (next.get(), std::memory_order_release);
    retire.replace (sceneOwners[(size_t) scene], std::move (next));
}

void Sequencer::endBatch()
{
    if (batching <= 0 || --batching > 0)
        return;
    for (int s = 0; s < numScenes; ++s)
    {
        auto next = std::move (batchedScenes[(size_t) s]);
        // Scenes without an edit in the batch hold null here and are passed over, as are those
        // that stay empty.
        if (next != nullptr && ! (next->rows.empty() && sceneOwners[(size_t) s]->rows.empty()))
            publish (s, std::move (next));
    }
}

int Sequencer::selectedSceneClamped() const noexcept
{
    return juce::jlimit (0, numScenes - 1, (int) selectedScene.load (std::memory_order_relaxed));
}

int Sequencer::addRow (const juce::String& dest, int destSlot)
{
    if (rowCount() >= maxRows)
        return -1;

    // The seed is a shared field, so it is drawn once for all scenes. Every scene must keep the
    // same rows in the same order, because rowCount() looks at scene 0 only; adding, removing and
    // moving therefore go through all of them.
    const auto seed = (uint32_t) seedSource.nextInt();
    for (int s = 0; s < numScenes; ++s)
    {
        auto copy = cloneOwner (s);
        auto& row = copy->rows.emplace_back();
        row.dest = dest;
        row.destSlot = destSlot;
        row.seed = seed;
        publish (s, std::move (copy));
    }
    return rowCount() - 1;
}

void Sequencer::removeRow (int row)
{
    if (! validRow (row))
        return;
    for (int s = 0; s < numScenes; ++s)
    {
        auto copy = cloneOwner (s);
        copy->rows.erase (copy->rows.begin() + row);
        publish (s, std::move (copy));
    }
}

void Sequencer::moveRow (int from, int to)
{
    if (from == to || ! validRow (from) || ! validRow (to))
        return;
    for (int s = 0; s < numScenes; ++s)
    {
        auto copy = cloneOwner (s);
        // Copied before the erase destroys it. The index to counts in the shortened list, so the
        // row ends up exactly there: moving 1 to 3 in A B C D gives A C D B.
        SequencerRow moved = copy->rows[(size_t) from];
        copy->rows.erase (copy->rows.begin() + from);
        copy->rows.insert (copy->rows.begin() + to, moved);
        publish (s, std::move (copy));
    }
}

void Sequencer::editSelectedScene (int row, const std::function<void (SequencerRow&)>& change)
{
    const int scene = selectedScene.load (std::memory_order_relaxed);
    // An out-of-range selection drops the edit here, whereas selectedSceneClamped() would move it
    // to the nearest scene.
    if (! validRow (row) || scene < 0 || scene >= numScenes)
        return;
    auto copy = cloneOwner (scene);
    change (copy->rows[(size_t) row]);
    publish (scene, std::move (copy));
}

void Sequencer::setStep (int row, int step, float value)
{
    if (step >= 0 && step < SequencerRow::maxSteps)
        editSelectedScene (row, [=] (SequencerRow& r) { r.steps[(size_t) step] = limited (value, -1.0f, 1.0f, 0.0f); });
}

void Sequencer::setMuted (int row, bool muted)
{
    editSelectedScene (row, [=] (SequencerRow& r) { r.muted = muted; });
}

void Sequencer::setTie (int row, int step, bool tied)
{
    // The bound also keeps the shift below the 32 bits of ties.
    if (step >= 0 && step < SequencerRow::maxSteps)
        editSelectedScene (row, [=] (SequencerRow& r) { r.ties = tied ? (r.ties | (1u << step)) : (r.ties & ~(1u << step)); });
}

void Sequencer::setPattern (int row, const SequencerRow& source, int scene)
{
    if (! validRow (row))
        return;
    // A negative scene means the selected one, and a number too high means the last.
    const int target = scene < 0 ? selectedSceneClamped() : juce::jmin (scene, numScenes - 1);

    for (int s = 0; s < numScenes; ++s)
    {
        auto copy = cloneOwner (s);
        auto& r = copy->rows[(size_t) row];
        // Fields shared by the scenes are written to each of them, and the destination is left as
        // it was. Values are limited on the way in, with NaN replaced by a fallback.
        r.length = juce::jlimit (1, SequencerRow::maxSteps, (int) source.length);
        r.division = juce::jlimit (0, 13, (int) source.division);
        r.smoothing = source.smoothing;
        r.amount = limited (source.amount, -1.0f, 1.0f, 0.0f);
        r.gate = source.gate;
        r.gateLength = limited (source.gateLength, 0.05f, 1.0f, 1.0f);
        r.direction = juce::jlimit (0, 3, (int) source.direction);
        r.swing = limited (source.swing, 0.0f, 0.5f, 0.0f);
        r.vary = limited (source.vary, 0.0f, 1.0f, 0.0f);
        r.seed = source.seed;

        // Steps, mute, ties, probability and ratchets belong to one scene, so the others keep
        // theirs.
        if (s == target)
        {
            r.muted = source.muted;
            r.ties = source.ties;
            for (size_t i = 0; i < (size_t) SequencerRow::maxSteps; ++i)
            {
                r.steps[i] = limited (source.steps[i], -1.0f, 1.0f, 0.0f);
                r.probability[i] = limited (source.probability[i], 0.0f, 1.0f, 1.0f);
                r.ratchets[i] = (uint8_t) juce::jlimit (1, 4, (int) source.ratchets[i]);
            }
        }
        publish (s, std::move (copy));
    }
}

void Sequencer::rotate (int row, int n)
{
    if (! validRow (row))
        return;
    SequencerRow copy = ownedScene (selectedSceneClamped()).rows[(size_t) row];
    const int L = playableLength (copy);
    if (L <= 0)
        return;

    auto rotated = copy;
    for (int i = 0; i < L; ++i)
    {
        // n may be negative or longer than the pattern: step 0 with n = -1 and 16 steps goes to
        // 15. Reading from copy and writing to rotated keeps moved steps and tie bits from being
        // read again.
        const auto to = (size_t) positiveMod ((int64_t) i + n, L);
        rotated.steps[to] = copy.steps[(size_t) i];
        const uint32_t bit = 1u << to;
        rotated.ties = ((copy.ties >> i) & 1u) != 0 ? (rotated.ties | bit) : (rotated.ties & ~bit);
    }
    setPattern (row, rotated, -1);
}

//==============================================================================
Sequencer::Core* Sequencer::publishedScene (int scene) const noexcept
{
    // The acquire pairs with the release store in publish, so the rows are seen complete. The
    // pointer is not const because evaluate writes the play fields in the published rows.
    return currentScenes[(size_t) juce::jlimit (0, numScenes - 1, scene)].load (std::memory_order_acquire);
}

Sequencer::Core* Sequencer::playingCore() const noexcept
{
    return publishedScene (playingScene.load (std::memory_order_relaxed));
}

double Sequencer::switchBeatFor (int mode, double beat, double beatsPerBar) noexcept
{
    if (mode != 0 && mode != 1)
        return beat;
    const double grid = mode == 1 ? 1.0 : (beatsPerBar > 1.0 ? beatsPerBar : 1.0);
    // Gives the next grid line strictly after the beat: in bars of 4, both 4 and 5 lead to 8. The
    // offset counts a beat a hair under a line as being on it.
    return (std::floor (beat / grid + 0.0000001) + 1.0) * grid;
}

void Sequencer::switchScene (double b0, const TempoProvider& tempo) noexcept
{
    const int selected = selectedSceneClamped();
    const int playing = playingScene.load (std::memory_order_relaxed);
    // Going back to the playing scene before the change is due cancels it.
    if (selected == playing)
    {
        armedScene.store (-1, std::memory_order_relaxed);
        return;
    }

    // The beat is worked out once per new selection. Doing it on each call would keep moving the
    // target ahead of the beat, and the change would never come.
    if (selected != armedScene.load (std::memory_order_relaxed))
    {
        armedScene.store (selected, std::memory_order_relaxed);
        // While the host is stopped its position stands still and a grid line would not be
        // reached, so the scene changes at once.
        const bool stoppedWithPosition = tempo.positionValid.load (std::memory_order_relaxed)
                                         && ! tempo.playing.load (std::memory_order_relaxed);
        const double beat = stoppedWithPosition ? b0
                                                : switchBeatFor (switchMode.load (std::memory_order_relaxed), b0,
                                                                 tempo.beatsPerBar.load (std::memory_order_relaxed));
        switchBeat.store (beat, std::memory_order_relaxed);
    }

    const int armed = armedScene.load (std::memory_order_relaxed);
    // Tolerates a beat that rounding left just short of the target. A change due at once passes in
    // the same call that armed it.
    if (armed >= 0 && b0 >= switchBeat.load (std::memory_order_relaxed) - 0.000000001)
    {
        playingScene.store (armed, std::memory_order_relaxed);
        armedScene.store (-1, std::memory_order_relaxed);
    }
}

void Sequencer::evaluateRows (double b0) noexcept
{
    if (auto* core = playingCore())
        for (auto& row : core->rows)
            row.evaluate (b0);
}

void Sequencer::timerCallback()
{
    retire.advance();
}
} // namespace tolvar
