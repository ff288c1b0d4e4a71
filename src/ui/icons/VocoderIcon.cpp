/*
 * Draws the vocoder's band levels as a row of bars, moved sideways by the shift. advance()
 * collects four packed values from the effect, decodes them into levels and eases the bars towards
 * them. When the band count changes, paint() crossfades the old and new layouts, both drawn by
 * paintBars() from the same levels.
 */
#include "ui/icons/VocoderIcon.h"

#include "dsp/ClampedIndex.h"
#include "effects/Character.h"
#include "effects/VocoderCore.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Vocoder = registerIconClass<VocoderIcon> (pid::Vocoder);
} // namespace

VocoderIcon::VocoderIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Vocoder);
    shift = makeKnob (tree, engine, prefix + "shift", 0.0f);
    bands = RawValue::of (tree, prefix + "bands", 2.0f);
    lowHz = RawValue::of (tree, prefix + "lowHz", 120.0f);
    highHz = RawValue::of (tree, prefix + "highHz", 7500.0f);
    for (int k = 0; k < 4; ++k)
        feeds[(size_t) k] = LiveFeed::of (engine, slot, k);
    count = ChoiceMorph::at (barCount (bands.get()));
}

int VocoderIcon::barCount (float bandsChoice)
{
    const auto& names = VocoderEffect::bandNames();
    // Clamping before rounding keeps the index inside the list of names; a value that is not
    // finite falls back to index 2.
    const int index = std::isfinite (bandsChoice) ? (int) std::lround (std::clamp (bandsChoice, 0.0f, (float) names.size() - 1.0f)) : 2;
    // The count is read from the choice's own text, so the names must begin with their number.
    return std::min (names[index].getIntValue(), maxBars);
}

VocoderIcon::Levels VocoderIcon::decode (const std::array<float, 4>& packed) noexcept
{
    const auto codes = VocoderCore::unpackColumns (packed);
    Levels out {};
    // Codes up to 12 become 0, 30 becomes 0.5, and 48 or more becomes 1.
    for (size_t b = 0; b < out.size(); ++b)
        out[b] = std::clamp ((float) (codes[b] - 12) / 36.0f, 0.0f, 1.0f);
    return out;
}

float VocoderIcon::barLevel (const Levels& levels, int bars, int i, float shiftBars) noexcept
{
    const auto at = [&] (int j) { return j >= 0 && j < bars ? levels[(size_t) j] : 0.0f; };
    // Blends the two bars around the shifted position: bar 3 with a shift of 0.5 reads 2.5, the
    // mean of bars 2 and 3. Positions -1 and bars both read as silence, so a large shift empties
    // the row instead of repeating its edge.
    const float p = std::clamp ((float) i - shiftBars, -1.0f, (float) bars);
    const int k = dsp::clampedIndex (p, -1, bars);
    return at (k) + (at (k + 1) - at (k)) * (p - (float) k);
}

bool VocoderIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = shift.step (c.value, c.mod, 0.01f);
    changed = count.step (barCount (bands.get()), dtSeconds, morphMs) || changed;

    bool live = false;
    std::array<float, 4> packed {};
    for (size_t k = 0; k < feeds.size(); ++k)
    {
        feeds[k].step();
        packed[k] = feeds[k].last;
        live = live || feeds[k].live();
    }
    // One live feed is enough to use all four values; with none live the targets are zero and the
    // bars sink.
    const auto targets = live ? decode (packed) : Levels {};
    for (size_t b = 0; b < levels.size(); ++b)
        changed = dyn::approach (levels[b], targets[b], targets[b] > levels[b] ? c.mod : c.value, 0.002f) || changed;
    return changed;
}

void VocoderIcon::paintBars (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, int bars, float alpha) const
{
    if (bars <= 0)
        return;
    // The lower limits prevent a division by zero here and in the shift below.
    const float octaves = std::max (1.0f, std::log2 (highHz.get() / std::max (lowHz.get(), 1.0f)));
    const float pitch = 0.9f / (float) bars;
    // Turns semitones into bars: from 120 to 7500 Hz is about 5.97 octaves, so a shift of 12 moves
    // 20 bars by about 3.35.
    const float shiftBars = shift.current() / 12.0f * (float) bars / octaves;
    const float barWidth = 0.64f * pitch * area.getWidth();
    for (int i = 0; i < bars; ++i)
    {
        const float v = barLevel (levels, bars, i, shiftBars);
        const float height = (0.04f + 0.82f * v) * area.getHeight();   // a silent band keeps a stub
        const float centre = area.getX() + (0.05f + ((float) i + 0.5f) * pitch) * area.getWidth();
        const float bottom = area.getY() + 0.92f * area.getHeight();
        g.setColour (dyn::withAlpha (accent, alpha * (0.55f + 0.45f * v)));
        g.fillRoundedRectangle (centre - 0.5f * barWidth, bottom - height, barWidth, height, std::min (0.5f * barWidth, 1.5f));
    }
}

void VocoderIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float e = count.weight();
    // Outside a crossfade the weight is ignored and the bars get full strength.
    const bool fading = count.from != count.to;
    if (fading && 1.0f - e > 0.0f)
        paintBars (g, area, accent, count.from, 1.0f - e);
    const float alpha = fading ? e : 1.0f;
    if (alpha > 0.0f)
        paintBars (g, area, accent, count.to, alpha);
}
} // namespace tolvar::ui
