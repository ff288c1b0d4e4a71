#pragma once

#include "effects/Delay.h"

#include "effects/EchoChamberCore.h"
#include "effects/EchoChamberStyles.h"
#include "effects/CoreEffect.h"
#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tolvar
{
struct TempoProvider;

// A voiced tape and analog echo in four modes, type "echochamber".
class EchoChamberEffect final : public CoreEffect<EchoChamberCore>
{
public:
    EchoChamberEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    double tailSeconds() const override { return EchoChamberCore::tailSeconds (readSettings()); }

    enum Mode : int
    {
        Single = 0,
        Dual,
        PingPong,
        Rhythm
    };

    // Note values beyond the shared tempo divisions; they follow them in the note choices.
    static constexpr std::array<Delay::Division, 5> extraNotes { {
        { "1/64T", 1.0f / 24.0f },
        { "1/64", 0.0625f },
        { "1/64D", 0.09375f },
        { "1/32T", 1.0f / 12.0f },
        { "1/32D", 0.1875f },
    } };

    static const juce::StringArray& modeNames();

    // The 38 parameters an echo style sets, in the order the styles list them.
    static const juce::StringArray& styleParameterNames();
    // The values of those parameters in the slot's echo chamber, in that order (0 for one missing).
    static std::vector<float> readStyle (const juce::AudioProcessorValueTreeState& effectTree, int slot);

    // The side gain of the output width stage for the width knob.
    static float widthAmount (float width);

    // The loop gain per pass for the feedback knob; above about 0.66 the loop grows until limited.
    static float feedbackGain (float knob);

    // The all-pass coefficient of the diffusers for the diffusion knob.
    static float diffusionCoeff (float amount);

    // The voiced corner and depth of the feedback high cut, or the low cut, for its knob.
    static void cutAt (const echochamber::CutVoicing& voicing, bool lowCut, float knob, float& hz, float& db);

    // The knob values of the style EQ: the Gain knobs shape the output once, the Decay knobs
    // every pass through the loop.
    struct EqKnobs
    {
        float lowFreq = 0.36f, lowGain = 0.0f, lowDecay = 0.0f, midFreq = 0.16f, midRes = 0.5f, midGain = 0.5f,
              midDecay = 0.58f, highFreq = 0.44f, highGain = 0.5f, highDecay = 0.48f;
    };

    // The three-band magnitude in dB at a frequency, designed at 48 kHz whatever the running rate.
    static float eqResponseDb (const EqKnobs& knobs, bool decay, double hz, double unused);

    // The loop stages.
    using Biquad = dsp::Biquad;
    using Pass = echochamber::Pass;
    using SatStage = echochamber::SatStage;
    using Diffuser = echochamber::Diffuser;

    using RhythmSettings = echochamber::RhythmSettings;
    using RhythmTapSet = echochamber::RhythmTapSet;

    // The Rhythm mode's tap train; depends only on its arguments, so the editor can draw it.
    static RhythmTapSet rhythmTaps (const RhythmSettings& settings, double bpm, float spacingSec, float lrOffsetSec);

    static const EffectParameters<Settings>& parameters();

private:
    Settings readSettings() const override;

    const TempoProvider& tempo;
};
} // namespace tolvar
