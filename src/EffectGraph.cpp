/*
 * Runs audio through the slots' effects, in series or in parallel branches that are summed again,
 * and swaps whole graphs while audio plays. Core::create turns the routes into blocks, prepare
 * sizes their buffers and evens out latency, and process runs the blocks in order. install
 * publishes a prepared core through the atomic current. Readers use takeHold, enter and leave to
 * name the core they are in, and a replaced core waits in retired and graveyard until no reader
 * can hold it. The lock guards owner and those two lists; enter and leave do without it.
 */
#include "EffectGraph.h"

#include "ModulationEngine.h"
#include "SidechainInput.h"
#include "effects/BoundValue.h"
#include "dsp/Conversions.h"

#include <algorithm>
#include <cstring>

namespace tolvar
{
// Shared by all graphs in the process; runStage adds one whenever it finds NaN or infinity in a
// buffer.
std::atomic<int> EffectGraph::nonFiniteResets { 0 };

namespace
{
    constexpr int copyMode = 0;
    constexpr int frequencyMode = 1;
    constexpr int midSideMode = 2;
    constexpr int leftRightMode = 3;

    // Slot gains and branch levels: mute at or below -60 dB.
    float levelGain (float db) noexcept
    {
        // The negated test also turns NaN into silence.
        if (! (db > -60.0f))
            return 0.0f;
        return dsp::dbToGain (db);
    }

    // NaN and infinity are the floats whose exponent bits are all set. Testing the bits still
    // works when the compiler may assume finite maths, and gathering the results in found keeps
    // the inner loop free of early exits.
    bool holdsNonFinite (const juce::AudioBuffer<float>& buffer) noexcept
    {
        constexpr juce::uint32 exponent = 0x7f800000u;
        const int n = buffer.getNumSamples();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto* samples = buffer.getReadPointer (ch);
            juce::uint32 found = 0;
            for (int i = 0; i < n; ++i)
            {
                juce::uint32 bits;
                std::memcpy (&bits, samples + i, sizeof (bits));
                found |= static_cast<juce::uint32> ((bits & exponent) == exponent);
            }
            if (found != 0)
                return true;
        }
        return false;
    }

    // A view of channels of a buffer from a start sample, without copying or allocating.
    juce::AudioBuffer<float> viewOf (juce::AudioBuffer<float>& buffer, int numChannels, int start, int numSamples) noexcept
    {
        // The view refers to the buffer's own samples: writing to it changes the buffer, and it
        // must not outlive it.
        return { buffer.getArrayOfWritePointers(), numChannels, start, numSamples };
    }

    // Moves the sidechain offset and the transport position to each chunk of a long buffer, and puts
    // them back afterwards, so effects that read either see the audio of their own chunk.
    class ChunkTransport
    {
    public:
        ChunkTransport (SidechainInput* sidechainInput, TempoProvider* tempoProvider, double sampleRate) noexcept
            : sidechain (sidechainInput), tempo (tempoProvider)
        {
            if (sidechain != nullptr)
                offset = sidechain->offset;
            // With the transport stopped or its position invalid, advances stays false and ppq is
            // left alone.
            if (tempo != nullptr && tempo->positionValid.load() && tempo->playing.load())
            {
                advances = true;
                position = tempo->ppq.load();
                // At 120 bpm and 48 kHz this is 120 / 60 / 48000, about 0.0000417 beats a sample.
                // The floor of 20 bpm keeps a zero or negative tempo from stopping or reversing
                // the position.
                beatsPerSample = std::max (tempo->bpm.load(), 20.0) / 60.0 / sampleRate;
            }
        }

        ~ChunkTransport() { moveTo (0); }

        void moveTo (int startSample) noexcept
        {
            if (sidechain != nullptr)
                sidechain->offset = offset + startSample;
            // Worked out from the saved start each time rather than added up, so rounding errors
            // do not build up over the chunks.
            if (advances)
                tempo->ppq.store (position + startSample * beatsPerSample);
        }

    private:
        SidechainInput* sidechain;
        TempoProvider* tempo;
        int offset = 0;
        bool advances = false;
        double position = 0.0;
        double beatsPerSample = 0.0;
    };

