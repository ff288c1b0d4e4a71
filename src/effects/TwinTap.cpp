/*
 * Runs a mono two-head delay with feedback and pans the heads to stereo. process sums the input,
 * band-limits it and calls memoryTick once every factor samples; the tick reads both heads, mixes
 * them with the input by the chosen algorithm and writes the result to the lines, after which
 * process brings the head samples back to the full rate. controlsFor turns settings into a block's
 * constants from the factor and latencies that configure stored, so configure has to run first, as
 * it does in reset and process. The knob laws at the top serve the parameter texts as well as the
 * engine.
 */
#include "effects/TwinTap.h"

#include "ModulationEngine.h"
#include "dsp/Conversions.h"
#include "dsp/Lagrange.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    using valueText::nearest;

    // The knob laws, shared by the value texts and the engine.
    float timeMs (float v) noexcept
    {
        // Subtracting 1 makes a knob at 0 give 0 ms, and the divisor makes 1 give 8000 ms. The
        // middle lies at 8000 * 282.2 / 80204, about 28 ms.
        return 8000.0f * (std::pow (10.0f, 4.9042f * clampKnob (v)) - 1.0f) / (std::pow (10.0f, 4.9042f) - 1.0f);
    }

    float adjustFactor (float v) noexcept { return std::pow (2.0f, -clampKnob (v)); }
    float inLevelDb (float v) noexcept { return v < 0.0f ? -3.5f : 32.0f * clampKnob (v) - 3.5f; }
    // Exceeds 1 above a knob value of about 0.894, where the loop grows until limit holds it; 0.55
    // gives 0.378.
    float feedbackGain (float v) noexcept { return 1.25f * clampKnob (v) * clampKnob (v); }
    float outputDb (float v) noexcept { return v < 0.0f ? -40.0f : 40.0f * clampKnob (v) - 40.0f; }
    // The power alone would still leave 1/1024 at the bottom, so the first thousandth is a true
    // off. 0.5 gives 1/32.
    float depthAmount (float v) noexcept { return clampKnob (v) < 0.001f ? 0.0f : std::pow (2.0f, 10.0f * clampKnob (v) - 10.0f); }
    float rateHz (float v) noexcept { return knobSweep (v, 0.1f, 2560.0f); }
    float lowCutHz (float v) noexcept { return knobSweep (v, 0.1f, 10000.0f); }
    bool isOn (float v) noexcept { return v > 0.5f; }

    juce::String frequencyText (float hz) { return valueText::hertz (hz, 1, 1, 10.0f); }

    juce::String timeText (float v)
    {
        const float ms = timeMs (v);
        return (ms < 100.0f ? juce::String (ms, 1) : nearest (ms)) + " ms";
    }

    juce::String beatsText (float v) { return juce::String (4.0f * v, 2) + " beats"; }
    juce::String adjustText (float v) { return juce::String (adjustFactor (v), 3); }
    juce::String inLevelText (float v) { return valueText::decimals (inLevelDb (v), 1) + " dB"; }
    juce::String feedbackText (float v) { return juce::String (100.0f * feedbackGain (v), 1) + " %"; }
    juce::String outputText (float v) { return valueText::decimals (outputDb (v), 1) + " dB"; }
    juce::String depthText (float v) { return juce::String (depthAmount (v), 3); }

    juce::String rateText (float v)
    {
        const float hz = rateHz (v);
        return juce::String (hz, hz < 10.0f ? 2 : 1) + " Hz";
    }

    // The knob's own law; the shelf it sets follows the shelf tables instead.
    juce::String highCutText (float v)
    {
        return v < 0.001f || v > 0.999f ? juce::String ("Off") : frequencyText (800.0f * std::pow (18.75f, v));
    }

    juce::String lowCutText (float v) { return v < 0.001f ? juce::String ("Off") : frequencyText (lowCutHz (v)); }

    juce::String panText (float v)
    {
        const int n = juce::roundToInt (120.0f * v - 60.0f);
        if (n == 0)
            return "C";
        return n < 0 ? "L " + juce::String (-n) : "R " + juce::String (n);
    }

    juce::String vcoText (float v) { return juce::String (TwinTapEffect::vcoScale (v), 2); }

    // The high cut's shelf corner and depth at the knob's five quarter points.
    constexpr float shelfHz[] = { 617.0f, 1291.0f, 1829.0f, 3042.0f, 6000.0f };
    constexpr float shelfDepth[] = { 0.853f, 0.7f, 0.575f, 0.294f, 0.0f };

    // The delay ramps glide over 50 ms of ticks, the gains over 20 ms of samples.
    constexpr double delayGlideSeconds = 0.05, gainGlideSeconds = 0.02;
    // What the delay targets give back of the memory's latencies, in line samples.
    constexpr float latencyAllowance = 8.3f;
    // The newest line samples of every delay, read at their tick count outside the clock search.
    constexpr float fixedTaps = 34.0f;
    constexpr double beatsScale = 4.072;

    int truncatedIn (float v, int last) noexcept { return dsp::clampedIndex (v, 0, last); }

    float vcoValue (int shape, double phase) noexcept
    {
        // Phase counts turns, and each shape swings between -1 and 1. The case numbers follow the
        // VCO Shape choice in parameters, where 2 is Sine and lands in the default branch.
        const auto p = static_cast<float> (phase - std::floor (phase));
        switch (shape)
        {
            case 0: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
            case 1: return p < 0.5f ? 1.0f : -1.0f;
            case 3: return 2.0f * p - 1.0f;
            case 4: return 1.0f - 2.0f * p;
            default: return std::sin (juce::MathConstants<float>::twoPi * p);
        }
    }

    // The memory's soft ceiling, towards 1 / 2.85 of its input at the top.
    float saturate (float x) noexcept
    {
        // The output levels off at 2.85: x = 2.85 gives 2.22, while 0.1 passes almost unchanged.
        // The exponent 0.36010084 is 1 / 2.777, and the early return saves both pow calls where
        // they would change next to nothing.
        const float a = std::abs (x) / 2.85f;
        return a < 0.001f ? x : x / std::pow (1.0f + std::pow (a, 2.777f), 0.36010084f);
    }

    // Keeps every line sample within +-0.636, so feedback above 1 builds into the limit.
    float limit (float x) noexcept
    {
        // The cubic turns back down for large x, so it needs this branch: x = 4 would give 4 -
        // 5.12 = -1.12 and come out with its sign flipped. At 0.66 the cubic gives 0.637, so the
        // two parts meet closely.
        if (std::abs (x) >= 0.66f)
            return std::copysign (0.636f, x);
        return std::clamp (x - 0.08f * x * x * x, -0.636f, 0.636f);
    }

    std::array<float, 2> panGains (float pan) noexcept
    {
        // The knob spans 120 degrees: 0.125 is 0 degrees and fully left, 0.5 is 45 degrees with a
        // gain of 1 on both sides, 0.875 is 90 degrees and fully right. Beyond those points the
        // far side's gain would turn negative and invert its signal, so it is held at 0.
        const double degrees = pan < 0.0f ? -15.0 : 120.0 * std::min (pan, 1.0f) + 45.0 - 60.0;
        const double theta = degrees * 3.14159265358979323846 / 180.0;
        return { static_cast<float> (std::sqrt (2.0) * std::max (0.0, std::cos (theta))),
                 static_cast<float> (std::sqrt (2.0) * std::max (0.0, std::sin (theta))) };
    }
} // namespace

