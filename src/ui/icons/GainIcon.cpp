/*
 * Shows a slot's gain as a wedge with a level meter inside. The constructor looks up the sources,
 * and advance moves three smoothed numbers towards them: the knobs' total in dB, the modulation's
 * offset from it, and the meter. paint reads only these, drawing the wedge from value plus offset.
 * The source pointers are borrowed and must outlive the icon.
 */
#include "ui/icons/GainIcon.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Gain = registerIconClass<GainIcon> (pid::Gain);
} // namespace

GainIcon::GainIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Gain);
    gainRaw = dyn::rawOf (tree, prefix + "gain");
    levelRaw = dyn::rawOf (tree, prefix + "level");
    gainMod = dyn::displayOf (engine, prefix + "gain");
    levelMod = dyn::displayOf (engine, prefix + "level");
    live = dyn::levelsOf (engine, slot);
    // Starting at the targets keeps the wedge from gliding in from 0 dB when the icon appears.
    const auto t = targets();
    value = t.value;
    offset = t.offset;
    lastOut = dyn::levelOf (live, 1);
}

float GainIcon::totalDb (float gainDb, float level) noexcept
{
    return gainDb + 20.0f * std::log10 (std::max (std::clamp (level, 0.0f, 1.0f), 0.001f));
}

float GainIcon::halfHeight (float t) noexcept
{
    // The 84 dB from -60 to +24 map to 0 to 1: 0 dB gives 0.714 and a half height of about 0.344.
    const float n = (t + 60.0f) / 84.0f;
    return n < 0.0f ? 0.08f : 0.08f + 0.37f * std::min (n, 1.0f);
}

GainIcon::Targets GainIcon::targets() const noexcept
{
    const float g0 = dyn::load (gainRaw, 0.0f), l0 = dyn::load (levelRaw, 1.0f);
    const float base = totalDb (g0, l0);
    // A missing modulated value falls back to its knob, which makes the offset 0. With gain 6 dB,
    // level 1 and a modulated level of 0.5, the base is 6 and the offset about -6.02.
    return { base, totalDb (dyn::load (gainMod, g0), dyn::load (levelMod, l0)) - base };
}

bool GainIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const auto t = targets();
    bool changed = dyn::approach (value, t.value, c.value, 0.02f);
    changed = dyn::approach (offset, t.offset, c.mod, 0.02f) || changed;

    const float out = dyn::levelOf (live, 1);
    const float shown = std::clamp ((out + 60.0f) / 60.0f, 0.0f, 1.0f);
    float m = shown;
    // After a change, 15 equal readings still show the level and the next one sends the meter
    // towards 0. Starting the count at 100 keeps it empty before the first change.
    if (out != lastOut)
        staleFrames = 0;
    else
    {
        m = staleFrames < 15 ? shown : 0.0f;   // a frozen output level: the slot stopped
        staleFrames = std::min (staleFrames + 1, 1000);
    }
    lastOut = out;

    // The meter rises at the modulation's rate and falls at its own.
    const float rate = m > meter ? c.mod : smoothingCoefficient (dtSeconds, 120.0f);
    return dyn::approach (meter, m, rate, 0.002f) || changed;
}

void GainIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const float hh = halfHeight (value + offset) * h;
    const float cy = y + 0.5f * h, xl = x + 0.32f * w, xr = x + 0.68f * w;

    juce::Path wedge;
    wedge.startNewSubPath (xl, cy - hh);
    wedge.lineTo (xr, cy);
    wedge.lineTo (xl, cy + hh);
    wedge.closeSubPath();

    if (meter > 0.0f)
    {
        // The clip has to end with this block, or the outline and leads below would be cut to the
        // wedge's inside.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (wedge);
        g.setColour (dyn::withAlpha (accent, 0.4f));
        g.fillRect (juce::Rectangle<float> (xl, cy + hh - 2.0f * hh * meter, xr - xl, 2.0f * hh * meter + 1.0f));
    }
    dyn::stroke (g, wedge, accent, s);

    juce::Path leads;
    leads.startNewSubPath (x + 0.1f * w, cy);
    leads.lineTo (xl, cy);
    leads.startNewSubPath (xr, cy);
    leads.lineTo (x + 0.9f * w, cy);
    dyn::stroke (g, leads, accent, s);
}
} // namespace tolvar::ui
