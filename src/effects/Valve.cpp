/*
 * Colours a signal like a valve preamp: optional hiss is added, a bass shelf and a treble peak
 * shape it, and an input gain drives two valve models, one per channel, at twice the sample rate.
 * The result is blended with the untouched input. Gains and mix glide over 20 ms ramps, while the
 * tone filters are redesigned when a knob moves. prepare must come first, as it sizes the work
 * buffer and sets the models' rate.
 */
#include "effects/Valve.h"

#include "dsp/Conversions.h"
#include "dsp/HermiteTable.h"
#include "dsp/OnePole.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    // Must map the knob as levelGain does, or the display and the sound disagree; toneText and
    // knobDb are tied in the same way.
    juce::String levelText (float v) { return valueText::decimals (clampKnob (v) * 30.0f - 15.0f, 2) + " dB"; }
    juce::String toneText (float v) { return valueText::decimals (clampKnob (v) * 20.0f - 10.0f, 1); }
    juce::String mixText (float v) { return juce::String (v * 100.0f, 1) + " %"; }

    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // Tone stack voicing: knob dB, centre Hz, filter gain dB, Q.
    struct ToneRow
    {
        float knob, hz, gainDb, q;
    };

    // Rows must rise by knob value, since voicing searches them in order. At knob 0 the gain is 0
    // dB.
    constexpr ToneRow bassTable[] = {
        { -10.0f, 257.4f, -10.255f, 0.499f }, { -7.5f, 247.3f, -9.601f, 0.527f }, { -5.0f, 174.5f, -5.299f, 0.63f },
        { -2.5f, 147.8f, -2.017f, 0.635f },   { 0.0f, 129.7f, 0.0f, 0.62f },      { 2.5f, 113.9f, 2.68f, 0.606f },
        { 5.0f, 130.8f, 6.811f, 0.606f },     { 7.5f, 229.2f, 10.019f, 0.514f },  { 10.0f, 273.3f, 10.688f, 0.482f },
    };

    constexpr ToneRow trebleTable[] = {
        { -10.0f, 18630.6f, -12.649f, 0.22f }, { -7.5f, 17540.4f, -10.449f, 0.197f }, { -5.0f, 12492.4f, -3.973f, 0.217f },
        { -2.5f, 10484.8f, -1.587f, 0.232f },  { 0.0f, 7907.0f, 0.0f, 0.2f },         { 2.5f, 5962.8f, 1.936f, 0.169f },
        { 5.0f, 5806.6f, 4.073f, 0.192f },     { 7.5f, 9866.6f, 7.268f, 0.179f },     { 10.0f, 10447.4f, 7.548f, 0.171f },
    };

    // The voicing of a knob setting: frequency interpolated geometrically, gain and Q linearly.
    ToneRow voicing (const ToneRow (&table)[9], float knob) noexcept
    {
        // Clamping keeps t within 0 to 1, so the table is never extrapolated.
        const float k = std::clamp (knob, -10.0f, 10.0f);
        size_t i = 0;
        // Stops at 7 so that row i + 1 still exists. A bass knob of 1.25 ends at i = 4, halfway
        // between rows 0 and 2.5: about 121.5 Hz, 1.34 dB and Q 0.613.
        while (i < 7 && k > table[i + 1].knob)
            ++i;
        const auto& a = table[i];
        const auto& b = table[i + 1];
        const float t = (k - a.knob) / (b.knob - a.knob);
        const float hz = std::exp2 (std::log2 (a.hz) + (std::log2 (b.hz) - std::log2 (a.hz)) * t);
        return { k, hz, a.gainDb + (b.gainDb - a.gainDb) * t, a.q + (b.q - a.q) * t };
    }

    double toneOmega (float hz, double sampleRate) noexcept
    {
        // Keeps the corner between 10 Hz and just under Nyquist. The top treble corner of 18630.6
        // Hz needs this at 32 kHz, where it becomes 15680 Hz. The result is in radians per sample.
        return twoPi * (hz < 10.0f ? 10.0 : std::min (0.49 * sampleRate, static_cast<double> (hz))) / sampleRate;
    }

    float knobDb (float v) noexcept { return std::clamp (v, 0.0f, 1.0f) * 20.0f - 10.0f; }
    float levelGain (float v) noexcept { return dsp::unflooredDbToGain (std::clamp (v, 0.0f, 1.0f) * 30.0f - 15.0f); }
    bool isMic (float v) noexcept { return v >= 0.5f; }

    constexpr float micTrim = 0.97050995f;
    // The mic hiss lies 10 dB above the line hiss.
    constexpr float micHiss = 1.0464193e-3f, lineHiss = 3.3090683e-4f;
} // namespace