int TwinTapCore::factorOf (const Settings& s) noexcept { return 1 << truncatedIn (s.multiply, 3); }

double TwinTapCore::headSeconds (const Settings& s, int head) noexcept
{
    const bool link = isOn (s.link);
    // Link makes head A take B's unit, time and beats. The tempo floor prevents a division by 0,
    // and the cap at the end keeps the delay within the lines: full beats at 20 BPM would be 4.072
    // * 3 = 12.2 s and becomes 8.
    const bool useB = head == 1 || link;
    const float unit = useB ? s.unitB : s.unitA, time = useB ? s.timeB : s.timeA, beats = useB ? s.beatsB : s.beatsA;
    const double t = isOn (unit) ? clampKnob (beats) * beatsScale * 60.0 / std::max (s.transport.bpm, 20.0)
                                 : static_cast<double> (timeMs (time)) / 1000.0;
    return std::min (t, 8.0);
}

double TwinTapCore::tailSeconds (const Settings& s) noexcept
{
    if (isOn (s.freeze))
        return 600.0;
    const double g = std::max (feedbackGain (s.fbA), feedbackGain (s.fbB));
    if (g >= 0.99)
        return 600.0;
    const double scale = factorOf (s) * adjustFactor (s.adjust);
    // Ping-pong passes through both heads before its one feedback gain: a pass takes them together.
    const double a = headSeconds (s, 0), b = headSeconds (s, 1);
    const double longest = scale * (truncatedIn (s.algorithm, 5) == pingPong ? a + b : std::max (a, b));
    // Counts the passes until the loop has dropped 60 dB, plus the first one: g = 0.5 loses 6.02
    // dB a pass, so c is 1 + 9.97, about 11. Gains from 0.99 up have already returned, which keeps
    // the divisor away from 0.
    const double c = g > 0.001 ? 1.0 - 60.0 / std::max (20.0 * std::log10 (g), -100.0) : 2.0;
    return longest * c + 0.1;
}

