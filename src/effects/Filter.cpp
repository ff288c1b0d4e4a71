/*
 * Turns one block's parameter values into per-channel cutoffs for a resonant filter and runs the
 * chosen model on the audio in place. Filter::process() hands the buffer to its base class, whose
 * core splits it into pieces, follows the input level, advances the ramps and gives FilterModels
 * one set of constants per piece. The ramps and the level that moves the cutoff change only at
 * cell boundaries, and prepare() must set their lengths and start values before audio runs.
 * Afterwards the filter posts the moved cutoff to the editor.
 */
#include "effects/Filter.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <cmath>

namespace tolvar
{
const EffectParameters<FilterControls>& Filter::parameters()
{
    // Built once, on the first call, and shared by all five filter types. The defaults here equal
    // the initialisers in FilterControls, which also supply cutoffPair's default, so change both
    // together.
    static const auto declared = EffectParameters<FilterControls> ("Filter")
        .choice ("mode", &FilterControls::mode, "Mode", { "Low Pass", "High Pass", "Band Pass" }, 0)
        .choice ("slope", &FilterControls::slope, "Slope", { "12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct" }, 0)
        .number ("cutoff", &FilterControls::cutoff, "Cutoff", linearRange (20.0f, 20000.0f, 0.01f, 0.3f), 1200.0f)
        .number ("resonance", &FilterControls::resonance, "Resonance", linearRange (0.0f, 1.0f, 0.001f), 0.2f)
        .number ("drive", &FilterControls::drive, "Drive", linearRange (0.0f, 24.0f, 0.01f), 0.0f)
        .number ("envAmount", &FilterControls::envAmount, "Env Amt", linearRange (-1.0f, 1.0f, 0.001f), 0.0f)
        .number ("envAttack", &FilterControls::envAttack, "Env Atk", linearRange (0.5f, 200.0f, 0.01f, 0.4f), 8.0f)
        .number ("envRelease", &FilterControls::envRelease, "Env Rel", linearRange (5.0f, 1000.0f, 0.01f, 0.4f), 120.0f)
        .enabledSwitch();
    return declared;
}

//==============================================================================
namespace
{
    // NaN-safe: anything that is not a number above 20 Hz becomes 20 Hz.
    float limitCutoff (float hz, float ceiling) noexcept
    {
        return hz > 20.0f ? std::fmax (20.0f, std::fmin (hz, ceiling)) : 20.0f;
    }
} // namespace

void FilterEnvelope::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    level = 0.0f;
    // No real time lies within 0.01 of -1, so the next setTimes() must recompute both
    // coefficients, which depend on the sample rate.
    lastAttackMs = lastReleaseMs = -1.0f;
}

void FilterEnvelope::setTimes (float attackMs, float releaseMs) noexcept
{
    // Compares with the time last used, not last asked for, so slow drifts add up until they pass
    // the threshold.
    if (std::abs (attackMs - lastAttackMs) > 0.01f)
    {
        attack = dsp::onePoleCoefficient (attackMs * 0.001f, sampleRate);
        lastAttackMs = attackMs;
    }
    if (std::abs (releaseMs - lastReleaseMs) > 0.01f)
    {
        release = dsp::onePoleCoefficient (releaseMs * 0.001f, sampleRate);
        lastReleaseMs = releaseMs;
    }
}

float FilterEnvelope::process (const float* left, const float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // Opposite channels cancel: 0.5 and -0.5 give 0 and let the level fall.
        const float m = std::abs ((left[i] + right[i]) * 0.5f);
        const float c = m > level ? attack : release;
        level = c * level + (1.0f - c) * m;
    }
    return level;
}

//==============================================================================
void FilterCore::prepare (double newSampleRate, int maximumBlockSize, const FilterControls& controls)
{
    sampleRate = newSampleRate;
    blockLimit = juce::jmax (1, maximumBlockSize);
    models.prepare (sampleRate, blockLimit, controls.cutoff, controls.resonance);

    const auto length = static_cast<int> (std::floor (sampleRate * 0.002));
    const std::pair<dsp::LinearRamp*, float> ramps[] = {
        { &cutoffRamp, controls.cutoff },
        { &leftRamp, controls.cutoffLeft },
        { &rightRamp, controls.cutoffRight },
        { &resonanceRamp, controls.resonance },
    };
    for (const auto& [ramp, value] : ramps)
    {
        ramp->setRampLength (length);
        // Lands on the value at once, so the first block does not glide in from an old setting.
        ramp->setCurrentAndTarget (value);
    }

    envelope.prepare (sampleRate);
    reset();
}

