/*
 * Runs the dynamics effects through a rig that supplies their parameters, tempo and sidechain, and
 * checks what they have in common. A parameterised sweep throws random settings and extreme input
 * at each built type, looking for non-finite output, allocations and writes beyond the first two
 * channels. Two table-driven tests then check that a moved parameter is heard and that readouts
 * land in the right slot. The parameter prefix ties it together: it is made from slot and type,
 * and both the records and the effect are found through it.
 */
#include "effects/Duck.h"
#include "effects/Multiband.h"
#include "effects/Tape.h"
#include "effects/Utility.h"
#include "support/AllocationCounter.h"
#include "support/EffectRig.h"
#include "support/RegisteredTypes.h"
#include "support/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

namespace tolvar
{
namespace
{
using namespace test;
constexpr int slot = 4;
constexpr int preparedBlock = 512;

enum class Input { silence, fullScale, plus24, denormals };

void fill (juce::AudioBuffer<float>& buffer, Input input, unsigned seed)
{
    switch (input)
    {
        case Input::silence: buffer.clear(); break;
        case Input::fullScale: fillNoise (buffer, 1.0f, seed); break;
        case Input::plus24: fillNoise (buffer, juce::Decibels::decibelsToGain (24.0f), seed); break;
        case Input::denormals:
            fillNoise (buffer, 1.0f, seed);
            // Noise scaled by 1e-39 lies below about 1.18e-38, the smallest normal float, so its
            // non-zero samples are subnormal.
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), 1.0e-39f, buffer.getNumSamples());
            break;
    }
}

class DynamicsSweep : public ::testing::TestWithParam<TypeAndAdder>
{
};

TEST_P (DynamicsSweep, RandomisedBlocksStayFiniteAllocateNothingAndKeepToTwoChannels)
{
    const auto [type, adder] = GetParam();
    const auto prefix = pid::effectPrefix (slot, type);
    // The init-capture copies adder because a lambda can't portably capture a structured binding
    // by reference before C++20.
    EffectRig rig ([&, adder = adder] (auto& layout) { adder (layout, prefix); });
    ASSERT_NE (effectCreatorFor (type), nullptr);
    const auto records = rig.recordsOf (prefix);
    // With no records the loop below would randomise nothing and the sweep would pass without
    // testing the parameters.
    ASSERT_FALSE (records.empty());

    std::mt19937 random (static_cast<unsigned> (type));
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<float> sidechainData (4096);
    rig.sidechain = { sidechainData.data(), sidechainData.data(), 4096, 0 };
    juce::MidiBuffer midi;
    // Reserved up front so that events written inside the counted scope need no new memory;
    // clear() keeps the storage between blocks.
    midi.ensureSize (4096);

    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        // One instance serves all block sizes and inputs at this rate, so state left by one
        // combination meets the next, such as subnormal input right after noise at +24 dB.
        auto effect = rig.create (slot, type);
        ASSERT_NE (effect, nullptr);
        effect->prepare (sampleRate, preparedBlock);
        EXPECT_GE (effect->latencySamples(), 0);

        // The last size is twice what prepare was told, so process has to cope with longer blocks,
        // and without allocating.
        for (int blockSize : { 1, 37, preparedBlock, 2 * preparedBlock })
            for (auto input : { Input::silence, Input::fullScale, Input::plus24, Input::denormals })
            {
                // Channels 2 and 3 carry a marker no effect may change.
                juce::AudioBuffer<float> buffer (4, blockSize), dry (2, blockSize);
                for (int b = 0; b < 6; ++b)
                {
                    // Values are spread evenly over the record's own range, from minValue to
                    // maxValue: -60 to 0 with a draw of 0.5 gives -30. Nothing is snapped, so
                    // choices and switches receive fractional values too.
                    for (auto* record : records)
                        record->value.store (record->minValue + (record->maxValue - record->minValue) * unit (random));
                    fill (buffer, input, random());
                    // Has to come after fill, which writes the whole buffer and would wipe the
                    // markers.
                    for (int c = 2; c < 4; ++c)
                        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f * (float) c, blockSize);
                    for (auto& x : sidechainData)
                        x = input == Input::silence ? 0.0f : unit (random);
                    // The copy resizes dry to match buffer, which may allocate, so it stays ahead
                    // of the counter.
                    dry.makeCopyOf (buffer, true);
                    rig.tempo.playing = b % 2 == 0;
                    rig.tempo.ppq = 0.37 * b;
                    midi.clear();

                    {
                        AllocationCounter allocations;
                        effect->renderMidi (midi, 0);
                        effect->process (buffer);
                        effect->alignDry (dry, blockSize);
                        // Resetting on the fourth block puts reset under the allocation count and
                        // lets the last two blocks run on a freshly reset effect.
                        if (b == 3)
                            effect->reset();
                        ASSERT_EQ (allocations.count(), 0u) << sampleRate << " Hz, block " << blockSize;
                    }

                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < blockSize; ++i)
                            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)))
                                << sampleRate << " Hz, block " << blockSize << ", input " << (int) input << ", channel " << c;
                    for (int c = 2; c < 4; ++c)
                        ASSERT_EQ (buffer.getMagnitude (c, 0, blockSize), 0.25f * (float) c) << "channel " << c;
                }
            }
    }
}

