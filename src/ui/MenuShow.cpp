#include "ui/MenuShow.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar::ui
{
namespace
{
PlacedMenuShower& interceptor()
{
    static PlacedMenuShower shower;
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
    // A menu outlives its editor: it closes itself some time after its target goes, and its answer
    // comes later still, when the processor the answer would edit may be gone too. Past the editor
    // the answer is dropped.
    auto* editor = target.findParentComponentOfClass<juce::AudioProcessorEditor>();
    done = [owner = juce::Component::SafePointer<juce::Component> (editor != nullptr ? editor : target.getTopLevelComponent()),
            answer = std::move (done)] (int result) {
        if (owner != nullptr && answer != nullptr)
            answer (result);
    };

    if (const auto& shower = interceptor())
    {
        shower (menu, target, screenArea, std::move (done));
        return;
    }
    auto options = juce::PopupMenu::Options().withTargetComponent (&target);
    if (! screenArea.isEmpty())
        options = options.withTargetScreenArea (screenArea);
    juce::PopupMenu (menu).showMenuAsync (options, std::move (done));
}

void interceptContextMenusForTesting (MenuShower shower)
{
    if (shower == nullptr)
        interceptor() = nullptr;
    else
        interceptor() = [shower = std::move (shower)] (const juce::PopupMenu& menu, juce::Component& target, juce::Rectangle<int>,
                                                       std::function<void (int)> done) { shower (menu, target, std::move (done)); };
}

void interceptPlacedContextMenusForTesting (PlacedMenuShower shower)
{
    interceptor() = std::move (shower);
}
} // namespace tolvar::ui
