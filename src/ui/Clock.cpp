/*
 * Keeps one replaceable time function behind nowMs and setSource; while it is empty, as at the
 * start, nowMs reads JUCE's high-resolution counter.
 */
#include "ui/Clock.h"

#include <juce_core/juce_core.h>

namespace tolvar::ui::clock
{
namespace
{
std::function<double()>& source()
{
    static std::function<double()> current;
    return current;
}
} // namespace

double nowMs()
{
    const auto& s = source();
    return s ? s() : juce::Time::getMillisecondCounterHiRes();
}

void setSource (std::function<double()> newSource)
{
    source() = std::move (newSource);
}
} // namespace tolvar::ui::clock
