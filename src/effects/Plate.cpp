/*
 * Replaces the buffer with a plate reverb's wet signal and declares the parameters that control
 * it. A change of model rebuilds the tanks, holds and model EQ inside process; decay and filter
 * settings are compared per block and recomputed when they move, while gains, pre-delay, width and
 * pan glide on per-sample ramps. The loss update also sets the wet level, so it runs after a
 * rebuild and before the ramp targets are set. prepare must come first, because lengths and
 * coefficients depend on the sample rate. The text functions repeat the processing's knob laws, so
 * both must change together.
 */
#include "effects/Plate.h"

#include "dsp/Biquad.h"
#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"
#include "effects/PlateTables.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    using valueText::nearest;

    juce::String frequencyText (float hz) { return valueText::hertz (hz, 2, 1); }

    juce::String decayText (float v)
    {
        // tailSeconds switches to its fixed 10000 s at the same 0.995, so the text and the
        // reported tail agree.
        if (v >= 0.995f)
            return "Infinite";
        // Seven doublings from 0.5 s over the knob's range: at 0.3 the exponent is 2.1, which
        // gives 2.14 s.
        const float seconds = v < 0.0f ? 0.5f : 0.5f * std::pow (2.0f, 7.0f * juce::jmin (v, 1.0f));
        return juce::String (seconds, seconds < 10.0f ? 2 : 1) + " s";
    }

    juce::String preDelayText (float v) { return nearest (clampKnob (v) * 250.0f) + " ms"; }
    juce::String lowCutText (float v) { return frequencyText (knobSweep (v, 20.0f, 50.0f)); }
    juce::String highCutText (float v) { return frequencyText (knobSweep (v, 1000.0f, 20.0f)); }
    juce::String eqFreqText (float v) { return frequencyText (knobSweep (v, 20.0f, 1000.0f)); }
    juce::String eqQText (float v) { return juce::String (knobSweep (v, 0.1f, 100.0f), 2); }

    juce::String panText (float v)
    {
        // Full pan is 45 degrees, matching the quarter of pi in process. An offset of 0.01 gives
        // 0.45, which rounds to 0 and shows no side.
        const int n = juce::roundToInt (v * 45.0f);
        if (n == 0)
            return "0";
        return (n < 0 ? "L " : "R ") + juce::String (std::abs (n)) + juce::String::charToString (juce::juce_wchar (0x00b0));
    }

    juce::String gateText (float v)
    {
        // Limit and range follow Gate::set, so Off appears when the gate is bypassed; 0.5 reads
        // -20.0 dB.
        return v >= 0.999f ? juce::String ("Off") : valueText::decimals (clampKnob (v) * 40.0f - 40.0f, 1) + " dB";
    }

    juce::String gateDepthText (float v)
    {
        const float c = clampKnob (v);
        // Same square law as Gate::set: at 0.5 the bracket is 125.75 and the depth reads -4.3 dB.
        return valueText::decimals ((499.0f * c * c + 1.0f) * -0.0148f - 2.4f, 1) + " dB";
    }
} // namespace

namespace
{
    constexpr double twoPi = 6.283185307179586;

    double angle (double hz, double sampleRate) noexcept { return twoPi * hz / sampleRate; }

    dsp::BiquadCoefficients<float> modelSection (const plate::EqSection& section, double sampleRate) noexcept
    {
        // Holds the frequency between 10 Hz and 0.45 of the sample rate, below Nyquist. At 32 kHz,
        // Classic's 16000 Hz peak is built at 14400 Hz.
        const double w = section.hz < 10.0f ? angle (10.0, sampleRate) : angle (std::min (0.45 * sampleRate, static_cast<double> (section.hz)), sampleRate);
        // The quality floor of 0.05 keeps the division finite for a zero quality.
        const double alpha = std::sin (w) / (2.0 * std::max (static_cast<double> (section.quality), 0.05));
        const double a = dsp::cookbook::amplitude (static_cast<double> (section.db));
        switch (section.type)
        {
            case plate::EqSection::peak: return dsp::biquad::normalised<float> (dsp::cookbook::peak (w, a, alpha));
            case plate::EqSection::lowShelf: return dsp::biquad::normalised<float> (dsp::cookbook::lowShelf (w, a, alpha));
            case plate::EqSection::highShelf: break;
        }
        return dsp::biquad::normalised<float> (dsp::cookbook::highShelf (w, a, alpha));
    }