TwinTapCore::Controls TwinTapCore::controlsFor (const Settings& s) const noexcept
{
    Controls c;
    const int factor = configured;
    c.algorithm = truncatedIn (s.algorithm, 5);
    c.freeze = isOn (s.freeze);
    c.link = isOn (s.link);
    c.outputRolloff = s.rolloff >= 0.5f;

    const double lineRate = sampleRate / factor;
    for (int head = 0; head < 2; ++head)
    {
        // Counted in line samples. factor * lineRate is the full rate, so the count is the same
        // for each Multiply while a line sample lasts factor times longer: 0.5 s at 48 kHz is
        // 24000 line samples, heard after 0.5 s at 1x and 2 s at 4x. The memory filters' own
        // latency is then taken off.
        const double target = factor * adjustFactor (s.adjust) * headSeconds (s, head) * lineRate
                            - (design.latency1 + design.latency2 - latencyAllowance);
        c.delay[static_cast<size_t> (head)] = static_cast<float> (std::max (target, 1.0));
    }

    c.feedbackB = c.freeze ? 1.0f : feedbackGain (s.fbB);
    c.feedbackA = c.freeze ? 1.0f : (c.link ? c.feedbackB : feedbackGain (s.fbA));

    c.inputGain = dsp::unflooredDbToGain (inLevelDb (s.inLevel));
    // Auto Gain takes back a third of the input knob's boost: a full knob adds 32 dB and both
    // outputs lose 10.7 dB.
    const float compensation = isOn (s.autoGain) ? -32.0f * (s.inLevel < 0.0f ? 0.0f : clampKnob (s.inLevel)) / 3.0f : 0.0f;
    c.outputGain = { dsp::dbToGain (outputDb (c.link ? s.outB : s.outA) + compensation),
                     dsp::dbToGain (outputDb (s.outB) + compensation) };
    c.invert = { isOn (s.flipA) ? -1.0f : 1.0f, isOn (s.flipB) ? -1.0f : 1.0f };

    const float depth = depthAmount (s.depth) * 0.487f;
    c.amount = { TwinTapEffect::vcoScale (s.vcoA) * depth, TwinTapEffect::vcoScale (s.vcoB) * depth };
    c.polarity = { isOn (s.phaseA) ? -1.0f : 1.0f, isOn (s.phaseB) ? -1.0f : 1.0f };
    c.vcoStep = rateHz (s.rate) * 1.01 / lineRate;
    c.shape = truncatedIn (s.shape, 4);
    c.pan = { panGains (s.panA), panGains (s.panB) };
    return c;
}

void TwinTapCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    // 8.1 s leaves room above the 8 s cap in headSeconds, and the power of two lets length - 1
    // serve as a bit mask. 48 kHz asks for about 388808 and gets 524288.
    const int length = juce::nextPowerOfTwo (static_cast<int> (8.1 * sampleRate) + 8);
    mask = length - 1;
    for (auto& line : lines)
        line.setLength (length);
    for (auto& clock : clocks)
        clock.setLength (length);
    // The length is set in full-rate samples, yet memoryTick advances these ramps once per tick,
    // so a glide of 50 ms at 1x takes 200 ms at 4x.
    for (auto& ramp : delayRamps)
        ramp.setRampLength (static_cast<int> (std::floor (delayGlideSeconds * sampleRate)));
    for (auto* ramp : { &outputRamps[0], &outputRamps[1], &inputRamp })
        ramp->setRampLength (static_cast<int> (std::floor (gainGlideSeconds * sampleRate)));
    configured = -1;
    reset (settings);
}