    // Cuts the buffer into chunks, the last one shorter if need be: 1000 samples at a chunk length
    // of 512 give 512 and 488. chunkLength must be above zero, or the loop would not advance.
    template <typename Function>
    void forEachChunk (juce::AudioBuffer<float>& buffer, int chunkLength, EffectGraph::Core& core, Function&& function) noexcept
    {
        const int n = buffer.getNumSamples();
        ChunkTransport transport (core.sidechain, core.tempo, core.sampleRate);
        for (int start = 0; start < n; start += chunkLength)
        {
            transport.moveTo (start);
            auto chunk = viewOf (buffer, buffer.getNumChannels(), start, std::min (chunkLength, n - start));
            function (chunk);
        }
    }
} // namespace

//==============================================================================
std::vector<routing::Span> routing::findSpans (const std::array<int, pid::numSlots>& branch,
                                               const std::array<bool, pid::numSlots>& startsSplit)
{
    // Neighbouring slots with a branch above 0 form one span. Branches 0, 1, 2, 0, 3 give a span
    // over slots 1 to 2 with two branches and another over slot 4 with three.
    std::vector<Span> spans;
    for (int n = 0; n < pid::numSlots; ++n)
    {
        const int b = branch[static_cast<size_t> (n)];
        if (b <= 0)
            continue;
        // A slot that starts a split opens a new span even right after another one, which keeps
        // two adjacent splits apart.
        if (spans.empty() || spans.back().last != n - 1 || startsSplit[static_cast<size_t> (n)])
            spans.push_back ({ n, n, 2 });
        auto& span = spans.back();
        span.last = n;
        // A span starts with two branches and grows to three at most, whatever the branch numbers
        // say.
        span.branches = std::max (span.branches, std::min (b, 3));
    }
    return spans;
}

//==============================================================================
bool EffectGraph::Stage::isOn() const noexcept
{
    // A switch that is not bound counts as on. The effect itself is used without a check, so a
    // stage must have one.
    return (slotOn == nullptr || dsp::isOn (slotOn->load (std::memory_order_relaxed)))
        && (effectOn == nullptr || dsp::isOn (effectOn->load (std::memory_order_relaxed)))
        && ! effect->isBypassed();
}

SlotGateStrip EffectGraph::Stage::strip() const noexcept
{
    SlotGateStrip result;

    const float wet = readOr (mix, 100.0f) * 0.01f;
    // The comparison also turns a NaN mix into 0.
    result.mix = wet > 0.0f ? std::min (wet, 1.0f) : 0.0f;

    const float db = readOr (gain, 0.0f);
    // A gain within 0.001 dB of zero becomes exactly 1, with no rounding from the conversion.
    const float linear = std::abs (db) < 0.001f ? 1.0f : levelGain (db);
    result.gain = linear > 0.0f ? linear : 0.0f;

    // The slot's choice list starts with "Global"; the global list has no such entry.
    const int slotChoice = slotLaw != nullptr ? dsp::choiceIndex (slotLaw->load (std::memory_order_relaxed), 4) : 0;
    // Taking one off lines up the two lists: entry 3 of the slot's list is law 2 of the global
    // one.
    if (slotChoice > 0)
        result.law = slotChoice - 1;
    else
        result.law = globalLaw != nullptr ? dsp::choiceIndex (globalLaw->load (std::memory_order_relaxed), 3) : 0;
    return result;
}

//==============================================================================
void EffectGraph::Block::setCrossovers (double sampleRate) noexcept
{
    // Keeps both crossovers below half the sample rate: at 44.1 kHz the limit is 12000 Hz, at
    // 22.05 kHz it is 9922.5 Hz.
    const float top = std::min (0.45f * static_cast<float> (sampleRate), 12000.0f);

    float low = readOr (crossovers[0], 200.0f);
    if (! std::isfinite (low))
        low = 200.0f;
    // Stopping at top / 1.414 leaves half an octave for the high crossover.
    low = low < 40.0f ? 40.0f : std::min (low, top / 1.414f);

    float high = readOr (crossovers[1], 2500.0f);
    if (! std::isfinite (high))
        high = 2500.0f;
    // The high crossover gives way when the two come too close: 3000 and 2500 Hz become 3000 and
    // 4242 Hz.
    high = high < low * 1.414f ? low * 1.414f : std::min (high, top);

    // The cutoffs are set only when they change, as this runs for every chunk of a frequency
    // split.
    if (low != appliedLowCrossover)
    {
        appliedLowCrossover = low;
        lowCrossover.setCutoffFrequency (low);
    }
    if (high != appliedHighCrossover)
    {
        appliedHighCrossover = high;
        highCrossover.setCutoffFrequency (high);
        // The allpass follows the high crossover, whose phase shift it has to match.
        lowBandAllpass.setCutoffFrequency (high);
    }
}

