#pragma once

#include <atomic>

namespace tolvar
{
// A bound parameter value, or the fallback when no record carries the parameter.
inline float readOr (const std::atomic<float>* value, float fallback) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}
} // namespace tolvar
