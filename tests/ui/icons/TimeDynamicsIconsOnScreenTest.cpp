// The dynamics and time icons in the running editor: the slot scope and the chain tile of a slot
// holding the type show its animated icon, and a knob dragged with the mouse moves the picture.
#include "support/EditorRig.h"
#include "ui/FxScope.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace tolvar
{
namespace
{
// An editor on the desktop with a running processor, a simulated mouse and a display clock that
// the tests step by hand. The desktop and mouse members are built on the base rig's editor before
// the constructor body prepares the processor.
struct OnScreen : test::EditorRig
{
    // 48000 / 60 = 800 samples, so each processed block lasts exactly one display frame. The block
    // below must keep this size.
    OnScreen() { processor.prepareToPlay (48000.0, 800); }
    ~OnScreen() { processor.releaseResources(); }

    test::OnDesktop onDesktop { *editor };
    test::MouseDriver mouse { *editor };
    double clock = 1.0;
    juce::AudioBuffer<float> block { 2, 800 };   // a display frame of audio at 60 frames a second
    juce::MidiBuffer midi;

    // Either of the editor's two visual components may be the scope, so both are tried. Returns
    // null when neither is, and callers have to check.
    ui::FxScope* scope()
    {
        for (auto* c : { editor->visual.get(), editor->visualCompanion.get() })
            if (auto* s = dynamic_cast<ui::FxScope*> (c))
                return s;
        return nullptr;
    }

    // Each step runs audio first and the displays second, so that the scope and the tile draw from
    // values published in the same frame. The clock carries on between calls and never goes back,
    // as the displays take their elapsed time from it.
    void frames (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            clock += 1.0 / 60.0;
            // processBlock writes its output into the same buffer, so without clearing, one
            // frame's output would be the next one's input.
            block.clear();   // the engine publishes the knobs' display values as it runs
            processor.processBlock (block, midi);
            if (auto* s = scope())
                s->frame (clock);
            editor->chainView.advanceFrame (clock);
        }
        test::pump (20);
    }

    // Presses at the knob's centre, drags vertically in ten equal steps and releases at the end
    // point. A negative dy moves up. A failed ASSERT leaves only this function, so the caller goes
    // on and its own check of the value fails too.
    void dragKnob (const juce::String& id, float dy)
    {
        const auto* cell = editor->effectPanel->findCell (id);
        ASSERT_NE (cell, nullptr) << id;
        auto& knob = *cell->component;
        ASSERT_TRUE (knob.isShowing()) << id;
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        mouse.move (mouse.pointOf (knob, centre));
        mouse.press (mouse.pointOf (knob, centre));
        for (int step = 1; step <= 10; ++step)
            mouse.drag (mouse.pointOf (knob, centre.translated (0.0f, dy * (float) step / 10.0f)));
        mouse.release (mouse.pointOf (knob, centre.translated (0.0f, dy)));
    }
};

// A pixel counts when its red and green differences add up to more than 40: 25 + 20 counts, 20 +
// 20 does not. Blue is ignored. The loop covers the size of the first image, so both should be
// equally large.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            n += std::abs ((int) p.getGreen() - (int) q.getGreen()) + std::abs ((int) p.getRed() - (int) q.getRed()) > 40 ? 1 : 0;
        }
    return n;
}

// Pixels near the accent: the icon's own strokes over the scope's dark background.
int accentPixels (const juce::Image& image, juce::Colour accent)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += test::coloursNear (image.getPixelAt (x, y).withAlpha ((juce::uint8) 255), accent, 40) ? 1 : 0;
    return n;
}

// Paints the icon straight into a transparent image of fixed size, so the comparison does not
// depend on how the chain lays out or decorates its tile.
juce::Image tilePicture (const ui::AnimatedIcon& icon)
{
    juce::Image image (juce::Image::ARGB, 60, 28, true);
    juce::Graphics g (image);
    icon.paint (g, { 0.0f, 0.0f, 60.0f, 28.0f }, juce::Colours::white);
    return image;
}

