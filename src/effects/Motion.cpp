/*
 * Holds two effects: one replaces beat-aligned slices of the input with earlier ones, the other
 * imitates a rotating speaker. The shuffle records its input on a tape, makes one decision when a
 * new slice begins, and plays the chosen older slice with short fades. The rotary saturates a mono
 * sum, splits it into low and high bands, and reads each band's delay line at a point set by its
 * rotor's angle. Both need prepare before process does any work, and their reset restarts the
 * running state.
 */
#include "effects/Motion.h"

#include "effects/BoundValue.h"
#include "effects/Delay.h"
#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"
#include "dsp/Phasor.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
const EffectParameters<ShuffleEffect::Settings>& ShuffleEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Shuffle")
        .choice ("division", &Settings::division, "Division", namesOf (Delay::divisions), 2)
        .choice ("length", &Settings::length, "Length", namesOf (lengths), 1)
        .number ("chance", &Settings::chance, "Chance", unitRange(), 0.5f)
        .number ("reverse", &Settings::reverse, "Reverse", unitRange(), 0.25f)
        .number ("seed", &Settings::seed, "Seed", { 0.0f, 99.0f, 1.0f, 1.0f }, 0.0f)
        .enabledSwitch();
    return declared;
}

const EffectParameters<RotaryEffect::Settings>& RotaryEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Rotary")
        .onOff ("fast", &Settings::fast, "Fast", false)
        .number ("ramp", &Settings::ramp, "Ramp", { 0.05f, 4.0f, 0.001f, 0.5f }, 0.8f)
        .number ("drive", &Settings::drive, "Drive", unitRange(), 0.2f)
        .number ("balance", &Settings::balance, "Balance", { -1.0f, 1.0f, 0.001f, 1.0f }, 0.0f)
        .number ("width", &Settings::width, "Width", unitRange(), 0.8f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar

namespace tolvar
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // The speed closes a fixed fraction of its gap to the target each sample: a coefficient of
    // 0.999 closes 0.1 percent. Speed is in turns per second, and one subtraction is enough to
    // wrap the angle because a sample covers far less than a turn.
    void turn (RotaryEffect::Rotor& rotor, double target, double coefficient, double sampleRate) noexcept
    {
        rotor.speed += (target - rotor.speed) * (1.0 - coefficient);
        rotor.angle += twoPi * rotor.speed / sampleRate;
        if (rotor.angle >= twoPi)
            rotor.angle -= twoPi;
    }

    // Different keys draw unrelated numbers from one hash. The unsigned products wrap around by
    // definition, so overflow is harmless here and part of the mixing.
    std::uint64_t mixed (std::uint64_t h, std::uint64_t key) noexcept
    {
        auto z = (h ^ key) * 0xbf58476d1ce4e5b9ULL;
        z ^= z >> 27;
        z *= 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    double uniformOf (std::uint64_t h, std::uint64_t key) noexcept
    {
        // The top 53 bits fill a double's precision exactly, giving a value from 0 up to but not
        // including 1.
        return static_cast<double> (mixed (h, key) >> 11) * 0x1.0p-53;
    }
} // namespace

// Slice shuffle --------------------------------------------------------------------------------------

ShuffleEffect::ShuffleEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider)
    : TransportCoreEffect (modulation, prefix, tempoProvider, parameters())
{
}

double ShuffleCore::lengthBeats (const Settings& settings) noexcept
{
    const auto row = dsp::clampedIndex (settings.length, 0, static_cast<int> (lengths.size()) - 1);
    return lengths[static_cast<size_t> (row)].beats;
}

// The result depends only on the arguments, with no running random state, so the same slice and
// seed repeat the same choice when playback returns to that point, given equal candidates and
// settings.
ShuffleCore::Decision ShuffleCore::decide (std::int64_t slice, int seedValue, std::int64_t candidates, float chanceValue,
                                               float reverseValue) noexcept
{
    auto h = (static_cast<std::uint64_t> (slice) * 0x9e3779b97f4a7c15ULL) ^ (static_cast<std::uint64_t> (seedValue) << 32);
    h ^= h >> 30;
    Decision d;
    // The draw is below 1, so a chance of 1 replaces every slice that has a candidate, and a
    // chance of 0 replaces none.
    d.replaced = candidates >= 1 && static_cast<double> (chanceValue) > uniformOf (h, 1);
    d.backwards = uniformOf (h, 3) < static_cast<double> (reverseValue);
    // The distance runs from 1 to the number of candidates: with 4 candidates, a remainder of 2
    // goes back 3 slices. The lower bound of 1 avoids a division by zero when nothing has been
    // recorded.
    d.back = static_cast<std::int64_t> (mixed (h, 2) % static_cast<std::uint64_t> (std::max<std::int64_t> (candidates, 1))) + 1;
    return d;
}

void ShuffleCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // The tape holds 13 s, one more than the 12 s reach that process allows when it counts
    // candidates.
    const auto frames = static_cast<int> (13.0 * sampleRate);
    tape.setCapacity (frames < 5 ? 4 : frames);
    prepared = true;
    reset();
}

void ShuffleCore::reset() noexcept
{
    tape.clear();
    clock.own = 0.0;
    // With no current slice, the next sample processed opens one and takes a fresh decision.
    currentSlice = TapeBeatClock::none;
    sliceStart = 0;
    decision = {};
}

// With a chance of 0 no old audio is played, so there is no tail. Otherwise it is the chosen
// length in seconds: 4 beats at 120 bpm give 2 s. Tempos under 20 count as 20, and the result
// stops at 12 s.
double ShuffleCore::tailSeconds (const Settings& settings) noexcept
{
    if (settings.chance <= 0.0f)
        return 0.0;
    return std::min (lengthBeats (settings) * 60.0 / std::max (settings.transport.bpm, 20.0), 12.0);
}

void ShuffleCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    if (buffer.getNumChannels() == 0 || ! prepared)
        return;

    const int numSamples = buffer.getNumSamples();
    clock.advance (settings.transport, sampleRate, numSamples);
    const double beatsPerSample = clock.perSample;

    const double sliceBeats = dsp::tempoDivisionOfChoice (settings.division).beats;
    // How many slices fit in the chosen length, at least one: 4 beats in slices of 0.25 give 16.
    const auto rounded = dsp::roundedIndex (lengthBeats (settings) / sliceBeats, std::int64_t { 0 }, std::int64_t { 1 } << 40);
    const std::int64_t span = rounded < 2 ? 1 : rounded;
    // This may be fractional. A slice of 0.25 beats at 120 bpm and 44100 Hz lasts 5512.5 frames,
    // and keeping the half avoids drift over many slices.
    sliceFrames = sliceBeats / beatsPerSample;
    const double fadeFrames = 0.003 * sampleRate;

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < numSamples; ++i)
    {
        // Asked for each sample, so a slice may begin anywhere within a block.
        const auto slice = clock.segmentOf (i, sliceBeats);
        if (slice != currentSlice)
        {
            currentSlice = slice;
            sliceStart = tape.writeCount;
            const auto seedValue = dsp::clampedIndex (settings.seed, 0, 99);
            // Whole slices on the tape before this one. The small addition keeps a quotient that
            // should be a whole number from being floored to the one below.
            const auto recorded = dsp::floorCount (static_cast<double> (sliceStart) / sliceFrames + 1.0e-9);
            const auto within = dsp::floorCount (12.0 * sampleRate / sliceFrames);
            // The smallest limit wins: the chosen length, what has been recorded, and what fits in
            // 12 s. Early on this is 0, and the input then plays on unchanged.
            const auto candidates = std::min ({ span, recorded, within });
            decision = decide (slice, seedValue, candidates, settings.chance, settings.reverse);
            sourceStart = static_cast<double> (sliceStart) - static_cast<double> (decision.back) * sliceFrames;
        }

        const float inLeft = left[i];
        const float inRight = right != nullptr ? right[i] : inLeft;
        float outLeft = inLeft, outRight = inRight;
        const auto played = static_cast<double> (tape.writeCount - sliceStart);
        // A slice can outlast its computed length, for instance when the tempo changes midway.
        // Past that point the input is heard, and reading doesn't run beyond the source slice.
        if (decision.replaced && played < sliceFrames)
        {
            // Backwards playback starts on the last frame of the source slice and steps down;
            // forwards starts on its first.
            const double position = decision.backwards ? sourceStart + sliceFrames - 1.0 - played : sourceStart + played;
            const double beat = clock.start + i * beatsPerSample;
            const double toEnd = (static_cast<double> (slice + 1) * sliceBeats - beat) / beatsPerSample;
            // One expression makes both fades: samples since the start or samples to the end,
            // whichever is smaller, over 3 ms. At 44100 Hz that is 132.3 samples, so the 66th
            // sample has a gain of about 0.5.
            const auto gain = static_cast<float> (juce::jlimit (0.0, 1.0, std::min (toEnd, played + 1.0) / fadeFrames));
            outLeft = inLeft + gain * (tape.read (0, position) - inLeft);
            if (right != nullptr)
                outRight = inRight + gain * (tape.read (1, position) - inRight);
        }

        // The untouched input is recorded, not the output, so replaced slices never become a
        // source themselves.
        tape.append (inLeft, inRight);
        left[i] = outLeft;
        if (right != nullptr)
            right[i] = outRight;
    }
}

