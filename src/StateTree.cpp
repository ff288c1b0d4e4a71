/*
 * Looks up, edits and converts the PARAM children of a state tree. The read, write and remove
 * functions all find their child by a linear walk over the "id" properties, so with duplicate ids
 * they reach the first one only. The number readers try a strict parse of plain decimal text first
 * and leave all other input to JUCE's conversion.
 */
#include "StateTree.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace tolvar::stateTree
{
namespace
{
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier paramType { "PARAM" };
}

juce::ValueTree findParam (const juce::ValueTree& state, const juce::String& id)
{
    return state.getChildWithProperty (idProperty, id);
}

bool hasParam (const juce::ValueTree& state, const juce::String& id)
{
    return findParam (state, id).isValid();
}

float readParam (const juce::ValueTree& state, const juce::String& id, float fallback)
{
    const auto child = findParam (state, id);
    // The fallback covers a missing child only: a child without a "value" reads as 0, and a stored
    // NaN or infinity passes through to the caller.
    return child.isValid() ? static_cast<float> (child.getProperty (valueProperty)) : fallback;
}

void writeParam (juce::ValueTree& state, const juce::String& id, double value)
{
    auto child = findParam (state, id);
    if (! child.isValid())
    {
        child = juce::ValueTree (paramType);
        child.setProperty (idProperty, id, nullptr);
        // A ValueTree is a handle to shared data, so the value set below through child still
        // reaches the appended PARAM.
        state.appendChild (child, nullptr);
    }
    child.setProperty (valueProperty, value, nullptr);
}

void removeParam (juce::ValueTree& state, const juce::String& id)
{
    const auto child = findParam (state, id);
    if (child.isValid())
        state.removeChild (child, nullptr);
}

size_t IdHash::operator() (const juce::String& id) const noexcept
{
    // Equal strings have equal UTF-8 bytes, so the hash agrees with the set's comparison.
    const auto* text = id.toRawUTF8();
    return std::hash<std::string_view> {}(std::string_view (text, std::strlen (text)));
}

IdSet idsOf (const juce::ValueTree& state, bool (*wanted) (std::string_view id))
{
    IdSet ids;
    // A filter may keep only a few ids, so room for all children is reserved only without one.
    if (wanted == nullptr)
        ids.reserve (static_cast<size_t> (state.getNumChildren()));
    for (const auto& child : state)
    {
        auto id = child.getProperty (idProperty).toString();
        if (wanted == nullptr || wanted (std::string_view (id.toRawUTF8())))
            ids.insert (std::move (id));
    }
    return ids;
}

namespace
{
    // -digits[.digits][e[+-]digits], the form stored numbers take.
    bool isPlainDecimal (const char* p, const char* end)
    {
        // Counts the digits on both sides of the point, leading zeros included. "-0.25e-3" passes
        // with 3 digits; "+5", ".5" and "5." are refused and take JUCE's way.
        int digits = 0;
        const auto digitRun = [&p, end]
        {
            const char* start = p;
            while (p != end && *p >= '0' && *p <= '9')
                ++p;
            return static_cast<int> (p - start);
        };
        if (p != end && *p == '-')
            ++p;
        if ((digits = digitRun()) == 0)
            return false;
        if (p != end && *p == '.')
        {
            ++p;
            const int fraction = digitRun();
            if (fraction == 0)
                return false;
            digits += fraction;
        }
        if (digits > 17)
            return false;
        if (p != end && (*p == 'e' || *p == 'E'))
        {
            ++p;
            if (p != end && (*p == '-' || *p == '+'))
                ++p;
            const int exponent = digitRun();
            if (exponent == 0 || exponent > 2)
                return false;
        }
        return p == end;
    }
} // namespace

namespace
{
    std::optional<double> plainNumberOf (std::string_view text)
    {
        const auto* start = text.data();
        const auto* end = start + text.size();
        double number = 0.0;
        if (isPlainDecimal (start, end))
            // JUCE drops the zeros before the point and can lose the sign of a zero: zeros go its way.
            if (const auto [stop, error] = std::from_chars (start, end, number); error == std::errc() && stop == end && number != 0.0)
                return number;
        return {};
    }
} // namespace

double numberOf (const juce::var& value)
{
    if (value.isString())
    {
        // The string must outlive the call below, as the view points into its bytes.
        const auto text = value.toString();
        if (const auto number = plainNumberOf ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }))
            return *number;
    }
    return static_cast<double> (value);
}

double numberOf (std::string_view text)
{
    if (const auto number = plainNumberOf (text))
        return *number;
    // The length is passed along because a view need not end in a null byte.
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())).getDoubleValue();
}

int roundedInt (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    // Casting an out-of-range float to int is undefined, and the largest int has no exact float;
    // 1.0e9 has one and fits. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    constexpr float limit = 1.0e9f;
    return static_cast<int> (std::nearbyint (juce::jlimit (-limit, limit, value)));
}
} // namespace tolvar::stateTree
