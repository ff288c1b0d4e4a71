#include "ModulationEngine.h"
#include "PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/FiniteCheck.h"
#include "support/ManualClock.h"
#include "support/UiHarness.h"
#include "ui/FxScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvar::ui
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// An icon that records the frame steps it is given.
struct RecordingIcon : AnimatedIcon
{
    explicit RecordingIcon (std::vector<double>& log) : steps (log) {}
    bool advance (float dt) override
    {
        steps.push_back (dt);
        return false;
    }
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const override
    {
        g.setColour (colour);
        g.fillRect (area.withSizeKeepingCentre (4.0f, 4.0f));
    }
    std::vector<double>& steps;
};

// Appends samples to a tap as the slot gate does.
void write (ScopeTap& tap, int count, const std::function<float (juce::uint32)>& sampleAt, float rate = 48000.0f)
{
    const auto start = tap.writePosition.load();
    for (juce::uint32 i = 0; i < (juce::uint32) count; ++i)
        tap.ring[(start + i) & ScopeTap::ringMask] = sampleAt (start + i);
    tap.sampleRate = rate;
    tap.writePosition.store (start + (juce::uint32) count, std::memory_order_release);
}

std::function<float (juce::uint32)> sine (double hz, float amplitude = 1.0f)
{
    return [=] (juce::uint32 n) { return amplitude * (float) std::sin (twoPi * hz * n / 48000.0); };
}

struct ScopeRig
{
    explicit ScopeRig (int mode, bool withIcon = false)
        : scope (&tap, withIcon ? std::make_unique<RecordingIcon> (steps) : nullptr, juce::Colour (0xff4fd1c5), mode,
                 [this] (int m) { picked.push_back (m); })
    {
        scope.setSize (236, 188);
    }

    ScopeTap tap;
    std::vector<double> steps;
    std::vector<int> picked;
    FxScope scope;
};

TEST (FxScope, ASilentTapSettlesIntoNoRepaintsInEveryModeAndSoundWakesIt)
{
    // A stopped slot writes nothing; a running one fed silence writes zeros on every block.
    for (const bool running : { false, true })
        for (int mode : { FxScope::offMode, FxScope::spectrumMode, FxScope::sonogramMode, FxScope::levelMode })
        {
            ScopeRig rig (mode);
            test::OnDesktop shown (rig.scope);
            double t = 1.0;
            int lastRepaint = -1;
            const auto frame = [&] {
                if (running)
                    write (rig.tap, 800, [] (juce::uint32) { return 0.0f; });
                return rig.scope.frame (t += 1.0 / 60.0);
            };
            for (int f = 0; f < 600; ++f)   // ten seconds
                if (frame())
                    lastRepaint = f;
            // The spectrum falls below the picture within a second; the sonogram's five seconds of
            // rows fill with the floor; the level history starts there.
            EXPECT_LT (lastRepaint, 320) << mode << " running " << running;
            for (int f = 0; f < 120; ++f)
                EXPECT_FALSE (frame()) << mode << " running " << running << " frame " << f;

            write (rig.tap, 2048, sine (1000.0, 0.5f));
            bool woke = rig.scope.frame (t += 1.0 / 60.0);
            if (mode == FxScope::levelMode)   // a level column is due every 1/47 s, so within two frames
                woke = rig.scope.frame (t += 1.0 / 60.0) || woke;
            EXPECT_EQ (woke, mode != FxScope::offMode) << mode << " running " << running;
        }
}

