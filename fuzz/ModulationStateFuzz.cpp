// The modulation settings inside a preset or session are read leniently from any tree.

#include "FuzzSupport.h"
#include "ModulationState.h"
#include "PluginProcessor.h"
#include "SafeXml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    tolvar::fuzz::initialiseOnce();
    static auto& processor = *new tolvar::TolvarAudioProcessor(); // lives until the process ends

    const auto xml = tolvar::parseOutsideXml (juce::String::createStringFromData (data, static_cast<int> (size)));
    const auto tree = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    tolvar::ModulationState::apply (processor.modulation, tree);
    (void) tolvar::ModulationState::capture (processor.modulation);
    tolvar::fuzz::letTheMessageThreadRun();
    return 0;
}
