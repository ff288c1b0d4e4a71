/*
 * Plots a comb filter's response in dB over a linear frequency axis, for a left and a right
 * channel. read takes the current parameter values, advance eases the stored targets toward them,
 * settingsFor turns those into clamped settings, and computePicture turns settings into point
 * heights that paint only strokes and fills. Where the teeth crowd together, the curve gives way
 * to a band between its peaks and valleys. A flip of polarity cross-fades from pictures of the old
 * polarity, so up to four pictures are live at once.
 */
#include "ui/icons/CombIcon.h"

#include "dsp/ClampedIndex.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    float dB (float v) noexcept
    {
        return 20.0f * std::log10 (v);
    }

    // The loop's gain at f: its damping low-pass, tilt and low cut.
    float loopGain (float f, const CombIcon::Settings& s) noexcept
    {
        // The pole fades out above 16 kHz of damping and is gone at 20 kHz.
        const float p = std::exp (-twoPi * s.damping / 48000.0f) * std::clamp ((20000.0f - s.damping) / 4000.0f, 0.0f, 1.0f);
        // Radians per sample at 48 kHz, the rate the pole above is also worked out for.
        const float w = twoPi * f / 48000.0f;
        const float re = 1.0f - p * std::cos (w), im = p * std::sin (w);
        // The size of a one-pole low-pass, scaled to 1 at 0 Hz. With p at 0 it is 1 at every
        // frequency.
        float gain = (1.0f - p) / std::sqrt (re * re + im * im);
        // Tilt is in dB per octave above 225 Hz: a tilt of 3 at 900 Hz, two octaves up, takes off
        // 6 dB.
        if (s.tilt > 0.01f)
            gain *= std::pow (10.0f, -s.tilt * std::max (0.0f, std::log2 (f / 225.0f)) / 20.0f);
        // A second-order high-pass shape, 0.707 at the cut itself. The test also keeps a cut of 0
        // out of the division.
        if (s.lowCut > 0.5f)
        {
            const float v = f / s.lowCut;
            gain *= v * v / std::sqrt (v * v * v * v + 1.0f);
        }
        return gain;
    }

    // 14 dB at 0.12 of the height, -40 dB at the bottom limit.
    float heightOf (float level) noexcept
    {
        // The 54 dB from 14 down to -40 cover 0.83 of the height, so 0 dB lies at about 0.335.
        constexpr auto perDb = (float) (0.83 / 54.0);
        return std::clamp ((14.0f - level) * perDb + 0.12f, 0.05f, 0.95f);
    }

    float levelOf (float p) noexcept
    {
        // -180 dB is the level of 1e-9. The floor keeps a complete null from becoming minus
        // infinity, which would spoil the differences taken in computePicture.
        return p > 1.0e-9f ? dB (p) : -180.0f;
    }
} // namespace

CombIcon::CombIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Comb);
    const auto bind = [&] (const char* name) { return dyn::Bound::of (tree, engine, prefix + name); };
    frequencyParam = bind ("frequency");
    feedbackParam = bind ("feedback");
    dampingParam = bind ("damping");
    spreadParam = bind ("spread");
    ffParam = bind ("ff");
    tiltParam = bind ("tilt");
    loopLowCut = dyn::rawOf (tree, prefix + "loopLowCut");
    normaliseRaw = dyn::rawOf (tree, prefix + "normalise");
    positiveRaw = dyn::rawOf (tree, prefix + "positive");

    // Starting from the values just read means the first picture needs no glide. normalise and
    // polarity must be set before computePictures, which uses them.
    targets = read();
    normalise = targets.normalise;
    polarity = previousPolarity = targets.positive;
    computePictures();
}

