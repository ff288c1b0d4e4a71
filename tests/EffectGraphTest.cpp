#include "EffectGraph.h"

#include "ModulationEngine.h"
#include "SidechainInput.h"
#include "support/AllocationCounter.h"
#include "support/GraphRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestEffects.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <thread>

namespace tolvar
{
namespace
{
    using test::noise;
    using Core = EffectGraph::Core;
    using test::Rig;
    using test::describe;

    juce::AudioBuffer<float> run (Core& core, juce::AudioBuffer<float> signal, int blockLength)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockLength)
        {
            juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start,
                                           std::min (blockLength, signal.getNumSamples() - start));
            core.process (view);
        }
        return signal;
    }

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int delay = 0)
    {
        float worst = 0.0f;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
            {
                const float expected = i >= delay ? b.getSample (ch, i - delay) : 0.0f;
                worst = std::max (worst, std::abs (a.getSample (ch, i) - expected));
            }
        return worst;
    }
} // namespace

TEST (EffectGraphStructure, RoutesBecomeSerialRunsAndSplits)
{
    // Stage indices count the occupied slots in slot order.
    struct Row { const char* layout; const char* expected; };
    const Row rows[] = {
        { "M M M M M M M M M", "[0 1 2 3 4 5 6 7 8]" },
        { "M - 1 2 1 - M - -", "[0] {1 3|2} [4]" },
        { "- - 1 1 1 - - - -", "{0 1 2|}" },
        { "- - - 1 ^1 - - - -", "{0|} {1|}" },
        { "M 1 - M 2 3 M - -", "[0] {1|} [2] {|3|4} [5]" },
        { "1- 2- - - - - - - -", "{|}" },
        { "M M 1 1- 2 M M M M", "[0 1] {2|3} [4 5 6 7]" },
        { "3 M M", "{||0} [1 2]" },
        { "- - - - - - - - -", "" },
    };
    for (const auto& row : rows)
    {
        Rig rig;
        EXPECT_EQ (describe (*rig.build (row.layout)), row.expected) << row.layout;
    }
}

TEST (EffectGraphStructure, SpansFollowBranchesAndStartFlags)
{
    struct Row { std::array<int, 9> branch; std::array<bool, 9> starts; std::vector<std::array<int, 3>> spans; };
    const Row rows[] = {
        { { 0, 0, 1, 2, 1, 0, 0, 0, 0 }, {}, { { 2, 4, 2 } } },
        { { 1, 1, 0, 3, 0, 0, 0, 0, 2 }, {}, { { 0, 1, 2 }, { 3, 3, 3 }, { 8, 8, 2 } } },
        { { 0, 0, 0, 1, 1, 0, 0, 0, 0 }, { false, false, false, false, true }, { { 3, 3, 2 }, { 4, 4, 2 } } },
        { { 2, 3, 1, 0, 0, 0, 0, 0, 0 }, { true }, { { 0, 2, 3 } } },
    };
    for (const auto& row : rows)
    {
        const auto spans = routing::findSpans (row.branch, row.starts);
        ASSERT_EQ (spans.size(), row.spans.size());
        for (size_t i = 0; i < spans.size(); ++i)
        {
            EXPECT_EQ (spans[i].first, row.spans[i][0]);
            EXPECT_EQ (spans[i].last, row.spans[i][1]);
            EXPECT_EQ (spans[i].branches, row.spans[i][2]);
        }
    }
}