// A level that is not bound counts as 0 dB. Two copies at 0 dB get 0.5 each, so together they give
// back the input.
float EffectGraph::Block::branchGain (const Branch& branch) const noexcept
{
    // Copies share the input, so each is scaled down by the branch count.
    const float share = splitMode == copyMode ? static_cast<float> (branches.size()) : 1.0f;
    return branch.level != nullptr ? levelGain (branch.level->load (std::memory_order_relaxed)) / share
                                   : 1.0f / share;
}

//==============================================================================
std::shared_ptr<EffectGraph::Core> EffectGraph::Core::create (std::vector<Stage> stages,
                                                              const std::array<SlotRoute, pid::numSlots>& routes,
                                                              SidechainInput* sidechain, TempoProvider* tempo)
{
    auto core = std::make_shared<Core>();
    core->stages = std::move (stages);
    core->sidechain = sidechain;
    core->tempo = tempo;

    std::array<int, pid::numSlots> branch {};
    std::array<bool, pid::numSlots> starts {};
    for (size_t n = 0; n < routes.size(); ++n)
    {
        branch[n] = routes[n].branch;
        starts[n] = routes[n].startsSplit;
    }
    const auto spans = routing::findSpans (branch, starts);

    auto& blocks = core->blocks;
    // A block takes up at least one slot, so this is enough for all of them and no block moves
    // while others are added.
    blocks.reserve (pid::numSlots);
    // findSpans returns the spans in slot order, so one index walking along with i finds each of
    // them.
    size_t nextSpan = 0;
    for (int i = 0; i < pid::numSlots;)
    {
        const auto& route = routes[static_cast<size_t> (i)];
        if (nextSpan < spans.size() && spans[nextSpan].first == i)
        {
            const auto& span = spans[nextSpan++];
            auto& block = blocks.emplace_back();
            // The span's first slot sets the split mode, crossovers and branch levels for the
            // whole span; the other slots add just their branch number and stage.
            block.splitMode = route.splitMode;
            block.crossovers = route.crossovers;
            block.branches.resize (static_cast<size_t> (span.branches));
            for (int b = 1; b <= span.branches; ++b)
            {
                auto& br = block.branches[static_cast<size_t> (b - 1)];
                br.number = b;
                br.level = route.levels[static_cast<size_t> (b - 1)];
            }
            for (int j = span.first; j <= span.last; ++j)
            {
                const auto& member = routes[static_cast<size_t> (j)];
                // A slot without a stage lengthens the span but runs nothing. A branch number
                // above the span's count goes to the last branch.
                if (member.stageIndex >= 0)
                    block.branches[static_cast<size_t> (juce::jlimit (1, span.branches, member.branch) - 1)]
                        .slots.push_back (member.stageIndex);
            }
            i = span.last + 1;
            continue;
        }
        if (route.stageIndex >= 0)
        {
            // A block's own slots run before its branches, so a serial slot that follows a split
            // needs a new block. Serial slots in a row share one.
            if (blocks.empty() || ! blocks.back().branches.empty())
                blocks.emplace_back();
            blocks.back().slots.push_back (route.stageIndex);
        }
        ++i;
    }
    return core;
}

