/*
 * Modulates the gains of a stereo pair with a low-frequency cycle, either as level changes or as
 * movement between left and right. process picks one of two paths per block: the classic one turns
 * an LFO shape into two gains, while the other adds input gain and saturation, then derives a pan
 * position from a sweep, steps or a sixteen-point pattern. Both advance a running position by an
 * increment taken from the rate or the tempo, and smooth the same pair of gains. Type and readouts
 * are set once in the Tremolo constructor, before audio runs.
 */
#include "effects/Tremolo.h"

#include "effects/Delay.h"
#include "effects/CoreEffect.h"
#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <cmath>

namespace tolvar
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr float quarterPi = juce::MathConstants<float>::pi * 0.25f;

    // Rounding down instead of towards zero keeps negative positions in range: -0.25 gives 0.75,
    // so the cycle runs on smoothly through a song position below zero.
    double fractionOf (double x) noexcept { return x - std::floor (x); }

    // Cuts the fraction off, so 3.9 selects 3. NaN and negative values fail the comparison and
    // select 0, and the cap keeps a huge value within what an int can hold.
    int truncatedIndex (float v, int last) noexcept
    {
        return v >= 0.0f ? dsp::clampedIndex (std::trunc (std::fmin (v, 1.0e6f)), 0, last) : 0;
    }

    double beatsOf (int division) noexcept
    {
        return static_cast<double> (dsp::tempoDivision (division).beats);
    }
} // namespace

Tremolo::Tremolo (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider,
                  Type effectType)
    : TransportCoreEffect (modulation, prefix, tempoProvider, parameters (effectType))
{
    core.setType (effectType);
    core.setReadouts (readoutsFor (modulation, prefix));
}

// The order matches the indices lfoShape switches on, so a new or moved name needs the same change
// there.
const juce::StringArray& Tremolo::shapeNames()
{
    static const juce::StringArray names { "Sine", "Triangle", "Square", "Saw Up", "Saw Down" };
    return names;
}

// Expects x already wrapped to 0..1, since the straight-line shapes do not wrap it themselves. At
// x = 0.25 the triangle gives 0.5 and the square 1; the rising saw starts at 0 and the falling one
// at 1.
float TremoloCore::lfoShape (int shape, double x) noexcept
{
    switch (shape)
    {
        case 1: return static_cast<float> (x < 0.5 ? 1.0 - 2.0 * x : 2.0 * x - 1.0);
        case 2: return x < 0.5 ? 1.0f : 0.0f;
        case 3: return static_cast<float> (x);
        case 4: return static_cast<float> (1.0 - x);
        default: break;
    }
    return static_cast<float> (0.5 + 0.5 * std::cos (twoPi * x));
}

void TremoloCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    reset();
}

void TremoloCore::reset() noexcept
{
    phase = 0.0;
    cycles = 0.0;
    shapedBefore = {};
    blockedBefore = {};
    // Starting from unity lets the smoothing glide from the plain level to the first target
    // instead of fading in from silence.
    gainLeft = gainRight = 1.0f;
}

void TremoloCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    // Both paths write to channels 0 and 1, so a mono buffer passes through unchanged.
    if (buffer.getNumChannels() < 2)
        return;
    if (dsp::isOn (settings.voicing))
        processVeerix (buffer, settings);
    else
        processClassic (buffer, settings);
}

void TremoloCore::processClassic (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int shapeIndex = truncatedIndex (settings.shape, 4);
    const float amount = settings.depth;
    // Maps smooth to a time constant from 0.5 ms to 30 ms in seconds; 0.2 gives 0.5 + 5.9 = 6.4
    // ms. It never reaches zero, so even a square LFO has its edges slightly rounded.
    const double tau = (0.5 + 29.5 * static_cast<double> (settings.smooth)) * 0.001;
    const auto a = static_cast<float> (dsp::onePole::pole (tau, sampleRate));
    const double stereoCycles = static_cast<double> (settings.stereo) / 360.0;
    const auto& transport = settings.transport;

    double increment = static_cast<double> (settings.rate) / sampleRate;
    if (dsp::isOn (settings.sync))
    {
        const double beats = beatsOf (truncatedIndex (settings.division, 13));
        // With 120 bpm, one beat per cycle and 48 kHz this is 1 / 24000, a cycle every half
        // second. The lower limit on the tempo keeps the LFO moving when the transport reports 0.
        increment = std::fmax (transport.bpm, 20.0) / (60.0 * beats * sampleRate);
        // Deriving the phase from the song position at every block keeps it locked through loops
        // and jumps. With 4 beats per cycle, position 5.5 gives 1.375 and so phase 0.375. Without
        // a position the phase runs on from the last block.
        if (transport.hasPosition())
            phase = fractionOf (transport.ppq / beats);
    }

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const bool autoPan = type == Type::autoPan;
    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        float targetLeft, targetRight;
        if (autoPan)
        {
            // The LFO is widened to -1..1 and scaled by depth, giving an angle between 0 and a
            // half pi. In the middle cosine and sine are both 0.707, which the factor of root two
            // brings back to unity; at full depth an LFO value of 1 silences the left and raises
            // the right to 1.414.
            const float angle = (1.0f + amount * (2.0f * lfoShape (shapeIndex, phase) - 1.0f)) * quarterPi;
            targetLeft = juce::MathConstants<float>::sqrt2 * std::cos (angle);
            targetRight = juce::MathConstants<float>::sqrt2 * std::sin (angle);
        }
        else
        {
            // Depth only takes level away: at 0.6 the gain moves between 0.4 and 1. The right
            // channel reads the same shape shifted by the stereo angle, so 90 degrees is a quarter
            // cycle.
            targetLeft = 1.0f - amount * (1.0f - lfoShape (shapeIndex, phase));
            targetRight = 1.0f - amount * (1.0f - lfoShape (shapeIndex, fractionOf (phase + stereoCycles)));
        }
        gainLeft = targetLeft + (gainLeft - targetLeft) * a;
        gainRight = targetRight + (gainRight - targetRight) * a;
        left[n] *= gainLeft;
        right[n] *= gainRight;
        phase += increment;
        // One subtraction is enough while the increment stays below a whole cycle, and it keeps
        // the phase in the range lfoShape expects.
        if (phase >= 1.0)
            phase -= 1.0;
    }
    if (readouts != nullptr)
        readouts->set (0, static_cast<float> (phase));
}

