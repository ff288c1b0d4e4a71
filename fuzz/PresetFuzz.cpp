// Preset files and archives come from users and from the internet.

#include "FuzzSupport.h"
#include "PresetManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    tolvar::fuzz::initialiseOnce();
    const auto text = juce::String::createStringFromData (data, static_cast<int> (size));
    const auto document = tolvar::PresetManager::readPresetDocument (text);
    if (document.isValid())
        (void) document.getChild (0).createXml();
    (void) tolvar::PresetManager::readArchive (data, size);
    return 0;
}