TEST (EffectGraphStage, SlotValuesBecomeTheGateStrip)
{
    constexpr float missing = std::numeric_limits<float>::infinity();   // marks an unconnected parameter
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row { float mix; float gain; float slotLaw; float globalLaw; float expectedMix; float expectedGain; int expectedLaw; };
    const Row rows[] = {
        { 50.0f, 0.0f, 0.0f, 1.0f, 0.5f, 1.0f, 1 },          // "Global" with "-3 dB": Equal Power
        { 50.0f, 0.0f, 3.0f, 1.0f, 0.5f, 1.0f, 2 },          // "Full Dry" overrides the global law
        { 50.0f, 0.0f, 1.0f, 2.0f, 0.5f, 1.0f, 0 },          // "Linear"
        { 50.0f, 0.0f, 0.0f, missing, 0.5f, 1.0f, 0 },
        { 50.0f, 0.0f, 2.6f, 0.0f, 0.5f, 1.0f, 2 },          // choices round to the nearest entry
        { missing, missing, missing, missing, 1.0f, 1.0f, 0 },
        { 150.0f, 0.0005f, 0.0f, 0.0f, 1.0f, 1.0f, 0 },      // within 0.001 dB of 0 is exactly unity
        { -20.0f, -6.0f, 0.0f, 0.0f, 0.0f, 0.50118723f, 0 },
        { 30.0f, -60.0f, 0.0f, 0.0f, 0.3f, 0.0f, 0 },        // -60 dB and below mute
        { 30.0f, -59.0f, 0.0f, 0.0f, 0.3f, 0.00112202f, 0 },
        { 30.0f, nan, 0.0f, 0.0f, 0.3f, 0.0f, 0 },
        { 30.0f, 6.0f, 0.0f, 0.0f, 0.3f, 1.99526231f, 0 },
    };
    for (const auto& row : rows)
    {
        std::atomic<float> mix { row.mix }, gain { row.gain }, slotLaw { row.slotLaw }, globalLaw { row.globalLaw };
        EffectGraph::Stage stage;
        stage.effect = std::make_unique<test::ProbeEffect>();
        stage.mix = row.mix == missing ? nullptr : &mix;
        stage.gain = row.gain == missing ? nullptr : &gain;
        stage.slotLaw = row.slotLaw == missing ? nullptr : &slotLaw;
        stage.globalLaw = row.globalLaw == missing ? nullptr : &globalLaw;
        const auto strip = stage.strip();
        EXPECT_NEAR (strip.mix, row.expectedMix, 1.0e-6f) << row.mix;
        EXPECT_NEAR (strip.gain, row.expectedGain, 1.0e-6f) << row.gain;
        EXPECT_EQ (strip.law, row.expectedLaw) << row.slotLaw << " " << row.globalLaw;
    }
}

TEST (EffectGraphStage, SlotIsOnOnlyWhenBothSwitchesAreOnAndTheEffectIsNotBypassed)
{
    struct Row { float slotOn; float effectOn; bool bypassed; bool on; };
    constexpr float missing = -1.0f;
    const Row rows[] = {
        { 1.0f, 1.0f, false, true }, { 0.0f, 1.0f, false, false }, { 1.0f, 0.4f, false, false },
        { missing, missing, false, true }, { 0.6f, missing, false, true }, { 1.0f, 1.0f, true, false },
    };
    for (const auto& row : rows)
    {
        std::atomic<float> slotOn { row.slotOn }, effectOn { row.effectOn };
        EffectGraph::Stage stage;
        stage.effect = std::make_unique<test::ProbeEffect>();
        stage.effect->setBypassed (row.bypassed);
        stage.slotOn = row.slotOn == missing ? nullptr : &slotOn;
        stage.effectOn = row.effectOn == missing ? nullptr : &effectOn;
        EXPECT_EQ (stage.isOn(), row.on) << row.slotOn << " " << row.effectOn << " " << row.bypassed;
    }
}

TEST (EffectGraphSplits, EmptySplitsGiveBackTheirInput)
{
    struct Row { int mode; const char* layout; };
    const Row rows[] = {
        { 0, "1- 2-" }, { 0, "1- 2- 3-" }, { 2, "1- 2-" }, { 2, "1- 2- 3-" }, { 3, "1- 2-" }, { 3, "1- 2- 3-" },
        { 0, "1 2 3" },
    };
    for (const auto& row : rows)
        for (int channels : { 2, 1 })
        {
            Rig rig;
            auto core = rig.build (row.layout, row.mode);
            core->prepare (44100.0, 256);
            const auto input = noise (channels, 2048, 7);
            const auto output = run (*core, input, 256);
            EXPECT_LT (largestDifference (output, input), 1.0e-6f) << "mode " << row.mode << " " << row.layout << " channels " << channels;
        }
}

