#pragma once

#include "effects/Effect.h"
#include "effects/EffectParameters.h"
#include "SlotReadouts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace tolvar
{
class ModulationEngine;
struct TempoProvider;

// Tremolo and auto-pan: one class, two slot types with different parameter lists.
class Tremolo : public Effect
{
public:
    enum class Type
    {
        tremolo = 0,
        autoPan = 1
    };

    Tremolo (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo, Type type);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

    // The LFO shapes of both types.
    static const juce::StringArray& shapeNames();

    // The Veerix pan position (-1 left .. +1 right) at a phase of the pan cycle; the icon draws it too.
    static float veerixPan (double phase, int steps, int direction, float morph, float width, float offset) noexcept;

    static const EffectParameterList& parameters (Type type);

private:
    void processClassic (juce::AudioBuffer<float>& buffer);
    void processVeerix (juce::AudioBuffer<float>& buffer);
    bool hostLocked() const noexcept;

    const TempoProvider& tempo;
    const Type type;

    std::atomic<float>* rate = nullptr;
    std::atomic<float>* sync = nullptr;
    std::atomic<float>* division = nullptr;
    std::atomic<float>* depth = nullptr;
    std::atomic<float>* shape = nullptr;
    std::atomic<float>* smooth = nullptr;
    std::atomic<float>* stereo = nullptr;
    std::atomic<float>* voicing = nullptr;
    std::atomic<float>* morph = nullptr;
    std::atomic<float>* offset = nullptr;
    std::atomic<float>* width = nullptr;
    std::atomic<float>* direction = nullptr;
    std::atomic<float>* steps = nullptr;
    std::atomic<float>* length = nullptr;
    std::atomic<float>* input = nullptr;
    std::atomic<float>* output = nullptr;
    std::atomic<float>* analog = nullptr;
    std::atomic<float>* pattern = nullptr;
    std::array<std::atomic<float>*, 16> points {};
    SlotReadouts* readouts = nullptr;

    double sampleRate = 44100.0;
    double phase = 0.0;
    double cycles = 0.0;
    std::array<float, 2> shapedBefore {}, blockedBefore {};
    float gainLeft = 1.0f, gainRight = 1.0f;
};
} // namespace tolvar
