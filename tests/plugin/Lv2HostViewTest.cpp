#include "HostedChecks.h"

#include <lilv/lilv.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The built LV2 bundle read through lilv, as a generic host reads it, next to the VST3 the host
// shows beside it: the choices' labels, the presets' banks and their order.
namespace tolvar::test
{
namespace
{
constexpr const char* lv2Core = "http://lv2plug.in/ns/lv2core#";
constexpr const char* rdfs = "http://www.w3.org/2000/01/rdf-schema#";

class LilvWorld
{
public:
    LilvWorld()
    {
        const auto bundleUri = juce::URL (lv2Bundle()).toString (false) + "/";
        const auto bundle = node (lilv_new_uri (world.get(), bundleUri.toRawUTF8()));
        lilv_world_load_bundle (world.get(), bundle.get());
        const auto uri = this->uri (lv2Uri());
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), uri.get());
        if (plugin != nullptr)
            lilv_world_load_resource (world.get(), lilv_plugin_get_uri (plugin));
    }

    using Node = std::unique_ptr<LilvNode, decltype (&lilv_node_free)>;
    using Nodes = std::unique_ptr<LilvNodes, decltype (&lilv_nodes_free)>;

    static Node node (LilvNode* n) { return { n, lilv_node_free }; }
    Node uri (const std::string& text) const { return node (lilv_new_uri (world.get(), text.c_str())); }

    Node get (const LilvNode* subject, const std::string& predicate) const
    {
        return node (lilv_world_get (world.get(), subject, uri (predicate).get(), nullptr));
    }

    std::string text (const LilvNode* subject, const std::string& predicate) const
    {
        const auto value = get (subject, predicate);
        return value != nullptr ? lilv_node_as_string (value.get()) : std::string();
    }

    std::vector<const LilvNode*> all (const LilvNode* subject, const std::string& predicate, Nodes& holder) const
    {
        holder = Nodes (lilv_world_find_nodes (world.get(), subject, uri (predicate).get(), nullptr), lilv_nodes_free);
        std::vector<const LilvNode*> result;
        LILV_FOREACH (nodes, i, holder.get())
            result.push_back (lilv_nodes_get (holder.get(), i));
        return result;
    }

    bool has (const LilvNode* subject, const std::string& predicate) const { return get (subject, predicate) != nullptr; }

    std::unique_ptr<::LilvWorld, decltype (&lilv_world_free)> world { lilv_world_new(), lilv_world_free };
    const LilvPlugin* plugin = nullptr;
};

struct ScalePoint
{
    float value;
    std::string label;
    bool operator< (const ScalePoint& other) const { return value < other.value; }
};

// Every choice the VST3 shows with names shows the same names in the LV2's parameter description,
// as scale points in the parameter's own units. The choices alone are marked lv2:enumeration, the
// one port property a parameter carries: JUCE's LV2 hosting reads a list of choices only from it.
TEST (Lv2HostView, ChoiceParametersCarryTheVst3sLabelsAsScalePoints)
{
    LilvWorld lilv;
    ASSERT_NE (lilv.plugin, nullptr);
    juce::String error;
    auto vst3 = loadVst3 (48000.0, 512, error);
    ASSERT_NE (vst3, nullptr) << error;

    LilvWorld::Nodes writable (nullptr, lilv_nodes_free), points (nullptr, lilv_nodes_free);
    std::map<std::string, std::vector<ScalePoint>> described;
    for (const auto* parameter : lilv.all (lilv_plugin_get_uri (lilv.plugin), "http://lv2plug.in/ns/ext/patch#writable", writable))
    {
        const auto name = lilv.text (parameter, std::string (rdfs) + "label");
        auto& scale = described[name];
        for (const auto* point : lilv.all (parameter, std::string (lv2Core) + "scalePoint", points))
            scale.push_back ({ lilv_node_as_float (lilv.get (point, "http://www.w3.org/1999/02/22-rdf-syntax-ns#value").get()),
                               lilv.text (point, std::string (rdfs) + "label") });
        std::sort (scale.begin(), scale.end());
        LilvWorld::Nodes properties (nullptr, lilv_nodes_free);
        const auto marked = lilv.all (parameter, std::string (lv2Core) + "portProperty", properties);
        if (scale.empty())
            EXPECT_TRUE (marked.empty()) << name;
        else
            EXPECT_TRUE (marked.size() == 1 && lilv_node_as_string (marked[0]) == std::string (lv2Core) + "enumeration") << name;
    }

    int choices = 0;
    for (auto* parameter : pluginParameters (*vst3))
    {
        const auto steps = parameter->getNumSteps();
        const auto name = parameter->getName (1024).toStdString();
        if (! parameter->isDiscrete() || steps < 2 || steps >= 1000 || described.count (name) == 0)
            continue;
        juce::StringArray strings;
        for (int i = 0; i < steps; ++i)
            strings.add (parameter->getText ((float) i / (float) (steps - 1), 1024));
        ++choices;
        const auto& scale = described[name];
        ASSERT_EQ (scale.size(), (size_t) strings.size()) << name;
        for (int i = 0; i < strings.size(); ++i)
            EXPECT_EQ (scale[(size_t) i].label, strings[i].toStdString()) << name << " choice " << i;
    }
    EXPECT_GT (choices, 100);
    ASSERT_EQ (described["Slot 1 Type"].size(), 88u);
    EXPECT_EQ (described["Slot 1 Type"][2].label, "Clean Filter");
    EXPECT_EQ (described["Slot 1 Type"][2].value, 2.0f);
}

