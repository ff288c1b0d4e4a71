/*
 * Spectral effects that remember earlier frames, as delayed bins, held levels, decaying envelopes
 * or a recording read at reduced speed. SpectralDelay owns the delay rings and the frame loop,
 * which calls beginFrame once and then delayShare once per bin; Scatter and Cascade supply these
 * two. The others run their own loops and replace the frame with a spectrum rebuilt from stored
 * magnitudes. State is kept per channel, while scratch arrays are shared and hold one channel at a
 * time.
 */
#include "effects/SpectralTime.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"
#include "dsp/OnePole.h"
#include "dsp/PolarMath.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace polar = dsp::polar;

SpectralDelay::SpectralDelay() = default;

// Lays each ring out as ringLength spectra in a row, one per hop. With a hop of 512 at 48 kHz, one
// second is 93.75 hops, which gives 94 + 1 = 95 slots. The extra slot lets the longest delay, 94
// hops, read a slot other than the one being written.
void SpectralDelay::prepareRings()
{
    ringLength = static_cast<int> (std::ceil (1.0 / (getHop() / getSampleRate()))) + 1;   // one second of hops, plus one
    for (auto& ring : rings)
        ring.assign (static_cast<size_t> (ringLength) * static_cast<size_t> (getBins()), {});
    writeIndex = 0;
}

// An override has to call prepareRings itself, as Scatter and Cascade do, or processFrame has no
// rings to work on.
void SpectralDelay::prepareSpectral()
{
    prepareRings();
}

void SpectralDelay::resetSpectral()
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), std::complex<float> {});
    writeIndex = 0;
}

// Counts the full time for each repeat, as the bin with the longest delay fades last. Time 0.3 s
// and feedback 0.5 give 10 repeats and 3 s; time 1 s and feedback 0.95 would give 135 s and is cut
// to 30 s. Feedback near zero counts as one repeat, which also avoids the logarithm of zero.
double SpectralDelay::spectralTailSeconds() const
{
    const auto settings = delaySettings();
    const double time = std::clamp (static_cast<double> (settings.time), 0.0, 1.0);
    const double feedback = std::clamp (static_cast<double> (settings.feedback), 0.0, 0.95);
    // Repeats until the feedback has fallen by 60 dB.
    const double repeats = feedback > 0.001 ? std::ceil (-6.907755278982137 / std::log (feedback)) : 1.0;
    return std::min (time * repeats, 30.0);
}

void SpectralDelay::processFrame (Frame& frame)
{
    // Must come before the bin loop, because it sets the values delayShare works with in this
    // frame.
    beginFrame();
    const auto settings = delaySettings();
    const double time = std::clamp (static_cast<double> (settings.time), 0.0, 1.0);
    // The full delay time in hops, still fractional; rounding waits until each bin's share is
    // applied.
    const float longest = static_cast<float> (time / (getHop() / getSampleRate()));
    const float feedback = std::clamp (settings.feedback, 0.0f, 0.95f);
    const int bins = getBins();
    const size_t writeSlot = static_cast<size_t> (writeIndex) * static_cast<size_t> (bins);

    for (int k = 0; k < bins; ++k)
    {
        // Asked for once per bin, outside the channel loops, so both channels get the same delay
        // and a share that draws random numbers is drawn once. A share of 0.5 of 93.75 hops rounds
        // to 47.
        const int d = dsp::roundedIndex (delayShare (k) * longest, 0, ringLength - 1);
        const size_t write = writeSlot + static_cast<size_t> (k);
        if (d != 0)
        {
            // Adding ringLength keeps the left side of the remainder from going negative: with 95
            // slots, writeIndex 2 and d = 5, the read slot is 92. As d is at most ringLength - 1,
            // it never meets the write slot.
            const size_t read = static_cast<size_t> ((writeIndex + ringLength - d) % ringLength) * static_cast<size_t> (bins)
                              + static_cast<size_t> (k);
            for (int c = 0; c < frame.numChannels; ++c)
            {
                const auto delayed = rings[c][read];
                // The ring takes the input before the next line overwrites it. The output is the
                // delayed bin alone, without the direct signal.
                rings[c][write] = delayed * feedback + frame.channels[c][k];
                frame.channels[c][k] = delayed;
            }
        }
        else
        {
            // An undelayed bin passes through unchanged and gets no feedback, but is still
            // recorded so that a later, longer delay finds it.
            for (int c = 0; c < frame.numChannels; ++c)
                rings[c][write] = frame.channels[c][k];
        }
    }
    // Moves on once per frame, after all bins, since each bin's read position is counted from the
    // same writeIndex.
    writeIndex = (writeIndex + 1) % ringLength;
}

