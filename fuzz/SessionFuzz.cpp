// A host hands the processor any bytes as its saved session.

#include "FuzzSupport.h"
#include "PluginProcessor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    tolvar::fuzz::initialiseOnce();
    static auto& processor = *new tolvar::TolvarAudioProcessor(); // lives until the process ends
    processor.setStateInformation (data, static_cast<int> (size));

    juce::MemoryBlock written;
    processor.getStateInformation (written);
    for (const auto& item : processor.snapshots.items) // states kept as text are read when recalled
        processor.setFullState (item.state);
    tolvar::fuzz::letTheMessageThreadRun();
    return 0;
}