    dsp::BiquadCoefficients<float> eqBand (float gainDb, float freq, float q, double sampleRate) noexcept
    {
        const double f = knobSweep (freq, 20.0f, 1000.0f);
        // The set quality rises with the size of the gain, equally for boost and cut, and falls
        // towards high frequencies: at 18 kHz the divisor is 2, which halves it.
        const double quality = knobSweep (q, 0.1f, 100.0f) * dsp::cookbook::amplitude (static_cast<double> (std::abs (gainDb))) / (1.0 + (f / 18000.0) * (f / 18000.0));
        const double w = angle (std::min (0.45 * sampleRate, f), sampleRate);
        // The 0.1 is twice the 0.05 floor, so both branches give the same alpha where they meet.
        const double alpha = quality > 0.05 ? std::sin (w) / (2.0 * quality) : std::sin (w) / 0.1;
        return dsp::biquad::normalised<float> (dsp::cookbook::peak (w, dsp::cookbook::amplitude (static_cast<double> (gainDb)), alpha));
    }

    // Choices 0, 1 and 2 become 1, 2 and 4 stages, so the slope list must stay in the order 6, 12,
    // 24.
    int stagesOf (float slope) noexcept { return 1 << dsp::truncatedChoiceIndex (slope, 3); }
} // namespace

float PlateCore::Cut::process (int channel, float x) noexcept
{
    if (stages == 1)
        return singles[static_cast<size_t> (channel)].process (x);
    x = pair[0].process (channel, x);
    return stages == 4 ? pair[1].process (channel, x) : x;
}

void PlateCore::Cut::clear() noexcept
{
    // Also clears the filters that the present slope leaves idle, so a later slope change does not
    // bring back sound from before the reset.
    for (auto& section : singles)
        section.clear();
    for (auto& biquad : pair)
        biquad.clear();
}

int PlateCore::modelOf (float plateValue) noexcept { return dsp::truncatedChoiceIndex (plateValue, plate::numModels); }

double PlateCore::tailSeconds (const Settings& settings) noexcept
{
    if (settings.decay >= 0.995f)
        return 10000.0;
    const int model = modelOf (settings.plate);
    float loss = 1.0e9f;
    // The slowest-fading of the four frequencies decides the tail, so the smallest loss is kept.
    for (const float hz : { 63.0f, 250.0f, 1000.0f, 4000.0f })
        loss = std::min (loss, plate::lossDbPerSecond (model, settings.decay, hz));
    // Time for a 60 dB fall, plus up to 0.25 s of pre-delay and a fixed 0.3 s. A loss of 20 dB per
    // second without pre-delay gives 3.3 s; the 0.5 floor limits the first term to 120 s.
    return 60.0 / std::max (loss, 0.5f) + std::clamp (settings.preDelay, 0.0f, 1.0f) * 0.25 + 0.3;
}

void PlateCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    for (int t = 0; t < 2; ++t)
    {
        tanks[static_cast<size_t> (t)].prepare (sampleRate, plate::tankScales[t], plate::seeds[t]);
        holds[static_cast<size_t> (t)].prepare (sampleRate);
        // Room for the longest read: at 48 kHz the ring has 12488 samples, against 12000 of
        // pre-delay plus at most 48 of onset delay.
        preDelayLines[static_cast<size_t> (t)].setLength (static_cast<int> (std::ceil (0.26 * sampleRate)) + 8);
        drives[static_cast<size_t> (t)].prepare (sampleRate);
        dcBlockers[static_cast<size_t> (t)].prepare (sampleRate);
    }
    gate.prepare (sampleRate);

    const int shortRamp = static_cast<int> (std::floor (0.02 * sampleRate));
    for (auto* ramp : { &preGain, &postGain, &level, &width, &pan })
        ramp->setRampLength (shortRamp);
    // Pre-delay glides five times slower than the other ramps, because a moving read point bends
    // the pitch of the sound passing through.
    preDelay.setRampLength (static_cast<int> (std::floor (0.1 * sampleRate)));
    // No model has index -1, so reset takes the build branch and everything is laid out for the
    // new sample rate.
    builtModel = -1;
    reset (settings);
}

void PlateCore::setTargets (const Settings& settings) noexcept
{
    const auto gains = plate::driveGains (plate::electronicsOf (settings.electronics), settings.drive);
    preGain.setTarget (gains.pre);
    postGain.setTarget (gains.post);
    // wetLevel is a result of updateLoss; calling this first would aim the ramp at the previous
    // decay's or model's level.
    level.setTarget (dsp::dbToGain (settings.level) * wetLevel);
    preDelay.setTarget (static_cast<float> (sampleRate * std::clamp (settings.preDelay, 0.0f, 1.0f) * 0.25));
    width.setTarget (std::clamp (settings.width, 0.0f, 1.0f));
    pan.setTarget (std::clamp (settings.pan, -1.0f, 1.0f));
}

void PlateCore::reset (const Settings& settings) noexcept
{
    for (size_t c = 0; c < 2; ++c)
    {
        tanks[c].clear();
        holds[c].clear();
        preDelayLines[c].clear();
        drives[c].clear();
        dcBlockers[c].clear();
    }
    gate.clear();
    for (auto& section : modelEq)
        section.clear();
    for (auto& band : eqBands)
        band.clear();
    lowCut.clear();
    highCut.clear();

    const int model = modelOf (settings.plate);
    if (model == builtModel)
    {
        for (auto& tank : tanks)
            tank.clear();
        updateLoss (settings.decay, true);
    }
    else
    {
        build (model, settings.decay);
    }
    // Forced because the sample rate is not among the compared inputs, so a new rate alone would
    // go unnoticed.
    updateFilters (settings, true);
    setTargets (settings);
    // Jumps each ramp to its target, so the first block after a reset does not glide in from old
    // values.
    for (auto* ramp : { &preGain, &postGain, &level, &preDelay, &width, &pan })
        ramp->setCurrentAndTarget (ramp->getTargetValue());
}

void PlateCore::build (int model, float decay)
{
    builtModel = model;
    const auto& shape = plate::shapes[model];
    // The table counts samples at 48 kHz: Tin's 48 become 96 at 96 kHz, which keeps the onset at 1
    // ms.
    onsetDelay = static_cast<float> (sampleRate / 48000.0 * shape.onsetDelay);
    for (auto& hold : holds)
    {
        hold.setDelay (std::max (1, static_cast<int> (std::round (shape.holdMs * 0.001 * sampleRate))));
        hold.clear();
    }
    for (int t = 0; t < 2; ++t)
        tanks[static_cast<size_t> (t)].build (model, t);

    // Must match the eight table entries per model and the size of modelEq, which process indexes
    // up to this count.
    modelEqCount = 8;
    for (size_t j = 0; j < modelEq.size(); ++j)
    {
        modelEq[j].c = modelSection (plate::modelEq[model][j], sampleRate);
        modelEq[j].clear();
    }
    // Forced because losses and levels depend on the model even when the decay has not moved.
    updateLoss (decay, true);
}

