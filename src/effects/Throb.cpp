/*
 * Multiplies audio by a repeating gain pattern, optionally behind a compressor and transfer curve.
 * ThrobEffect::process reads the settings and hands the whole block to the core, which condenses
 * them into a Pattern, advances a phase counted in cycles sample by sample, asks gainAt for a gain
 * per channel and smooths it before use. A level follower can bend the pattern's speed and depth,
 * and its last value also decides whether the next block may snap to the song position. prepare
 * must run before process, because it derives the steps that depend on the sample rate.
 */
#include "effects/Throb.h"

#include "ModulationEngine.h"
#include "dsp/Conversions.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    using valueText::nearest;

    // Zero reads "0"; either side names its direction and shows its magnitude × scale in percent.
    juce::String signedPercent (float v, float scale, const char* positive, const char* negative)
    {
        if (v == 0.0f)
            return "0";
        return juce::String (v > 0.0f ? positive : negative) + nearest (std::abs (v) * scale) + " %";
    }

    // The scales turn the end of each range into 100 %: groove 0.25 × 400 here, feel 0.5 × 200
    // below.
    juce::String grooveText (float v) { return signedPercent (v, 400.0f, "Swing ", "Shuffle "); }
    juce::String feelText (float v) { return signedPercent (v, 200.0f, "Drag ", "Rush "); }

    juce::String timeText (float v)
    {
        const float ms = knobSweep (v, 0.1f, 50000.0f);
        return (ms < 10.0f ? juce::String (ms, 1) : nearest (ms)) + " ms";
    }

    // The custom points feed the pattern through bindings of their own.
    constexpr ReadElsewhere customPattern { "the custom pattern's own binding" };

    // One raised-cosine cycle over the leading points, fully open after them.
    float customDefault (int point)
    {
        if (point >= ThrobEffect::numLeadingCustomPoints)
            return 1.0f;
        // 0.015625 is 1/64 of a turn per point: point 0 gives 1, point 16 gives 0.5 and point 32
        // gives 0.
        return 0.5f + 0.5f * std::cos (static_cast<float> (point) * 6.2831855f * 0.015625f);
    }
} // namespace

namespace
{
    // One cycle's length in quarter notes, by rhythm; a bar is four quarter notes whatever the metre.
    constexpr double beatsOf[] = { 0.0625, 0.125, 0.25, 0.5, 1, 1.5, 2, 4, 8, 16, 32, 48, 64 };

    // The level term and deep floor of a style row; only "Clean" and "Dirt" carry one.
    struct StyleOffset
    {
        // An amount of 0 switches off both the level term and the deep floor, whatever the other
        // fields hold.
        float amount, exponent, deepFloorDb;
        bool dcBeforeLevelTerm;
    };

    // Rows run by style index minus one, the same order as tremStyles, so a style added or moved
    // there must change here too.
    constexpr std::array<StyleOffset, 8> styleOffsets { {
        { 0.0151f, 1.96f, -90.0f, true },
        { 0.0f, 1.0f, 0.0f, false },
        { 0.0f, 1.0f, 0.0f, false },
        { 0.085f, 1.75f, -90.0f, false },
        { 0.0f, 1.0f, 0.0f, false },
        { 0.0f, 1.0f, 0.0f, false },
        { 0.0f, 1.0f, 0.0f, false },
        { 0.0f, 1.0f, 0.0f, false },
    } };

    // 10^(25/20) - 1: the envelope mode's dynamics run from the threshold to 25 dB above it.
    constexpr float envelopeSpan = 16.782795f;

    // Sweeps exponentially from 0.1 ms at 0 to 5 s at 1; the default 0.8 gives about 0.57 s.
    // Values outside 0 .. 1 hold the ends.
    float followerSeconds (float v) noexcept { return v < 0.0f ? 0.0001f : 0.0001f * std::pow (50000.0f, std::min (v, 1.0f)); }

    // The share of the remaining distance that a one-pole follower covers per sample, so about 63
    // % of a jump is done after the given time. For 1 ms at 48 kHz it is about 0.0206.
    float toStep (float seconds, double sampleRate) noexcept
    {
        return static_cast<float> (1.0 - std::exp (-1.0 / (sampleRate * static_cast<double> (seconds))));
    }

    // The limit passed in has to be the last valid entry of the table being indexed: 18 for shapes
    // including the custom one, 12 for rhythms, 2 for point counts.
    int truncatedIn (float v, int last) noexcept { return dsp::clampedIndex (v, 0, last); }

    float pow20 (float x) noexcept
    {
        const float x2 = x * x, x5 = x2 * x2 * x, x10 = x5 * x5;
        return x10 * x10;
    }
} // namespace

void ThrobCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    for (int c = 0; c < 2; ++c)
    {
        beforeLevelTerm[static_cast<size_t> (c)].prepare (sampleRate);
        afterGain[static_cast<size_t> (c)].prepare (sampleRate);
    }
    // A 0.3 ms step for the pattern gain, about 0.067 at 48 kHz. It rounds off the jumps of steep
    // shapes and accents, which would otherwise click.
    smoothing = static_cast<float> (1.0 - std::exp (-1.0 / (0.0003 * sampleRate)));
    // 20 ms, or 960 samples at 48 kHz. The lengths are set before reset places both gains at their
    // settings.
    const int ramp = static_cast<int> (std::floor (0.02 * sampleRate));
    inputGain.setRampLength (ramp);
    outputGain.setRampLength (ramp);
    reset (settings);
}

// Input and output gains jump straight to their settings, so no ramp from an earlier level is
// heard. The pattern gain restarts at 1, so a pattern that begins closed is reached through the
// 0.3 ms smoothing.
void ThrobCore::reset (const Settings& settings) noexcept
{
    cycles = 0.0;
    envelope = dynamics = 0.0f;
    for (auto& detector : detectors)
        detector.level = 0.0f;
    for (size_t c = 0; c < 2; ++c)
    {
        beforeLevelTerm[c].clear();
        afterGain[c].clear();
    }
    smoothedGain = { 1.0f, 1.0f };
    inputGain.setCurrentAndTarget (dsp::dbToGain (settings.input));
    outputGain.setCurrentAndTarget (dsp::dbToGain (settings.output));
}

// The speed multiplier for a dynamics value of 0 .. 1. At full dynamics a rateMod of 3 or more
// gives 2^2.7, about 6.5 times, and -6 gives 2^-1.1, about 0.47 times. Exactly 1 comes back when
// there is nothing to modulate, which keeps the host lock available.
float ThrobCore::rateFactor (float dyn, float rateMod) noexcept
{
    if (rateMod == 0.0f || dyn <= 0.0f)
        return 1.0f;
    if (rateMod > 0.0f)
        return std::exp2 (std::pow (dyn, 0.6f) * 2.7f * std::min (rateMod / 3.0f, 1.0f));
    return std::exp2 (std::pow (dyn, 1.1f) * 1.1f * rateMod / 6.0f);
}

// Reads the pattern at a position within one cycle, 0 up to 1. Both branches interpolate between
// neighbours and wrap, so the last point leads back to the first without a jump.
float ThrobCore::levelAt (double p) const noexcept
{
    if (pattern.shape < throb::numShapes)
    {
        const auto& row = throb::shapes[pattern.shape];
        const double x = p * throb::shapeLength;
        const int i = dsp::clampedIndex (x, 0, throb::shapeLength - 1);
        const float a = row[i & 255], b = row[(i + 1) & 255];
        return a + (b - a) * static_cast<float> (x - i);
    }
    const int n = pattern.points;
    const double x = p * n;
    const int i = dsp::clampedIndex (x, 0, n - 1);
    float w = static_cast<float> (x - i);
    // At 0.9375 of a step, for example, w becomes 0.5, halfway along the glide.
    if (pattern.steps)
        w = std::clamp ((w - 0.875f) * 8.0f, 0.0f, 1.0f);   // hold 7/8 of the step, glide in the last 1/8
    const float a = pattern.custom[static_cast<size_t> (i % n)], b = pattern.custom[static_cast<size_t> ((i + 1) % n)];
    return std::clamp (a + (b - a) * w, 0.0f, 1.0f);
}

