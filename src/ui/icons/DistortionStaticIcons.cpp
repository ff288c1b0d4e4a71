// Distortion, lo-fi and tape: shapers and machines.
#include "ui/icons/IconPen.h"

#include "ParameterIds.h"

namespace tolvar::ui::icons
{
// Stores one capture-free drawing function per effect id in the table, so nothing is drawn until a
// caller runs an entry with its Pen. Positions are shares of the icon between 0 and 1, and a
// smaller y lies higher.
void addDistortionIcons (DrawTable& t)
{
    using namespace pid;
    t[Sat] = [] (const Pen& p) { p.curve ([] (float x) { return 0.5f - 0.4f * std::tanh (6.0f * (x - 0.5f)); }, 0.05f, 0.95f); };
    t[Crush] = [] (const Pen& p) {
        static constexpr float levels[] = { 0.32f, 0.14f, 0.14f, 0.32f, 0.68f, 0.86f, 0.86f, 0.68f };
        juce::Path path;
        path.startNewSubPath (p.at (0.08f, levels[0]));
        path.lineTo (p.at (0.185f, levels[0]));
        for (int i = 1; i < 8; ++i)
        {
            // Eight steps of 0.105 fill 0.08 to 0.92; i = 1 starts at 0.185, where the first step,
            // drawn before the loop, ended.
            const float u = 0.08f + 0.105f * (float) i;
            path.lineTo (p.at (u, levels[i]));   // zero length where the level repeats, still added
            path.lineTo (p.at (u + 0.105f, levels[i]));
        }
        p.stroke (path);
    };
    t[Tape] = [] (const Pen& p) {
        p.ring (0.3f, 0.42f, 0.54f);
        p.ring (0.7f, 0.42f, 0.54f);
        p.dot (0.3f, 0.42f, 0.12f);
        p.dot (0.7f, 0.42f, 0.12f);
        p.line (0.3f, 0.69f, 0.7f, 0.69f);
    };
    t[Wavefolder] = [] (const Pen& p) {
        // The inner sine peaks at 2.6, past pi / 2, so the outer one turns back: the crest dips to
        // y 0.30 between two shoulders at 0.12.
        p.curve ([] (float x) { return 0.5f - 0.38f * std::sin (2.6f * std::sin (2.0f * pi * (x - 0.05f) / 0.9f)); }, 0.05f, 0.95f);
    };
    t[Vinyl] = [] (const Pen& p) {
        p.ring (0.42f, 0.52f, 0.84f);
        p.dot (0.42f, 0.52f, 0.2f);
        p.line (0.92f, 0.08f, 0.62f, 0.6f);
    };
    t[Overload] = [] (const Pen& p) {
        const auto centre = p.at (0.5f, 0.5f);
        juce::Path star;
        for (int i = 0; i < 16; ++i)
        {
            const float theta = 2.0f * pi * (float) i / 16.0f;
            // Both axes use the height, so the star stays round in a wide area; even corners reach
            // out and odd ones in, giving eight points.
            const float r = (i % 2 == 0 ? 0.46f : 0.22f) * p.h();
            const juce::Point<float> vertex (centre.x + r * std::sin (theta), centre.y - r * std::cos (theta));
            if (i == 0)
                star.startNewSubPath (vertex);
            else
                star.lineTo (vertex);
        }
        star.closeSubPath();
        p.stroke (star, 0.85f);
    };
    t[Distortion] = [] (const Pen& p) { p.poly ({ 0.62f, 0.05f, 0.36f, 0.55f, 0.58f, 0.5f, 0.4f, 0.95f }); };
    t[Noise] = [] (const Pen& p) {
        p.poly ({ 0.05f, 0.5f, 0.15f, 0.3f, 0.25f, 0.65f, 0.35f, 0.2f, 0.45f, 0.75f,
                  0.55f, 0.35f, 0.65f, 0.6f, 0.75f, 0.25f, 0.85f, 0.7f, 0.95f, 0.45f });
    };
    t[Magnetic] = [] (const Pen& p) {
        p.rect (0.08f, 0.3f, 0.92f, 0.7f, 0.06f);
        p.ring (0.32f, 0.5f, 0.2f);
        p.ring (0.68f, 0.5f, 0.2f);
    };
    t[Valve] = [] (const Pen& p) {
        p.curve ([] (float x) {
            const float q = 2.2f * std::sin (7.85375f * x);
            // The halves saturate unequally: the upper one peaks near y 0.20, 0.32 above the 0.52
            // axis, the lower one near 0.72, only 0.20 below it.
            return q >= 0.0f ? 0.52f - 0.34f * std::tanh (q / 1.3f) : 0.52f - 0.2f * std::tanh (q / 0.8f);
        }, 0.05f, 0.95f);
    };
}
} // namespace tolvar::ui::icons
