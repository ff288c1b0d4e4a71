#pragma once

#include "ui/Clock.h"

namespace tolvar::test
{
// The editor's clock, moved by hand; a clock left standing gives each display refresh its one
// frame and then none.
struct ManualClock
{
    explicit ManualClock (double startMs = 100000.0) : now (startMs) { ui::clock::setSource ([this] { return now; }); }
    ~ManualClock() { ui::clock::setSource ({}); }
    ManualClock (const ManualClock&) = delete;
    ManualClock& operator= (const ManualClock&) = delete;

    double now;
};
} // namespace tolvar::test
