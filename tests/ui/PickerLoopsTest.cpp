/*
 * Checks how picker strips are cut into frames and how PickerLoops loads, shares and frees them.
 * The split tests paint small images and read the alpha of the resulting frames. The cache tests
 * serve files from FakeFiles: acquire has the stills ready when it returns, while a decoder thread
 * prepares the loops and hands them over through the message loop, so the tests pump messages
 * until the cache is ready. FakeFiles keeps static state that the decoder reads too, so its use
 * method must not be called while a cache is decoding.
 */
#include "support/UiHarness.h"
#include "ui/PickerLoops.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace tolvar::ui
{
namespace
{
using Loop = PickerLoops::Loop;

// A single channel image stores only the alpha of the colour, so for that format the alpha passed
// in is the value the tests read back.
juce::Image filled (juce::Image::PixelFormat format, int w, int h, juce::Colour colour)
{
    juce::Image image (format, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, colour);
    return image;
}

TEST (PickerLoops, SplitCutsOnlyWholeFramesOfTheRightWidth)
{
    struct Case
    {
        const char* name;
        juce::Image image;
        size_t frames;
        bool light;
    };
    // A frame is 88 by 56, so a strip must be exactly 88 wide and a multiple of 56 high. A height
    // of 168 gives three frames, while 100 gives none at all rather than one and a remainder. A
    // green value of 2 still counts as no light and 3 counts as light. A single channel strip
    // fills both lists.
    const Case cases[] = {
        { "87 wide", filled (juce::Image::RGB, 87, 56, juce::Colour (200, 10, 0)), 0, false },
        { "89 wide", filled (juce::Image::RGB, 89, 56, juce::Colour (200, 10, 0)), 0, false },
        { "100 high", filled (juce::Image::RGB, 88, 100, juce::Colour (200, 10, 0)), 0, false },
        { "55 high", filled (juce::Image::RGB, 88, 55, juce::Colour (200, 10, 0)), 0, false },
        { "invalid", juce::Image(), 0, false },
        { "three frames", filled (juce::Image::RGB, 88, 168, juce::Colour (200, 10, 0)), 3, true },
        { "green 2 is no light", filled (juce::Image::RGB, 88, 112, juce::Colour (200, 2, 0)), 2, false },
        { "green 3 is light", filled (juce::Image::RGB, 88, 56, juce::Colour (200, 3, 0)), 1, true },
        { "single channel", filled (juce::Image::SingleChannel, 88, 56, juce::Colour (0x80ffffff)), 1, true },
    };
    for (const auto& c : cases)
    {
        const auto loop = split (c.image);
        EXPECT_EQ (loop.coverage.size(), c.frames) << c.name;
        // The light list is all or nothing: it has one image per frame or is empty.
        EXPECT_EQ (loop.light.size(), c.light ? c.frames : 0u) << c.name;
        for (const auto& frame : loop.coverage)
        {
            EXPECT_EQ (frame.getFormat(), juce::Image::SingleChannel) << c.name;
            EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (0, 0, 88, 56)) << c.name;
        }
    }
}

TEST (PickerLoops, SplitReadsRedAndGreenByPixelFormat)
{
    const auto channels = [] (const juce::Image& image) {
        const auto loop = split (image);
        const auto red = loop.coverage.at (0).getPixelAt (5, 5).getAlpha();
        // An empty light list reads as 0, so strips without green can be compared in the same way.
        const auto green = loop.light.empty() ? 0 : loop.light.at (0).getPixelAt (5, 5).getAlpha();
        return std::pair<int, int> (red, green);
    };
    // A strip whose frames differ keeps them apart: frame 1 here is the second colour.
    juce::Image two (juce::Image::RGB, 88, 112, true);
    // Only rows 56 to 111 are painted, so frame 0 stays at the cleared black.
    for (int y = 56; y < 112; ++y)
        for (int x = 0; x < 88; ++x)
            two.setPixelAt (x, y, juce::Colour (90, 40, 0));
    const auto loop = split (two);
    EXPECT_EQ (loop.coverage[0].getPixelAt (3, 3).getAlpha(), 0);
    EXPECT_EQ (loop.coverage[1].getPixelAt (3, 3).getAlpha(), 90);
    // Frame 0 has no green but still takes a place in the light list, so index 1 means the same
    // frame in both lists.
    EXPECT_EQ (loop.light[1].getPixelAt (3, 3).getAlpha(), 40);

    EXPECT_EQ (channels (filled (juce::Image::RGB, 88, 56, juce::Colour (120, 60, 7))), std::make_pair (120, 60));
    EXPECT_EQ (channels (filled (juce::Image::ARGB, 88, 56, juce::Colour (120, 60, 7))), std::make_pair (120, 60));
    // Half covered: stored premultiplied, read back unpremultiplied.
    const auto half = channels (filled (juce::Image::ARGB, 88, 56, juce::Colour ((juce::uint8) 200, 100, 0, (juce::uint8) 128)));
    // The tolerance covers rounding: 200 at alpha 128 is stored as about 100 and comes back as
    // about 199.
    EXPECT_NEAR (half.first, 200, 2);
    EXPECT_NEAR (half.second, 100, 2);
    EXPECT_EQ (channels (filled (juce::Image::ARGB, 88, 56, juce::Colour ((juce::uint8) 200, 100, 0, (juce::uint8) 0))),
               std::make_pair (0, 0));
    EXPECT_EQ (channels (filled (juce::Image::SingleChannel, 88, 56, juce::Colour (0x40ffffff))), std::make_pair (64, 64));
}

// A player repaints a tile only when its frame's images change: a repeated frame shares the one
// before it, and the extent bounds what any frame covers.
TEST (PickerLoops, SplitSharesARepeatedFrameAndBoundsWhatTheFramesCover)
{
    juce::Image strip (juce::Image::RGB, 88, 56 * 4, true);
    for (auto [frame, x, y] : { std::tuple { 0, 10, 20 }, { 1, 10, 20 }, { 2, 30, 5 }, { 3, 10, 20 } })
        strip.setPixelAt (x, 56 * frame + y, juce::Colour (200, 0, 0));
    const auto loop = split (strip);
    ASSERT_EQ (loop.coverage.size(), 4u);
    // Equal pixel data means that both frames refer to one image, not merely to images that look
    // alike.
    EXPECT_EQ (loop.coverage[0].getPixelData(), loop.coverage[1].getPixelData());
    EXPECT_NE (loop.coverage[1].getPixelData(), loop.coverage[2].getPixelData());
    // Frame 3 looks like frame 0 but follows a different frame, so it gets its own image. Sharing
    // looks back one frame only.
    EXPECT_NE (loop.coverage[2].getPixelData(), loop.coverage[3].getPixelData());
    EXPECT_EQ (loop.coverage[3].getPixelAt (10, 20).getAlpha(), 200);
    // The covered pixels are (10, 20) and (30, 5). Right and bottom lie one past the last pixel,
    // which gives 31 and 21.
    EXPECT_EQ (loop.extent, juce::Rectangle<int>::leftTopRightBottom (10, 5, 31, 21));
    EXPECT_TRUE (split (juce::Image (juce::Image::RGB, 88, 56, true)).extent.isEmpty());
}

TEST (PickerLoops, TileKeys)
{
    // A variant of 0, 1 or 2 adds _lp, _bp or _hp to a filter's key, and -1 goes with types that
    // have no variants. Numbers outside 1 to 87 give "none".
    const std::tuple<int, int, const char*> cases[] = {
        { 88, -1, "none" }, { -1, -1, "none" }, { 0, -1, "none" }, { 3, 1, "filterladder_bp" }, { 1, -1, "eq" },
        { 49, 2, "filter101_hp" }, { 2, 0, "filterclean_lp" }, { 21, -1, "autopan" }, { 87, -1, "valve" },
    };
    for (auto [type, variant, key] : cases)
        EXPECT_EQ (pickerloops::fileName ((pid::EffectType) type, variant), key) << type << "/" << variant;
    const auto keys = stillKeys();
    // There are more keys than the 87 types because a filter has one key per variant: the first
    // filter starts at index 1 and reaches its _hp key at index 3.
    ASSERT_EQ (keys.size(), 97);
    EXPECT_EQ (keys[0], "eq");
    EXPECT_EQ (keys[1], "filterclean_lp");
    EXPECT_EQ (keys[3], "filterclean_hp");
    EXPECT_EQ (keys[12], "filtersk_hp");
    EXPECT_EQ (keys[13], "comp");
    EXPECT_EQ (keys[96], "valve");
}

//==============================================================================
// A resource set the tests fill: stills, strips, and a gate that holds the decoder inside a strip.
struct FakeFiles
{
    // The cache gets pointers into these entries, so the list must not change while a decoder may
    // be reading it.
    static inline std::vector<std::pair<std::string, juce::MemoryBlock>> files;
    // Atomic because the test thread sets it while the decoder thread polls it.
    static inline std::atomic<bool> gateOpen { true };
    static inline std::atomic<int> stillReads { 0 };

    static int count() { return (int) files.size(); }
    static const char* name (int i) { return files[(size_t) i].first.c_str(); }
    static const char* bytes (int i, int& size)
    {
        // Stills pass without waiting, since acquire needs them before it returns and a closed
        // gate would hold up the test itself. Other files wait for the gate, but also stop waiting
        // when their thread is told to exit, so a cache can be destroyed while the gate is closed.
        const auto& [fileName, data] = files[(size_t) i];
        if (fileName == "stills.png")
            ++stillReads;
        else
            while (! gateOpen.load() && ! juce::Thread::currentThreadShouldExit())
                juce::Thread::sleep (1);
        size = (int) data.getSize();
        return static_cast<const char*> (data.getData());
    }
    static const pickerloops::Resources& set()
    {
        // Static, so the reference stays valid for as long as a cache may use it.
        static const pickerloops::Resources resources { &count, &name, &bytes };
        return resources;
    }

    static juce::MemoryBlock png (int frames, int width = 88)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        juce::PNGImageFormat().writeImageToStream (filled (juce::Image::RGB, width, 56 * frames, juce::Colour (255, 0, 0)), out);
        return block;
    }

    // Refills the set and resets the gate and the counter, so a test does not depend on the one
    // before. With 97 frames the stills match the number of keys; with another count they are not
    // accepted.
    static void use (int stillFrames)
    {
        files.clear();
        files.push_back ({ "README.md", juce::MemoryBlock ("text", 4) });
        files.push_back ({ "stills.png", png (stillFrames) });
        files.push_back ({ "autopan.png", png (60) });
        files.push_back ({ "filterladder_bp.png", png (2) });
        files.push_back ({ "Chorus.PNG", png (1) });          // the key keeps its case
        files.push_back ({ "broken.png", png (1, 87) });      // not stored
        gateOpen = true;
        stillReads = 0;
    }
};