void PlateCore::updateLoss (float decay, bool force) noexcept
{
    const float d = std::clamp (decay, 0.0f, 1.0f);
    // Compares with the last decay applied, not the last one seen, so a slow drift still takes
    // effect once it adds up to 0.0001.
    if (! force && std::abs (d - lastDecay) < 1.0e-4f)
        return;
    lastDecay = d;

    // builtModel is -1 until the first build, which would index before the start of the tables.
    const int model = std::clamp (builtModel, 0, plate::numModels - 1);
    const auto [row, fraction] = plate::rowAt (d);
    const auto losses = plate::lossesAt (model, d);

    const auto& wet = plate::wetLevelDb[model];
    // Both indices stop at the last of the 20 points, so the level stays flat above it. Below, it
    // is linear in dB: Classic at row 6 and fraction 0.5 gives -7.055 dB.
    const float low = wet[std::min (row, 19)], high = wet[std::min (row + 1, 19)];
    wetLevel = dsp::dbToGain (low + (high - low) * fraction);

    const auto& shape = plate::shapes[model];
    const float t = 10.0f * d;
    if (t >= 5.0f)
        frontScale = 1.0f;
    else
    {
        const int i = dsp::clampedIndex (t, 0, 4);
        // The last entry leads to 1.0 at decay 0.5, so the scale meets the branch above without a
        // jump. Classic at 0.45 has t = 4.5 and gets 1.29 - 0.29 * 0.5 = 1.145.
        const float next = i == 4 ? 1.0f : shape.frontScales[i + 1];
        frontScale = shape.frontScales[i] + (next - shape.frontScales[i]) * (t - static_cast<float> (i));
    }
    if (t >= 4.0f)
        holdLevel = 0.0f;
    else
    {
        const int i = dsp::clampedIndex (t, 0, 3);
        const float u = std::clamp (t - static_cast<float> (i), 0.0f, 1.0f);
        // After the fourth entry the level fades to zero at decay 0.4. Classic at 0.35 has u = 0.5
        // and gets 0.5 * 0.438 = 0.219.
        holdLevel = i < 3 ? shape.holdLevels[i] + (shape.holdLevels[i + 1] - shape.holdLevels[i]) * u : (1.0f - u) * shape.holdLevels[3];
    }

    for (auto& tank : tanks)
        tank.setLosses (model, losses);
}

void PlateCore::updateFilters (const Settings& s, bool force) noexcept
{
    // Holds each setting the coefficients below depend on; a new filter setting must be added
    // here, or its changes will not reach the filters.
    const std::array<float, 10> inputs { s.lowCut, s.highCut, s.lowSlope, s.highSlope, s.eq1Gain, s.eq1Freq, s.eq1Q,
                                         s.eq2Gain, s.eq2Freq, s.eq2Q };
    bool same = true;
    for (size_t i = 0; i < inputs.size(); ++i)
        same = same && inputs[i] == filterInputs[i];
    if (same && ! force)
        return;
    filterInputs = inputs;

    lowCut.stages = stagesOf (s.lowSlope);
    highCut.stages = stagesOf (s.highSlope);

    const double low = knobSweep (s.lowCut, 20.0f, 50.0f);
    const auto lowSingle = dsp::firstOrder::highPass (std::tan (juce::MathConstants<double>::pi * low / sampleRate));
    const double high = std::min (0.45 * sampleRate, static_cast<double> (knobSweep (s.highCut, 1000.0f, 20.0f)));
    const auto highSingle = dsp::firstOrder::lowPass (std::tan (juce::MathConstants<double>::pi * high / sampleRate));
    for (size_t c = 0; c < 2; ++c)
    {
        lowCut.singles[c].c = lowSingle;
        highCut.singles[c].c = highSingle;
    }
    if (lowCut.stages > 1)
    {
        const double w = angle (std::min (0.45 * sampleRate, low), sampleRate);
        // This alpha means a Q of 0.7071, the Butterworth value. With four stages two equal
        // sections run in series, so the response is 6 dB down at the cutoff instead of 3 dB.
        lowCut.pair[0].c = lowCut.pair[1].c = dsp::biquad::normalised<float> (dsp::cookbook::highPass (w, std::sin (w) / 1.4142));
    }
    if (highCut.stages > 1)
    {
        const double w = angle (high, sampleRate);
        highCut.pair[0].c = highCut.pair[1].c = dsp::biquad::normalised<float> (dsp::cookbook::lowPass (w, std::sin (w) / 1.4142));
    }
    eqBands[0].c = eqBand (s.eq1Gain, s.eq1Freq, s.eq1Q, sampleRate);
    eqBands[1].c = eqBand (s.eq2Gain, s.eq2Freq, s.eq2Q, sampleRate);
}

void PlateCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (channels == 0 || buffer.getNumSamples() == 0)
        return;

    const int model = modelOf (settings.plate);
    // The rebuild comes first because updateLoss reads the tables of the built model.
    if (model != builtModel)
        build (model, settings.decay);
    updateLoss (settings.decay, false);
    updateFilters (settings, false);
    setTargets (settings);
    const float depth = std::clamp (settings.modulation, 0.0f, 1.0f);
    const bool eqOn = dsp::isOn (settings.eq);
    gate.set (settings.gate, settings.gateDepth);
    const auto electronics = plate::electronicsOf (settings.electronics);

    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    float lastWidth = -1.0f, side = 0.0f, centre = 1.0f;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // In mono the left sample stands for both sides, so the gate's averaged power equals that
        // of the one channel.
        const float in[2] = { left[i], right != nullptr ? right[i] : left[i] };
        const float pre = preGain.getNextValue(), post = postGain.getNextValue();
        const float delay = preDelay.getNextValue() + onsetDelay;

        float wet[2] {};
        for (int c = 0; c < 2; ++c)
        {
            const auto k = static_cast<size_t> (c);
            float x = lowCut.process (c, in[c] * pre);
            x = dcBlockers[k].process (drives[k].process (electronics, x) * post);
            auto& line = preDelayLines[k];
            // Written even when the delay is below one sample and x passes straight on, so the
            // line already holds recent sound when the delay grows.
            line.write (x);
            if (delay >= 1.0f)
                x = line.linearBeforeNewest (delay);
            // In mono the second tank and hold are skipped and the first side's result serves for
            // both.
            if (c == 1 && right == nullptr)
                wet[1] = wet[0];
            else
                wet[k] = holds[k].process (tanks[k].process (x, depth, frontScale), holdLevel);
        }

        // Read once per sample for both sides; reading it inside the channel loop would advance
        // the ramp twice as fast.
        const float g = level.getNextValue();
        for (int c = 0; c < 2; ++c)
        {
            float y = wet[c];
            for (int j = 0; j < modelEqCount; ++j)
                y = modelEq[static_cast<size_t> (j)].process (c, y);
            y = highCut.process (c, y);
            if (eqOn)
                y = eqBands[1].process (c, eqBands[0].process (c, y));
            wet[c] = y * g;
        }

        // Panning folds the far side into the near one instead of muting it. At -1 the left
        // becomes wet[0] + 0.707 * wet[1] and the right drops to 0.707 * wet[1].
        const float theta = pan.getNextValue() * juce::MathConstants<float>::pi * 0.25f;
        float l = wet[0], r = wet[1];
        if (theta < 0.0f)
        {
            l = wet[0] - wet[1] * std::sin (theta);
            r = wet[1] * std::cos (theta);
        }
        else if (theta > 0.0f)
        {
            l = wet[0] * std::cos (theta);
            r = wet[1] + wet[0] * std::sin (theta);
        }

        const float u = width.getNextValue();
        // Sine and cosine are renewed only while the width ramp moves; the starting -1 lies
        // outside the range, so the first sample computes them. Width 1 gives side 0 and centre 1,
        // width 0 gives 0.707 for both, which makes the two outputs equal.
        if (u != lastWidth)
        {
            const float phi = (1.0f - u) * juce::MathConstants<float>::pi * 0.25f;
            side = std::sin (phi);
            centre = std::cos (phi);
            lastWidth = u;
        }
        // The gate listens to the dry input but scales the wet output, so the reverb's own tail
        // cannot hold it open.
        const float gain = gate.next (in[0], in[1]);
        left[i] = gain * (centre * l + side * r);
        if (right != nullptr)
            right[i] = gain * (centre * r + side * l);
    }
}