TEST (FxScope, ASineOnABinReadsZeroDecibelsThereAndFarBelowElsewhere)
{
    constexpr int bin = 100;   // 1171.875 Hz at 48 kHz
    ScopeRig rig (FxScope::spectrumMode);
    write (rig.tap, 4096, sine (bin * 48000.0 / 4096.0));
    rig.scope.analyse (1.0f / 60.0f);
    const auto& db = rig.scope.analysis().db;
    EXPECT_NEAR (db[bin], 0.0f, 0.05f);
    EXPECT_NEAR (db[bin + 1], -6.02f, 0.1f);   // the Hann window's neighbour bin
    EXPECT_LT (db[bin + 8], -60.0f);
    EXPECT_LT (db[bin / 2], -60.0f);
    EXPECT_FLOAT_EQ (rig.scope.analysis().binHz, 48000.0f / 4096.0f);

    // The column holding the tone rises to it at once, plus the tilt of 4.5 dB per octave above 1 kHz.
    const float* columns = rig.scope.spectrumColumns();
    const float highest = *std::max_element (columns, columns + FxScope::columns);
    EXPECT_NEAR (highest, 4.5f * std::log2 (1171.875f / 1000.0f), 0.6f);

    // A rate below 1 kHz counts as 1 kHz.
    write (rig.tap, 64, sine (100.0), 500.0f);
    rig.scope.analyse (1.0f / 60.0f);
    EXPECT_FLOAT_EQ (rig.scope.analysis().binHz, 1000.0f / 4096.0f);
}

TEST (FxScope, ATapThatStopsDropsTheSpectrumAfterAStallOfFifteenHundredthsAndNewSamplesLiftItAtOnce)
{
    constexpr int bin = 200;
    ScopeRig rig (FxScope::spectrumMode);
    write (rig.tap, 4096, sine (bin * 48000.0 / 4096.0));
    rig.scope.analyse (0.02f);
    const float* columns = rig.scope.spectrumColumns();
    const int peakColumn = (int) (std::max_element (columns, columns + FxScope::columns) - columns);
    const float lit = columns[peakColumn];

    for (int i = 0; i < 7; ++i)   // 0.14 s without writes: still analysed
        rig.scope.analyse (0.02f);
    EXPECT_NEAR (rig.scope.analysis().db[bin], 0.0f, 0.05f);
    EXPECT_NEAR (columns[peakColumn], lit, 0.01f);

    rig.scope.analyse (0.02f);    // 0.16 s: dropped, decaying with the 140 ms release
    EXPECT_EQ (rig.scope.analysis().db[bin], -240.0f);
    const float c = 1.0f - std::exp (-1000.0f * 0.02f / 140.0f);
    const float fLo = 20.0f * std::pow (1000.0f, (float) peakColumn / 472.0f);
    const float fHi = 20.0f * std::pow (1000.0f, (float) (peakColumn + 1) / 472.0f);
    const float floorThere = -240.0f + 4.5f * std::log2 (std::sqrt (fLo * fHi) / 1000.0f);
    EXPECT_NEAR (columns[peakColumn], lit + (floorThere - lit) * c, 0.01f);

    write (rig.tap, 256, sine (bin * 48000.0 / 4096.0));
    rig.scope.analyse (0.02f);
    EXPECT_NEAR (columns[peakColumn], lit, 0.5f);
}

TEST (FxScope, TheViewerFlagIsSetOnlyWhileAScopeShows)
{
    // The display's own refresh then calls at most one frame, at time 0, which counts as no frame.
    test::ManualClock standing (0.0);
    ScopeTap tap;
    std::vector<double> steps;
    auto scope = std::make_unique<FxScope> (&tap, std::make_unique<RecordingIcon> (steps), juce::Colour (0xff4fd1c5), 1,
                                            nullptr);
    scope->setSize (236, 188);
    EXPECT_TRUE (tap.viewerActive.load());   // set by the constructor
    scope->frame (1.0);                  // not on screen
    EXPECT_FALSE (tap.viewerActive.load());
    EXPECT_TRUE (steps.empty());
    EXPECT_EQ (scope->lastFrame(), 0.0);

    {
        test::OnDesktop shown (*scope);
        struct Frame
        {
            double t, step;
        };
        // The first step is 1/60 s; steps are at most 0.1 s; a clock running back steps 0.
        for (auto f : { Frame { 2.0, 1.0 / 60.0 }, Frame { 2.5, 0.1 }, Frame { 2.4, 0.0 }, Frame { 2.41, 0.01 } })
        {
            scope->frame (f.t);
            EXPECT_TRUE (tap.viewerActive.load());
            ASSERT_FALSE (steps.empty());
            EXPECT_NEAR (steps.back(), f.step, 1.0e-6) << f.t;
        }
        scope->setVisible (false);
        const auto count = steps.size();
        scope->frame (2.43);
        EXPECT_FALSE (tap.viewerActive.load());
        EXPECT_EQ (steps.size(), count);
        scope->setVisible (true);
        scope->frame (3.0);     // shown again: starts with a fresh step
        EXPECT_NEAR (steps.back(), 1.0 / 60.0, 1.0e-6);
    }
    scope->frame (4.0);
    EXPECT_FALSE (tap.viewerActive.load());
    tap.viewerActive = true;
    scope.reset();
    EXPECT_FALSE (tap.viewerActive.load()) << "the destructor clears it";
}

