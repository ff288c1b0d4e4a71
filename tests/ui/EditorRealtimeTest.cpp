#include "support/EditorRig.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tolvar
{
namespace
{
// The editor's life on the message thread never reaches the audio thread as a lock or an allocation.
TEST (EditorRealtime, AudioThreadStaysCleanWhileTheEditorOpensResizesPagesAndCloses)
{
    TolvarAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i)   // let the first rebuilds and ramps settle
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        test::pump (5);
    }

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, dirty { 0 };
    std::string firstProblem;
    std::thread audio ([&] {
        juce::Random random (3);
        while (! stop.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
            test::RealtimeGuard guard;
            processor.processBlock (buffer, midi);
            if (! guard.isClean() && dirty++ == 0)
                firstProblem = guard.describe();
            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    for (int round = 0; round < 2; ++round)
    {
        auto editor = std::make_unique<TolvarAudioProcessorEditor> (processor);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        test::pump (100);
        for (auto [w, h] : { std::pair { 720, 501 }, { 1600, 1113 }, { 1401, 800 }, { 960, 668 } })
        {
            editor->setSize (w, h);
            test::pump (30);
        }
        for (auto page : { ui::ChainView::routingPage, ui::ChainView::sequencerPage, ui::ChainView::lfoPage, ui::ChainView::slotPage })
        {
            editor->chainView.setPage (page);
            test::pump (30);
        }
        editor.reset();
        test::pump (50);
    }
    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 20);
    EXPECT_EQ (dirty.load(), 0) << firstProblem;
}
} // namespace
} // namespace tolvar
