#pragma once

#include "dsp/CellClock.h"
#include "dsp/LinearRamp.h"
#include "dsp/MultiplicativeRamp.h"
#include "dsp/StateVariableSection.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// One equaliser band's processing: a state-variable section whose outputs are mixed into a shelf or
// a bell.
class SingleBandEQCore
{
public:
    enum Shape : int
    {
        LowShelf = 0,
        Bell,
        HighShelf
    };

    // The defaults pass the signal: 0 dB whatever the frequency and Q.
    struct Settings
    {
        float freq = 1000.0f;   // Hz
        float gain = 0.0f;      // dB
        float q = 1.0f;
    };

    void setShape (Shape newShape) noexcept { shape = newShape; }

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    // Advances the ramps and recomputes the section from the values reached.
    void updateCoefficients (int numSamples) noexcept;

    Shape shape = Bell;
    double sampleRate = 44100.0;
    dsp::MultiplicativeRamp frequency { 1.0f };
    dsp::LinearRamp gain, q;
    dsp::CellClock cells;
    dsp::SvfCoefficients section;
    float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;
    std::array<dsp::SvfState, 2> state {};
};

// One equaliser band; the shape picks the type, its names, defaults and Q range.
class SingleBandEQ final : public CoreEffect<SingleBandEQCore>
{
public:
    using Shape = SingleBandEQCore::Shape;
    static constexpr Shape LowShelf = SingleBandEQCore::LowShelf;
    static constexpr Shape Bell = SingleBandEQCore::Bell;
    static constexpr Shape HighShelf = SingleBandEQCore::HighShelf;

    SingleBandEQ (ModulationEngine& modulation, const juce::String& prefix, Shape shape);

    static const EffectParameters<Settings>& parameters (Shape shape);
};
} // namespace tolvar
