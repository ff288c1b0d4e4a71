// Every registered icon, in the area the slot scope gives it, draws nothing the scope's picture
// would cut off: at both ends of all its settings at once, at random settings, and with its live
// data (levels with onsets, readouts) moving.
#include "ui/AnimatedIcon.h"
#include "ui/FxScope.h"

#include "support/IconProcessorRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::ui
{
namespace
{
const juce::Colour accent (0xff5aa9ff);
constexpr int margin = 24;
constexpr int scopeWidth = 236, scopeHeight = 188;

// Which pixels of an image with the margin around the scope its rounded picture frame shows.
std::vector<bool> shownPixels (int width, int height)
{
    juce::Path frame;
    frame.addRoundedRectangle (FxScope::pictureArea (scopeWidth, scopeHeight), FxScope::pictureCorner);
    std::vector<bool> shown ((size_t) (width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shown[(size_t) (y * width + x)] = frame.contains ((float) (x - margin) + 0.5f, (float) (y - margin) + 0.5f);
    return shown;
}

// Pixels the icon drew where the scope does not show them.
int pixelsCutOff (const AnimatedIcon& icon)
{
    juce::Image image (juce::Image::ARGB, scopeWidth + 2 * margin, scopeHeight + 2 * margin, true);
    {
        juce::Graphics g (image);
        g.setOrigin (margin, margin);
        icon.paint (g, FxScope::iconArea (scopeWidth, scopeHeight), accent);
    }
    static const auto shown = shownPixels (image.getWidth(), image.getHeight());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += pixels.getPixelColour (x, y).getAlpha() != 0 && ! shown[(size_t) (y * image.getWidth() + x)] ? 1 : 0;
    return n;
}

std::vector<juce::RangedAudioParameter*> parametersOf (test::IconProcessorRig& rig, pid::EffectType type)
{
    std::vector<juce::RangedAudioParameter*> list;
    const auto prefix = pid::effectPrefix (0, type);
    for (auto* p : rig.processor.effectParameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID.startsWith (prefix))
            list.push_back (ranged);
    return list;
}

void setNormalised (test::IconProcessorRig& rig, juce::RangedAudioParameter& p, float normalised)
{
    p.setValueNotifyingHost (normalised);
    if (auto* record = rig.processor.modulation.findRecord (p.paramID))
        record->display = rig.processor.effectParameters.getRawParameterValue (p.paramID)->load();
}

// Two seconds of frames with the slot's live data moving: an onset every half second, readouts
// wandering over 0..1. The largest count of cut-off pixels over the frames painted.
int worstOverLiveFrames (test::IconProcessorRig& rig, AnimatedIcon& icon, juce::Random& random)
{
    int worst = pixelsCutOff (icon);
    for (int frame = 1; frame <= 120; ++frame)
    {
        const bool onset = frame % 30 < 3;
        rig.levels (0, onset ? 0.0f : -30.0f, onset ? 3.0f : -30.0f);
        for (int k = 0; k < SlotReadouts::size; ++k)
            rig.readout (0, k, random.nextFloat());
        icon.advance (1.0f / 60.0f);
        if (frame % 8 == 0)
            worst = std::max (worst, pixelsCutOff (icon));
    }
    return worst;
}

TEST (ScopeIconBounds, NoIconDrawsOutsideTheScopesPictureAtAnySetting)
{
    test::IconProcessorRig rig;
    juce::Random random (0x7015);
    for (int t = 1; t <= pid::numEffectTypes; ++t)
    {
        const auto type = (pid::EffectType) t;
        const auto parameters = parametersOf (rig, type);
        struct Setting
        {
            juce::String name;
            std::function<float (juce::RangedAudioParameter&)> value;
        };
        std::vector<Setting> settings = {
            { "defaults", [] (juce::RangedAudioParameter& p) { return p.getDefaultValue(); } },
            { "every setting at its minimum", [] (juce::RangedAudioParameter&) { return 0.0f; } },
            { "every setting at its maximum", [] (juce::RangedAudioParameter&) { return 1.0f; } },
        };
        for (int i = 0; i < 6; ++i)
            settings.push_back ({ "random setting " + juce::String (i), [&random] (juce::RangedAudioParameter&) { return random.nextFloat(); } });
        for (const auto& s : settings)
        {
            for (auto* p : parameters)
                setNormalised (rig, *p, s.value (*p));
            rig.levels (0, -120.0f, -120.0f);
            auto icon = rig.icon (type);
            ASSERT_NE (icon, nullptr) << pid::effectKeys[(size_t) t - 1];
            EXPECT_EQ (worstOverLiveFrames (rig, *icon, random), 0)
                << pid::effectKeys[(size_t) t - 1] << " (type " << t << ") at " << s.name << ": pixels cut off by the scope";
        }
        rig.reset (0, type);
        for (int k = 0; k < SlotReadouts::size; ++k)
            rig.readout (0, k, 0.0f);
    }
}
} // namespace
} // namespace tolvar::ui
