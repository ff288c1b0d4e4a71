#include "TileStrips.h"

#include "PluginProcessor.h"
#include "ui/AnimatedIcon.h"
#include "ui/EffectCategories.h"
#include "ui/PickerLoops.h"
#include "ui/icons/StaticIcons.h"

#include <cmath>

namespace tolvar::tiles
{
namespace
{
    void paintStatic (juce::Graphics& g, pid::EffectType type, int variant, juce::Rectangle<float> area, juce::Colour colour)
    {
        if (variant >= 0)
            ui::drawFilterShapeIcon (g, type, variant, area, colour);
        else
            ui::drawEffectIcon (g, type, area, colour);
    }

    void copyFrame (juce::Image& strip, int index, const juce::Image& frame)
    {
        juce::Graphics g (strip);
        g.drawImageAt (frame, 0, index * frameHeight);
    }

    // The picker maps a filter tile's response to the filter's "mode": low-pass 0, high-pass 1, band-pass 2.
    float modeOf (int variant) { return variant == 2 ? 1.0f : variant == 1 ? 2.0f : 0.0f; }

    constexpr double sampleRate = 48000.0;
    constexpr int samplesPerFrame = 1600;   // 30 frames per second

    // One loop of the test signal: a 240 Hz tone (200 samples a cycle, whole cycles in every frame)
    // struck at the loop's start and half-way, decaying in between.
    float testSample (int n, int loopSamples)
    {
        const int half = loopSamples / 2;
        const float since = (float) (n % half) / (float) sampleRate;
        const float tone = std::sin (2.0f * juce::MathConstants<float>::pi * 240.0f * (float) n / (float) sampleRate);
        return 0.5f * std::exp (-since / 0.3f) * tone;
    }
} // namespace

juce::Rectangle<float> iconArea()
{
    const float h = 48.0f, w = 1.55f * h;
    return { (frameWidth - w) * 0.5f, (frameHeight - h) * 0.5f, w, h };
}

juce::Image renderFrame (const Painter& paint)
{
    juce::Image picture (juce::Image::ARGB, frameWidth, frameHeight, true);
    {
        juce::Graphics g (picture);
        paint (g, iconArea(), juce::Colours::black);
    }
    juce::Image frame (juce::Image::RGB, frameWidth, frameHeight, true);
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x)
        {
            const auto p = picture.getPixelAt (x, y);   // unpremultiplied
            const auto a = p.getAlpha();
            const auto lighter = std::max ({ p.getRed(), p.getGreen(), p.getBlue() });
            frame.setPixelAt (x, y, juce::Colour (a, (juce::uint8) (lighter * a / 255), (juce::uint8) 0));
        }
    return frame;
}

juce::Image renderStills()
{
    const auto keys = ui::stillKeys();
    juce::Image strip (juce::Image::RGB, frameWidth, frameHeight * keys.size(), true);
    int index = 0;
    for (int type = 1; type <= pid::numEffectTypes; ++type)
        for (int variant : ui::hasFilterVariants (type) ? std::vector<int> { 0, 1, 2 } : std::vector<int> { -1 })
            copyFrame (strip, index++, renderFrame ([type, variant] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c) {
                paintStatic (g, (pid::EffectType) type, variant, area, c);
            }));
    return strip;
}

int framesOf (const juce::String& key)
{
    static const juce::StringArray sixty = juce::StringArray::fromTokens (
        "autopan chorus delay doubler dubecho duck echochamber ensemble flanger gate granular lofi multiband noise "
        "phaser plate reflect reverb reverse scatter shimmer splinter spring tape throb tremolo twintap valve vinyl wobble",
        " ", "");
    static const juce::StringArray hundredTwenty = juce::StringArray::fromTokens (
        "clipper comp compress crush formant limiter loudness magnetic midicc octaver pitch pummel resonator rotary "
        "shuffle slow spreverb stutter transient varispeed vocoder",
        " ", "");
    return sixty.contains (key) ? 60 : hundredTwenty.contains (key) ? 120 : 90;
}