CombIcon::Targets CombIcon::read() const noexcept
{
    // A parameter the tree lacks reads as 0, and a missing display value as the raw one.
    const auto raw = [] (dyn::Value v) { return dyn::load (v, 0.0f); };
    Targets t {};
    // The floor of 1 keeps log2 defined when the frequency reads 0; settingsFor later raises the
    // result to at least 20 Hz.
    t.pitch = std::log2 (std::max (frequencyParam.value (0.0f), 1.0f));
    t.feedback = feedbackParam.value (0.0f);
    t.dampingPitch = std::log2 (std::max (dampingParam.value (0.0f), 1.0f));
    t.spread = spreadParam.value (0.0f);
    t.ff = ffParam.value (0.0f);
    t.tilt = tiltParam.value (0.0f);
    t.lowCut = raw (loopLowCut);
    // Pitch offsets are in octaves: 880 Hz shown over a raw 440 Hz gives 1.
    t.pitchOffset = std::log2 (std::max (frequencyParam.shown (frequencyParam.value (0.0f)), 1.0f)) - t.pitch;
    t.feedbackOffset = feedbackParam.offset (t.feedback);
    t.dampingPitchOffset = std::log2 (std::max (dampingParam.shown (dampingParam.value (0.0f)), 1.0f)) - t.dampingPitch;
    t.spreadOffset = spreadParam.offset (t.spread);
    t.ffOffset = ffParam.offset (t.ff);
    t.tiltOffset = tiltParam.offset (t.tilt);
    t.normalise = raw (normaliseRaw) > 0.5f;
    t.positive = raw (positiveRaw) > 0.5f;
    return t;
}

// Polarity is an argument because a fade needs settings for the old and the new one, while
// normalise comes from the member.
CombIcon::Settings CombIcon::settingsFor (bool rightChannel, bool positive) const noexcept
{
    const auto& t = targets;
    Settings s;
    s.frequency = std::clamp (std::exp2 (t.pitch + t.pitchOffset), 20.0f, 8000.0f);
    if (rightChannel)
    {
        // Full spread raises the right comb by seven semitones.
        const float amount = t.spread + t.spreadOffset;
        // A spread of 0.5 means 3.5 semitones, a factor of about 1.22; full spread turns 440 Hz
        // into about 659 Hz.
        if (amount >= 0.0f)
            s.frequency *= std::exp2 (std::min (1.0f, amount) * 7.0f / 12.0f);
    }
    // loopGain is at most 1, so with this cap the loop's total gain stays below 1 and the peak
    // formula's divisor stays positive.
    s.feedback = std::clamp (t.feedback + t.feedbackOffset, 0.0f, 0.995f);
    s.damping = std::clamp (std::exp2 (t.dampingPitch + t.dampingPitchOffset), 200.0f, 20000.0f);
    s.ff = std::clamp (t.ff + t.ffOffset, 0.0f, 1.0f);
    s.tilt = std::clamp (t.tilt + t.tiltOffset, 0.0f, 3.0f);
    s.lowCut = std::clamp (t.lowCut, 0.0f, 500.0f);
    s.normalise = normalise;
    s.positive = positive;
    return s;
}

float CombIcon::wetGain (const Settings& s) noexcept
{
    if (! s.normalise)
        return 1.0f;
    // A negative comb's first peak lies at half its frequency.
    const float first = s.positive ? s.frequency : s.frequency / 2.0f;
    // e is the loop gain at the first peak. An e of 0 leaves the wet level at 1, and 0.5 lowers it
    // to about 0.66; the cap keeps the result above zero.
    const float e = std::min (s.feedback * loopGain (first, s), 0.999f);
    return std::pow (1.0f - e * e, 0.25f) * std::sqrt (1.0f - e);
}