TEST (FxScope, WithoutATapOrIconNothingIsReadAndTheBackgroundStillDraws)
{
    FxScope scope (nullptr, nullptr, juce::Colour (0xff4fd1c5), 7, {});
    EXPECT_EQ (scope.getMode(), 3);
    scope.setSize (236, 188);
    test::OnDesktop shown (scope);
    for (int mode : { 0, 1, 2, 3 })
    {
        scope.selectMode (mode);
        scope.frame (1.0 + mode);
        scope.analyse (0.1f);
        test::Snapshot shot (scope);
        EXPECT_TRUE (test::coloursNear (shot.at (118.0f, 20.0f), juce::Colours::black, 40)) << mode;
    }
    EXPECT_EQ (scope.historyPosition(), 0);
    EXPECT_EQ (scope.sonogramPosition(), 0);
}

TEST (FxScope, SonogramRowsAndLevelColumnsFollowTheFrameSteps)
{
    ScopeRig sonogram (FxScope::sonogramMode);
    struct Step
    {
        float dt;
        int rows;
    };
    int expected = 0;
    for (auto s : { Step { 1.0f / 60.0f, 1 }, Step { 1.0f / 30.0f, 2 }, Step { 0.1f, 6 } })
    {
        write (sonogram.tap, 64, sine (1000.0));
        sonogram.scope.analyse (s.dt);
        expected += s.rows;
        EXPECT_EQ (sonogram.scope.sonogramPosition(), expected) << s.dt;
    }

    // One second at 60 frames: 47 columns of a half-scale sine's peak and RMS, newest last.
    ScopeRig level (FxScope::levelMode);
    for (int f = 0; f < 60; ++f)
    {
        write (level.tap, 800, sine (1000.0, 0.5f));
        level.scope.analyse (1.0f / 60.0f);
    }
    EXPECT_EQ (level.scope.historyPosition(), 47);
    EXPECT_NEAR (level.scope.peakAt (46), -6.02f, 0.05f);
    EXPECT_NEAR (level.scope.rmsAt (46), -9.03f, 0.1f);
    EXPECT_EQ (level.scope.peakAt (47), -240.0f);

    // A tap that stops writing fills the history with the floor at the same rate.
    for (int f = 0; f < 30; ++f)
        level.scope.analyse (1.0f / 60.0f);
    EXPECT_EQ (level.scope.peakAt (level.scope.historyPosition() - 1), -240.0f);
}

TEST (FxScope, PerFrameAnalysisAllocatesNothing)
{
    for (int mode : { 1, 2, 3 })
    {
        ScopeRig rig (mode);
        write (rig.tap, 4096, sine (440.0));
        rig.scope.analyse (0.1f);   // the first frame builds the sonogram colours
        test::AllocationCounter allocations;
        for (int f = 0; f < 20; ++f)
        {
            if (f < 10)
                write (rig.tap, 800, sine (440.0));
            rig.scope.analyse (f % 3 == 0 ? 0.1f : 1.0f / 60.0f);
        }
        EXPECT_EQ (allocations.count(), 0u) << "mode " << mode;
    }
}

