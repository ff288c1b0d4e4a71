#pragma once

#include "ModulationEngine.h"
#include "dsp/LinearRamp.h"
#include "dsp/MultiplicativeRamp.h"
#include "dsp/StateVariableSection.h"
#include "effects/Effect.h"
#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace tolvar
{
// One equaliser band: a state-variable section whose outputs are mixed into a shelf or a bell; the
// shape picks the type, its names, defaults and Q range.
class SingleBandEQ final : public Effect
{
public:
    enum Shape : int
    {
        LowShelf = 0,
        Bell,
        HighShelf
    };

    SingleBandEQ (ModulationEngine& modulation, const juce::String& prefix, Shape shape);

    static const EffectParameterList& parameters (Shape shape);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

    // Advances the ramps and recomputes the section from the values reached.
    void updateCoefficients (int numSamples) noexcept;

private:
    Shape shape;
    const std::atomic<float>* frequencyValue = nullptr;
    const std::atomic<float>* gainValue = nullptr;
    const std::atomic<float>* qValue = nullptr;
    double sampleRate = 44100.0;
    dsp::MultiplicativeRamp frequency { 1.0f };
    dsp::LinearRamp gain, q;
    dsp::SvfCoefficients section;
    float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
    std::array<dsp::SvfState, 2> state {};
};
} // namespace tolvar
