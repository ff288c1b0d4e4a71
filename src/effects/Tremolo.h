#pragma once

#include "SlotReadouts.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The processing of tremolo and auto-pan, fed with its values and the transport once per block.
class TremoloCore
{
public:
    enum class Type
    {
        tremolo = 0,
        autoPan = 1
    };

    struct Settings
    {
        float rate = 4.0f;   // Hz
        float sync = 1.0f;
        float division = 0.0f;
        float depth = 0.6f;
        float shape = 0.0f;
        float smooth = 0.2f;
        float stereo = 0.0f;   // degrees, tremolo only
        float voicing = 0.0f, morph = 1.0f, offset = 0.0f, width = 1.0f, direction = 0.0f, steps = 0.0f,
              length = 0.0f, input = 0.0f, output = 0.0f, analog = 1.0f, pattern = 0.0f;
        float pt1 = 0.0f, pt2 = 0.0f, pt3 = 0.0f, pt4 = 0.0f, pt5 = 0.0f, pt6 = 0.0f, pt7 = 0.0f, pt8 = 0.0f,
              pt9 = 0.0f, pt10 = 0.0f, pt11 = 0.0f, pt12 = 0.0f, pt13 = 0.0f, pt14 = 0.0f, pt15 = 0.0f, pt16 = 0.0f;
        TransportSnapshot transport;
    };

    // The sixteen pattern points in order.
    static constexpr std::array<float Settings::*, 16> points {
        &Settings::pt1,  &Settings::pt2,  &Settings::pt3,  &Settings::pt4,  &Settings::pt5,  &Settings::pt6,
        &Settings::pt7,  &Settings::pt8,  &Settings::pt9,  &Settings::pt10, &Settings::pt11, &Settings::pt12,
        &Settings::pt13, &Settings::pt14, &Settings::pt15, &Settings::pt16,
    };

    void setType (Type newType) noexcept { type = newType; }
    void setReadouts (SlotReadouts* slotReadouts) noexcept { readouts = slotReadouts; }

    void prepare (double sampleRate, int maximumBlockSize);
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void reset() noexcept;

    // The classic LFO, 0..1 with its peak at phase 0: Sine, Triangle, Square, Saw Up, Saw Down (any
    // other index is the sine); the icon draws it too.
    static float lfoShape (int shape, double phase) noexcept;

    // The Veerix pan position (-1 left .. +1 right) at a phase of the pan cycle; the icon draws it too.
    static float veerixPan (double phase, int steps, int direction, float morph, float width, float offset) noexcept;

private:
    void processClassic (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void processVeerix (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    Type type = Type::tremolo;
    SlotReadouts* readouts = nullptr;

    double sampleRate = 44100.0;
    double phase = 0.0;
    double cycles = 0.0;
    std::array<float, 2> shapedBefore {}, blockedBefore {};
    float gainLeft = 1.0f, gainRight = 1.0f;
};

// Tremolo and auto-pan: one class, two slot types with different parameter lists.
class Tremolo final : public TransportCoreEffect<TremoloCore>
{
public:
    using Type = TremoloCore::Type;

    Tremolo (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo, Type type);

    // The LFO shapes of both types.
    static const juce::StringArray& shapeNames();

    static float veerixPan (double phase, int steps, int direction, float morph, float width, float offset) noexcept
    {
        return TremoloCore::veerixPan (phase, steps, direction, morph, width, offset);
    }

    static const EffectParameters<Settings>& parameters (Type type);
};
} // namespace tolvar