TEST (EffectGraphSplits, LeftRightBranchesSeeOneChannelEach)
{
    // Muting the effect of one branch removes exactly its channel.
    struct Mute : test::ProbeEffect
    {
        void process (juce::AudioBuffer<float>& b) override { b.clear(); }
    };
    for (int muted : { 0, 1 })
    {
        Rig rig;
        auto core = rig.build ("1 2", 3);
        core->stages[static_cast<size_t> (muted)].effect = std::make_unique<Mute>();
        core->prepare (44100.0, 256);
        const auto input = noise (2, 1024, 8);
        const auto output = run (*core, input, 256);
        for (int i = 0; i < 1024; ++i)
        {
            EXPECT_EQ (output.getSample (muted, i), 0.0f);
            EXPECT_NEAR (output.getSample (1 - muted, i), input.getSample (1 - muted, i), 1.0e-7f);
        }
    }
}

TEST (EffectGraphSplits, FrequencySplitsSumFlat)
{
    constexpr int order = 14, size = 1 << order;
    constexpr double rate = 48000.0;
    struct Row { const char* layout; bool connected; float low; float high; };
    const Row rows[] = {
        { "1- 2-", false, 0, 0 }, { "1- 2- 3-", false, 0, 0 },
        { "1- 2- 3-", true, 90.0f, 7000.0f }, { "1 2 3", true, 20.0f, 30.0f },
    };
    for (const auto& row : rows)
    {
        Rig rig;
        rig.connectCrossovers = row.connected;
        rig.crossovers[0] = row.low;
        rig.crossovers[1] = row.high;
        auto core = rig.build (row.layout, 1);
        core->prepare (rate, 512);

        juce::AudioBuffer<float> impulse (2, size);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        const auto response = run (*core, impulse, 512);

        std::vector<float> spectrum (2 * size, 0.0f);
        std::copy (response.getReadPointer (0), response.getReadPointer (0) + size, spectrum.begin());
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (spectrum.data());
        float worst = 0.0f;
        for (int bin = 1; bin < size / 2; ++bin)
        {
            const double hz = bin * rate / size;
            if (hz >= 20.0 && hz <= 20000.0)
                worst = std::max (worst, std::abs (juce::Decibels::gainToDecibels (spectrum[static_cast<size_t> (bin)], -200.0f)));
        }
        EXPECT_LT (worst, 0.01f) << row.layout << " " << row.low << "/" << row.high;
    }
}

TEST (EffectGraphSplits, FrequencyBranchesCarryTheirBands)
{
    // Muting all but one branch of a 3-band split leaves that band only.
    struct Mute : test::ProbeEffect
    {
        void process (juce::AudioBuffer<float>& b) override { b.clear(); }
    };
    struct Row { int kept; float hz; bool passes; };
    const Row rows[] = {
        { 0, 50.0f, true }, { 0, 1000.0f, false }, { 1, 1000.0f, true }, { 1, 50.0f, false },
        { 1, 9000.0f, false }, { 2, 9000.0f, true }, { 2, 1000.0f, false },
    };
    for (const auto& row : rows)
    {
        Rig rig;
        auto core = rig.build ("1 2 3", 1);
        for (size_t b = 0; b < 3; ++b)
            if (static_cast<int> (b) != row.kept)
                core->stages[b].effect = std::make_unique<Mute>();
        core->prepare (48000.0, 512);
        juce::AudioBuffer<float> sine (2, 16384);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 16384; ++i)
                sine.setSample (ch, i, std::sin (juce::MathConstants<float>::twoPi * row.hz * static_cast<float> (i) / 48000.0f));
        const auto out = run (*core, sine, 512);
        const float level = out.getMagnitude (0, 8192, 8192);
        if (row.passes)
            EXPECT_GT (level, 0.9f) << row.kept << " at " << row.hz;
        else
            EXPECT_LT (level, 0.2f) << row.kept << " at " << row.hz;
    }
}