void TwinTapCore::reset (const Settings& settings) noexcept
{
    for (auto& line : lines)
        line.clear();
    for (auto& clock : clocks)
        clock.clear();
    const auto clearAll = [] (auto& sections) {
        for (auto& section : sections)
            section.clear();
    };
    for (auto& chain : lineChains)
    {
        clearAll (chain.memory);
        clearAll (chain.peaks);
        chain.preEmphasis.clear();
        chain.deEmphasis.clear();
        chain.droop.clear();
    }
    for (auto& chain : toneChains)
        for (auto* section : { &chain.lowCut, &chain.highCut, &chain.shelf, &chain.lowPass })
            section->clear();
    clearAll (decimator.sections);
    for (auto& interpolator : interpolators)
        clearAll (interpolator.sections);
    for (auto& chain : outputChains)
        clearAll (chain);
    tick = 0;
    vcoPhase = 0.0;
    heads = { 0.0f, 0.0f };

    // controlsFor subtracts the latencies that configure computes, hence this order. The ramps
    // then start on their targets, so playback after a reset begins without a glide.
    configure (factorOf (settings));
    const auto c = controlsFor (settings);
    for (size_t head = 0; head < 2; ++head)
    {
        delayRamps[head].setCurrentAndTarget (c.delay[head]);
        clocks[head].setLastTap (dsp::clampedIndex (c.delay[head], 0, 1 << 30));
        outputRamps[head].setCurrentAndTarget (c.outputGain[head]);
    }
    inputRamp.setCurrentAndTarget (c.inputGain);
}

void TwinTapCore::configure (int factor) noexcept
{
    // Swaps coefficients but leaves filter states and line contents alone, so a change of Multiply
    // while playing carries on with the sound already stored, read at the new line rate.
    configured = factor;
    design = twintap::designMemory (factor, sampleRate);
    for (auto& chain : lineChains)
    {
        for (size_t i = 0; i < 4; ++i)
            chain.memory[i].c = design.memory[i];
        chain.preEmphasis.c = design.preEmphasis;
        chain.deEmphasis.c = design.deEmphasis;
        chain.droop.c = design.droop;
        chain.peaks[0].c = design.peaks[0];
        chain.peaks[1].c = design.peaks[1];
    }
    for (auto& chain : toneChains)
    {
        chain.shelf.c = design.loopShelf;
        chain.lowPass.c = design.loopLowPass;
    }
    for (size_t i = 0; i < 4; ++i)
    {
        decimator.sections[i].c = design.antiAlias[i];
        for (auto& interpolator : interpolators)
            interpolator.sections[i].c = design.antiAlias[i];
    }
    for (auto& chain : outputChains)
    {
        chain[2].c = design.outputShelf;
        chain[3].c = design.topLowPass;
    }
    toneLowCut = toneHighCut = -1.0f;   // the tone follows the new line rate at the next block
}

void TwinTapCore::updateTone (const Settings& s) noexcept
{
    // Compares just the two knobs, though the design also depends on factor and sample rate;
    // configure covers those by setting both remembered values to -1, which no knob position
    // equals.
    if (s.lowCut == toneLowCut && s.highCut == toneHighCut)
        return;
    toneLowCut = s.lowCut;
    toneHighCut = s.highCut;

    const double low = clampKnob (s.lowCut) < 0.001f ? 0.01 : static_cast<double> (lowCutHz (s.lowCut));
    const float h = 4.0f * clampKnob (s.highCut);
    // Stopping at 3 keeps i + 1 inside the tables; a full knob gives i = 3 and r = 1, the last
    // point. The corner blends by ratio, the depth linearly: 0.4 gives h = 1.6, i = 1, r = 0.6, so
    // about 1591 Hz and 0.7 - 0.125 * 0.6 = 0.625.
    const int i = dsp::clampedIndex (h, 0, 3);
    const float r = h - static_cast<float> (i);
    const double high = shelfHz[i] * std::pow (static_cast<double> (shelfHz[i + 1] / shelfHz[i]), static_cast<double> (r));
    const float depth = s.highCut < 0.001f ? 0.0f : shelfDepth[i] + (shelfDepth[i + 1] - shelfDepth[i]) * r;

    const auto tone = twintap::designTone (low, high, depth, configured, sampleRate);
    for (auto& chain : toneChains)
    {
        chain.lowCut.c = tone.lineLowCut;
        chain.highCut.c = tone.lineHighCut;
    }
    for (auto& chain : outputChains)
    {
        chain[0].c = tone.outputLowCut;
        chain[1].c = tone.outputHighCut;
    }
    highCutDepth = tone.highCutDepth;
}

