#pragma once

#include <utility>

namespace tolvar::ui::curveGrid
{
// Grid line i of div: shuffle delays every odd line by up to half a step; within 0..1.
float line (int i, int divisions, float shuffle);

// The nearest line to x; the first of equal distances wins.
float nearestLine (float x, int divisions, float shuffle);

// The grid step holding x as (start, end): with shuffle the steps alternate long and short.
std::pair<float, float> stepAt (float x, int divisions, float shuffle);
} // namespace tolvar::ui::curveGrid