// Counts the paints that reach the part of the scope it covers.
// Moving audio repaints the picture, not its frame line nor the buttons under it (nor the panel
// behind them) on every frame.
TEST (FxScope, AFrameRepaintsThePictureButNotItsFrameNorTheButtonRow)
{
    struct Probe
    {
        const char* name;
        juce::Rectangle<int> area;
        bool painted;
    };
    const Probe probes[] = { { "picture", { 20, 20, 100, 60 }, true },
                             { "frame line's lower half", { 0, 162, 236, 1 }, false },
                             { "buttons", { 0, 168, 236, 20 }, false } };
    for (int mode : { FxScope::spectrumMode, FxScope::sonogramMode, FxScope::levelMode })
    {
        ScopeRig rig (mode);
        std::vector<std::unique_ptr<test::PaintCounter>> counters;
        for (const auto& probe : probes)
        {
            counters.push_back (std::make_unique<test::PaintCounter>());
            rig.scope.addAndMakeVisible (*counters.back());
            counters.back()->setBounds (probe.area);
        }
        // The panel the scope sits on.
        test::PaintCounter behind;
        behind.setSize (rig.scope.getWidth(), rig.scope.getHeight());
        behind.addAndMakeVisible (rig.scope);
        test::OnDesktop shown (behind);
        // On a shared display the window's focus comes and goes with other windows; a focused mode
        // button would repaint with it, so the scope keeps the focus itself. And it sits clear of the
        // other tests' windows, whose comings and goings would expose it.
        rig.scope.setWantsKeyboardFocus (true);
        behind.setTopLeftPosition (1670, 860);
        // A busy machine can deliver the window's first paints late: wait until every probe has had
        // its first paint, then for a pause without another.
        const auto nonePainted = [&] {
            return behind.paints == 0 && std::all_of (counters.begin(), counters.end(), [] (const auto& c) { return c->paints == 0; });
        };
        for (int waited = 0; waited < 500; ++waited)
        {
            if (behind.paints > 0 && std::all_of (counters.begin(), counters.end(), [] (const auto& c) { return c->paints > 0; }))
                break;
            test::pump (10);
        }
        for (int settling = 0; settling < 20; ++settling)
        {
            for (auto& c : counters)
                c->paints = 0;
            behind.paints = 0;
            test::pump (100);
            if (nonePainted())
                break;
        }
        double t = 1.0;
        for (int f = 0; f < 10; ++f)
        {
            write (rig.tap, 800, sine (440.0, 0.5f));
            rig.scope.frame (t += 1.0 / 60.0);
            test::pump (40);
        }
        // A loaded machine may merge frames into one paint, and another window may expose the
        // buttons now and then; what the frames repaint, they repaint every time.
        const int pictures = counters[0]->paints;
        ASSERT_GE (pictures, 3) << "mode " << mode;
        for (size_t i = 1; i < std::size (probes); ++i)
        {
            if (probes[i].painted)
                EXPECT_GE (counters[i]->paints * 2, pictures) << probes[i].name << ", mode " << mode;
            else
                EXPECT_LE (counters[i]->paints * 3, pictures) << probes[i].name << ", mode " << mode;
        }
        EXPECT_LE (behind.paints * 3, pictures) << "the panel behind, mode " << mode;
    }
}

TEST (FxScope, ButtonsPickModesAndTheProcessorStartsInSpectrum)
{
    ScopeRig rig (FxScope::spectrumMode);
    const juce::Rectangle<int> expected[] = { { 0, 168, 36, 20 }, { 39, 168, 68, 20 }, { 110, 168, 74, 20 }, { 187, 168, 50, 20 } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (rig.scope.modeButtons[(size_t) i].getBounds(), expected[i].getIntersection ({ 0, 0, 236, 188 })) << i;
        EXPECT_EQ (rig.scope.modeButtons[(size_t) i].getToggleState(), i == 1);
    }
    rig.scope.modeButtons[3].triggerClick();
    rig.scope.modeButtons[3].triggerClick();
    test::pump (20);
    EXPECT_EQ (rig.picked, (std::vector<int> { 3, 3 }));
    EXPECT_EQ (rig.scope.getMode(), 3);
    EXPECT_TRUE (rig.scope.modeButtons[3].getToggleState());
    EXPECT_FALSE (rig.scope.modeButtons[1].getToggleState());

    TolvarAudioProcessor processor;
    EXPECT_EQ (processor.scopeMode, 1);
    processor.scopeMode = 3;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    TolvarAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.scopeMode, 1);
}

