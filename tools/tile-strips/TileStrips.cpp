#include "TileStrips.h"

#include "PluginProcessor.h"
#include "ui/AnimatedIcon.h"
#include "ui/EffectCategories.h"
#include "ui/PickerLoops.h"
#include "ui/icons/StaticIcons.h"

#include <cmath>
#include <numeric>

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

    // One row per tile: the settings that show the effect at work, the one control that moves over
    // the loop (name, from, to, and where in its swing the loop starts) and the input it hears.
    // Tiles with one icon (the filter models, the delays) start their swings at different places,
    // so no two look alike once they play.
    const Demonstration table[] = {
        { "eq", "band0.gain=6 band1.gain=-5 band3.gain=4 band2.q=1.4", "band2.gain -12 12", Input::steady, "bands reshaped" },
        { "lowshelf", "freq=220 q=0.9", "gain 2 -15", Input::steady, "cutting shelf" },
        { "bell", "gain=12 q=1.6", "freq 150 6000", Input::steady, "boosted bell sweep" },
        { "highshelf", "freq=3500 q=0.9", "gain -3 14", Input::steady, "lifting shelf" },
        { "toneeq", "lowCut=60 highCut=14000", "tone -12 12", Input::steady, "tilting" },
        { "midicc", "", "value 52 76", Input::steady, "CC sent" },

        { "filterclean_lp", "resonance=0.35 slope=1", "cutoff 150 7000", Input::steady, "sweeping" },
        { "filterclean_bp", "resonance=0.5 slope=1", "cutoff 200 6000 @0.5", Input::steady, "sweeping band" },
        { "filterclean_hp", "resonance=0.35 slope=1", "cutoff 6000 120", Input::steady, "sweeping" },
        { "filterladder_lp", "resonance=0.6 slope=1", "cutoff 150 7000 @0.2", Input::steady, "resonant sweep" },
        { "filterladder_bp", "resonance=0.7 slope=1", "cutoff 200 6000 @0.7", Input::steady, "resonant band" },
        { "filterladder_hp", "resonance=0.6 slope=1", "cutoff 6000 120 @0.2", Input::steady, "resonant sweep" },
        { "filterdiode_lp", "resonance=0.75 drive=8", "cutoff 150 7000 @0.4", Input::struck, "squelch" },
        { "filterdiode_bp", "resonance=0.8 drive=8", "cutoff 200 6000 @0.9", Input::struck, "squelch" },
        { "filterdiode_hp", "resonance=0.75 drive=8", "cutoff 6000 120 @0.4", Input::struck, "squelch" },
        { "filtersk_lp", "resonance=0.9", "cutoff 150 7000 @0.6", Input::steady, "screaming peak" },
        { "filtersk_bp", "resonance=0.9", "cutoff 200 6000 @0.1", Input::steady, "screaming band" },
        { "filtersk_hp", "resonance=0.9", "cutoff 6000 120 @0.6", Input::steady, "screaming peak" },
        { "filter101_lp", "resonance=0.5 slope=2", "cutoff 150 7000 @0.8", Input::steady, "steep sweep" },
        { "filter101_bp", "resonance=0.6 slope=2", "cutoff 200 6000 @0.3", Input::steady, "steep band" },
        { "filter101_hp", "resonance=0.5 slope=2", "cutoff 6000 120 @0.8", Input::steady, "steep sweep" },
        { "twinfilter", "res1=0.6 filter2=1 shape2=2 res2=0.5 freq2=0.3", "freq1 0.2 0.85", Input::steady, "two filters" },
        { "notch", "depth=1 width=0.4", "freq 150 6000", Input::steady, "moving notch" },
        { "dualfilter", "freq=700 resonance=0.75", "spacing 0.3 4", Input::steady, "humps parting" },
        { "formant", "resonance=0.7", "vowel 0 4", Input::steady, "vowels" },
        { "comb", "feedback=0.85", "frequency 90 900", Input::steady, "tuned peaks" },
        { "resonator", "decay=2 brightness=0.8", "note 36 72", Input::beats, "ringing chord" },

        { "comp", "threshold=-30 ratio=8 attack=3 release=150 makeup=6", "", Input::beats, "pumping" },
        { "compress", "speed=0.7", "amount 0.1 1", Input::struck, "squeezing" },
        { "pummel", "crunch=0.4", "crush 0 1", Input::beats, "crushing" },
        { "loudness", "", "amount 5 100", Input::swell, "pulling up" },
        { "multiband", "lowGain=6 highGain=-6", "midGain -12 12", Input::struck, "bands" },
        { "limiter", "ceiling=-6", "input 0 18", Input::struck, "held at ceiling" },
        { "clipper", "ceiling=-8 softness=0.2", "input 0 20", Input::steady, "clipping harder" },
        { "gate", "threshold=-20 release=80", "", Input::beats, "opening, closing" },
        { "duck", "amount=-30 division=8", "", Input::steady, "pumping" },
        { "transient", "", "attack -1 1", Input::beats, "attacks shaped" },

        { "utility", "", "width 0 2", Input::steady, "narrow to wide" },
        { "gain", "", "gain -30 12", Input::steady, "level" },
        { "pan", "", "pan -1 1", Input::steady, "panning" },

        { "sat", "type=0 tone=0.3", "drive 0 24", Input::steady, "driven saturator" },
        { "valve", "mix=1", "input 0.15 1", Input::steady, "driven valve" },
        { "distortion", "mode=1 tone=20", "drive 5 100", Input::steady, "driven" },
        { "overload", "style=2 tone=0.6", "drive 0 1", Input::steady, "overdriven" },
        { "wavefolder", "shape=0", "fold 0 1", Input::steady, "folding" },
        { "crush", "rate=6000", "bits 2 12", Input::steady, "bits falling" },
        { "tape", "drive=0.5 hiss=0.3", "wow 0 1", Input::struck, "wow" },
        { "vinyl", "crackle=0.8 rumble=0.5", "wear 0 1", Input::struck, "wearing" },
        { "noise", "type=7 tone=3", "level -40 6", Input::struck, "noise bed" },
        { "magnetic", "dropouts=60 rate=20", "amount 20 100", Input::struck, "fluttering" },
        { "spshift", "", "scale 0.5 2", Input::steady, "spectrum scaled" },
        { "mirror", "", "pivot 200 5000", Input::steady, "pivot moving" },

        { "rotate", "", "rotate -5000 5000", Input::steady, "rotating" },
        { "twist", "center=1500", "amount -1 1", Input::steady, "twisting" },
        { "bandpass", "width=1.5", "center 200 6000", Input::steady, "brick-wall band" },
        { "spcomp", "ratio=8 makeup=6", "threshold -60 -10", Input::struck, "flattening" },
        { "corrupt", "mode=0", "amount 0 1", Input::steady, "peaks removed" },
        { "lofi", "randomness=0.5", "factor 0.1 0.95", Input::steady, "bitrate falling" },
        { "spread", "", "amount 0 1", Input::steady, "spreading" },
        { "smear", "", "time 0.05 4", Input::beats, "blurring" },
        { "spreverb", "damping=0.2", "decay 0.5 12", Input::beats, "ringing out" },
        { "scatter", "feedback=0.5 speed=0.5", "time 0.1 1", Input::beats, "scattered" },
        { "cascade", "time=0.6 feedback=0.5", "center 300 4000", Input::beats, "fanning" },
        { "stretch", "", "stretch 1 32", Input::beats, "stretching" },

        { "delay", "time=250 mode=1", "feedback 0.2 0.85", Input::beats, "echo train" },
        { "twintap", "", "fbA 0.2 0.85", Input::beats, "two tap trains" },
        { "splinter", "", "pitch 0.2 0.8", Input::beats, "repitched echoes" },
        { "dubecho", "drive=0.5", "feedback 0.4 1.05", Input::beats, "dub throws" },
        { "echochamber", "time=250", "feedback 0.2 0.8", Input::beats, "character echoes" },
        { "reverb", "size=0.7", "decay 0.2 0.95", Input::beats, "tail growing" },
        { "plate", "preDelay=0.2", "decay 0.1 0.8", Input::beats, "plate tail" },
        { "spring", "drip=1", "decay 0.8 4", Input::beats, "drip" },
        { "reflect", "", "size 0.1 0.9", Input::beats, "reflections" },
        { "shimmer", "decay=0.8", "shimmer 0.1 1", Input::beats, "blooming" },
        { "granular", "spray=200 size=120", "density 5 80", Input::struck, "grain cloud" },
        { "pitch", "", "pitch -12 12", Input::steady, "pitch moving" },
        { "octaver", "up=0.5", "sub 0 1", Input::steady, "octaves" },
        { "stutter", "repeat=1", "gate 0.2 1", Input::beats, "repeats" },
        { "shuffle", "reverse=0.5", "chance 0.1 1", Input::beats, "slices shuffled" },
        { "reverse", "feedback=0.4", "", Input::beats, "played backwards" },
        { "slow", "", "speed 0.3 1", Input::steady, "slowing" },
        { "varispeed", "inertia=200", "speed -1 2", Input::steady, "turntable" },

        { "chorus", "rate=1.5", "depth 0.2 1", Input::steady, "thickening" },
        { "ensemble", "shimmer=0.7", "depth 0.2 1", Input::steady, "three lines" },
        { "doubler", "delay=0.6", "detune 0 1", Input::steady, "detuned copies" },
        { "flanger", "depth=0.8", "feedback 0 0.9", Input::steady, "jet sweep" },
        { "phaser", "depth=0.8 feedback=0.5", "center 300 4000", Input::steady, "moving notches" },
        { "swirl", "depth=0.8", "resonance 0 0.9", Input::steady, "swirling" },
        { "rotary", "", "balance -1 1", Input::steady, "horn and drum" },
        { "tremolo", "", "depth 0.2 1", Input::steady, "level wobble" },
        { "throb", "", "depth 0.2 1", Input::steady, "rhythmic level" },
        { "autopan", "", "depth 0.2 1", Input::steady, "side to side" },
        { "ringmod", "", "freq 50 1500", Input::steady, "sidebands" },
        { "freqshift", "feedback=0.4", "shift -500 500", Input::struck, "shifting" },
        { "fm", "rate=6", "depth 0.1 1", Input::steady, "vibrato deepening" },
        { "vocoder", "", "shift -12 12", Input::struck, "synth shaped" },
        { "wobble", "balance=50", "amount 10 100", Input::steady, "wow and flutter" },
    };

    // One sample of a loop of the input: a 240 Hz tone (200 samples a cycle, whole cycles in every
    // frame), so every loop hears the same thing and joins up.
    float inputSample (Input input, int n, int loopSamples)
    {
        const float tone = std::sin (2.0f * juce::MathConstants<float>::pi * 240.0f * (float) n / (float) sampleRate);
        switch (input)
        {
            case Input::steady: return 0.35f * tone;
            case Input::beats:
            {
                const float since = (float) (n % (loopSamples / 4)) / (float) sampleRate;
                return 0.7f * std::exp (-since / 0.06f) * tone;
            }
            case Input::swell:
            {
                const float t = (float) n / (float) loopSamples;
                const float db = -36.0f + 18.0f * (1.0f - std::cos (2.0f * juce::MathConstants<float>::pi * t));
                return std::pow (10.0f, db / 20.0f) * tone;
            }
            case Input::struck:
            default:
            {
                // Struck at the loop's start and half-way, decaying in between.
                const float since = (float) (n % (loopSamples / 2)) / (float) sampleRate;
                return 0.5f * std::exp (-since / 0.3f) * tone;
            }
        }
    }

    struct Sweep
    {
        juce::String name;
        float from = 0.0f, to = 0.0f, phase = 0.0f;
        bool logarithmic = false;

        // The value at a point of the loop (0 to 1): one swing there and back, eased at both ends.
        float at (float t) const
        {
            const float s = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (t + phase));
            return logarithmic ? from * std::pow (to / from, s) : from + (to - from) * s;
        }
    };

    Sweep sweepOf (const Demonstration& demo)
    {
        Sweep sweep;
        const auto words = juce::StringArray::fromTokens (demo.sweep, " ", "");
        if (words.size() < 3)
            return sweep;
        sweep.name = words[0];
        sweep.from = words[1].getFloatValue();
        sweep.to = words[2].getFloatValue();
        if (words.size() > 3 && words[3].startsWithChar ('@'))
            sweep.phase = words[3].substring (1).getFloatValue();
        // A frequency-like span moves evenly in ratio, as its knob does.
        sweep.logarithmic = sweep.from > 0.0f && sweep.to > 0.0f && std::max (sweep.from, sweep.to) >= 4.0f * std::min (sweep.from, sweep.to);
        return sweep;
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

const Demonstration* demonstrationOf (const juce::String& key)
{
    for (const auto& demo : table)
        if (key == demo.key)
            return &demo;
    return nullptr;
}

int numDemonstrations() noexcept
{
    return (int) std::size (table);
}

const Demonstration& demonstration (int index) noexcept
{
    return table[index];
}

juce::Image renderStrip (TolvarAudioProcessor& processor, pid::EffectType type, int variant)
{
    auto icon = ui::makeAnimatedIcon (type, 0, processor.effectParameters, processor.modulation);
    if (icon == nullptr)
        return {};
    const auto key = ui::pickerloops::fileName (type, variant);
    const int frames = framesOf (key);
    const int loopSamples = frames * samplesPerFrame;
    const auto* demo = demonstrationOf (key);
    const Demonstration plain { "", "", "", Input::struck, "" };
    if (demo == nullptr)
        demo = &plain;

    const auto setPlain = [] (juce::RangedAudioParameter* parameter, float value) {
        if (parameter != nullptr)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    const auto prefix = pid::effectPrefix (0, type);
    setPlain (processor.parameters.getParameter (pid::slotTypeID (0)), (float) type);
    setPlain (processor.parameters.getParameter (pid::slotEnabledID (0)), 1.0f);
    if (variant >= 0)
        setPlain (processor.effectParameters.getParameter (prefix + "mode"), modeOf (variant));
    for (const auto& setting : juce::StringArray::fromTokens (demo->settings, " ", ""))
    {
        auto* parameter = processor.effectParameters.getParameter (prefix + setting.upToFirstOccurrenceOf ("=", false, false));
        jassert (parameter != nullptr);   // a row names a control the effect does not have
        setPlain (parameter, setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
    }
    const auto sweep = sweepOf (*demo);
    auto* moving = sweep.name.isEmpty() ? nullptr : processor.effectParameters.getParameter (prefix + sweep.name);
    jassert (sweep.name.isEmpty() || moving != nullptr);
    if (moving != nullptr)
        setPlain (moving, sweep.at (0.0f));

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
            if (moving != nullptr)
                setPlain (moving, sweep.at ((float) f / (float) frames));
            for (int i = 0; i < samplesPerFrame; ++i)
            {
                const float s = inputSample (demo->input, f * samplesPerFrame + i, loopSamples);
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

namespace
{
    // Pixels of frame i of one strip and frame j of another whose red or green differ by more than 8.
    int differingPixels (const juce::Image::BitmapData& a, int i, const juce::Image::BitmapData& b, int j, int enough)
    {
        int count = 0;
        for (int y = 0; y < frameHeight && count < enough; ++y)
        {
            const auto* p = a.getLinePointer (i * frameHeight + y);
            const auto* q = b.getLinePointer (j * frameHeight + y);
            for (int x = 0; x < frameWidth; ++x, p += a.pixelStride, q += b.pixelStride)
            {
                const auto pr = reinterpret_cast<const juce::PixelRGB*> (p);
                const auto qr = reinterpret_cast<const juce::PixelRGB*> (q);
                count += std::abs ((int) pr->getRed() - (int) qr->getRed()) > 8 || std::abs ((int) pr->getGreen() - (int) qr->getGreen()) > 8;
            }
        }
        return count;
    }

    int framesIn (const juce::Image& strip)
    {
        return strip.isValid() && strip.getFormat() == juce::Image::RGB && strip.getWidth() == frameWidth ? strip.getHeight() / frameHeight : 0;
    }
} // namespace

float changingShare (const juce::Image& strip)
{
    const int n = framesIn (strip);
    if (n == 0)
        return 0.0f;
    const juce::Image::BitmapData data (strip, juce::Image::BitmapData::readOnly);
    // A step that moves a few pixels, a line's end creeping on, reads as a still picture.
    const int enough = (frameWidth * frameHeight + 99) / 100;
    int changing = 0;
    for (int k = 0; k < n; ++k)
        changing += differingPixels (data, k, data, (k + n - 1) % n, enough) >= enough;
    return (float) changing / (float) n;
}

float distinctShare (const juce::Image& a, const juce::Image& b)
{
    const int n = framesIn (a), m = framesIn (b);
    if (n == 0 || m == 0)
        return 0.0f;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    const int cycle = std::lcm (n, m);
    const int enough = (frameWidth * frameHeight * 5 + 99) / 100;
    int distinct = 0;
    for (int k = 0; k < cycle; ++k)
        distinct += differingPixels (da, k % n, db, k % m, enough) >= enough;
    return (float) distinct / (float) cycle;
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

    std::vector<std::pair<juce::String, juce::Image>> strips;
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
            const auto* demo = demonstrationOf (key);
            report << key << ".png: " << strip.getHeight() / frameHeight << " frames, "
                   << juce::roundToInt (100.0f * changingShare (strip)) << " % changing"
                   << (demo != nullptr ? juce::String (" (") + demo->reason + ")" : juce::String (", no demonstration")) << "\n";
            strips.emplace_back (key, strip);
        }
    // Pairs that look alike as they play: the picker would show two tiles the same.
    for (size_t i = 0; i < strips.size(); ++i)
        for (size_t j = i + 1; j < strips.size(); ++j)
            if (const float share = distinctShare (strips[i].second, strips[j].second); share < 0.25f)
                report << "alike: " << strips[i].first << " and " << strips[j].first << ", distinct in "
                       << juce::roundToInt (100.0f * share) << " % of frames\n";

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
        "  animated icon have one. It shows the effect at work: the effect's animated icon while the program\n"
        "  runs it on a looping input with the tile's demonstration (settings and one moving control, the\n"
        "  table in tools/tile-strips/TileStrips.cpp).\n"
        "- \"stills.png\" holds 97 frames, one still per tile: types 1 to 87 in order, each filter type\n"
        "  (2, 3, 4, 5, 49) three times (low-pass, band-pass, high-pass).\n";
    const auto readmeFile = folder.getChildFile ("README.md");
    ok = readmeFile.replaceWithText (readme, false, false, "\n") && ok;
    return ok;
}
} // namespace tolvar::tiles
