#pragma once

#include <cstddef>

namespace tolvar::resources
{
// The factory preset archive built into the program. Declared here rather than read from the
// generated header, so that nothing but this library's own source waits for the packing.
struct Archive
{
    const void* data;
    std::size_t size;
};

Archive factoryPresetArchive();
} // namespace tolvar::resources
