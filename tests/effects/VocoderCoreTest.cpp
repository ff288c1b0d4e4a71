/*
 * Checks the vocoder core from two sides: the band layout that layBands works out from settings
 * and a sample rate, and the audio and readouts a prepared core gives. Layout tests compare plain
 * numbers and run no audio. Rendering tests build settings with a small helper, prepare a core,
 * push noise, a sine or silence through it in blocks and measure the result with single-frequency
 * probes or level meters. A core keeps its glide, filter and envelope state from one process call
 * to the next, so tests either take a fresh core or rely on that memory on purpose.
 */
#include "effects/VocoderCore.h"

#include "dsp/Conversions.h"
#include "support/Spectrum.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tolvar
{
namespace
{
using Settings = VocoderCore::Settings;
using Mode = VocoderCore::BandMode;

// Starts from the defaults and writes each value through its member pointer, so a test names just
// the fields it depends on. The values are applied in order, so a field listed twice keeps the
// last one.
Settings with (std::initializer_list<std::pair<float Settings::*, float>> values)
{
    Settings settings;
    for (const auto& [field, value] : values)
        settings.*field = value;
    return settings;
}

TEST (VocoderLayout, DefaultsSpreadSixteenBandsFrom120HzTo7500Hz)
{
    const auto layout = VocoderCore::layBands (Settings {}, 44100.0);
    ASSERT_EQ (layout.count, 16);
    // Sixteen centres have fifteen equal ratios between them, hence the fifteenth root of 62.5.
    const double r = std::pow (7500.0 / 120.0, 1.0 / 15.0);
    EXPECT_NEAR (r, 1.3174, 1e-4);
    // A band reaching exactly half a step to either side would have a Q of sqrt(r) / (r - 1) =
    // 3.62, so the expected bands are about a tenth narrower than their spacing.
    EXPECT_NEAR (layout.modulatorQ[0], 3.98, 0.005);
    for (size_t b = 0; b < 16; ++b)
    {
        // The tolerance is relative because the centres span 120 to 7500 Hz; a fixed one would be
        // too loose at the bottom or too tight at the top.
        EXPECT_NEAR (layout.modulatorHz[b], 120.0 * std::pow (r, b), 1e-3 * layout.modulatorHz[b]) << b;
        EXPECT_NEAR (layout.carrierHz[b], layout.modulatorHz[b], 1e-3f * layout.modulatorHz[b]) << b;
        EXPECT_FLOAT_EQ (layout.carrierQ[b], layout.modulatorQ[b]) << b;
        EXPECT_EQ (layout.mode[b], Mode::bandPass);
        EXPECT_EQ (layout.gain[b], 1.0f);
        EXPECT_EQ (layout.level[b], 1.0f);
    }
}

TEST (VocoderLayout, TheTopBandIsHeldBelowTheNyquistLimit)
{
    struct Case
    {
        Settings settings;
        float top;
    };
    // The upper limit cuts 20000 Hz down, and the lower one lifts 1500 Hz to 2000 Hz. The middle
    // row sits exactly on the lower limit and has to come through unchanged.
    const Case cases[] = {
        { with ({ { &Settings::highHz, 20000.0f } }), 18522.0f },                               // 0.42 x 44.1 kHz
        { with ({ { &Settings::lowHz, 1000.0f }, { &Settings::highHz, 2000.0f } }), 2000.0f },  // 2 x lowHz
        { with ({ { &Settings::lowHz, 1000.0f }, { &Settings::highHz, 1500.0f } }), 2000.0f },
    };
    for (const auto& c : cases)
    {
        const auto layout = VocoderCore::layBands (c.settings, 44100.0);
        EXPECT_NEAR (layout.modulatorHz[static_cast<size_t> (layout.count - 1)], c.top, 0.05f) << c.settings.highHz;
    }
}

TEST (VocoderLayout, ShiftAndFormantMoveTheCarrierBands)
{
    const auto plain = VocoderCore::layBands (Settings {}, 44100.0);
    const auto shifted = VocoderCore::layBands (with ({ { &Settings::shift, 12.0f } }), 44100.0);
    // Twelve semitones double the carrier centres. The top one lands at 15000 Hz, still under the
    // limit tested below, so all sixteen follow the plain factor. The modulator centres must match
    // exactly, since shift may not touch the analysis side.
    for (size_t b = 0; b < 16; ++b)
    {
        EXPECT_NEAR (shifted.carrierHz[b], 2.0f * plain.carrierHz[b], 1e-3f * plain.carrierHz[b]) << b;
        EXPECT_EQ (shifted.modulatorHz[b], plain.modulatorHz[b]) << b;
    }

    // Carrier centres above 0.45 x 44.1 kHz are held there and faded.
    const auto high = VocoderCore::layBands (with ({ { &Settings::shift, 12.0f }, { &Settings::highHz, 12000.0f } }), 44100.0);
    EXPECT_EQ (high.carrierHz[15], 19845.0f);
    // The top carrier would sit at 2 x 12000 = 24000 Hz. Its gain is the root of held over wanted
    // frequency, sqrt(0.8269) = 0.909, or about -0.8 dB.
    EXPECT_NEAR (high.gain[15], std::sqrt (19845.0 / 24000.0), 1e-4);

    // The same formant value moves a 300 Hz band up an octave and a 75 Hz band down an octave, so
    // it spreads the carriers away from a point between the two. The carrier Q drops by about
    // 2^1.5 = 2.83 in both directions.
    for (const auto& [low, moved] : { std::pair { 300.0f, 600.0f }, std::pair { 75.0f, 37.5f } })
    {
        const auto warped = VocoderCore::layBands (with ({ { &Settings::formant, 1.0f }, { &Settings::lowHz, low } }), 44100.0);
        EXPECT_NEAR (warped.carrierHz[0], moved, 1e-3f * moved) << low;
        EXPECT_NEAR (warped.modulatorQ[0] / warped.carrierQ[0], 2.83, 0.005) << low;
    }
}

TEST (VocoderLayout, OpenEdgesTurnTheOuterBandsIntoLowAndHighPasses)
{
    // Formant and shift are both set so that the test can tell which parts of the outer bands
    // ignore them: the low-pass stays at exactly 120 Hz on both sides.
    for (const float formant : { 0.0f, 1.0f, -1.0f })
    {
        SCOPED_TRACE (formant);
        const auto layout = VocoderCore::layBands (
            with ({ { &Settings::openEdges, 1.0f }, { &Settings::formant, formant }, { &Settings::shift, 5.0f } }), 44100.0);
        EXPECT_EQ (layout.mode[0], Mode::lowPass);
        EXPECT_EQ (layout.mode[15], Mode::highPass);
        EXPECT_EQ (layout.mode[7], Mode::bandPass);
        EXPECT_EQ (layout.modulatorHz[0], 120.0f);
        EXPECT_EQ (layout.carrierHz[0], 120.0f);
        for (const size_t b : { size_t (0), size_t (15) })
        {
            // 0.7071 is 1 / sqrt(2), the Q of a second-order Butterworth filter, which is flat up
            // to its corner without a peak.
            EXPECT_FLOAT_EQ (layout.modulatorQ[b], 0.70710677f);
            EXPECT_FLOAT_EQ (layout.carrierQ[b], 0.70710677f);
        }
        EXPECT_EQ (layout.level[0], 1.0f);
        // The high-pass level depends on the sign of the formant: a negative one gives -12 dB,
        // zero and positive ones -4 dB.
        EXPECT_NEAR (dsp::gainToDb (layout.level[15]), formant < 0.0f ? -12.0f : -4.0f, 1e-4f);
    }
}

// A rendering of the core on its own at 48 kHz, mono, in blocks of 256.
juce::AudioBuffer<float> render (VocoderCore& core, const Settings& settings, juce::AudioBuffer<float> buffer)
{
    // The buffer comes in by value and is processed in place, so the caller's input survives. The
    // core must already be prepared for at least 256 samples; its state runs on, which lets a test
    // send silence after noise.
    test::processInBlocks (buffer, 256, [&] (auto& view) { core.process (view, settings); });
    return buffer;
}

// Each call has its own core, so no tail of an earlier rendering leaks in. The rate only reaches
// prepare: the input has to be generated for it, and the magnitude probe below assumes 48 kHz.
juce::AudioBuffer<float> renderFresh (const Settings& settings, const juce::AudioBuffer<float>& input, double rate = 48000.0)
{
    VocoderCore core;
    core.prepare (rate, 256, settings);
    return render (core, settings, input);
}

// Hann-windowed, so a strong line does not leak into its neighbourhood.
double magnitude (const juce::AudioBuffer<float>& buffer, double hz, int start, int length)
{
    // Correlates channel 0 with a complex exponential, which is one DFT term at a freely chosen
    // frequency. The sum is not divided by the length, so only results over equal lengths can be
    // compared. The range from start to start + length must lie inside the buffer.
    std::complex<double> sum;
    for (int i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / length);
        sum += w * buffer.getSample (0, start + i) * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * i / 48000.0);
    }
    return std::abs (sum);
}

