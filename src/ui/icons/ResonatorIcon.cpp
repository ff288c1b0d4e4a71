/*
 * Draws four voices as strings that swing with their live peaks. targets reads the parameters, and
 * advance eases the drawn pitches, note, brightness, spread and unison amount towards them. It
 * also turns the published peaks into levels and runs the clock while a string sounds. paint takes
 * the resting layout from strings and adds the swing from the levels and the clock.
 */
#include "ui/icons/ResonatorIcon.h"

#include "ModulationEngine.h"
#include "effects/Resonator.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Resonator = registerIconClass<ResonatorIcon> (pid::Resonator);

    // The strings swing at 2.2, 2.57, 2.94 and 3.31 Hz: all whole cycles in 100 s, so the clock
    // wraps there without a jump.
    constexpr float clockPeriod = 100.0f;

    // A voice's peak as a display level: -50 dB and below 0, -20 dB and above 1.
    float levelOf (float peak) noexcept
    {
        // A NaN would pass through the clamp below and stay in the smoothed level, so it counts as
        // silence.
        if (! std::isfinite (peak))
            return 0.0f;
        // The range is 30 dB wide: a peak of 0.01 is -40 dB and gives 0.33. The floor keeps the
        // logarithm finite at a peak of 0.
        return std::clamp ((20.0f * std::log10 (std::max (peak, 0.000001f)) + 50.0f) / 30.0f, 0.0f, 1.0f);
    }

} // namespace

ResonatorIcon::ResonatorIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Resonator);
    noteParam = dyn::Bound::of (tree, engine, prefix + "note");
    chordRaw = tree.getRawParameterValue (prefix + "chord");
    brightnessParam = dyn::Bound::of (tree, engine, prefix + "brightness");
    spreadParam = dyn::Bound::of (tree, engine, prefix + "spread");
    feeds = dyn::readoutsOf (engine, slot);

    // The drawn values start at their targets, so a new icon stands in place instead of gliding in
    // from 0.
    const auto t = targets();
    note = t.note;
    pitches = chordTargets (t.note, t.chord);
    unison = t.chord == 0 ? 1.0f : 0.0f;
    brightness = t.brightness;
    spread = t.spread;
    if (feeds != nullptr)
        for (int k = 0; k < numVoices; ++k)
            lastFeed[(size_t) k] = dyn::readoutOf (feeds, k);
}

ResonatorIcon::Targets ResonatorIcon::targets() const noexcept
{
    const float chord = chordRaw != nullptr ? chordRaw->load (std::memory_order_relaxed) : 4.0f;
    // The chord is checked and clamped before rounding, which keeps the conversion to int in
    // range; a missing or non-finite value gives choice 4.
    return { noteParam.current (48.0f),
             std::isfinite (chord) ? (int) std::lround (std::clamp (chord, -1.0f, 100.0f)) : 4,
             brightnessParam.current (0.6f), spreadParam.current (0.5f) };
}

std::array<float, ResonatorIcon::numVoices> ResonatorIcon::chordTargets (float root, int chord) noexcept
{
    std::array<float, numVoices> out {};
    // A choice outside the table takes the nearest row. Row 0 is the unison, the one row that gets
    // the detune.
    const auto row = (size_t) std::clamp (chord, 0, ResonatorCore::numChords - 1);
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = root + (float) ResonatorCore::chordIntervals[row][k] + (row == 0 ? ResonatorCore::unisonDetune[k] : 0.0f);
    return out;
}

