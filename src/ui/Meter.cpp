#include "ui/Meter.h"

#include <cmath>

namespace tolvar::ui
{
Meter::Meter (const std::atomic<float>& peakLevel) : peak (peakLevel) {}

Meter::~Meter() = default;

float Meter::barFor (float level, float innerHeight)
{
    const auto dB = std::max (20.0f * std::log10 (std::max (level, 1.0e-7f)), -100.0f);
    const auto bar = juce::jlimit (0.0f, 1.0f, (dB + 60.0f) / 66.0f) * innerHeight;
    return dB >= 0.0f ? -bar : bar;
}

void Meter::poll()
{
    // Held within +120 dB, from where an infinite peak falls in two seconds instead of holding the
    // bar for good; a NaN peak is passed over.
    constexpr float loudest = 1.0e6f;
    held = std::max (held * 0.82f, std::min (peak.load (std::memory_order_relaxed), loudest));
    const auto bar = barFor (held, (float) getHeight() - 2.0f);
    if (std::abs (bar - shownBar) >= 0.05f)
    {
        shownBar = bar;
        repaint();
    }
}

void Meter::paint (juce::Graphics& g)
{
    const auto inner = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (juce::Colour (0xff1a1a1c));
    g.fillRect (inner);
    const auto bar = barFor (held, inner.getHeight());
    g.setColour (juce::Colour (bar < 0.0f ? 0xffff6b6b : 0xfff2f2f4));
    g.fillRect (inner.withTop (inner.getBottom() - std::abs (bar)));
    g.setColour (juce::Colour (0x667e8290));
    g.fillRect (1.0f, (float) juce::roundToInt (1.0f + 0.0909f * inner.getHeight()), inner.getWidth(), 1.0f);
}
} // namespace tolvar::ui
