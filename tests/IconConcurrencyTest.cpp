#include "PluginProcessor.h"
#include "ui/AnimatedIcon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tolvar
{
namespace
{
// Animated icons of slots whose effects publish levels, readouts, display values and the tempo,
// advanced and painted on this (the message) thread while another thread processes blocks.
// Under ThreadSanitizer a plain value crossing between the two is reported as a race.
TEST (IconConcurrency, IconsReadTheAudioSideWhileItRuns)
{
    TolvarAudioProcessor processor;
    const pid::EffectType chain[] = { pid::Comp, pid::Duck, pid::Delay, pid::Granular, pid::Doubler };
    const auto set = [&processor] (const juce::String& id, float value) {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    for (int slot = 0; slot < (int) std::size (chain); ++slot)
    {
        set (pid::slotTypeID (slot), (float) chain[slot]);
        set (pid::slotEnabledID (slot), 1.0f);
    }
    processor.rebuildGraph();
    processor.prepareToPlay (48000.0, 128);

    std::vector<std::unique_ptr<ui::AnimatedIcon>> icons;
    for (int slot = 0; slot < (int) std::size (chain); ++slot)
        icons.push_back (ui::makeAnimatedIcon (chain[slot], slot, processor.effectParameters, processor.modulation));

    std::atomic<bool> stopping { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        juce::Random random (3);
        while (! stopping.load())
        {
            // Bursts of noise, so the icons see onsets and moving levels.
            const float gain = (blocks.load() / 40) % 2 == 0 ? 0.8f : 0.001f;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (c, i, gain * (random.nextFloat() - 0.5f));
            midi.clear();
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    juce::Image image (juce::Image::ARGB, 120, 96, true);
    int frames = 0, repaints = 0;
    // At least 400 ms, 100 blocks and 60 frames side by side, however busy the machine is.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (400);
    while (std::chrono::steady_clock::now() < end || blocks.load() < 100 || frames < 60)
    {
        for (auto& icon : icons)
        {
            ASSERT_NE (icon, nullptr);
            if (icon->advance (1.0f / 60.0f))
            {
                ++repaints;
                juce::Graphics g (image);
                icon->paint (g, image.getBounds().toFloat(), juce::Colours::white);
            }
        }
        ++frames;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    stopping = true;
    audio.join();

    EXPECT_GT (repaints, 10);   // the live slots moved the icons
}
} // namespace
} // namespace tolvar
