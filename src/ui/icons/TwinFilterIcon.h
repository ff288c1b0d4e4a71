#pragma once

#include "SlotReadouts.h"
#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// Twin Filter: filter 1's response filled underneath and, while it is on, filter 2's as a paler
// curve that fades in and out. Both move with the slot envelope through their level modulation. The
// curves come from a drawing model (a Butterworth-like skirt, a resonance bump, the effect's own
// loudness trim), not from the effect's coefficients.
class TwinFilterIcon final : public AnimatedIcon
{
public:
    static constexpr int numPoints = 97;
    using Curve = std::array<float, numPoints>;

    // One filter as the drawing model sees it.
    struct Filter
    {
        float cutoffHz;
        float q;
        int shape;   // 0 low pass, 1 band pass, 2 high pass, 3 band reject
        int poles;
        float gainDb;
        bool addFloor;   // a high pass or band reject drawn alone keeps a floor near -27 dB
    };

    // A snapshot of the parameters and the envelope.
    struct Reading
    {
        std::array<float, 8> values;    // freq1, freq2, res1, res2, gain1, gain2, levelMod1, levelMod2
        std::array<float, 4> offsets;   // of freq1, freq2, res1, res2
        float envelope;
        int shape1, shape2, poles1, poles2;
        bool filter2On;
    };

    TwinFilterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    static float filterDb (float hz, const Filter& filter) noexcept;

    // A level in dB as a height from the top: 0 dB at 0.42, -48 dB and below at the bottom limit.
    static float heightOf (float db) noexcept;

    const Curve& shownCurve (int filter) const noexcept { return filter == 0 ? shownCurve1 : shownCurve2; }
    float secondCurveFade() const noexcept { return filter2Fade; }

private:
    const std::atomic<float>* raw (const char* name) const;
    Reading read() const noexcept;
    Filter filterOf (int index) const noexcept;

    juce::AudioProcessorValueTreeState* tree;
    juce::String prefix;
    std::array<dyn::Bound, 13> params {};   // the first four with their display values
    const SlotReadouts* envelopeFeed = nullptr;
    std::array<float, 4> filterValues {}, levelValues {}, filterOffsets {};
    float envelope = 0.0f;
    int shape1 = 0, shape2 = 0, poles1 = 2, poles2 = 2;
    bool filter2On = false;
    float filter2Fade = 0.0f;
    float morph = 1.0f;
    Curve fromCurve1 {}, fromCurve2 {}, toCurve1 {}, toCurve2 {}, shownCurve1 {}, shownCurve2 {};
};
} // namespace tolvar::ui