RotaryEffect::RotaryEffect (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters()),
      readouts (readoutsFor (modulation, prefix))
{
}

void RotaryEffect::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // Room for 10 ms, while the longest delay read in process is 3.44 ms.
    const int lineLength = static_cast<int> (0.01 * sampleRate) + 8;
    hornLine.setLength (lineLength);
    drumLine.setLength (lineLength);
    crossover.prepare ({ sampleRate, 1, 1 });
    crossover.setCutoffFrequency (800.0f);
    const auto settings = bound.read();
    const auto rampLength = static_cast<int> (0.05 * sampleRate);
    const std::array<std::pair<dsp::LinearRamp*, float>, 3> ramps { { { &drive, settings.drive },
                                                                      { &balance, settings.balance },
                                                                      { &width, settings.width } } };
    for (auto [ramp, value] : ramps)
    {
        ramp->setRampLength (rampLength);
        ramp->setCurrentAndTarget (value);
    }
    prepared = true;
    reset();
}

void RotaryEffect::reset()
{
    hornLine.clear();
    drumLine.clear();
    // Makes the next block set the rotor speeds outright; the reset itself leaves the speeds
    // alone.
    started = false;
    hornRotor.angle = 0.0;
    drumRotor.angle = juce::MathConstants<double>::halfPi;
    crossover.reset();
}

