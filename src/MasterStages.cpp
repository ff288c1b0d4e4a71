/*
 * Runs the master stages around whatever happens between its two block calls. beginBlock keeps a
 * dry copy of the input and may run the drive; finishBlock may run the drive instead, then the
 * compressor and the output gain, delays the dry copy by the total latency and blends it back, as
 * clean bass, as a wet and dry mix, or as both in turn. beginBlock has to come first for each
 * block, because the stage switches and the latency mode it takes hold until finishBlock ends.
 * prepare sizes the buffers for both.
 */
#include "MasterCompressEngine.h"
#include "MasterDriveEngine.h"
#include "MasterSection.h"
#include "dsp/Conversions.h"
#include "dsp/Levels.h"
#include "dsp/MixLaw.h"

namespace tolvar
{
namespace
{
    using Value = MasterSection::Values::Value;

    float read (Value value, float fallback) noexcept
    {
        // An unbound value gives the fallback, so the section can run before bind. Relaxed order
        // is enough, as no other data hangs on the value.
        return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    }

    bool isOn (Value value) noexcept { return dsp::isOn (read (value, 0.0f)); }

    int activeChannels (const juce::AudioBuffer<float>& buffer) noexcept
    {
        // The dry copy, its delay and the crossover filters have two channels, so further channels
        // of the buffer are left alone.
        return std::min (buffer.getNumChannels(), 2);
    }
} // namespace

// The pointers belong to the parameter tree, which has to outlive this section. An identifier the
// tree does not know gives null, and read then uses its fallback.
void MasterSection::Values::bind (juce::AudioProcessorValueTreeState& parameters)
{
    const auto raw = [&parameters] (const char* id) -> Value { return parameters.getRawParameterValue (id); };
    driveOn = raw ("master.drive.on");
    driveMode = raw ("master.drive.mode");
    driveAmount = raw ("master.drive.amount");
    driveTone = raw ("master.drive.tone");
    drivePosition = raw ("master.drive.position");
    compOn = raw ("master.comp.on");
    compMode = raw ("master.comp.mode");
    compAmount = raw ("master.comp.amount");
    bassOn = raw ("master.bass.on");
    bassFrequency = raw ("master.bass.freq");
    bassSolo = raw ("master.bass.solo");
    mix = raw ("master.mix");
    mixLaw = raw ("master.mixlaw");
}

MasterSection::MasterSection()
    : drive (std::make_unique<DriveEngine>()),
      compressor (std::make_unique<CompressEngine>())
{
    // Ready to run before any preparation, as a host may process first.
    drive->prepare (sampleRate, 8192);
    compressor->prepare (sampleRate, 8192);
}

MasterSection::~MasterSection() = default;

void MasterSection::prepare (double newSampleRate, int hostMaximumBlockSize, float outputGainTarget)
{
    sampleRate = newSampleRate;
    // A host maximum of 512 still gives 8192 samples, so somewhat larger blocks than announced
    // keep their dry copy.
    dryCapacity = std::max (8192, hostMaximumBlockSize);

    drive->prepare (sampleRate, dryCapacity);
    compressor->prepare (sampleRate, dryCapacity);
    // Playback starts at the amounts set: a ramp from earlier ones would move once per host block,
    // and so sound different at every buffer size.
    drive->startAt (driveAmount());
    compressor->startAt (compAmount());

    if (dry.getNumChannels() != 2 || dry.getNumSamples() != dryCapacity)
        dry.setSize (2, dryCapacity);
    dry.clear();

    const int mode = lowLatency.load() ? 1 : 0;
    // One second of delay plus the latency of the stages that are on now. The graph's latency, and
    // that of a stage switched on later, have to fit in that second.
    dryDelayCapacity = std::max (1, static_cast<int> (sampleRate) + engineLatency (isOn (values.driveOn), isOn (values.compOn), mode));
    dryDelay.prepare (dryDelayCapacity, dryCapacity);
    dryDelaySamples = juce::jlimit (0, dryDelayCapacity, dryDelaySamples);
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (dryCapacity), 2 };

    bassLowPass.prepare (spec);
    bassHighPass.prepare (spec);
    bassLowPass.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    bassHighPass.setType (juce::dsp::LinkwitzRileyFilterType::highpass);