float TwinTapCore::writeChain (LineChain& chain, float x) const noexcept
{
    for (auto& section : chain.memory)
        x = section.process (x);
    // The emphasis pair has to stay around saturate: it makes the amount of bending depend on
    // frequency.
    x = chain.deEmphasis.process (saturate (chain.preEmphasis.process (x)));
    if (design.droopActive)
        x = chain.droop.process (x);
    if (design.peaksActive)
        x = chain.peaks[1].process (chain.peaks[0].process (x));
    return x;
}

float TwinTapCore::loopTone (ToneChain& chain, float x) const noexcept
{
    x = chain.lowCut.process (x);
    // Blends from unfiltered to filtered. At depth 0 the signal passes as it is, while the section
    // still runs and keeps its state current.
    x += highCutDepth * (chain.highCut.process (x) - x);
    x = chain.shelf.process (x);
    return design.loopLowPassActive ? chain.lowPass.process (x) : x;
}

// A fractional delay of at least 2 line samples: four points close to the newest sample, eight
// beyond.
float TwinTapCore::readLine (const dsp::DelayRing& line, float delay) const noexcept
{
    const float p = std::max (delay - 1.0f, 1.0f);
    // The eight-point window starts two samples newer than n, so it needs p of at least 3 to begin
    // at 1; closer in, four points from n onwards use nothing newer. Holding n to length - 8
    // leaves room for n + 5 at the far end.
    const int n = dsp::clampedIndex (p, 1, std::max (line.length() - 8, 1));
    const float d = p - static_cast<float> (n);
    if (p < 3.0f)
        return dsp::lagrange4 (line.behind (n), line.behind (n + 1), line.behind (n + 2), line.behind (n + 3), d);
    float y[8];
    for (int j = 0; j < 8; ++j)
        y[j] = line.behind (n - 2 + j);
    return dsp::lagrange8 (y, d + 3.0f);
}

void TwinTapCore::memoryTick (float x, const Controls& c) noexcept
{
    const float v = vcoValue (c.shape, vcoPhase);
    vcoPhase += c.vcoStep;
    if (vcoPhase >= 1.0)
        vcoPhase -= 1.0;
    // Moving the oscillator to 0..2 before scaling pushes the clock one way only, and polarity
    // mirrors the movement within that range: v = 1 gives 2 * amount with polarity 1 and 0 with
    // -1.
    for (size_t head = 0; head < 2; ++head)
        clocks[head].advance ((c.polarity[head] * v + 1.0f) * c.amount[head]);

    const int w = lines[0].writePosition();
    std::array<float, 2> taps {};
    for (size_t head = 0; head < 2; ++head)
    {
        const float delay = delayRamps[head].getNextValue();
        // Delay 1000 searches the clock for 966 and adds 34; delay 10 searches for 1 and adds 9.
        // At least 1 is left for the search.
        const float fixed = std::min (delay - 1.0f, fixedTaps);
        taps[head] = clocks[head].delayFor (delay - fixed, w, mask - 4) + fixed;
    }
    heads[0] = readLine (lines[0], taps[0]);
    heads[1] = readLine (lines[c.algorithm == classic ? 0 : 1], taps[1]);

    // In Classic without Link head B feeds nothing back, so its tone filters are skipped. heads
    // itself stays untoned, and that is what process plays.
    const bool toneB = c.algorithm != classic || c.link;
    const float in = c.freeze ? 0.0f : x;
    const float a = c.freeze ? heads[0] : loopTone (toneChains[0], heads[0]);
    const float b = c.freeze || ! toneB ? heads[1] : loopTone (toneChains[1], heads[1]);
    const float gA = c.feedbackA, gB = c.feedbackB;
    float toA = 0.0f, toB = 0.0f;
    // Reverb mixes the heads with 0.81^2 + 0.59^2 = 1.004, so the mixing barely changes the energy
    // and gB sets the decay. The default, Ping-Pong, applies gB once on the way from B to A and
    // passes A to B at full level, which is why tailSeconds adds the two delays.
    switch (c.algorithm)
    {
        case classic: toA = in + gA * a + (c.link ? gB * b : 0.0f); break;
        case parallel: toA = in + gA * a; toB = in + gB * b; break;
        case reverb: toA = in + gB * (0.81f * a + 0.59f * b); toB = in + gB * (0.59f * a - 0.81f * b); break;
        case series: toA = in + gA * a; toB = a + gB * b; break;
        case crissCross: toA = in + gB * b; toB = in + gA * a; break;
        default: toA = in + gB * b; toB = a; break;
    }
    // Freeze skips the write chain as it skips the tone, otherwise each pass would filter the held
    // sound again. With no input and gains of 1 the lines recirculate what they hold, and limit
    // still bounds the writes.
    if (! c.freeze)
    {
        toA = writeChain (lineChains[0], toA);
        toB = writeChain (lineChains[1], toB);
    }
    for (auto& clock : clocks)
        clock.stamp (w);
    lines[0].write (limit (toA));
    lines[1].write (limit (toB));
}

