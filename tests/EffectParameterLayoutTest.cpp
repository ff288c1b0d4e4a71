#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace tolvar
{
namespace
{
constexpr int blockSize = 1043;

// The hidden layout read back through a real tree, as the processor builds it.
struct EffectLayout
{
    EffectParameterHost processor;
    juce::AudioProcessorValueTreeState tree { processor, nullptr, "TolvarEffects",
                                              TolvarAudioProcessor::makeEffectParameterLayout() };

    const juce::RangedAudioParameter& at (int index) const
    {
        return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    }
};

const EffectLayout& effectLayout()
{
    static const EffectLayout layout;
    return layout;
}

struct TypeBlock
{
    int type, count, first;
};

// Every type's place in a slot block, in build order.
constexpr TypeBlock typeBlocks[] = {
    { 1, 18, 0 },    { 2, 9, 18 },    { 3, 9, 27 },     { 4, 9, 36 },     { 5, 9, 45 },     { 6, 7, 54 },
    { 7, 4, 61 },    { 8, 8, 65 },    { 9, 9, 73 },     { 10, 10, 82 },   { 11, 7, 92 },    { 12, 7, 99 },
    { 13, 10, 106 }, { 14, 10, 116 }, { 15, 11, 126 },  { 16, 7, 137 },   { 17, 6, 144 },   { 18, 5, 150 },
    { 19, 8, 155 },  { 20, 8, 163 },  { 21, 34, 171 },  { 22, 5, 205 },   { 23, 5, 210 },   { 24, 6, 215 },
    { 25, 6, 221 },  { 26, 6, 227 },  { 27, 4, 233 },   { 28, 4, 237 },   { 29, 4, 241 },   { 30, 3, 245 },
    { 31, 2, 248 },  { 32, 4, 250 },  { 33, 6, 254 },   { 34, 4, 260 },   { 35, 3, 264 },   { 36, 2, 267 },
    { 37, 4, 269 },  { 38, 4, 273 },  { 39, 4, 277 },   { 40, 2, 281 },   { 41, 3, 283 },   { 42, 5, 286 },
    { 43, 6, 291 },  { 44, 2, 297 },  { 45, 3, 299 },   { 46, 3, 302 },   { 47, 2, 305 },   { 48, 3, 307 },
    { 49, 9, 310 },  { 50, 4, 319 },  { 51, 6, 323 },   { 52, 6, 329 },   { 53, 4, 335 },   { 54, 4, 339 },
    { 55, 3, 343 },  { 56, 4, 346 },  { 57, 16, 350 },  { 58, 3, 366 },   { 59, 15, 369 },  { 60, 12, 384 },
    { 61, 6, 396 },  { 62, 5, 402 },  { 63, 4, 407 },   { 64, 4, 411 },   { 65, 6, 415 },   { 66, 6, 421 },
    { 67, 6, 427 },  { 68, 8, 433 },  { 69, 5, 441 },   { 70, 8, 446 },   { 71, 87, 454 },  { 72, 23, 541 },
    { 73, 11, 564 }, { 74, 9, 575 },  { 75, 5, 584 },   { 79, 7, 589 },   { 80, 5, 596 },   { 81, 23, 601 },
    { 82, 277, 624 }, { 83, 55, 901 }, { 84, 32, 956 }, { 85, 22, 988 },  { 86, 7, 1010 },  { 87, 8, 1017 },
    { 78, 6, 1025 }, { 77, 6, 1031 }, { 76, 6, 1037 },
};

const TypeBlock& blockAt (int position)
{
    for (const auto& block : typeBlocks)
        if (position >= block.first && position < block.first + block.count)
            return block;
    return typeBlocks[0];
}

juce::String suffixOf (const juce::RangedAudioParameter& parameter, int slot, int type)
{
    return parameter.getParameterID().fromFirstOccurrenceOf (pid::effectPrefix (slot, pid::EffectType (type)), false, false);
}

TEST (EffectParameterLayout, TypeBlocksTileTheSlotBlock)
{
    int next = 0;
    std::set<int> types;
    for (const auto& block : typeBlocks)
    {
        EXPECT_EQ (block.first, next) << block.type;
        next += block.count;
        types.insert (block.type);
    }
    EXPECT_EQ (next, blockSize);
    EXPECT_EQ (types.size(), 87u);
}

TEST (EffectParameterLayout, EveryParameterSitsAtItsFormulaIndex)
{
    const auto& layout = effectLayout();
    const auto& parameters = layout.processor.getParameters();
    ASSERT_EQ (parameters.size(), 9 * blockSize);

    std::set<juce::String> identifiers, truncated;
    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& parameter = layout.at (index);
        const int slot = index / blockSize, position = index % blockSize;
        const auto& block = blockAt (position);
        const auto prefix = pid::effectPrefix (slot, pid::EffectType (block.type));
        const auto& id = parameter.getParameterID();

        ASSERT_TRUE (id.startsWith (prefix)) << index << " " << id;
        EXPECT_EQ (parameter.getVersionHint(), 1) << id;
        EXPECT_TRUE (identifiers.insert (id).second) << id;
        // Hosts that cut identifiers to 31 characters would still tell every parameter apart.
        EXPECT_TRUE (truncated.insert (id.substring (0, 31)).second) << id;

        // The nine slot blocks differ only in their prefixes, names included.
        const auto& first = layout.at (position);
        EXPECT_EQ (suffixOf (parameter, slot, block.type), suffixOf (first, 0, block.type)) << id;
        EXPECT_EQ (parameter.getName (256), first.getName (256)) << id;
        EXPECT_FALSE (parameter.getName (256).contains ("Slot")) << id;
    }
}

TEST (EffectParameterLayout, EachTypeHasItsOwnSwitch)
{
    const auto& layout = effectLayout();
    for (const auto& block : typeBlocks)
    {
        std::vector<juce::String> switches;
        for (int p = 0; p < block.count; ++p)
        {
            const auto& parameter = layout.at (4 * blockSize + block.first + p);
            if (dynamic_cast<const SnappedBool*> (&parameter) != nullptr && suffixOf (parameter, 4, block.type).endsWith ("enabled"))
            {
                switches.push_back (suffixOf (parameter, 4, block.type));
                EXPECT_EQ (parameter.getDefaultValue(), 1.0f) << parameter.getParameterID();
            }
        }
        if (block.type == pid::EQ)
            EXPECT_EQ (switches, (std::vector<juce::String> { "band0.enabled", "band1.enabled", "band2.enabled", "band3.enabled" }));
        else
            EXPECT_EQ (switches, std::vector<juce::String> { "enabled" }) << block.type;
    }
}

TEST (EffectParameterLayout, SpotChecks)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "slot.0.eq.band0.freq" },
        { 17, "slot.0.eq.drive" },
        { 18, "slot.0.filterclean.mode" },
        { 1024, "slot.0.valve.enabled" },
        { 1025, "slot.0.wobble.amount" },
        { 1042, "slot.0.noise.enabled" },
        { 1043, "slot.1.eq.band0.freq" },
        { 3123, "slot.2.noise.type" },
        { 9386, "slot.8.noise.enabled" },
        { 171 + 23, "slot.0.autopan.pt6" },
        { 171 + 33, "slot.0.autopan.pt16" },
    };
    for (const auto& [index, identifier] : cases)
        EXPECT_EQ (effectLayout().at (index).getParameterID(), juce::String (identifier)) << index;

    EXPECT_NE (effectLayout().tree.getParameter ("slot.8.echochamber.bandHighOrder"), nullptr);
}

