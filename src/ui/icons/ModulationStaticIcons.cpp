// Modulation effects: LFO waves, sweeps and rotation.
#include "ui/icons/IconPen.h"

#include "ParameterIds.h"

namespace tolvar::ui::icons
{
// Stores one drawing function per effect in the table. None captures anything from here, so each
// depends on the pen alone.
void addModulationIcons (DrawTable& t)
{
    using namespace pid;
    t[Chorus] = [] (const Pen& p) {
        p.curve ([] (float x) { return 0.42f - 0.25f * std::sin (3.0f * pi * x); }, 0.05f, 0.95f, 0.85f);
        // The same 1.5 cycles per width as the curve above, a quarter cycle later.
        p.curve ([] (float x) { return 0.58f - 0.25f * std::sin (2.0f * pi * (1.5f * x - 0.25f)); }, 0.05f, 0.95f, 0.85f);
    };
    t[Flanger] = [] (const Pen& p) {
        // The squared term raises the pace from about 1.2 cycles per width at the left end to 5.2
        // at the right.
        p.curve ([] (float x) { return 0.5f - 0.32f * std::sin (2.0f * pi * (2.2f * x * x + x)); }, 0.05f, 0.95f);
    };
    t[Phaser] = [] (const Pen& p) {
        // Two equal peaks, placed evenly about the middle on a base of 0.3.
        p.curve ([] (float x) { return 0.3f + 0.5f * bell (x, 0.38f, 0.06f) + 0.5f * bell (x, 0.62f, 0.06f); }, 0.05f, 0.95f);
    };
    t[FreqShift] = [] (const Pen& p) {
        p.bars ({ 0.4f, 0.65f, 0.5f }, 0.12f, 0.42f);
        p.line (0.55f, 0.5f, 0.92f, 0.5f);
        p.arrowHead (0.92f, 0.5f, 1.0f, 0.0f, 0.22f);
    };
    t[Tremolo] = [] (const Pen& p) {
        // Six carrier cycles per width under an envelope that is full at both ends and in the
        // middle and falls to 0.1 at x = 0.275 and 0.725.
        p.curve ([] (float x) {
            return 0.5f - 0.38f * (0.55f + 0.45f * std::cos (4.0f * pi * (x - 0.05f) / 0.9f)) * std::sin (12.0f * pi * x);
        }, 0.05f, 0.95f);
    };
    t[AutoPan] = [] (const Pen& p) {
        p.line (0.1f, 0.5f, 0.9f, 0.5f);
        p.arrowHead (0.1f, 0.5f, -1.0f, 0.0f, 0.22f);
        p.arrowHead (0.9f, 0.5f, 1.0f, 0.0f, 0.22f);
        p.dot (0.5f, 0.5f, 0.24f);
    };
    t[RingMod] = [] (const Pen& p) {
        p.ring (0.38f, 0.5f, 0.64f);
        p.ring (0.62f, 0.5f, 0.64f);
    };
    t[FM] = [] (const Pen& p) {
        p.rect (0.08f, 0.28f, 0.34f, 0.72f, 0.05f);
        p.rect (0.66f, 0.28f, 0.92f, 0.72f, 0.05f);
        // The line and the arrow's tip end at 0.64, just short of the second box at 0.66.
        p.line (0.34f, 0.5f, 0.64f, 0.5f);
        p.arrowHead (0.64f, 0.5f, 1.0f, 0.0f, 0.16f);
    };
    t[Vocoder] = [] (const Pen& p) {
        p.rect (0.22f, 0.15f, 0.78f, 0.85f, 0.12f);
        p.dot (0.38f, 0.4f, 0.12f);
        p.dot (0.62f, 0.4f, 0.12f);
        p.line (0.36f, 0.65f, 0.64f, 0.65f);
    };
    t[Rotary] = [] (const Pen& p) {
        p.arc (0.5f, 0.38f, 0.5f, 5.6f);
        // The head sits on the arc's end whatever the area's aspect: its tip is placed in pixels.
        const float u = 0.5f + 0.38f * p.h() * std::sin (5.6f) / p.area.getWidth();
        // Going clockwise from the top, the point (sin a, -cos a) travels along (cos a, sin a),
        // which is the direction given to the head.
        p.arrowHead (u, 0.5f - 0.38f * std::cos (5.6f), std::cos (5.6f), std::sin (5.6f), 0.2f);
    };
    t[Ensemble] = [] (const Pen& p) {
        // The swing of 0.08 is less than half the 0.28 spacing, so the three waves never touch.
        // The lambda copies b and phi by name because C++17 does not let it capture structured
        // bindings directly.
        for (auto [b, phi] : { std::pair { 0.22f, 0.0f }, { 0.5f, 0.15f }, { 0.78f, 0.3f } })
            p.curve ([b = b, phi = phi] (float x) { return b - 0.08f * std::sin (2.0f * pi * (2.0f * x + phi)); }, 0.08f, 0.92f, 0.8f);
    };
    t[Wobble] = [] (const Pen& p) {
        // The swing grows to its full 0.3 near x = 0.79 and shrinks a little after it.
        p.curve ([] (float x) { return 0.5f + 0.3f * std::sin (9.0f * x) * (0.6f + 0.4f * std::sin (2.0f * x)); }, 0.05f, 0.95f);
    };
    t[Throb] = [] (const Pen& p) {
        // The numbers are x, y pairs; each edge takes 0.04 of the width, so the pulses have
        // slanted sides.
        p.poly ({ 0.06f, 0.3f, 0.2f, 0.3f, 0.24f, 0.72f, 0.4f, 0.72f, 0.44f, 0.3f,
                  0.66f, 0.3f, 0.7f, 0.72f, 0.86f, 0.72f, 0.9f, 0.3f, 0.94f, 0.3f });
    };
    t[Swirl] = [] (const Pen& p) {
        // The sixth power narrows the cosine to separate humps, and x squared draws them closer
        // together to the right, with peaks near 0.49 and 0.77.
        p.curve ([] (float x) { return 0.42f + 0.3f * std::pow (std::abs (std::cos (9.0f * x * x + 1.0f)), 6.0f); }, 0.05f, 0.95f);
        p.poly ({ 0.2f, 0.88f, 0.5f, 0.78f, 0.8f, 0.88f }, false, 0.6f);
    };
    t[Doubler] = [] (const Pen& p) {
        p.curve ([] (float x) { return 0.5f + 0.26f * std::sin (9.4245f * x); }, 0.05f, 0.95f);
        // This wave runs 8% faster and starts 0.7 radians ahead, so the pair drifts further apart
        // to the right.
        p.curve ([] (float x) { return 0.5f + 0.26f * std::sin (10.17846f * x + 0.7f); }, 0.05f, 0.95f, 0.6f);
    };
}
} // namespace tolvar::ui::icons
