#include "effects/Character.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (ReflectEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::Reflect);
    expectParameters ([&] (auto& layout) { ReflectEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("size", "Reflect Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f),
        floatRow ("damping", "Reflect Damping", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f),
        floatRow ("width", "Reflect Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f),
        switchRow ("enabled", "Reflect On", true),
    });
}

TEST (FMEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::FM);
    expectParameters ([&] (auto& layout) { FMEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("rate", "FM Rate", 0.1f, 5000.0f, 0.001f, 0.1815661f, 110.0f),
        floatRow ("depth", "FM Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f),
        floatRow ("spread", "FM Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("enabled", "FM On", true),
    });
}

const auto vocoderPrefix = pid::effectPrefix (2, pid::Vocoder);

void buildVocoder (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    VocoderEffect::addParameters (layout, vocoderPrefix);
}

TEST (VocoderEffect, ParametersInCreationOrder)
{
    expectParameters (buildVocoder, vocoderPrefix, {
        floatRow ("pitch", "Vocoder Pitch", 0.0f, 96.0f, 1.0f, 1.0f, 48.0f).withText (48.0f, "C2"),
        choiceRow ("chord", "Vocoder Chord", "Unison|Octaves|Fifth|Major|Minor|Sus4|Maj7|Min7", 0),
        choiceRow ("bands", "Vocoder Bands", "8|12|16|24|32", 2),
        floatRow ("speed", "Vocoder Release", 5.0f, 500.0f, 0.1f, 0.31546488f, 60.0f),
        floatRow ("noise", "Vocoder Noise", 0.0f, 1.0f, 0.001f, 1.0f, 0.1f),
        floatRow ("shift", "Vocoder Shift", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Vocoder On", true),
        floatRow ("lowHz", "Vocoder Low", 20.0f, 1000.0f, 0.1f, 0.4f, 120.0f),
        floatRow ("highHz", "Vocoder High", 2000.0f, 20000.0f, 1.0f, 0.4f, 7500.0f),
        floatRow ("shape", "Vocoder Shape", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        floatRow ("flatten", "Vocoder Flatten", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f),
        floatRow ("makeup", "Vocoder Makeup", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("formant", "Vocoder Formant", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        floatRow ("resonance", "Vocoder Resonance", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("openEdges", "Vocoder Open Edges", false),
        floatRow ("breath", "Vocoder Breath", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
    });
}

TEST (VocoderEffect, PitchTextIsTheNoteNameWithMiddleCAsC3)
{
    ParameterLayoutFixture fixture (buildVocoder);
    auto* pitch = fixture.tree().getParameter (vocoderPrefix + "pitch");
    ASSERT_NE (pitch, nullptr);

    const std::pair<float, const char*> cases[] = {
        { 0.0f, "C-2" }, { 60.0f, "C3" }, { 61.0f, "C#3" }, { 69.0f, "A3" }, { 96.0f, "C6" },
    };
    for (const auto& [note, text] : cases)
        EXPECT_EQ (pitch->getText (pitch->convertTo0to1 (note), 0), juce::String (text)) << note;
}
} // namespace
} // namespace tolvar
