/*
 * Computes the wave a sine becomes after the distortion, by shaping one period in time and
 * filtering its harmonics in frequency. Parameters pass from read through the smoothed values and
 * offsets to computeTarget, which has computeWave fill targetWave; advance then blends that with
 * fromWave into shownWave, the only wave paint uses. Mode changes restart the blend, while knob
 * movements recompute the target directly. computeWave is static and keeps no icon state, so its
 * result depends on its arguments and the fixed tables alone.
 */
#include "ui/icons/DistortionIcon.h"

#include "MasterDriveEngine.h"
#include "dsp/ClampedIndex.h"
#include "effects/Distortion.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>
#include <complex>

namespace tolvar::ui
{
namespace
{
    using Complex = std::complex<float>;
    constexpr Complex j1 { 0.0f, 1.0f };

    struct Tables
    {
        std::array<float, 256> sine {}, cosine {};
        Tables()
        {
            // One cycle in 256 steps serves every harmonic, since the phase of harmonic k at
            // sample n is entry k * n modulo 256.
            for (size_t n = 0; n < 256; ++n)
            {
                sine[n] = std::sin (juce::MathConstants<float>::twoPi * (float) n / 256.0f);
                cosine[n] = std::cos (juce::MathConstants<float>::twoPi * (float) n / 256.0f);
            }
        }
    };

    const Tables& tables()
    {
        static const Tables t;
        return t;
    }

    // Analog second-order shelves with Q 0.7.
    Complex lowShelf (float f, float fc, float dB) noexcept
    {
        // a is the square root of the shelf's gain: far below fc the response tends to a * a, far
        // above it to 1. The high shelf mirrors this.
        const float a = std::pow (10.0f, dB / 40.0f), w = f / fc, k = std::sqrt (a) * w / 0.7f;
        return a * Complex (a - w * w, k) / Complex (1.0f - a * w * w, k);
    }

    Complex highShelf (float f, float fc, float dB) noexcept
    {
        const float a = std::pow (10.0f, dB / 40.0f), w = f / fc, k = std::sqrt (a) * w / 0.7f;
        return a * Complex (1.0f - a * w * w, k) / Complex (a - w * w, k);
    }

    Complex butterworthLowPass (float f, float cutoff) noexcept
    {
        // At the cutoff w is 1 and the magnitude 0.707, or -3 dB.
        const float w = f / cutoff;
        return 1.0f / Complex (1.0f - w * w, std::sqrt (2.0f) * w);
    }

    float pitchOf (float hz) noexcept
    {
        // Zero and negative frequencies land on 20 Hz too, so the logarithm stays finite.
        return hz < 20.0f ? std::log2 (20.0f) : std::log2 (std::min (hz, 20000.0f));
    }

    float roundHalfAway (float x) noexcept
    {
        return std::round (x);
    }
} // namespace

DistortionIcon::DistortionIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Distortion);
    modeRaw = dyn::rawOf (tree, prefix + "mode");
    driveParam = dyn::Bound::of (tree, engine, prefix + "drive");
    toneParam = dyn::Bound::of (tree, engine, prefix + "tone");
    lowCutParam = dyn::Bound::of (tree, engine, prefix + "lowCut");
    highCutParam = dyn::Bound::of (tree, engine, prefix + "highCut");
    const auto r = read();
    // Taking the first reading unsmoothed makes the icon open at its settings instead of gliding
    // there.
    values = r.targets;
    offsets = r.offsets;
    mode = r.mode;
    computeTarget();
    fromWave = shownWave = targetWave;
}

DistortionIcon::Reading DistortionIcon::read() const noexcept
{
    const float d = driveParam.value (50.0f), t = toneParam.value (0.0f);
    const float low = lowCutParam.value (20.0f), high = highCutParam.value (20000.0f);
    Reading r {};
    r.targets = { d, t, pitchOf (low), pitchOf (high) };
    // Cutoff offsets are distances in octaves from the base value, so a 100 Hz cut modulated to
    // 200 Hz has offset 1. Keeping them apart lets base and modulation glide at their own rates.
    r.offsets = { driveParam.offset (d), toneParam.offset (t), pitchOf (lowCutParam.shown (low)) - r.targets[2],
                  pitchOf (highCutParam.shown (high)) - r.targets[3] };
    r.mode = dsp::clampedIndex (roundHalfAway (dyn::load (modeRaw, 0.0f)), 0, 17);
    return r;
}

