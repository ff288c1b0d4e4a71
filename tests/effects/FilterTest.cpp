/*
 * Compares filters sample by sample, mostly by running two setups that must be equivalent and
 * demanding identical output. After the parameter declarations, FilterCore is tested alone with
 * its controls passed as a struct; then Filter, which takes the same controls from an engine's
 * records, is held to a core given equal values. One test runs the whole path of parameter state,
 * modulation engine and effect graph. Prepare comes before the first process throughout, and
 * process works in place, so inputs that are needed again are copied.
 */
#include "EffectFactory.h"
#include "EffectGraph.h"
#include "PluginProcessor.h"
#include "effects/Filter.h"
#include "support/AllocationCounter.h"
#include "support/Spectrum.h"
#include "support/EffectRig.h"
#include "support/LockCounter.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

// The five filter types share one list; only the prefix differs.
TEST (Filter, EveryFilterTypeGetsTheSameParametersInCreationOrder)
{
    for (auto type : { pid::FilterClean, pid::FilterLadder, pid::FilterDiode, pid::FilterSallenKey, pid::Filter101 })
    {
        const auto prefix = pid::effectPrefix (4, type);
        SCOPED_TRACE (prefix);
        expectParameters ([&] (auto& layout) { Filter::parameters().addTo (layout, prefix); }, prefix, {
            choiceRow ("mode", "Filter Mode", "Low Pass|High Pass|Band Pass", 0),
            choiceRow ("slope", "Filter Slope", "12 dB/oct|24 dB/oct|36 dB/oct|48 dB/oct", 0),
            floatRow ("cutoff", "Filter Cutoff", 20.0f, 20000.0f, 0.01f, 0.3f, 1200.0f).withText (1200.0f, "1200.00"),
            floatRow ("resonance", "Filter Resonance", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f),
            floatRow ("drive", "Filter Drive", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f),
            floatRow ("envAmount", "Filter Env Amt", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
            floatRow ("envAttack", "Filter Env Atk", 0.5f, 200.0f, 0.01f, 0.4f, 8.0f),
            floatRow ("envRelease", "Filter Env Rel", 5.0f, 1000.0f, 0.01f, 0.4f, 120.0f),
            switchRow ("enabled", "Filter On", true),
        });
    }
}

// Sets the center cutoff and both sides of the stereo pair alike. A test that needs a spread
// changes the sides afterwards; a field not set here keeps its default.
FilterControls controlsAt (float cutoff, float resonance = 0.2f)
{
    FilterControls c;
    c.cutoff = c.cutoffLeft = c.cutoffRight = cutoff;
    c.resonance = resonance;
    return c;
}

// A core prepared for the controls, run once over a copy of the input.
juce::AudioBuffer<float> filtered (int model, const FilterControls& controls, const juce::AudioBuffer<float>& input,
                                   double sampleRate = 48000.0)
{
    FilterCore core (model);
    // Preparing with the same controls starts the core at its target cutoff, so no glide colors
    // the comparison, and the block length equals the input, so it runs as one piece.
    core.prepare (sampleRate, input.getNumSamples(), controls);
    auto buffer = input;
    core.process (buffer, controls);
    return buffer;
}

// The fixed seed makes equal arguments give equal samples, which lets tests call this twice and
// still compare results exactly.
juce::AudioBuffer<float> noise (int channels, int samples, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    fillNoise (buffer, level, 21);
    return buffer;
}

// Demands exact equality and stops at the first differing sample. A fatal failure leaves this
// helper only; the calling test goes on.
void expectChannelsEqual (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (channelA, i), b.getSample (channelB, i)) << "sample " << i;
}