// The strongest frequency within 3 % of a guess, on a grid of 0.05 %.
double peakNear (const juce::AudioBuffer<float>& buffer, double guess, int start, int length)
{
    // Starting below zero makes the first probe win even in silence, so the result is always a
    // probed frequency. At 220 Hz the grid step is 0.11 Hz, far finer than the 5 Hz wide main lobe
    // of a 38400-sample Hann window, so a line cannot slip between two probes.
    double best = guess, bestMagnitude = -1.0;
    for (double f = guess * 0.97; f <= guess * 1.03; f *= 1.0005)
        if (const double m = magnitude (buffer, f, start, length); m > bestMagnitude)
            best = f, bestMagnitude = m;
    return best;
}

TEST (VocoderCarrier, SpectralPeaksLieOnTheChordsHarmonics)
{
    struct Case
    {
        float pitch, chord;
        std::vector<double> notes;
    };
    // Pitches are MIDI note numbers with A at 440 Hz: 57 is 220 Hz. Chord 3 on note 48 adds notes
    // 52 and 55, a major triad.
    const Case cases[] = { { 57.0f, 0.0f, { 220.0 } }, { 48.0f, 3.0f, { 130.81, 164.81, 196.00 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pitch);
        const auto output = renderFresh (with ({ { &Settings::pitch, c.pitch }, { &Settings::chord, c.chord }, { &Settings::noise, 0.0f } }),
                                         test::noise (1, 48000, 4));
        for (const double note : c.notes)
        {
            // The first 200 ms are skipped to let the core settle; 9600 + 38400 ends exactly at
            // the last sample.
            const double peak = peakNear (output, note, 9600, 38400);
            EXPECT_NEAR (peak, note, 0.005 * note);
            // A line, not a hump of noise: well above the spectrum a few per cent away.
            EXPECT_GT (magnitude (output, peak, 9600, 38400), 3.0 * magnitude (output, note * 1.025, 9600, 38400)) << note;
        }
    }
}

// The energy of a rendering in each carrier band's span of a layout.
std::vector<double> bandEnergies (const juce::AudioBuffer<float>& output, const VocoderCore::Layout& layout)
{
    // Half a band step as a ratio, about 1.148. It is fixed to sixteen bands from 120 to 7500 Hz,
    // so the layout passed in must keep those defaults.
    const double halfStep = std::sqrt (std::pow (7500.0 / 120.0, 1.0 / 15.0));
    std::vector<double> energies;
    for (int b = 0; b < layout.count; ++b)
    {
        const double centre = layout.carrierHz[static_cast<size_t> (b)];
        double energy = 0.0;
        for (double f = centre / halfStep; f < centre * halfStep; f += 10.0)
            energy += std::pow (magnitude (output, f, 4800, 9600), 2.0);
        // Dividing by the span in Hz gives a density. Without it the high bands, whose spans hold
        // more 10 Hz probes, would look louder on an even noise.
        energies.push_back (energy / (centre * (halfStep - 1.0 / halfStep)));
    }
    return energies;
}

// 1 kHz lies in band 8 (centre 1089 Hz) of the default layout; shifted an octave up, the energy
// follows that band's carrier to 2178 Hz.
TEST (VocoderEnvelope, ASineModulatorLightsItsOwnBandAndShiftMovesItAnOctave)
{
    juce::AudioBuffer<float> sine (1, 14400);
    test::fillSine (sine, 1000.0, 48000.0, 0.5f);
    for (const float shift : { 0.0f, 12.0f })
    {
        // A pure noise carrier has energy in every band, so the loudest band is decided by the
        // modulator and not by where harmonics happen to fall.
        const auto settings = with ({ { &Settings::noise, 1.0f }, { &Settings::shift, shift } });
        const auto layout = VocoderCore::layBands (settings, 48000.0);
        const auto energies = bandEnergies (renderFresh (settings, sine), layout);
        EXPECT_EQ (std::max_element (energies.begin(), energies.end()) - energies.begin(), 8) << shift;
        EXPECT_NEAR (layout.carrierHz[8], 1088.9f * (shift > 0.0f ? 2.0f : 1.0f), 0.5f);
    }
}

TEST (VocoderGlide, APitchChangeGlidesExponentiallyOverTenMilliseconds)
{
    VocoderCore core;
    auto settings = with ({ { &Settings::pitch, 48.0f } });
    core.prepare (48000.0, 256, settings);
    // With one sample per call, the glide moves one step between readings of the root frequency.
    juce::AudioBuffer<float> sample (1, 1);
    sample.clear();
    core.process (sample, settings);
    EXPECT_NEAR (core.rootFrequency(), 130.8128f, 1e-3f);

    settings.pitch = 60.0f;
    float previous = core.rootFrequency();
    for (int i = 1; i <= 480; ++i)
    {
        core.process (sample, settings);
        // An octave over 480 samples multiplies the frequency by 2^(1/480) each time. The last
        // step is left out here and judged by the end value after the loop.
        if (i < 480)
        {
            ASSERT_NEAR (core.rootFrequency() / previous, std::exp2 (1.0f / 480.0f), 1e-6f) << i;
        }
        previous = core.rootFrequency();
    }
    EXPECT_NEAR (core.rootFrequency(), 261.6256f, 1e-3f);
}

TEST (VocoderEnvelope, SilenceFadesTheOutputWithTheRelease)
{
    std::vector<double> levels;
    for (const float release : { 5.0f, 60.0f, 500.0f })
    {
        VocoderCore core;
        const auto settings = with ({ { &Settings::release, release } });
        core.prepare (48000.0, 256, settings);
        // The noise rendering is thrown away; it is there to raise the envelopes. The silence must
        // go through the same core, or there would be nothing to release.
        render (core, settings, test::noise (1, 9600, 2));
        juce::AudioBuffer<float> silence (1, 48000);
        silence.clear();
        const auto output = render (core, settings, silence);
        levels.push_back (test::rmsDb (output, 0, 9600, 4800));   // 200 .. 300 ms into the silence
        EXPECT_LT (test::rmsDb (output, 0, 43200, 4800), test::rmsDb (output, 0, 0, 4800) - 6.0) << release;
    }
    // The levels follow the order of the releases. The window opens at 200 ms, which is 40 times
    // the 5 ms release but less than half of the 500 ms one.
    EXPECT_LT (levels[0], -120.0);
    EXPECT_LT (levels[1], levels[2] - 20.0);
}

// Just below 1 the weight is 4 env rms^-flatten instead of env / rms: about four times as loud.
TEST (VocoderEnvelope, FlattenJustBelowOneWeighsTheBandsFourTimesAsMuch)
{
    const auto input = test::noise (1, 24000, 6);
    const auto flat = renderFresh (with ({ { &Settings::flatten, 1.0f }, { &Settings::noise, 1.0f } }), input);
    const auto below = renderFresh (with ({ { &Settings::flatten, 0.999f }, { &Settings::noise, 1.0f } }), input);
    const float ratioDb = test::rmsDb (below, 0, 4800, 19200) - test::rmsDb (flat, 0, 4800, 19200);
    // The expected gap is 12.04 dB. The leftover factor rms^0.001 shifts it by just 0.04 dB for a
    // band at -40 dB, well within the tolerance.
    EXPECT_NEAR (ratioDb, 20.0f * std::log10 (4.0f), 0.2f);
}

// Undoes packColumns: each float holds four base-64 digits, the lowest column first. A value of
// 129 = 1 + 2 x 64 unpacks to 1, 2, 0, 0.
std::array<int, 16> unpack (const std::array<float, 4>& packed)
{
    std::array<int, 16> columns {};
    for (size_t d = 0; d < 4; ++d)
    {
        auto value = static_cast<int> (packed[d]);
        for (size_t k = 0; k < 4; ++k, value /= 64)
            columns[4 * d + k] = value % 64;
    }
    return columns;
}

// The share of the power above 12 kHz, from one second on, in dB, of a faded-in 200 Hz modulator
// through a core whose control moves once a 512-sample block as a 2 Hz LFO leaves it: `swing`
// either way from `base`.
double above12kHzWhileMoving (float Settings::*control, float swing, float base = 0.0f)
{
    constexpr double rate = 48000.0;
    Settings settings;
    settings.*control = base;
    VocoderCore core;
    core.prepare (rate, 512, settings);
    juce::AudioBuffer<float> buffer (1, static_cast<int> (4.0 * rate));
    const auto fade = static_cast<int> (0.1 * rate);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // The raised-cosine fade over 100 ms keeps the onset from clicking, which would itself put
        // power above 12 kHz.
        const double in = i < fade ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / fade) : 1.0;
        buffer.setSample (0, i, static_cast<float> (0.25 * in * std::sin (juce::MathConstants<double>::twoPi * 200.0 * i / rate)));
    }
    // Saved before the callback overwrites the control, so that each block swings around the base
    // and not around the previous block's value.
    const float still = settings.*control;
    int start = 0;
    test::processInBlocks (buffer, 512, [&] (auto& view) {
        settings.*control = still + swing * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 2.0 * start / rate));
        core.process (view, settings);
        start += view.getNumSamples();
    });
    const test::AveragedSpectrum spectrum (buffer, 0, static_cast<int> (rate), buffer.getNumSamples() - static_cast<int> (rate), rate);
    // Taking the ratio to the total power removes plain loudness changes. The floor keeps the
    // logarithm finite when nothing at all lies above 12 kHz.
    return 10.0 * std::log10 (std::max (spectrum.bandPower (12000.0, 24000.0), 1e-30) / spectrum.bandPower (0.0, 24000.0));
}