TEST (FxScope, RendersGridSpectrumAndIconAtBothScales)
{
    ScopeRig rig (FxScope::offMode, true);
    write (rig.tap, 4096, [noise = juce::Random (7)] (juce::uint32) mutable { return noise.nextFloat() - 0.5f; });
    const float gridX = 236.0f * std::log (1000.0f / 20.0f) / std::log (1000.0f);
    for (float scale : { 1.0f, 2.0f })
    {
        rig.scope.selectMode (0);
        test::Snapshot off (rig.scope, scale);
        EXPECT_TRUE (test::coloursNear (off.at (gridX, 40.0f), juce::Colour (0xff24262d), 12)) << scale;
        EXPECT_TRUE (test::coloursNear (off.at (gridX + 6.0f, 40.0f), juce::Colours::black, 2)) << scale;
        // The icon sits at the centre of the picture above the labels, in the accent colour.
        EXPECT_TRUE (test::coloursNear (off.at (118.0f, (162.0f - 12.0f) / 2.0f), juce::Colour (0xff4fd1c5), 8)) << scale;

        rig.scope.selectMode (1);
        for (int f = 0; f < 3; ++f)
            rig.scope.analyse (1.0f / 60.0f);
        test::Snapshot spectrum (rig.scope, scale);
        // Noise around -40 dB lifts the filled curve well above the floor: the lower rows are lit.
        EXPECT_FALSE (test::coloursNear (spectrum.at (gridX + 6.0f, 150.0f), juce::Colours::black, 2)) << scale;
    }
}

// The still part of the picture is drawn once for a size, pixel scale and mode, and the spectrum is
// laid on it frame by frame where it moved: whatever a scope painted before, it paints what a fresh
// scope with the same history paints, pixel for pixel.
TEST (FxScope, APictureKeptAcrossSizesScalesModesAndFramesMatchesAFreshOne)
{
    struct Step
    {
        int width, height;
        float scale;
        int mode;
        float level;   // of the noise fed before the picture
    };
    const Step steps[] = { { 236, 188, 1.0f, FxScope::spectrumMode, 0.5f },  { 236, 188, 1.0f, FxScope::spectrumMode, 0.02f },
                           { 236, 188, 1.0f, FxScope::spectrumMode, 0.8f },  { 300, 220, 1.0f, FxScope::spectrumMode, 0.1f },
                           { 300, 220, 2.0f, FxScope::spectrumMode, 0.4f },  { 300, 220, 1.5f, FxScope::spectrumMode, 0.4f },
                           { 300, 220, 1.5f, FxScope::levelMode, 0.3f },     { 300, 220, 1.5f, FxScope::spectrumMode, 0.0f },
                           { 236, 188, 1.0f, FxScope::offMode, 0.3f },       { 236, 188, 1.0f, FxScope::spectrumMode, 0.6f },
                           { 236, 188, 1.25f, FxScope::spectrumMode, 0.3f },  { 236, 188, 1.25f, FxScope::levelMode, 0.5f } };
    const auto play = [] (ScopeRig& rig, const Step& step, int index) {
        rig.scope.setSize (step.width, step.height);
        rig.scope.selectMode (step.mode);
        juce::Random noise (index);
        for (int f = 0; f < 6; ++f)
        {
            write (rig.tap, 800, [&] (juce::uint32) { return step.level * (noise.nextFloat() - 0.5f); });
            rig.scope.analyse (1.0f / 60.0f);
        }
    };
    ScopeRig kept (FxScope::spectrumMode);
    for (int k = 0; k < (int) std::size (steps); ++k)
    {
        play (kept, steps[k], k);
        test::Snapshot picture (kept.scope, steps[k].scale);
        ScopeRig fresh (FxScope::spectrumMode);
        for (int j = 0; j <= k; ++j)
            play (fresh, steps[j], j);
        test::Snapshot expected (fresh.scope, steps[k].scale);
        ASSERT_EQ (picture.image.getBounds(), expected.image.getBounds());
        int differing = 0;
        for (int y = 0; y < picture.image.getHeight(); ++y)
            for (int x = 0; x < picture.image.getWidth(); ++x)
                differing += picture.image.getPixelAt (x, y) != expected.image.getPixelAt (x, y);
        EXPECT_EQ (differing, 0) << "step " << k;
    }
}