void DistortionIcon::computeTarget() noexcept
{
    // Percentages become fractions and octaves become Hz only here, after smoothing. Modulation
    // can push the sums out of range; computeWave clamps drive and tone.
    computeWave (targetWave, mode, (values[0] + offsets[0]) * 0.01f, (values[1] + offsets[1]) * 0.01f,
                 std::exp2 (values[2] + offsets[2]), std::exp2 (values[3] + offsets[3]));
}

bool DistortionIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const auto r = read();
    const bool modeChanged = r.mode != mode;
    if (modeChanged)
    {
        // Starting from the wave on screen keeps a second mode change in mid-morph free of jumps.
        fromWave = shownWave;
        morph = 0.0f;
        mode = r.mode;
    }
    bool moved = false;
    for (size_t lane = 0; lane < 4; ++lane)
    {
        // The first two lanes are in percent and the cutoffs in octaves, hence the much finer snap
        // for the latter.
        const float snap = lane < 2 ? 0.05f : 0.002f;
        // approach comes before the or, so each lane keeps moving whatever the earlier ones
        // reported.
        moved = dyn::approach (values[lane], r.targets[lane], c.value, snap) || moved;
        moved = dyn::approach (offsets[lane], r.offsets[lane], c.mod, snap) || moved;
    }
    // The frame that brings morph to 1 still draws the finished wave. After that, frames without
    // movement return early and skip the costly harmonic sums.
    if (morph < 1.0f)
        morph = morphMs <= 0.0f ? 1.0f : std::min (1.0f, morph + 1000.0f * dtSeconds / morphMs);
    else if (! modeChanged && ! moved)
        return false;

    computeTarget();
    const float ease = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * morph);
    for (size_t n = 0; n < shownWave.size(); ++n)
        shownWave[n] = fromWave[n] + (targetWave[n] - fromWave[n]) * ease;
    return true;
}