    // Twenty milliseconds: 960 samples at 48000 Hz.
    const int rampLength = static_cast<int> (std::floor (0.02 * sampleRate));
    mixRamp.setRampLength (rampLength);
    outputGainRamp.setRampLength (rampLength);
    mixRamp.setCurrentAndTarget (juce::jlimit (0.0f, 1.0f, read (values.mix, 100.0f) / 100.0f));
    outputGainRamp.setCurrentAndTarget (outputGainTarget);
    // Zero lies outside the 40 to 1000 Hz that applyCleanBass allows, so its next run sets both
    // cutoffs again.
    appliedBassFrequency = 0.0f;

    reset();
}

// Clears the audio held in the engines, the delay and the filters. The gain and mix ramps keep
// their positions.
void MasterSection::reset() noexcept
{
    drive->reset();
    compressor->reset();
    dryDelay.reset();
    bassLowPass.reset();
    bassHighPass.reset();
}

int MasterSection::engineLatency (bool withDrive, bool withCompressor, int latencyMode) const noexcept
{
    const int index = latencyMode == 0 ? 0 : 1;
    return (withDrive ? drive->latency[index] : 0) + (withCompressor ? compressor->latency[index] : 0);
}

// Answers from the switches as they are set now, while finishBlock uses the states beginBlock
// took, so the two can differ until the next block.
int MasterSection::engineLatency() const noexcept
{
    return engineLatency (isOn (values.driveOn), isOn (values.compOn), lowLatency.load() ? 1 : 0);
}

void MasterSection::beginBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    const int mode = lowLatency.load() ? 1 : 0;
    // The delays and engines still hold audio timed for the other mode, so a change of mode
    // empties them before the block runs.
    if (mode != appliedLatencyMode)
    {
        appliedLatencyMode = mode;
        reset();
    }

    // The states of the last block are kept just long enough to tell a stage that has been
    // switched on from one that was on already.
    const bool driveWasOn = driveOnThisBlock, compWasOn = compOnThisBlock;
    driveOnThisBlock = isOn (values.driveOn);
    compOnThisBlock = isOn (values.compOn);
    // A stage switched on starts at its amount, as after a prepare.
    if (driveOnThisBlock && ! driveWasOn)
        drive->startAt (driveAmount());
    if (compOnThisBlock && ! compWasOn)
        compressor->startAt (compAmount());

    const int channels = activeChannels (buffer);
    const int n = buffer.getNumSamples();
    // A block beyond the capacity is not copied. finishBlock makes the same test and then leaves
    // the dry signal out.
    if (channels > 0 && n <= dryCapacity)
        for (int c = 0; c < channels; ++c)
            dry.copyFrom (c, 0, buffer, c, 0, n);

    if (driveOnThisBlock && read (values.drivePosition, 0.0f) < 0.5f)
        runDrive (buffer);
}

void MasterSection::finishBlock (juce::AudioBuffer<float>& buffer, int graphLatency, float outputGainTarget) noexcept
{
    const int n = buffer.getNumSamples();

    if (driveOnThisBlock && read (values.drivePosition, 0.0f) >= 0.5f)
        runDrive (buffer);

    if (compOnThisBlock)
        runCompressor (buffer);
    else
        compressorReductionDb = 0.0f;

    // The gain comes before the blend, so it scales the processed signal and not the dry one.
    applyOutputGain (buffer, outputGainTarget);

    // Without a dry copy for this block the output is the processed signal.
    if (n > dryCapacity)
        return;

    // The dry copy was taken ahead of the graph and both stages, so it waits for the sum of their
    // latencies, counted with the states this block really ran with.
    alignDry (n, graphLatency + engineLatency (driveOnThisBlock, compOnThisBlock, appliedLatencyMode));
    if (! applyCleanBass (buffer, n))
        applyMix (buffer, n);
}

float MasterSection::driveAmount() const noexcept
{
    return juce::jlimit (0.0f, 1.0f, read (values.driveAmount, 0.0f) / 100.0f);
}

float MasterSection::compAmount() const noexcept
{
    return juce::jlimit (0.0f, 1.0f, read (values.compAmount, 0.0f) / 100.0f);
}

void MasterSection::runDrive (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto mode = static_cast<DriveMode> (dsp::choiceIndex (read (values.driveMode, 0.0f), numDriveModes));
    const float tone = juce::jlimit (-1.0f, 1.0f, read (values.driveTone, 0.0f) / 100.0f);
    drive->process (buffer, appliedLatencyMode, mode, driveAmount(), tone);
}