void TwinTapCore::process (juce::AudioBuffer<float>& buffer, const Settings& s) noexcept
{
    const int channels = buffer.getNumChannels(), numSamples = buffer.getNumSamples();
    if (channels == 0 || numSamples == 0)
        return;

    // A new factor must be configured before the tone and controls are worked out, since both read
    // it. The ramps get targets rather than values, so changes glide.
    const int factor = factorOf (s);
    if (factor != configured)
        configure (factor);
    updateTone (s);
    const auto c = controlsFor (s);
    for (size_t head = 0; head < 2; ++head)
    {
        delayRamps[head].setTarget (c.delay[head]);
        outputRamps[head].setTarget (c.outputGain[head]);
    }
    inputRamp.setTarget (c.inputGain);

    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    const auto stuffing = static_cast<float> (factor);
    for (int i = 0; i < numSamples; ++i)
    {
        // A single channel is counted twice and halved, so it keeps its level. The decimator has
        // to see the samples between ticks too, or it could not band-limit what the tick picks up.
        float x = 0.5f * (left[i] + (right != nullptr ? right[i] : left[i])) * inputRamp.getNextValue();
        if (factor >= 2)
            x = decimator.process (x);
        const bool ticked = tick == 0;
        if (ticked)
            memoryTick (x, c);
        tick = tick + 1 == factor ? 0 : tick + 1;

        const float gainA = outputRamps[0].getNextValue() * c.invert[0], gainB = outputRamps[1].getNextValue() * c.invert[1];
        float hA = heads[0], hB = heads[1];
        // Between ticks the heads enter as zeros and the interpolators fill the gaps. Multiplying
        // by the factor makes up for the lost level: at 4x a steady 0.5 goes in as 2, 0, 0, 0,
        // which averages 0.5.
        if (factor >= 2)
        {
            hA = ticked ? stuffing * hA : 0.0f;
            hB = ticked ? stuffing * hB : 0.0f;
        }
        std::array<float, 2> out { hA * gainA * c.pan[0][0] + hB * gainB * c.pan[1][0],
                                   hA * gainA * c.pan[0][1] + hB * gainB * c.pan[1][1] };
        for (size_t ch = 0; ch < 2; ++ch)
        {
            if (factor >= 2)
                out[ch] = interpolators[ch].process (out[ch]);
            // Follows loopTone's order of sections, but at the full rate and on the panned mix.
            // The tone inside the loop runs with either setting.
            if (c.outputRolloff)
            {
                auto& chain = outputChains[ch];
                float y = chain[0].process (out[ch]);
                y += highCutDepth * (chain[1].process (y) - y);
                y = chain[2].process (y);
                out[ch] = design.topLowPassActive ? chain[3].process (y) : y;
            }
        }
        // The heads replace the input, with no dry signal mixed in, and a single channel receives
        // just the left mix.
        left[i] = out[0];
        if (right != nullptr)
            right[i] = out[1];
    }
}

TwinTapEffect::TwinTapEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider)
    : TransportCoreEffect (modulation, prefix, tempoProvider, parameters())
{
}