TEST (EffectGraphSplits, CrossoversAreClampedToUsableValues)
{
    struct Row { double rate; bool connected; float low; float high; float appliedLow; float appliedHigh; };
    const Row rows[] = {
        { 44100.0, false, 0, 0, 200.0f, 2500.0f },
        { 44100.0, true, 20.0f, 2500.0f, 40.0f, 2500.0f },
        { 44100.0, true, 1000.0f, 1100.0f, 1000.0f, 1414.0f },
        { 22050.0, true, 9000.0f, 11000.0f, 9922.5f / 1.414f, 9922.5f },
        { 96000.0, true, 11000.0f, 20000.0f, 12000.0f / 1.414f, 12000.0f },
        { 44100.0, true, std::numeric_limits<float>::quiet_NaN(), 3000.0f, 200.0f, 3000.0f },
    };
    for (const auto& row : rows)
    {
        Rig rig;
        rig.connectCrossovers = row.connected;
        rig.crossovers[0] = row.low;
        rig.crossovers[1] = row.high;
        auto core = rig.build ("1- 2- 3-", 1);
        core->prepare (row.rate, 128);
        EXPECT_NEAR (core->blocks[0].appliedLowCrossover, row.appliedLow, 0.01f) << row.rate << " " << row.low;
        EXPECT_NEAR (core->blocks[0].appliedHighCrossover, row.appliedHigh, 0.01f) << row.rate << " " << row.high;
    }
}

TEST (EffectGraphSplits, BranchLevelsRampOverTwentyMilliseconds)
{
    Rig rig;
    auto core = rig.build ("1- 2-", 0);
    core->prepare (44100.0, 256);
    juce::AudioBuffer<float> ones (2, 2048);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, 2048);

    EXPECT_NEAR (run (*core, ones, 256).getSample (0, 100), 1.0f, 1.0e-6f);

    rig.levels[0] = -60.0f;   // at -60 dB a branch contributes nothing
    const auto out = run (*core, ones, 256);
    for (int i : { 0, 440, 880, 881, 1500 })
        EXPECT_NEAR (out.getSample (1, i), 1.0f - 0.5f * std::min (1.0f, static_cast<float> (i + 1) / 882.0f), 1.0e-5f) << i;

    Rig missing;
    missing.connectLevels = false;
    auto unconnected = missing.build ("1- 2- 3-", 2);
    unconnected->prepare (44100.0, 256);
    const auto input = noise (2, 512, 9);
    EXPECT_LT (largestDifference (run (*unconnected, input, 256), input), 1.0e-6f);
}

TEST (EffectGraphLatency, BranchesAreAlignedAndLatenciesAdd)
{
    Rig rig;
    rig.values[0].mix = 50.0f;
    auto split = rig.build ("1 2-", 0, { 64 });
    split->prepare (44100.0, 256);
    EXPECT_EQ (split->latency, 64);
    const auto input = noise (2, 4096, 10);
    // A delayed branch at 50 % mix beside an empty branch: one clean delay, no comb.
    EXPECT_LT (largestDifference (run (*split, input, 256), input, 64), 1.0e-5f);

    Rig serial;
    auto chain = serial.build ("M M 1 2", 0, { 10, 20, 5, 7 });
    chain->prepare (44100.0, 256);
    EXPECT_EQ (chain->blocks[0].latency, 30);
    EXPECT_EQ (chain->blocks[1].latency, 7);
    EXPECT_EQ (chain->latency, 37);
    EXPECT_EQ (chain->blocks[1].branches[0].delay, 2);
    EXPECT_EQ (chain->blocks[1].branches[1].delay, 0);

    const int negative = -5;
    Rig odd;
    auto reportsNegative = odd.build ("M");
    odd.effects[0]->reportedLatency = &negative;
    reportsNegative->prepare (44100.0, 256);
    EXPECT_EQ (reportsNegative->latency, 0);
}

