#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/TimeIcons.h"

#include <array>

namespace tolvar::ui
{
// A struck string or plate section of 32 sine modes. Each mode turns as a (displacement,
// velocity) pair, so it rings without drift however long the frames are.
struct WaveField
{
    static constexpr int modes = 32;

    float peak = 0.0f;     // strike level, decaying with 0.1 s
    float pickup = 0.0f;   // three times |displacement| at 0.94, held and decaying with 0.12 s
    std::array<double, modes + 1> displacement {};   // index 1 to 32
    std::array<double, modes + 1> velocity {};
    bool resting = true;

    // The displacement at x, clamped to 0..1; exactly 0 while the field rests.
    float at (float x) const noexcept;

    // The pulse a strike of strength 1 adds to mode k, scaled so that its largest displacement is 1.
    static const std::array<double, modes + 1>& strikeShape();
};

// The icons of vibrating-medium reverbs: every onset strikes the field after the pre-delay and the
// modes ring as the member's medium says. Members draw the field themselves.
class WaveIcon : public AnimatedIcon
{
public:
    struct Medium
    {
        float halfPeriod;     // s for half a cycle of the lowest mode; below 0.05 counts as 0.05
        float decaySeconds;   // s to fall by 40 dB; below 0.1 counts as 0.1
        float dispersion;     // stretches (above 0) or compresses (below) the higher modes' spacing
        float highDamping;    // mode k decays 1 + highDamping (k / 10)^2 times as fast
    };

    bool advance (float dtSeconds) override;

    virtual Medium medium() const = 0;
    virtual float preDelaySeconds() const { return 0.0f; }
    virtual bool stepKnobs (float cValue, float cMod) = 0;

    const WaveField& waveField() const noexcept { return field; }
    const timefx::Hits& detector() const noexcept { return hits; }

    // Advances the field by one substep of h seconds in the medium; false once it has come to rest.
    static bool ring (WaveField& field, const Medium& medium, float h) noexcept;
    static void strike (WaveField& field, float strength) noexcept;
    // 240 substeps a second, at least one per frame and at most 100 seconds' worth, so a wild frame
    // time cannot hold the message thread.
    static constexpr int maxSubsteps = 24000;
    static int substepsFor (float dtSeconds) noexcept;

protected:
    WaveIcon (const ModulationEngine& engine, int slot) { hits.listen (engine, slot); }

    struct Strike
    {
        float time = -100.0f;
        float strength = 0.0f;   // 0 marks a free record
    };

    WaveField field;
    timefx::Hits hits;
    std::array<Strike, 8> pending {};
};
} // namespace tolvar::ui