// JUCE's LV2 hosting shows the choices by their labels and steps through them as the VST3 does.
TEST (Lv2HostView, JucesHostingShowsChoicesAsTheirLabels)
{
    juce::String error;
    auto vst3 = loadVst3 (48000.0, 512, error);
    ASSERT_NE (vst3, nullptr) << error;
    auto lv2 = loadPreparedExpectingSuccess (hostedLv2(), 48000.0, 512);
    ASSERT_NE (lv2, nullptr);
    std::map<juce::String, juce::AudioProcessorParameter*> byName;
    for (auto* parameter : pluginParameters (*lv2))
        byName[parameter->getName (1024)] = parameter;

    int choices = 0;
    for (auto* expected : pluginParameters (*vst3))
    {
        const auto steps = expected->getNumSteps();
        const auto name = expected->getName (1024);
        if (! expected->isDiscrete() || expected->isBoolean() || steps < 3 || steps >= 1000 || byName.count (name) == 0)
            continue;
        auto* shown = byName[name];
        ++choices;
        ASSERT_TRUE (shown->isDiscrete()) << name;
        ASSERT_EQ (shown->getNumSteps(), steps) << name;
        for (int i = 0; i < steps; ++i)
        {
            const auto value = (float) i / (float) (steps - 1);
            ASSERT_EQ (shown->getText (value, 1024), expected->getText (value, 1024)) << name << " choice " << i;
            EXPECT_NEAR (shown->getValueForText (expected->getText (value, 1024)), value, 1.0e-6f) << name << " choice " << i;
        }
    }
    EXPECT_GT (choices, 100);
    ASSERT_EQ (byName.count ("Slot 1 Type"), 1u);
    EXPECT_EQ (byName["Slot 1 Type"]->getNumSteps(), 88);
    EXPECT_EQ (byName["Slot 1 Type"]->getText (2.0f / 87.0f, 1024), "Clean Filter");
}

// Hosts file the plug-in under its class: lilv gives the first of its types that the LV2 core
// vocabulary, which hosts load with the installed bundles, names as a class of plug-in.
TEST (Lv2HostView, PluginHasAClass)
{
    LilvWorld lilv;
    ASSERT_NE (lilv.plugin, nullptr);
    const auto core = lilv.uri ("file:///usr/lib/lv2/core.lv2/");
    lilv_world_load_bundle (lilv.world.get(), core.get());
    lilv_world_load_specifications (lilv.world.get());
    lilv_world_load_plugin_classes (lilv.world.get());
    const auto* pluginClass = lilv_plugin_get_class (lilv.plugin);
    ASSERT_NE (pluginClass, nullptr);
    EXPECT_STREQ (lilv_node_as_uri (lilv_plugin_class_get_uri (pluginClass)), (std::string (lv2Core) + "DelayPlugin").c_str());
}

struct DescribedPreset
{
    std::string uri, label, bank;
};

std::vector<DescribedPreset> describedPresets (const LilvWorld& lilv)
{
    std::vector<DescribedPreset> presets;
    const LilvWorld::Nodes related (lilv_plugin_get_related (lilv.plugin, lilv.uri ("http://lv2plug.in/ns/ext/presets#Preset").get()),
                                    lilv_nodes_free);
    LILV_FOREACH (nodes, i, related.get())
    {
        const auto* preset = lilv_nodes_get (related.get(), i);
        DescribedPreset described;
        described.uri = lilv_node_as_uri (preset);
        described.label = lilv.text (preset, std::string (rdfs) + "label");
        if (const auto bank = lilv.get (preset, "http://lv2plug.in/ns/ext/presets#bank"))
            described.bank = lilv.text (bank.get(), std::string (rdfs) + "label");
        presets.push_back (described);
    }
    return presets;
}