TEST (VocoderLayout, AModulatedLayoutGlidesWithoutZipperNoise)
{
    // A formant that moves up puts more above 12 kHz by itself (25 dB more at +0.6), so the moving
    // case is held to the still ones it passes through, averaged over the sweep. The bands' designs
    // stepped once a block: 15 dB more than those for the formant.
    struct Case
    {
        const char* name;
        float Settings::*control;
        float swing;
    };
    for (const auto& c : { Case { "formant", &Settings::formant, 0.6f }, Case { "shift", &Settings::shift, 7.2f } })
    {
        double power = 0.0;
        constexpr int points = 8;
        for (int k = 0; k < points; ++k)
        {
            // Eight evenly spaced phases of the same sine, so the still renderings weigh each
            // setting about as often as the sweep visits it. A swing of zero holds the control at
            // that point.
            const auto at = c.swing * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * (k + 0.5) / points));
            // The shares are averaged as powers, not in dB, because the moving rendering's
            // spectrum also averages power.
            power += std::pow (10.0, above12kHzWhileMoving (c.control, 0.0f, at) / 10.0) / points;
        }
        EXPECT_LT (above12kHzWhileMoving (c.control, c.swing), 10.0 * std::log10 (power) + 6.0) << c.name;
    }
}

TEST (VocoderReadouts, ColumnsOfSixBitsRoundTripExactly)
{
    std::mt19937 random (3);
    for (int round = 0; round < 200; ++round)
    {
        std::array<int, 16> columns {};
        for (auto& c : columns)
            c = std::uniform_int_distribution<int> (0, 63) (random);
        ASSERT_EQ (unpack (VocoderCore::packColumns (columns)), columns);
    }
    std::array<int, 16> full {};
    // Four full columns make 64^4 - 1 = 16777215 = 2^24 - 1, which still fits the 24-bit
    // significand of a float. A seventh bit per column would lose the low digits.
    full.fill (63);
    for (const float value : VocoderCore::packColumns (full))
        EXPECT_EQ (value, 16777215.0f);
    EXPECT_EQ (static_cast<int> (16777215.0f), 16777215);
}

