/*
 * Turns the parameters of two trees into the values that other code reads, moved by LFOs, slot
 * envelopes, sequencer rows, glide, stereo spread and drift. The constructor builds one record per
 * parameter, and tick runs the sources, loads the records, applies routes and then rows, and
 * publishes. A forced tick works out afresh which records need attention and which stay active; an
 * ordinary tick handles the active ones alone. Records stay in place for the engine's life, so the
 * pointers and indexes handed out remain valid. Edits go into a clone that is then published,
 * while tick reads the published state.
 */
#include "ModulationEngine.h"

#include "ParameterIds.h"
#include "SlotControls.h"
#include "dsp/OnePole.h"

#include <cmath>
#include <cstring>

namespace tolvar
{
namespace pid
{
    // Bit n of a mask says that the note n semitones above the root belongs to the scale. Major,
    // 2741, has bits 0, 2, 4, 5, 7, 9 and 11 set.
    const Scale scales[numScales] = {
        { "Chromatic", 4095 },        { "Major", 2741 },            { "Minor", 1453 },
        { "Harmonic Minor", 2477 },   { "Dorian", 1709 },           { "Phrygian", 1451 },
        { "Lydian", 2773 },           { "Mixolydian", 1717 },       { "Locrian", 1387 },
        { "Major Pentatonic", 661 },  { "Minor Pentatonic", 1193 }, { "Major 7th", 2193 },
        { "Minor 7th", 1161 },        { "Diminished 7th", 585 },    { "Whole Tone", 1365 },
    };

    // Moves an offset in semitones to the closest one in scale k, with k clamped to the table. In
    // Major, 6 is not in the scale and becomes 5, while -2 becomes -1.
    int snapToScale (int b, int k) noexcept
    {
        const int mask = scales[juce::jlimit (0, numScales - 1, k)].mask;
        // The remainder of a negative number is negative in C++, so 12 is added and the remainder
        // taken again: -1 tests bit 11.
        auto inScale = [mask] (int offset) { return (mask >> (((offset % 12) + 12) % 12) & 1) != 0; };

        if (inScale (b))
            return b;

        for (int d = 1; d <= 6; ++d)
        {
            // At each distance the candidate nearer to zero is tried first.
            const int nearer = b > 0 ? b - d : b + d;
            const int farther = b > 0 ? b + d : b - d;
            if (inScale (nearer))
                return nearer;
            if (inScale (farther))
                return farther;
        }
        // Six steps each way cover all twelve notes, so only a mask without notes gets here.
        return b;
    }

    // The kind tells applyPitchRoute how to count semitones: 1 for a frequency in Hz, 2 for a
    // value already in semitones, 3 for a ratio, and 0 for a parameter that is not a pitch.
    int pitchKindOf (const juce::String& key)
    {
        static const juce::StringArray hz { "filterclean.cutoff", "filterladder.cutoff", "filterdiode.cutoff",
                                            "filtersk.cutoff", "filter101.cutoff", "notch.freq", "dualfilter.freq",
                                            "bell.freq", "lowshelf.freq", "highshelf.freq", "eq.band0.freq",
                                            "eq.band1.freq", "eq.band2.freq", "eq.band3.freq", "comb.frequency",
                                            "ringmod.freq", "fm.rate", "stutter.freq" };
        static const juce::StringArray semitones { "pitch.pitch", "granular.pitch", "shimmer.pitch", "stutter.pitch",
                                                   "formant.shift", "vocoder.pitch", "vocoder.shift",
                                                   "octaver.interval", "resonator.note" };
        if (hz.contains (key))
            return 1;
        if (semitones.contains (key))
            return 2;
        return key == "spshift.scale" ? 3 : 0;
    }

    // Names the one parameter of an effect that drift moves. An effect without an entry gives an
    // empty name, and none of its parameters drift.
    juce::String driftParamName (const juce::String& effectKey)
    {
        static const std::pair<const char*, const char*> pairs[] = {
            { "filterclean", "cutoff" }, { "filterladder", "cutoff" }, { "filterdiode", "cutoff" },
            { "filtersk", "cutoff" }, { "filter101", "cutoff" }, { "notch", "freq" }, { "dualfilter", "freq" },
            { "formant", "vowel" }, { "bandpass", "center" }, { "comb", "frequency" }, { "twinfilter", "freq1" },
            { "delay", "time" }, { "twintap", "fbA" }, { "splinter", "delay" }, { "dubecho", "time" },
            { "echochamber", "time" }, { "scatter", "time" }, { "cascade", "center" }, { "reverb", "decay" },
            { "spreverb", "decay" }, { "shimmer", "shimmer" }, { "spring", "decay" }, { "plate", "decay" },
            { "reflect", "size" }, { "smear", "time" }, { "chorus", "depth" }, { "flanger", "depth" },
            { "phaser", "center" }, { "swirl", "frequency" }, { "ensemble", "depth" }, { "doubler", "detune" },
            { "valve", "input" }, { "tremolo", "depth" }, { "throb", "depth" }, { "autopan", "depth" },
            { "rotary", "balance" }, { "fm", "depth" }, { "ringmod", "freq" }, { "freqshift", "shift" },
            { "pitch", "fine" }, { "granular", "size" }, { "distortion", "drive" }, { "overload", "drive" },
            { "sat", "drive" }, { "clipper", "input" }, { "wavefolder", "fold" }, { "crush", "rate" },
            { "lofi", "factor" }, { "corrupt", "amount" }, { "tape", "wow" }, { "vinyl", "wow" },
            { "varispeed", "speed" }, { "slow", "speed" }, { "stutter", "freq" }, { "stretch", "stretch" },
            { "loudness", "amount" }, { "compress", "amount" }, { "comp", "threshold" }, { "pummel", "crush" },
            { "spcomp", "threshold" }, { "limiter", "input" }, { "duck", "amount" }, { "gate", "threshold" },
            { "transient", "attack" }, { "resonator", "brightness" }, { "spshift", "translate" },
            { "rotate", "rotate" }, { "twist", "center" }, { "mirror", "pivot" }, { "spread", "amount" },
            { "pan", "pan" }, { "utility", "width" }, { "gain", "gain" }, { "vocoder", "shift" },
            { "octaver", "tone" }, { "noise", "tone" }, { "magnetic", "amount" }, { "wobble", "amount" },
            { "toneeq", "tone" },
        };
        for (auto& [effect, name] : pairs)
            if (effectKey == effect)
                return name;
        return {};
    }
} // namespace pid

namespace
{
    // The audio thread shares these with other threads without locking.
    static_assert (std::atomic<double>::is_always_lock_free && std::atomic<float>::is_always_lock_free
                   && std::atomic<bool>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free
                   && std::atomic<void*>::is_always_lock_free);

