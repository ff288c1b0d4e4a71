// The preset browser over a large library: the factory archive plus 3,000 user presets in 30
// categories, shown (which refreshes and paints it), refreshed alone, and rescanned from disk. The
// user presets hold sparse states, as the factory's do: a full state read into memory takes about
// 2 MB, which 3,000 times over would measure the machine's memory, not the browser.
#include "PluginProcessor.h"
#include "PresetManager.h"
#include "support/UserDataFolder.h"
#include "ui/PresetBrowser.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int userPresets = 3000, userCategories = 30;

struct LargeLibrary
{
    LargeLibrary()
    {
        const auto state = juce::ValueTree::fromXml ("<TolvarState stateVersion=\"15\"><PARAM id=\"slot.0.type\" value=\"3\"/></TolvarState>");
        const auto folder = tolvar::PresetManager::getUserPresetDirectory();
        for (int i = 0; i < userPresets; ++i)
        {
            const auto category = "Category " + juce::String (i % userCategories);
            const auto name = "Preset " + juce::String (i);
            const auto file = folder.getChildFile (category).getChildFile (name + ".tolvar");
            file.getParentDirectory().createDirectory();
            tolvar::PresetManager::writePresetFile (file, name, category, state);
        }
        processor.presets.reloadUserPresets();
        browser.setSize (960, 668);
    }

    tolvar::test::UserDataFolder data;
    tolvar::TolvarAudioProcessor processor;
    tolvar::ui::PresetBrowser browser { processor.presets };
};

LargeLibrary& library()
{
    static LargeLibrary shared;
    return shared;
}

void BM_PresetBrowserShow (benchmark::State& state)
{
    auto& l = library();
    for (auto _ : state)
    {
        l.browser.setVisible (true);
        auto image = l.browser.createComponentSnapshot (l.browser.getLocalBounds());
        benchmark::DoNotOptimize (image);
        l.browser.setVisible (false);
    }
    state.counters["presets"] = (double) l.processor.presets.presets.size();
}
BENCHMARK (BM_PresetBrowserShow)->Unit (benchmark::kMillisecond);

void BM_PresetBrowserRefresh (benchmark::State& state)
{
    auto& l = library();
    for (auto _ : state)
        l.browser.refresh();
}
BENCHMARK (BM_PresetBrowserRefresh)->Unit (benchmark::kMillisecond);

void BM_PresetBrowserRescan (benchmark::State& state)
{
    auto& l = library();
    for (auto _ : state)
    {
        l.processor.presets.reloadUserPresets();
        l.browser.refresh();
    }
}
BENCHMARK (BM_PresetBrowserRescan)->Unit (benchmark::kMillisecond);
} // namespace
