#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <initializer_list>

namespace tolvar::ui::icons
{
// Draws the static icons in icon units (u, v from 0 to 1 across the area, v downwards). Sizes
// given in units of h (diameters, radii, arrow sizes) keep circles round on a wide area.
class Pen
{
public:
    Pen (juce::Graphics& context, juce::Rectangle<float> target)
        : g (context), area (target), width (std::max (0.075f * target.getHeight(), 1.2f)) {}

    juce::Point<float> at (float u, float v) const
    {
        return { area.getX() + u * area.getWidth(), area.getY() + v * area.getHeight() };
    }
    float h() const { return area.getHeight(); }

    // A flat list of u, v pairs.
    void poly (std::initializer_list<float> points, bool closed = false, float k = 1.0f) const;
    void line (float a, float b, float c, float d, float k = 1.0f) const { poly ({ a, b, c, d }, false, k); }
    void bars (std::initializer_list<float> heights, float a, float b, float k = 1.0f) const;
    void arrowHead (float u, float v, float du, float dv, float size) const;
    void rect (float a, float b, float c, float d, float corner) const;
    void arc (float c, float q, float from, float to) const;
    void dot (float u, float v, float diameter) const;
    void ring (float u, float v, float diameter) const;
    void stroke (const juce::Path& path, float k = 1.0f) const;

    template <typename F>
    void curve (F&& f, float a, float b, float k = 1.0f) const
    {
        juce::Path path;
        for (int i = 0; i <= 48; ++i)
        {
            const float x = a + (b - a) * (float) i / 48.0f;
            add (path, i == 0, at (x, f (x)));
        }
        stroke (path, k);
    }

    // F(t) for t = i / n, i = 0 … n, giving (u, v).
    template <typename F>
    void param (F&& f, int n, float k = 1.0f) const
    {
        juce::Path path;
        for (int i = 0; i <= n; ++i)
        {
            const auto p = f ((float) i / (float) n);
            add (path, i == 0, at (p.x, p.y));
        }
        stroke (path, k);
    }

    juce::Graphics& g;
    const juce::Rectangle<float> area;
    const float width;

private:
    static void add (juce::Path& path, bool first, juce::Point<float> p)
    {
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
};

// The shapes of the formulas.
inline float bell (float x, float m, float sigma)
{
    const float d = (x - m) / sigma;
    return std::exp (-d * d);
}
inline float clamp (float a, float lo, float hi) { return std::min (std::max (a, lo), hi); }
inline float sstep (float q) { return q * q * (3.0f - 2.0f * q); }

// Filter responses: resonance bump A of width sigma, slope factor S.
float lowPass (float x, float A, float sigma, float S);
float highPass (float x, float A, float sigma, float S);
float bandPass (float x, float A, float sigma, float S);

constexpr float pi = juce::MathConstants<float>::pi;

// One entry per effect type; families fill their own types.
using Draw = void (*) (const Pen&);
using DrawTable = std::array<Draw, 88>;

void addEqAndFilterIcons (DrawTable&);
void addDynamicsIcons (DrawTable&);
void addDistortionIcons (DrawTable&);
void addSpectralIcons (DrawTable&);
void addTimeIcons (DrawTable&);
void addModulationIcons (DrawTable&);
} // namespace tolvar::ui::icons