void EffectGraph::Core::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // The gates come first, because the latencies summed below are read from them.
    for (auto& stage : stages)
        stage.gate.prepare (*stage.effect, sampleRate, maximumBlockSize, stage.isOn(), stage.strip());
    // At least 1, so that cutting a buffer into chunks of this length moves forward even when the
    // given size is 0.
    blockSize = std::max (1, maximumBlockSize);
    latency = 0;

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (blockSize), 2 };
    for (auto& block : blocks)
    {
        block.latency = 0;
        for (int index : block.slots)
            block.latency += stages[static_cast<size_t> (index)].gate.getLatency();
        // Stages in a branch follow each other, so their latencies add up, while parallel branches
        // overlap and the slowest one sets the block's latency.
        for (auto& branch : block.branches)
        {
            branch.latency = 0;
            for (int index : branch.slots)
                branch.latency += stages[static_cast<size_t> (index)].gate.getLatency();
            block.latency = std::max (block.latency, branch.latency);
        }

        for (auto& branch : block.branches)
        {
            // The branch waits for the slowest one. With latencies of 64 and 0 samples the block
            // has 64, and the delays are 0 and 64. The delay line is still given room for at least
            // one sample.
            const int d = block.latency - branch.latency;
            branch.maximumDelay = d < 2 ? 1 : d;
            branch.compensation.setMaximumDelayInSamples (branch.maximumDelay);
            branch.compensation.prepare (spec);
            branch.delay = d < 0 ? 0 : std::min (branch.maximumDelay, d);
            branch.compensation.setDelay (static_cast<float> (branch.delay));
            branch.compensation.reset();
            branch.work.setSize (2, blockSize);
            // Level changes ramp over 20 ms, which is 960 samples at 48 kHz.
            branch.levelSmoother.setRampLength (static_cast<int> (std::floor (sampleRate * 0.02)));
            // Starts at the present gain, so the first buffer does not begin with a fade.
            branch.levelSmoother.setCurrentAndTarget (block.branchGain (branch));
        }

        if (block.splitMode == frequencyMode)
        {
            for (auto* filter : { &block.lowCrossover, &block.highCrossover, &block.lowBandAllpass })
            {
                filter->prepare (spec);
                filter->reset();
            }
            block.lowBandAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
            // Zero lies below the range setCrossovers allows, so the call that follows sets every
            // cutoff afresh.
            block.appliedLowCrossover = block.appliedHighCrossover = 0.0f;
            block.setCrossovers (sampleRate);
        }

        // Blocks run one after another, so their latencies add up.
        latency += block.latency;
    }
}

// Clears what the effects, gates, delay lines and crossovers hold of earlier audio, and lets the
// branch levels jump to their targets. Sizes and latency stay as prepare left them.
void EffectGraph::Core::reset() noexcept
{
    for (auto& stage : stages)
    {
        stage.effect->reset();
        stage.gate.reset (stage.isOn(), stage.strip());
    }
    for (auto& block : blocks)
    {
        for (auto& branch : block.branches)
        {
            branch.compensation.reset();
            branch.levelSmoother.setCurrentAndTarget (block.branchGain (branch));
        }
        if (block.splitMode == frequencyMode)
            for (auto* filter : { &block.lowCrossover, &block.highCrossover, &block.lowBandAllpass })
                filter->reset();
    }
}

void EffectGraph::Core::runStage (Stage& stage, juce::AudioBuffer<float>& buffer) noexcept
{
    // Read once, so that all chunks of this buffer run with the same switch and strip values.
    const bool on = stage.isOn();
    const auto strip = stage.strip();
    const int chunkLength = stage.gate.getBlockSize();

    if (buffer.getNumSamples() <= chunkLength)
        stage.gate.processChunk (buffer, *stage.effect, on, strip);
    else
        forEachChunk (buffer, chunkLength, *this, [&] (juce::AudioBuffer<float>& chunk)
                      { stage.gate.processChunk (chunk, *stage.effect, on, strip); });

    // A NaN kept in an effect's memory could spoil every later buffer, so the effect and its gate
    // start over. The buffer is silenced as well, which keeps the bad samples from the stages that
    // follow.
    if (holdsNonFinite (buffer))
    {
        nonFiniteResets.fetch_add (1);
        stage.effect->reset();
        stage.gate.reset (stage.isOn(), stage.strip());
        buffer.clear();
    }
}

