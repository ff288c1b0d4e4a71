#include "TileStrips.h"
#include "PluginProcessor.h"
#include "ui/AnimatedIcon.h"
#include "ui/EffectCategories.h"
#include "ui/PickerLoops.h"
#include "ui/icons/GainIcon.h"
#include "ui/icons/StaticIcons.h"

#include "PickerLoopData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace tolvar::ui
{
namespace
{
TEST (TileStrips, TheCommittedSetHasTheFormatAndNinetySevenStills)
{
    bool readme = false, stills = false;
    for (int i = 0; i < PickerLoopData::namedResourceListSize; ++i)
    {
        const juce::String name (PickerLoopData::originalFilenames[i]);
        int size = 0;
        const auto* data = PickerLoopData::getNamedResource (PickerLoopData::namedResourceList[i], size);
        ASSERT_NE (data, nullptr) << name;
        if (name == "README.md")
        {
            readme = juce::String::fromUTF8 (data, size).contains ("88 pixels wide");
            continue;
        }
        ASSERT_TRUE (name.endsWith (".png")) << name;
        juce::MemoryInputStream in (data, (size_t) size, false);
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.canUnderstand (in)) << name;
        in.setPosition (0);
        const auto image = png.decodeImage (in);
        EXPECT_EQ (image.getFormat(), juce::Image::RGB) << name;
        EXPECT_EQ (image.getWidth(), 88) << name;
        const auto key = name.upToLastOccurrenceOf (".", false, false);
        const int frames = image.getHeight() / 56;
        EXPECT_EQ (image.getHeight() % 56, 0) << name;
        if (name == "stills.png")
        {
            stills = true;
            EXPECT_EQ (frames, 97);
        }
        else
        {
            EXPECT_TRUE (stillKeys().contains (key)) << name;
            EXPECT_EQ (frames, tiles::framesOf (key)) << name;
        }
    }
    EXPECT_TRUE (readme);
    EXPECT_TRUE (stills);
}

TEST (TileStrips, FramesOfEachKey)
{
    const std::pair<const char*, int> cases[] = {
        { "autopan", 60 }, { "wobble", 60 }, { "valve", 60 }, { "clipper", 120 }, { "vocoder", 120 },
        { "eq", 90 }, { "filterladder_bp", 90 }, { "filter101_hp", 90 }, { "bell", 90 },
    };
    for (auto [key, frames] : cases)
        EXPECT_EQ (tiles::framesOf (key), frames) << key;
    int sixty = 0, hundredTwenty = 0;
    for (const auto& key : stillKeys())
    {
        sixty += tiles::framesOf (key) == 60;
        hundredTwenty += tiles::framesOf (key) == 120;
    }
    EXPECT_EQ (sixty, 30);
    EXPECT_EQ (hundredTwenty, 21);
}

TEST (TileStrips, StillsRenderedAnewEqualTheCommittedOnes)
{
    juce::MemoryBlock fresh;
    {
        juce::MemoryOutputStream out (fresh, false);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (tiles::renderStills(), out));
    }
    int size = 0;
    const auto* committed = PickerLoopData::getNamedResource ("stills_png", size);
    ASSERT_NE (committed, nullptr);
    EXPECT_TRUE (fresh.matches (committed, (size_t) size)) << "re-run tools/make-tile-strips.sh";
}

juce::Image committedStrip (const juce::String& key)
{
    int size = 0;
    const auto* data = PickerLoopData::getNamedResource ((key + "_png").toRawUTF8(), size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

// Every strip rendered anew, a category at a time so the shards run side by side: the tool must give
// the same bytes on every run (random detail is seeded, nothing reads the clock or the thread
// timing), and the committed set must be what the code gives now.
class StripsRenderedAnew : public ::testing::TestWithParam<int>
{
};

TEST_P (StripsRenderedAnew, EqualTheCommittedOnes)
{
    for (const auto& entry : categories()[(size_t) GetParam()].entries)
    {
        TolvarAudioProcessor processor;
        juce::MemoryBlock fresh;
        {
            juce::MemoryOutputStream out (fresh, false);
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (tiles::renderStrip (processor, entry.type, entry.variant), out));
        }
        const auto name = pickerloops::fileName (entry.type, entry.variant) + "_png";
        int size = 0;
        const auto* committed = PickerLoopData::getNamedResource (name.toRawUTF8(), size);
        ASSERT_NE (committed, nullptr) << name;
#if defined(__clang__)
        // The committed strips are the GCC build's bytes. Clang rounds a drive's float arithmetic
        // differently in the last bit now and then, which moves the odd pixel by a level or two;
        // there the pictures must agree to within that.
        const auto a = juce::ImageFileFormat::loadFrom (fresh.getData(), fresh.getSize());
        const auto b = juce::ImageFileFormat::loadFrom (committed, (size_t) size);
        ASSERT_EQ (a.getBounds(), b.getBounds()) << name;
        int off = 0, largest = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                          std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
                off += d > 0;
                largest = std::max (largest, d);
            }
        EXPECT_LE (off, a.getWidth() * a.getHeight() / 1000) << name << ", largest difference " << largest;
        EXPECT_LE (largest, 8) << name << ", " << off << " pixels differ";
#else
        EXPECT_TRUE (fresh.matches (committed, (size_t) size)) << name << ": re-run tools/make-tile-strips.sh";
#endif
    }
}

