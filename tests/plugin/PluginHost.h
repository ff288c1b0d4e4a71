#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built plug-in binaries through JUCE's own hosting, as a host would.
namespace tolvar::test
{
inline juce::File vst3Bundle() { return juce::File (TOLVAR_VST3_BUNDLE); }
inline juce::File lv2Bundle() { return juce::File (TOLVAR_LV2_BUNDLE); }
inline const char* lv2Uri() { return "https://tolvar.audio/plugins/tolvar9"; }

// A host scans a plug-in once and makes its instances from the description it found. JUCE's VST3
// scan makes and destroys an instance of its own, so scanning for every instance would double the
// work of every test that makes many.
inline std::unique_ptr<juce::PluginDescription> firstTypeFound (juce::AudioPluginFormat& format,
                                                               const juce::String& fileOrIdentifier)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, fileOrIdentifier);
    return types.isEmpty() ? nullptr : std::make_unique<juce::PluginDescription> (*types[0]);
}

inline std::unique_ptr<juce::AudioPluginInstance> loadVst3 (double sampleRate, int blockSize, juce::String& error)
{
    static juce::VST3PluginFormat format;
    static const auto description = firstTypeFound (format, vst3Bundle().getFullPathName());
    if (description == nullptr)
    {
        error = "no plug-in type found in " + vst3Bundle().getFullPathName();
        return nullptr;
    }
    return format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
}

// One LV2 host: a format with the lilv world of its instances. JUCE's LV2 hosting guards none of its
// calls into that world (it wants them all on the message thread), so host threads that must run
// side by side each use a host of their own.
class Lv2Host
{
public:
    Lv2Host()
    {
        // The format scans the system folders when it is made; only our bundle's folder is added here.
        format.searchPathsForPlugins (juce::FileSearchPath (lv2Bundle().getParentDirectory().getFullPathName()), false, false);
        description = firstTypeFound (format, lv2Uri());
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize, juce::String& error)
    {
        if (description == nullptr)
        {
            error = "no LV2 plug-in with the URI " + juce::String (lv2Uri());
            return nullptr;
        }
        return format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
    }

private:
    juce::LV2PluginFormat format;
    std::unique_ptr<juce::PluginDescription> description;
};

inline std::unique_ptr<juce::AudioPluginInstance> loadLv2 (double sampleRate, int blockSize, juce::String& error)
{
    static Lv2Host host;
    return host.load (sampleRate, blockSize, error);
}

inline std::unique_ptr<juce::AudioPluginInstance> loadLv2InASecondHost (double sampleRate, int blockSize, juce::String& error)
{
    static Lv2Host host;
    return host.load (sampleRate, blockSize, error);
}

// A host finds a parameter by the name the plug-in gives it.
inline juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

inline void prepareStereo (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    plugin.enableAllBuses();
    auto layout = plugin.getBusesLayout();
    for (auto& bus : layout.inputBuses)
        bus = juce::AudioChannelSet::stereo();
    for (auto& bus : layout.outputBuses)
        bus = juce::AudioChannelSet::stereo();
    if (! plugin.setBusesLayout (layout))
    {
        layout.inputBuses.resize (1);
        plugin.setBusesLayout (layout);
    }
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
}

inline void fillNoise (juce::AudioBuffer<float>& buffer, int channels, juce::Random& random)
{
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
}
} // namespace tolvar::test
