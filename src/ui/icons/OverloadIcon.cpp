/*
 * Runs a private effect over a short sine and turns its last cycle into the wave to draw.
 * advance() reads switches and knobs, and wave.beginFrame() decides whether a new render is due;
 * render() then fills wave.toWave before wave.finish() is called. Settings reach the effect
 * through the effectParams array, whose atomics it was built on. paint() draws wave.shownWave and
 * never runs the effect.
 */
#include "ui/icons/OverloadIcon.h"


#include "dsp/ClampedIndex.h"
#include "effects/Overload.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    // The position in this list is the index into rawValues, effectParams and Settings, so the
    // order must match the two index tables below.
    constexpr std::array<const char*, OverloadIcon::numSettings> names { "drive", "punish", "style", "lowCut", "thump",
                                                                         "tone", "highCut", "steep", "output", "auto" };
    // Maps a knob's index to its setting: knob 1 is setting 3, "lowCut". Together with the switch
    // table it covers each of the ten settings once.
    constexpr std::array<size_t, OverloadIcon::numKnobs> knobSettings { 0, 3, 5, 6, 8 };
    constexpr std::array<size_t, 5> switchSettings { 1, 2, 4, 7, 9 };

    constexpr int cycle = 240;        // 200 Hz at 48 kHz
    constexpr int testLength = 960;   // four cycles: the last one has settled

    const bool tolvar_icon_registered_Overload = registerIconClass<OverloadIcon> (pid::Overload);
} // namespace

OverloadIcon::OverloadIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Overload);
    for (size_t i = 0; i < names.size(); ++i)
        rawValues[i] = dyn::rawOf (tree, prefix + names[i]);
    for (size_t k = 0; k < knobSettings.size(); ++k)
        modulatedValues[k] = dyn::displayOf (engine, prefix + names[knobSettings[k]]);

    // The effect's lookup holds a reference to effectParams, so the array has to outlive it; it is
    // declared before the effect and is therefore destroyed after it.
    effect = makeEffect (effectParams);
    effect->prepare (48000.0, testLength);

    for (size_t k = 0; k < knobSettings.size(); ++k)
    {
        knobValues[k] = dyn::load (rawValues[knobSettings[k]], 0.0f);
        // The modulated value is a total, so the knob's own value is subtracted to leave the
        // modulation alone.
        knobOffsets[k] = modulatedValues[k] != nullptr ? dyn::load (modulatedValues[k], 0.0f) - knobValues[k] : 0.0f;
    }
    switches = readSwitches();
    render (*effect, effectParams, currentSettings(), wave.toWave);
    wave.rest();
}

// Defaulted here because the header only forward-declares OverloadEffect, and the unique_ptr needs
// the complete type to delete it.
OverloadIcon::~OverloadIcon() = default;

std::unique_ptr<OverloadEffect> OverloadIcon::makeEffect (Parameters& parameters)
{
    return std::make_unique<OverloadEffect> ([&parameters] (const juce::String& name) -> const std::atomic<float>* {
        for (size_t i = 0; i < names.size(); ++i)
            if (name == names[i])
                return &parameters[i];
        // An unknown name gets the first parameter, so the lookup never returns null.
        return &parameters[0];
    });
}

OverloadIcon::Signature OverloadIcon::readSwitches() const noexcept
{
    // Knob entries stay 0, so comparing two signatures reacts to switches alone.
    Signature s {};
    for (auto i : switchSettings)
        s[i] = dyn::wholeOf (dyn::load (rawValues[i], 0.0f));
    return s;
}

OverloadIcon::Settings OverloadIcon::currentSettings() const noexcept
{
    Settings s {};
    // Copies zeros into the knob entries as well; the loop below has to follow and overwrite them.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float> (switches[i]);
    for (size_t k = 0; k < knobSettings.size(); ++k)
        s[knobSettings[k]] = std::clamp (knobValues[k] + knobOffsets[k], 0.0f, 1.0f);
    return s;
}

