#include "ui/MenuShow.h"

namespace tolvar::ui
{
namespace
{
MenuShower& interceptor()
{
    static MenuShower shower;
    return shower;
}
} // namespace

void showContextMenu (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> done)
{
    showContextMenu (menu, target, {}, std::move (done));
}

void showContextMenu (const juce::PopupMenu& menu, juce::Component& target, juce::Rectangle<int> screenArea,
                      std::function<void (int)> done)
{
    if (const auto& shower = interceptor())
    {
        shower (menu, target, std::move (done));
        return;
    }
    auto options = juce::PopupMenu::Options().withTargetComponent (&target);
    if (! screenArea.isEmpty())
        options = options.withTargetScreenArea (screenArea);
    juce::PopupMenu (menu).showMenuAsync (options, std::move (done));
}

void interceptContextMenusForTesting (MenuShower shower)
{
    interceptor() = std::move (shower);
}
} // namespace tolvar::ui