float TremoloCore::veerixPan (double phase, int steps, int direction, float morph, float width, float offset) noexcept
{
    const double x = fractionOf (phase);
    double r;
    if (steps < 2)
    {
        // Morph is the share of the cycle spent moving. At 1 the two-way sweep is a triangle; at
        // 0.5 the slopes double and the limit below holds the position at each side for a quarter
        // cycle. The lower bound prevents a division by zero.
        const double m = std::fmax (static_cast<double> (morph), 0.001);
        if (direction == 0)
            r = x < 0.5 ? 1.0 - 4.0 * (0.5 - x) / m : 4.0 * (1.0 - x) / m - 1.0;
        else
            r = (direction == 2 ? 1.0 : -1.0) * (1.0 - 2.0 * (1.0 - x) / m);
        r = juce::jlimit (-1.0, 1.0, r);
    }
    else
    {
        // The two-way walk visits each end once per cycle: 4 steps make 6 slots with j running 0,
        // 1, 2, 3, 2, 1. One-way walks use one slot per step.
        const int count = direction == 0 ? 2 * steps - 2 : steps;
        const int k = dsp::clampedIndex (x * count, 0, count - 1);
        int j = k;
        if (direction == 1)
            j = steps - 1 - k;
        else if (direction == 0 && k >= steps)
            j = 2 * steps - 2 - k;
        // Spreads the steps evenly from -1 to 1, so 4 steps land on -1, -1/3, 1/3 and 1. At least
        // two steps are certain here, so the divisor is not zero.
        r = 2.0 * j / (steps - 1) - 1.0;
    }
    return juce::jlimit (-1.0f, 1.0f, width * static_cast<float> (r) + offset);
}

