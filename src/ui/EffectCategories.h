#pragma once

#include "ParameterIds.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tolvar::ui
{
// One tile of the effect picker. variant is -1, or the response (0 low-pass, 1 band-pass,
// 2 high-pass) of a filter tile; a colour of 0 takes the category's.
struct Entry
{
    pid::EffectType type;
    int variant;
    juce::Colour colour;
};

struct Category
{
    const char* name;
    juce::Colour colour;
    std::vector<Entry> entries;
};

// The picker's eight categories in display order, built on first use and never changed.
const std::vector<Category>& categories();
std::vector<Category> makeCategories();
// Appends every type 1 to 87 that no entry names to "Utility", so no type is unreachable.
void appendUnlistedTypes (std::vector<Category>& list);

// The five filter types whose tiles come in three responses.
bool hasFilterVariants (int type);

juce::String tileLabel (pid::EffectType type, int variant);
juce::String tileHint (pid::EffectType type, int variant);
} // namespace tolvar::ui