// The rate is the one at which the model itself is run: prepare passes twice the sample rate,
// cycle a plain 48 kHz. The charge per sample shrinks as the rate grows, halving at 96 kHz, so its
// amount per second stays the same; the recovery is spread over 0.15295 s likewise.
void ValveModel::setRate (double rate) noexcept
{
    biasCharge = static_cast<float> ((48000.0 / rate) * -0.0003521);
    biasRecovery = static_cast<float> (-1.0 / (rate * 0.15295));
    blocker = static_cast<float> (dsp::onePole::poleAt (10.0, rate));
}

// Clears the signal state but keeps the rate constants, so no setRate is needed afterwards.
void ValveModel::clear() noexcept
{
    bias1 = bias2 = previous1 = blocked1 = previous2 = blocked2 = 0.0f;
}

namespace
{
    // (1 + r^p)^(-1/p) on [0, 1] for each side's power: x / (1 + (|x|/k)^p)^(1/p) is x times it at
    // r = |x|/k within the knee, and beyond it k times it at k/|x|, so that no power overflows and a
    // hot input keeps its limit.
    struct KneeCurve
    {
        // The table takes the function and its slope. The slope formula would be 0 / 0 at r = 0;
        // since both powers exceed 1 the true slope there is 0, which is returned directly.
        explicit KneeCurve (double power)
            : table ([power] (double r) { return std::pow (1.0 + std::pow (r, power), -1.0 / power); },
                     [power] (double r) {
                         const double rp = std::pow (r, power);
                         return r > 0.0 ? -std::pow (1.0 + rp, -1.0 / power) * rp / (r * (1.0 + rp)) : 0.0;
                     })
        {
        }

        dsp::HermiteTable<128> table;
    };

    // Built once, so the costly powers are not computed per sample. The larger power stays nearly
    // linear up to its knee and then bends sharply; the smaller one bends gradually.
    const KneeCurve softSide (2.9164), hardSide (21.781);

    float limitTowards (float u, float knee, const KneeCurve& curve) noexcept
    {
        const float r = std::abs (u) / knee;
        // Both branches meet at r = 1. An input of 1.33 against knee 0.665 gives r = 2, reads the
        // curve at 0.5 (about 0.958) and returns about 0.637; larger inputs approach the knee
        // itself.
        return r <= 1.0f ? u * curve.table.at (r) : std::copysign (knee, u) * curve.table.at (1.0f / r);
    }
} // namespace

float ValveModel::transfer (float u) noexcept
{
    // Positive swings level off softly towards 0.665, negative ones abruptly towards -0.4553. This
    // asymmetry creates even harmonics and a DC offset.
    return u >= 0.0f ? limitTowards (u, 0.665f, softSide) : limitTowards (u, 0.4553f, hardSide);
}

float ValveCore::Hiss::next (float coefficient) noexcept
{
    // White noise between -1 and 1 feeds three leaky sums of different lengths, which together
    // fall off towards the top roughly like pink noise.
    const float w = 2.0f * random.nextFloat() - 1.0f;
    p0 = 0.99765f * p0 + 0.099046f * w;
    p1 = 0.963f * p1 + 0.2965164f * w;
    p2 = 0.57f * p2 + 1.0526913f * w;
    const float pink = (p0 + p1 + p2 + 0.1848f * w) * 0.25f;
    // A first-order high-pass. The slowest sum has a gain of about 42 at DC, so without this the
    // hiss would wander slowly. previousPink may be updated only after this line has used it.
    highPassed = (highPassed + pink - previousPink) * coefficient;
    previousPink = pink;
    return highPassed;
}