void MasterSection::runCompressor (juce::AudioBuffer<float>& buffer) noexcept
{
    const int channels = activeChannels (buffer);
    const int n = buffer.getNumSamples();
    // The compressor works in place, so the level before it has to be measured first.
    const double pre = dsp::sumOfSquares (buffer, channels, n);

    const auto mode = static_cast<CompMode> (dsp::choiceIndex (read (values.compMode, 0.0f), numCompModes));
    compressor->process (buffer, appliedLatencyMode, mode, compAmount());

    const double post = dsp::sumOfSquares (buffer, channels, n);
    // Below a mean square of -90 dBFS there is nothing to measure.
    compressorReductionDb = pre > n * 1.0e-9 ? static_cast<float> (10.0 * std::log10 (std::max (1.0e-30, post) / pre)) : 0.0f;
}

void MasterSection::applyOutputGain (juce::AudioBuffer<float>& buffer, float target) noexcept
{
    outputGainRamp.setTarget (target);
    const int channels = activeChannels (buffer);
    const int n = buffer.getNumSamples();

    if (outputGainRamp.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            // One step per sample, shared by the channels. A step per channel would finish the
            // ramp early and give left and right different gains.
            const float g = outputGainRamp.getNextValue();
            for (int c = 0; c < channels; ++c)
                buffer.getWritePointer (c)[i] *= g;
        }
        return;
    }

    const float gain = outputGainRamp.getTargetValue();
    if (std::abs (gain - 1.0f) > 0.000001f)
        for (int c = 0; c < channels; ++c)
            buffer.applyGain (c, 0, n, gain);
}

void MasterSection::alignDry (int numSamples, int latency) noexcept
{
    // A latency beyond the capacity leaves the dry signal early rather than overrunning the line.
    dryDelaySamples = juce::jlimit (0, dryDelayCapacity, latency);
    // The copy already lines up with the output, and the delay line is left as it is.
    if (dryDelaySamples == 0)
        return;

    dryDelay.process (dry.getArrayOfWritePointers(), 2, numSamples, dryDelaySamples);
}

// True when solo replaced the output with the dry lows, which the mix then leaves alone.
bool MasterSection::applyCleanBass (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (! isOn (values.bassOn))
        return false;

    const float frequency = juce::jlimit (40.0f, 1000.0f, read (values.bassFrequency, 120.0f));
    if (frequency != appliedBassFrequency)
    {
        bassLowPass.setCutoffFrequency (frequency);
        bassHighPass.setCutoffFrequency (frequency);
        appliedBassFrequency = frequency;
    }

    const bool solo = isOn (values.bassSolo);
    const int channels = activeChannels (buffer);
    for (int c = 0; c < channels; ++c)
    {
        float* out = buffer.getWritePointer (c);
        const float* dryData = dry.getReadPointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            // The lows come from the dry signal and the highs from the processed one. Both filters
            // need the same cutoff, as a Linkwitz-Riley pair sums to a flat level only then. The
            // high-pass runs during solo too, so its state is current when solo ends.
            const float lows = bassLowPass.processSample (c, dryData[i]);
            const float highs = bassHighPass.processSample (c, out[i]);
            out[i] = solo ? lows : lows + highs;
        }
    }
    return solo;
}

void MasterSection::applyMix (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    mixRamp.setTarget (juce::jlimit (0.0f, 1.0f, read (values.mix, 100.0f) / 100.0f));
    // Fully wet and settled, the output is already right. While the ramp still moves towards 1 the
    // loop has to go on.
    if (! mixRamp.isSmoothing() && mixRamp.getTargetValue() >= 1.0f)
        return;

    const float lawValue = read (values.mixLaw, 0.0f);
    const int law = dsp::roundedIndex (lawValue, -1, 3);   // outside the list acts as 0
    const int channels = activeChannels (buffer);
    for (int i = 0; i < numSamples; ++i)
    {
        // The ramp advances once per sample, so both channels get the same factors.
        const auto factors = dsp::mixLawFactors (law, mixRamp.getNextValue());
        for (int c = 0; c < channels; ++c)
        {
            float& out = buffer.getWritePointer (c)[i];
            out = out * factors.wet + dry.getSample (c, i) * factors.dry;
        }
    }
}
} // namespace tolvar