void FilterCore::reset() noexcept
{
    models.reset();
    envelope.reset();
    cells.reset();
    envelopeLevel = 0.0f;
}

bool FilterCore::process (juce::AudioBuffer<float>& buffer, const FilterControls& controls) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = juce::jmin (buffer.getNumChannels(), 2);
    if (channels == 0 || n == 0)
        return false;

    // In pieces that each lie in one cell, where the controls move, and within the prepared size,
    // for which the dry reference is sized.
    if (n > juce::jmin (blockLimit, cells.untilNextCell()))
    {
        // Each piece is no longer than the limit just tested, so the nested call goes straight on
        // to the filtering below and never splits again.
        for (int start = 0, length = 0; start < n; start += length)
        {
            length = juce::jmin (blockLimit, cells.untilNextCell(), n - start);
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            process (piece, controls);
        }
        return true;
    }

    const int skipped = cells.advance (n);
    // Takes the level before this piece is followed, and only at a cell boundary, so a block cut
    // in two within a cell still gets the same cutoff.
    if (skipped > 0)
        envelopeLevel = envelope.getLevel();
    envelope.setTimes (controls.envAttack, controls.envRelease);
    const auto* left = buffer.getReadPointer (0);
    envelope.process (left, channels > 1 ? buffer.getReadPointer (1) : left, n);
    const float level = envelopeLevel;

    cutoffRamp.setTarget (controls.cutoff);
    resonanceRamp.setTarget (controls.resonance);
    leftRamp.setTarget (controls.cutoffLeft);
    rightRamp.setTarget (controls.cutoffRight);
    const float cutoff = cutoffRamp.skip (skipped);
    const float resonance = resonanceRamp.skip (skipped);
    const float leftCutoff = leftRamp.skip (skipped);
    const float rightCutoff = rightRamp.skip (skipped);

    // Five octaves at full amount and level: amount 1 with level 0.4 gives 2 squared, so 1200 Hz
    // becomes 4800 Hz; a negative amount moves it down.
    const float factor = std::exp2 (5.0f * controls.envAmount * level);
    displayCutoff = limitCutoff (cutoff * factor, 20000.0f);

    // Keeps the cutoff under half the sample rate, where the models' tangent would blow up: 32000
    // Hz allows 15968 Hz.
    const float ceiling = std::fmin (20000.0f, static_cast<float> (0.499 * sampleRate));
    FilterModels::Block block;
    block.cutoff = { limitCutoff (leftCutoff * factor, ceiling), limitCutoff (rightCutoff * factor, ceiling) };
    block.resonance = resonance;
    block.drive = controls.drive;
    block.response = dsp::truncatedChoiceIndex (controls.mode, 3);
    block.slope = dsp::truncatedChoiceIndex (controls.slope, 4);
    block.stages = block.slope + 1;

    models.process (buffer, channels, model, block);
    return true;
}

//==============================================================================
Filter::Filter (ModulationEngine& modulation, juce::String prefix, Model model)
    : CoreEffect (modulation, prefix, parameters()),
      cutoffPair (modulation, prefix + "cutoff", FilterControls().cutoff)
{
    core.setModel (model);
    display = modulation.bindDisplay (prefix + "cutoff");
}

FilterControls Filter::readSettings() const
{
    // No entry of parameters() names the two channel cutoffs, so they are filled from the stereo
    // pair here.
    auto c = bound.read();
    c.cutoffLeft = cutoffPair.channel (0);
    c.cutoffRight = cutoffPair.channel (1);
    return c;
}

void Filter::process (juce::AudioBuffer<float>& buffer)
{
    CoreEffect::process (buffer);
    // The editor's ring follows the envelope through the record's display value; an empty block
    // leaves it alone.
    if (display != nullptr && buffer.getNumChannels() > 0 && buffer.getNumSamples() > 0)
        display->postDisplay (core.getDisplayCutoff());
}
} // namespace tolvar
