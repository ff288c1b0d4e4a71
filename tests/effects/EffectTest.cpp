/*
 * Checks what an effect does when it overrides nothing but prepare, process and reset: the queries
 * answer zero or false, the optional calls leave their buffers alone, and the bypass flag is
 * remembered.
 */
#include "effects/Effect.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
    // Defines only what every effect must.
    struct Minimal : Effect
    {
        void prepare (double, int) override {}
        void process (juce::AudioBuffer<float>& buffer) override { buffer.applyGain (0.5f); }
        void reset() override {}
    };
} // namespace

TEST (Effect, OptionalOperationsDefaultToAPlainEffect)
{
    Minimal effect;
    EXPECT_EQ (effect.latencySamples(), 0);
    EXPECT_EQ (effect.tailSeconds(), 0.0);
    EXPECT_FALSE (effect.generatesSound());
    EXPECT_FALSE (effect.isBypassed());

    juce::AudioBuffer<float> dry (2, 8);
    dry.clear();
    // A lone sample at index 3 would expose a delay as well as a gain applied to the dry signal.
    dry.setSample (0, 3, 1.0f);
    effect.setLowLatency (true);
    effect.setInputGated (true);
    effect.alignDry (dry, 8);
    EXPECT_EQ (dry.getSample (0, 3), 1.0f);

    juce::MidiBuffer midi;
    effect.renderMidi (midi, 0);
    EXPECT_TRUE (midi.isEmpty());

    effect.setBypassed (true);
    EXPECT_TRUE (effect.isBypassed());
}
} // namespace tolvar
