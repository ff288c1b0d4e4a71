/*
 * Draws a comb response whose delay follows a live phase. advance eases the knobs and steps the
 * phase; paint turns them into a delay per voice and builds paths and gradients afresh on each
 * call, keeping nothing between calls. bandVisibility links the parts: the line's alpha falls by
 * the same amount as the band's rises, so one replaces the other along the axis. levels sets the
 * heights between which the curve and the band lie.
 */
#include "ui/icons/FlangerIcon.h"

#include "dsp/ClampedIndex.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/WaveStrokes.h"

#include <cmath>
#include <complex>

namespace tolvar::ui
{
namespace
{
    struct Levels
    {
        float lo, hi;   // dB
    };

    // The response's range for a feedback g: the notch and peak of 0.5 |1 + z / (1 + g z)|.
    Levels levels (float g) noexcept
    {
        // a is the response at z = -1 and b at z = 1. Without feedback they are the -120 dB floor
        // and 0 dB; at 0.5 about -6.0 and -1.6 dB. Above roughly 0.618 a becomes the larger, +6.0
        // against -2.2 dB at 0.8, hence the min and max. g has to stay below 1, which the caller's
        // limit of 0.92 ensures.
        const float a = 20.0f * std::log10 (std::max (0.5f * std::abs (1.0f - 1.0f / (1.0f - g)), 0.000001f));
        const float b = 20.0f * std::log10 (std::max (0.5f * std::abs (1.0f + 1.0f / (1.0f + g)), 0.000001f));
        return { std::min (a, b), std::max (a, b) };
    }

    float frequencyAt (float u) noexcept
    {
        return 20.0f * std::pow (1000.0f, (u - 0.05f) / 0.9f);
    }

    // A horizontal gradient with 25 stops at 20 * 1000^(k / 24) Hz, stop k in rgb at alpha(Fk).
    template <typename Alpha>
    juce::ColourGradient across (float xL, float xR, juce::Colour rgb, Alpha&& alpha)
    {
        const auto stop = [&] (int k) {
            const float a = alpha (frequencyAt (0.05f + 0.9f * (float) k / 24.0f));
            return rgb.withAlpha ((juce::uint8) dsp::roundedIndex (a, 0, 255));
        };
        juce::ColourGradient gradient (stop (0), xL, 0.0f, stop (24), xR, 0.0f, false);
        for (int k = 1; k < 24; ++k)
            gradient.addColour ((double) k / 24.0, stop (k));
        return gradient;
    }

    float smoothstep (float t) noexcept
    {
        return (3.0f - 2.0f * t) * t * t;
    }
} // namespace

FlangerIcon::FlangerIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Flanger);
    depth = makeKnob (tree, engine, prefix + "depth", 0.4f);
    feedback = makeKnob (tree, engine, prefix + "feedback", 0.0f);
    stereo = makeKnob (tree, engine, prefix + "stereo", 90.0f);
    livePhase = LiveFeed::of (engine, slot, 0);
}

bool FlangerIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = depth.step (c.value, c.mod, 0.001f);
    changed = feedback.step (c.value, c.mod, 0.001f) || changed;
    changed = stereo.step (c.value, c.mod, 0.05f) || changed;
    const float before = livePhase.last;
    // step stands left of the && and || so that the phase is followed on each call, even when a
    // knob has already moved. Without a source the phase never counts as a change.
    return (livePhase.step() != before && livePhase.source != nullptr) || changed;
}

float FlangerIcon::bandVisibility (float hz, float delayMs) noexcept
{
    // The ratio compares the spacing of the teeth, 1000 / delayMs Hz, with the frequency itself.
    // On a log axis the teeth crowd as it shrinks: the result leaves 0 near a ratio of 0.247 and
    // reaches 1 near 0.157. For 3 ms, with teeth 333 Hz apart, that is from about 1350 to 2120 Hz.
    const float ratio = 1000.0f / (std::max (hz, 1.0f) * std::max (delayMs, 0.1f));
    return smoothstep (std::clamp ((((std::log10 (ratio) + 1.0f)) * -30.6f / 3.0f + 4.0f) * 0.5f, 0.0f, 1.0f));
}

void FlangerIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const float fb = std::clamp (feedback.current(), 0.0f, 0.92f);
    // Full depth swings the delay by 2 ms around the 3 ms base, so it runs from 1 to 5 ms.
    const float swing = std::clamp (depth.current(), 0.0f, 1.0f) * 0.2f * 10.0f;   // ms
    constexpr float baseMs = 3.0f;
    const float angle = std::clamp (stereo.current(), 0.0f, 180.0f) * juce::MathConstants<float>::pi / 180.0f;
    // 0.1745 radians is 10 degrees: the second voice fades in over the first 10 degrees of stereo
    // angle.
    const float strength = std::clamp (angle / 0.17453292f, 0.0f, 1.0f);
    const auto range = levels (fb);
    // Heights are fractions of the area from the top: 0 dB is at 0.3 and each dB moves by 0.022.
    const float peakLine = std::clamp (0.3f - 0.022f * range.hi, 0.04f, 0.95f);
    const float notchLine = std::clamp (0.3f - 0.022f * range.lo, 0.04f, 0.95f);
    const float xL = x + 0.05f * w, xR = x + 0.95f * w;

    // The shape uses at most 0.8 of feedback; the drawn range is that of the full feedback.
    const float shaping = std::min (fb, 0.8f);
    const auto shapeRange = levels (shaping);
    // lastHz ends the path: past it the curve would be drawn at alpha 0.
    const auto curve = [&] (float delayMs, bool faded, float lastHz) {
        const auto levelAt = [&] (float hz) {
            const float turn = -juce::MathConstants<float>::twoPi * hz * delayMs * 0.001f;
            const std::complex<float> z { std::cos (turn), std::sin (turn) };
            const auto response = z / (1.0f + shaping * z);
            const float dB = 20.0f * std::log10 (std::max (0.5f * std::abs (1.0f + response), 0.000001f));
            const float spread = shapeRange.hi - shapeRange.lo;
            // The level is normalised within the shaping range and stretched to the drawn one; up
            // to 0.8 of feedback both are equal and dB comes back unchanged. Near a feedback of
            // 0.618 peak and notch coincide, and the test avoids dividing by that vanishing
            // spread.
            const float e = spread > 0.0001f ? (dB - shapeRange.lo) / spread : 0.0f;
            float level = std::clamp (0.3f - 0.022f * (range.lo + e * (range.hi - range.lo)), 0.04f, 0.95f);
            if (faded)
                level += bandVisibility (hz, delayMs) * (peakLine - level);
            return level;
        };
        juce::Path path;
        bool started = false;
        const auto add = [&] (float u, float level) {
            const juce::Point<float> p { x + u * w, y + level * h };
            if (started)
                path.lineTo (p);
            else
                path.startNewSubPath (p);
            started = true;
        };
        // The peaks and notches between the sample points are inserted until they would vanish
        // into the band.
        int tooth = 1;
        for (int i = 0; i <= 240; ++i)
        {
            const float u = 0.05f + 0.9f * (float) i / 240.0f;
            const float hz = frequencyAt (u);
            // Extremes lie at multiples of half a turn, 500 / delayMs Hz: for 3 ms at 167, 333,
            // 500 Hz and so on. Those below the current sample are added before it, which keeps
            // the path running left to right. tooth lives outside the for loop, so each is added
            // once.
            for (float n = (float) tooth * 500.0f / delayMs; hz > n; n = (float) tooth * 500.0f / delayMs)
            {
                if (bandVisibility (n, delayMs) >= 0.999f)
                    break;
                if (n > 20.0f)
                {
                    const float un = 0.05f + 0.9f * std::log10 (n / 20.0f) / 3.0f;
                    add (un, levelAt (frequencyAt (un)));
                }
                ++tooth;
            }
            add (u, levelAt (hz));
            // The test follows the add, so the path includes one point beyond lastHz and leaves no
            // gap before it.
            if (hz > lastHz)
                break;
        }
        return path;
    };

    const auto voice = [&] (float theta, juce::Colour colour, float width, bool main) {
        const float ac = (float) colour.getAlpha();
        const auto rgb = colour.withAlpha ((juce::uint8) 0);
        // Subtracting pi flips the sine: at a phase of pi / 2 and full depth the delay is 3 - 2 =
        // 1 ms, its shortest.
        const float delayMs = std::max (baseMs + swing * std::sin (theta - juce::MathConstants<float>::pi), 1.0f);
        const auto seen = [delayMs] (float hz) { return bandVisibility (hz, delayMs); };
        if (main)
        {
            // The fill needs the curve up to 20 kHz, because the outline is closed through the
            // bottom corners at xR and xL.
            auto fill = curve (delayMs, true, 20000.0f);
            fill.lineTo (xR, y + h);
            fill.lineTo (xL, y + h);
            fill.closeSubPath();
            g.setGradientFill (juce::ColourGradient (dyn::withAlpha (colour, 0.22f), 0.0f, y, rgb, 0.0f, y + h, false));
            g.fillPath (fill);

            // The band between the two lines is painted at up to 42 % of the colour's alpha,
            // following the visibility at each stop.
            g.setGradientFill (across (xL, xR, rgb, [&] (float hz) { return 0.42f * ac * seen (hz); }));
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (xL, y + peakLine * h, xR, y + notchLine * h));

            juce::Path line;
            line.startNewSubPath (xL, y + peakLine * h);
            line.lineTo (xR, y + peakLine * h);
            g.setGradientFill (across (xL, xR, rgb, [&] (float hz) { return ac * seen (hz); }));
            g.strokePath (line, juce::PathStrokeType (0.8f * width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        // Where the teeth crowd, the unfaded curve zigzags at every point yet is drawn invisibly: it
        // stops at the first gradient stop of alpha 0 (the alpha only falls with the frequency).
        const auto curveAlpha = [&] (float hz) { return ac * (1.0f - seen (hz)); };
        float lastHz = 20000.0f;
        // The frequencies tested are those of the gradient's stops, rounded to whole alpha values.
        // If none rounds to 0, the curve runs to 20 kHz.
        for (int k = 0; k <= 24; ++k)
            if (const float hz = frequencyAt (0.05f + 0.9f * (float) k / 24.0f); std::nearbyint (curveAlpha (hz)) <= 0.0f)
            {
                lastHz = hz;
                break;
            }
        g.setGradientFill (across (xL, xR, rgb, curveAlpha));
        g.strokePath (curve (delayMs, false, lastHz), juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    // The other channel is painted first, slightly thinner and without fill or band, so the main
    // voice lies on top.
    if (strength > 0.0f)
        voice (angle + livePhase.last, dyn::withAlpha (dyn::light (accent), strength), 0.85f * s, false);
    voice (livePhase.last, accent, s, true);
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Flanger = registerIconClass<FlangerIcon> (pid::Flanger);
} // namespace
} // namespace tolvar::ui
