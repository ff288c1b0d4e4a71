#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tolvar
{
// The base of every slot effect. The graph, the slot gate and the processor drive effects only through
// these operations; the order of the virtual functions is fixed (family bases append their own after).
class Effect
{
public:
    virtual ~Effect();

    virtual void prepare (double sampleRate, int maximumBlockSize) = 0;
    virtual void process (juce::AudioBuffer<float>& buffer) = 0;
    virtual void reset() = 0;

    // Delay of the output against the input at the prepared rate; read once after each prepare.
    virtual int latencySamples() const { return 0; }
    // How long the effect keeps sounding after its input stops.
    virtual double tailSeconds() const { return 0.0; }
    // True for an effect that sounds without input; a switched-off slot of it sleeps without waiting.
    virtual bool generatesSound() const { return false; }
    // Called once before the first prepare; later changes arrive only through a rebuild.
    virtual void setLowLatency (bool lowLatency);
    // True while the slot is inactive (the effect is then fed silence).
    virtual void setInputGated (bool gated);
    // Applies to a dry signal the part of the response the latency alone does not cover.
    virtual void alignDry (juce::AudioBuffer<float>& dry, int numSamples);
    virtual void renderMidi (juce::MidiBuffer& midiOutput, int samplePosition);
    virtual bool isBypassed() const { return bypassed; }
    virtual void setBypassed (bool shouldBeBypassed) { bypassed = shouldBeBypassed; }

private:
    bool bypassed = false;
};
} // namespace tolvar