TEST (EffectParameterLayout, SharedAddersGiveSharedLists)
{
    const auto& tree = effectLayout().tree;
    for (int p = 0; p < 9; ++p)
    {
        const auto& clean = effectLayout().at (4 * blockSize + 18 + p);
        const auto& model101 = effectLayout().at (4 * blockSize + 310 + p);
        EXPECT_EQ (suffixOf (clean, 4, 2), suffixOf (model101, 4, 49));
        EXPECT_EQ (clean.getName (256), model101.getName (256));
        EXPECT_EQ (clean.getDefaultValue(), model101.getDefaultValue());
        EXPECT_EQ (clean.getNormalisableRange().start, model101.getNormalisableRange().start);
        EXPECT_EQ (clean.getNormalisableRange().end, model101.getNormalisableRange().end);
        EXPECT_EQ (clean.getNormalisableRange().skew, model101.getNormalisableRange().skew);
    }
    EXPECT_EQ (tree.getParameter ("slot.4.filterclean.cutoff")->getName (256),
               tree.getParameter ("slot.4.filter101.cutoff")->getName (256));
    EXPECT_EQ (tree.getParameter ("slot.0.chorus.rate")->getName (256), "Mod Rate");
    EXPECT_EQ (tree.getParameter ("slot.5.phaser.rate")->getName (256), "Mod Rate");
    EXPECT_NE (tree.getParameter ("slot.0.tremolo.stereo"), nullptr);
    EXPECT_EQ (tree.getParameter ("slot.0.autopan.stereo"), nullptr);
}
} // namespace
} // namespace tolvar
