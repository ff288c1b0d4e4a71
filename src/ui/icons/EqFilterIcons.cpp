// Equalisers and filters: response curves.
#include "ui/icons/IconPen.h"

#include "ParameterIds.h"

namespace tolvar::ui::icons
{
// Fills the caller's table with a fixed drawing for each equaliser and filter id. Most entries
// hand the pen a function from x to y, built from shared bell, low-pass and step shapes; a few are
// plain lines or a traced outline. Because y grows downward, subtracting a bell draws a peak and
// adding one draws a dip. The lambdas capture nothing, so each picture is the same whatever the
// effect's settings are.
void addEqAndFilterIcons (DrawTable& t)
{
    using namespace pid;
    t[EQ] = [] (const Pen& p) {
        p.curve ([] (float x) { return 0.5f - 0.3f * bell (x, 0.3f, 0.1f) + 0.28f * bell (x, 0.7f, 0.1f); }, 0.05f, 0.95f);
        // The dots mark the two bells: 0.5 - 0.3 = 0.2 and 0.5 + 0.28 = 0.78. A change to a bell's
        // centre or height has to be made here too.
        p.dot (0.3f, 0.2f, 0.14f);
        p.dot (0.7f, 0.78f, 0.14f);
    };
    t[FilterClean] = [] (const Pen& p) { p.curve ([] (float x) { return lowPass (x, 0.0f, 0.06f, 1.0f); }, 0.05f, 0.95f); };
    t[FilterLadder] = [] (const Pen& p) { p.curve ([] (float x) { return lowPass (x, 0.18f, 0.07f, 1.0f); }, 0.05f, 0.95f); };
    t[FilterDiode] = [] (const Pen& p) { p.curve ([] (float x) { return lowPass (x, 0.3f, 0.04f, 1.0f); }, 0.05f, 0.95f); };
    t[FilterSallenKey] = [] (const Pen& p) {
        // Both branches give 0.3 at x = 0.3, so the bend has no step. The slope reaches 0.885 at x
        // = 0.95, inside the clamp.
        p.curve ([] (float x) { return clamp (x < 0.3f ? 0.3f : 0.3f + 0.9f * (x - 0.3f), 0.05f, 0.95f); }, 0.05f, 0.95f);
    };
    t[Filter101] = [] (const Pen& p) { p.curve ([] (float x) { return lowPass (x, 0.25f, 0.05f, 1.8f); }, 0.05f, 0.95f); };
    t[Comb] = [] (const Pen& p) {
        p.line (0.12f, 0.2f, 0.88f, 0.2f);
        for (int i = 0; i < 6; ++i)
        {
            // Teeth stand 0.152 apart from 0.12 to 0.88, so the outer two hang from the ends of
            // the line above.
            const float u = 0.12f + 0.76f * (float) i / 5.0f;
            p.line (u, 0.2f, u, 0.85f);
        }
    };
    t[Resonator] = [] (const Pen& p) {
        // One stroke in three parts: down the left prong to (0.42, 0.55), round a half ellipse,
        // and up the right prong from (0.58, 0.55). The ellipse's lowest point is (0.5, 0.68),
        // where the stem below begins.
        p.param ([] (float tt) {
            if (tt < 0.35f)
                return juce::Point<float> (0.42f, 0.1f + 0.45f * tt / 0.35f);
            if (tt > 0.65f)
                return juce::Point<float> (0.58f, 0.55f - 0.45f * (tt - 0.65f) / 0.35f);
            const float theta = (tt - 0.35f) * pi / 0.3f;
            return juce::Point<float> (0.5f - 0.08f * std::cos (theta), 0.55f + 0.13f * std::sin (theta));
        }, 80);
        p.line (0.5f, 0.68f, 0.5f, 0.95f);
        p.arc (0.32f, 0.42f, -2.2f, -1.6f);
        p.arc (0.32f, 0.42f, 1.6f, 2.2f);
    };
    t[LowShelf] = [] (const Pen& p) {
        // The clamp holds the step's input at 0 left of x = 0.3 and at 1 right of 0.7, which keeps
        // both ends of the shelf level.
        p.curve ([] (float x) { return 0.25f + 0.5f * sstep (clamp ((x - 0.3f) / 0.4f, 0.0f, 1.0f)); }, 0.05f, 0.95f);
    };
    t[Bell] = [] (const Pen& p) { p.curve ([] (float x) { return 0.78f - 0.58f * bell (x, 0.5f, 0.13f); }, 0.05f, 0.95f); };
    t[HighShelf] = [] (const Pen& p) {
        // Equal to 1 minus the low shelf's curve at every x, so the two icons are upside-down
        // images of each other.
        p.curve ([] (float x) { return 0.75f - 0.5f * sstep (clamp ((x - 0.3f) / 0.4f, 0.0f, 1.0f)); }, 0.05f, 0.95f);
    };
    t[Notch] = [] (const Pen& p) { p.curve ([] (float x) { return 0.3f + 0.6f * bell (x, 0.5f, 0.07f); }, 0.05f, 0.95f); };
    t[DualFilter] = [] (const Pen& p) {
        p.curve ([] (float x) { return 0.82f - 0.55f * bell (x, 0.32f, 0.09f) - 0.55f * bell (x, 0.68f, 0.09f); }, 0.05f, 0.95f);
    };
    t[Formant] = [] (const Pen& p) {
        p.curve ([] (float x) {
            // The three peaks are evenly spaced, 0.28 apart, and lose 0.15 of height weight from
            // one to the next.
            return 0.85f - 0.6f * bell (x, 0.22f, 0.07f) - 0.45f * bell (x, 0.5f, 0.07f) - 0.3f * bell (x, 0.78f, 0.07f);
        }, 0.05f, 0.95f);
    };
    t[TwinFilter] = [] (const Pen& p) {
        p.curve ([] (float x) { return lowPass (x, 0.15f, 0.06f, 1.0f); }, 0.05f, 0.95f, 0.85f);
        // Evaluating at 1 - x mirrors the first curve about the middle; the drawn range of 0.05 to
        // 0.95 is symmetric, so both curves cover the same width.
        p.curve ([] (float x) { return lowPass (1.0f - x, 0.15f, 0.06f, 1.0f); }, 0.05f, 0.95f, 0.85f);
    };
    t[ToneEQ] = [] (const Pen& p) {
        // The tilted line passes through (0.5, 0.5), so it crosses the flat line at its midpoint.
        p.line (0.08f, 0.75f, 0.92f, 0.25f);
        p.line (0.08f, 0.5f, 0.92f, 0.5f, 0.6f);
    };
}
} // namespace tolvar::ui::icons
