/*
 * Pits an effect against a chain of JUCE dsp objects doing the same job, one pairing per benchmark
 * function. Both sides are built and prepared first; bench::sideBySide then gets two callbacks
 * that hold their processors by reference and rewrite the given buffer in place, so filter, delay
 * and envelope state carries over between blocks. Many JUCE values are read from the settings
 * object that ours uses, so a changed default reaches both sides. Where literals stand instead, as
 * in the distortion and the ensemble, they have to be kept in step by hand.
 */
#include "effects/Compressor.h"
#include "effects/Delay.h"
#include "effects/Distortion.h"
#include "effects/Drive.h"
#include "effects/Filter.h"
#include "effects/Modulation.h"
#include "effects/ParametricEQ.h"
#include "effects/Saturator.h"
#include "effects/Texture.h"

#include "JuceTwins.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <cmath>

// Each effect (its processing core, or the whole effect at its defaults where it has no core) against
// what a plug-in developer would build from JUCE's own dsp classes for the same job, with the same
// settings, oversampling and filter orders, fully wet, one 128-sample stereo block at 48 kHz at a
// time. The JUCE side sets its parameters once per block, as a plug-in reading its parameters would.
namespace
{
using namespace tolvar;
using namespace bench::twins;

// 350 ms, feedback 0.5, the loop's 8 kHz low-pass; the JUCE side is a linear-interpolating delay
// line with a biquad in the loop.
void delayAgainstJuce (benchmark::State& state)
{
    DelayCore ours;
    DelayControls controls;
    controls.time = 350.0f;
    controls.feedback = 0.5f;
    ours.prepare (sampleRate, blockSize, controls);

    // Room for 2.5 s, 120,000 samples at 48 kHz; the delay set below must stay within it.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line (static_cast<int> (2.5 * sampleRate));
    line.prepare (stereo);
    std::array<juce::dsp::IIR::Filter<float>, 2> loop;
    const auto lowPass = juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, controls.lowpass);
    for (auto& f : loop)
    {
        f.coefficients = lowPass;
        f.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), 1 });
    }

    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, controls); },
        [&] (auto& buffer) {
            // 0.001 * 350 ms * 48000 = 16,800 samples.
            line.setDelay (static_cast<float> (0.001 * controls.time * sampleRate));
            for (int c = 0; c < 2; ++c)
            {
                auto* data = buffer.getWritePointer (c);
                for (int i = 0; i < blockSize; ++i)
                {
                    // Reading before writing makes the delay exactly the set number of samples.
                    // The low-pass sits only in the feedback path, so the first repeat is
                    // unfiltered and each later one is halved and filtered once more. Writing y
                    // alone to the buffer keeps the dry signal out.
                    const float y = line.popSample (c);
                    line.pushSample (c, data[i] + controls.feedback * loop[(size_t) c].processSample (y));
                    data[i] = y;
                }
            }
        });
}
BENCHMARK (delayAgainstJuce)->Name ("againstJuce/delay350msFeedback0.5");

// Settings for both filter benchmarks. All three cutoffs get 1200 Hz so that left and right agree
// with the common value, the only one the JUCE side reads. The slope is a selector, not decibels:
// 1 goes with the 24 dB ladder, 0 with the 12 dB filter.
FilterControls filterControls (int slope, float resonance)
{
    FilterControls controls;
    controls.slope = static_cast<float> (slope);
    controls.resonance = resonance;
    controls.cutoff = controls.cutoffLeft = controls.cutoffRight = 1200.0f;
    return controls;
}

void ladderAgainstJuce (benchmark::State& state)
{
    FilterCore ours (Filter::Ladder);
    const auto controls = filterControls (1, 0.2f);
    ours.prepare (sampleRate, blockSize, controls);

    juce::dsp::LadderFilter<float> ladder;
    ladder.prepare (stereo);
    ladder.setMode (juce::dsp::LadderFilterMode::LPF24);
    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, controls); },
        [&] (auto& buffer) {
            ladder.setCutoffFrequencyHz (controls.cutoff);
            ladder.setResonance (controls.resonance);
            // Unity is the lowest drive JUCE's ladder accepts; its own default is higher and would
            // push the signal further into saturation.
            ladder.setDrive (1.0f);
            runJuce (ladder, buffer);
        });
}
BENCHMARK (ladderAgainstJuce)->Name ("againstJuce/ladderLowPass24dB");