juce::Image renderStrip (TolvarAudioProcessor& processor, pid::EffectType type, int variant)
{
    auto icon = ui::makeAnimatedIcon (type, 0, processor.effectParameters, processor.modulation);
    if (icon == nullptr)
        return {};
    const int frames = framesOf (ui::pickerloops::fileName (type, variant));
    const int loopSamples = frames * samplesPerFrame;

    const auto setPlain = [] (juce::RangedAudioParameter* parameter, float value) {
        if (parameter != nullptr)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    setPlain (processor.parameters.getParameter (pid::slotTypeID (0)), (float) type);
    setPlain (processor.parameters.getParameter (pid::slotEnabledID (0)), 1.0f);
    if (variant >= 0)
        setPlain (processor.effectParameters.getParameter (pid::effectPrefix (0, type) + "mode"), modeOf (variant));
    processor.rebuildGraph();
    processor.setRateAndBufferSizeDetails (sampleRate, samplesPerFrame);
    processor.prepareToPlay (sampleRate, samplesPerFrame);
    icon = ui::makeAnimatedIcon (type, 0, processor.effectParameters, processor.modulation);

    juce::Image strip (juce::Image::RGB, frameWidth, frameHeight * frames, true);
    juce::AudioBuffer<float> block (2, samplesPerFrame);
    juce::MidiBuffer midi;
    for (int pass = 0; pass < 2; ++pass)
        for (int f = 0; f < frames; ++f)
        {
            for (int i = 0; i < samplesPerFrame; ++i)
            {
                const float s = testSample (f * samplesPerFrame + i, loopSamples);
                block.setSample (0, i, s);
                block.setSample (1, i, s);
            }
            midi.clear();
            processor.processBlock (block, midi);
            icon->advance (1.0f / 30.0f);
            if (pass == 1)
                copyFrame (strip, f, renderFrame ([&icon] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour c) {
                    icon->paint (g, area, c);
                }));
        }
    processor.releaseResources();
    return strip;
}

void drawFrameAsPicker (juce::Graphics& g, const juce::Image& coverage, const juce::Image& light,
                        juce::Rectangle<float> icon, juce::Colour colour)
{
    const float u = icon.getHeight() / 24.0f;
    const auto box = juce::Rectangle<float> (44.0f * u, 28.0f * u).withCentre (icon.getCentre());
    const auto transform = juce::AffineTransform::scale (u * 0.5f).translated (box.getX(), box.getY());
    g.setColour (colour);
    g.drawImageTransformed (coverage, transform, true);
    if (light.isValid())
    {
        g.setColour (juce::Colours::white);
        g.drawImageTransformed (light, transform, true);
    }
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

bool writeAll (const juce::File& folder, juce::String& report)
{
    if (! folder.createDirectory())
        return false;
    bool ok = writePng (renderStills(), folder.getChildFile ("stills.png"));
    report << "stills.png: " << ui::stillKeys().size() << " frames\n";

    for (const auto& category : ui::categories())
        for (const auto& entry : category.entries)
        {
            // A processor of its own, so a strip does not depend on the ones rendered before it.
            TolvarAudioProcessor processor;
            const auto strip = renderStrip (processor, entry.type, entry.variant);
            if (! strip.isValid())
                continue;
            const auto key = ui::pickerloops::fileName (entry.type, entry.variant);
            ok = writePng (strip, folder.getChildFile (key + ".png")) && ok;
            report << key << ".png: " << strip.getHeight() / frameHeight << " frames\n";
        }

    const juce::String readme =
        "# Picker tile pictures\n"
        "\n"
        "Written by tools/make-tile-strips.sh from the program's own icon code; do not edit by hand.\n"
        "\n"
        "- Every file is a PNG, 8-bit RGB, exactly 88 pixels wide; its height is a whole number of frames\n"
        "  of 56 rows. Frame k lies in rows 56k to 56k + 55; frames play at 30 per second and loop.\n"
        "- Red is the picture's coverage, green how much of the covered part is drawn lighter; blue is 0.\n"
        "- A frame is the picker's 44 x 28 tile box at twice the unit; the picture fills the middle 74.4 x 48.\n"
        "- \"<key>.png\" is the animated loop of one tile (60, 90 or 120 frames), named after the effect's\n"
        "  key, with \"_lp\", \"_bp\" or \"_hp\" for a filter tile's response; only tiles whose effect has an\n"
        "  animated icon have one.\n"
        "- \"stills.png\" holds 97 frames, one still per tile: types 1 to 87 in order, each filter type\n"
        "  (2, 3, 4, 5, 49) three times (low-pass, band-pass, high-pass).\n";
    const auto readmeFile = folder.getChildFile ("README.md");
    ok = readmeFile.replaceWithText (readme, false, false, "\n") && ok;
    return ok;
}
} // namespace tolvar::tiles
