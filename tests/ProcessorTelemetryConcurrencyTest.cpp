#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace tolvar
{
namespace
{
void setParameter (TolvarAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Processes blocks of noise on its own thread until stopped.
struct AudioThread
{
    AudioThread (TolvarAudioProcessor& processor, int seed)
        : thread ([this, &processor, seed] {
              juce::AudioBuffer<float> buffer (2, 128);
              juce::MidiBuffer midi;
              juce::Random random (seed);
              while (! stopping.load())
              {
                  for (int c = 0; c < 2; ++c)
                      for (int i = 0; i < 128; ++i)
                          buffer.setSample (c, i, random.nextFloat() - 0.5f);
                  midi.clear();
                  processor.processBlock (buffer, midi);
                  ++blocks;
              }
          })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<bool> stopping { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

// What an editor shows while audio runs: the processor's meters, every slot's level meters and icon
// readouts, and an LFO's position, polled on this (the message) thread while another thread
// processes blocks. Under ThreadSanitizer any plain value crossing here is reported as a race.
TEST (ProcessorTelemetry, EditorPollsMetersAndReadoutsWhileAudioRuns)
{
    TolvarAudioProcessor processor;
    // Readout writers: stereo statistics with a block counter, tremolo position, rotor angles.
    const pid::EffectType chain[] = { pid::Utility, pid::Tremolo, pid::Rotary };
    for (int slot = 0; slot < 3; ++slot)
    {
        setParameter (processor, pid::slotTypeID (slot), (float) chain[slot]);
        setParameter (processor, pid::slotEnabledID (slot), 1.0f);
    }
    processor.rebuildGraph();
    processor.prepareToPlay (48000.0, 128);

    AudioThread audio (processor, 5);

    int polls = 0, notFinite = 0;
    float firstCount = -1.0f, lastCount = -1.0f, loudest = 0.0f;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (400);
    while (std::chrono::steady_clock::now() < end || audio.blocks.load() < 50)
    {
        const auto& meters = processor.getMeters();
        float shown[] = { meters.inputPeak[0].load(), meters.inputPeak[1].load(), meters.outputPeak[0].load(),
                          meters.outputPeak[1].load(), meters.matchInput.load(), meters.matchOutput.load() };
        for (const float v : shown)
            notFinite += std::isfinite (v) ? 0 : 1;
        const auto positions = processor.modulation.positions();
        for (const float phase : positions.lfoPhase)
            notFinite += std::isfinite (phase) ? 0 : 1;
        for (int r = 0; r < positions.rows; ++r)
            notFinite += std::isfinite (positions.rowPosition[(size_t) r]) ? 0 : 1;
        loudest = std::max (loudest, shown[0]);
        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            for (const float v : processor.getSlotReadouts (slot).snapshot())
                notFinite += std::isfinite (v) ? 0 : 1;
            for (const auto& peak : processor.modulation.peakMeters (slot))
                notFinite += std::isfinite (peak.load()) ? 0 : 1;
        }
        lastCount = processor.getSlotReadouts (0).get (3);
        if (firstCount < 0.0f)
            firstCount = lastCount;
        ++polls;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    audio.stop();

    EXPECT_GT (polls, 100);
    EXPECT_EQ (notFinite, 0);
    EXPECT_GT (loudest, 0.0f);
    EXPECT_NE (lastCount, firstCount);   // the stereo statistics' block counter moved on while polled
}

// What the slot scope, the icons and the modulation rings read: a filter slot whose envelope posts
// its cutoff as the display value and whose stereo spread keeps the requested left/right pair, and
// the slot's scope tap, switched on and copied here while another thread processes blocks.
TEST (ProcessorTelemetry, EditorReadsDisplayValuesPairsAndTheScopeWhileAudioRuns)
{
    TolvarAudioProcessor processor;
    setParameter (processor, pid::slotTypeID (0), (float) pid::FilterLadder);
    setParameter (processor, pid::slotEnabledID (0), 1.0f);
    setParameter (processor, pid::slotStereoID (0), 60.0f);
    const juce::String prefix = pid::effectPrefix (0, pid::FilterLadder);
    processor.rebuildGraph();
    processor.prepareToPlay (48000.0, 128);

    auto& engine = processor.modulation;
    auto* cutoff = engine.findRecord (prefix + "cutoff");
    auto* resonance = engine.findRecord (prefix + "resonance");
    ASSERT_NE (cutoff, nullptr);
    ASSERT_NE (resonance, nullptr);
    auto& tap = engine.scope (0);

    AudioThread audio (processor, 9);

    // Requested from this thread while the tick already runs, as an icon's factory does.
    engine.bindStereoPair (prefix + "resonance");
    tap.viewerActive.store (true, std::memory_order_relaxed);

    std::vector<float> copy (4096);
    int notFinite = 0;
    juce::uint32 firstPosition = tap.writePosition.load (std::memory_order_acquire), lastPosition = firstPosition;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (400);
    while (std::chrono::steady_clock::now() < end || audio.blocks.load() < 50)
    {
        const float shown[] = { cutoff->display.load (std::memory_order_relaxed),
                                resonance->display.load (std::memory_order_relaxed),
                                resonance->left.load (std::memory_order_relaxed),
                                resonance->right.load (std::memory_order_relaxed),
                                tap.sampleRate.load (std::memory_order_relaxed) };
        for (const float v : shown)
            notFinite += std::isfinite (v) ? 0 : 1;

        lastPosition = tap.writePosition.load (std::memory_order_acquire);
        for (juce::uint32 k = 0; k < 4096; ++k)
            copy[k] = tap.ring[(lastPosition - 4096 + k) & ScopeTap::ringMask].load (std::memory_order_relaxed);
        for (const float v : copy)
            notFinite += std::isfinite (v) ? 0 : 1;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    tap.viewerActive.store (false, std::memory_order_relaxed);
    audio.stop();

    EXPECT_EQ (notFinite, 0);
    EXPECT_NE (lastPosition, firstPosition);
    EXPECT_TRUE (resonance->pairRequested.load());
}
} // namespace
} // namespace tolvar