TEST (PickerLoops, AcquireDecodesReleaseFreesAfterTheDelay)
{
    FakeFiles::use (97);
    PickerLoops cache (FakeFiles::set(), 100);
    EXPECT_EQ (cache.find (pid::AutoPan, -1), nullptr);
    cache.acquire();
    // No messages have been pumped yet, so this shows that the stills do not wait for the
    // hand-over as the loops do.
    ASSERT_NE (cache.findStill (pid::EQ, -1), nullptr);
    EXPECT_EQ (cache.findStill (pid::EQ, -1)->coverage.size(), 1u);
    ASSERT_TRUE (test::pumpUntil ([&] { return cache.isReady(); }));
    ASSERT_NE (cache.find (pid::AutoPan, -1), nullptr);
    EXPECT_EQ (cache.find (pid::AutoPan, -1)->coverage.size(), 60u);
    EXPECT_NE (cache.find (pid::FilterLadder, 1), nullptr);
    // Only the _bp strip exists, so another variant of the same filter finds nothing instead of
    // falling back to it.
    EXPECT_EQ (cache.find (pid::FilterLadder, 0), nullptr);
    EXPECT_EQ (cache.find (pid::Chorus, -1), nullptr);   // "Chorus" is not "chorus"
    EXPECT_EQ (cache.find ((pid::EffectType) 88, -1), nullptr);

    // Two pickers, one closes: still in use.
    cache.acquire();
    cache.release();
    EXPECT_EQ (cache.userCount(), 1);
    EXPECT_FALSE (cache.freeIsPending());
    // The last closes; one opening within the delay keeps the loops.
    cache.release();
    EXPECT_TRUE (cache.freeIsPending());
    cache.acquire();
    EXPECT_FALSE (cache.freeIsPending());
    // 250 ms is well past the delay of 100 ms, so a free that had not been cancelled would have
    // run by now.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    EXPECT_TRUE (cache.isReady());
    cache.release();
    ASSERT_TRUE (test::pumpUntil ([&] { return ! cache.isReady(); }));
    EXPECT_EQ (cache.find (pid::AutoPan, -1), nullptr);
    EXPECT_NE (cache.findStill (pid::EQ, -1), nullptr);   // stills stay
    EXPECT_FALSE (cache.freeIsPending());

    // Releasing with no user keeps the count at 0 and starts the delay again.
    cache.release();
    EXPECT_EQ (cache.userCount(), 0);
    EXPECT_TRUE (cache.freeIsPending());

    // The next opening decodes again.
    cache.acquire();
    ASSERT_TRUE (test::pumpUntil ([&] { return cache.isReady(); }));
    EXPECT_NE (cache.find (pid::AutoPan, -1), nullptr);
    // The loops were decoded twice, but the stills were read once, because freeing the loops
    // leaves them in place.
    EXPECT_EQ (FakeFiles::stillReads.load(), 1);
}