void cleanAgainstJuce (benchmark::State& state)
{
    FilterCore ours (Filter::Clean);
    const auto controls = filterControls (0, 0.0f);
    ours.prepare (sampleRate, blockSize, controls);

    juce::dsp::StateVariableTPTFilter<float> svf;
    svf.prepare (stereo);
    svf.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, controls); },
        [&] (auto& buffer) {
            svf.setCutoffFrequency (controls.cutoff);
            // JUCE takes a Q here: sqrt(2) / 2 = 0.7071 gives a Butterworth response without a
            // peak. controls.resonance is 0, which isn't a valid Q, so it can't be passed on.
            svf.setResonance (juce::MathConstants<float>::sqrt2 * 0.5f);
            runJuce (svf, buffer);
        });
}
BENCHMARK (cleanAgainstJuce)->Name ("againstJuce/cleanLowPass12dB");

// Full-scale noise, so the limiter works on every block.
void limiterAgainstJuce (benchmark::State& state)
{
    LimiterCore ours;
    const LimiterCore::Settings settings;
    ours.prepare (sampleRate, blockSize, settings);

    juce::dsp::Limiter<float> limiter;
    limiter.prepare (stereo);
    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, settings); },
        [&] (auto& buffer) {
            // JUCE works out its gains and time constants again in these setters, so they are part
            // of the work done per block.
            limiter.setThreshold (settings.ceiling);
            limiter.setRelease (settings.release);
            runJuce (limiter, buffer);
        });
}
BENCHMARK (limiterAgainstJuce)->Name ("againstJuce/limiter");

void chorusAgainstJuce (benchmark::State& state)
{
    ModulationCore ours;
    ours.setType (ModulationCore::Type::chorus);
    const ModulationCore::Settings settings;
    ours.prepare (sampleRate, blockSize, settings);

    juce::dsp::Chorus<float> chorus;
    chorus.prepare (stereo);
    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, settings); },
        [&] (auto& buffer) {
            chorus.setRate (settings.rate);
            chorus.setDepth (settings.depth);
            chorus.setCentreDelay (12.0f);
            chorus.setFeedback (settings.feedback);
            chorus.setMix (1.0f);
            runJuce (chorus, buffer);
        });
}
BENCHMARK (chorusAgainstJuce)->Name ("againstJuce/chorus");

// Six all-pass stages on both sides.
void phaserAgainstJuce (benchmark::State& state)
{
    ModulationCore ours;
    ours.setType (ModulationCore::Type::phaser);
    ModulationCore::Settings settings;
    // JUCE's phaser has six fixed stages, so ours is set to match. The value is a choice, not a
    // count: 2 selects six stages.
    settings.stages = 2.0f;
    ours.prepare (sampleRate, blockSize, settings);

    juce::dsp::Phaser<float> phaser;
    phaser.prepare (stereo);
    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, settings); },
        [&] (auto& buffer) {
            phaser.setRate (settings.rate);
            phaser.setDepth (settings.depth);
            phaser.setCentreFrequency (settings.center);
            phaser.setFeedback (settings.feedback);
            phaser.setMix (1.0f);
            runJuce (phaser, buffer);
        });
}
BENCHMARK (phaserAgainstJuce)->Name ("againstJuce/phaser6Stages");

void compressorAgainstJuce (benchmark::State& state)
{
    CompressorCore ours;
    const CompressorCore::Settings settings;
    ours.prepare (sampleRate, blockSize, settings);

    juce::dsp::Compressor<float> compressor;
    compressor.prepare (stereo);
    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, settings); },
        [&] (auto& buffer) {
            // JUCE follows the level of each channel on its own and adds no make-up gain.
            compressor.setThreshold (settings.threshold);
            compressor.setRatio (settings.ratio);
            compressor.setAttack (settings.attack);
            compressor.setRelease (settings.release);
            runJuce (compressor, buffer);
        });
}
BENCHMARK (compressorAgainstJuce)->Name ("againstJuce/compressor");