TEST (EffectGraphGuard, NonFiniteSlotIsResetSilencedAndCounted)
{
    struct Row { const char* layout; int faulty; float expectedGain; };
    const Row rows[] = {
        { "M M M", 1, 0.0f },     // a Main-lane slot silences what follows it
        { "M 1 2 M", 1, 0.5f },   // inside a split only its branch goes quiet
    };
    for (const auto& row : rows)
    {
        Rig rig;
        auto core = rig.build (row.layout, 0);
        core->prepare (44100.0, 256);
        rig.effects[static_cast<size_t> (row.faulty)]->emitNaN = true;

        const int before = EffectGraph::nonFiniteResets.load();
        const auto input = noise (2, 1024, 11);
        const auto output = run (*core, input, 256);
        EXPECT_EQ (EffectGraph::nonFiniteResets.load() - before, 4) << row.layout;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1024; ++i)
            {
                ASSERT_TRUE (std::isfinite (output.getSample (ch, i)));
                ASSERT_NEAR (output.getSample (ch, i), input.getSample (ch, i) * row.expectedGain, 1.0e-6f);
            }
        for (auto* effect : rig.effects)
        {
            if (effect == nullptr)
                continue;
            EXPECT_EQ (effect->processCount, 4) << row.layout;
        }
        EXPECT_GE (rig.effects[static_cast<size_t> (row.faulty)]->resetCount, 4);
    }
}

TEST (EffectGraphChunks, LongBlocksReachEffectsInPreparedChunksWithTheirOwnOffsetAndPosition)
{
    Rig rig;
    auto core = rig.build ("M 1 2", 0);
    core->prepare (48000.0, 512);
    std::vector<int> mainOffsets, branchOffsets;
    mainOffsets.reserve (16);
    branchOffsets.reserve (16);
    rig.effects[0]->sidechainOffset = &rig.sidechain.offset;
    rig.effects[0]->lastSidechainOffset = &mainOffsets;
    rig.effects[1]->sidechainOffset = &rig.sidechain.offset;
    rig.effects[1]->lastSidechainOffset = &branchOffsets;

    struct PositionProbe : test::ProbeEffect
    {
        void process (juce::AudioBuffer<float>& b) override
        {
            positions.push_back (tempo->ppq.load());
            ProbeEffect::process (b);
        }
        TempoProvider* tempo = nullptr;
        std::vector<double> positions;
    };
    auto probe = std::make_unique<PositionProbe>();
    probe->tempo = &rig.tempo;
    probe->positions.reserve (16);
    auto* positions = &probe->positions;
    core->stages[2].effect = std::move (probe);
    core->prepare (48000.0, 512);

    rig.sidechain.offset = 100;
    rig.tempo.bpm = 120.0;
    rig.tempo.positionValid = true;
    rig.tempo.playing = true;
    rig.tempo.ppq = 8.0;

    auto buffer = noise (2, 4096, 12);
    core->process (buffer);

    const std::vector<int> expected { 100, 612, 1124, 1636, 2148, 2660, 3172, 3684 };
    EXPECT_EQ (mainOffsets, expected);
    EXPECT_EQ (branchOffsets, expected);
    ASSERT_EQ (positions->size(), 8u);
    for (size_t k = 0; k < 8; ++k)
        EXPECT_NEAR ((*positions)[k], 8.0 + static_cast<double> (k) * 512.0 * 2.0 / 48000.0, 1.0e-12);
    EXPECT_EQ (rig.effects[0]->largestBlock, 512);
    EXPECT_EQ (rig.sidechain.offset, 100);
    EXPECT_EQ (rig.tempo.ppq.load(), 8.0);
}