TEST (TimeDynamicsIconsOnScreen, TheSlotShowsTheIconAndAKnobDragMovesIt)
{
    struct Case
    {
        pid::EffectType type;
        const char* knob;
        float dy;                       // pixels; up raises the value
        const char* className;
        std::vector<std::pair<const char*, float>> settings;   // before the slot is shown
    };
    const Case cases[] = {
        { pid::Comp, "ratio", -80.0f, "CompIcon", {} },
        { pid::Compress, "amount", -60.0f, "CompressIcon", {} },
        { pid::Gate, "threshold", -80.0f, "GateIcon", {} },
        { pid::Limiter, "ceiling", 80.0f, "LimiterIcon", {} },
        { pid::Loudness, "amount", -80.0f, "LoudnessIcon", {} },
        { pid::Clipper, "ceiling", 80.0f, "ClipperIcon", {} },
        { pid::Gain, "gain", 80.0f, "GainIcon", {} },
        { pid::Duck, "amount", 60.0f, "DuckIcon", {} },
        { pid::Crush, "bits", 60.0f, "BitcrushIcon", {} },
        { pid::Delay, "feedback", -80.0f, "DelayIcon", {} },
        { pid::DubEcho, "feedback", -80.0f, "DubEchoIcon", { { "wow", 0.0f } } },
        { pid::EchoChamber, "feedback", -80.0f, "EchoChamberIcon", {} },
        { pid::Granular, "pitch", -80.0f, "GranularIcon", { { "freeze", 1.0f }, { "density", 100.0f } } },
        { pid::Doubler, "detune", -80.0f, "DoublerIcon", {} },
        { pid::FreqShift, "feedback", -80.0f, "FreqShiftIcon", {} },
    };
    OnScreen rig;
    rig.processor.scopeMode = 0;   // the icon alone over the background
    for (const auto& c : cases)
    {
        // Parameter names carry the slot and the type, so the cases can share one editor without
        // touching each other's knobs.
        const auto prefix = pid::effectPrefix (0, c.type);
        SCOPED_TRACE (prefix);
        for (const auto& [name, value] : c.settings)
        {
            auto& p = rig.parameter (prefix + name);
            // The host-facing setter takes a normalised value, so the plain value is converted
            // through the parameter's own range first.
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }
        auto& typeParameter = rig.parameter (pid::slotTypeID (0));
        typeParameter.setValueNotifyingHost (typeParameter.convertTo0to1 ((float) c.type));
        // The panel and the chain are brought up to date by hand here, as the next lines need the
        // new type's knobs, scope and tile icon at once.
        rig.editor->rebuildSlotPanel();
        rig.editor->chainView.poll();
        test::pump (40);

        auto* scope = rig.scope();
        ASSERT_NE (scope, nullptr);
        const auto* tileIcon = rig.editor->chainView.slot (0).icon.get();
        ASSERT_NE (tileIcon, nullptr);
        // The text of typeid names differs between compilers, but the usual ones contain the class
        // name, so a substring is enough.
        EXPECT_TRUE (juce::String (typeid (*tileIcon).name()).contains (c.className)) << typeid (*tileIcon).name();

        // 40 frames, two thirds of a second, let the new icon settle before the reference pictures
        // are taken.
        rig.frames (40);
        const auto scopeBefore = test::Snapshot (*scope).image;
        const auto tileBefore = tilePicture (*tileIcon);
        // Guards the comparison below: a scope without the icon's strokes has to fail here and not
        // pass through some unrelated change.
        EXPECT_GT (accentPixels (scopeBefore, ui::EffectPicker::colourOf (c.type)), 30);

        const float before = rig.value (prefix + c.knob);
        rig.dragKnob (prefix + c.knob, c.dy);
        // Shows that the drag reached the parameter, which separates a mouse or layout failure
        // from an icon that ignores its knob.
        EXPECT_NE (rig.value (prefix + c.knob), before) << c.knob;
        rig.frames (40);
        EXPECT_GT (differingPixels (scopeBefore, test::Snapshot (*scope).image), 20) << c.knob;
        // The tile icon is fetched again instead of using the earlier pointer, so the picture
        // comes from whatever the chain holds now. The threshold is lower than for the scope
        // because the tile picture has only 60 by 28 pixels.
        EXPECT_GT (differingPixels (tileBefore, tilePicture (*rig.editor->chainView.slot (0).icon)), 5) << c.knob;
    }
}
} // namespace
} // namespace tolvar