void DistortionIcon::computeWave (Wave& out, int modeIn, float drive, float tone, float lowCutHz, float highCutHz) noexcept
{
    const auto& t = tables();
    drive = std::clamp (drive, 0.0f, 1.0f);
    tone = std::clamp (tone, -1.0f, 1.0f);
    // Modes 0 to 11 are drive modes, and 12 to 17 select rows 0 to 5 of the colour table.
    const int m = std::clamp (modeIn, 0, 17);
    const auto driveMode = (MasterSection::DriveMode) std::clamp (modeIn, 0, 11);
    const bool voicing = m >= 12;

    // A test tone of 200 Hz for the drive modes and 1 kHz for the voicings, with its harmonics to 20 kHz.
    const float f0 = voicing ? 1000.0f : 200.0f;
    // This gives 100 harmonics of 200 Hz or 20 of 1 kHz. Both stay below 128, the highest that 256
    // samples can resolve, and within the 101-entry spectra.
    const int harmonics = std::min (100, (int) (20000.0f / f0));

    float g = 1.0f;
    if (lowCutHz > 20.5f)
    {
        const float r = f0 / lowCutHz;
        // The input is a single sine, so the second-order low cut reduces to its gain at f0: 0.707
        // when the cut sits on the tone. Its phase can be dropped because the wave is realigned
        // later.
        g = std::abs (Complex (-r * r, 0.0f) / Complex (1.0f - r * r, std::sqrt (2.0f) * r));
    }
    // Adaptive ignores the low cut and takes a full-scale sine, Dynamic keeps just the low cut,
    // and the other modes also go in 12 dB lower.
    if (m == MasterSection::Adaptive)
        g = 1.0f;
    else if (m != MasterSection::Dynamic)
        g *= 0.251188636f;

    std::array<float, 256> y {};
    float wet = 1.0f;
    // The filters each harmonic passes, before the high cut.
    const auto shelves = MasterSection::driveToneShelves (driveMode, drive, tone);
    const DistortionEffect::Color* row = voicing ? &DistortionEffect::colorTable[(size_t) (m - 12)] : nullptr;
    DistortionColor::Point p {};
    if (voicing)
    {
        // Drive spans four segments between five table points. 0.6 gives 2.4, hence point 2
        // blended 40 percent towards point 3; full drive gives segment 3 with lambda 1, which is
        // the last point.
        const float tt = 4.0f * drive;
        const int k = dsp::clampedIndex (tt, 0, 3);
        const float lambda = std::clamp (tt - (float) k, 0.0f, 1.0f);
        const auto& a = row->points[(size_t) k];
        const auto& b = row->points[(size_t) k + 1];
        const auto mix = [lambda] (float u, float v) { return u + lambda * (v - u); };
        p = { mix (a.driveDb, b.driveDb), mix (a.outputDb, b.outputDb), mix (a.bias, b.bias), mix (a.knee, b.knee),
              mix (a.lowPreDb, b.lowPreDb), mix (a.highPreDb, b.highPreDb), mix (a.lowPostDb, b.lowPostDb), mix (a.highPostDb, b.highPostDb) };

        // The pre-shelves also act on the lone test tone, so their magnitude at 1000 Hz, the
        // voicings' f0, folds into one gain.
        const float gain = std::pow (10.0f, p.driveDb / 20.0f)
                           * std::abs (lowShelf (1000.0f, row->lowHz, p.lowPreDb) * highShelf (1000.0f, row->highHz, p.highPreDb)) * g;
        const float knee = std::max (p.knee, 0.5f);
        const auto sat = [knee] (float v) {
            const float size = std::abs (v);
            // Both branches compute the same curve, which tends to 1 in size. Raising only values
            // up to 1 to a positive power, or larger ones to a negative power, keeps a hard knee
            // from overflowing.
            if (size <= 1.0f)
                return v / std::pow (1.0f + std::pow (size, knee), 1.0f / knee);
            return (v < 0.0f ? -1.0f : 1.0f) / std::pow (std::pow (size, -knee) + 1.0f, 1.0f / knee);
        };
        // Dividing by the slope at the bias point gives small signals unity gain through the
        // shaper, whatever the bias. The floor keeps the result finite where the curve is almost
        // flat.
        const float norm = 1.0f / std::max ((sat (p.bias + 0.001f) - sat (p.bias - 0.001f)) / 0.002f, 0.000001f);
        for (size_t n = 0; n < 256; ++n)
            y[n] = (sat (gain * t.sine[n] + p.bias) - sat (p.bias)) * norm;
        // The shaped signal takes over completely from drive 0.25; at 0.1 it is 40 percent.
        wet = std::min (1.0f, 4.0f * drive);
    }
    else if (m == MasterSection::Degrade)
    {
        // Resolution falls from 10 bits to 4 as drive rises, so the step grows from about 0.002 to
        // 0.125. At full drive a peak of 0.251 rounds to two steps, 0.25.
        const float step = 2.0f / std::exp2 (10.0f - 6.0f * drive);
        for (size_t n = 0; n < 256; ++n)
            y[n] = step * roundHalfAway (g * t.sine[n] / step);
    }
    else
    {
        const auto shape = MasterSection::DriveEngine::Shape::make (driveMode, drive);
        for (size_t n = 0; n < 256; ++n)
            y[n] = shape.curve (g * t.sine[n]);
    }

    const auto highCut = [highCutHz] (float f) { return highCutHz < 19999.0f ? butterworthLowPass (f, highCutHz) : Complex (1.0f); };
    const auto weight = [&] (float f) -> Complex {
        Complex h;
        if (voicing)
        {
            // Tone tilts the spectrum: at 1 the lows drop by 6 dB and the highs rise by 6 dB, and
            // negative values do the reverse.
            h = std::pow (10.0f, p.outputDb / 20.0f) * lowShelf (f, row->lowHz, p.lowPostDb) * highShelf (f, row->highHz, p.highPostDb)
                * lowShelf (f, 448.0f, -6.0f * tone) * highShelf (f, 1243.0f, 6.0f * tone);
        }
        else
        {
            const float gl = std::pow (10.0f, shelves.lowGainDb / 20.0f), gh = std::pow (10.0f, shelves.highGainDb / 20.0f);
            const float l = f / shelves.lowFreq, hh = f / shelves.highFreq;
            // First-order shelves: the left factor runs from gl at low frequencies to 1, the right
            // one from 1 to gh at high frequencies.
            h = (Complex (gl, l) / Complex (1.0f, l)) * (Complex (1.0f, gh * hh) / Complex (1.0f, hh));
        }
        return h * highCut (f);
    };

    std::array<Complex, 101> spectrum {};
    for (int k = 1; k <= harmonics; ++k)
    {
        Complex sum;
        for (int n = 0; n < 256; ++n)
        {
            // The mask wraps the phase into the table: harmonic 3 at sample 100 gives 300, which
            // reads entry 44.
            const auto at = (size_t) ((k * n) & 255);
            sum += y[(size_t) n] * Complex (t.cosine[at], -t.sine[at]);
        }
        // Dividing by half the sample count yields amplitudes, so a unit sine comes out as -j. The
        // constant term is not collected, which removes any offset the bias leaves.
        const Complex ck = sum / 128.0f;
        // Near-zero harmonics stay exactly zero, which spares their filter weights here and lets
        // the synthesis loop skip them.
        if (std::abs (ck.real()) + std::abs (ck.imag()) >= 0.0000001f)
            spectrum[(size_t) k] = wet * ck * weight ((float) k * f0);
    }
    // A clean sine of height g is -j times g in this convention, so it adds straight to the
    // fundamental.
    if (voicing && wet < 1.0f)
        spectrum[1] += (1.0f - wet) * g * -j1 * highCut (f0);   // the clean tone, through the high cut only

    // phi is how far the fundamental leads a plain sine. Turning harmonic k by k times phi shifts
    // the whole wave in time, so its shape survives and it starts each period like a rising sine.
    const float phi = std::abs (spectrum[1]) > 0.0f ? std::atan2 (spectrum[1].imag(), spectrum[1].real()) + juce::MathConstants<float>::halfPi
                                                    : 0.0f;
    std::array<Complex, 101> aligned {};
    for (int k = 1; k <= harmonics; ++k)
        aligned[(size_t) k] = spectrum[(size_t) k] * std::polar (1.0f, -(float) k * phi);

    float peak = 0.0f;
    for (int n = 0; n < 256; ++n)
    {
        float v = 0.0f;
        for (int k = 1; k <= harmonics; ++k)
        {
            const auto& yk = aligned[(size_t) k];
            if (yk == Complex())
                continue;
            const auto at = (size_t) ((k * n) & 255);
            v += yk.real() * t.cosine[at] - yk.imag() * t.sine[at];
        }
        out[(size_t) n] = v;
        peak = std::max (peak, std::abs (v));
    }
    // The wave is scaled to peak 1 whatever its level. If next to nothing is left, as when coarse
    // steps round a quiet tone to zero, the factor 0 draws a flat line and avoids dividing by
    // zero.
    const float scale = peak > 0.001f * g ? 1.0f / peak : 0.0f;
    for (size_t n = 0; n < 256; ++n)
        out[n] *= scale;
    // Repeating the first sample carries the drawn line to the end of the period.
    out[256] = out[0];
}

void DistortionIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Path curve;
    for (size_t n = 0; n < shownWave.size(); ++n)
    {
        const juce::Point<float> point { x + (0.05f + 0.9f * (float) n / 256.0f) * w,
                                         y + std::clamp (0.5f - 0.38f * shownWave[n], 0.05f, 0.95f) * h };
        if (n == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }
    // The fill is strongest where the wave swings far from the centre line.
    auto fill = curve;
    // Closing along the centre line confines the fill to the space between wave and axis, on
    // either side.
    fill.lineTo (x + 0.95f * w, y + 0.5f * h);
    fill.lineTo (x + 0.05f * w, y + 0.5f * h);
    fill.closeSubPath();
    juce::ColourGradient shade (dyn::withAlpha (accent, 0.22f), 0.0f, y + 0.1f * h, dyn::withAlpha (accent, 0.22f), 0.0f, y + 0.9f * h, false);
    shade.addColour (0.5, accent.withAlpha ((juce::uint8) 0));
    g.setGradientFill (shade);
    g.fillPath (fill);
    // The line is stroked after the fill so that it stays on top at full strength.
    dyn::stroke (g, curve, accent, dyn::strokeWidth (h));
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Distortion = registerIconClass<DistortionIcon> (pid::Distortion);
} // namespace
} // namespace tolvar::ui