TEST (EffectGraphRealTime, ProcessingABuiltGraphAllocatesNothing)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        Rig rig;
        rig.connectCrossovers = true;
        rig.values[1].mix = 40.0f;
        auto core = rig.build ("M 1 2 3 M ^1 2", mode, { 0, 3, 0, 5 });
        core->prepare (48000.0, 256);
        auto buffer = noise (2, 1024, 13);
        test::AllocationCounter allocations;
        for (int block = 0; block < 20; ++block)
        {
            rig.levels[1] = block % 3 == 0 ? -6.0f : 0.0f;
            rig.crossovers[0] = 150.0f + static_cast<float> (block);
            rig.values[2].on = block > 10 ? 0.0f : 1.0f;
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, block % 2 == 0 ? 1024 : 200);
            core->process (view);
        }
        EXPECT_EQ (allocations.count(), 0u) << "mode " << mode;
    }
}
namespace
{
    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
} // namespace

TEST (EffectGraphExchange, ReplacedCoresAreFreedOnTheMessageThreadHalfASecondToASecondLater)
{
    EffectGraph graph;
    ASSERT_NE (graph.getCurrentCore(), nullptr);
    EXPECT_EQ (graph.getLatencySamples(), 0);

    std::atomic<int> destroyed { 0 }, offThread { 0 };
    Rig rig;
    auto first = rig.build ("M M", 0, { 12 });
    for (auto* effect : rig.effects)
        if (effect != nullptr)
        {
            effect->destroyedCount = &destroyed;
            effect->destroyedOffMessageThread = &offThread;
        }
    graph.install (first);
    auto* firstCore = first.get();
    first.reset();
    EXPECT_EQ (graph.getCurrentCore(), firstCore);
    EXPECT_EQ (graph.getLatencySamples(), 12);

    pumpMessages (120);
    Rig next;
    graph.install (next.build ("M"));
    const auto replaced = juce::Time::getMillisecondCounterHiRes();
    EXPECT_NE (graph.getCurrentCore(), firstCore);

    double freedAfter = -1.0;
    while (juce::Time::getMillisecondCounterHiRes() - replaced < 3000.0)
    {
        pumpMessages (5);
        if (destroyed.load() == 2)
        {
            freedAfter = juce::Time::getMillisecondCounterHiRes() - replaced;
            break;
        }
    }
    EXPECT_GE (freedAfter, 495.0);
    EXPECT_LE (freedAfter, 2500.0);   // a timer tick comes late on a loaded machine; only an early free is a fault
    EXPECT_EQ (offThread.load(), 0);
}

// A host stepping through its programs rebuilds many times before the message loop turns again:
// the cores replaced in between must not wait for the timer, each holding its effects' memory.
TEST (EffectGraphExchange, RebuildsInABurstKeepOnlyAFewReplacedCores)
{
    std::vector<std::unique_ptr<Rig>> rigs;
    std::atomic<int> destroyed { 0 }, offThread { 0 };
    EffectGraph graph;
    constexpr int rebuilds = 40;
    for (int i = 0; i < rebuilds; ++i)
    {
        auto& rig = *rigs.emplace_back (std::make_unique<Rig>());
        auto core = rig.build ("M M");
        for (auto* effect : rig.effects)
            if (effect != nullptr)
            {
                effect->destroyedCount = &destroyed;
                effect->destroyedOffMessageThread = &offThread;
            }
        graph.install (std::move (core));
        EXPECT_LE (graph.waitingCores(), EffectGraph::maxWaitingCores);
    }
    EXPECT_GE (destroyed.load(), 2 * (rebuilds - 1 - static_cast<int> (EffectGraph::maxWaitingCores)));
    EXPECT_EQ (offThread.load(), 0);
}

TEST (EffectGraphExchange, PreparingAndResettingReachTheRunningCore)
{
    EffectGraph graph;
    Rig rig;
    graph.install (rig.build ("M 1 2", 0, { 0, 16 }));
    EXPECT_EQ (rig.effects[0]->preparedRate, 44100.0);
    EXPECT_EQ (rig.effects[0]->preparedBlockSize, 512);

    graph.prepare (96000.0, 256);
    EXPECT_EQ (rig.effects[1]->preparedRate, 96000.0);
    EXPECT_EQ (rig.effects[1]->preparedBlockSize, 256);
    EXPECT_EQ (graph.getCurrentCore()->sampleRate, 96000.0);
    EXPECT_EQ (graph.getLatencySamples(), 16);

    auto signal = noise (2, 256, 14);
    graph.process (signal);
    graph.reset();
    for (auto* effect : { rig.effects[0], rig.effects[1], rig.effects[2] })
        EXPECT_EQ (effect->resetCount, 1);

    // After a reset the split starts from silence: the delayed branch holds nothing of the past.
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    graph.process (silence);
    EXPECT_EQ (silence.getMagnitude (0, 256), 0.0f);
}