    // Clamps to 0..1; a NaN gives 0, so bad input never reaches the range conversion.
    float clamp01 (float v) noexcept { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

    float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

    int nearestInt (float v, int fallback) noexcept
    {
        // The limit comes before the rounding, because a float too large for the integer type has
        // no defined result: 1.0e20 gives 1000000.
        return std::isfinite (v) ? (int) std::lround (juce::jlimit (-1.0e6f, 1.0e6f, v)) : fallback;
    }

    float loadRelaxed (const std::atomic<float>* p, float fallback) noexcept
    {
        return p != nullptr ? p->load (std::memory_order_relaxed) : fallback;
    }

    // Comparing bits rather than floats lets a NaN equal itself, so an unchanged NaN does not
    // count as a change at every tick.
    juce::uint32 bitsOf (float v) noexcept
    {
        juce::uint32 bits;
        std::memcpy (&bits, &v, sizeof (bits));
        return bits;
    }

    // Each tick starts a record it processes from the tree's value, unmodulated.
    void startFromTree (ModulationEngine::Slot& r) noexcept
    {
        // A record without a tree value goes on from what it last published. base stays at the set
        // value while work is moved, and publish reads the modulation from the difference.
        r.base = r.work = r.raw != nullptr ? r.raw->load (std::memory_order_relaxed) : r.value.load (std::memory_order_relaxed);
        r.modulated = false;
    }

    // Types count from 1, so the first key gives 1. An unknown key gives -1, which puts the record
    // among the globals.
    int effectTypeOfKey (const juce::String& effectKey)
    {
        for (int t = 0; t < pid::numEffectTypes; ++t)
            if (effectKey == pid::effectKeys[t])
                return t + 1;
        return -1;
    }

} // namespace

float ModulationEngine::Slot::normalise (float v) const noexcept
{
    return clamp01 (range.convertTo0to1 (v));
}

// The clamp holds a modulated sum inside the range: 0.9 plus 0.3 is taken as 1 and gives the top
// of the range.
float ModulationEngine::Slot::denormalise (float normalised) const noexcept
{
    return range.convertFrom0to1 (clamp01 (normalised));
}

//==============================================================================
ModulationEngine::ModulationEngine (juce::AudioProcessorValueTreeState& host,
                                    juce::AudioProcessorValueTreeState& effect,
                                    const TempoProvider& tempoProvider)
    : changes (host.processor.getParameters().size() + effect.processor.getParameters().size()),
      hostTree (host), tempo (tempoProvider)
{
    for (auto& pair : peakStore)
        for (auto& peak : pair)
            peak.store (-120.0f);
    // The seed is kept so that restartDrift can replay the same movement after each restart.
    driftSeed = juce::Random::getSystemRandom().nextInt64();
    driftRandom.setSeed (driftSeed);

    trigger = { 0.0f, 6.0f, 0.0f };

    records.reserve ((size_t) (host.processor.getParameters().size() + effect.processor.getParameters().size()));
    addRecords (host, false);
    addRecords (effect, true);

    indexById.reserve (records.size());
    // The host tree was added first, so its record is the one found if both trees use an
    // identifier.
    for (size_t i = 0; i < records.size(); ++i)
        indexById.emplace (records[i]->id, (int) i);   // the first record of an identifier wins

    for (int n = 0; n < numSlots; ++n)
    {
        auto& block = slotBlocks[(size_t) n];
        block.glideRecord = findRecord (pid::slotGlideID (n));
        block.stereoRecord = findRecord (pid::slotStereoID (n));
        block.driftRecord = findRecord (pid::slotDriftID (n));
        block.mixRecord = findRecord (pid::slotMixID (n));
        block.typeRecord = findRecord (pid::slotTypeID (n));
    }

    // Room for every record is set aside here, so that the ticks can fill these lists without
    // allocating. This holds because a record enters a list at most once per pass.
    activeList.reserve (records.size());
    inPlay.reserve (records.size());
    forcedRecords.reserve (records.size());
    watched.reserve (records.size());

    // One list per slot and effect type, at slot * numTypeEntries + type. Records that lack a slot
    // or a type go to the globals, which are in play whatever the slots hold.
    byType.resize ((size_t) (numSlots * pid::numTypeEntries));
    for (auto& record : records)
    {
        if (record->type >= 0 && record->slot >= 0)
            byType[(size_t) (record->slot * pid::numTypeEntries + record->type)].push_back (record.get());
        else
            globals.push_back (record.get());
    }

    // Needs the type records and both groupings from above. The empty inPlay list makes this first
    // call build everything.
    updateInPlay();

    magnitude = findRecord ("magnitude");
    // These records shape other values or are scaled by the magnitude. decideActive keeps them
    // active while the mixes are being scaled.
    for (auto& block : slotBlocks)
        for (auto* record : { block.glideRecord, block.stereoRecord, block.driftRecord, block.mixRecord })
            if (record != nullptr)
                record->always = true;
    if (magnitude != nullptr)
        magnitude->always = true;

    // The sources receive this engine, so they are set up last, when records can be looked up.
    for (int i = 0; i < numLfos; ++i)
        lfoBank[(size_t) i].init (i, *this, tempo);
    // Each slot owns two neighbouring envelopes: number 5 is the second one of slot 2.
    // swapSlotModulation relies on this layout.
    for (int e = 0; e < numEnvelopes; ++e)
        envelopeBank[(size_t) e].init (e / 2, e % 2, *this, tempo);
}

ModulationEngine::~ModulationEngine() = default;

void ModulationEngine::addRecords (juce::AudioProcessorValueTreeState& tree, bool effectTree)
{
    const auto& parameters = tree.processor.getParameters();
    // Maps the tree's parameter index to a record index, with -1 for parameters that get no
    // record. Without the map, indexes would go wrong after a skipped parameter and in the second
    // tree.
    std::vector<int> recordOfParameter ((size_t) parameters.size(), -1);
    for (int index = 0; index < parameters.size(); ++index)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        if (ranged == nullptr || dynamic_cast<SlotControl*> (ranged) != nullptr)   // the proxies have no record
            continue;
        recordOfParameter[(size_t) index] = (int) records.size();

        auto record = std::make_unique<Slot>();
        record->id = ranged->getParameterID();
        record->raw = tree.getRawParameterValue (record->id);
        record->range = ranged->getNormalisableRange();
        record->minValue = record->range.start;
        record->maxValue = record->range.end;
        record->isFloat = dynamic_cast<juce::AudioParameterFloat*> (ranged) != nullptr;
        record->isBool = dynamic_cast<SnappedBool*> (ranged) != nullptr;
        // Kept in real units, as applyRows compares it with the tree's value.
        record->defaultValue = ranged->convertFrom0to1 (ranged->getDefaultValue());

        if (effectTree)
        {
            record->slot = pid::slotOfParameter (record->id);
            // Drops the first two dotted parts: slot.3.filterclean.cutoff becomes
            // filterclean.cutoff, and the effect key is then filterclean.
            const auto key = record->id.fromFirstOccurrenceOf (".", false, false).fromFirstOccurrenceOf (".", false, false);
            record->pitchKind = pid::pitchKindOf (key);
            const auto effectKey = key.upToFirstOccurrenceOf (".", false, false);
            const auto driftName = pid::driftParamName (effectKey);
            record->drifts = driftName.isNotEmpty() && key.fromFirstOccurrenceOf (".", false, false) == driftName;
            record->type = effectTypeOfKey (effectKey);
        }

        // Readers that bind before the first tick find the set value here.
        if (record->raw != nullptr)
        {
            const float v = record->raw->load();
            record->value.store (v);
            record->display.store (v, std::memory_order_relaxed);
        }
        records.push_back (std::move (record));
    }
    changes.watch (tree.processor, std::move (recordOfParameter));
}

//==============================================================================
ModulationEngine::Slot* ModulationEngine::findRecord (juce::StringRef identifier) const
{
    auto it = indexById.find (juce::String (identifier));
    return it != indexById.end() ? records[(size_t) it->second].get() : nullptr;
}

std::atomic<float>* ModulationEngine::bindValue (juce::StringRef identifier) const
{
    auto* record = bindRecord (identifier);
    return record != nullptr ? &record->value : nullptr;
}

// An unknown identifier gives null and is counted in unmatched.
ModulationEngine::Slot* ModulationEngine::bindRecord (juce::StringRef identifier) const
{
    auto* record = findRecord (identifier);
    if (record != nullptr)
        record->bound.store (true, std::memory_order_relaxed);
    else
        unmatched.fetch_add (1, std::memory_order_relaxed);
    return record;
}

ModulationEngine::Slot* ModulationEngine::bindStereoPair (juce::StringRef identifier)
{
    auto* record = bindRecord (identifier);
    if (record != nullptr && ! record->pairRequested.load (std::memory_order_acquire))
    {
        // Both sides are filled before the flag is released, so a thread that sees the flag also
        // sees usable values. The raised bindings count makes the next forced tick rebuild its
        // watch list. Binding the same pair again does nothing.
        const float v = record->value.load (std::memory_order_relaxed);
        record->left.store (v, std::memory_order_relaxed);
        record->right.store (v, std::memory_order_relaxed);
        record->pairRequested.store (true, std::memory_order_release);
        bindings.fetch_add (1, std::memory_order_release);
    }
    return record;
}

ModulationEngine::Slot* ModulationEngine::bindDisplay (juce::StringRef identifier) const
{
    auto* record = findRecord (identifier);
    if (record != nullptr && ! record->displayBound.load (std::memory_order_acquire))
    {
        // The flag is set before the count goes up, so a forced tick that sees the new count finds
        // the flag when it rebuilds the watch list.
        record->displayBound.store (true, std::memory_order_release);
        bindings.fetch_add (1, std::memory_order_release);
    }
    return record;
}

// The index stays good for the engine's life. An unknown identifier gives -1, which recordAt turns
// into null.
int ModulationEngine::resolveDestSlot (juce::StringRef identifier) const
{
    auto it = indexById.find (juce::String (identifier));
    return it != indexById.end() ? it->second : -1;
}

ModulationEngine::Slot* ModulationEngine::recordAt (int index) const noexcept
{
    return index >= 0 && index < (int) records.size() ? records[(size_t) index].get() : nullptr;
}

//==============================================================================
void ModulationEngine::updateInPlay() noexcept
{
    bool changed = inPlay.empty();

    for (auto& block : slotBlocks)
    {
        if (block.typeRecord == nullptr || block.typeRecord->raw == nullptr)
            continue;
        const float v = block.typeRecord->raw->load (std::memory_order_relaxed);
        const auto bits = bitsOf (v);
        if (bits == block.typeBits)
            continue;
        block.typeBits = bits;
        const int t = nearestInt (v, -1);
        // The bits can change while the rounded type stays the same, as from 2.0 to 2.1. Only a
        // new type calls for a rebuild.
        if (t != block.lastType)
        {
            block.lastType = t;
            changed = true;
        }
    }

    if (! changed)
        return;
    // The next collection has to take up all records in play, since those of the new type have not
    // followed the tree while dormant.
    fullPassDue = true;

    auto typeList = [this] (int n) -> const std::vector<Slot*>* {
        const int t = slotBlocks[(size_t) n].lastType;
        // Type 0, or one outside the table, means that the slot brings no records into play.
        if (t < 1 || t > pid::numEffectTypes)
            return nullptr;
        return &byType[(size_t) (n * pid::numTypeEntries + t)];
    };

    // A type that comes back into play starts without stale glide.
    for (int n = 0; n < numSlots; ++n)
        if (auto* list = typeList (n))
            for (auto* record : *list)
                if (record->dormant.load (std::memory_order_relaxed))
                {
                    record->glideOffset = 0.0f;
                    record->glideWasOn = false;
                }

    // All slot records are put to sleep first, and the lists in play wake theirs below. The glide
    // reset above has to come before this, because it asks which records were dormant until now.
    for (auto& record : records)
        record->dormant.exchange (record->type >= 0 && record->slot >= 0);

    inPlay.assign (globals.begin(), globals.end());
    for (int n = 0; n < numSlots; ++n)
        if (auto* list = typeList (n))
            for (auto* record : *list)
            {
                inPlay.push_back (record);
                record->dormant.exchange (false);
            }
}

// Applies glide, drift and stereo spread in that order and stores the results for the readers. The
// slot's coefficients have to be worked out before this runs.
void ModulationEngine::publish (Slot& r) noexcept
{
    if (r.slot >= 0 && r.slot < numSlots)
    {
        const auto& b = slotBlocks[(size_t) r.slot];
        const bool glideOn = b.glideCoef < 1.0f && r.isFloat && ! r.isBool;

        if (glideOn && (r.work != r.base || r.glideOffset != 0.0f))
        {
            // Glide smooths the modulation and not the set value, so a parameter moved by hand
            // follows at once. With a base of 0.5, a target of 0.9, an old offset of 0.2 and a
            // coefficient of 0.25, the offset becomes 0.25 and the value 0.75.
            const float nb = r.normalise (r.base);
            const float nw = r.normalise (r.work);
            float d = nw - nb;
            // When glide has just come on there is no earlier offset to start from, so the first
            // one is taken whole.
            if (r.glideWasOn)
                d = r.glideOffset + (d - r.glideOffset) * b.glideCoef;
            r.glideOffset = d;
            // The offset would only creep towards zero. Ending it here lets decideActive drop the
            // record.
            if (std::abs (d) < 0.000001f && r.work == r.base)
                r.glideOffset = d = 0.0f;
            r.work = r.denormalise (nb + d);
        }
        r.glideWasOn = glideOn;

        // Drift is added after the glide, which therefore does not smooth it.
        if (r.drifts && b.driftOffset != 0.0f && r.isFloat && ! r.isBool)
            r.work = r.denormalise (r.normalise (r.work) + b.driftOffset);

        if (r.pairRequested.load (std::memory_order_acquire))
        {
            float left = r.work, right = r.work;
            if (b.stereoOffset != 0.0f)
            {
                // The sides move apart by the same normalised step: 0.5 with an offset of 0.1
                // gives 0.6 left and 0.4 right. Near an end of the range the clamp stops one side
                // sooner.
                const float n = r.normalise (r.work);
                left = r.denormalise (n + b.stereoOffset);
                right = r.denormalise (n - b.stereoOffset);
            }
            r.left.store (left, std::memory_order_relaxed);
            r.right.store (right, std::memory_order_relaxed);
        }
    }

    r.value.store (r.work, std::memory_order_relaxed);

    // While a hold count runs, the display keeps its value and each publish takes one off the
    // count.
    if (r.displayHold > 0)
        --r.displayHold;
    else
        r.display.store (r.work, std::memory_order_relaxed);
}

// Tells whether a record can change between forced ticks. It has to run after publish, which
// updates the glide offset it looks at.
bool ModulationEngine::decideActive (const Slot& r) const noexcept
{
    if (r.modulated || r.glideOffset != 0.0f || (r.always && mixesScaled))
        return true;
    if (r.slot < 0 || r.slot >= numSlots)
        return false;
    const auto& b = slotBlocks[(size_t) r.slot];
    if (r.drifts && b.driftRecord != nullptr && b.driftRecord->work > 0.0f)
        return true;
    return r.pairRequested.load (std::memory_order_relaxed) && b.stereoOffset != 0.0f;
}

//==============================================================================
void ModulationEngine::prepare (double newSampleRate, int newBlockSize)
{
    // Set before the forced tick below, which already uses the rate for glide, drift and the beat
    // clock.
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    // A tick runs the sources before it publishes the values they read: without this one the first
    // block would run the LFOs at the rates of the sound played before, and their phases keep that.
    tick (0, true);
    for (auto& lfo : lfoBank)
        lfo.prepare (newSampleRate, newBlockSize);
    for (auto& env : envelopeBank)
    {
        env.sampleRate = newSampleRate;
        env.resetRunningState();
    }
    stepSequencer.beatClock = 0.0;
    restartDrift();
}

void ModulationEngine::reset() noexcept
{
    // A forced tick of zero samples reloads the values without moving time on. Unlike prepare,
    // this leaves the sequencer's clock as it is.
    tick (0, true);
    for (auto& env : envelopeBank)
        env.resetRunningState();
    restartDrift();
}

void ModulationEngine::restartDrift() noexcept
{
    driftRandom.setSeed (driftSeed);
    for (auto& b : slotBlocks)
    {
        // With the timers at zero, the next advance draws new targets straight away, from the
        // start of the seeded sequence.
        b.driftOffset = b.driftSlow = b.driftSlowTarget = b.driftFast = b.driftFastTarget = 0.0f;
        b.driftSlowTimer = b.driftFastTimer = 0.0f;
    }
}

const std::vector<ModulationEngine::Slot*>& ModulationEngine::recordsOfType (int slot, int type) const noexcept
{
    // Neither argument is checked: both have to lie inside the table built by the constructor.
    return byType[static_cast<size_t> (slot * pid::numTypeEntries + type)];
}

void ModulationEngine::showPositions() noexcept
{
    for (size_t i = 0; i < lfoBank.size(); ++i)
        shown.lfoPhase[i].store (lfoBank[i].shownPhase.load (std::memory_order_relaxed), std::memory_order_relaxed);
    int count = 0;
    if (const auto* core = stepSequencer.playingCore())
        for (const auto& row : core->rows)
        {
            // The display arrays hold maxRows entries, so later rows play without being shown.
            if (count == Sequencer::maxRows)
                break;
            const auto i = static_cast<size_t> (count++);
            shown.rowPosition[i].store (row.playPosition.load (std::memory_order_relaxed), std::memory_order_relaxed);
            shown.rowStep[i].store (row.playStep.load (std::memory_order_relaxed), std::memory_order_relaxed);
        }
    shown.rows.store (count, std::memory_order_relaxed);
}

ModulationEngine::Positions ModulationEngine::positions() const noexcept
{
    // Each value is read on its own: a row count taken mid-update can pair with a position of the
    // tick before, which a display shows for one frame at most.
    Positions p;
    for (size_t i = 0; i < p.lfoPhase.size(); ++i)
        p.lfoPhase[i] = shown.lfoPhase[i].load (std::memory_order_relaxed);
    // The limit keeps the loop below inside the arrays.
    p.rows = juce::jlimit (0, Sequencer::maxRows, shown.rows.load (std::memory_order_relaxed));
    for (size_t i = 0; i < static_cast<size_t> (p.rows); ++i)
    {
        p.rowPosition[i] = shown.rowPosition[i].load (std::memory_order_relaxed);
        p.rowStep[i] = shown.rowStep[i].load (std::memory_order_relaxed);
    }
    return p;
}

void ModulationEngine::tick (int numSamples, bool force) noexcept
{
    // Both scopes span the whole tick, because several of its steps follow pointers to the
    // published routes and rows.
    const AudioReaders::Scope routesRead (routeMatrix.readers()), rowsRead (stepSequencer.readers());
    const int n = juce::jmax (0, numSamples);
    const bool full = force;
    if (full)
    {
        updateInPlay();
        collectForcedRecords();
    }
    // A reference, so the publishing step at the end also covers the records that
    // touchDestinations adds.
    const auto& processed = full ? forcedRecords : activeList;

    runSources (n);

    const double b0 = tempo.positionValid.load (std::memory_order_relaxed) ? tempo.ppq.load (std::memory_order_relaxed)
                                                                            : stepSequencer.beatClock;
    const double bpm = juce::jmax (20.0, tempo.bpm.load (std::memory_order_relaxed));
    // The clock follows the host's position while that is valid and runs on from there when it is
    // not. 480 samples at 48000 Hz and 120 bpm add 0.02 beats.
    stepSequencer.beatClock = b0 + n * bpm / (60.0 * sampleRate);
    // The scene is switched first, so the rows evaluated next are those of the scene now playing.
    stepSequencer.switchScene (b0, tempo);
    stepSequencer.evaluateRows (b0);
    showPositions();

    // Every processed record has to be reloaded before routes add to it, or the modulation would
    // pile up from tick to tick.
    for (auto* r : processed)
        startFromTree (*r);
    if (full)
        touchDestinations();

    if (const auto* routes = routeMatrix.published())
        for (const auto& route : routes->routes)
            applyRoute (route, full);

    // Rows come after the routes, so a gate has the last word on its destination.
    applyRows (full);

    // Records never change after construction, so a magnitude missing now stays missing.
    const float m = magnitude != nullptr ? juce::jlimit (0.0f, 1.0f, finiteOrZero (magnitude->work * 0.01f)) : 1.0f;
    const float s = (float) sampleRate;
    // A modulated magnitude counts even when it is at full now, because an ordinary tick may bring
    // it lower and the mixes have to be active by then.
    if (full)
        mixesScaled = m < 1.0f || (magnitude != nullptr && magnitude->modulated);

    for (auto& b : slotBlocks)
    {
        // A mix this tick did not reload still holds its scaled value.
        if (b.mixRecord != nullptr && m < 1.0f && (full ? b.mixRecord->touchedTick == forcedTick : b.mixRecord->active))
            b.mixRecord->work *= m;

        const float g = b.glideRecord != nullptr ? b.glideRecord->work : 0.0f;
        // The glide time is in milliseconds: 50 at 48000 Hz makes a time constant of 2400 samples.
        // Zero or a NaN gives a coefficient of 1, which means no glide.
        b.glideCoef = g > 0.0f ? dsp::onePole::stepOver ((float) n, s * g * 0.001f) : 1.0f;

        const float v = b.stereoRecord != nullptr ? b.stereoRecord->work * 0.01f : 0.0f;
        // Full spread moves each side by a quarter of the normalised range: a setting of 40 gives
        // 0.1.
        b.stereoOffset = 0.25f * juce::jlimit (-1.0f, 1.0f, finiteOrZero (v));

        advanceDrift (b, n);
        // Kept for touch, which uses it to bring records up to date that were passed over.
        if (full)
            b.glideOnAtForcedTick = b.glideCoef < 1.0f;
    }

    if (full)
    {
        activeList.clear();
        for (auto* r : forcedRecords)
        {
            publish (*r);
            r->active = decideActive (*r);
            if (r->active)
                activeList.push_back (r);
        }
    }
    else
    {
        // The remaining records keep the values of the last forced tick.
        for (auto* r : activeList)
            publish (*r);
    }
}

// A source runs while a route reads it or something outside the tick reads its running state;
// otherwise it only notes the time that passes.
void ModulationEngine::runSources (int n) noexcept
{
    // One bit per source, so each mask has room for 32. The index checks below also keep the shift
    // inside the bank's size.
    juce::uint32 lfosRouted = 0, envelopesRouted = 0;
    if (const auto* routes = routeMatrix.published())
        for (const auto& route : routes->routes)
        {
            if (route.srcKind == ModRoute::lfoSource && route.srcIndex >= 0 && route.srcIndex < numLfos)
                lfosRouted |= 1u << route.srcIndex;
            else if (route.srcKind == ModRoute::slotEnvSource && route.srcIndex >= 0 && route.srcIndex < numEnvelopes)
                envelopesRouted |= 1u << route.srcIndex;
        }

    for (int i = 0; i < numLfos; ++i)
    {
        auto& lfo = lfoBank[(size_t) i];
        // The readers count keeps a source running for users outside the routes.
        if ((lfosRouted >> i & 1) != 0 || lfo.readers.load (std::memory_order_relaxed) > 0)
            lfo.tick (n);
        else
            lfo.rest (n);
    }

    const auto triggerCopy = trigger;
    for (int e = 0; e < numEnvelopes; ++e)
    {
        auto& env = envelopeBank[(size_t) e];
        if ((envelopesRouted >> e & 1) != 0 || env.readers.load (std::memory_order_relaxed) > 0)
            env.tick (n, keyLevel, triggerCopy);
        else
            env.rest (n);
    }
}

void ModulationEngine::collectForcedRecords() noexcept
{
    // A new number makes every record count as untouched, without a pass to clear marks.
    ++forcedTick;
    forcedRecords.clear();

    const int seen = bindings.load (std::memory_order_acquire);
    // New bindings or a change of effect type make the watch list out of date, so this pass
    // rebuilds it and takes up everything in play.
    if (seen != bindingsSeen || fullPassDue)
    {
        bindingsSeen = seen;
        fullPassDue = false;
        rebuildWatches();
        // All records in play are taken up anyway, so the pending changes are dropped before the
        // values are read.
        changes.take ([] (int) {});
        for (auto* r : inPlay)
            touch (*r);
        return;
    }

    // Active records come along even when nothing moves them any more: this is how one whose route
    // has gone returns to its set value.
    for (auto* r : activeList)
        touch (*r);
    for (auto* r : watched)
        touch (*r);
    // Taken before the tick reads the values, so a value set in between is seen next time.
    changes.take ([this] (int index) {
        auto& r = *records[(size_t) index];
        // A dormant record can be skipped, because a full pass reloads it when its type comes back
        // into play.
        if (! r.dormant.load (std::memory_order_relaxed))
            touch (r);
    });
}

void ModulationEngine::rebuildWatches() noexcept
{
    watched.clear();
    // These can need publishing without a parameter change: drift and stereo spread move them, or
    // a display follows them.
    for (auto* r : inPlay)
        if (r->raw == nullptr || r->drifts || r->displayBound.load (std::memory_order_acquire) || r->pairRequested.load (std::memory_order_acquire))
            watched.push_back (r);
}

// A record left alone by earlier forced ticks last saw the glide of the one before this.
void ModulationEngine::touch (Slot& r) noexcept
{
    // Keeps each record in the list once per forced tick, as the reserved room and the single
    // publish require.
    if (r.touchedTick == forcedTick)
        return;
    // For a record last touched at tick 7 and now at tick 10, the glide state of tick 9 is filled
    // in. publish then knows whether an old offset is there to glide from.
    if (r.touchedTick != forcedTick - 1 && r.slot >= 0 && r.slot < numSlots)
        r.glideWasOn = slotBlocks[(size_t) r.slot].glideOnAtForcedTick && r.isFloat && ! r.isBool;
    r.touchedTick = forcedTick;
    forcedRecords.push_back (&r);
}

// Records that routes or rows move, and the mixes a moving magnitude scales, that no earlier step
// of the forced tick took up.
void ModulationEngine::touchDestinations() noexcept
{
    const auto take = [this] (int index) {
        auto* r = recordAt (index);
        if (r == nullptr || ! r->isFloat || r->dormant.load (std::memory_order_relaxed) || r->touchedTick == forcedTick)
            return;
        touch (*r);
        // The tick's own loading loop has already run, so a record added here has to be loaded on
        // the spot.
        startFromTree (*r);
    };
    if (const auto* routes = routeMatrix.published())
        for (const auto& route : routes->routes)
            take (route.destSlot);
    if (const auto* core = stepSequencer.playingCore())
        for (const auto& row : core->rows)
            if (! row.muted)
                take (row.destSlot);

    // A magnitude that moves scales, or stops scaling, mixes that did not move themselves.
    if (magnitude != nullptr && magnitude->touchedTick == forcedTick)
        for (auto& block : slotBlocks)
            if (auto* mix = block.mixRecord; mix != nullptr && mix->touchedTick != forcedTick)
            {
                touch (*mix);
                startFromTree (*mix);
            }
}

void ModulationEngine::applyRoute (const ModRoute& route, bool full) noexcept
{
    auto* r = recordAt (route.destSlot);
    // An ordinary tick does not reload inactive records, so adding to one here would build on its
    // last result.
    if (r == nullptr || ! r->isFloat || r->dormant.load (std::memory_order_relaxed) || ! (full || r->active))
        return;

    const float amount = finiteOrZero (route.amount);
    float s = 0.0f;

    if (route.srcKind == ModRoute::lfoSource)
    {
        if (route.srcIndex >= 0 && route.srcIndex < numLfos)
            s = lfoBank[(size_t) route.srcIndex].output;
    }
    else if (route.srcKind == ModRoute::slotEnvSource && route.srcIndex >= 0 && route.srcIndex < numEnvelopes)
    {
        const auto& env = envelopeBank[(size_t) route.srcIndex];
        const float o = env.output.load (std::memory_order_relaxed);
        // Polarity 0 uses the envelope as it is, from 1 on it swings both ways. Above 1, a pitch
        // destination moves in steps of the scale instead, while other destinations behave as with
        // 1.
        const int p = nearestInt (loadRelaxed (env.polarityValue, 0.0f), 0);
        if (r->pitchKind != 0 && p > 1)
        {
            applyPitchRoute (*r, env, amount);
            return;
        }
        // Turns 0 to 1 into -1 to 1: 0.75 becomes 0.5.
        s = p >= 1 ? 2.0f * o - 1.0f : o;
    }

    // Routes add up in normalised units, and each sum is clamped before the next route. From 0.9,
    // a route of +0.3 stops at 1, and one of -0.3 after it gives 0.7 and not 0.9, so order matters
    // near the ends.
    r->work = r->denormalise (r->normalise (r->work) + amount * s);
    r->modulated = true;
}

void ModulationEngine::applyPitchRoute (Slot& r, const SlotEnvelope& env, float amount) noexcept
{
    const int k = juce::jlimit (0, pid::numScales - 1, nearestInt (loadRelaxed (env.scaleValue, 0.0f), 0));
    const int notes = juce::countNumberOfBits ((juce::uint32) pid::scales[k].mask);
    // Scales with fewer than six notes spread over twice as many semitones.
    const float span = notes < 6 ? 48.0f : 24.0f;
    const float o = env.output.load (std::memory_order_relaxed);
    // The middle of the envelope means no shift. At 0.75, an amount of 1 and a span of 24 this
    // gives 6 semitones, which Major then snaps to 5.
    const int semis = (int) std::lroundf (amount * ((o - 0.5f) * span));
    const int q = pid::snapToScale (semis, k);

    float w = r.work;
    if (r.pitchKind == 1)
    {
        // The set frequency is rounded to a whole semitone counted from 440 Hz before the shift:
        // 450 Hz counts as 0, and a shift of 12 gives 880 Hz. The floor of 0.001 keeps zero,
        // negative values and NaN out of the logarithm.
        const long note = std::lroundf (12.0f * std::log2 (std::fmax (w, 0.001f) / 440.0f));
        w = 440.0f * std::exp2 ((float) (note + q) / 12.0f);
    }
    else if (r.pitchKind == 2)
    {
        w = (float) (std::lroundf (juce::jlimit (-1.0e6f, 1.0e6f, finiteOrZero (w))) + q);
    }
    else
    {
        // A ratio of 1 is semitone 0, so a shift of 12 gives 2.
        const long note = std::lroundf (12.0f * std::log2 (std::fmax (w, 0.001f)));
        w = std::exp2 ((float) (note + q) / 12.0f);
    }
    // w is in real units here and has not passed through denormalise, so the range is enforced
    // directly.
    r.work = juce::jlimit (r.minValue, r.maxValue, w);
    r.modulated = true;
}

void ModulationEngine::applyRows (bool full) noexcept
{
    const auto* core = stepSequencer.playingCore();
    if (core == nullptr)
        return;

    // Applies the same conditions as applyRoute and also leaves out muted rows.
    auto usable = [this, full] (const SequencerRow& row) -> Slot* {
        if (row.muted)
            return nullptr;
        auto* r = recordAt (row.destSlot);
        if (r == nullptr || ! r->isFloat || r->dormant.load (std::memory_order_relaxed) || ! (full || r->active))
            return nullptr;
        return r;
    };

    // Rows that add come first. The gates in the second loop set the value outright, and in a
    // single loop a later row could shift a gated switch.
    for (const auto& row : core->rows)
        if (! row.gate)
            if (auto* r = usable (row))
            {
                const float output = row.playValue.load (std::memory_order_relaxed);
                r->work = r->denormalise (r->normalise (r->work) + finiteOrZero (row.amount) * output);
                r->modulated = true;
            }

    for (const auto& row : core->rows)
        if (row.gate)
            if (auto* r = usable (row))
            {
                if (r->raw == nullptr)
                    continue;
                // Marked before the test below, so the record stays active and ordinary ticks
                // notice when the user turns the switch back.
                r->modulated = true;
                // A switch the user has turned away from its default stays as set.
                const float own = r->raw->load (std::memory_order_relaxed);
                // With a range of 0 to 1 and a default of 1, a switch set to 0 differs by 1, more
                // than half the range, so the gate does not open it.
                if (std::abs (own - r->defaultValue) > 0.5f * (r->maxValue - r->minValue))
                    continue;
                r->work = row.playValue.load (std::memory_order_relaxed) > 0.5f ? r->maxValue : r->minValue;
            }
}

void ModulationEngine::advanceDrift (SlotBlock& b, int numSamples) noexcept
{
    float d = b.driftRecord != nullptr ? b.driftRecord->work * 0.01f : 0.0f;
    // Written this way round so that a NaN depth also ends the drift. The slow and fast positions
    // are kept, and drift resumes from them.
    if (! (d > 0.0f))
    {
        b.driftOffset = 0.0f;
        return;
    }
    d = std::fmin (d, 1.0f);

    const float dt = (float) numSamples / (float) sampleRate;

    // Two random walks, timed in seconds: the slow one picks a new target every 1 to 2.5 seconds,
    // the fast one every 0.15 to 0.4. All slots draw from one generator, so the order of the draws
    // is part of the result.
    b.driftSlowTimer -= dt;
    if (b.driftSlowTimer <= 0.0f)
    {
        b.driftSlowTarget = 2.0f * driftRandom.nextFloat() - 1.0f;
        b.driftSlowTimer = 1.0f + 1.5f * driftRandom.nextFloat();
    }
    b.driftFastTimer -= dt;
    if (b.driftFastTimer <= 0.0f)
    {
        b.driftFastTarget = 2.0f * driftRandom.nextFloat() - 1.0f;
        b.driftFastTimer = 0.15f + 0.25f * driftRandom.nextFloat();
    }

    // The positions ease towards their targets over time constants of 0.6 and 0.08 seconds, so a
    // new target causes no jump.
    b.driftSlow += (b.driftSlowTarget - b.driftSlow) * dsp::onePole::stepOver (dt, 0.6f);
    b.driftFast += (b.driftFastTarget - b.driftFast) * dsp::onePole::stepOver (dt, 0.08f);
    // At full depth drift stays within 0.15 of the normalised range either way. A slow part of 0.4
    // and a fast part of 0.2 make 0.37, which at half depth gives about 0.028.
    b.driftOffset = juce::jlimit (-1.0f, 1.0f, 0.75f * b.driftSlow + 0.35f * b.driftFast) * 0.15f * d;
}

//==============================================================================
void ModulationEngine::addSequencerRowFor (juce::StringRef identifier)
{
    // syncSlotGateRows calls this with the lock already held, which works because a JUCE critical
    // section can be entered again by its own thread.
    const juce::ScopedLock sl (editLock);
    const juce::String id (identifier);
    // A parameter gets one row at most. Scene 0 is enough to look in, as a row has the same index
    // and destination in all scenes.
    for (const auto& row : stepSequencer.ownedScene (0).rows)
        if (row.dest == id)
            return;

    const int d = resolveDestSlot (id);
    auto* record = recordAt (d);
    if (record == nullptr)
        return;

    const int i = stepSequencer.addRow (id, d);
    // A negative index means that no row was added. Only switches need the gate pattern set up
    // below.
    if (i < 0 || ! record->isBool)
        return;

    SequencerRow pattern;
    pattern.length = 16;
    pattern.division = 2;
    pattern.amount = 1.0f;
    // All steps start on the side of the switch's default, so adding the row does not change what
    // is heard until steps are edited.
    pattern.steps.fill (record->defaultValue > (record->minValue + record->maxValue) * 0.5f ? 1.0f : 0.0f);
    pattern.gate = true;
    pattern.gateLength = 1.0f;
    pattern.seed = SequencerRow::defaultSeed;
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
        stepSequencer.setPattern (i, pattern, scene);
}

void ModulationEngine::syncSlotGateRows()
{
    const juce::ScopedLock sl (editLock);
    auto rowFor = [this] (const juce::String& id) {
        const auto& rows = stepSequencer.ownedScene (0).rows;
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r].dest == id)
                return (int) r;
        return -1;
    };

    // Gives each occupied slot a row for its enabled switch and takes the row away from an empty
    // one. The row is looked up anew for each slot, because adding and removing rows shifts the
    // indexes.
    for (int n = 0; n < numSlots; ++n)
    {
        const auto* typeValue = hostTree.getRawParameterValue (pid::slotTypeID (n));
        const bool occupied = typeValue != nullptr && nearestInt (typeValue->load(), 0) != 0;
        const auto enabledId = pid::slotEnabledID (n);
        const int r = rowFor (enabledId);
        if (occupied && r < 0)
            addSequencerRowFor (enabledId);
        else if (! occupied && r >= 0)
            stepSequencer.removeRow (r);
    }

    // Brings the switch rows to the front in slot order: with slots 0 and 2 occupied they become
    // rows 0 and 1. Rows before pos are settled, so a row still to be placed is found at pos or
    // later.
    int pos = 0;
    for (int n = 0; n < numSlots; ++n)
    {
        const int r = rowFor (pid::slotEnabledID (n));
        if (r < 0)
            continue;
        if (r != pos)
            stepSequencer.moveRow (r, pos);
        ++pos;
    }
}