float ThrobCore::gainAt (double t, float depth) const noexcept
{
    // Groove: the first cycle of each pair lasts f base cycles, the second 2 - f.
    const double pairStart = 2.0 * std::floor (t / 2.0);
    // u becomes the position inside the current cycle and k that cycle's number. With f = 1.2, t =
    // 3.6 lies 1.6 into the pair starting at 2, so u = (1.6 - 1.2) / 0.8 = 0.5 and k = 3. f stays
    // within 0.7625 .. 1.2375, so neither divisor reaches zero.
    double u = t - pairStart, k = pairStart;
    const double f = pattern.groove;
    if (u < f)
        u /= f;
    else
    {
        u = (u - f) / (2.0 - f);
        k += 1.0;
    }
    float g = 1.0f - depth * (1.0f - levelAt (u - std::floor (u)));

    if (pattern.accentSign != 0.0f)
    {
        // k modulo 8, with floor so that a negative k, possible when feel delays the start, still
        // lands in 0 .. 7.
        const double eighth = k - 8.0 * std::floor (k / 8.0);
        const bool first = eighth < 0.5;
        // An accent only ever attenuates. A positive one turns down the seven other cycles, a
        // negative one the first; at +6 dB those seven drop to about half.
        if ((pattern.accentSign > 0.0f) != first)
            g *= pattern.accentGain;
    }

    // Maps g from 0 .. 1 onto floor .. 1, so a styled pattern never closes completely.
    float out = pattern.floor + (1.0f - pattern.floor) * g;
    // Pulls the gain from the floor to the deep floor as g nears 0. The 20th power confines this
    // to the very bottom: g = 0 takes the full difference, 0.1 about 12 % of it, 0.5 practically
    // none. A g below 0 is held at 1, since the power would otherwise grow past it.
    if (pattern.levelTerm > 0.0f)
        out -= (pattern.floor - pattern.deepFloor) * (g < 0.0f ? 1.0f : pow20 (1.0f - std::min (g, 1.0f)));
    return out;
}