// The presets in the order of their names, as hosts that order them sort them, are the VST3's
// program list; each lies in a bank named after its factory folder, the banks one after another as
// in the list.
TEST (Lv2HostView, PresetsSortAsTheVst3ProgramListInBanksOfTheirFolders)
{
    LilvWorld lilv;
    ASSERT_NE (lilv.plugin, nullptr);
    auto presets = describedPresets (lilv);
    std::sort (presets.begin(), presets.end(), [] (const auto& a, const auto& b) { return a.uri < b.uri; });

    juce::String error;
    auto vst3 = loadVst3 (48000.0, 512, error);
    ASSERT_NE (vst3, nullptr) << error;
    // The VST3's last program, Init, is no preset.
    ASSERT_EQ ((int) presets.size(), vst3->getNumPrograms() - 1);
    EXPECT_EQ (vst3->getProgramName ((int) presets.size()), "Init");
    ASSERT_GT (presets.size(), 1000u);

    const juce::File folders (TOLVAR_FACTORY_PRESET_DIR);
    std::vector<std::string> banks;
    std::set<std::string> seen;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i];
        ASSERT_EQ (preset.label, vst3->getProgramName ((int) i).toStdString()) << "program " << i;
        ASSERT_TRUE (folders.getChildFile (preset.bank).getChildFile (preset.label + ".tolvar").existsAsFile())
            << preset.label << " in bank \"" << preset.bank << "\"";
        if (banks.empty() || banks.back() != preset.bank)
        {
            ASSERT_TRUE (seen.insert (preset.bank).second) << "bank " << preset.bank << " comes back at program " << i;
            banks.push_back (preset.bank);
        }
    }
    EXPECT_GT (banks.size(), 20u);
}

// The plug-in's own state in the state JUCE's LV2 hosting saves, and the preset that state names.
std::string presetKeyOf (juce::AudioPluginInstance& lv2)
{
    const auto saved = stateOf (lv2).toString();
    const auto property = lv2Uri() + juce::String (":StateString> \"");
    juce::MemoryBlock own;
    own.fromBase64Encoding (saved.fromFirstOccurrenceOf (property, false, false).upToFirstOccurrenceOf ("\"", false, false));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    return xml != nullptr ? xml->getStringAttribute ("presetKey").toStdString() : std::string();
}

// JUCE's LV2 hosting numbers the presets in lilv's order, which follows where lilv's nodes lie in
// memory, so its program numbers are its own; its preset of a name loads the factory preset of that
// name and folder, the VST3's program of that name.
TEST (Lv2HostView, JucesHostingLoadsThePresetOfEachNameAsTheVst3ProgramOfThatName)
{
    LilvWorld lilv;
    ASSERT_NE (lilv.plugin, nullptr);
    std::map<std::string, std::string> bankOf;
    for (const auto& preset : describedPresets (lilv))
        bankOf[preset.label] = preset.bank;

    juce::String error;
    auto vst3 = loadVst3 (48000.0, 512, error);
    ASSERT_NE (vst3, nullptr) << error;
    auto lv2 = loadPreparedExpectingSuccess (hostedLv2(), 48000.0, 512);
    ASSERT_NE (lv2, nullptr);
    // The VST3's last program, Init, is no preset.
    const int presets = vst3->getNumPrograms() - 1;
    ASSERT_EQ (lv2->getNumPrograms(), presets);
    std::map<juce::String, int> lv2Program;
    for (int j = 0; j < lv2->getNumPrograms(); ++j)
        lv2Program[lv2->getProgramName (j)] = j;

    for (int k = 0; k < presets; k += (k < 2 ? 1 : 97))
    {
        const auto name = vst3->getProgramName (k);
        ASSERT_EQ (lv2Program.count (name), 1u) << name;
        lv2->setCurrentProgram (lv2Program[name]);
        settle (*lv2, 512);
        EXPECT_EQ (presetKeyOf (*lv2), "factory:" + bankOf[name.toStdString()] + "/" + name.toStdString())
            << "program " << k;
    }
}
} // namespace
} // namespace tolvar::test
