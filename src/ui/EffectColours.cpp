// The effect picker's colour table lives apart from the picker: every view that draws an effect's
// accent calls it, whether or not a picker exists.
#include "ui/EffectCategories.h"
#include "ui/EffectPicker.h"

#include <array>

namespace tolvar::ui
{
juce::Colour EffectPicker::colourOf (int type)
{
    constexpr juce::uint32 fallback = 0xff5aa9ff;
    static const auto table = [] {
        std::array<juce::Colour, pid::numTypeEntries> colours;
        colours.fill (juce::Colour (fallback));
        for (const auto& category : categories())
            for (const auto& entry : category.entries)
                colours[(size_t) entry.type] = entry.colour.getARGB() != 0 ? entry.colour : category.colour;
        return colours;
    }();
    return static_cast<unsigned int> (type) < table.size() ? table[(size_t) type] : juce::Colour (fallback);
}
} // namespace tolvar::ui
