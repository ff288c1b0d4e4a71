/*
 * Checks five effects that change bin levels in place: a band filter, a per-bin compressor, two
 * that delete bins and one that evens out a bin with its neighbours. After the parameter tables, a
 * test either sends audio through the whole overlap-add path and skips the latency and settling
 * time, or fills a SyntheticFrame and calls processFrame directly to look at exact bins. Both ways
 * need prepare first, as it settles the bin count. State held in the effect carries on from one
 * processFrame call to the next.
 */
#include "effects/SpectralFilters.h"
#include "support/ParameterLayoutFixture.h"
#include "support/SpectralTypes.h"
#include "support/RegisteredTypes.h"

#include <cmath>
#include <set>
#include <vector>

namespace tolvar
{
namespace
{
using namespace test;

// Two spectra of B bins for feeding processFrame directly.
struct SyntheticFrame
{
    // The vectors start as exact zeros, so a test fills just the bins it cares about.
    explicit SyntheticFrame (int bins) : left (static_cast<size_t> (bins)), right (static_cast<size_t> (bins)) {}

    // The frame points into these vectors and processFrame writes through it, so this object must
    // outlive the frame and the vectors must not be resized meanwhile. The frame index is 0 on
    // every call.
    SpectralEffect::Frame frame() { return { { left.data(), right.data() }, 2, 0 }; }

    // Counts exact zeros in the left channel, with both ends included. A bin that was never filled
    // counts as well, so the range has to be filled beforehand.
    int zeroedAmong (int first, int last) const
    {
        int zeroed = 0;
        for (int k = first; k <= last; ++k)
            zeroed += left[static_cast<size_t> (k)] == std::complex<float> {} ? 1 : 0;
        return zeroed;
    }