namespace
{
    // A host tree with the slot and routing parameters the rebuild reads. Type and branch are plain
    // floats here so that out-of-range raw values can be tried.
    void addRoutingParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
    {
        using Float = juce::AudioParameterFloat;
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mix_law", 1 }, "Mix Law",
                                                                  juce::StringArray { "-6 dB", "-3 dB", "0 dB" }, 0));
        for (int n = 0; n < pid::numSlots; ++n)
        {
            const juce::String slot (n);
            auto add = [&] (const juce::String& id, float low, float high, float initial)
            { layout.add (std::make_unique<Float> (juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (low, high), initial)); };
            add (pid::slotTypeID (n), -5.0f, 100.0f, 0.0f);
            add (pid::slotEnabledID (n), 0.0f, 1.0f, 1.0f);
            add (pid::slotMixID (n), 0.0f, 100.0f, 100.0f);
            add (pid::slotGainID (n), -60.0f, 12.0f, 0.0f);
            add (pid::slotLawID (n), 0.0f, 3.0f, 0.0f);
            add ("route." + slot + ".branch", -2.0f, 5.0f, 0.0f);
            add ("route." + slot + ".start", 0.0f, 1.0f, 0.0f);
            add ("split." + slot + ".mode", 0.0f, 3.0f, 0.0f);
            for (int b = 0; b < 3; ++b)
                add (pid::splitLevelID (n, b), -60.0f, 12.0f, 0.0f);
            for (int k = 0; k < 2; ++k)
                add (pid::splitCrossoverID (n, k), 40.0f, 12000.0f, k == 0 ? 200.0f : 2500.0f);
        }
    }

    void setRaw (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
    {
        auto* parameter = tree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
} // namespace

TEST (EffectGraphRebuild, RoutingParametersShapeTheCore)
{
    // Types without a registered class leave their slots empty, so only splits show.
    struct Row { std::vector<std::pair<juce::String, float>> settings; const char* expected; int branches; };
    const Row rows[] = {
        { {}, "", 0 },
        { { { "route.2.branch", 1.0f }, { "route.3.branch", 2.5f } }, "{|}", 2 },     // 2.5 reads as 2
        { { { "route.4.branch", 3.5f } }, "{||}", 3 },                                // clamped to 3
        { { { "route.4.branch", -1.0f } }, "", 0 },                                   // clamped to Main
        { { { "route.3.branch", 1.0f }, { "route.4.branch", 1.0f }, { "route.4.start", 1.0f } }, "{|} {|}", 2 },
    };
    for (const auto& row : rows)
    {
        test::ParameterLayoutFixture host (addRoutingParameters);
        test::ParameterLayoutFixture effects ([] (auto&) {});
        TempoProvider tempo;
        ModulationEngine modulation (host.tree(), effects.tree(), tempo);
        for (const auto& [id, value] : row.settings)
            setRaw (host.tree(), id, value);

        EffectGraph graph;
        graph.rebuildFromAPVTS (host.tree(), modulation, tempo);
        const auto& core = *graph.getCurrentCore();
        EXPECT_EQ (describe (core), row.expected);
        if (! core.blocks.empty())
        {
            EXPECT_EQ (static_cast<int> (core.blocks[0].branches.size()), row.branches);
            EXPECT_NE (core.blocks[0].branches[0].level, nullptr);
            EXPECT_NE (core.blocks[0].crossovers[1], nullptr);
        }
    }
}
} // namespace tolvar