INSTANTIATE_TEST_SUITE_P (TileStrips, StripsRenderedAnew, ::testing::Range (0, 8));

TEST (TileStrips, EveryTileHasADemonstrationOfControlsItsEffectHas)
{
    TolvarAudioProcessor processor;
    std::set<juce::String> keys;
    for (int i = 0; i < tiles::numDemonstrations(); ++i)
    {
        const auto& demo = tiles::demonstration (i);
        EXPECT_TRUE (keys.insert (demo.key).second) << demo.key << " twice";
        EXPECT_TRUE (juce::String (demo.reason).isNotEmpty()) << demo.key;
        const auto prefix = "slot.0." + juce::String (demo.key).upToFirstOccurrenceOf ("_", false, false) + ".";
        auto names = juce::StringArray::fromTokens (demo.settings, " ", "");
        for (auto& n : names)
            n = n.upToFirstOccurrenceOf ("=", false, false);
        if (juce::String (demo.sweep).isNotEmpty())
            names.add (juce::String (demo.sweep).upToFirstOccurrenceOf (" ", false, false));
        for (const auto& n : names)
            EXPECT_NE (processor.effectParameters.getParameter (prefix + n), nullptr) << demo.key << ": " << n;
    }
    for (const auto& key : stillKeys())
        EXPECT_NE (tiles::demonstrationOf (key), nullptr) << key;
    EXPECT_EQ (keys.size(), (size_t) stillKeys().size());
}

TEST (TileStrips, TheCommittedStripsAllMoveAndNoTwoLookAlikeAsTheyPlay)
{
    std::vector<std::pair<juce::String, juce::Image>> strips;
    for (const auto& key : stillKeys())
    {
        const auto strip = committedStrip (key);
        ASSERT_TRUE (strip.isValid()) << key;
        // At least a third of the frames differ from the one before in more than a few pixels.
        EXPECT_GE (tiles::changingShare (strip), 1.0f / 3.0f) << key;
        strips.emplace_back (key, strip);
    }
    // Every pair differs in at least 5 % of the pixels in at least a quarter of the frames.
    for (size_t i = 0; i < strips.size(); ++i)
        for (size_t j = i + 1; j < strips.size(); ++j)
            EXPECT_GE (tiles::distinctShare (strips[i].second, strips[j].second), 0.25f) << strips[i].first << " and " << strips[j].first;
}

TEST (TileStrips, TheChecksSeeStillsRepeatsAndTwins)
{
    juce::Image still (juce::Image::RGB, 88, 56 * 60, true), moving (juce::Image::RGB, 88, 56 * 60, true);
    for (int k = 0; k < 60; ++k)
    {
        juce::Graphics g (moving);
        g.setColour (juce::Colour (255, 0, 0));
        g.fillRect (k % 30 < 15 ? 0 : 44, 56 * k, 44, 56);
    }
    EXPECT_EQ (tiles::changingShare (still), 0.0f);
    EXPECT_NEAR (tiles::changingShare (moving), 4.0f / 60.0f, 1.0e-6f);   // it jumps every 15 frames
    EXPECT_EQ (tiles::distinctShare (moving, moving), 0.0f);
    EXPECT_EQ (tiles::distinctShare (moving, still), 1.0f);
    // The same 60 frames and 30 empty ones: as both play, 180 frames pass before they line up
    // again, and they part only while the longer one is empty.
    juce::Image longer (juce::Image::RGB, 88, 56 * 90, true);
    {
        juce::Graphics g (longer);
        g.drawImageAt (moving, 0, 0);
    }
    EXPECT_NEAR (tiles::distinctShare (moving, longer), 1.0f / 3.0f, 1.0e-6f);
}

