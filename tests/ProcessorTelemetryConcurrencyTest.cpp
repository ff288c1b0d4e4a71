#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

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

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        juce::Random random (5);
        while (! stop.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);
            midi.clear();
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    int polls = 0, notFinite = 0;
    float firstCount = -1.0f, lastCount = -1.0f, loudest = 0.0f;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (400);
    while (std::chrono::steady_clock::now() < end || blocks.load() < 50)
    {
        const auto& meters = processor.getMeters();
        float shown[] = { meters.inputPeak[0].load(), meters.inputPeak[1].load(), meters.outputPeak[0].load(),
                          meters.outputPeak[1].load(), meters.matchInput.load(), meters.matchOutput.load(),
                          processor.modulation.lfos[0].shownPhase.load() };
        for (const float v : shown)
            notFinite += std::isfinite (v) ? 0 : 1;
        loudest = std::max (loudest, shown[0]);
        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            for (const float v : processor.getSlotReadouts (slot).snapshot())
                notFinite += std::isfinite (v) ? 0 : 1;
            for (const auto& peak : processor.modulation.peakDb[(size_t) slot])
                notFinite += std::isfinite (peak.load()) ? 0 : 1;
        }
        lastCount = processor.getSlotReadouts (0).get (3);
        if (firstCount < 0.0f)
            firstCount = lastCount;
        ++polls;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    stop = true;
    audio.join();

    EXPECT_GT (polls, 100);
    EXPECT_EQ (notFinite, 0);
    EXPECT_GT (loudest, 0.0f);
    EXPECT_NE (lastCount, firstCount);   // the stereo statistics' block counter moved on while polled
}
} // namespace
} // namespace tolvar
