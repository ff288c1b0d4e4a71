#pragma once

#include "ModulationSourceView.h"
#include "dsp/DcBlocker.h"
#include "effects/CoreEffect.h"
#include "effects/TwinFilterKernel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tolvar
{
class SlotEnvelope;

// The twin filter's processing: a drive stage and two resonant cascades, in series or side by
// side, whose cutoff, resonance and level follow one of the slot's envelopes.
class TwinFilterCore
{
public:
    struct Settings
    {
        float freq1 = 0.5f, res1 = 0.0f, shape1 = 0.0f, poles1 = 1.0f;
        float input = 0.0f, style = 0.0f, gain1 = 0.0f;
        float filter2 = 0.0f, freq2 = 0.6f, res2 = 0.0f, shape2 = 0.0f, poles2 = 1.0f, gain2 = 0.0f;
        float parallel = 0.0f, envelope = 0.0f;
        float freqMod1 = 0.0f, resMod1 = 0.0f, levelMod1 = 0.0f;
        float freqMod2 = 0.0f, resMod2 = 0.0f, levelMod2 = 0.0f;
        float stereo = 0.0f;   // the slot's stereo value, -100..100
    };

    // What the editor shows: the value applied and its hold count.
    struct Display
    {
        ModulationEngine::Slot* record = nullptr;

        void show (float v) const noexcept
        {
            if (record != nullptr)
                record->postDisplay (v);
        }
    };

    struct Outlets
    {
        const SlotEnvelope* envelopes[2] {};
        SlotReadouts* readouts = nullptr;   // 0: envelope value, 1: curve position (-1 when not drawing)
        Display freq1, freq2, res1, res2, gain1, gain2;
    };

    void setOutlets (const Outlets& newOutlets) noexcept { outlets = newOutlets; }

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    // The resonance position whose Q is the given one (the inverse of the Q map).
    static float resonanceForQ (float q) noexcept;

private:
    struct Adsr
    {
        float level = 0.0f, value = 0.0f;
        int stage = 2;
        bool gate = false;
    };

    struct EnvelopeRun;
    float channelEnvelope (const EnvelopeRun& run, int channel) const noexcept;
    void follow (const EnvelopeRun& run, int channel, float x) noexcept;
    void publish (const Settings& s, const EnvelopeRun& run, float q1, float q2) noexcept;

    Outlets outlets;
    double sampleRate = 44100.0;
    std::array<std::array<twinfilter::Cascade, 2>, 2> cascades {};   // filter, channel
    std::array<twinfilter::DriveState, 2> drive {};
    std::array<dsp::DcBlocker, 2> dcBlockers {};   // the drive styles' asymmetry leaves DC
    std::array<Adsr, 2> adsr {};
    std::array<float, 2> followPeak {}, followSmoothed {}, envelopeOut {};
    float smoothedRandom = 0.0f;
    float inverseDrive = 1.0f;
    double position = 0.0;
};

// Twin Filter: two multimode resonant filters with a drive in one of eight styles.
class TwinFilterEffect final : public CoreEffect<TwinFilterCore>
{
public:
    TwinFilterEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    static const EffectParameters<Settings>& parameters();

    double tailSeconds() const override { return 0.5; }

private:
    Settings readSettings() const override;

    const std::atomic<float>* stereo = nullptr;
    // The core steps its slot's envelope curves itself, so they run while the effect exists.
    std::unique_ptr<ModulationSourceView> envelopeViews[2];
};
} // namespace tolvar