// Fills the branches' work buffers from the buffer, runs each branch, lines them up in time and
// sums them back. The work buffers hold blockSize samples, so a longer buffer must be cut up
// first, as process does.
void EffectGraph::Core::processSplit (Block& block, juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    if (numChannels == 0)
        return;
    const int n = buffer.getNumSamples();
    // Only the first two channels are split; further ones pass through this method unchanged.
    const int used = std::min (numChannels, 2);
    const size_t count = block.branches.size();
    auto work = [&] (size_t b, int ch) { return block.branches[b].work.getWritePointer (ch); };
    auto silence = [&] (size_t b, int ch) { juce::FloatVectorOperations::clear (work (b, ch), n); };

    // Splitting by frequency takes at least two bands, so with fewer branches the input is copied
    // instead.
    const bool copies = block.splitMode == copyMode || (block.splitMode == frequencyMode && count < 2);
    if (copies)
    {
        for (size_t b = 0; b < count; ++b)
            for (int ch = 0; ch < used; ++ch)
            {
                if (buffer.hasBeenCleared())
                    silence (b, ch);
                else
                    juce::FloatVectorOperations::copy (work (b, ch), buffer.getReadPointer (ch), n);
            }
    }
    else if (block.splitMode == frequencyMode)
    {
        // Read again on each call, so crossover changes made while playing are followed.
        block.setCrossovers (sampleRate);
        for (int ch = 0; ch < used; ++ch)
        {
            const auto* in = buffer.getReadPointer (ch);
            auto* band1 = work (0, ch);
            auto* band2 = work (1, ch);
            // Two bands need just the low crossover; the high one and the allpass stay idle.
            if (count == 2)
            {
                for (int i = 0; i < n; ++i)
                    block.lowCrossover.processSample (ch, in[i], band1[i], band2[i]);
                continue;
            }
            auto* band3 = work (2, ch);
            // The upper part goes through a second crossover, which shifts its phase. The allpass
            // gives the low band the same shift, so the three bands add up without dips around the
            // crossover.
            for (int i = 0; i < n; ++i)
            {
                float low, high;
                block.lowCrossover.processSample (ch, in[i], low, high);
                band1[i] = block.lowBandAllpass.processSample (ch, low);
                block.highCrossover.processSample (ch, high, band2[i], band3[i]);
            }
        }
    }
    else if (used == 1)
    {
        // A single channel has no side or right part, so all of it goes to the first branch and
        // the others start from silence.
        juce::FloatVectorOperations::copy (work (0, 0), buffer.getReadPointer (0), n);
        for (size_t b = 1; b < count; ++b)
            silence (b, 0);
    }
    else
    {
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        if (block.splitMode == midSideMode)
        {
            for (int i = 0; i < n; ++i)
            {
                // Left 0.8 and right 0.2 give a mid of 0.5 and a side of 0.3. The branches then
                // hold 0.5, 0.5 and 0.3, -0.3, which sum to 0.8 and 0.2 again.
                const float mid = (left[i] + right[i]) * 0.5f;
                const float side = (left[i] - right[i]) * 0.5f;
                work (0, 0)[i] = mid;
                work (0, 1)[i] = mid;
                work (1, 0)[i] = side;
                work (1, 1)[i] = -side;   // so that summing the branches gives back L and R
            }
        }
        else
        {
            juce::FloatVectorOperations::copy (work (0, 0), left, n);
            silence (0, 1);
            silence (1, 0);
            juce::FloatVectorOperations::copy (work (1, 1), right, n);
        }
        // A third branch gets no input in these two modes, but its effects still run.
        for (size_t b = 2; b < count; ++b)
            for (int ch = 0; ch < used; ++ch)
                silence (b, ch);
    }

    for (auto& branch : block.branches)
    {
        for (int index : branch.slots)
        {
            // The stages must see just the channels and samples filled above, as the work buffer
            // can be longer.
            auto view = viewOf (branch.work, used, 0, n);
            runStage (stages[static_cast<size_t> (index)], view);
        }
        // Holds a faster branch back until it lines up with the slowest, which has a delay of 0
        // and skips this. Without it the sum would comb-filter.
        if (branch.delay != 0 && n > 0)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                auto* samples = branch.work.getWritePointer (ch);
                for (int i = 0; i < n; ++i)
                {
                    branch.compensation.pushSample (ch, samples[i]);
                    samples[i] = branch.compensation.popSample (ch);
                }
            }
        }
    }

    // The branches have their own copies of the input by now, so the buffer can take the sum.
    if (! buffer.hasBeenCleared())
        for (int ch = 0; ch < used; ++ch)
            buffer.clear (ch, 0, n);

    for (auto& branch : block.branches)
    {
        // The target is set anew on each call, so a level that moves while playing starts a ramp
        // from where the gain stands.
        branch.levelSmoother.setTarget (block.branchGain (branch));
        if (branch.levelSmoother.isSmoothing())
        {
            auto* out0 = buffer.getWritePointer (0);
            auto* out1 = numChannels != 1 ? buffer.getWritePointer (1) : nullptr;
            const auto* in0 = branch.work.getReadPointer (0);
            const auto* in1 = branch.work.getReadPointer (1);
            // Both channels use the same gain step. Looping over the channels outside would draw
            // two steps for each sample and let the channels differ.
            for (int i = 0; i < n; ++i)
            {
                const float g = branch.levelSmoother.getNextValue();
                out0[i] += in0[i] * g;
                if (out1 != nullptr)
                    out1[i] += in1[i] * g;
            }
            continue;
        }
        // The gain has settled, so one factor serves the whole buffer. A muted branch adds
        // nothing, though its effects have run and keep their state current.
        const float g = branch.levelSmoother.getTargetValue();
        if (g != 0.0f)
            for (int ch = 0; ch < used; ++ch)
                buffer.addFrom (ch, 0, branch.work, ch, 0, n, g);
    }
}

