#pragma once

#include "effects/EffectRegistry.h"

#include <array>
#include <utility>
#include <vector>

namespace tolvar::test
{
using ParameterAdder = void (*) (ParameterLayout&, const juce::String&);

namespace detail
{
    template <int type>
    void addParametersOf (ParameterLayout& layout, const juce::String& prefix)
    {
        addEffectParameters (static_cast<pid::EffectType> (type), layout, prefix);
    }

    template <int... types>
    constexpr std::array<ParameterAdder, sizeof...(types)> addersOf (std::integer_sequence<int, types...>)
    {
        return { addParametersOf<types>... };
    }

    inline constexpr auto adders = addersOf (std::make_integer_sequence<int, pid::numTypeEntries> {});
} // namespace detail

// The adder of a type's parameters, for the rigs that build a layout of one type.
constexpr ParameterAdder parameterAdderOf (pid::EffectType type)
{
    return type >= 1 && type <= pid::numEffectTypes ? detail::adders[static_cast<size_t> (type)] : nullptr;
}

using TypeAndAdder = std::pair<pid::EffectType, ParameterAdder>;

// The types the factory builds in the families, in registry order, with their adders.
inline std::vector<TypeAndAdder> builtTypesOf (std::initializer_list<EffectFamily> families)
{
    std::vector<TypeAndAdder> types;
    for (const auto& row : effectRegistry())
        for (auto family : families)
            if (row.family == family && row.create != nullptr)
                types.emplace_back (row.type, parameterAdderOf (row.type));
    return types;
}
} // namespace tolvar::test
