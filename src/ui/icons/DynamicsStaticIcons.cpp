// Dynamics and utility: transfer curves, levels and meters.
#include "ui/icons/IconPen.h"

#include "ParameterIds.h"

namespace tolvar::ui::icons
{
// Fills the caller's table with one drawing per effect id. Each entry is a lambda without captures
// that draws through the Pen it is handed, so the pictures hold no state, read no parameters and
// do not depend on the order of the entries. Shapes are given in coordinates from 0 to 1 with y
// growing downward, so a smaller y is higher on the icon. Where a shape joins two pieces, their
// formulas share the end point, and changing one means changing the other.
void addDynamicsIcons (DrawTable& t)
{
    using namespace pid;
    t[Comp] = [] (const Pen& p) {
        p.poly ({ 0.12f, 0.9f, 0.55f, 0.42f, 0.9f, 0.28f });
        p.dot (0.55f, 0.42f, 0.14f);
    };
    t[Utility] = [] (const Pen& p) {
        p.poly ({ 0.5f, 0.08f, 0.92f, 0.5f, 0.5f, 0.92f, 0.08f, 0.5f }, true, 0.7f);
        // Half the height of an ellipse: 0 at x = 0.2 and 0.8, 0.2 at x = 0.5. The max keeps
        // rounding at the two ends from passing a negative number to sqrt, which would give NaN.
        const auto half = [] (float x) { return 0.2f * std::sqrt (std::max (0.0f, 1.0f - juce::square ((x - 0.5f) / 0.3f))); };
        p.curve ([half] (float x) { return 0.5f - half (x); }, 0.2f, 0.8f);
        p.curve ([half] (float x) { return 0.5f + half (x); }, 0.2f, 0.8f);
    };
    t[Transient] = [] (const Pen& p) {
        p.poly ({ 0.05f, 0.85f, 0.25f, 0.85f, 0.3f, 0.1f });
        // At x = 0.3 the exponential is 1, so the decay starts at 0.85 - 0.75 = 0.1, exactly where
        // the attack line above ends.
        p.curve ([] (float x) { return 0.85f - 0.75f * std::exp (-7.0f * (x - 0.3f)); }, 0.3f, 0.95f);
    };
    t[Gain] = [] (const Pen& p) {
        p.poly ({ 0.38f, 0.15f, 0.38f, 0.85f, 0.7f, 0.5f }, true);
        p.line (0.1f, 0.5f, 0.38f, 0.5f);
        p.line (0.7f, 0.5f, 0.92f, 0.5f);
    };
    t[Pan] = [] (const Pen& p) {
        p.ring (0.5f, 0.52f, 0.76f);
        p.line (0.5f, 0.52f, 0.62f, 0.25f);
    };
    t[Compress] = [] (const Pen& p) {
        p.line (0.12f, 0.5f, 0.88f, 0.5f);
        p.line (0.5f, 0.05f, 0.5f, 0.36f);
        p.arrowHead (0.5f, 0.36f, 0.0f, 1.0f, 0.22f);
        p.line (0.5f, 0.95f, 0.5f, 0.64f);
        p.arrowHead (0.5f, 0.64f, 0.0f, -1.0f, 0.22f);
    };
    t[Gate] = [] (const Pen& p) { p.poly ({ 0.05f, 0.8f, 0.3f, 0.8f, 0.3f, 0.2f, 0.7f, 0.2f, 0.7f, 0.8f, 0.95f, 0.8f }); };
    t[MidiCC] = [] (const Pen& p) {
        p.ring (0.5f, 0.5f, 0.84f);
        const auto centre = p.at (0.5f, 0.58f);
        for (int j = 0; j < 5; ++j)
        {
            // Angles run from 180 degrees down to 0 in steps of 45, so the five dots cross the
            // upper half circle from left to right.
            const float phi = pi * (1.0f - 0.25f * (float) j);
            const float d = 0.1f * p.h();
            // Both offsets use the height, so the arc stays circular in an area that is not
            // square; sin is subtracted because y grows downward.
            const juce::Point<float> c (centre.x + 0.24f * p.h() * std::cos (phi), centre.y - 0.24f * p.h() * std::sin (phi));
            p.g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (c));
        }
    };
    t[Multiband] = [] (const Pen& p) {
        p.rect (0.1f, 0.45f, 0.33f, 0.9f, 0.04f);
        p.rect (0.385f, 0.15f, 0.615f, 0.9f, 0.04f);
        p.rect (0.67f, 0.55f, 0.9f, 0.9f, 0.04f);
    };
    t[Limiter] = [] (const Pen& p) {
        p.line (0.05f, 0.15f, 0.95f, 0.15f, 0.7f);
        p.poly ({ 0.1f, 0.9f, 0.5f, 0.3f, 0.92f, 0.3f });
    };
    t[Clipper] = [] (const Pen& p) {
        p.curve ([] (float x) { return 0.5f - 0.32f * clamp (1.8f * std::sin (2.0f * pi * (x - 0.05f) / 0.9f), -1.0f, 1.0f); },
                 0.05f, 0.95f);
    };
    t[Duck] = [] (const Pen& p) {
        // The three pieces meet: the ramp starts at 0.22 and reaches 0.82 at x = 0.36, where the
        // exponential takes over and falls back toward 0.22.
        p.curve ([] (float x) {
            if (x < 0.3f)
                return 0.22f;
            if (x < 0.36f)
                return 0.22f + 0.6f * (x - 0.3f) / 0.06f;
            return 0.22f + 0.6f * std::exp (-6.0f * (x - 0.36f));
        }, 0.05f, 0.95f);
    };
    t[Loudness] = [] (const Pen& p) {
        p.bars ({ 0.3f, 0.45f, 0.6f, 0.68f, 0.68f }, 0.12f, 0.88f);
        p.line (0.05f, 0.15f, 0.95f, 0.15f, 0.7f);
    };
    t[Pummel] = [] (const Pen& p) {
        // A drive of 2.2 flattens the sine at 0.2 and 0.8, leaving a gap of 0.06 to the lines at
        // 0.14 and 0.86.
        p.curve ([] (float x) { return 0.5f - 0.3f * clamp (2.2f * std::sin (2.0f * pi * (x - 0.05f) / 0.9f), -1.0f, 1.0f); },
                 0.05f, 0.95f);
        p.line (0.05f, 0.14f, 0.95f, 0.14f, 0.7f);
        p.line (0.05f, 0.86f, 0.95f, 0.86f, 0.7f);
    };
}
} // namespace tolvar::ui::icons