void TremoloCore::processVeerix (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int n = dsp::roundedIndex (juce::jlimit (0.0f, 16.0f, settings.steps), 0, 16);
    const int dir = dsp::choiceIndex (settings.direction, 3);
    const float morphValue = settings.morph;
    const float widthValue = settings.width;
    const float offsetValue = settings.offset;
    const bool usePattern = dsp::isOn (settings.pattern);
    std::array<float, 16> pointValues {};
    for (size_t i = 0; i < points.size(); ++i)
        pointValues[i] = settings.*points[i];
    const auto& transport = settings.transport;

    // Counts how many units of cycles make up one full pan movement. In stepped mode each step
    // lasts one unit, so rate and division set the time per step, not per movement.
    double panCycle = 1.0;
    if (! usePattern && n >= 2)
        panCycle = dir == 0 ? 2.0 * n - 2.0 : static_cast<double> (n);

    const auto c = static_cast<float> (dsp::onePole::pole (0.0005, sampleRate));

    double increment = static_cast<double> (settings.rate) / sampleRate;
    if (dsp::isOn (settings.sync))
    {
        const int m = dsp::choiceIndex (settings.length, 3);
        const double cycleBeats = beatsOf (truncatedIndex (settings.division, 13)) * static_cast<double> (1 << m);
        increment = std::fmax (transport.bpm, 20.0) / (60.0 * cycleBeats * sampleRate);
        // Stays unwrapped, unlike the classic phase, because a stepped movement spans several
        // units and the whole part says which step is due.
        if (transport.hasPosition())
            cycles = transport.ppq / cycleBeats;
    }

    const float inputGain = dsp::dbToGain (settings.input);
    const float outputGain = dsp::dbToGain (settings.output);
    const bool useAnalog = dsp::isOn (settings.analog);
    const auto k = static_cast<float> (dsp::onePole::poleAt (5.0, sampleRate));

    std::array<float*, 2> channels { buffer.getWritePointer (0), buffer.getWritePointer (1) };
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const float u = channels[ch][i] * inputGain;
            float y = u;
            if (useAnalog)
            {
                // The even-order term makes the stage asymmetric; the 5 Hz high-pass removes its offset.
                const float w = 0.891f * std::tanh ((u + 0.096f * u * u) / 0.891f);
                y = w - shapedBefore[ch] + k * blockedBefore[ch];
                shapedBefore[ch] = w;
                blockedBefore[ch] = y;
            }
            channels[ch][i] = y * outputGain;
        }

        const double q = fractionOf (cycles / panCycle);
        float p;
        if (usePattern)
        {
            // Sixteen segments join neighbouring points with a half cosine: q = 1/32 gives t =
            // 0.5, midway between the first two points. The mask on the next index sends the last
            // segment back to the first point, so the loop closes without a jump.
            const double t = 16.0 * q;
            const int index = dsp::clampedIndex (t, 0, 15);
            const auto f = static_cast<float> (t - index);
            const float from = pointValues[static_cast<size_t> (index)];
            const float to = pointValues[static_cast<size_t> ((index + 1) & 15)];
            const float v = from + (to - from) * (1.0f - std::cos (juce::MathConstants<float>::pi * f)) * 0.5f;
            p = juce::jlimit (-1.0f, 1.0f, widthValue * v + offsetValue);
        }
        else
        {
            p = veerixPan (q, n, dir, morphValue, widthValue, offsetValue);
        }

        // Equal power without centre compensation: the centre sits about 3.2 dB down.
        const float angle = (p + 1.0f) * quarterPi;
        const float targetLeft = 0.97836f * std::cos (angle);
        const float targetRight = 0.97836f * std::sin (angle);
        gainLeft = targetLeft + (gainLeft - targetLeft) * c;
        gainRight = targetRight + (gainRight - targetRight) * c;
        channels[0][i] *= gainLeft;
        channels[1][i] *= gainRight;

        cycles += increment;
        // Removing whole pan movements keeps the number small enough for fine increments without
        // moving the position: with 6 units, 1000000 becomes 4, and both leave a fraction of 2/3.
        if (cycles >= 1000000.0)
            cycles -= std::floor (cycles / panCycle) * panCycle;
    }
    phase = fractionOf (cycles / panCycle);
    if (readouts != nullptr)
        readouts->set (0, static_cast<float> (phase));
}

const EffectParameters<Tremolo::Settings>& Tremolo::parameters (Type type)
{
    static const auto make = [] (bool autoPan) {
        EffectParameters<Settings> p (autoPan ? "Auto-pan" : "Tremolo");
        p.number ("rate", &Settings::rate, "Rate", linearRange (0.05f, 20.0f, 0.001f, 0.4f), 4.0f)
            .onOff ("sync", &Settings::sync, "Sync", true)
            .choice ("division", &Settings::division, "Division", namesOf (Delay::divisions), autoPan ? 11 : 5)
            .number ("depth", &Settings::depth, "Depth", unitRange(), autoPan ? 0.8f : 0.6f)
            .choice ("shape", &Settings::shape, "Shape", shapeNames(), 0)
            .number ("smooth", &Settings::smooth, "Smooth", unitRange(), 0.2f);

        // The tremolo list ends here, so everything declared below belongs to auto-pan alone.
        if (! autoPan)
        {
            p.number ("stereo", &Settings::stereo, "Stereo", linearRange (0.0f, 180.0f, 0.1f), 0.0f).enabledSwitch();
            return p;
        }

        const auto bipolar = linearRange (-1.0f, 1.0f, 0.001f);
        const auto level = linearRange (-24.0f, 24.0f, 0.1f);
        p.enabledSwitch()
            .choice ("voicing", &Settings::voicing, "Voicing", { "Classic", "Veerix" }, 0)
            .number ("morph", &Settings::morph, "Morph", unitRange(), 1.0f)
            .number ("offset", &Settings::offset, "Offset", bipolar, 0.0f)
            // Above 1 the sweep overshoots the clamp at each side, so the movement dwells there.
            .number ("width", &Settings::width, "Width", linearRange (0.0f, 7.0f / 6.0f, 0.001f), 1.0f)
            .choice ("direction", &Settings::direction, "Direction", { "Both", "Left", "Right" }, 0)
            .number ("steps", &Settings::steps, "Steps", linearRange (0.0f, 16.0f, 1.0f), 0.0f)
            .choice ("length", &Settings::length, "Length", { "1x", "2x", "4x" }, 0)
            .number ("input", &Settings::input, "Input", level, 0.0f)
            .number ("output", &Settings::output, "Output", level, 0.0f)
            .onOff ("analog", &Settings::analog, "Analog", true)
            .onOff ("pattern", &Settings::pattern, "Pattern", false);
        for (int point = 1; point <= 16; ++point)
            p.number ("pt" + juce::String (point), TremoloCore::points[static_cast<size_t> (point - 1)], "Point " + juce::String (point), bipolar, 0.0f);
        return p;
    };
    // Both lists are built once, on the first call for either type, and live on so that the
    // returned references stay valid.
    static const auto tremolo = make (false);
    static const auto autoPan = make (true);
    return type == Type::autoPan ? autoPan : tremolo;
}
} // namespace tolvar