void ThrobCore::process (juce::AudioBuffer<float>& buffer, const Settings& s) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 2);
    const int numSamples = buffer.getNumSamples();
    if (channels == 0 || numSamples == 0)
        return;

    pattern.shape = truncatedIn (s.shape, 18);
    pattern.steps = s.cstep > 0.5f;
    pattern.points = ThrobEffect::customCounts[static_cast<size_t> (truncatedIn (s.cpoints, 2))];
    pattern.custom.fill (0.0f);
    // The points are copied only for the custom shape, the one case in which levelAt reads them.
    if (pattern.shape == throb::numShapes)
        std::copy_n (s.custom.begin(), pattern.points, pattern.custom.begin());

    const double beats = beatsOf[truncatedIn (s.rhythm, 12)];
    const bool sync = s.sync > 0.5f;
    // The lower limit keeps the cycle moving when the host reports a tempo of zero.
    const double bpm = sync ? std::max (s.transport.bpm, 20.0) : std::clamp (static_cast<double> (s.rate), 30.0, 240.0);
    // Cycles per second: 120 BPM with an eighth note of 0.5 beats gives 2 / 0.5 = 4.
    const double cps = bpm / 60.0 / beats;
    pattern.groove = s.groove < -0.25f ? 0.7625f : 1.0f + 0.95f * std::min (s.groove, 0.25f);
    pattern.accentGain = dsp::dbToGain (-std::abs (s.accent));
    pattern.accentSign = s.accent > 0.0f ? 1.0f : (s.accent < 0.0f ? -1.0f : 0.0f);
    const float depth = std::clamp (s.depth, 0.0f, 1.0f);
    const float width = std::clamp (s.width, 0.0f, 1.0f);

    const int styleIndex = dsp::clampedIndex (s.style, 0, 8);
    const bool styled = styleIndex >= 1;
    // "Digital" is index 0 and has no row, so the index is raised to 1 to keep these references
    // valid; the values read from them go unused while styled is false.
    const auto& style = throb::tremStyles[static_cast<size_t> (std::clamp (styleIndex, 1, 8) - 1)];
    const auto& offset = styleOffsets[static_cast<size_t> (std::clamp (styleIndex, 1, 8) - 1)];
    const float* curve = throb::tremCurves[std::clamp (styleIndex, 1, 8) - 1];
    pattern.floor = styled ? dsp::dbToGain (style.floor) : 0.0f;
    pattern.levelTerm = styled ? offset.amount : 0.0f;
    pattern.deepFloor = pattern.levelTerm > 0.0f ? dsp::dbToGain (offset.deepFloorDb) : 0.0f;
    const float makeup = styled ? dsp::dbToGain (style.makeup) : 1.0f;
    const float attack = toStep (style.attackMs * 0.001f, sampleRate), release = toStep (style.releaseMs * 0.001f, sampleRate);
    const bool outputFirst = styled && style.outputFirst != 0;

    const float thresholdGain = dsp::dbToGain (s.threshold);
    const float followAttack = toStep (followerSeconds (s.attack), sampleRate);
    const float followRelease = toStep (followerSeconds (s.release), sampleRate);
    const bool gateMode = s.dynMode > 0.5f;
    const float rateMod = s.rateMod, depthMod = std::clamp (s.depthMod, -1.0f, 1.0f);
    const bool following = rateMod != 0.0f || depthMod != 0.0f;

    inputGain.setTarget (dsp::dbToGain (s.input));
    outputGain.setTarget (dsp::dbToGain (s.output));

    // The lock is taken only while the follower leaves the speed practically unchanged. Otherwise
    // each block would pull the phase back to the song position and undo the modulation.
    const float startFactor = rateFactor (dynamics, rateMod);
    if (sync && s.transport.hasPosition() && std::abs (startFactor - 1.0f) < 0.001f)
        cycles = s.transport.ppq / beats;
    shownPosition = static_cast<float> (cycles - std::floor (cycles));
    shownRate = static_cast<float> (startFactor * cps);

    float* data[2] = { buffer.getWritePointer (0), channels > 1 ? buffer.getWritePointer (1) : nullptr };
    const double step = cps / sampleRate;
    for (int i = 0; i < numSamples; ++i)
    {
        float d = depth, factor = 1.0f;
        if (following)
        {
            // In mono, channels - 1 is 0, so the same sample is read twice. In stereo the louder
            // side drives both channels.
            const float x = std::max (std::abs (data[0][i]), std::abs (data[channels - 1][i]));
            envelope += (x > envelope ? followAttack : followRelease) * (x - envelope);
            if (gateMode)
            {
                // The gate eases towards 0 or 1 with the same attack and release that already
                // shaped the envelope, so both stages add to the time.
                const float target = envelope > thresholdGain ? 1.0f : 0.0f;
                dynamics += (dynamics < target ? followAttack : followRelease) * (target - dynamics);
            }
            else
                dynamics = std::clamp ((envelope / std::max (thresholdGain, 1.0e-9f) - 1.0f) / envelopeSpan, 0.0f, 1.0f);
            // Positive depthMod removes depth from quiet passages, negative from loud ones. At
            // 0.5, silence halves the depth; at -0.5, full dynamics halves it.
            d = depth * (depthMod < 0.0f ? 1.0f + depthMod * dynamics : 1.0f - depthMod * (1.0f - dynamics));
            factor = rateFactor (dynamics, rateMod);
        }
        cycles += factor * step;
        // Feel is counted in cycles, and a positive value makes the pattern late. Width moves the
        // second channel ahead by up to half a cycle.
        const double t = cycles - s.feel;
        const float gains[2] = { gainAt (t, d), channels > 1 ? gainAt (t + width * 0.5, d) : 0.0f };

        // Each ramp advances once per sample, outside the channel loop, so both channels share one
        // value and the ramp keeps its length.
        const float gi = inputGain.getNextValue(), go = outputGain.getNextValue();
        const float pre = outputFirst ? go : 1.0f, post = outputFirst ? 1.0f : go;
        for (int c = 0; c < channels; ++c)
        {
            const auto k = static_cast<size_t> (c);
            const float x = data[c][i] * gi;
            float& gs = smoothedGain[k];
            gs += (gains[c] - gs) * smoothing;
            if (! styled)
            {
                data[c][i] = gs * x * post;
                continue;
            }
            // The detector hears the input gain but not the output gain, even for styles where
            // that drives the curve.
            const float levelDb = detectors[k].nextDb (x, attack, release);
            const float comp = dsp::dbToGain (throb::kneeReductionDb (levelDb, style));
            const float shaped = throb::curveAt (curve, x * comp * pre) * makeup;
            float z;
            if (pattern.levelTerm > 0.0f)
            {
                // Needs the level nextDb has just updated. The term is never negative, so it adds
                // an offset that swells with the signal and is then shaped by the pattern gain;
                // the blocker after the gain takes out its steady part.
                const float term = pattern.levelTerm * std::pow (detectors[k].level, offset.exponent);
                z = (offset.dcBeforeLevelTerm ? beforeLevelTerm[k].process (shaped) : shaped) + term;
            }
            else
                z = beforeLevelTerm[k].process (shaped);
            float w = gs * z;
            if (pattern.levelTerm > 0.0f)
                w = afterGain[k].process (w);
            data[c][i] = w * post;
        }
    }
    // A phase of 1000005.5, for example, becomes 5.5.
    if (cycles > 1.0e6)
        cycles -= 16.0 * std::floor (cycles / 16.0);   // keeps the eight-cycle accent and the groove pairs in step
}

ThrobEffect::ThrobEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider)
    : TempoPatternEffect (modulation, prefix, tempoProvider, parameters())
{
}

// The pattern's state carries no block-sized memory, so a long block runs whole and the host lock
// happens once, at its start.
void ThrobEffect::process (juce::AudioBuffer<float>& buffer)
{
    const juce::ScopedNoDenormals noDenormals;
    core.process (buffer, readSettings());
    // An empty block leaves the core's values untouched, so there is nothing new to publish.
    if (readouts != nullptr && buffer.getNumSamples() > 0 && buffer.getNumChannels() > 0)
    {
        readouts->set (0, core.cyclePosition());
        readouts->set (1, core.cyclesPerSecond());
    }
}

