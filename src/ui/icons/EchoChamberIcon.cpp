/*
 * Turns the echo chamber's parameters into the taps that the base class draws. The constructor
 * binds the smoothed knobs and the unsmoothed settings, then builds the first train. After that
 * the base's advance calls stepKnobs each frame and asks for a new train when a knob, a setting or
 * the tempo has changed. The rhythm mode lays out its own evenly spaced taps, while the other
 * modes use the base's regular repeats.
 */
#include "ui/icons/EchoChamberIcon.h"

#include "effects/EchoChamber.h"
#include "ui/icons/CurveLevelIcon.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_EchoChamber = registerIconClass<EchoChamberIcon> (pid::EchoChamber);
}

EchoChamberIcon::EchoChamberIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : EchoTrainIcon (engine, slot)
{
    bindKnob (time, tree, engine, slot, pid::EchoChamber, "time");
    bindKnob (time2, tree, engine, slot, pid::EchoChamber, "time2");
    bindKnob (feedback, tree, engine, slot, pid::EchoChamber, "feedback");
    const auto prefix = pid::effectPrefix (slot, pid::EchoChamber);
    mode = dyn::rawOf (tree, prefix + "mode");
    sync = dyn::rawOf (tree, prefix + "sync");
    division = dyn::rawOf (tree, prefix + "division");
    division2 = dyn::rawOf (tree, prefix + "division2");
    repeats = dyn::rawOf (tree, prefix + "repeats");
    rhythmLength = dyn::rawOf (tree, prefix + "rhythmLength");
    lengthBeats = dyn::rawOf (tree, prefix + "lengthBeats");
    // The watch takes the pointers as they are now, so this has to follow the lookups above. It
    // has room for eight.
    settings.watch ({ mode, sync, division, division2, repeats, rhythmLength, lengthBeats });
    // Builds the first train through the virtual train(), which reads the knobs and settings, so
    // it must stay last.
    start();
}

float EchoChamberIcon::noteSeconds (const std::atomic<float>* index, int fallback) const noexcept
{
    // The shared divisions, then the chamber's shorter notes.
    const int d = dyn::choiceOf (index, 0, 18, fallback);
    // Indices 0 to 13 pick a shared division; 14 to 18 pick extraNotes 0 to 4.
    const float noteBeats = d < 14 ? Delay::divisions[(size_t) d].beats : EchoChamberEffect::extraNotes[(size_t) (d - 14)].beats;
    return (float) timefx::noteSeconds (noteBeats, tempo);
}

std::vector<EchoTrainIcon::Tap> EchoChamberIcon::train() const
{
    const int m = dyn::roundedOf (mode, EchoChamberEffect::Single);
    const bool synced = dyn::isOn (sync);
    const float loopGain = std::clamp (EchoChamberEffect::feedbackGain (std::clamp (feedback.current(), 0.0f, 1.0f)), 0.0f, 1.0f);
    std::vector<Tap> out;

    if (m == EchoChamberEffect::Rhythm)
    {
        const int n = dyn::choiceOf (repeats, 1, 16, 8);
        const double bpm = timefx::tempoOf (tempo);
        // The synced length is a zero-based choice: index 3 means 4 beats, which is 2 s at 120
        // BPM. The free length is in milliseconds.
        const float length = synced ? (float) ((dyn::roundedOf (lengthBeats, 1) + 1) * 60.0 / bpm)
                                    : 0.001f * dyn::load (rhythmLength, 1000.0f);
        // Each tap is the square root of this gain below the last: 0.25 gives 1, 0.5, 0.25. The
        // floor keeps the second tap at about 0.45 even without feedback.
        const float gain = std::max (loopGain, 0.2f);
        for (int j = 0; j < n; ++j)
        {
            const float t = (float) (j + 1) * length / (float) n;
            if (t <= 2.0f)   // beyond the axis: skipped, the rest still shown
                out.push_back ({ t, std::pow (gain, (float) j / 2.0f), 0, false });
        }
        return out;
    }

    const float first = synced ? noteSeconds (division, 6) : time.current() * 0.001f;
    // The second head is appended after the first, so its bars are painted over the first head's.
    appendRegular (out, first, loopGain, m == EchoChamberEffect::PingPong, 1.0f, false);
    if (m == EchoChamberEffect::Dual)
        appendRegular (out, synced ? noteSeconds (division2, 5) : time2.current() * 0.001f, loopGain, false, 0.8f, true);
    return out;
}
} // namespace tolvar::ui
