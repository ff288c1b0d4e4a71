#include "effects/Motion.h"
#include "effects/Pummel.h"
#include "effects/Tape.h"
#include "effects/Texture.h"
#include "effects/Valve.h"

#include "JuceTwins.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

// The heaviest effect types beside what a plug-in developer would build from JUCE's own dsp classes
// for the same job (same oversampling, filter orders and interpolation, the same curves written with
// the library's functions), at their defaults, fully wet, one 128-sample stereo block at 48 kHz at a
// time. The JUCE side sets its parameters once per block and smooths them as JUCE's classes do.
namespace
{
using namespace tolvar;
using namespace bench::twins;

constexpr double twoPi = juce::MathConstants<double>::twoPi;

// The valve's two stages written with std::pow: each limits towards its knee with its own power,
// drifts its bias with what it passes and is followed by a DC blocker.
struct PowValve
{
    float bias1 = 0.0f, bias2 = 0.0f, previous1 = 0.0f, blocked1 = 0.0f, previous2 = 0.0f, blocked2 = 0.0f;
    float charge = static_cast<float> (0.5 * -0.0003521), recovery = static_cast<float> (-1.0 / (2.0 * sampleRate * 0.15295));
    float blocker = static_cast<float> (std::exp (-twoPi * 10.0 / (2.0 * sampleRate)));

    static float limit (float u, float knee, float power)
    {
        const float r = std::abs (u) / knee;
        if (r == 0.0f)
            return u;
        if (r <= 1.0f)
            return u / std::pow (1.0f + std::pow (r, power), 1.0f / power);
        return std::copysign (knee, u) / std::pow (1.0f + std::pow (1.0f / r, power), 1.0f / power);
    }
    static float transfer (float u) { return u >= 0.0f ? limit (u, 0.665f, 2.9164f) : limit (u, 0.4553f, 21.781f); }

    float process (float x, float stageGain)
    {
        const float u1 = x / 2.6599f + bias1;
        const float y1 = transfer (u1) * 2.6599f;
        bias1 += std::max (u1 - 0.18213f, 0.0f) * charge + recovery * bias1;
        blocked1 = blocker * blocked1 + (y1 - previous1);
        previous1 = y1;
        const float u2 = blocked1 * stageGain + bias2;
        const float y2 = transfer (u2);
        bias2 += std::max (u2 - 0.18213f, 0.0f) * charge + recovery * bias2;
        blocked2 = blocker * blocked2 + (y2 - previous2);
        previous2 = y2;
        return blocked2 * 1.0299f;
    }
};

// The tone stack's shelf and peak at the host rate, the input gain, the two stages at twice the rate
// through the polyphase half-bands, and the dry signal delayed by the oversampling's latency in
// JUCE's dry/wet mixer.
void valveAgainstJuce (benchmark::State& state)
{
    ValveCore ours;
    const ValveCore::Settings settings;
    ours.prepare (sampleRate, blockSize, settings);

    Oversampling oversampling (2, 1, Oversampling::filterHalfBandPolyphaseIIR, false, false);
    oversampling.initProcessing (blockSize);
    StereoIir bass, treble;
    bass.state = Coefficients::makeLowShelf (sampleRate, 129.7f, 0.62f, 1.0f);
    treble.state = Coefficients::makePeakFilter (sampleRate, 7907.0f, 0.2f, 1.0f);
    for (auto* filter : { &bass, &treble })
        filter->prepare (stereo);
    juce::dsp::Gain<float> inputGain;
    inputGain.prepare (stereo);
    juce::dsp::DryWetMixer<float> mixer (64);
    mixer.prepare (stereo);
    mixer.setWetLatency (oversampling.getLatencyInSamples());
    std::array<PowValve, 2> stages;
    juce::SmoothedValue<float> stageGain (1.0f);
    stageGain.reset (sampleRate, 0.02);

    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, settings); },
        [&] (auto& buffer) {
            juce::dsp::AudioBlock<float> block (buffer);
            const juce::dsp::ProcessContextReplacing<float> context (block);
            mixer.setWetMixProportion (settings.mix);
            mixer.pushDrySamples (block);
            bass.process (context);
            treble.process (context);
            inputGain.setGainDecibels (0.0f);
            inputGain.process (context);
            auto up = oversampling.processSamplesUp (block);
            stageGain.setTargetValue (1.0f);
            float* upLeft = up.getChannelPointer (0);
            float* upRight = up.getChannelPointer (1);
            for (size_t i = 0; i < up.getNumSamples(); i += 2)
            {
                const float g = stageGain.getNextValue();
                for (size_t k = i; k < i + 2; ++k)
                {
                    upLeft[k] = stages[0].process (upLeft[k], g);
                    upRight[k] = stages[1].process (upRight[k], g);
                }
            }
            oversampling.processSamplesDown (block);
            mixer.mixWetSamples (block);
        });
}
BENCHMARK (valveAgainstJuce)->Name ("againstJuce/valve2x");

