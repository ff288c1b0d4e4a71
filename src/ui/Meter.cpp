#include "ui/Meter.h"

#include <cmath>

namespace tolvar::ui
{
Meter::Meter (const std::atomic<float>& peakLevel) : peak (peakLevel)
{
    startTimer (33);
}

Meter::~Meter()
{
    stopTimer();
}

void Meter::timerCallback()
{
    held = std::max (held * 0.82f, peak.load (std::memory_order_relaxed));
    repaint();
}

void Meter::paint (juce::Graphics& g)
{
    const auto inner = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (juce::Colour (0xff1a1a1c));
    g.fillRect (inner);
    const auto dB = std::max (20.0f * std::log10 (std::max (held, 1.0e-7f)), -100.0f);
    const auto fraction = juce::jlimit (0.0f, 1.0f, (dB + 60.0f) / 66.0f);
    g.setColour (juce::Colour (dB >= 0.0f ? 0xffff6b6b : 0xfff2f2f4));
    g.fillRect (inner.withTop (inner.getBottom() - fraction * inner.getHeight()));
    g.setColour (juce::Colour (0x667e8290));
    g.fillRect (1.0f, (float) juce::roundToInt (1.0f + 0.0909f * inner.getHeight()), inner.getWidth(), 1.0f);
}
} // namespace tolvar::ui
