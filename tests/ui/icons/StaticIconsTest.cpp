#include "ui/EffectCategories.h"
#include "ui/EffectPicker.h"
#include "ui/icons/StaticIcons.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace tolvar::ui
{
namespace
{
using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float>)>;

struct Ink
{
    int inside = 0, outside = 0;
};

// Paints into the middle of a larger transparent image and counts covered pixels within the
// rectangle (grown by a stroke width and a pixel of anti-aliasing) and beyond it.
Ink inkOf (const Painter& paint, float w, float h)
{
    const int margin = 24;
    juce::Image image (juce::Image::ARGB, (int) w + 2 * margin, (int) h + 2 * margin, true);
    const juce::Rectangle<float> area ((float) margin, (float) margin, w, h);
    {
        juce::Graphics g (image);
        paint (g, area);
    }
    const auto allowed = area.expanded (std::max (0.075f * h, 1.2f) + 1.0f);
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 8)
                ++(allowed.contains ((float) x + 0.5f, (float) y + 0.5f) ? ink.inside : ink.outside);
    return ink;
}

// The pictures are laid out for the picker's icon rectangle, 1.55 times as wide as high.
const juce::Point<float> sizes[] = { { 37.2f, 24.0f }, { 62.0f, 40.0f }, { 148.8f, 96.0f } };

TEST (StaticIcons, EveryTypeAndFilterShapeDrawsInsideItsRectangle)
{
    for (int type = 1; type <= pid::numEffectTypes; ++type)
        for (auto size : sizes)
        {
            const auto ink = inkOf ([type] (juce::Graphics& g, juce::Rectangle<float> area) {
                drawEffectIcon (g, (pid::EffectType) type, area, juce::Colours::white);
            }, size.x, size.y);
            EXPECT_GT (ink.inside, 10) << "type " << type << " at " << size.toString();
            EXPECT_EQ (ink.outside, 0) << "type " << type << " at " << size.toString();
        }
    for (int type : { 2, 3, 4, 5, 49 })
        for (int shape = 0; shape < 3; ++shape)
            for (auto size : sizes)
            {
                const auto ink = inkOf ([type, shape] (juce::Graphics& g, juce::Rectangle<float> area) {
                    drawFilterShapeIcon (g, (pid::EffectType) type, shape, area, juce::Colours::white);
                }, size.x, size.y);
                EXPECT_GT (ink.inside, 10) << type << "/" << shape;
                EXPECT_EQ (ink.outside, 0) << type << "/" << shape;
            }
}

TEST (StaticIcons, NoPictureOutsideTheTypesButTheColourIsSet)
{
    for (int type : { 0, -1, 88, 1000 })
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        drawEffectIcon (g, (pid::EffectType) type, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::Colour (0xff123456));
        g.fillRect (0, 0, 1, 1);   // with the colour the call left set
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff123456u) << type;
        EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0) << type;
    }
}

// Rows where the picture's ink lies, sampled across one column of a 100 × 100 drawing.
std::vector<int> inkRows (const Painter& paint, int column)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        paint (g, { 0.0f, 0.0f, 100.0f, 100.0f });
    }
    std::vector<int> rows;
    for (int y = 0; y < 100; ++y)
        if (image.getPixelAt (column, y).getAlpha() > 128)
            rows.push_back (y);
    return rows;
}

int middle (const std::vector<int>& rows) { return rows.empty() ? -1 : (rows.front() + rows.back()) / 2; }

TEST (StaticIcons, FilterShapesByResponse)
{
    const auto shape = [] (int type, int s) {
        return [type, s] (juce::Graphics& g, juce::Rectangle<float> area) {
            drawFilterShapeIcon (g, (pid::EffectType) type, s, area, juce::Colours::white);
        };
    };
    // Low-pass: flat at 0.32 on the left, falling to the floor on the right; high-pass mirrored.
    EXPECT_NEAR (middle (inkRows (shape (2, 0), 20)), 32, 2);
    EXPECT_NEAR (middle (inkRows (shape (2, 0), 94)), 95, 3);
    EXPECT_NEAR (middle (inkRows (shape (2, 2), 80)), 32, 2);
    EXPECT_NEAR (middle (inkRows (shape (2, 2), 6)), 95, 3);
    // Anything but 0 and 2 is the band-pass, dipping to 0.28 in the middle.
    const auto bandCentre = middle (inkRows (shape (2, 1), 50));
    EXPECT_NEAR (bandCentre, 28, 2);
    for (int s : { 3, -1 })
        EXPECT_EQ (middle (inkRows (shape (2, s), 50)), bandCentre) << s;
    // The ladder's resonance bump lifts the low-pass near 0.53; the clean filter has none, and an
    // unknown type draws as the clean filter.
    EXPECT_LT (middle (inkRows (shape (3, 0), 53)), middle (inkRows (shape (2, 0), 53)) - 8);
    EXPECT_EQ (middle (inkRows (shape (87, 0), 53)), middle (inkRows (shape (2, 0), 53)));
    // The Sallen-Key shape is the curved low-pass with a small bump, its type icon a straight slope.
    const auto icon5 = [] (juce::Graphics& g, juce::Rectangle<float> area) {
        drawEffectIcon (g, pid::FilterSallenKey, area, juce::Colours::white);
    };
    EXPECT_NEAR (middle (inkRows (icon5, 60)), 30 + 27, 2);   // 0.3 + 0.9 * 0.3
    EXPECT_NEAR (middle (inkRows (shape (5, 0), 60)), 32, 3);
}