TEST (FilterCore, EmptyBlocksLeaveTheFollowerAndTheDisplayAlone)
{
    auto controls = controlsAt (500.0f);
    controls.envAmount = 1.0f;
    FilterCore core (Filter::Clean);
    core.prepare (48000.0, 256, controls);
    auto signal = noise (2, 256);
    core.process (signal, controls);
    const float level = core.getEnvelopeLevel(), display = core.getDisplayCutoff();
    // The level must be above zero here, or a follower wrongly reset by an empty block would go
    // unnoticed.
    ASSERT_GT (level, 0.0f);

    // Moves the target, so an empty block that advanced the glide would change the display cutoff.
    controls.cutoff = 5000.0f;
    // Covers both ways of being empty: samples without channels, and channels without samples. In
    // both cases process() must return false.
    for (auto [channels, samples] : { std::pair (0, 256), std::pair (2, 0) })
    {
        juce::AudioBuffer<float> empty (channels, samples);
        EXPECT_FALSE (core.process (empty, controls));
        EXPECT_EQ (core.getEnvelopeLevel(), level);
        EXPECT_EQ (core.getDisplayCutoff(), display);
    }
}

TEST (FilterCore, MonoFiltersChannelZeroWithTheLeftCutoffAndFollowsItTwice)
{
    auto controls = controlsAt (800.0f);
    // A cutoff for the missing right channel, far from the left one, shows that mono does not use
    // it.
    controls.cutoffRight = 4000.0f;
    controls.envAmount = 0.7f;
    const auto mono = noise (1, 512);
    // The same signal on both sides gives the follower what mono must give it by counting its one
    // channel twice. With an envelope amount of 0.7, a different level would shift the cutoff and
    // change channel 0.
    juce::AudioBuffer<float> doubled (2, 512);
    doubled.copyFrom (0, 0, mono, 0, 0, 512);
    doubled.copyFrom (1, 0, mono, 0, 0, 512);
    expectChannelsEqual (filtered (Filter::Ladder, controls, mono), 0, filtered (Filter::Ladder, controls, doubled), 0);
}

TEST (FilterCore, ChannelsFromTheThirdOnPassAndDoNotReachTheFollower)
{
    auto controls = controlsAt (800.0f);
    controls.envAmount = 1.0f;
    const auto stereo = noise (2, 512);
    // Twice as loud as the stereo pair, so if the third channel reached the follower, the higher
    // level would move the cutoff and change the first two.
    auto wide = noise (3, 512, 1.0f);
    wide.copyFrom (0, 0, stereo, 0, 0, 512);
    wide.copyFrom (1, 0, stereo, 1, 0, 512);
    // Taken before filtering; the third channel must come out as it went in.
    const auto third = wide;

    const auto out = filtered (Filter::Diode, controls, wide);
    const auto reference = filtered (Filter::Diode, controls, stereo);
    expectChannelsEqual (out, 0, reference, 0);
    expectChannelsEqual (out, 1, reference, 1);
    expectChannelsEqual (out, 2, third, 2);
}

TEST (FilterCore, EachChannelTakesItsOwnCutoffOfTheStereoPair)
{
    // The center stays at 1000 Hz while the references have theirs at 500 and 5000 Hz, so equal
    // output also shows that the center cutoff does not touch the sound here.
    auto spread = controlsAt (1000.0f);
    spread.cutoffLeft = 500.0f;
    spread.cutoffRight = 5000.0f;
    const auto input = noise (2, 512);
    const auto out = filtered (Filter::SallenKey, spread, input);
    expectChannelsEqual (out, 0, filtered (Filter::SallenKey, controlsAt (500.0f), input), 0);
    expectChannelsEqual (out, 1, filtered (Filter::SallenKey, controlsAt (5000.0f), input), 1);
}