void ModulationEngine::swapSlotModulation (int a, int b)
{
    const juce::ScopedLock sl (editLock);
    // The closing dot keeps slot.1. from matching slot.10. as well.
    const juce::String pa = "slot." + juce::String (a) + ".";
    const juce::String pb = "slot." + juce::String (b) + ".";
    auto rewrite = [&] (const juce::String& id) {
        if (id.startsWith (pa))
            return pb + id.substring (pa.length());
        if (id.startsWith (pb))
            return pa + id.substring (pb.length());
        return id;
    };

    // One scene is enough to find the rows to rename, since each change is then written to the
    // same row of every scene.
    const int selected = juce::jlimit (0, Sequencer::numScenes - 1, (int) stepSequencer.selectedScene.load());
    for (int i = 0; i < stepSequencer.rowCount(); ++i)
    {
        const auto& dest = stepSequencer.ownedScene (selected).rows[(size_t) i].dest;
        // A copy, because dest refers into a scene that the publishing below may replace. dest is
        // not to be read after that.
        const auto swapped = rewrite (dest);
        if (swapped == dest)
            continue;
        const int d = resolveDestSlot (swapped);
        for (int s = 0; s < Sequencer::numScenes; ++s)
        {
            auto copy = stepSequencer.cloneOwner (s);
            copy->rows[(size_t) i].dest = swapped;
            copy->rows[(size_t) i].destSlot = d;
            stepSequencer.publish (s, std::move (copy));
        }
    }

    const int count = (int) routeMatrix.published()->routes.size();
    for (int i = 0; i < count; ++i)
    {
        auto copy = routeMatrix.cloneOwner();
        auto route = copy->routes[(size_t) i];
        bool changed = false;

        const auto swapped = rewrite (route.dest);
        if (swapped != route.dest)
        {
            route.dest = swapped;
            route.destSlot = resolveDestSlot (swapped);
            changed = true;
        }
        if (route.srcKind == ModRoute::slotEnvSource && route.srcIndex >= 0 && route.srcIndex < numEnvelopes)
        {
            const int owner = route.srcIndex / 2;
            if (owner == a || owner == b)
            {
                // Keeps the choice of first or second envelope and changes the owner. Swapping
                // slots 1 and 3 turns source 3, the second envelope of slot 1, into 7.
                route.srcIndex = route.srcIndex % 2 + 2 * (owner == a ? b : a);
                changed = changed || owner != (owner == a ? b : a);
            }
        }
        if (changed)
        {
            copy->routes[(size_t) i] = route;
            routeMatrix.publish (std::move (copy));
        }
    }

    // Renaming needs no limits, but the envelope bank is indexed directly from here on.
    if (a < 0 || a >= numSlots || b < 0 || b >= numSlots)
        return;
    for (int e = 0; e < 2; ++e)
    {
        auto& envA = envelopeBank[(size_t) (2 * a + e)];
        auto& envB = envelopeBank[(size_t) (2 * b + e)];
        // Both curves are copied before either is written, or the second envelope would get its
        // own curve back.
        const auto curveA = envA.editCurve;
        const auto curveB = envB.editCurve;
        envA.setNodes (curveB.nodes.data(), curveB.count);
        envB.setNodes (curveA.nodes.data(), curveA.count);
    }
}
} // namespace tolvar