// Four two-tap delay-line pitch voices per channel (an octave and two down, an octave up, a fifth)
// reading one cubic line of the channel, each pair of taps cross-faded by sin², summed through a
// one-pole low-pass under the dry signal.
void octaverAgainstJuce (benchmark::State& state)
{
    Alone ours (pid::Octaver);
    const OctaverEffect::Settings settings;
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd>;
    Line line (static_cast<int> (0.08 * sampleRate) + 16);
    line.prepare (stereo);
    const std::array<double, 4> windows { 0.05 * sampleRate, 0.07 * sampleRate, 0.03 * sampleRate, 0.04 * sampleRate };
    const std::array<double, 4> ratios { 0.5, 0.25, 2.0, std::pow (2.0, 7.0 / 12.0) };
    std::array<std::array<double, 4>, 2> phases {};
    StereoIir tone;
    tone.state = Coefficients::makeFirstOrderLowPass (sampleRate, settings.tone);
    tone.prepare (stereo);
    std::array<juce::SmoothedValue<float>, 5> gains;
    for (auto& gain : gains)
        gain.reset (sampleRate, 0.02);
    juce::AudioBuffer<float> wet (2, blockSize);
    std::array<float, blockSize> dryLevels {};

    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.effect->process (buffer); },
        [&] (auto& buffer) {
            const std::array<float, 5> targets { settings.sub, settings.sub2, settings.up, settings.voice, settings.dry };
            for (size_t g = 0; g < gains.size(); ++g)
                gains[g].setTargetValue (targets[g]);
            for (int i = 0; i < blockSize; ++i)
            {
                std::array<float, 5> level;
                for (size_t g = 0; g < gains.size(); ++g)
                    level[g] = gains[g].getNextValue();
                dryLevels[(size_t) i] = level[4];
                for (int c = 0; c < 2; ++c)
                {
                    line.pushSample (c, buffer.getSample (c, i));
                    float sum = 0.0f;
                    for (size_t v = 0; v < 4; ++v)
                    {
                        double& phase = phases[(size_t) c][v];
                        const double other = phase < 0.5 ? phase + 0.5 : phase - 0.5;
                        const float s = std::sin (juce::MathConstants<float>::pi * static_cast<float> (phase));
                        const float a = line.popSample (c, static_cast<float> (phase * windows[v] + 1.0), false);
                        const float b = line.popSample (c, static_cast<float> (other * windows[v] + 1.0), false);
                        sum += (a * s * s + b * (1.0f - s * s)) * level[v];
                        phase += (1.0 - ratios[v]) / windows[v];
                        phase -= std::floor (phase);
                    }
                    line.popSample (c, -1.0f, true);
                    wet.setSample (c, i, sum);
                }
            }
            runJuce (tone, wet);
            for (int c = 0; c < 2; ++c)
            {
                float* out = buffer.getWritePointer (c);
                const float* voices = wet.getReadPointer (c);
                for (int i = 0; i < blockSize; ++i)
                    out[i] = out[i] * dryLevels[(size_t) i] + voices[i];
            }
        });
}
BENCHMARK (octaverAgainstJuce)->Name ("againstJuce/octaver4Voices");