// Four bands cut and boosted, so none is skipped as flat; the JUCE side is four cookbook biquads.
void eqAgainstJuce (benchmark::State& state)
{
    ParametricEQCore ours;
    ParametricEQControls controls;
    controls.hasCharacter = false;
    const float gains[] = { 3.0f, -3.0f, 3.0f, -3.0f };
    for (size_t b = 0; b < 4; ++b)
        controls.bands[b].gain = gains[b];
    ours.prepare (sampleRate, blockSize, controls);

    const auto& bands = controls.bands;
    std::array<StereoIir, 4> eq;
    for (size_t b = 0; b < 4; ++b)
    {
        // JUCE's shelf and peak designs want a linear gain, not decibels: +3 dB becomes 1.413 and
        // -3 dB becomes 0.708.
        const auto gain = juce::Decibels::decibelsToGain (bands[b].gain);
        const auto f = bands[b].frequency, q = bands[b].q;
        // Band 0 is the low shelf, band 3 the high shelf, the two between are peaks. state is
        // replaced before prepare, because prepare builds the per-channel filters around the
        // object it points to then; a pointer swapped in later wouldn't reach them.
        eq[b].state = b == 0   ? Coefficients::makeLowShelf (sampleRate, f, q, gain)
                    : b == 3   ? Coefficients::makeHighShelf (sampleRate, f, q, gain)
                               : Coefficients::makePeakFilter (sampleRate, f, q, gain);
        eq[b].prepare (stereo);
    }
    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, controls); },
        [&] (auto& buffer) {
            for (auto& band : eq)
                runJuce (band, buffer);
        });
}
BENCHMARK (eqAgainstJuce)->Name ("againstJuce/eq4Bands");

// The default Overdrive mode: tanh four times oversampled by the linear-phase half-band cascade,
// then the DC blocker and two first-order tone shelves.
void distortionAgainstJuce (benchmark::State& state)
{
    DistortionCore ours;
    const DistortionCore::Settings settings;
    ours.prepare (sampleRate, blockSize);

    // The second argument is an exponent: two doublings make 4x, so 128 samples become 512. The
    // last two ask for the steeper filters and a whole-sample latency.
    Oversampling oversampling (2, 2, Oversampling::filterHalfBandFIREquiripple, true, true);
    oversampling.initProcessing (blockSize);
    std::array<StereoIir, 3> after;
    after[0].state = Coefficients::makeFirstOrderHighPass (sampleRate, 5.0f);
    after[1].state = Coefficients::makeFirstOrderLowPass (sampleRate, 200.0f);
    after[2].state = Coefficients::makeFirstOrderHighPass (sampleRate, 3000.0f);
    for (auto& stage : after)
        stage.prepare (stereo);
    // 20 dB is a gain of 10 and -10 dB is 0.316. An input of 0.1 becomes tanh(1) = 0.762 and
    // leaves the shaper as 0.241; no input can take it past 0.316.
    const float inputGain = juce::Decibels::decibelsToGain (20.0f), outputGain = juce::Decibels::decibelsToGain (-10.0f);

    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, settings); },
        [&] (auto& buffer) {
            shapeUpsampled (oversampling, buffer, [=] (float x) { return outputGain * std::tanh (inputGain * x); });
            for (auto& stage : after)
                runJuce (stage, buffer);
        });
}
BENCHMARK (distortionAgainstJuce)->Name ("againstJuce/distortionOverdrive4x");

// Tube (tanh) at twice the rate through the polyphase half-bands, then the tone low-pass and the DC cut.
void saturateAgainstJuce (benchmark::State& state)
{
    SaturatorCore ours;
    const SaturatorCore::Settings settings;
    ours.prepare (sampleRate, blockSize, settings);
    // One doubling, so the shaper sees 256 samples a block. These IIR half-bands aren't
    // linear-phase, and the last argument leaves their latency fractional.
    Oversampling oversampling (2, 1, Oversampling::filterHalfBandPolyphaseIIR, false, false);
    oversampling.initProcessing (blockSize);
    std::array<StereoIir, 2> after;
    after[0].state = Coefficients::makeLowPass (sampleRate, SaturatorCore::toneFrequency (settings.tone, sampleRate));
    after[1].state = Coefficients::makeHighPass (sampleRate, 18.0f);
    for (auto& stage : after)
        stage.prepare (stereo);
    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, settings); },
        [&] (auto& buffer) {
            // Dividing by the gain again keeps quiet signals near unity while peaks flatten at 1 /
            // gain. With a drive of 20 dB, for example, the gain is 10: 0.01 comes out as 0.00997
            // and nothing exceeds 0.1.
            const float gain = juce::Decibels::decibelsToGain (settings.drive), compensation = 1.0f / gain;
            shapeUpsampled (oversampling, buffer, [=] (float x) { return std::tanh (gain * x) * compensation; });
            for (auto& stage : after)
                runJuce (stage, buffer);
        });
}
BENCHMARK (saturateAgainstJuce)->Name ("againstJuce/saturateTube2x");