// Largest difference in any channel between a frame as the picker draws it and the icon painted
// directly, over a tile's picture.
int largestDifference (pid::EffectType type, int variant, float iconHeight)
{
    PickerLoops cache;
    cache.acquire();
    const auto* still = cache.findStill (type, variant);
    cache.release();
    if (still == nullptr)
        return 1000;
    const juce::Colour colour = juce::Colour (0xff5aa9ff);
    const juce::Rectangle<float> icon (6.0f, 6.0f, 1.55f * iconHeight, iconHeight);
    const int w = (int) icon.getRight() + 12, h = (int) icon.getBottom() + 12;
    juce::Image viaFrame (juce::Image::RGB, w, h, true), direct (juce::Image::RGB, w, h, true);
    {
        juce::Graphics g (viaFrame);
        tiles::drawFrameAsPicker (g, still->coverage[0], still->light.empty() ? juce::Image() : still->light[0], icon, colour);
    }
    {
        juce::Graphics g (direct);
        if (variant >= 0)
            drawFilterShapeIcon (g, type, variant, icon, colour);
        else
            drawEffectIcon (g, type, icon, colour);
    }
    // Both are sampled at the same blur: the frame's own resampling softens edges by a pixel.
    int worst = 0;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
        {
            const auto mean = [x, y] (const juce::Image& image) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += image.getPixelAt (x + dx, y + dy).getGreen();
                return sum / 9;
            };
            worst = std::max (worst, std::abs (mean (viaFrame) - mean (direct)));
        }
    return worst;
}

TEST (TileStrips, AStillDrawnAsThePickerDrawsItMatchesTheIconPaintedDirectly)
{
    // At the picker's own unit (24 high) and at twice it, where frame pixels map one to one.
    for (auto [type, variant] : { std::pair { pid::EQ, -1 }, { pid::FilterLadder, 1 }, { pid::Granular, -1 },
                                  { pid::Overload, -1 }, { pid::Filter101, 2 } })
        for (float height : { 24.0f, 48.0f })
            EXPECT_LE (largestDifference (type, variant, height), 40) << type << "/" << variant << " at " << height;
}
TEST (TileStrips, AStripFollowsTheIconFrameByFrameThroughTheProcessor)
{
    // A bar that sweeps across once a second, on a type borrowed for the test.
    struct Sweep : AnimatedIcon
    {
        float time = 0.0f;
        bool advance (float dt) override { time += dt; return true; }
        void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override
        {
            g.setColour (accent);
            g.fillRect (area.withWidth (4.0f).withX (area.getX() + std::fmod (time, 1.0f) * (area.getWidth() - 4.0f)));
        }
    };
    TolvarAudioProcessor processor;
    EXPECT_FALSE (tiles::renderStrip (processor, pid::None, -1).isValid());
    const auto type = pid::Gain;
    registerIcon (type, [] (int, auto&, auto&) { return std::make_unique<Sweep>(); });
    const auto strip = tiles::renderStrip (processor, type, -1);
    registerIconClass<GainIcon> (type);

    const int frames = tiles::framesOf (pickerloops::fileName (type, -1));
    ASSERT_EQ (strip.getHeight(), 56 * frames);
    EXPECT_EQ (processor.parameters.getParameter (pid::slotTypeID (0))->convertFrom0to1 (
                   processor.parameters.getParameter (pid::slotTypeID (0))->getValue()), (float) type);
    // The bar's column in each frame: 30 frames a second, after one settling loop.
    const auto column = [&strip] (int frame) {
        for (int x = 0; x < 88; ++x)
            if (strip.getPixelAt (x, 56 * frame + 28).getRed() > 128)
                return x;
        return -1;
    };
    const auto loop = split (strip);
    ASSERT_EQ ((int) loop.coverage.size(), frames);
    EXPECT_TRUE (loop.light.empty());   // drawn in the accent only
    EXPECT_LT (column (0), column (14));
    EXPECT_EQ (column (0), column (30));   // a second later, the same place
}

} // namespace
} // namespace tolvar::ui