TEST (FilterCore, EnvelopeMovesTheCutoffByFiveOctavesPerUnitWithinTheLimits)
{
    struct Case { float cutoff, amount, display; };
    // With the follower at 1 the cutoff is multiplied by 2^(5 * amount). 100 Hz becomes 3200 Hz at
    // amount 1 and about 566 Hz at 0.5. 1000 Hz would reach 32000 and is held at 20000; 100 Hz at
    // amount -1 would fall to 3.125 and is held at 20.
    const Case cases[] = {
        { 100.0f, 0.0f, 100.0f },
        { 100.0f, 1.0f, 3200.0f },
        { 100.0f, 0.5f, 100.0f * std::sqrt (32.0f) },
        { 1000.0f, 1.0f, 20000.0f },
        { 1000.0f, -1.0f, 31.25f },
        { 100.0f, -1.0f, 20.0f },
    };
    for (const auto& c : cases)
    {
        auto controls = controlsAt (c.cutoff);
        controls.envAmount = c.amount;
        FilterCore core (Filter::Clean);
        core.prepare (48000.0, 4800, controls);
        juce::AudioBuffer<float> full (2, 4800);
        // Ten blocks make one second of constant full level, long enough for the follower to come
        // within 1e-4 of 1.
        for (int b = 0; b < 10; ++b)
        {
            // Refilled on every pass because process() has replaced the ones with filtered output.
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (full.getWritePointer (ch), 1.0f, 4800);
            core.process (full, controls);
        }
        // Fatal, since the expected cutoffs in the table hold only for a follower at full level.
        ASSERT_NEAR (core.getEnvelopeLevel(), 1.0f, 1.0e-4f);
        EXPECT_NEAR (core.getDisplayCutoff(), c.display, c.display * 1.0e-3f) << c.cutoff << " " << c.amount;
    }
}

TEST (FilterCore, CutoffsAboveTheRateLimitAreFilteredThereWhileTheDisplayKeepsThem)
{
    const auto input = noise (2, 512);
    FilterCore core (Filter::Clean);
    const auto controls = controlsAt (20000.0f);
    core.prepare (32000.0, 512, controls);
    auto out = input;
    core.process (out, controls);
    EXPECT_EQ (core.getDisplayCutoff(), 20000.0f);
    // The limit is 0.499 of the sample rate, here 15968 Hz. A core asked for that value directly
    // must sound the same as one asked for 20000 Hz.
    const auto limited = filtered (Filter::Clean, controlsAt (0.499f * 32000.0f), input, 32000.0);
    expectChannelsEqual (out, 0, limited, 0);
}

TEST (FilterCore, ChoicesAreTruncatedTowardZero)
{
    const auto input = noise (2, 512);
    for (int model : { Filter::Clean, Filter::Ladder, Filter::Model101 })
    {
        auto fractional = controlsAt (900.0f, 0.5f);
        // Rounding would give slope 2 and mode 3, where truncation gives slope 1 and mode 2, so
        // the fractions tell the two apart.
        fractional.slope = 1.7f;
        fractional.mode = 2.9f;
        auto whole = fractional;
        whole.slope = 1.0f;
        whole.mode = 2.0f;
        expectChannelsEqual (filtered (model, fractional, input), 0, filtered (model, whole, input), 0);
    }
}

TEST (FilterCore, TheCutoffGlidesOverTwoMillisecondsInStepsOfACell)
{
    // 96 steps at 48 kHz, taken a cell of 32 at a time: however the calls cut the cells, each cell
    // plays the value its end reaches.
    struct Row { int block; std::vector<float> displays; };
    // From 1000 to 2000 Hz the cells end at 1333.3, 1666.7 and 2000 Hz. Blocks of 20 end at
    // samples 20, 40, 60 and 80, which lie in the first, second, second and third cell, hence the
    // repeated value. A block of 48 ends inside the second cell and already shows 1666.7.
    const Row rows[] {
        { 48, { 2000.0f * 5.0f / 6.0f, 2000.0f, 2000.0f } },
        { 32, { 4000.0f / 3.0f, 5000.0f / 3.0f, 2000.0f } },
        { 16, { 4000.0f / 3.0f, 4000.0f / 3.0f, 5000.0f / 3.0f, 5000.0f / 3.0f, 2000.0f } },
        { 20, { 4000.0f / 3.0f, 5000.0f / 3.0f, 5000.0f / 3.0f, 2000.0f } },
    };
    for (const auto& row : rows)
    {
        FilterCore core (Filter::Clean);
        auto controls = controlsAt (1000.0f);
        core.prepare (48000.0, 48, controls);
        juce::AudioBuffer<float> block (2, row.block);
        block.clear();
        // Set after prepare, so the core glides from 1000 Hz instead of starting at the target.
        // Only the center cutoff moves, and the display follows it.
        controls.cutoff = 2000.0f;
        for (float display : row.displays)
        {
            core.process (block, controls);
            EXPECT_FLOAT_EQ (core.getDisplayCutoff(), display) << "blocks of " << row.block;
        }
    }
}