// The sine fold at four times the rate, then the 10 Hz DC blocker and the output gain.
void wavefolderAgainstJuce (benchmark::State& state)
{
    WavefolderCore ours;
    const WavefolderCore::Settings settings;
    ours.prepare (sampleRate, blockSize, settings);
    Oversampling oversampling (2, 2, Oversampling::filterHalfBandPolyphaseIIR, false, false);
    oversampling.initProcessing (blockSize);
    StereoIir blocker;
    blocker.state = Coefficients::makeFirstOrderHighPass (sampleRate, 10.0f);
    blocker.prepare (stereo);
    juce::dsp::Gain<float> output;
    output.prepare (stereo);
    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.process (buffer, settings); },
        [&] (auto& buffer) {
            // A fold of 0 gives a drive of 1, a fold of 1 gives 12. The sine turns back once drive
            // * x passes pi / 2, which at 12 happens from x = 0.131 on.
            const float drive = 1.0f + 11.0f * settings.fold;
            shapeUpsampled (oversampling, buffer, [=] (float x) { return std::sin (drive * x); });
            runJuce (blocker, buffer);
            output.setGainDecibels (settings.output);
            runJuce (output, buffer);
        });
}
BENCHMARK (wavefolderAgainstJuce)->Name ("againstJuce/wavefolderSine4x");

// Three voices read from one cubic-interpolating line of the mid signal, swept by two sines a voice
// 120 degrees apart, panned across the width.
void ensembleAgainstJuce (benchmark::State& state)
{
    Alone ours (pid::Ensemble);
    // 0.0144 s covers 10 ms of base delay, 4 ms of full sweep and 0.4 ms of full shimmer: 691
    // samples, plus 8 to spare for the cubic's neighbours. At the depths used below the longest
    // read is 480 + 115.2 + 7.68 = 602.88 samples.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> line (static_cast<int> (0.0144 * sampleRate) + 8);
    line.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), 1 });
    // Kept outside the callback so that the sweeps run on across blocks: one 0.6 Hz cycle takes
    // 80,000 samples, or 625 blocks.
    double chorusPhase = 0.0, shimmerPhase = 0.0;
    bench::sideBySide (
        state, input(), sampleRate, [&] (auto& buffer) { ours.effect->process (buffer); },
        [&] (auto& buffer) {
            const double twoPi = juce::MathConstants<double>::twoPi;
            const double chorusStep = twoPi * 0.6 / sampleRate, shimmerStep = twoPi * 6.0 / sampleRate;
            const auto sr = static_cast<float> (sampleRate);
            // In samples: 480, 57.6 and 7.68. The chorus term only lengthens the delay, by 0 to
            // 115.2, while the shimmer swings both ways, so the shortest read is 472.32.
            const float base = 0.01f * sr, sweep = 0.6f * 0.004f * sr * 0.5f, shimmerSweep = 0.4f * 0.0004f * sr;
            const float quarterPi = juce::MathConstants<float>::pi / 4.0f;
            // Equal-power pan positions, cosine for the left and sine for the right: gains of 1
            // and 0, 0.707 and 0.707, then 0 and 1.
            const float angles[] = { 0.0f, quarterPi, 2.0f * quarterPi };
            auto* left = buffer.getWritePointer (0);
            auto* right = buffer.getWritePointer (1);
            for (int i = 0; i < blockSize; ++i)
            {
                chorusPhase += chorusStep;
                shimmerPhase += shimmerStep;
                line.pushSample (0, (left[i] + right[i]) * 0.5f);
                float l = 0.0f, r = 0.0f;
                for (int v = 0; v < 3; ++v)
                {
                    const double offset = twoPi * v / 3.0;
                    const float delay = base + sweep * (1.0f + (float) std::sin (chorusPhase + offset))
                                        + shimmerSweep * (float) std::sin (shimmerPhase + offset);
                    // Passing false holds the read position, so the three voices are read relative
                    // to the same moment.
                    const float voice = line.popSample (0, delay, false) * 0.43869135f;
                    l += std::cos (angles[v]) * voice;
                    r += std::sin (angles[v]) * voice;
                }
                // Moves the read position on once per sample, to match the single push above;
                // without it the delays would grow by a sample each time. The negative delay
                // leaves the set delay alone.
                line.popSample (0, -1.0f, true);
                left[i] = l;
                right[i] = r;
            }
        });
}
BENCHMARK (ensembleAgainstJuce)->Name ("againstJuce/ensemble3Voices");
} // namespace