// What the window shows after frames, which repaint only the rows they change, is what it shows once
// the whole scope is painted again: at every pixel scale (fractional ones among them, where a
// frame's rows fall across pixels), across sizes and modes, with the sound rising and falling.
TEST (FxScope, WhatTheWindowShowsAfterFramesMatchesAWholePaint)
{
    struct Step
    {
        int width, height, mode;
        float level;   // of the noise fed on each frame
    };
    const Step steps[] = { { 236, 188, FxScope::spectrumMode, 0.5f }, { 236, 188, FxScope::spectrumMode, 0.02f },
                           { 236, 188, FxScope::spectrumMode, 0.8f }, { 300, 220, FxScope::spectrumMode, 0.1f },
                           { 300, 220, FxScope::levelMode, 0.3f },    { 300, 220, FxScope::sonogramMode, 0.4f },
                           { 300, 220, FxScope::spectrumMode, 0.0f } };
    // The display's refreshes give each scope one frame, at 1 s, before the test's own frames; a
    // frame of its own clock between a picture and the whole paint it is compared with would
    // otherwise move what the two show.
    test::ManualClock standing (1000.0);
    for (const float scale : { 1.0f, 1.25f, 1.5f, 2.0f })
    {
        ScopeRig rig (FxScope::spectrumMode);
        test::PaintCounter painted;   // over the picture: painted with every repaint of it
        rig.scope.addAndMakeVisible (painted);
        // The panel the scope sits on, as the window, scaled: its pixels are the display's.
        struct Panel : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1b1c21)); }
        } window;
        window.addAndMakeVisible (rig.scope);
        rig.scope.setTransform (juce::AffineTransform::scale (scale));
        window.setSize ((int) std::ceil (300.0f * scale), (int) std::ceil (220.0f * scale));
        test::OnDesktop shown (window);
        // Clear of the other tests' windows, whose comings and goings would show in its pixels.
        window.setTopLeftPosition (1260, 80);
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        // Paints what was asked for and returns what the window shows then, with no message between.
        const auto shownNow = [&] (bool repainting) {
            const auto before = painted.paints;
            if (repainting)
            {
                EXPECT_TRUE (test::pumpUntil ([&] {
                    peer->performAnyPendingRepaintsNow();
                    return painted.paints > before;
                })) << scale;
            }
            return juce::createSnapshotOfNativeWindow (peer->getNativeHandle());
        };
        ASSERT_TRUE (test::pumpUntil ([&] { return rig.scope.lastFrame() == 1.0; })) << scale;
        double t = 1.0;
        for (int k = 0; k < (int) std::size (steps); ++k)
        {
            const auto& step = steps[k];
            rig.scope.setSize (step.width, step.height);
            painted.setBounds (FxScope::pictureArea (step.width, step.height).toNearestInt());
            rig.scope.selectMode (step.mode);
            window.repaint();
            shownNow (true);
            juce::Random noise (k);
            bool repainted = false;
            for (int f = 0; f < 12; ++f)
            {
                write (rig.tap, 800, [&] (juce::uint32) { return step.level * (noise.nextFloat() - 0.5f); });
                const bool asked = rig.scope.frame (t += 1.0 / 60.0);
                shownNow (asked);
                repainted = repainted || asked;
            }
            const auto afterFrames = shownNow (false);
            window.repaint();
            const auto whole = shownNow (true);
            const auto where = "scale " + std::to_string (scale) + ", step " + std::to_string (k);
            ASSERT_EQ (rig.scope.lastFrame(), t) << where << ": a frame came from elsewhere";
            EXPECT_TRUE (repainted || step.level == 0.0f) << where << ": no frame repainted";
            ASSERT_FALSE (whole.isNull()) << where;
            ASSERT_EQ (afterFrames.getBounds(), whole.getBounds()) << where;
            // The moving part of the picture, in the window's pixels it covers whole: frames repaint
            // nothing else.
            const auto inset = (float) std::ceil (1.0f / scale);
            const auto moving = FxScope::pictureArea (step.width, step.height).reduced (2.0f + inset) * scale;
            int differing = 0;
            juce::Point<int> first;
            for (int y = (int) std::ceil (moving.getY()); y < (int) moving.getBottom(); ++y)
                for (int x = (int) std::ceil (moving.getX()); x < (int) moving.getRight(); ++x)
                    if (afterFrames.getPixelAt (x, y).withAlpha (1.0f) != whole.getPixelAt (x, y).withAlpha (1.0f))
                        if (differing++ == 0)
                            first = { x, y };
            EXPECT_EQ (differing, 0) << where << ", first at " << first.toString();
        }
    }
}

