// Spectral effects: bins as bars and dots.
#include "ui/icons/IconPen.h"

#include "ParameterIds.h"

namespace tolvar::ui::icons
{
// Stores one drawing function per effect and paints nothing itself; entries it does not name stay
// as they were. The functions set no colour, so they draw in the one that drawEffectIcon sets
// before the call.
void addSpectralIcons (DrawTable& t)
{
    using namespace pid;
    t[SpShift] = [] (const Pen& p) {
        p.bars ({ 0.35f, 0.65f, 0.45f }, 0.1f, 0.42f);
        p.line (0.55f, 0.5f, 0.92f, 0.5f);
        p.arrowHead (0.92f, 0.5f, 1.0f, 0.0f, 0.22f);
    };
    t[Mirror] = [] (const Pen& p) {
        p.bars ({ 0.3f, 0.5f, 0.72f }, 0.1f, 0.38f);
        // The heights run in reverse and the span 0.62 to 0.9 reflects 0.1 to 0.38 about the line
        // at 0.5; change both sides together.
        p.bars ({ 0.72f, 0.5f, 0.3f }, 0.62f, 0.9f);
        p.line (0.5f, 0.05f, 0.5f, 0.95f, 0.6f);
    };
    t[Scatter] = [] (const Pen& p) {
        // The first pair spells out the element type, which the bare braces after it take on.
        for (auto [u, v] : { std::pair { 0.12f, 0.3f }, { 0.28f, 0.75f }, { 0.4f, 0.4f }, { 0.55f, 0.18f },
                             { 0.62f, 0.65f }, { 0.78f, 0.35f }, { 0.9f, 0.8f } })
            p.dot (u, v, 0.14f);
    };
    t[SpReverb] = [] (const Pen& p) { p.bars ({ 0.8f, 0.6f, 0.46f, 0.35f, 0.26f, 0.18f }, 0.12f, 0.88f); };
    t[Lofi] = [] (const Pen& p) {
        p.rect (0.1f, 0.5f, 0.36f, 0.9f, 0.0f);
        p.rect (0.37f, 0.22f, 0.63f, 0.9f, 0.0f);
        p.rect (0.64f, 0.62f, 0.9f, 0.9f, 0.0f);
    };
    t[Rotate] = [] (const Pen& p) {
        p.bars ({ 0.3f, 0.5f, 0.3f }, 0.3f, 0.7f);
        p.arc (0.6f, 0.5f, -1.4f, 1.4f);
        // The head sits on the arc's end whatever the area's aspect: its tip is placed in pixels.
        const float u = 0.5f + 0.5f * p.h() * std::sin (1.4f) / p.area.getWidth();
        // The height needs no such conversion: 0.6 - 0.5 * cos (1.4) is about 0.515.
        p.arrowHead (u, 0.6f - 0.5f * std::cos (1.4f), 0.2f, 1.0f, 0.18f);
    };
    t[Bandpass] = [] (const Pen& p) { p.bars ({ 0.12f, 0.25f, 0.7f, 0.78f, 0.25f, 0.12f }, 0.12f, 0.88f); };
    t[Cascade] = [] (const Pen& p) {
        for (int i = 0; i < 4; ++i)
        {
            // Each tread is 0.24 long but the next starts 0.2 further on, so they overlap by 0.04;
            // the last ends at 0.94.
            const float u = 0.1f + 0.2f * (float) i, v = 0.2f + 0.2f * (float) i;
            p.line (u, v, u + 0.24f, v);
            p.line (u + 0.24f, v, u + 0.24f, v + 0.14f, 0.6f);
        }
    };
    t[SpComp] = [] (const Pen& p) {
        p.bars ({ 0.45f, 0.5f, 0.48f, 0.5f, 0.45f }, 0.12f, 0.88f);
        p.line (0.05f, 0.28f, 0.95f, 0.28f, 0.7f);
    };
    t[Spread] = [] (const Pen& p) {
        p.bars ({ 0.4f, 0.65f, 0.4f }, 0.38f, 0.62f);
        p.line (0.05f, 0.5f, 0.25f, 0.5f);
        p.arrowHead (0.05f, 0.5f, -1.0f, 0.0f, 0.18f);
        p.line (0.75f, 0.5f, 0.95f, 0.5f);
        p.arrowHead (0.95f, 0.5f, 1.0f, 0.0f, 0.18f);
    };
    t[Twist] = [] (const Pen& p) {
        // The two curves are reflections about 0.5 and cross at x = 0.05, 0.45 and 0.85, where the
        // sine is 0.
        p.curve ([] (float x) { return 0.5f - 0.32f * std::sin (2.5f * pi * (x - 0.05f)); }, 0.05f, 0.95f);
        p.curve ([] (float x) { return 0.5f + 0.32f * std::sin (2.5f * pi * (x - 0.05f)); }, 0.05f, 0.95f);
    };
    t[Stretch] = [] (const Pen& p) {
        p.bars ({ 0.35f, 0.55f, 0.35f }, 0.2f, 0.8f);
        p.line (0.08f, 0.15f, 0.92f, 0.15f);
        p.arrowHead (0.08f, 0.15f, -1.0f, 0.0f, 0.16f);
        p.arrowHead (0.92f, 0.15f, 1.0f, 0.0f, 0.16f);
    };
    t[Smear] = [] (const Pen& p) {
        for (auto [u, top] : { std::pair { 0.1f, 0.3f }, { 0.3f, 0.5f }, { 0.5f, 0.38f }, { 0.7f, 0.62f } })
        {
            p.line (u, 0.9f, u, top);
            // The tail stops 0.03 short of the next stem, as the stems stand 0.2 apart.
            p.line (u, top, u + 0.17f, top, 0.6f);
        }
    };
    t[Corrupt] = [] (const Pen& p) {
        // Two entries with the same u make one broken column: at 0.27 the gap runs from 0.4 to
        // 0.6.
        for (auto [u, a, b] : { std::tuple { 0.12f, 0.5f, 0.85f }, { 0.27f, 0.15f, 0.4f }, { 0.27f, 0.6f, 0.85f },
                                { 0.42f, 0.3f, 0.7f }, { 0.58f, 0.1f, 0.3f }, { 0.58f, 0.5f, 0.88f },
                                { 0.73f, 0.35f, 0.6f }, { 0.88f, 0.2f, 0.85f } })
            p.line (u, a, u, b);
    };
}
} // namespace tolvar::ui::icons