bool OverloadIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const auto fresh = readSwitches();
    const bool switched = fresh != switches;
    switches = fresh;

    bool moved = false;
    for (size_t k = 0; k < knobSettings.size(); ++k)
    {
        // An absent parameter keeps its knob where it is.
        const float target = dyn::load (rawValues[knobSettings[k]], knobValues[k]);
        moved = dyn::approach (knobValues[k], target, c.value, 0.001f) || moved;
        // Taken against the target rather than the gliding knob value, so a knob's glide is not
        // counted as modulation.
        const float offset = modulatedValues[k] != nullptr ? dyn::load (modulatedValues[k], 0.0f) - target : 0.0f;
        moved = dyn::approach (knobOffsets[k], offset, c.mod, 0.001f) || moved;
    }
    if (! wave.beginFrame (switched, moved, dtSeconds, morphMs))
        return false;
    render (*effect, effectParams, currentSettings(), wave.toWave);
    wave.finish();
    return true;
}

void OverloadIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    shaper::paintWave (g, area, accent, wave.shownWave);
}

void OverloadIcon::render (OverloadEffect& effect, Parameters& parameters, const Settings& settings, shaper::Wave& out) noexcept
{
    // The values must be stored before process(), which works from these parameters.
    for (size_t i = 0; i < settings.size(); ++i)
        parameters[i].store (settings[i], std::memory_order_relaxed);

    std::array<float, testLength> samples {};
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = 0.25118864f * std::sin (juce::MathConstants<float>::twoPi * static_cast<float> (n) / static_cast<float> (cycle));
    float* channels[] = { samples.data() };
    // The buffer refers to the samples array without copying, so process() leaves its result
    // there.
    juce::AudioBuffer<float> buffer (channels, 1, testLength);
    // Clears what the previous run left behind, so the wave depends on the settings and not on
    // earlier frames.
    effect.reset();
    effect.process (buffer);

    const float* c = samples.data() + (testLength - cycle);
    float mean = 0.0f;
    for (int k = 0; k < cycle; ++k)
        mean += c[k];
    mean /= static_cast<float> (cycle);
    float cs = 0.0f, sn = 0.0f;
    for (int k = 0; k < cycle; ++k)
    {
        const float angle = juce::MathConstants<float>::twoPi * static_cast<float> (k) / static_cast<float> (cycle);
        cs += (c[k] - mean) * std::cos (angle);
        sn += (c[k] - mean) * std::sin (angle);
    }
    // Correlating with cosine and sine gives the fundamental's phase, here turned into samples. A
    // lead of a quarter cycle gives a shift of 60, so reading starts at -60, which wraps to 180,
    // the rising zero crossing.
    const float shift = cs == 0.0f && sn == 0.0f ? 0.0f : std::atan2 (cs, sn) / 6.2831855f * static_cast<float> (cycle);

    float peak = 0.0f;
    for (int l = 0; l < 256; ++l)
    {
        float p = static_cast<float> (l) * static_cast<float> (cycle) / 256.0f - shift;
        p -= std::floor (p / static_cast<float> (cycle)) * static_cast<float> (cycle);
        // Rounding can turn a tiny negative p into exactly 240 after the wrap; the modulo brings
        // that back to sample 0.
        const int i0 = dsp::clampedIndex (p, 0, cycle) % cycle;
        const int i1 = (i0 + 1) % cycle;
        const float fraction = p - std::floor (p);
        const auto index = static_cast<size_t> (l);
        out[index] = c[i0] + (c[i1] - c[i0]) * fraction - mean;
        peak = std::max (peak, std::abs (out[index]));
    }
    // A nearly silent result becomes a flat line instead of having its residue blown up to full
    // height.
    const float scale = peak > 1e-5f ? 1.0f / peak : 0.0f;
    for (size_t l = 0; l < 256; ++l)
        out[l] *= scale;
    // Repeating the first point closes the cycle.
    out[256] = out[0];
}
} // namespace tolvar::ui