void RotaryEffect::process (juce::AudioBuffer<float>& buffer)
{
    // Published before the early return, so these are the values at the end of the previous block,
    // even when this one has no channels.
    if (readouts != nullptr)
    {
        readouts->set (0, static_cast<float> (hornRotor.angle));
        readouts->set (1, static_cast<float> (drumRotor.angle));
        readouts->set (2, static_cast<float> (hornRotor.speed));
        readouts->set (3, static_cast<float> (drumRotor.speed));
    }
    if (buffer.getNumChannels() == 0 || ! prepared)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const auto settings = bound.read();
    drive.setTarget (settings.drive);
    balance.setTarget (settings.balance);
    width.setTarget (settings.width);

    const bool fast = dsp::isOn (settings.fast);
    // Turns per second, as turn expects.
    const double hornTarget = fast ? 6.8 : 0.8;
    const double drumTarget = fast ? 5.9 : 0.67;
    const double rampSeconds = std::max (static_cast<double> (settings.ramp), 0.01);
    const double hornCoefficient = dsp::onePole::pole (rampSeconds, sampleRate);
    // The drum is given four times the horn's ramp time: a setting of 0.8 s makes it 3.2 s.
    const double drumCoefficient = dsp::onePole::pole (4.0 * rampSeconds, sampleRate);

    // On the first block after a reset the rotors start at their target speeds instead of spinning
    // up from old ones.
    if (! started)
    {
        hornRotor.speed = hornTarget;
        drumRotor.speed = drumTarget;
        drive.setCurrentAndTarget (settings.drive);
        balance.setCurrentAndTarget (settings.balance);
        width.setCurrentAndTarget (settings.width);
        started = true;
    }

    // While both rotors hold their speeds and the width rests, each angle moves by a fixed step: its
    // sine and cosine then come from a rotation restarted each block, not from libm eight times a sample.
    const auto holds = [] (const Rotor& rotor, double target, double coefficient) noexcept {
        // This must mirror the speed update in turn. Equality is meant exactly: it holds once the
        // remaining step is too small to change the stored speed, even if the target isn't quite
        // reached.
        return rotor.speed + (target - rotor.speed) * (1.0 - coefficient) == rotor.speed;
    };
    const bool steady = holds (hornRotor, hornTarget, hornCoefficient) && holds (drumRotor, drumTarget, drumCoefficient)
                     && ! width.isSmoothing();
    dsp::Phasor hornWave, drumWave;
    // Starts at the rotor's own angle and later advances right after turn, so wave and rotor stay
    // in step through the block.
    hornWave.start (hornRotor.angle, twoPi * hornRotor.speed / sampleRate);
    drumWave.start (drumRotor.angle, twoPi * drumRotor.speed / sampleRate);
    // A width of 1 puts each microphone a quarter turn from the middle, and the default 0.8 puts
    // it at 72 degrees.
    const double steadySpread = width.getTargetValue() * juce::MathConstants<double>::halfPi;
    const double spreadSine = std::sin (steadySpread), spreadCosine = std::cos (steadySpread);

    const auto sr = static_cast<float> (sampleRate);
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Runs from 1 to 6 as the drive goes from 0 to 1; the default 0.2 gives 2.
        const float k = 1.0f + 5.0f * drive.getNextValue();
        const float tilt = balance.getNextValue();
        const double spread = width.getNextValue() * juce::MathConstants<double>::halfPi;

        // The angles are kept up in the steady case too, since the next block and the readouts
        // start from them.
        turn (hornRotor, hornTarget, hornCoefficient, sampleRate);
        turn (drumRotor, drumTarget, drumCoefficient, sampleRate);
        hornWave.advance();
        drumWave.advance();

        const float mono = right != nullptr ? (left[i] + right[i]) * 0.5f : left[i];
        float low = 0.0f, high = 0.0f;
        // Dividing by k keeps quiet signals near unity gain while loud ones flatten: with k at 2,
        // an input of 0.5 becomes tanh(1) / 2, about 0.38.
        crossover.processSample (0, std::tanh (k * mono) / k, low, high);

        // Each microphone hears the rotor at its own angle: the delay swings for Doppler, the level
        // rises as the rotor faces it.
        auto hear = [&] (double side, float& out) {
            double hornSine, hornCosine, drumSine, drumCosine;
            if (steady)
            {
                // Only the sine takes the side's sign, because the cosine of an angle and of its
                // negative are equal.
                const double offsetSine = side * spreadSine;
                hornSine = hornWave.sineWithOffset (offsetSine, spreadCosine);
                hornCosine = hornWave.cosineWithOffset (offsetSine, spreadCosine);
                drumSine = drumWave.sineWithOffset (offsetSine, spreadCosine);
                drumCosine = drumWave.cosineWithOffset (offsetSine, spreadCosine);
            }
            else
            {
                const double hornAngle = hornRotor.angle + side * spread;
                const double drumAngle = drumRotor.angle + side * spread;
                hornSine = std::sin (hornAngle);
                hornCosine = std::cos (hornAngle);
                drumSine = std::sin (drumAngle);
                drumCosine = std::cos (drumAngle);
            }
            // The horn swings 0.44 ms around 3 ms, at 44100 Hz about 19 samples around 132, and
            // the drum swings 0.25 ms.
            const float hornDelay = 0.003f * sr + 0.00044f * sr * static_cast<float> (hornSine);
            const float drumDelay = 0.003f * sr + 0.00025f * sr * static_cast<float> (drumSine);
            const float hornTap = hornLine.interpolatedBehind (hornDelay);
            const float drumTap = drumLine.interpolatedBehind (drumDelay);
            // The balance only ever turns one rotor down: at 0.5 the drum is halved and the horn
            // stays at full level. Facing moves the drum's gain between 0.7 and 1.3, the horn's
            // between 0.5 and 1.5.
            out = drumTap * std::min (1.0f - tilt, 1.0f) * (1.0f + 0.3f * static_cast<float> (drumCosine))
                  + hornTap * std::min (1.0f + tilt, 1.0f) * (1.0f + 0.5f * static_cast<float> (hornCosine));
        };
        float outLeft = 0.0f, outRight = 0.0f;
        // With a single channel only the left microphone is heard.
        hear (-1.0, outLeft);
        if (right != nullptr)
            hear (1.0, outRight);

        // Written once, after both microphones have read, so that the two sides see the same line
        // contents.
        hornLine.write (high);
        drumLine.write (low);

        left[i] = outLeft;
        if (right != nullptr)
            right[i] = outRight;
    }
}
} // namespace tolvar