// The rumble high-pass (a biquad and a first-order section), the crush gain, a compressor at the
// gain computer's threshold and ratio, the tanh and ceiling saturation, the DC tracker and the
// darkness filter's linear-phase FIR of the same length at the host rate.
void pummelAgainstJuce (benchmark::State& state)
{
    PummelCore ours;
    const PummelCore::Settings settings;
    ours.prepare (sampleRate, blockSize, settings);

    StereoIir rumble, firstOrder, dcTracker;
    rumble.state = Coefficients::makeHighPass (sampleRate, 25.87f, 0.468f);
    firstOrder.state = Coefficients::makeFirstOrderHighPass (sampleRate, 37.27f);
    dcTracker.state = Coefficients::makeFirstOrderHighPass (sampleRate, 8.0f);
    juce::dsp::Gain<float> crush;
    juce::dsp::Compressor<float> compressor;
    compressor.setThreshold (-19.8f);
    compressor.setRatio (13.0f);
    compressor.setAttack (0.58f);
    compressor.setRelease (14.5f);
    // 129 taps at 48 kHz: a windowed low-pass stands in for the darkness design.
    using Fir = juce::dsp::ProcessorDuplicator<juce::dsp::FIR::Filter<float>, juce::dsp::FIR::Coefficients<float>>;
    Fir darkness;
    darkness.state = juce::dsp::FilterDesign<float>::designFIRLowpassWindowMethod (
        18000.0f, sampleRate, 2 * ours.latencySamples() + 1, juce::dsp::WindowingFunction<float>::kaiser, 6.0f);
    for (auto* filter : { &rumble, &firstOrder, &dcTracker })
        filter->prepare (stereo);
    crush.prepare (stereo);
    compressor.prepare (stereo);
    darkness.prepare (stereo);
    const auto saturate = [] (float v, float crunch) {
        const float t = 0.3f * std::tanh (v / 0.3f);
        const float u = (v + 0.5f * t * t) * crunch;
        const float r = u / 0.34f;
        return u / std::pow (1.0f + std::pow (r * r, 4.0f), 0.125f);
    };

    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, settings); },
        [&] (auto& buffer) {
            juce::dsp::AudioBlock<float> block (buffer);
            const juce::dsp::ProcessContextReplacing<float> context (block);
            rumble.process (context);
            firstOrder.process (context);
            crush.setGainLinear (PummelCore::crushGain (settings.crush));
            crush.process (context);
            compressor.process (context);
            const float crunch = PummelCore::crunchGain (settings.crunch);
            for (int c = 0; c < 2; ++c)
            {
                float* data = buffer.getWritePointer (c);
                for (int i = 0; i < blockSize; ++i)
                    data[i] = saturate (data[i], crunch);
            }
            dcTracker.process (context);
            darkness.process (context);
        });
}
BENCHMARK (pummelAgainstJuce)->Name ("againstJuce/pummelFir129");

