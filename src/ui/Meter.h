#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace tolvar::ui
{
// A peak meter of one channel: the held level falls by 18% every 33 ms unless the peak is higher.
class Meter : public juce::Component, public juce::Timer
{
public:
    explicit Meter (const std::atomic<float>& peakLevel);
    ~Meter() override;

    void timerCallback() override;
    void paint (juce::Graphics&) override;

    float heldLevel() const noexcept { return held; }

private:
    const std::atomic<float>& peak;
    float held = 0.0f;
};
} // namespace tolvar::ui