TEST (PickerLoops, StillsOfTheWrongCountAreTriedAgain)
{
    FakeFiles::use (96);
    PickerLoops cache (FakeFiles::set(), 100);
    cache.acquire();
    EXPECT_EQ (cache.findStill (pid::EQ, -1), nullptr);
    cache.release();
    cache.acquire();
    EXPECT_EQ (cache.findStill (pid::EQ, -1), nullptr);
    // One read for each acquire: as long as no stills are held, the next opening tries again, even
    // though the loops may still be decoding.
    EXPECT_EQ (FakeFiles::stillReads.load(), 2);
    ASSERT_TRUE (test::pumpUntil ([&] { return cache.isReady(); }));
    EXPECT_NE (cache.find (pid::AutoPan, -1), nullptr);   // the loops do not depend on the stills
}

TEST (PickerLoops, TheFreeWaitsForARunningDecoderAndNoSecondOneStarts)
{
    FakeFiles::use (97);
    // This has to follow use, which opens the gate.
    FakeFiles::gateOpen = false;
    // The delay of a minute keeps the real timer from firing during the test, so the callback can
    // be called by hand at chosen moments.
    PickerLoops cache (FakeFiles::set(), 60000);
    cache.acquire();
    ASSERT_TRUE (cache.isDecoding());
    cache.release();
    cache.acquire();   // still decoding: no second decoder
    cache.release();
    // There are no users left, but the decoder is still held at the gate, so this call must free
    // nothing and leave the free pending.
    cache.timerCallback();
    EXPECT_TRUE (cache.freeIsPending());   // tries again later
    FakeFiles::gateOpen = true;
    // The decoder thread is still winding down for a moment after its hand-over has run.
    ASSERT_TRUE (test::pumpUntil ([&] { return cache.isReady() && ! cache.isDecoding(); }));
    EXPECT_NE (cache.find (pid::AutoPan, -1), nullptr);
    // With the decoder finished and still no user, the same call now frees the loops and ends the
    // waiting.
    cache.timerCallback();
    EXPECT_FALSE (cache.isReady());
    EXPECT_FALSE (cache.freeIsPending());
}