    std::vector<std::complex<float>> left, right;
};

// Runs a sine through the effect at 48 kHz and returns the output's level in dB against the input's,
// over the second half of two seconds.
float sineGainDb (SpectralEffect& effect, double frequency)
{
    // Preparing here lets one effect be measured at several frequencies in turn.
    effect.prepare (48000.0, 128);
    auto buffer = sineBuffer (frequency, 48000.0, 96000, 0.5f);
    runSpectral (effect, buffer);
    // The second half starts one second in, long after the 2048 samples of latency. A sine of peak
    // 0.5 has an RMS of 0.354, or -9.03 dB, which is taken off so that 0 dB means unchanged.
    return rmsDb (buffer, 0, 48000, 48000) - 20.0f * std::log10 (0.5f / std::sqrt (2.0f));
}

TEST (SpectralBandpass, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (4, pid::Bandpass);
    // The skew of the centre puts 1000 Hz halfway along the control: ln 0.5 / ln (980 / 19980) =
    // 0.2299.
    expectParameters ([&] (auto& layout) { SpectralBandpass::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("center", "Bandpass Center", 20.0f, 20000.0f, 0.01f, 0.22990455f, 1000.0f),
        floatRow ("width", "Bandpass Width", 0.1f, 10.0f, 0.001f, 0.5f, 2.0f),
        switchRow ("enabled", "Bandpass On", true),
    });
}

TEST (SpectralCompress, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (5, pid::SpComp);
    expectParameters ([&] (auto& layout) { SpectralCompress::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("threshold", "Spectral Comp Threshold", -80.0f, 0.0f, 0.01f, 1.0f, -30.0f),
        floatRow ("ratio", "Spectral Comp Ratio", 1.0f, 20.0f, 0.01f, 0.4f, 4.0f),
        floatRow ("attack", "Spectral Comp Attack", 1.0f, 500.0f, 0.1f, 0.4f, 10.0f),
        floatRow ("release", "Spectral Comp Release", 10.0f, 2000.0f, 0.1f, 0.4f, 150.0f),
        floatRow ("makeup", "Spectral Comp Makeup", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Spectral Comp On", true),
    });
}

TEST (SpectralCorrupt, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (6, pid::Corrupt);
    // Mode 0 is Loudest and 1 is Quietest; the zeroing test below passes them as the floats 0 and
    // 1.
    expectParameters ([&] (auto& layout) { SpectralCorrupt::parameters().addTo (layout, prefix); }, prefix, {
        choiceRow ("mode", "Corrupt Mode", "Loudest|Quietest", 0),
        floatRow ("amount", "Corrupt Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f),
        switchRow ("enabled", "Corrupt On", true),
    });
}

TEST (SpectralLofi, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (7, pid::Lofi);
    // The factor stops at 0.99, so some bins survive even at the maximum: 10 of 1025 in the
    // deletion test below.
    expectParameters ([&] (auto& layout) { SpectralLofi::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("factor", "Lofi Factor", 0.0f, 0.99f, 0.001f, 1.0f, 0.6f),
        floatRow ("randomness", "Lofi Randomness", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f),
        floatRow ("speed", "Lofi Speed", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        switchRow ("enabled", "Lofi On", true),
    });
}

TEST (SpectralSpread, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (8, pid::Spread);
    expectParameters ([&] (auto& layout) { SpectralSpread::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("amount", "Spread Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        switchRow ("enabled", "Spread On", true),
    });
}
// Width is the whole band in octaves, so 2 octaves around 1000 Hz run from 500 to 2000 Hz. The
// outside tones sit at 250 and 4500 Hz, an octave or more from the edges, where the window's
// leakage into the band is small.
TEST (SpectralBandpass, PassesTheBandAndStopsOutsideIt)
{
    SpectralRig rig (pid::Bandpass, test::parameterAdderOf (pid::Bandpass));
    auto effect = rig.make ({ { "center", 1000.0f }, { "width", 2.0f } });
    EXPECT_NEAR (sineGainDb (*effect, 1000.0), 0.0f, 0.01f);
    EXPECT_LT (sineGainDb (*effect, 250.0), -60.0f);
    EXPECT_LT (sineGainDb (*effect, 4500.0), -60.0f);
}

TEST (SpectralBandpass, BandEdgesAreClosedAndDcGoes)
{
    SpectralRig rig (pid::Bandpass, test::parameterAdderOf (pid::Bandpass));
    auto effect = rig.make ({ { "center", 1000.0f }, { "width", 10.0f } });
    effect->prepare (44100.0, 128);
    SyntheticFrame spectra (effect->getBins());
    std::fill (spectra.left.begin(), spectra.left.end(), std::complex<float> (1.0f, 0.0f));
    auto frame = spectra.frame();
    effect->processFrame (frame);
    // 31.25 Hz .. 32 kHz: bins 0 and 1 (21.5 Hz) go, bin 2 up to the top bin stays.
    EXPECT_EQ (spectra.zeroedAmong (0, 1), 2);
    EXPECT_EQ (spectra.zeroedAmong (2, effect->getBins() - 1), 0);
}

TEST (SpectralCompress, MakeupRaisesEveryBinExactly)
{
    SpectralRig rig (pid::SpComp, test::parameterAdderOf (pid::SpComp));
    // Ratio 1 takes the compression out whatever the level, which leaves makeup as the one gain:
    // 24 dB is 10^(24 / 20) = 10^1.2, about 15.85.
    auto effect = rig.make ({ { "ratio", 1.0f }, { "makeup", 24.0f } });
    effect->prepare (48000.0, 128);
    auto buffer = noise (2, 4 * 2048, 3);
    buffer.applyGain (0.25f);
    const auto input = buffer;
    runSpectral (*effect, buffer);
    const double gain = std::pow (10.0, 1.2);
    for (int i = 2048; i < buffer.getNumSamples(); ++i)
        ASSERT_NEAR (buffer.getSample (0, i), gain * input.getSample (0, i - 2048), 1.0e-4 * gain * 0.25) << i;
}

TEST (SpectralCompress, BinCentredToneSettlesAtTheWindowedGain)
{
    SpectralRig rig (pid::SpComp, test::parameterAdderOf (pid::SpComp));
    auto effect = rig.make ({ { "threshold", -30.0f }, { "ratio", 4.0f }, { "makeup", 0.0f } });
    effect->prepare (48000.0, 128);
    const float amplitude = std::pow (10.0f, -0.5f);
    // Bin 40 is at 937.5 Hz. Centred on a bin, the tone occupies that bin and its two neighbours,
    // which keeps the expected gain computable by hand.
    const double binCentre = 40.0 * 48000.0 / 2048.0;
    auto buffer = sineBuffer (binCentre, 48000.0, 96000, amplitude);
    // The peak is at -10 dB, 20 dB over the threshold, so ratio 4 cuts 20 * (1 - 1 / 4) = 15 dB.
    // The neighbours are 6 dB lower and lose 14 * 3 / 4 = 10.5 dB. As gains these are 0.178 and
    // 0.299, and (2/3)(0.178 + 0.150) = 0.218 is -13.22 dB.
    runSpectral (*effect, buffer);
    // Centre cut 15 dB, neighbours 10.5 dB, recombined by the window as (2/3)(g_k + g_k±1 / 2).
    const float gainDb = 20.0f * std::log10 (buffer.getRMSLevel (0, 48000, 48000) * std::sqrt (2.0f) / amplitude);
    EXPECT_NEAR (gainDb, -13.22f, 0.2f);

    // The same on one frame: the centre bin 20 dB over the threshold, its neighbours 14 dB.
    const int n = effect->getFftSize();
    SyntheticFrame spectra (effect->getBins());
    // Gains follow the attack and release over successive frames, so one call wouldn't show the
    // settled value. 300 frames of 512 samples stand for 3.2 seconds.
    for (int round = 0; round < 300; ++round)
    {
        // processFrame overwrites its input, so the spectrum is rebuilt each round; otherwise the
        // cut would be applied to already reduced bins.
        std::fill (spectra.left.begin(), spectra.left.end(), std::complex<float> {});
        // A Hann-windowed sine of peak A gives A * N / 4 in its own bin and half of that, with the
        // opposite sign, on either side.
        spectra.left[40] = amplitude * static_cast<float> (n) / 4.0f;
        spectra.left[39] = spectra.left[41] = -amplitude * static_cast<float> (n) / 8.0f;
        spectra.right = spectra.left;
        auto frame = spectra.frame();
        effect->processFrame (frame);
    }
    EXPECT_NEAR (20.0f * std::log10 (std::abs (spectra.left[40]) / (amplitude * n / 4.0f)), -15.0f, 0.01f);
    EXPECT_NEAR (20.0f * std::log10 (std::abs (spectra.left[39]) / (amplitude * n / 8.0f)), -10.5f, 0.05f);
    EXPECT_NEAR (20.0f * std::log10 (std::abs (spectra.right[41]) / (amplitude * n / 8.0f)), -10.5f, 0.05f);
}

TEST (SpectralCorrupt, ZeroesItsShareOfTheAudibleBins)
{
    struct Case { int audible; float amount; float mode; int zeroed; };
    // The counts fit 0.98 * amount * audible, rounded: 100 bins at 0.3 give 29.4, so 29; 24 bins
    // at 1.0 give 23.52, so 24; 10 bins at 0.05 give 0.49, so none.
    for (const auto& c : { Case { 100, 0.3f, 0.0f, 29 }, Case { 10, 0.05f, 0.0f, 0 }, Case { 100, 1.0f, 1.0f, 98 },
                           Case { 24, 1.0f, 0.0f, 24 }, Case { 100, 0.3f, 1.0f, 29 } })
    {
        SCOPED_TRACE (juce::String (c.audible) + " bins at " + juce::String (c.amount) + ", mode " + juce::String (c.mode));
        SpectralRig rig (pid::Corrupt, test::parameterAdderOf (pid::Corrupt));
        auto effect = rig.make ({ { "amount", c.amount }, { "mode", c.mode } });
        effect->prepare (48000.0, 128);
        SyntheticFrame spectra (effect->getBins());
        // Audible bins 10 .. 10 + audible - 1, louder with the index; an inaudible one below them.
        for (int i = 0; i < c.audible; ++i)
            spectra.left[static_cast<size_t> (10 + i)] = { static_cast<float> (i + 1), 0.0f };
        spectra.right[5] = { 1.0e-3f, 0.0f };   // level 2e-6: below -90 dB
        auto frame = spectra.frame();
        effect->processFrame (frame);
        EXPECT_EQ (spectra.zeroedAmong (10, 9 + c.audible), c.zeroed);
        // In Quietest mode this bin would be the first to go if it counted as a candidate, so its
        // survival shows that inaudible bins are left out.
        EXPECT_NE (spectra.right[5], std::complex<float> {});
        // With nothing zeroed the loudest bin stays in either mode, and the expectation below
        // wouldn't hold for Loudest.
        if (c.zeroed > 0)
        {
            const bool loudestGone = spectra.left[static_cast<size_t> (9 + c.audible)] == std::complex<float> {};
            // The top index is the loudest. It goes first in Loudest mode, and in Quietest mode it
            // goes just when the whole set does; 98 of 100 leaves it in place.
            EXPECT_EQ (loudestGone, c.mode == 0.0f || c.zeroed == c.audible);
        }
    }
}

TEST (SpectralLofi, DeletesItsShareAndHoldsTheSetForTheSpeed)
{
    struct Case { float speed; int hold; };
    for (const auto& c : { Case { 1.0f, 1 }, Case { 0.0f, 32 } })
    {
        SCOPED_TRACE (c.speed);
        SpectralRig rig (pid::Lofi, test::parameterAdderOf (pid::Lofi));
        auto effect = rig.make ({ { "factor", 0.99f }, { "randomness", 1.0f }, { "speed", c.speed } });
        effect->prepare (44100.0, 128);
        ASSERT_EQ (effect->getBins(), 1025);
        std::set<int> previous;
        int changes = 0;
        for (int round = 0; round < 64; ++round)
        {
            // Each frame carries index 0, so the hold and the readout have to come from the
            // effect's own count of calls.
            SyntheticFrame spectra (1025);
            std::fill (spectra.left.begin(), spectra.left.end(), std::complex<float> (0.1f, 0.0f));
            auto frame = spectra.frame();
            effect->processFrame (frame);
            std::set<int> deleted;
            for (int k = 0; k < 1025; ++k)
                if (spectra.left[static_cast<size_t> (k)] == std::complex<float> {})
                    deleted.insert (k);
            // 0.99 * 1025 = 1014.75, which rounds to 1015.
            ASSERT_EQ (deleted.size(), 1015u);
            if (round > 0 && deleted != previous)
            {
                ++changes;
                // A new set may appear just at a multiple of the hold: any round at speed 1, round
                // 32 at speed 0.
                EXPECT_EQ (round % c.hold, 0) << round;
            }
            previous = deleted;
        }
        // Round 0 has no predecessor, so 63 rounds can change: 63 / 1 = 63, and 63 / 32 = 1 in
        // integer division. With full randomness and 10 survivors out of 1025, two successive sets
        // are practically certain to differ.
        EXPECT_EQ (changes, 63 / c.hold);
        EXPECT_EQ (rig.rig.rig.engine().readouts (0).get (0), 64.0f);
    }
}

TEST (SpectralSpread, LevelsEachBinOverItsNeighbourhood)
{
    SpectralRig rig (pid::Spread, test::parameterAdderOf (pid::Spread));
    auto effect = rig.make ({ { "amount", 1.0f } });
    effect->prepare (44100.0, 128);
    SyntheticFrame spectra (effect->getBins());
    spectra.left[1] = { 1.0f, 0.0f };
    spectra.left[2] = { 0.0f, 4.0f };
    spectra.left[3] = { -1.0f, 0.0f };
    auto frame = spectra.frame();
    // Bin 2 averages power over bins 1 to 3: (1 + 16 + 1) / 3 = 6, so its magnitude becomes 2.449
    // and still points along the positive imaginary axis. An empty bin has no phase to keep and
    // must come out as zero, not NaN.
    effect->processFrame (frame);
    EXPECT_EQ (spectra.left[1], std::complex<float> (1.0f, 0.0f));   // radius 0
    EXPECT_NEAR (spectra.left[2].real(), 0.0f, 1.0e-6f);              // phase kept
    EXPECT_NEAR (spectra.left[2].imag(), std::sqrt (6.0f), 1.0e-5f);  // RMS of 1, 4, 1
    EXPECT_EQ (spectra.right[2], std::complex<float> {});             // silence stays silence
}
} // namespace
} // namespace tolvar
