#pragma once

#include "ParameterIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace tolvar::ui
{
namespace pickerloops
{
    // The tile key: the type's key ("none" outside 1 to 87), with "_lp", "_bp" or "_hp" for a
    // filter response. Strips are named key + ".png".
    juce::String fileName (pid::EffectType type, int variant);

    // The embedded files the cache reads: by default the PickerLoopData set.
    struct Resources
    {
        int (*count)();
        const char* (*fileName) (int index);
        const char* (*bytes) (int index, int& size);
    };
    const Resources& embedded();
} // namespace pickerloops

// The picker's tile pictures, shared by every picker of the process. The stills (one frame per
// tile, from "stills.png") are decoded on the message thread at the first acquisition and kept;
// the animated loops are decoded on a low-priority thread, handed over whole to the message thread,
// and freed a while after the last picker closed.
//
// The decoder touches only the embedded bytes and its own map. Its result reaches the message
// thread through callAsync together with a shared flag that the destructor clears first, so a
// hand-over that arrives after the cache is gone does nothing.
class PickerLoops : public juce::Timer
{
public:
    struct Loop
    {
        std::vector<juce::Image> coverage;   // one single-channel 88 × 56 image per frame
        std::vector<juce::Image> light;      // empty, or one per frame: the lighter part
        // A frame equal to the one before shares its images; extent bounds every pixel that any
        // frame covers, in frame pixels.
        juce::Rectangle<int> extent;
    };

    explicit PickerLoops (const pickerloops::Resources& resources = pickerloops::embedded(), int freeDelayMs = 30000);
    ~PickerLoops() override;

    void acquire();
    void release();

    const Loop* find (pid::EffectType type, int variant) const;
    const Loop* findStill (pid::EffectType type, int variant) const;

    bool isReady() const noexcept { return ready; }
    int userCount() const noexcept { return users; }
    bool isDecoding() const;
    bool freeIsPending() const { return isTimerRunning(); }

    void timerCallback() override;

private:
    class Decoder;
    using Map = std::map<juce::String, Loop>;

    void loadStills();
    void handOver (std::shared_ptr<Map> decoded);

    const pickerloops::Resources& resources;
    const int freeDelay;
    Map loops, stills;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    std::unique_ptr<Decoder> decoder;
    bool ready = false;
    int users = 0;
};

// Cuts a strip of 88-pixel-wide frames, 56 rows each, into their coverage (red) and lighter
// (green) images; anything else gives an empty loop. A frame that repeats the one before shares
// its images, so a player can tell a still moment by comparing pixel data.
PickerLoops::Loop split (const juce::Image& strip);

// The tile keys in the order of "stills.png": types 1 to 87, a filter type with its three responses.
juce::StringArray stillKeys();
} // namespace tolvar::ui