TEST (PickerLoops, ClosingDuringDecodingIgnoresTheLateHandOver)
{
    FakeFiles::use (97);
    {
        // Destroyed while the decoder waits inside a strip: the thread is told to stop and posts nothing.
        FakeFiles::gateOpen = false;
        auto cache = std::make_unique<PickerLoops> (FakeFiles::set(), 100);
        cache->acquire();
        ASSERT_TRUE (cache->isDecoding());
        // The gate stays closed during the reset, so the destructor can finish in time only if the
        // decoder reacts to the request to exit.
        const auto before = juce::Time::getMillisecondCounter();
        cache.reset();
        EXPECT_LT (juce::Time::getMillisecondCounter() - before, 2000u);
        FakeFiles::gateOpen = true;
    }
    {
        // Destroyed after the decoder posted its hand-over but before the message thread ran it.
        auto cache = std::make_unique<PickerLoops> (FakeFiles::set(), 100);
        cache->acquire();
        // Sleeping instead of pumping messages lets the decoder finish while its hand-over stays
        // in the queue, so the cache is gone before the message is delivered.
        while (cache->isDecoding())
            juce::Thread::sleep (1);
        cache.reset();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);   // runs the late hand-over: nothing happens
    // There is no value left to compare: the check is that the late message ran without touching
    // the destroyed cache in a way that ends the test.
    SUCCEED();
}
} // namespace
} // namespace tolvar::ui