TEST (FilterCore, EnvelopeTimesRecomputeOnlyWhenTheyMoveByMoreThanAHundredthOfAMillisecond)
{
    const auto levelAfter = [] (float secondAttack)
    {
        FilterCore core (Filter::Clean);
        auto controls = controlsAt (1000.0f);
        core.prepare (48000.0, 64, controls);
        juce::AudioBuffer<float> block (2, 64);
        // The silent first block runs with the default attack and leaves the follower at zero, so
        // the later level depends only on the attack used for the second block.
        block.clear();
        core.process (block, controls);
        controls.envAttack = secondAttack;
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), 1.0f, 64);
        core.process (block, controls);
        return core.getEnvelopeLevel();
    };
    // A change of 0.009 ms stays under the threshold and must give the identical level; 0.02 ms
    // exceeds it and must give another one.
    EXPECT_EQ (levelAfter (8.009f), levelAfter (8.0f));
    EXPECT_NE (levelAfter (8.02f), levelAfter (8.0f));
}

TEST (FilterCore, BlocksLongerThanPreparedRunInPreparedPieces)
{
    for (int model : { Filter::SallenKey, Filter::Model101 })
    {
        const auto controls = controlsAt (700.0f, 0.5f);
        // Five times the prepared length, so the long call must split into the same five pieces
        // that the loop feeds by hand.
        const auto input = noise (2, 640);
        FilterCore whole (model), pieces (model);
        whole.prepare (48000.0, 128, controls);
        pieces.prepare (48000.0, 128, controls);
        auto a = input;
        whole.process (a, controls);
        auto b = input;
        for (int start = 0; start < 640; start += 128)
        {
            // This buffer refers to the samples of b and does not copy them, so each piece is
            // filtered in place inside b.
            juce::AudioBuffer<float> piece (b.getArrayOfWritePointers(), 2, start, 128);
            pieces.process (piece, controls);
        }
        expectChannelsEqual (a, 0, b, 0);
        expectChannelsEqual (a, 1, b, 1);
    }
}

TEST (FilterCore, ProcessAllocatesAndLocksNothingInAnyModelModeOrSlope)
{
    for (int model = 0; model < 5; ++model)
    {
        FilterCore core (model);
        auto controls = controlsAt (700.0f, 0.8f);
        controls.envAmount = 0.5f;
        controls.drive = 12.0f;
        core.prepare (48000.0, 128, controls);
        auto buffer = noise (2, 128);
        // The counters start after prepare and after the noise buffer is made, because both may
        // allocate. From here to the checks no statement may allocate, or it would be counted
        // against the filter.
        AllocationCounter allocations;
        LockCounter locks;
        for (int mode = 0; mode < 3; ++mode)
            for (int slope = 0; slope < 4; ++slope)
            {
                controls.mode = static_cast<float> (mode);
                controls.slope = static_cast<float> (slope);
                // Moves the left cutoff with each slope, so the count also covers a cutoff that
                // changes while the filter runs.
                controls.cutoffLeft = 300.0f + 100.0f * static_cast<float> (slope);
                core.process (buffer, controls);
            }
        // Inside the counted stretch on purpose: reset must not allocate or lock either.
        core.reset();
        EXPECT_EQ (allocations.count(), 0u) << "model " << model;
        EXPECT_EQ (locks.count(), 0u) << "model " << model;
    }
}

// Filter effects of every type over the engine's records, each next to a core fed the same values.
struct FilterType
{
    pid::EffectType type;
    Filter::Model model;
};
// Pairs each effect type with the model it must use. The tests below loop over this table, so a
// type left out of it would go untested there.
constexpr FilterType filterTypes[] = {
    { pid::FilterClean, Filter::Clean },         { pid::FilterLadder, Filter::Ladder },
    { pid::FilterDiode, Filter::Diode },         { pid::FilterSallenKey, Filter::SallenKey },
    { pid::Filter101, Filter::Model101 },
};

