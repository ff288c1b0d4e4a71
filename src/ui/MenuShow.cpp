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
    if (const auto& shower = interceptor())
    {
        shower (menu, target, std::move (done));
        return;
    }
    juce::PopupMenu (menu).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target), std::move (done));
}

void interceptContextMenusForTesting (MenuShower shower)
{
    interceptor() = std::move (shower);
}
} // namespace tolvar::ui
