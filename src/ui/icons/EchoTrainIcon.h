#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/TimeIcons.h"

#include <vector>

namespace tolvar::ui
{
// The echo icons: the effect's repeats as bars along a 2-second axis, each as tall as its gain,
// flashing as an onset's echo reaches it. Members say which taps the effect makes and how their
// knobs move; the base runs the detector, the beat clock and the drawing.
class EchoTrainIcon : public AnimatedIcon
{
public:
    struct Tap
    {
        float delaySeconds;   // after the dry signal, 0 to 2
        float gain;           // 0 to 1
        int side;             // -1 left, 0 centre, +1 right
        bool secondHead;
    };

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The taps of the current settings; the first tap's delay is the period of a frozen loop.
    virtual std::vector<Tap> train() const = 0;
    virtual bool stepKnobs (float cValue, float cMod) = 0;
    // Above 0 the bars sway sideways, and the icon keeps repainting.
    virtual float wobble() const { return 0.0f; }
    // While true the bars pulse at the echo period without input.
    virtual bool repeatsOnItsOwn() const { return false; }

    // Taps every period up to 2 s, each the loop gain below the last, until they fall under 0.02;
    // ping-pong puts odd taps right and even ones left. Appends to the train.
    static void appendRegular (std::vector<Tap>& taps, float period, float loopGain, bool pingPong,
                               float headGain, bool secondHead);

    const std::vector<Tap>& shownTrain() const noexcept { return taps; }
    const timefx::Hits& detector() const noexcept { return hits; }
    double beatClock() const noexcept { return beats; }

protected:
    EchoTrainIcon (const ModulationEngine& engine, int slot);
    // Members call this last in their constructor, so that the icon can be painted before a frame.
    void start()
    {
        trainTempo = timefx::tempoOf (tempo);
        taps = train();
        trainBuilt = true;
    }

    const TempoProvider* tempo;
    double beats = 0.0;
    timefx::Hits hits;
    std::vector<Tap> taps;
    double trainTempo = 120.0;
    bool trainBuilt = false;
};
} // namespace tolvar::ui