void CombIcon::computePicture (Picture& out, const Settings& s) const noexcept
{
    const float axis = std::max (span, 100.0f);
    const float gain = wetGain (s);
    // The tooth shape is that of at most 0.8 of feedback; the true peak and valley set its height.
    const float g = std::min (0.8f, s.feedback);
    // The limited copy gets its own wet gain, so its curve, peak and valley are all measured on
    // the same scale.
    auto limited = s;
    limited.feedback = g;
    const float gain2 = wetGain (limited);

    for (size_t i = 0; i < out.curve.size(); ++i)
    {
        // Points are evenly spaced in Hz, and the first is moved up to 1 Hz to keep log2 in
        // loopGain finite.
        const float f = std::max (1.0f, (float) i / 384.0f * axis);
        const float w = loopGain (f, s);
        const float a = s.ff * w;
        const float theta = twoPi * f / std::max (s.frequency, 1.0f);
        // The sign decides where teeth fall: positive combs peak at multiples of the frequency,
        // negative ones halfway between.
        const float c = s.positive ? g * w : -g * w;
        const float numRe = 1.0f + a * std::cos (theta), numIm = a * std::sin (theta);
        const float denRe = 1.0f - c * std::cos (theta), denIm = c * std::sin (theta);
        // The size of (1 + a e^(i theta)) / (1 - c e^(i theta)), times the wet gain.
        const float m = std::max (std::sqrt (numRe * numRe + numIm * numIm) * gain2 / std::sqrt (denRe * denRe + denIm * denIm), 1.0e-9f);
        const float truePeak = levelOf (gain * (1.0f + a) / std::max (1.0f - s.feedback * w, 1.0e-4f));
        const float limitedPeak = levelOf (gain2 * (1.0f + a) / std::max (1.0f - g * w, 1.0e-4f));
        const float trueValley = levelOf (gain * std::abs (1.0f - a) / (1.0f + s.feedback * w));
        const float limitedValley = levelOf (gain2 * std::abs (1.0f - a) / (1.0f + g * w));
        const float divisor = limitedPeak - limitedValley;
        // k is the point's place between the limited valley (0) and peak (1), in dB. A flat
        // response has no range to divide by and takes 0.
        const float k = divisor > 1.0e-4f ? (dB (m) - limitedValley) / divisor : 0.0f;
        // Stretches the limited shape to the true range. With feedback 0.95, no feed-forward, no
        // normalising and w = 1, a limited peak of 14 dB has k = 1 and is raised to 26 dB, which
        // heightOf then clamps.
        out.curve[i] = heightOf (trueValley + k * (truePeak - trueValley));
    }

    // 30.6 times frequency over axis measures the tooth spacing. At 4 or more m is 0 and the curve
    // shows alone; at 2 or less it is 1 and the band takes over; 3 gives an even mix.
    float m = std::clamp ((s.frequency / axis * -0.9f * 34.0f + 4.0f) * 0.5f, 0.0f, 1.0f);
    m = m * m * (3.0f - 2.0f * m);
    for (size_t j = 0; j < out.top.size(); ++j)
    {
        const float f = std::max (1.0f, (float) j / 96.0f * axis);
        const float w = loopGain (f, s);
        const float a = s.ff * w;
        out.top[j] = heightOf (dB (std::max (gain * (1.0f + a) / std::max (1.0f - s.feedback * w, 1.0e-4f), 1.0e-9f)));
        out.bottom[j] = heightOf (dB (std::max (gain * std::abs (1.0f - a) / (1.0f + s.feedback * w), 1.0e-9f)));
        // The weight depends on the comb frequency and the axis alone, so each entry of one
        // picture holds the same value.
        out.fade[j] = m;
    }
}

void CombIcon::computePictures() noexcept
{
    computePicture (pictures[0], settingsFor (false, polarity));
    computePicture (pictures[1], settingsFor (true, polarity));
    // Pictures 2 and 3 hold the old polarity and are drawn only while the fade runs, so they are
    // left stale afterwards.
    if (morph < 1.0f)
    {
        computePicture (pictures[2], settingsFor (false, previousPolarity));
        computePicture (pictures[3], settingsFor (true, previousPolarity));
    }
}

bool CombIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // t holds the values to reach; the member targets holds the eased ones that are drawn.
    const auto t = read();
    bool changed = false;
    if (t.positive != polarity)
    {
        previousPolarity = polarity;
        polarity = t.positive;
        morph = 0.0f;
        changed = true;
    }
    // Unlike polarity, this switch takes effect at once, without a fade.
    if (t.normalise != normalise)
    {
        normalise = t.normalise;
        changed = true;
    }
    auto& v = targets;
    // Each approach call stands before || so that no value is skipped once another has changed.
    changed = dyn::approach (v.pitch, t.pitch, c.value, 0.002f) || changed;
    changed = dyn::approach (v.feedback, t.feedback, c.value, 0.0005f) || changed;
    changed = dyn::approach (v.dampingPitch, t.dampingPitch, c.value, 0.005f) || changed;
    changed = dyn::approach (v.spread, t.spread, c.value, 0.001f) || changed;
    changed = dyn::approach (v.ff, t.ff, c.value, 0.001f) || changed;
    changed = dyn::approach (v.tilt, t.tilt, c.value, 0.005f) || changed;
    changed = dyn::approach (v.lowCut, t.lowCut, c.value, 0.5f) || changed;
    changed = dyn::approach (v.pitchOffset, t.pitchOffset, c.mod, 0.002f) || changed;
    changed = dyn::approach (v.feedbackOffset, t.feedbackOffset, c.mod, 0.0005f) || changed;
    changed = dyn::approach (v.dampingPitchOffset, t.dampingPitchOffset, c.mod, 0.005f) || changed;
    changed = dyn::approach (v.spreadOffset, t.spreadOffset, c.mod, 0.001f) || changed;
    changed = dyn::approach (v.ffOffset, t.ffOffset, c.mod, 0.001f) || changed;
    changed = dyn::approach (v.tiltOffset, t.tiltOffset, c.mod, 0.005f) || changed;

    // A 20 ms frame of a 200 ms fade adds 0.1. The frame that reaches 1 still falls through to
    // recompute and report a change, so the finished picture gets drawn.
    if (morph < 1.0f)
        morph = morphMs <= 0.0f ? 1.0f : std::min (1.0f, morph + 1000.0f * dtSeconds / morphMs);
    else if (! changed)
        return false;
    computePictures();
    return true;
}

