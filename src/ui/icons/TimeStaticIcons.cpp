// Delays, reverbs, pitch and time: echo trains, tails and reels.
#include "ui/icons/IconPen.h"

#include "ParameterIds.h"

namespace tolvar::ui::icons
{
// Stores one drawing routine per effect id in the table. The lambdas capture nothing, so a picture
// depends only on the pen it is given. Coordinates are fractions of the icon with y growing
// downwards, which is why the tails decay towards 0.9.
void addTimeIcons (DrawTable& t)
{
    using namespace pid;
    t[Delay] = [] (const Pen& p) { p.bars ({ 0.8f, 0.58f, 0.42f, 0.3f, 0.2f }, 0.12f, 0.88f); };
    t[Reverb] = [] (const Pen& p) {
        p.line (0.2f, 0.9f, 0.2f, 0.1f);
        // Starts at y = 0.9 - 0.55 = 0.35 and has sunk to about 0.85 at x = 0.92, just above the
        // baseline drawn next.
        p.curve ([] (float x) { return 0.9f - 0.55f * std::exp (-4.0f * (x - 0.3f)); }, 0.3f, 0.92f);
        p.line (0.2f, 0.9f, 0.92f, 0.9f, 0.7f);
    };
    t[Stutter] = [] (const Pen& p) {
        p.g.fillRoundedRectangle (juce::Rectangle<float> (p.at (0.1f, 0.28f), p.at (0.32f, 0.72f)), 0.04f * p.h());
        p.rect (0.38f, 0.28f, 0.6f, 0.72f, 0.04f);
        p.rect (0.66f, 0.28f, 0.88f, 0.72f, 0.04f);
    };
    t[Granular] = [] (const Pen& p) {
        // The triples are centre x, centre y and size. Only the first spells out std::tuple; the
        // others take their type from it, so it can't be dropped.
        for (auto [u, v, d] : { std::tuple { 0.15f, 0.3f, 0.14f }, { 0.32f, 0.7f, 0.2f }, { 0.45f, 0.25f, 0.1f },
                                { 0.58f, 0.55f, 0.24f }, { 0.75f, 0.28f, 0.16f }, { 0.86f, 0.72f, 0.12f } })
            p.dot (u, v, d);
    };
    t[Pitch] = [] (const Pen& p) {
        p.line (0.5f, 0.1f, 0.5f, 0.9f);
        p.arrowHead (0.5f, 0.08f, 0.0f, -1.0f, 0.22f);
        p.arrowHead (0.5f, 0.92f, 0.0f, 1.0f, 0.22f);
    };
    t[Shimmer] = [] (const Pen& p) {
        p.line (0.15f, 0.9f, 0.15f, 0.35f);
        p.curve ([] (float x) { return 0.9f - 0.4f * std::exp (-4.0f * (x - 0.22f)); }, 0.22f, 0.7f);
        p.line (0.8f, 0.08f, 0.8f, 0.52f, 0.8f);
        p.line (0.66f, 0.3f, 0.94f, 0.3f, 0.8f);
    };
    t[Reflect] = [] (const Pen& p) {
        p.line (0.78f, 0.08f, 0.78f, 0.92f);
        p.poly ({ 0.1f, 0.18f, 0.72f, 0.5f, 0.12f, 0.82f });
        // The direction (-0.6, 0.32) is that of the last segment, from (0.72, 0.5) to (0.12,
        // 0.82); if either point moves, it has to follow.
        p.arrowHead (0.12f, 0.82f, -0.6f, 0.32f, 0.2f);
    };
    t[Slow] = [] (const Pen& p) {
        p.param ([] (float tt) {
            // The radius grows from 0.04 to 0.34 over 1.7 turns (3.4 pi); x is squeezed to 0.66 of
            // it, which gives an upright oval.
            const float r = 0.04f + 0.3f * tt, theta = 3.4f * pi * tt;
            return juce::Point<float> (0.42f + 0.66f * r * std::cos (theta), 0.52f + r * std::sin (theta));
        }, 80);
        p.line (0.08f, 0.88f, 0.9f, 0.88f);
        p.line (0.72f, 0.88f, 0.84f, 0.45f, 0.8f);
    };
    t[Reverse] = [] (const Pen& p) { p.poly ({ 0.66f, 0.12f, 0.66f, 0.88f, 0.3f, 0.5f }, true); };
    t[Varispeed] = [] (const Pen& p) {
        p.arc (0.66f, 0.5f, -2.0f, 2.0f);
        p.line (0.5f, 0.66f, 0.66f, 0.28f);
        p.dot (0.5f, 0.66f, 0.14f);
    };
    t[DubEcho] = [] (const Pen& p) {
        p.ring (0.24f, 0.55f, 0.6f);
        p.ring (0.56f, 0.55f, 0.4f);
        p.ring (0.8f, 0.55f, 0.22f);
    };
    t[Spring] = [] (const Pen& p) {
        p.param ([] (float tt) {
            // Five turns drift right by 0.8 in total. The sideways swing peaks at a speed of 0.05
            // * 10 pi, about 1.57, which beats the drift, so the line doubles back into coils; a
            // swing below about 0.025 would leave a plain wave.
            return juce::Point<float> (0.1f + 0.8f * tt + 0.05f * std::cos (10.0f * pi * tt), 0.5f + 0.3f * std::sin (10.0f * pi * tt));
        }, 160);
    };
    t[Shuffle] = [] (const Pen& p) {
        p.poly ({ 0.08f, 0.25f, 0.32f, 0.25f, 0.62f, 0.75f, 0.9f, 0.75f });
        p.arrowHead (0.92f, 0.75f, 1.0f, 0.0f, 0.18f);
        p.poly ({ 0.08f, 0.75f, 0.32f, 0.75f, 0.62f, 0.25f, 0.9f, 0.25f });
        p.arrowHead (0.92f, 0.25f, 1.0f, 0.0f, 0.18f);
    };
    t[Octaver] = [] (const Pen& p) {
        p.dot (0.34f, 0.74f, 0.26f);
        p.dot (0.66f, 0.38f, 0.26f);
        p.line (0.42f, 0.74f, 0.42f, 0.12f, 0.8f);
        p.line (0.74f, 0.38f, 0.74f, 0.02f, 0.8f);
    };
    t[EchoChamber] = [] (const Pen& p) {
        p.rect (0.06f, 0.08f, 0.94f, 0.92f, 0.08f);
        p.bars ({ 0.6f, 0.42f, 0.28f, 0.18f }, 0.25f, 0.75f, 0.85f);
    };
    t[Plate] = [] (const Pen& p) {
        p.poly ({ 0.12f, 0.22f, 0.88f, 0.22f, 0.88f, 0.86f, 0.12f, 0.86f }, true, 0.7f);
        p.line (0.22f, 0.06f, 0.22f, 0.22f, 0.6f);
        p.line (0.78f, 0.06f, 0.78f, 0.22f, 0.6f);
        p.curve ([] (float x) { return 0.54f + 0.2f * std::sin (46.0f * x) * std::exp (-3.2f * (x - 0.2f)); }, 0.2f, 0.8f, 0.8f);
    };
    t[TwinTap] = [] (const Pen& p) {
        // Measured up from the foot at 0.78, the lines shrink by a factor of 0.7: 0.5, 0.35,
        // 0.245, 0.1715.
        for (auto [u, top] : { std::pair { 0.12f, 0.28f }, { 0.34f, 0.43f }, { 0.56f, 0.535f }, { 0.78f, 0.6085f } })
            p.line (u, 0.78f, u, top);
        // The second set stands halfway between the first, 0.11 to the right, and shrinks by the
        // same 0.7: 0.3, 0.21, 0.147.
        for (auto [u, top] : { std::pair { 0.23f, 0.48f }, { 0.45f, 0.57f }, { 0.67f, 0.633f } })
            p.line (u, 0.78f, u, top, 0.7f);
    };
    t[Splinter] = [] (const Pen& p) {
        // One stroke drawn three times, shifted by 0.28 to the right and 0.16 up between copies.
        p.line (0.1f, 0.86f, 0.32f, 0.52f, 0.8f);
        p.line (0.38f, 0.7f, 0.6f, 0.36f);
        p.line (0.66f, 0.54f, 0.88f, 0.2f, 0.8f);
    };
}
} // namespace tolvar::ui::icons