bool ResonatorIcon::advance (float dtSeconds)
{
    const auto t = targets();
    const auto c = coefficients (dtSeconds);
    // Levels fall with a 120 ms time constant of their own and rise at the quicker response chosen
    // below.
    const float falling = smoothingCoefficient (dtSeconds, 120.0f);

    bool changed = false;
    const auto goal = chordTargets (t.note, t.chord);
    for (size_t k = 0; k < pitches.size(); ++k)
        changed = dyn::approach (pitches[k], goal[k], c.value, 0.01f) || changed;
    changed = dyn::approach (note, t.note, c.value, 0.01f) || changed;
    changed = dyn::approach (brightness, t.brightness, c.value, 0.001f) || changed;
    changed = dyn::approach (spread, t.spread, c.value, 0.001f) || changed;
    changed = dyn::approach (unison, t.chord == 0 ? 1.0f : 0.0f, c.value, 0.001f) || changed;

    bool sounding = false;
    for (int k = 0; k < numVoices; ++k)
    {
        const auto i = (size_t) k;
        const float v = dyn::readoutOf (feeds, k);
        bool fresh = true;
        // An exactly repeated peak suggests that the effect has stopped publishing. The first 15
        // repeats still count, about a quarter of a second at 60 frames per second; from the 16th
        // on the voice falls to silence.
        if (v == lastFeed[i])
        {
            fresh = staleFrames[i] < 15;
            // The count stops at 1000, so a long idle spell cannot overflow it.
            staleFrames[i] = std::min (staleFrames[i], 999) + 1;
        }
        else
        {
            staleFrames[i] = 0;
            lastFeed[i] = v;
        }
        const float target = fresh ? levelOf (v) : 0.0f;
        changed = dyn::approach (levels[i], target, target > levels[i] ? c.mod : falling, 0.002f) || changed;
        sounding = sounding || levels[i] > 0.0f;
    }

    if (sounding)
    {
        // The clock stands still while all levels are 0. The swing is scaled by the level, so
        // strings pick up from there without a jump.
        clock = std::fmod (clock + dtSeconds, clockPeriod);
        return true;
    }
    return changed;
}

std::array<ResonatorIcon::Standing, ResonatorIcon::numVoices> ResonatorIcon::strings() const noexcept
{
    float span = 0.0f;
    for (float p : pitches)
        span = std::max (span, p - note);
    // Moves the group left by half its width to centre it: a chord spanning 12 semitones has its
    // outer feet at 0.38 and 0.62. The 9 stands for the unison's three gaps of 0.06, which equal 9
    // semitones at this scale.
    const float centring = -0.5f * (span + 9.0f * unison);
    std::array<Standing, numVoices> out {};
    for (size_t k = 0; k < out.size(); ++k)
    {
        const float d = std::clamp (pitches[k] - note, 0.0f, 36.0f);
        // 36 semitones cover 0.72 of the width. In unison the pitches nearly coincide, so the last
        // term sets the feet 0.06 apart; it fades as a chord takes over.
        out[k].foot = 0.5f + (d + centring) * 0.72f / 36.0f + 0.06f * (float) k * unison;
        // Note 24 and below stand at 0.78, note 72 at 0.53, and note 120 and above at 0.28.
        out[k].height = pitches[k] < 24.0f ? 0.78f : 0.78f - (std::min (pitches[k], 120.0f) - 24.0f) / 192.0f;
        // The voices lean by -1, -1/3, 1/3 and 1 times the spread, up to 0.06 of the width.
        out[k].lean = (2.0f * (float) k / 3.0f - 1.0f) * spread * 0.06f;
    }
    return out;
}

void ResonatorIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float ws = 0.8f * dyn::strokeWidth (area.getHeight());
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (dyn::withAlpha (accent, 0.45f));
    g.drawLine (x + 0.06f * w, y + 0.92f * h, x + 0.94f * w, y + 0.92f * h, ws);

    const auto standing = strings();
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    for (int k = 0; k < numVoices; ++k)
    {
        const auto i = (size_t) k;
        const float foot = standing[i].foot, height = standing[i].height, lean = standing[i].lean;
        const float swing = 0.055f * levels[i] * std::sin (twoPi * (2.2f + 0.37f * (float) k) * clock);

        juce::Path string;
        for (int j = 0; j <= 24; ++j)
        {
            const float t = (float) j / 24.0f;
            // Both sines are 0 at the foot and the top, so the ends stay fixed while the middle
            // swings. Brightness mixes in the second mode, which bends the halves opposite ways.
            const float u = foot + lean * t
                            + swing * (std::sin (juce::MathConstants<float>::pi * t) + 0.45f * brightness * std::sin (twoPi * t));
            const juce::Point<float> p (x + u * w, y + (0.92f - height * t) * h);
            if (j == 0)
                string.startNewSubPath (p);
            else
                string.lineTo (p);
        }
        dyn::stroke (g, string, dyn::withAlpha (accent, 0.65f + 0.35f * levels[i]), ws);

        g.setColour (accent);
        const float dot = 1.8f * ws;
        // The dot needs no swing term, since the string's top does not move.
        g.fillEllipse (x + (foot + lean) * w - 0.5f * dot, y + (0.92f - height) * h - 0.5f * dot, dot, dot);
    }
}
} // namespace tolvar::ui