void EffectGraph::Core::continueMeters (bool continues) noexcept
{
    for (auto& stage : stages)
        stage.gate.metersContinue = continues;
}

void EffectGraph::Core::process (juce::AudioBuffer<float>& buffer) noexcept
{
    for (auto& block : blocks)
    {
        for (int index : block.slots)
            runStage (stages[static_cast<size_t> (index)], buffer);

        if (block.branches.empty())
            continue;
        // A split is cut by the size its work buffers were made for; serial stages are cut by
        // their gate's own block size in runStage.
        if (buffer.getNumSamples() <= blockSize)
            processSplit (block, buffer);
        else
            forEachChunk (buffer, blockSize, *this, [&] (juce::AudioBuffer<float>& chunk) { processSplit (block, chunk); });
    }
}

//==============================================================================
EffectGraph::EffectGraph()
    : owner (std::make_shared<Core>())
{
    // An empty core without blocks serves until the first install, so audio passes through
    // unchanged.
    current.store (owner.get());
    startTimer (500);
}

EffectGraph::~EffectGraph()
{
    // The timer stops before the lists go. The cores are released here without asking isInUse, so
    // no reader may still be inside.
    stopTimer();
    const juce::ScopedLock sl (lock);
    graveyard.clear();
    retired.clear();
    current.store (nullptr);
    owner.reset();
}

void EffectGraph::install (std::shared_ptr<Core> core)
{
    // Prepared before it is published, because a reader may enter the core as soon as current
    // names it.
    core->prepare (sampleRate, blockSize);
    latency.store (core->latency, std::memory_order_release);
    current.store (core.get(), std::memory_order_seq_cst);

    std::vector<std::shared_ptr<Core>> freed;
    {
        const juce::ScopedLock sl (lock);
        // The audio thread may still be inside the replaced core, so it is set aside rather than
        // destroyed here.
        if (owner != nullptr)
            retired.push_back (std::move (owner));
        owner = std::move (core);
        // Rebuilds faster than the timer, as when a host steps through its programs, would keep
        // every core until it fires: past a few, those no thread is inside go now. A thread names
        // a core before it enters and enters only if the core is still current then (enter), so a
        // replaced core nobody names is never entered again.
        if (retired.size() + graveyard.size() > maxWaitingCores)
        {
            for (auto* waiting : { &graveyard, &retired })
            {
                for (auto& waitingCore : *waiting)
                    if (! isInUse (waitingCore.get()))
                        freed.push_back (std::move (waitingCore));
                // Moving a core to freed leaves a null pointer behind, and these are what is
                // removed.
                waiting->erase (std::remove (waiting->begin(), waiting->end(), nullptr), waiting->end());
            }
        }
    }
    // Released outside the lock, as by the timer.
    freed.clear();
}