void CombIcon::paintPicture (juce::Graphics& g, juce::Rectangle<float> area, const Picture& picture, juce::Colour colour,
                             float strokeWidth) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float x0 = x + 0.05f * w, x1 = x + 0.95f * w;
    const auto gradient = [&] (bool envelope, float scale) {
        const auto stop = [&] (int k) {
            const float fade = picture.fade[(size_t) k];
            // Band and curve share the colour's alpha between them, fade to one and the rest to
            // the other.
            const float a = (float) colour.getAlpha() * scale * (envelope ? fade : 1.0f - fade);
            return colour.withAlpha ((juce::uint8) dsp::roundedIndex (a, 0, 255));
        };
        juce::ColourGradient fill (stop (0), x0, 0.0f, stop (96), x1, 0.0f, false);
        // Stops 1, 9 and so on up to 89 join the two ends, which the constructor already set.
        for (int k = 1; k < 96; k += 8)
            fill.addColour ((double) k / 96.0, stop (k));
        return fill;
    };
    // Dividing by last puts the 97-point envelope and the 385-point curve on the same axis.
    const auto pointAt = [&] (int index, int last, float height) {
        return juce::Point<float> (x + w * (((float) index / (float) last) * 0.9f + 0.05f), y + h * height);
    };
    const juce::PathStrokeType stroke (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (picture.fade[0] > 0.001f || picture.fade[96] > 0.001f)
    {
        juce::Path top;
        top.startNewSubPath (pointAt (0, 96, picture.top[0]));
        for (int j = 1; j <= 96; ++j)
            top.lineTo (pointAt (j, 96, picture.top[(size_t) j]));
        auto band = top;
        // Goes back along the valleys from right to left, so the closed shape encloses the space
        // between the two envelopes.
        for (int j = 96; j >= 0; --j)
            band.lineTo (pointAt (j, 96, picture.bottom[(size_t) j]));
        band.closeSubPath();
        g.setGradientFill (gradient (true, 0.42f));
        g.fillPath (band);
        g.setGradientFill (gradient (true, 1.0f));
        g.strokePath (top, juce::PathStrokeType (0.8f * strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    if (picture.fade[0] < 0.999f || picture.fade[96] < 0.999f)
    {
        juce::Path curve;
        curve.startNewSubPath (pointAt (0, 384, picture.curve[0]));
        for (int i = 1; i <= 384; ++i)
            curve.lineTo (pointAt (i, 384, picture.curve[(size_t) i]));
        g.setGradientFill (gradient (false, 1.0f));
        g.strokePath (curve, stroke);
    }
}

void CombIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float t = dyn::strokeWidth (area.getHeight());
    const auto light = dyn::light (accent);
    // The right channel fades in as the spread goes from 0.01 to 0.06, so equal channels show a
    // single trace.
    const float q = std::clamp ((targets.spread + targets.spreadOffset - 0.01f) / 0.05f, 0.0f, 1.0f);
    // Eases the fade at both ends: a morph of 0.25 gives about 0.15, and 0.5 gives 0.5.
    const float e = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * morph);
    // The right picture goes first so that the left one lies on top.
    const auto pairOf = [&] (const Picture& leftPicture, const Picture& rightPicture, float weight) {
        if (q > 0.0f)
            paintPicture (g, area, rightPicture, dyn::withAlpha (light, q * weight), 0.85f * t);
        paintPicture (g, area, leftPicture, dyn::withAlpha (accent, weight), t);
    };
    // Old and new weights add up to 1, with the old pair drawn underneath.
    if (morph < 1.0f && 1.0f - e > 0.0f)
        pairOf (pictures[2], pictures[3], 1.0f - e);
    const float shown = morph < 1.0f ? e : 1.0f;
    if (shown > 0.0f)
        pairOf (pictures[0], pictures[1], shown);
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_CombFilter = registerIconClass<CombIcon> (pid::Comb);
} // namespace
} // namespace tolvar::ui