// The order is the index order of throb::shapes, with "Custom" last at index numShapes.
const juce::StringArray& ThrobEffect::shapeNames()
{
    static const juce::StringArray names { "Soft Square", "Inv Square", "Pulse", "Inv Pulse", "Saw Up", "Saw Down",
                                           "Amp 1", "Amp 2", "Amp 3", "Amp 4", "Amp 5", "Amp 6", "Sine", "Triangle",
                                           "Ramp Up", "Ramp Down", "Trapezoid", "Square", "Custom" };
    return names;
}

// Entry for entry the names of beatsOf; both lists must change together.
const juce::StringArray& ThrobEffect::rhythmNames()
{
    static const juce::StringArray names { "1/64", "1/32", "1/16", "1/8", "1/4", "3/8", "1/2",
                                           "1 Bar", "2 Bars", "4 Bars", "8 Bars", "12 Bars", "16 Bars" };
    return names;
}

const juce::StringArray& ThrobEffect::styleNames()
{
    static const juce::StringArray names { "Digital", "Clean", "Fat", "Squash", "Dirt", "Crunch", "Shred", "Pump", "Op-Amp" };
    return names;
}

const EffectParameters<ThrobEffect::Settings>& ThrobEffect::parameters()
{
    static const auto declared = [] {
        EffectParameters<Settings> p ("Throb");
        const auto percentText = valueText::rounded (100.0f, " %");
        const auto dbText = valueText::fixed (1, " dB");
        // Ids count from 0 and shown names from 1, so "c0" appears as "Custom 1".
        const auto addCustomPoints = [&] (int first, int end) {
            for (int point = first; point < end; ++point)
                p.knob ("c" + juce::String (point), customPattern, "Custom " + juce::String (point + 1), customDefault (point), percentText);
        };

        p.choice ("shape", &Settings::shape, "Shape", shapeNames(), 12);
        p.choice ("rhythm", &Settings::rhythm, "Rhythm", rhythmNames(), 3);
        p.onOff ("sync", &Settings::sync, "Sync", true);
        p.number ("rate", &Settings::rate, "Rate", linearRange (30.0f, 240.0f, 0.01f), 120.0f, valueText::fixed (1, " BPM"));
        p.knob ("depth", &Settings::depth, "Depth", 0.8f, percentText);
        p.number ("groove", &Settings::groove, "Groove", linearRange (-0.25f, 0.25f, 0.001f), 0.0f, grooveText);
        p.number ("accent", &Settings::accent, "Accent", linearRange (-20.0f, 20.0f, 0.01f), 0.0f, dbText);
        p.knob ("width", &Settings::width, "Width", 0.0f, percentText);
        p.number ("feel", &Settings::feel, "Feel", linearRange (-0.5f, 0.5f, 0.001f), 0.0f, feelText);
        p.choice ("style", &Settings::style, "Style", styleNames(), 4);
        p.number ("input", &Settings::input, "Input", linearRange (-24.0f, 24.0f, 0.01f), 0.0f, dbText);
        p.number ("output", &Settings::output, "Output", linearRange (-24.0f, 24.0f, 0.01f), 0.0f, dbText);
        p.choice ("dynMode", &Settings::dynMode, "Dynamics", { "Env", "Gate" }, 0);
        p.number ("threshold", &Settings::threshold, "Threshold", linearRange (-80.0f, 0.0f, 0.01f), -20.0f, dbText);
        p.knob ("attack", &Settings::attack, "Attack", 0.8f, timeText);
        p.knob ("release", &Settings::release, "Release", 0.8f, timeText);
        p.number ("rateMod", &Settings::rateMod, "Rate Mod", linearRange (-6.0f, 6.0f, 0.01f), 0.0f, valueText::fixed (2, ""));
        p.number ("depthMod", &Settings::depthMod, "Depth Mod", linearRange (-1.0f, 1.0f, 0.001f), 0.0f, percentText);

        // The points are declared in two runs around the custom switches; moving either run
        // changes the order in which the parameters are created.
        addCustomPoints (0, numLeadingCustomPoints);
        p.onOff ("cstep", &Settings::cstep, "Custom Steps", false);
        p.choice ("cpoints", &Settings::cpoints, "Custom Points", { "64", "128", "256" }, 0);
        addCustomPoints (numLeadingCustomPoints, numCustomPoints);

        p.enabledSwitch();
        return p;
    }();
    return declared;
}
} // namespace tolvar