size_t EffectGraph::waitingCores() const
{
    const juce::ScopedLock sl (lock);
    return retired.size() + graveyard.size();
}

void EffectGraph::timerCallback()
{
    std::vector<std::shared_ptr<Core>> freed;
    {
        const juce::ScopedLock sl (lock);
        // The graveyard is gone through before the retired cores move into it, so the timer gives
        // a replaced core at least one more interval. A core still in use stays for a later round.
        for (auto& core : graveyard)
            if (! isInUse (core.get()))
                freed.push_back (std::move (core));
        graveyard.erase (std::remove (graveyard.begin(), graveyard.end(), nullptr), graveyard.end());
        for (auto& core : retired)
            graveyard.push_back (std::move (core));
        retired.clear();
    }
    // Released here, outside the lock: destroying the cores destroys their effects.
    freed.clear();
}

// Hold 0 is the audio thread's; the others go to whichever thread takes them first.
int EffectGraph::takeHold (User user) const noexcept
{
    // Hold 0 has no flag to guard it, so two threads entering as audioUser at once would overwrite
    // each other's name.
    if (user == audioUser)
        return 0;
    for (int hold = 1; hold < numHolds; ++hold)
    {
        auto& flag = taken[static_cast<size_t> (hold - 1)];
        // The plain load passes over flags already set without writing to them. The exchange
        // returns false to one thread alone, so a hold has a single owner.
        if (! flag.load (std::memory_order_relaxed) && ! flag.exchange (true, std::memory_order_acquire))
            return hold;
    }
    // With every hold taken, the reader is counted instead of having to wait.
    return countedHold;
}

// Names the core before using it and reads the current one again: a core retired in between is
// never entered, and one named in time is seen by the timer before it frees anything. A counted
// reader is counted before it reads current, so the count covers any core it can have read.
EffectGraph::Core* EffectGraph::enter (int hold) const noexcept
{
    if (hold == countedHold)
    {
        countedReaders.fetch_add (1, std::memory_order_seq_cst);
        return current.load (std::memory_order_seq_cst);
    }
    auto& named = inUse[static_cast<size_t> (hold)];
    auto* core = current.load (std::memory_order_seq_cst);
    // If A is current and install puts B in its place just before A is named, the second read
    // gives B. The loop then names B, reads B again and returns it.
    for (;;)
    {
        named.store (core, std::memory_order_seq_cst);
        auto* again = current.load (std::memory_order_seq_cst);
        if (again == core)
            return core;
        core = again;
    }
}

void EffectGraph::leave (int hold) const noexcept
{
    if (hold == countedHold)
    {
        countedReaders.fetch_sub (1, std::memory_order_release);
        return;
    }
    // The name is cleared before the hold is given up. The other way round, the next owner could
    // name its core and have this store wipe it out.
    inUse[static_cast<size_t> (hold)].store (nullptr, std::memory_order_release);
    if (hold > 0)
        taken[static_cast<size_t> (hold - 1)].store (false, std::memory_order_release);
}

// While a counted reader is inside, any replaced core may be the one it read.
bool EffectGraph::isInUse (const Core* core) const noexcept
{
    if (countedReaders.load (std::memory_order_seq_cst) != 0)
        return true;
    // A core checked here is no longer current, so a reader that names it after this scan finds
    // the newer one on its second read and moves on.
    for (const auto& hold : inUse)
        if (hold.load (std::memory_order_seq_cst) == core)
            return true;
    return false;
}

void EffectGraph::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const ScopedCore running (*this, audioUser);
    if (auto* core = running.get())
        core->process (buffer);
}

void EffectGraph::reset() noexcept
{
    // Hold 0 belongs to the audio thread, so this call enters as another user.
    const ScopedCore running (*this, otherUser);
    if (auto* core = running.get())
        core->reset();
}

void EffectGraph::prepare (double newSampleRate, int newBlockSize)
{
    // Kept even when there is no owner, because install prepares later cores with these values.
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    const juce::ScopedLock sl (lock);
    if (owner != nullptr)
    {
        // Resizes the current core's buffers in place, so no process call may overlap with this
        // one.
        owner->prepare (sampleRate, blockSize);
        latency.store (owner->latency, std::memory_order_release);
    }
}
} // namespace tolvar