const juce::StringArray& TwinTapEffect::algorithmNames()
{
    static const juce::StringArray names { "Classic", "Parallel", "Reverb", "Series", "CrissCross", "Ping-Pong" };
    return names;
}

float TwinTapEffect::vcoScale (float knob)
{
    static constexpr float ps[] = { 0.0f, 0.1f, 0.2f, 0.327f, 0.5f, 0.75f, 0.9f, 1.0f };
    static constexpr float vs[] = { 0.0f, 0.0104f, 0.0208f, 0.0412f, 0.093f, 0.336f, 0.659f, 1.0f };
    const float v = clampKnob (knob);
    // The bound of 6 keeps segment + 1 inside the eight points. Knob 0.6 falls between 0.5 and
    // 0.75: 0.093 + 0.1 * 0.243 / 0.25 = 0.19.
    int segment = 0;
    while (segment < 6 && v > ps[segment + 1])
        ++segment;
    return vs[segment] + (v - ps[segment]) * (vs[segment + 1] - vs[segment]) / (ps[segment + 1] - ps[segment]);
}

const EffectParameters<TwinTapEffect::Settings>& TwinTapEffect::parameters()
{
    // Built once, on first use, and then shared. The order of the choices carries meaning:
    // factorOf shifts 1 by the Multiply index, so 4x must stay third, and controlsFor reads
    // Rolloff's second entry as tone on the output.
    static const auto declared = EffectParameters<Settings> ("Twin Tap")
        .onOff ("unitA", &Settings::unitA, "A in Beats", true)
        .knob ("timeA", &Settings::timeA, "Time A", 0.66f, timeText)
        .knob ("beatsA", &Settings::beatsA, "Beats A", 0.125f, beatsText)
        .onOff ("unitB", &Settings::unitB, "B in Beats", true)
        .knob ("timeB", &Settings::timeB, "Time B", 0.72f, timeText)
        .knob ("beatsB", &Settings::beatsB, "Beats B", 0.1875f, beatsText)
        .onOff ("link", &Settings::link, "Link", false)
        .knob ("adjust", &Settings::adjust, "Adjust", 0.0f, adjustText)
        .choice ("multiply", &Settings::multiply, "Multiply", { "1x", "2x", "4x", "8x" }, 0)
        .knob ("inLevel", &Settings::inLevel, "In", 0.11f, inLevelText)
        .onOff ("autoGain", &Settings::autoGain, "Auto Gain", false)
        .choice ("algorithm", &Settings::algorithm, "Algorithm", algorithmNames(), 5)
        .knob ("fbA", &Settings::fbA, "Feedback A", 0.55f, feedbackText)
        .knob ("fbB", &Settings::fbB, "Feedback B", 0.55f, feedbackText)
        .knob ("outA", &Settings::outA, "Output A", 1.0f, outputText)
        .knob ("outB", &Settings::outB, "Output B", 1.0f, outputText)
        .knob ("depth", &Settings::depth, "Depth", 0.0f, depthText)
        .knob ("rate", &Settings::rate, "Rate", 0.3f, rateText)
        .onOff ("freeze", &Settings::freeze, "Freeze", false)
        .choice ("rolloff", &Settings::rolloff, "Rolloff", { "Feedback", "Output" }, 0)
        .knob ("highCut", &Settings::highCut, "High Cut", 1.0f, highCutText)
        .knob ("lowCut", &Settings::lowCut, "Low Cut", 0.3f, lowCutText)
        .knob ("panA", &Settings::panA, "Pan A", 0.125f, panText)
        .knob ("panB", &Settings::panB, "Pan B", 0.875f, panText)
        .onOff ("phaseA", &Settings::phaseA, "VCO A Invert", false)
        .onOff ("phaseB", &Settings::phaseB, "VCO B Invert", false)
        .knob ("vcoA", &Settings::vcoA, "VCO A", 1.0f, vcoText)
        .knob ("vcoB", &Settings::vcoB, "VCO B", 1.0f, vcoText)
        .choice ("shape", &Settings::shape, "VCO Shape", { "Triangle", "Square", "Sine", "Ramp Up", "Ramp Down" }, 2)
        .onOff ("flipA", &Settings::flipA, "Output A Invert", false)
        .onOff ("flipB", &Settings::flipB, "Output B Invert", false)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