TEST (VocoderReadouts, ColumnsShowTheLoudestBandOfTheirSpan)
{
    for (const float bands : { 0.0f, 4.0f })
    {
        const int count = bands == 0.0f ? 8 : 32;
        SCOPED_TRACE (count);
        VocoderCore core;
        SlotReadouts readouts;
        // Attached before the first block so that the core has somewhere to publish its columns.
        core.setReadouts (&readouts);
        const auto settings = with ({ { &Settings::bands, bands } });
        core.prepare (48000.0, 256, settings);
        render (core, settings, test::noise (1, 4800, 8));

        const auto columns = unpack (readouts.snapshot());
        const auto& env = core.envelopes();
        for (int k = 0; k < 16; ++k)
        {
            // Eight bands fill the first eight columns one to one and leave the rest at zero. With
            // 32 bands each column covers two neighbours and shows the louder.
            if (count == 8 && k >= 8)
            {
                EXPECT_EQ (columns[static_cast<size_t> (k)], 0) << k;
                continue;
            }
            const float loudest = count == 8 ? env[static_cast<size_t> (k)] : std::max (env[2 * static_cast<size_t> (k)], env[2 * static_cast<size_t> (k) + 1]);
            // One step per dB, from 0 at -72 dB to 63 at -9 dB and above. An envelope of 0.1 is
            // -20 dB and gives 52.
            const int expected = std::clamp (static_cast<int> (std::lround (20.0f * std::log10 (loudest) + 72.0f)), 0, 63);
            EXPECT_EQ (columns[static_cast<size_t> (k)], expected) << k;
            // Keeps the comparison from passing on columns that are all clamped to zero.
            EXPECT_GT (expected, 0) << k;
        }
    }
}
} // namespace
} // namespace tolvar