// Prepares both at 48 kHz and runs blocks of noise through each: the outputs must be equal.
void expectEffectMatchesCore (Filter& effect, FilterCore& core, const FilterControls& controls, int blocks)
{
    effect.prepare (48000.0, 256);
    core.prepare (48000.0, 256, controls);
    // Each block holds the same noise, but filter state, follower and glide carry on, so later
    // blocks also compare what was left by earlier ones.
    for (int b = 0; b < blocks; ++b)
    {
        auto a = noise (2, 256);
        auto expected = a;
        effect.process (a);
        core.process (expected, controls);
        expectChannelsEqual (a, 0, expected, 0);
        expectChannelsEqual (a, 1, expected, 1);
    }
}

// An engine holding one filter type's parameters under slot 0.
EffectRig filterRig (pid::EffectType type)
{
    // Only this type's parameters exist in the engine, so a filter that looked up another type's
    // prefix would find no records.
    return EffectRig ([type] (auto& layout) { Filter::parameters().addTo (layout, pid::effectPrefix (0, type)); });
}

TEST (FilterEffect, EachTypeFiltersWithItsModelFromItsOwnRecords)
{
    for (const auto& t : filterTypes)
    {
        SCOPED_TRACE (pid::effectKeys[t.type - 1]);
        auto rig = filterRig (t.type);
        const auto prefix = pid::effectPrefix (0, t.type);
        FilterControls controls;
        // Maps each parameter suffix to its field, so one loop gives the same value to the engine
        // and to the core's controls.
        const std::pair<const char*, float FilterControls::*> settings[] = {
            { "mode", &FilterControls::mode },         { "slope", &FilterControls::slope },
            { "cutoff", &FilterControls::cutoff },     { "resonance", &FilterControls::resonance },
            { "drive", &FilterControls::drive },       { "envAmount", &FilterControls::envAmount },
            { "envAttack", &FilterControls::envAttack }, { "envRelease", &FilterControls::envRelease },
        };
        // In the order of the settings above. Each value differs from the declared default, so a
        // parameter the effect failed to read would show in the sound.
        const float values[] = { 1.0f, 2.0f, 900.0f, 0.7f, 12.0f, 0.4f, 3.0f, 60.0f };
        for (size_t i = 0; i < std::size (settings); ++i)
        {
            rig.set (prefix + settings[i].first, values[i]);
            controls.*settings[i].second = values[i];
        }
        // Without a stereo spread both sides equal the center, and the core must be given the pair
        // explicitly.
        controls.cutoffLeft = controls.cutoffRight = controls.cutoff;

        // Built by the factory for the slot, as a graph rebuild does.
        auto effect = rig.create (0, t.type);
        // A borrowed pointer to the factory's object, valid as long as effect lives.
        auto* filter = dynamic_cast<Filter*> (effect.get());
        ASSERT_NE (filter, nullptr);
        FilterCore core (t.model);
        expectEffectMatchesCore (*filter, core, controls, 4);
    }
}