PlateEffect::PlateEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}

const juce::StringArray& PlateEffect::plateNames()
{
    // The position in this list is the row used in the per-model tables, so the order must match
    // them.
    static const juce::StringArray names { "Tin", "Steel", "Deep", "Foil", "Classic" };
    return names;
}

const EffectParameters<PlateEffect::Settings>& PlateEffect::parameters()
{
    using Field = EffectParameters<Settings>::Field;
    struct BandFields
    {
        Field gain, freq, q;
        float freqDefault;
    };
    static constexpr BandFields bands[] = {
        { &Settings::eq1Gain, &Settings::eq1Freq, &Settings::eq1Q, 0.392f },
        { &Settings::eq2Gain, &Settings::eq2Freq, &Settings::eq2Q, 0.667f },
    };

    static const auto declared = [] {
        EffectParameters<Settings> p ("Plate");
        const auto dbText = valueText::fixed (1, " dB");
        const auto percentText = valueText::rounded (100.0f, " %");
        const auto gain = linearRange (-24.0f, 24.0f, 0.01f);
        const juce::StringArray slopes { "6", "12", "24" };

        // The defaults here repeat the initial values in Settings and must be kept equal to them.
        // The electronics list follows the ranges in electronicsOf: 0 tube, 1 solid, 2 clean.
        p.choice ("plate", &Settings::plate, "Plate", plateNames(), 4)
            .choice ("electronics", &Settings::electronics, "Electronics", { "Tube", "Solid", "Clean" }, 0)
            .knob ("decay", &Settings::decay, "Decay", 0.3f, decayText)
            .knob ("preDelay", &Settings::preDelay, "Pre-Delay", 0.0f, preDelayText)
            .knob ("modulation", &Settings::modulation, "Modulation", 0.25f, percentText)
            .number ("drive", &Settings::drive, "Drive", gain, 0.0f, dbText)
            .number ("level", &Settings::level, "Level", gain, 0.0f, dbText)
            .knob ("lowCut", &Settings::lowCut, "Low Cut", 0.0f, lowCutText)
            .knob ("highCut", &Settings::highCut, "High Cut", 1.0f, highCutText)
            .choice ("lowSlope", &Settings::lowSlope, "Low Cut Slope", slopes, 1)
            .choice ("highSlope", &Settings::highSlope, "High Cut Slope", slopes, 1)
            .onOff ("eq", &Settings::eq, "EQ", false);

        for (int band = 0; band < 2; ++band)
        {
            const juce::String digit (band + 1);
            const auto& fields = bands[band];
            p.number ("eq" + digit + "Gain", fields.gain, "EQ " + digit + " Gain", gain, 0.0f, dbText)
                .knob ("eq" + digit + "Freq", fields.freq, "EQ " + digit + " Freq", fields.freqDefault, eqFreqText)
                .knob ("eq" + digit + "Q", fields.q, "EQ " + digit + " Q", 0.4225f, eqQText);
        }

        p.knob ("width", &Settings::width, "Width", 1.0f, percentText)
            .number ("pan", &Settings::pan, "Pan", linearRange (-1.0f, 1.0f, 0.001f), 0.0f, panText)
            .knob ("gate", &Settings::gate, "Gate", 1.0f, gateText)
            .knob ("gateDepth", &Settings::gateDepth, "Gate Depth", 0.5f, gateDepthText)
            .enabledSwitch();
        return p;
    }();
    return declared;
}
} // namespace tolvar
