#pragma once

#include <functional>

namespace tolvar::ui::clock
{
// Milliseconds of juce::Time::getMillisecondCounterHiRes, unless a test put its own source in.
double nowMs();

// Message thread. An empty function restores the real clock.
void setSource (std::function<double()> source);
} // namespace tolvar::ui::clock