TEST (FilterEffect, ChannelsFollowTheCutoffsStereoPairAndTheRingShowsTheCutoffInUse)
{
    auto rig = filterRig (pid::FilterLadder);
    const auto prefix = pid::effectPrefix (0, pid::FilterLadder);
    rig.set (prefix + "cutoff", 1000.0f);
    rig.set (prefix + "envAmount", 1.0f);
    Filter effect (rig.engine(), prefix, Filter::Ladder);
    // The pair as the engine's publish leaves it for a slot with a stereo spread.
    auto& record = *rig.engine().findRecord (prefix + "cutoff");
    // The filter built above must have asked for a stereo pair on the cutoff record. The sides are
    // written after that and before the first block.
    ASSERT_TRUE (record.pairRequested);
    record.left = 1600.0f;
    record.right = 700.0f;

    auto controls = controlsAt (1000.0f);
    controls.cutoffLeft = 1600.0f;
    controls.cutoffRight = 700.0f;
    controls.envAmount = 1.0f;
    FilterCore core (Filter::Ladder);
    expectEffectMatchesCore (effect, core, controls, 1);

    // The effect writes the cutoff in use back to the record. With the envelope amount at 1, noise
    // pushes it above the 1000 Hz that was set.
    EXPECT_EQ (record.display, core.getDisplayCutoff());
    EXPECT_GT (record.display, 1000.0f);
    EXPECT_EQ (record.displayHold, 4);

    // Values that a processed block would replace: a cutoff is at least 20 Hz, so -1 can survive
    // only if the empty block writes nothing.
    record.display = -1.0f;
    record.displayHold = 0;
    juce::AudioBuffer<float> empty (2, 0);
    effect.process (empty);
    EXPECT_EQ (record.display, -1.0f);
    EXPECT_EQ (record.displayHold, 0);
}

TEST (FilterEffect, TheDefaultSoundFiltersThroughTheGraphAsA1200HertzLowPass)
{
    // The processor's own layouts at their defaults: slot 0 holds the clean filter.
    ParameterOnlyProcessor hostProcessor, effectProcessor;
    juce::AudioProcessorValueTreeState host (hostProcessor, nullptr, "TolvarState", TolvarAudioProcessor::makeParameterLayout());
    juce::AudioProcessorValueTreeState effects (effectProcessor, nullptr, "TolvarEffects",
                                                TolvarAudioProcessor::makeEffectParameterLayout());
    TempoProvider tempo;
    ModulationEngine modulation (host, effects, tempo);
    modulation.prepare (48000.0, 512);
    EffectGraph graph;
    graph.prepare (48000.0, 512);
    graph.rebuildFromAPVTS (host, modulation, tempo);

    const auto input = noise (2, 48000);
    auto output = input;
    for (int start = 0; start < 48000; start += 512)
    {
        // Refers to a stretch of output without copying. 48000 is not a multiple of 512: after 93
        // full blocks the last one has 384 samples.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, std::min (512, 48000 - start));
        // The engine ticks before the graph for the same number of samples, so the filter reads
        // values of the current block. The flag is true for the first block only.
        modulation.tick (block.getNumSamples(), start == 0);
        graph.process (block);
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        // Well below the cutoff the gain stays near 0 dB, and around 1200 Hz the default resonance
        // lifts it by about 4.5 dB. 9600 Hz is three octaves above the cutoff, where 12 dB/oct
        // gives about -36 dB, and the band falls further from there.
        EXPECT_NEAR (test::bandGainDb (input, output, ch, 100.0, 400.0, 48000.0), 0.0, 0.5);
        EXPECT_NEAR (test::bandGainDb (input, output, ch, 1100.0, 1250.0, 48000.0), 4.5, 0.7);
        EXPECT_LT (test::bandGainDb (input, output, ch, 9600.0, 12000.0, 48000.0), -35.0);
    }
}

TEST (FilterEffect, ProcessAllocatesAndLocksNothing)
{
    for (const auto& t : filterTypes)
    {
        auto rig = filterRig (t.type);
        const auto prefix = pid::effectPrefix (0, t.type);
        rig.set (prefix + "envAmount", 0.5f);
        Filter effect (rig.engine(), prefix, t.model);
        effect.prepare (48000.0, 128);
        auto buffer = noise (2, 128);
        // Construction and prepare lie before the counters. Processing with the envelope in use,
        // including reading the controls from the records and writing the display back, lies
        // within them, as does reset.
        AllocationCounter allocations;
        LockCounter locks;
        for (int b = 0; b < 8; ++b)
            effect.process (buffer);
        effect.reset();
        EXPECT_EQ (allocations.count(), 0u) << pid::effectKeys[t.type - 1];
        EXPECT_EQ (locks.count(), 0u) << pid::effectKeys[t.type - 1];
    }
}
} // namespace
} // namespace tolvar
