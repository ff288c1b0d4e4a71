/*
 * Keeps the last recorded pointer position and falls back on JUCE's main mouse source when there
 * is none.
 */
#include "ui/PointerPosition.h"

#include <optional>

namespace tolvar::ui::pointer
{
namespace
{
// Function-local, so it is constructed at first use.
std::optional<juce::Point<float>>& recorded()
{
    static std::optional<juce::Point<float>> position;
    return position;
}
} // namespace

void remember (juce::Point<float> screen)
{
    recorded() = screen;
}

void forget()
{
    recorded().reset();
}

juce::Point<float> screenPosition()
{
    if (const auto& p = recorded())
        return *p;
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
}
} // namespace tolvar::ui::pointer