// Centres of the runs of ink down one column.
std::vector<float> runs (const std::vector<int>& rows)
{
    std::vector<float> centres;
    for (size_t i = 0; i < rows.size();)
    {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        centres.push_back (0.5f * (float) (rows[i] + rows[j]));
        i = j + 1;
    }
    return centres;
}

TEST (StaticIcons, PointsThePicturesArePinnedTo)
{
    const auto icon = [] (pid::EffectType type) {
        return [type] (juce::Graphics& g, juce::Rectangle<float> area) { drawEffectIcon (g, type, area, juce::Colours::white); };
    };
    // The star's first point is straight above the centre at v = 0.04 (its round cap reaches a
    // little higher); the three ensemble waves start at v = 0.15245, 0.42562 and 0.76010.
    const auto star = inkRows (icon (pid::Overload), 50);
    ASSERT_FALSE (star.empty());
    EXPECT_NEAR (star.front(), 4 - 0.85 * 7.5 / 2, 1.5);   // half its 0.85 s line above 0.04
    const auto waves = runs (inkRows (icon (pid::Ensemble), 9));
    ASSERT_EQ (waves.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (waves[i], (std::array<float, 3> { 15.2f, 42.6f, 76.0f })[i], 1.5f) << i;
}

TEST (StaticIcons, StrokeWidthFloorAndRoundShapesOnWideAreas)
{
    // The gate's top edge is one horizontal stroke: 1.2 pixels on a 10-pixel area, 0.075 h from 16 up.
    for (auto [h, expected] : { std::pair { 10.0f, 1.2f }, { 16.0f, 1.2f }, { 40.0f, 3.0f }, { 80.0f, 6.0f } })
    {
        juce::Image image (juce::Image::ARGB, 200, 200, true);
        {
            juce::Graphics g (image);
            drawEffectIcon (g, pid::Gate, { 0.0f, 0.0f, 2.0f * h, h }, juce::Colours::white);
        }
        float coverage = 0.0f;
        for (int y = 0; y < (int) h; ++y)
            coverage += image.getPixelAt ((int) h, y).getFloatAlpha();
        EXPECT_NEAR (coverage, expected, 0.25f) << h;
    }
    // The ring-modulator's rings stay circles on an area twice as wide as high.
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (image);
        drawEffectIcon (g, pid::RingMod, { 0.0f, 0.0f, 200.0f, 100.0f }, juce::Colours::white);
    }
    int left = 200, right = 0;
    for (int x = 0; x < 200; ++x)
        if (image.getPixelAt (x, 50).getAlpha() > 128)
        {
            left = std::min (left, x);
            right = std::max (right, x);
        }
    EXPECT_NEAR (right - left, 119.5, 2);   // centres at 76 and 124, each 64 across, plus a 7.5 line
}

TEST (StaticIcons, ContactSheet)
{
    // Every tile's picture in its picker colour, with the filter shapes, for a look by eye; written
    // into the build tree, where CI can keep it.
    const int cellW = 96, cellH = 64, columns = 10;
    std::vector<std::pair<Entry, juce::Colour>> tiles;
    for (const auto& category : categories())
        for (const auto& entry : category.entries)
            tiles.push_back ({ entry, EffectPicker::colourOf (entry.type) });
    const int rows = ((int) tiles.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, columns * cellW, rows * cellH, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff15161c));
        for (size_t i = 0; i < tiles.size(); ++i)
        {
            const auto [entry, colour] = tiles[i];
            juce::Rectangle<float> cell ((float) ((int) i % columns * cellW), (float) ((int) i / columns * cellH),
                                               (float) cellW, (float) cellH);
            const auto area = cell.reduced (4.0f, 4.0f).withTrimmedBottom (14.0f).withSizeKeepingCentre (66.0f, 42.0f);
            if (entry.variant >= 0)
                drawFilterShapeIcon (g, entry.type, entry.variant, area, colour);
            else
                drawEffectIcon (g, entry.type, area, colour);
            g.setColour (juce::Colours::grey);
            g.setFont (10.0f);
            g.drawText (tileLabel (entry.type, entry.variant), cell.removeFromBottom (14.0f), juce::Justification::centred);
        }
    }
    const auto folder = juce::File (TOLVAR_ARTEFACT_DIR);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("static-icons.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
}
} // namespace
} // namespace tolvar::ui