SpectralScatter::SpectralScatter (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters()),
      frameCounter (readoutsFor (modulation, prefix))
{
}

void SpectralScatter::prepareSpectral()
{
    prepareRings();
    share.resize (static_cast<size_t> (getBins()));
    // Gives each bin a random share at the start, as otherwise the pattern would take many frames
    // to form at low speeds and never form at speed 0.
    for (auto& s : share)
        s = randomDraw();
}

void SpectralScatter::beginFrame()
{
    const float speed = std::clamp (bound.read().speed, 0.0f, 1.0f);
    // The square gives fine control at the low end: speed 0.2 gives a 1 % chance per bin and
    // frame, speed 1 gives 25 %.
    changeProbability = 0.25f * speed * speed;
    countFrame (frameCounter);
}

// May replace the stored share, so a second call in the same frame would raise the rate of change.
// At speed 0 the pattern stands still and no random number is used up.
float SpectralScatter::delayShare (int bin)
{
    auto& s = share[static_cast<size_t> (bin)];
    if (changeProbability > 0.0f && changeProbability > randomDraw())
        s = randomDraw();
    return s;
}

SpectralCascade::SpectralCascade (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

void SpectralCascade::prepareSpectral()
{
    prepareRings();
    logFrequency.resize (static_cast<size_t> (getBins()));
    // The floor of 20 Hz keeps bin 0 from becoming minus infinity. Storing the logarithms here
    // spares the frame loop one per bin.
    for (size_t k = 0; k < logFrequency.size(); ++k)
        logFrequency[k] = std::log2 (std::max (static_cast<float> (k) * getBinWidth(), 20.0f));
}

void SpectralCascade::beginFrame()
{
    const auto settings = bound.read();
    // 4.321928 is log2 (20), so the centre is held between 20 Hz and 20 kHz. In the same way, the
    // next line holds the width between 0.25 and 10 octaves.
    logCentre = settings.center < 20.0f ? 4.321928f : std::log2 (std::min (settings.center, 20000.0f));
    inverseWidth = settings.width < 0.25f ? 4.0f : 1.0f / std::min (settings.width, 10.0f);
}

// The distance from the centre in octaves, divided by the width and capped at 1. With a centre of
// 1000 Hz and a width of 4, both 500 Hz and 2000 Hz get a share of 0.25, and 16 kHz gets the full
// delay.
float SpectralCascade::delayShare (int bin)
{
    return std::min (std::abs (logFrequency[static_cast<size_t> (bin)] - logCentre) * inverseWidth, 1.0f);
}

SpectralSmear::SpectralSmear (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

void SpectralSmear::prepareSpectral()
{
    const auto size = static_cast<size_t> (getBins());
    for (auto& vocoder : vocoders)
        vocoder.prepare (getFftSize(), getHop(), getBins());
    magnitude.assign (size, 0.0f);
    trueFrequency.assign (size, 0.0f);
    for (int c = 0; c < 2; ++c)
    {
        held[c].assign (size, 0.0f);
        heldFrequency[c].assign (size, 0.0f);
    }
}

// With the held levels at zero, the first frame's magnitudes are at or above them, so its
// frequencies are taken over at once.
void SpectralSmear::resetSpectral()
{
    for (int c = 0; c < 2; ++c)
    {
        vocoders[c].reset();
        std::fill (held[c].begin(), held[c].end(), 0.0f);
        for (size_t k = 0; k < heldFrequency[c].size(); ++k)
            heldFrequency[c][k] = static_cast<float> (k);   // every bin at its own centre
    }
}

double SpectralSmear::spectralTailSeconds() const
{
    // e^-7 is about -61 dB.
    return std::max (static_cast<double> (bound.read().time), 0.0) * 7.0;
}

void SpectralSmear::processFrame (Frame& frame)
{
    // The lower bound keeps the time constant above zero.
    const float alpha = dsp::onePole::poleOver (hopSeconds(), std::max (bound.read().time, 0.0001f));
    const int bins = getBins();
    for (int c = 0; c < frame.numChannels; ++c)
    {
        vocoders[c].analyse (frame.channels[c], magnitude.data(), trueFrequency.data());
        float* h = held[c].data();
        float* hf = heldFrequency[c].data();
        for (int k = 0; k < bins; ++k)
        {
            // The frequency follows only while the input is at or above the held level.
            if (magnitude[static_cast<size_t> (k)] >= h[k])
                hf[k] = trueFrequency[static_cast<size_t> (k)];
            // Moves the held level towards the input by the same factor up and down: with alpha
            // 0.9, a held 1 falls to 0.9 on silence, and a held 0 rises to 0.1 on an input of 1.
            // It has to follow the comparison above, which needs the old level.
            h[k] = (h[k] - magnitude[static_cast<size_t> (k)]) * alpha + magnitude[static_cast<size_t> (k)];
        }
        vocoders[c].synthesise (h, hf, frame.channels[c]);
    }
}

SpectralReverb::SpectralReverb (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

void SpectralReverb::prepareSpectral()
{
    const auto size = static_cast<size_t> (getBins());
    for (int c = 0; c < 2; ++c)
    {
        envelope[c].assign (size, 0.0f);
        phaseScratch[c].assign (size, 0.0f);
    }
    magnitudeScratch.assign (size, 0.0f);
    coefficients.assign (size, 0.0f);
    // No real setting can equal -1, as decay is at least 0.1 and damping at least 0. The next
    // frame therefore rebuilds the table for the new hop and bin count.
    coefficientDecay = coefficientDamping = -1.0f;
}

void SpectralReverb::resetSpectral()
{
    for (auto& e : envelope)
        std::fill (e.begin(), e.end(), 0.0f);
}

// Bin 0 is not damped and rings for the full decay, so it sets the tail. The lower limit is the
// one processFrame uses.
double SpectralReverb::spectralTailSeconds() const
{
    return std::max (static_cast<double> (bound.read().decay), 0.1);
}

// Keeps one level per bin that jumps up to a louder input at once and otherwise decays, then gives
// these levels random phases. The input's own phases are not used, and the result replaces the
// frame.
void SpectralReverb::processFrame (Frame& frame)
{
    const auto settings = bound.read();
    // A switched-off slot releases the freeze, so a frozen reverb fades out.
    const bool frozen = dsp::isOn (settings.freeze) && ! inputGated;
    const float decay = std::max (settings.decay, 0.1f);
    // The factor 0.9 keeps each bin's share of the decay time above a tenth, so it can't reach
    // zero at full damping.
    const float damping = std::clamp (settings.damping, 0.0f, 1.0f) * 0.9f;
    const int bins = getBins();

    // The table depends on these two settings alone between calls to prepareSpectral, so it is
    // rebuilt only when one of them changes.
    if (decay != coefficientDecay || damping != coefficientDamping)
    {
        // 60 dB over decay · (1 - damping · i / B) seconds: damping shortens the top bins to a tenth.
        const float h = hopSeconds();
        // 6.9078 is about ln (1000), the 60 dB fall. With decay 3 s and damping setting 0.3,
        // damping is 0.27 here, and the middle bin gets 3 · (1 - 0.135) = 2.595 s.
        for (int i = 0; i < bins; ++i)
            coefficients[static_cast<size_t> (i)] = dsp::onePole::poleOver (h * 6.9078f, (1.0f - static_cast<float> (i) * damping / static_cast<float> (bins)) * decay);
        coefficientDecay = decay;
        coefficientDamping = damping;
    }

    const int channels = std::min (frame.numChannels, 2);
    // While frozen, the levels neither decay nor take in new input, but the phases below are still
    // redrawn, so the held sound keeps moving.
    if (! frozen)
        for (int c = 0; c < channels; ++c)
        {
            polar::magnitudes (frame.channels[c], magnitudeScratch.data(), bins);
            float* e = envelope[c].data();
            for (int i = 0; i < bins; ++i)
                e[i] = std::max (e[i] * coefficients[static_cast<size_t> (i)], magnitudeScratch[static_cast<size_t> (i)]);
        }

    // Fresh random phases, bin by bin, left before right.
    for (int i = 0; i < bins; ++i)
        for (int c = 0; c < channels; ++c)
            phaseScratch[c][static_cast<size_t> (i)] = polar::twoPi * randomDraw();

    // The envelopes are already updated, so magnitudeScratch is free to hold the output levels of
    // each channel in turn.
    for (int c = 0; c < channels; ++c)
    {
        for (int i = 0; i < bins; ++i)
            magnitudeScratch[static_cast<size_t> (i)] = 2.0f * envelope[c][static_cast<size_t> (i)];
        polar::fromPolar (magnitudeScratch.data(), phaseScratch[c].data(), frame.channels[c], bins);
    }
}

SpectralStretch::SpectralStretch (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix, parameters())
{
}

void SpectralStretch::prepareSpectral()
{
    // With a hop of 256 at 44.1 kHz, four seconds are 689.06 hops, which gives 690 + 2 = 692
    // slots. The reader may then lag by 689 frames, so its slot has not been overwritten yet.
    ringLength = static_cast<int> (std::ceil (4.0 / (getHop() / getSampleRate()))) + 2;   // four seconds of hops, plus two
    const auto size = static_cast<size_t> (getBins());
    for (int c = 0; c < 2; ++c)
    {
        // Analysis and synthesis need separate phase records, because the reader's output phases
        // run on apart from those of the input.
        analysis[c].prepare (getFftSize(), getHop(), getBins());
        synthesis[c].prepare (getFftSize(), getHop(), getBins());
        magnitudeRing[c].assign (static_cast<size_t> (ringLength) * size, 0.0f);
        frequencyRing[c].assign (static_cast<size_t> (ringLength) * size, 0.0f);
    }
    magnitude.assign (size, 0.0f);
    frequency.assign (size, 0.0f);
}

void SpectralStretch::resetSpectral()
{
    for (int c = 0; c < 2; ++c)
    {
        analysis[c].reset();
        synthesis[c].reset();
        std::fill (magnitudeRing[c].begin(), magnitudeRing[c].end(), 0.0f);
        std::fill (frequencyRing[c].begin(), frequencyRing[c].end(), 0.0f);
    }
    // The frame count and the read position belong together: resetting one alone would make the
    // reader jump.
    written = 0;
    position = 0.0;
}

// Without stretching, the reader keeps up with the input and leaves nothing to play out; otherwise
// it can be up to about four seconds behind.
double SpectralStretch::spectralTailSeconds() const
{
    return bound.read().stretch > 1.001f ? 4.0 : 0.0;
}

// Records each frame into the rings, then resynthesises from a read position that moves on by less
// than a frame when stretching. At a stretch of 4 it loses 0.75 frames per frame, so it jumps back
// to the present about every 5.3 seconds.
void SpectralStretch::processFrame (Frame& frame)
{
    const auto bins = static_cast<size_t> (getBins());
    const auto ring = static_cast<std::uint64_t> (ringLength);
    const int channels = std::min (frame.numChannels, 2);
    // written counts frames without wrapping; only its remainder selects a slot. Recording comes
    // before the bypass check below, so the rings stay current while the effect passes sound
    // through.
    const size_t slot = static_cast<size_t> (written % ring) * bins;
    for (int c = 0; c < channels; ++c)
        analysis[c].analyse (frame.channels[c], magnitudeRing[c].data() + slot, frequencyRing[c].data() + slot);
    const std::uint64_t newest = written++;

    const auto settings = bound.read();
    const float stretch = std::clamp (settings.stretch, 1.0f, 32.0f);
    const float jitter = std::clamp (settings.random, 0.0f, 1.0f);
    const auto newestPosition = static_cast<double> (newest);
    if (stretch <= 1.001f && jitter <= 0.0f)
    {
        position = newestPosition;   // recording on, so stretching starts from the present
        return;
    }

    // About four seconds behind, the reader starts over at the newest frame.
    if (position > newestPosition || newestPosition - position > static_cast<double> (ringLength - 3))
        position = newestPosition;

    const auto whole = static_cast<std::uint64_t> (std::max<std::int64_t> (dsp::floorCount (position), 0));
    // Limited to the newest frame, because the slot after it still holds the oldest one. At the
    // newest frame both ends are the same and the magnitudes are used as they are.
    const std::uint64_t next = std::min (newest, whole + 1);
    const auto fraction = static_cast<float> (position - static_cast<double> (whole));
    const size_t from = static_cast<size_t> (whole % ring) * bins, to = static_cast<size_t> (next % ring) * bins;

    for (int c = 0; c < channels; ++c)
    {
        const float* a = magnitudeRing[c].data() + from;
        const float* b = magnitudeRing[c].data() + to;
        const float* f = frequencyRing[c].data() + from;
        float* running = synthesis[c].runningPhase.data();
        // Position 2.25 mixes three quarters of frame 2 with one quarter of frame 3, while the
        // frequencies come from frame 2 alone. The random offset, at most half a turn either way,
        // goes into the running phase, so the offsets add up over frames.
        for (size_t k = 0; k < bins; ++k)
        {
            magnitude[k] = a[k] + (b[k] - a[k]) * fraction;
            frequency[k] = f[k];
            if (jitter > 0.0f)
                running[k] += (2.0f * randomDraw() - 1.0f) * polar::pi * jitter;
        }
        synthesis[c].synthesise (magnitude.data(), frequency.data(), frame.channels[c]);
    }
    // A stretch is at least 1, so the step is at most one frame and the reader can't overtake the
    // recording.
    position += 1.0 / static_cast<double> (stretch);
}
const EffectParameters<SpectralScatter::Settings>& SpectralScatter::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Scatter")
        .number ("time", &Settings::time, "Time", linearRange (0.0f, 1.0f, 0.001f, 0.5f), 0.3f)
        .number ("feedback", &Settings::feedback, "Feedback", linearRange (0.0f, 0.95f, 0.001f), 0.3f)
        .number ("speed", &Settings::speed, "Speed", linearRange (0.0f, 1.0f, 0.001f), 0.2f)
        .enabledSwitch();
    return declared;
}

// The ranges for center, width and feedback match the limits applied in beginFrame and
// processFrame, so change them together.
const EffectParameters<SpectralCascade::Settings>& SpectralCascade::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Cascade")
        .number ("time", &Settings::time, "Time", linearRange (0.0f, 1.0f, 0.001f, 0.5f), 0.3f)
        .number ("center", &Settings::center, "Center", linearRange (20.0f, 20000.0f, 0.1f, kiloHertzCentreSkew), 1000.0f)
        .number ("width", &Settings::width, "Width", linearRange (0.25f, 10.0f, 0.01f), 4.0f)
        .number ("feedback", &Settings::feedback, "Feedback", linearRange (0.0f, 0.95f, 0.001f), 0.3f)
        .enabledSwitch();
    return declared;
}

// The skew follows from (0.5 - 0.01) / 7.99 = 0.0613, which raised to 0.24830274 gives 0.5.
const EffectParameters<SpectralSmear::Settings>& SpectralSmear::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Smear")
        // The skew puts 0.5 s at the middle of the travel.
        .number ("time", &Settings::time, "Time", linearRange (0.01f, 8.0f, 0.001f, 0.24830274f), 0.5f)
        .enabledSwitch();
    return declared;
}

const EffectParameters<SpectralReverb::Settings>& SpectralReverb::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Spectral Reverb")
        // The skew puts 3 s at the middle of the travel.
        .number ("decay", &Settings::decay, "Decay", linearRange (0.1f, 20.0f, 0.001f, 0.35988784f), 3.0f)
        .number ("damping", &Settings::damping, "Damping", linearRange (0.0f, 1.0f, 0.001f), 0.3f)
        .onOff ("freeze", &Settings::freeze, "Freeze", false)
        .enabledSwitch();
    return declared;
}

// Here (4 - 1) / 31 = 0.0968, raised to 0.29680339, gives 0.5. If the range changes, the skew has
// to be worked out again.
const EffectParameters<SpectralStretch::Settings>& SpectralStretch::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Stretch")
        // The skew puts a factor of 4 at the middle of the travel.
        .number ("stretch", &Settings::stretch, "Amount", linearRange (1.0f, 32.0f, 0.001f, 0.29680339f), 4.0f)
        .number ("random", &Settings::random, "Random Phase", linearRange (0.0f, 1.0f, 0.001f), 0.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
