#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace tolvar
{
// Held while something outside the modulation tick reads a source's running state: a view drawing
// an LFO or an envelope, or an effect stepping its slot's envelope curve itself. The tick runs a
// source that a route reads or that anyone holds a view of; any other source only notes the time
// that passes. Taken and dropped on the message thread; the audio thread reads the count.
class ModulationSourceView
{
public:
    explicit ModulationSourceView (std::atomic<int>& sourceReaders) noexcept : readers (sourceReaders)
    {
        readers.fetch_add (1, std::memory_order_relaxed);
    }

    ~ModulationSourceView() { readers.fetch_sub (1, std::memory_order_relaxed); }

private:
    std::atomic<int>& readers;

    JUCE_DECLARE_NON_COPYABLE (ModulationSourceView)
};
} // namespace tolvar
