#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace tolvar
{
// One change bit per value record, so an idle forced tick finds what moved without visiting the
// records. A processor tells its listeners about a parameter only after the tree's adapter, one of
// the parameter's own listeners, has stored the new value; the bit is set then, with release, on
// whatever thread set the parameter. The audio thread takes the bits with acquire and reads the
// values after, so a value stored later carries a bit of its own to the next forced tick. A 64-bit
// summary word per 64 words keeps the idle scan at a few loads.
class ParameterChanges
{
public:
    explicit ParameterChanges (int numRecords);
    ~ParameterChanges();

    // Message thread, once per processor, before audio runs: entry i of recordOfParameter is the
    // record of the processor's parameter i, or -1.
    void watch (juce::AudioProcessor& processor, std::vector<int> recordOfParameter);

    // Any thread.
    void mark (int record) noexcept;

    // Audio thread: calls f (record) once for each record marked since the last take, and clears them.
    template <typename F>
    void take (F&& f) noexcept
    {
        for (size_t s = 0; s < summaryCount; ++s)
        {
            auto groups = summary[s].exchange (0, std::memory_order_acquire);
            while (groups != 0)
            {
                const size_t w = s * 64 + (size_t) lowestBit (groups);
                groups &= groups - 1;
                auto bits = words[w].exchange (0, std::memory_order_acquire);
                while (bits != 0)
                {
                    f ((int) (w * 64 + (size_t) lowestBit (bits)));
                    bits &= bits - 1;
                }
            }
        }
    }

private:
    class Watch;

    static int lowestBit (juce::uint64 v) noexcept { return __builtin_ctzll (v); }

    size_t wordCount, summaryCount;
    std::unique_ptr<std::atomic<juce::uint64>[]> words, summary;
    std::vector<std::unique_ptr<Watch>> watches;

    JUCE_DECLARE_NON_COPYABLE (ParameterChanges)
};
} // namespace tolvar