// Each class reads its records: moving one parameter away from its default changes what comes out.
TEST (DynamicsEffects, ReadTheirParameterRecords)
{
    const std::tuple<pid::EffectType, const char*, float> moves[] = {
        { pid::Comp, "threshold", -60.0f },  { pid::Sat, "drive", 24.0f },         { pid::Crush, "bits", 1.0f },
        { pid::Utility, "width", 0.0f },     { pid::Tape, "drive", 1.0f },         { pid::Transient, "output", -24.0f },
        { pid::Gain, "gain", -24.0f },       { pid::Pan, "pan", 1.0f },            { pid::Compress, "output", -12.0f },
        { pid::Gate, "threshold", 6.0f },   { pid::MidiCC, "value", 64.0f },      { pid::Multiband, "output", -24.0f },
        { pid::Wavefolder, "output", -24.0f }, { pid::Limiter, "ceiling", -24.0f }, { pid::Clipper, "ceiling", -24.0f },
        { pid::Duck, "amount", -48.0f },
    };
    for (const auto& [type, suffix, value] : moves)
    {
        const auto adder = parameterAdderOf (type);
        const auto prefix = pid::effectPrefix (slot, type);
        EffectRig rig ([&] (auto& layout) { adder (layout, prefix); });

        // Output level in dB of each channel (or the MIDI bytes) for the present record values.
        auto render = [&, type = type] {
            // Each render starts from a new effect and the same noise seed, so the moved parameter
            // is the only difference between the two results.
            auto effect = rig.create (slot, type);
            effect->prepare (48000.0, preparedBlock);
            juce::AudioBuffer<float> buffer (2, 4096);
            fillNoise (buffer, 0.5f, 1);
            juce::MidiBuffer midi;
            processInBlocks (buffer, preparedBlock, [&] (auto& view) {
                effect->renderMidi (midi, 0);
                effect->process (view);
            });
            // Only the second half of the 4,096 samples is measured, which leaves out the effect's
            // start-up.
            std::vector<float> result { rmsDb (buffer, 0, 2048, 2048), rmsDb (buffer, 1, 2048, 2048) };
            for (const auto metadata : midi)
                result.push_back (metadata.data[2]);
            return result;
        };
        const auto before = render();
        rig.set (prefix + suffix, value);
        const auto after = render();
        // A differing number of MIDI events already counts as a change. Otherwise one entry has to
        // move by more than 1, in dB for the levels or in steps for the MIDI bytes.
        bool moved = before.size() != after.size();
        for (size_t i = 0; i < std::min (before.size(), after.size()); ++i)
            moved = moved || std::abs (before[i] - after[i]) > 1.0f;
        EXPECT_TRUE (moved) << pid::effectKeys[type - 1] << " " << suffix;
    }
}

template <typename Class>
std::unique_ptr<Effect> makeAt (EffectRig& rig, const juce::String& prefix)
{
    return std::make_unique<Class> (rig.engine(), prefix);
}

// The types with an icon write their slot's readouts; a prefix that names no slot writes nothing.
TEST (DynamicsEffects, WriteTheReadoutsOfTheirSlot)
{
    using Make = std::unique_ptr<Effect> (*) (EffectRig&, const juce::String&);
    // Effects are constructed directly so that the test can choose the prefix. Duck takes two more
    // arguments and needs its own lambda, which captures nothing and so still converts to the
    // function pointer. The lists name the readout entries, out of four, that the type writes.
    const std::tuple<pid::EffectType, Make, std::vector<int>> writers[] = {
        { pid::Utility, makeAt<Utility>, { 0, 1, 2, 3 } },
        { pid::Tape, makeAt<Tape>, { 0, 1, 2 } },
        { pid::Multiband, makeAt<MultibandCompressor>, { 0, 1, 2 } },
        { pid::Duck, [] (EffectRig& r, const juce::String& p) -> std::unique_ptr<Effect> {
              return std::make_unique<DuckEffect> (r.engine(), p, r.tempo, nullptr);
          },
          { 0, 1 } },
    };
    for (const auto& [type, make, entries] : writers)
    {
        const auto adder = parameterAdderOf (type);
        const auto prefix = pid::effectPrefix (slot, type);
        const juce::String noSlot = "solo." + juce::String (pid::effectKeys[type - 1]) + ".";
        // The parameters are registered under both prefixes, so the effect without a slot finds
        // its records as well and differs only in having nowhere to write.
        EffectRig rig ([&] (auto& layout) { adder (layout, prefix); adder (layout, noSlot); });
        auto& readouts = rig.engine().allReadouts();
        // -7 marks an entry as untouched. The check relies on no effect writing exactly that
        // value.
        for (auto& entry : readouts)
            fillReadouts (entry, -7.0f);

        // Both effects share one engine and its readouts, so a stray write by the slotless one
        // would show up in the comparison below.
        for (const auto& p : { prefix, noSlot })
        {
            auto effect = make (rig, p);
            effect->prepare (48000.0, 512);
            juce::AudioBuffer<float> buffer (2, 512);
            fillNoise (buffer, 0.5f, 2);
            effect->process (buffer);
        }
        for (int n = 0; n < pid::numSlots; ++n)
            for (int e = 0; e < 4; ++e)
            {
                const bool written = n == slot && std::find (entries.begin(), entries.end(), e) != entries.end();
                EXPECT_EQ (readouts[(size_t) n].get (e) != -7.0f, written)
                    << pid::effectKeys[type - 1] << " slot " << n << " entry " << e;
            }
    }
}

std::string typeName (const ::testing::TestParamInfo<TypeAndAdder>& info)
{
    // Effect types count from 1 and the key table from 0. GoogleTest accepts only letters, digits
    // and underscores in the returned name and needs it to be unique.
    return pid::effectKeys[info.param.first - 1];
}

INSTANTIATE_TEST_SUITE_P (EveryDynamicsType, DynamicsSweep, ::testing::ValuesIn (builtTypesOf ({ EffectFamily::dynamics })), typeName);
} // namespace
} // namespace tolvar