ValveCore::ValveCore() = default;

void ValveCore::prepare (double newSampleRate, int maximumBlockSize, const Settings& settings)
{
    sampleRate = newSampleRate;
    oversampler.prepare (maximumBlockSize);
    // Channels 0 and 1 hold the wet signal, 2 and 3 the dry copy. Later blocks must not be longer
    // than maximumBlockSize.
    work.setSize (4, maximumBlockSize);
    for (auto& model : models)
        model.setRate (2.0 * sampleRate);
    hissCoefficient = static_cast<float> (dsp::onePole::poleAt (100.0, sampleRate));
    const int ramp = static_cast<int> (std::floor (0.02 * sampleRate));
    for (auto* smoother : { &inputGain, &outputGain, &mix })
        smoother->setRampLength (ramp);
    // knobDb returns -10 to 10, so this value never matches and the next block designs the filters
    // for the new rate. reset leaves the design alone because it does not depend on the signal.
    designedBass = designedTreble = 1.0e9f;
    reset (settings);
}

void ValveCore::reset (const Settings& settings) noexcept
{
    oversampler.reset();
    for (auto* filters : { &bassFilters, &trebleFilters })
        for (auto& filter : *filters)
            filter.clear();
    for (auto& model : models)
        model.clear();
    for (size_t c = 0; c < 2; ++c)
    {
        hiss[c].p0 = hiss[c].p1 = hiss[c].p2 = hiss[c].highPassed = hiss[c].previousPink = 0.0f;
        // Fixed seeds make the hiss repeat exactly after every reset, and a different seed per
        // channel keeps left and right from carrying the same noise.
        hiss[c].random.setSeed (static_cast<juce::int64> (0x7a1e0001 + c));
    }
    inputGain.setCurrentAndTarget (levelGain (settings.input));
    outputGain.setCurrentAndTarget (levelGain (settings.output));
    mix.setCurrentAndTarget (std::clamp (settings.mix, 0.0f, 1.0f));
}

void ValveCore::designTone (float bassDb, float trebleDb) noexcept
{
    const auto bass = voicing (bassTable, bassDb), treble = voicing (trebleTable, trebleDb);
    // The 0.05 floor on Q lies below the smallest table entry (0.169), so it only guards against
    // later table changes.
    const auto low = dsp::biquad::lowShelf<double> (bass.gainDb, toneOmega (bass.hz, sampleRate), std::max (bass.q, 0.05f));
    const auto peak = dsp::biquad::peak<double> (treble.gainDb, toneOmega (treble.hz, sampleRate), std::max (treble.q, 0.05f));
    for (size_t c = 0; c < 2; ++c)
    {
        // Only the coefficients are replaced; the filters keep their memory, so a knob move does
        // not restart them.
        bassFilters[c].c = low;
        trebleFilters[c].c = peak;
    }
    designedBass = bassDb;
    designedTreble = trebleDb;
}

void ValveCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (n == 0 || channels == 0)
        return;

    const float bassDb = knobDb (settings.bass), trebleDb = knobDb (settings.treble);
    // An exact comparison is enough, because an unmoved knob gives the same bits in each block.
    if (bassDb != designedBass || trebleDb != designedTreble)
        designTone (bassDb, trebleDb);
    inputGain.setTarget (levelGain (settings.input));
    outputGain.setTarget (levelGain (settings.output));
    mix.setTarget (std::clamp (settings.mix, 0.0f, 1.0f));
    const bool mic = isMic (settings.mic);
    const float trim = mic ? micTrim : 1.0f;
    const float hissLevel = settings.noisy >= 0.5f ? (mic ? micHiss : lineHiss) : 0.0f;

    auto block = juce::dsp::AudioBlock<float> (work).getSubBlock (0, static_cast<size_t> (n));
    for (size_t c = 0; c < 2; ++c)
    {
        // With a mono buffer both sides read channel 0, so the stereo path below needs no special
        // case.
        const float* in = buffer.getReadPointer (std::min (static_cast<int> (c), channels - 1));
        float* wet = block.getChannelPointer (c);
        float* dry = block.getChannelPointer (c + 2);
        for (int i = 0; i < n; ++i)
        {
            const float x = in[i];
            dry[i] = x;
            // Hiss enters after the dry copy is taken and before the tone filters, so it is shaped
            // and amplified with the wet signal but is absent from the dry one.
            const float noise = hissLevel > 0.0f ? hiss[c].next (hissCoefficient) * hissLevel : 0.0f;
            const auto y = static_cast<float> (bassFilters[c].process (static_cast<double> (x + noise)));
            wet[i] = static_cast<float> (trebleFilters[c].process (static_cast<double> (y)));
        }
    }
    float* wetLeft = block.getChannelPointer (0);
    float* wetRight = block.getChannelPointer (1);
    // A loop of its own, since the ramp must advance once per sample and not once per channel.
    for (int i = 0; i < n; ++i)
    {
        const float g = inputGain.getNextValue() * trim;
        wetLeft[i] *= g;
        wetRight[i] *= g;
    }

    auto up = oversampler.up (block);
    float* upLeft = up.getChannelPointer (0);
    float* upRight = up.getChannelPointer (1);
    const auto upLength = static_cast<int> (up.getNumSamples());
    // The output ramp is measured in samples at the plain rate, so each step serves two
    // oversampled ones; stepping it per oversampled sample would halve the glide time.
    for (int i = 0; i < upLength; i += 2)
    {
        const float stageGain = outputGain.getNextValue();
        for (int k = i; k < std::min (i + 2, upLength); ++k)
        {
            upLeft[k] = models[0].process (upLeft[k], stageGain);
            upRight[k] = models[1].process (upRight[k], stageGain);
        }
    }
    oversampler.down (block);

    // Channels past the second are left as they came.
    const int outputs = std::min (channels, 2);
    for (int i = 0; i < n; ++i)
    {
        const float m = mix.getNextValue();
        for (int c = 0; c < outputs; ++c)
        {
            const float dry = block.getSample (c + 2, i);
            // Written so that mix 0 returns the dry sample unchanged. Dry 0.4 and wet 0.8 at mix
            // 0.25 give 0.5.
            buffer.setSample (c, i, dry + (block.getSample (c, i) - dry) * m);
        }
    }
}

ValveEffect::ValveEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}

// Traces the stage's response to one sine cycle. It uses a model of its own, so no playing
// instance is disturbed, and out must have room for 48 values.
void ValveEffect::cycle (float amplitude, float inputGain, float outputGain, float* out, int)
{
    constexpr int period = 240;
    ValveModel model;
    model.setRate (48000.0);
    std::array<float, period> ring {};
    // 40 periods of 240 samples are 0.2 s of a 200 Hz tone at 48 kHz, which lets the bias move
    // away from rest. The ring is overwritten in each period, so the last one remains.
    for (int i = 0; i < 40 * period; ++i)
    {
        const auto phase = twoPi * (i % period) / period;
        ring[(size_t) (i % period)] = model.process (amplitude * inputGain * static_cast<float> (std::sin (phase)), outputGain);
    }
    // Takes every fifth sample of the 240, which gives 48 evenly spaced points.
    for (size_t j = 0; j < 48; ++j)
        out[j] = ring[5 * j];
}

const EffectParameters<ValveEffect::Settings>& ValveEffect::parameters()
{
    // Knobs run from 0 to 1, so the 0.5 defaults mean 0 dB. The choice order matters: Line is 0
    // and Mic is 1, which isMic separates at 0.5.
    static const auto declared = EffectParameters<Settings> ("Valve")
        .knob ("input", &Settings::input, "Input", 0.5f, levelText, 0.0001f)
        .knob ("output", &Settings::output, "Output", 0.5f, levelText, 0.0001f)
        .knob ("bass", &Settings::bass, "Bass", 0.5f, toneText, 0.0001f)
        .knob ("treble", &Settings::treble, "Treble", 0.5f, toneText, 0.0001f)
        .knob ("mix", &Settings::mix, "Mix", 1.0f, mixText, 0.0001f)
        .choice ("mic", &Settings::mic, "Mic/Line", { "Line", "Mic" }, 0)
        .onOff ("noisy", &Settings::noisy, "Noisy", false)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
