#pragma once

#include "PresetManager.h"

#include <BinaryData.h>

#include <vector>

namespace tolvar::test
{
// The archive built into the program: its entry paths in entry order and the presets read from it.
struct FactoryArchive
{
    juce::StringArray paths;
    std::vector<PresetManager::Preset> presets;

    static const FactoryArchive& get()
    {
        static const FactoryArchive archive;
        return archive;
    }

    // Every sub-folder of the library with its category, in entry order.
    struct Folder
    {
        juce::String category, name;
        std::vector<int> presets;   // indices into `presets`
    };

    std::vector<Folder> folders() const
    {
        std::vector<Folder> result;
        for (int i = 0; i < static_cast<int> (presets.size()); ++i)
        {
            const auto& category = presets[(size_t) i].category;
            const auto cat = category.upToFirstOccurrenceOf ("/", false, false);
            const auto sub = category.fromFirstOccurrenceOf ("/", false, false);
            if (result.empty() || result.back().category != cat || result.back().name != sub)
                result.push_back ({ cat, sub, {} });
            result.back().presets.push_back (i);
        }
        return result;
    }

private:
    FactoryArchive()
    {
        const auto* data = BinaryData::TolvarFactoryPresets_zip;
        const auto size = static_cast<size_t> (BinaryData::TolvarFactoryPresets_zipSize);
        juce::MemoryInputStream stream (data, size, false);
        juce::ZipFile zip (stream);
        for (int i = 0; i < zip.getNumEntries(); ++i)
            paths.add (zip.getEntry (i)->filename);
        presets = PresetManager::readArchive (data, size);
    }
};
} // namespace tolvar::test