// A drive into the Linkwitz-Riley crossover at 800 Hz, a horn and a drum line read by cubic
// interpolation for each microphone at the rotor's angle (its sine and cosine per sample), the level
// swinging with the cosine.
void rotaryAgainstJuce (benchmark::State& state)
{
    Alone ours (pid::Rotary);
    const RotaryEffect::Settings settings;
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd>;
    Line horn (static_cast<int> (0.01 * sampleRate) + 8), drum (static_cast<int> (0.01 * sampleRate) + 8);
    horn.prepare (mono);
    drum.prepare (mono);
    juce::dsp::LinkwitzRileyFilter<float> crossover;
    crossover.prepare (mono);
    crossover.setCutoffFrequency (800.0f);
    std::array<juce::SmoothedValue<float>, 3> ramps;
    for (auto& ramp : ramps)
        ramp.reset (sampleRate, 0.05);
    double hornAngle = 0.0, drumAngle = juce::MathConstants<double>::halfPi;
    const auto sr = static_cast<float> (sampleRate);

    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.effect->process (buffer); },
        [&] (auto& buffer) {
            ramps[0].setTargetValue (settings.drive);
            ramps[1].setTargetValue (settings.balance);
            ramps[2].setTargetValue (settings.width);
            const double hornStep = twoPi * 0.8 / sampleRate, drumStep = twoPi * 0.67 / sampleRate;
            float* left = buffer.getWritePointer (0);
            float* right = buffer.getWritePointer (1);
            for (int i = 0; i < blockSize; ++i)
            {
                const float k = 1.0f + 5.0f * ramps[0].getNextValue();
                const float tilt = ramps[1].getNextValue();
                const float spread = ramps[2].getNextValue() * juce::MathConstants<float>::halfPi;
                hornAngle = std::fmod (hornAngle + hornStep, twoPi);
                drumAngle = std::fmod (drumAngle + drumStep, twoPi);
                float low = 0.0f, high = 0.0f;
                crossover.processSample (0, std::tanh (k * (left[i] + right[i]) * 0.5f) / k, low, high);
                float out[2];
                for (int side = 0; side < 2; ++side)
                {
                    const float offset = (side == 0 ? -1.0f : 1.0f) * spread;
                    const float hornAt = static_cast<float> (hornAngle) + offset, drumAt = static_cast<float> (drumAngle) + offset;
                    const float hornTap = horn.popSample (0, 0.003f * sr + 0.00044f * sr * std::sin (hornAt) - 1.0f, false);
                    const float drumTap = drum.popSample (0, 0.003f * sr + 0.00025f * sr * std::sin (drumAt) - 1.0f, false);
                    out[side] = drumTap * std::min (1.0f - tilt, 1.0f) * (1.0f + 0.3f * std::cos (drumAt))
                              + hornTap * std::min (1.0f + tilt, 1.0f) * (1.0f + 0.5f * std::cos (hornAt));
                }
                horn.popSample (0, -1.0f, true);
                drum.popSample (0, -1.0f, true);
                horn.pushSample (0, high);
                drum.pushSample (0, low);
                left[i] = out[0];
                right[i] = out[1];
            }
        });
}
BENCHMARK (rotaryAgainstJuce)->Name ("againstJuce/rotarySlow");

// A cubic read head 4 ms behind the write swung by two wow sines and a flutter sine, tanh drive and
// the tone low-pass.
void tapeAgainstJuce (benchmark::State& state)
{
    TapeCore ours;
    const TapeCore::Settings settings;
    ours.prepare (sampleRate, blockSize, settings);

    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd>;
    Line line (static_cast<int> (0.02 * sampleRate));
    line.prepare (stereo);
    StereoIir tone;
    tone.state = Coefficients::makeLowPass (sampleRate, settings.tone);
    tone.prepare (stereo);
    double wowA = 0.0, wowB = 0.0, flutter = 0.0;

    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, settings); },
        [&] (auto& buffer) {
            const double wowDepth = settings.wow * 0.003 * sampleRate, flutterDepth = settings.flutter * 0.00025 * sampleRate;
            const double wowAStep = twoPi * 0.55 / sampleRate, wowBStep = twoPi * 1.63 * 0.55 / sampleRate;
            const double flutterStep = twoPi * 6.5 / sampleRate;
            const float k = 9.0f * settings.drive + 1.0f;
            const double latency = std::round (0.004 * sampleRate);
            for (int i = 0; i < blockSize; ++i)
            {
                const double offset = wowDepth * (0.7 * std::sin (wowA) + 0.3 * std::sin (wowB)) + flutterDepth * std::sin (flutter);
                wowA = std::fmod (wowA + wowAStep, twoPi);
                wowB = std::fmod (wowB + wowBStep, twoPi);
                flutter = std::fmod (flutter + flutterStep, twoPi);
                for (int c = 0; c < 2; ++c)
                {
                    line.pushSample (c, buffer.getSample (c, i));
                    const float e = line.popSample (c, static_cast<float> (latency + offset));
                    buffer.setSample (c, i, std::tanh (k * e) / k);
                }
            }
            runJuce (tone, buffer);
        });
}
BENCHMARK (tapeAgainstJuce)->Name ("againstJuce/tapeWowFlutter");
} // namespace
