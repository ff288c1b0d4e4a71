#pragma once

#include "effects/BoundValue.h"
#include "effects/CoreEffect.h"
#include "effects/FilterModels.h"
#include "dsp/CellClock.h"
#include "dsp/LinearRamp.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The filter's parameter values as one block reads them.
struct FilterControls
{
    float mode = 0.0f;
    float slope = 0.0f;
    float cutoff = 1200.0f;       // the plain value, which the display follows
    float cutoffLeft = 1200.0f;   // the stereo pair, one cutoff per channel
    float cutoffRight = 1200.0f;
    float resonance = 0.2f;
    float drive = 0.0f;
    float envAmount = 0.0f;
    float envAttack = 8.0f;       // ms
    float envRelease = 120.0f;    // ms
};

// Peak follower of the mid signal that moves the cutoff; it keeps one level for the whole block.
class FilterEnvelope
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept { level = 0.0f; }

    // Recomputes a coefficient only when its time moved by more than 0.01 ms.
    void setTimes (float attackMs, float releaseMs) noexcept;
    float process (const float* left, const float* right, int numSamples) noexcept;
    float getLevel() const noexcept { return level; }

private:
    double sampleRate = 44100.0;
    float level = 0.0f;
    float attack = 0.0f, release = 0.0f;
    float lastAttackMs = -1.0f, lastReleaseMs = -1.0f;
};

// The filter's control path (envelope, 2 ms ramps, stereo cutoffs, slope decoding) over one model.
class FilterCore
{
public:
    using Settings = FilterControls;

    // model: a Filter::Model; any other value runs the clean path.
    FilterCore() noexcept = default;
    explicit FilterCore (int filterModel) noexcept : model (filterModel) {}
    void setModel (int filterModel) noexcept { model = filterModel; }

    void prepare (double sampleRate, int maximumBlockSize, const FilterControls& controls);

    void reset() noexcept;

    // Filters channels 0 and 1 in place; false (and nothing touched) for an empty buffer.
    bool process (juce::AudioBuffer<float>& buffer, const FilterControls& controls) noexcept;

    // The cutoff the last block used before the stereo spread, for the editor's ring.
    float getDisplayCutoff() const noexcept { return displayCutoff; }
    float getEnvelopeLevel() const noexcept { return envelope.getLevel(); }

private:
    int model = 0;
    double sampleRate = 44100.0;
    int blockLimit = 1;
    FilterEnvelope envelope;
    dsp::LinearRamp cutoffRamp, leftRamp, rightRamp, resonanceRamp;
    // The ramps and the envelope's level are read once per cell.
    dsp::CellClock cells;
    float envelopeLevel = 0.0f;
    float displayCutoff = 1200.0f;
    FilterModels models;
};

// The slot filter behind the five filter types; they share one parameter list under their own prefixes.
class Filter final : public CoreEffect<FilterCore>
{
public:
    enum Model : int
    {
        Clean = 0,
        Ladder,
        Diode,
        SallenKey,
        Model101
    };

    Filter (ModulationEngine& modulation, juce::String prefix, Model model);

    static const EffectParameters<FilterControls>& parameters();

    void process (juce::AudioBuffer<float>& buffer) override;

private:
    Settings readSettings() const override;

    StereoValue cutoffPair;               // one cutoff per channel
    ModulationEngine::Slot* display = nullptr;   // the cutoff record, which shows the envelope-moved cutoff
};
} // namespace tolvar
