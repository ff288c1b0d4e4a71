#pragma once

#include "ui/SharedPoll.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace tolvar::ui
{
// A peak meter of one channel: the held level falls by 18% every 33 ms unless the peak is higher.
class Meter : public juce::Component, public PollClient
{
public:
    explicit Meter (const std::atomic<float>& peakLevel);
    ~Meter() override;

    void poll() override;
    void paint (juce::Graphics&) override;

    float heldLevel() const noexcept { return held; }
    // The bar's height in units for a level, negative at 0 dB and above (drawn in red).
    static float barFor (float level, float innerHeight);

private:
    const std::atomic<float>& peak;
    float held = 0.0f;
    float shownBar = -1.0f;   // the bar height last painted, so an idle meter does not repaint
};
} // namespace tolvar::ui
