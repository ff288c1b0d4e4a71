#pragma once

namespace tolvar::test
{
// The items of every choice over the tempo divisions, in their stored order.
constexpr const char* divisionItems = "1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1/1";
} // namespace tolvar::test