// A tap that hands over samples or a rate that are no numbers, or samples beyond any level: every
// mode still paints finite shapes, and a sine that follows shows as it does on a fresh scope. One
// NaN sample or rate left every spectrum column at NaN for good.
TEST (FxScope, SamplesAndRatesThatAreNoNumbersPassAndTheNextSoundShowsAsOnAFreshScope)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        float sample, rate;
    } cases[] = { { "a NaN sample", nan, 48000.0f },  { "a +inf sample", inf, 48000.0f }, { "a -inf sample", -inf, 48000.0f },
                  { "huge samples", 1.0e30f, 48000.0f }, { "a NaN rate", 0.5f, nan },        { "a +inf rate", 0.5f, inf },
                  { "a -inf rate", 0.5f, -inf },       { "a huge rate", 0.5f, 1.0e30f } };
    constexpr float dt = 1.0f / 60.0f;
    const auto tone = sine (1000.0, 0.5f);
    for (int mode : { FxScope::spectrumMode, FxScope::sonogramMode, FxScope::levelMode })
        for (const auto& c : cases)
        {
            const auto where = std::string (c.what) + " in mode " + std::to_string (mode);
            ScopeRig rig (mode), fresh (mode);
            write (rig.tap, 4096, [&] (juce::uint32 n) { return n % 64 == 7 || c.sample > 1.0f ? c.sample : 0.5f; }, c.rate);
            write (fresh.tap, 4096, [] (juce::uint32) { return 0.0f; });
            for (int f = 0; f < 5; ++f)
                for (auto* r : { &rig, &fresh })
                    r->scope.analyse (dt);
            juce::Image image (juce::Image::ARGB, 236, 188, true);
            test::FiniteCheck renderer (image);
            {
                juce::Graphics g (renderer);
                rig.scope.paintEntireComponent (g, true);
            }
            EXPECT_TRUE (renderer.finite) << where;

            // Six seconds of the sine: the level history has scrolled the bad samples out.
            for (int f = 0; f < 360; ++f)
                for (auto* r : { &rig, &fresh })
                {
                    write (r->tap, 800, tone);
                    r->scope.analyse (dt);
                }
            for (int i = 0; i < FxScope::columns; ++i)
                ASSERT_NEAR (rig.scope.spectrumColumns()[i], fresh.scope.spectrumColumns()[i], 0.01f) << where << ", column " << i;
            for (int i = 0; i < FxScope::levelColumns; ++i)
            {
                ASSERT_EQ (rig.scope.peakAt (i), fresh.scope.peakAt (i)) << where << ", level column " << i;
                ASSERT_EQ (rig.scope.rmsAt (i), fresh.scope.rmsAt (i)) << where << ", level column " << i;
            }
        }
}
} // namespace
} // namespace tolvar::ui
