/*
 * Connects processors to the change bits: watch creates a listener for a processor, whose callback
 * looks up the record in its table and calls mark, which sets the bits that take later clears.
 * Each listener is removed with its Watch, so a watched processor must outlive this object.
 */
#include "ParameterChanges.h"

namespace tolvar
{
class ParameterChanges::Watch : public juce::AudioProcessorListener
{
public:
    Watch (ParameterChanges& owner, juce::AudioProcessor& watched, std::vector<int> table)
        : changes (owner), processor (watched), recordOf (std::move (table))
    {
        processor.addListener (this);
    }

    ~Watch() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (index >= 0 && index < (int) recordOf.size())
            if (const int record = recordOf[(size_t) index]; record >= 0)
                changes.mark (record);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    ParameterChanges& changes;
    juce::AudioProcessor& processor;
    const std::vector<int> recordOf;
};

ParameterChanges::ParameterChanges (int numRecords)
    : wordCount ((size_t) (juce::jmax (0, numRecords) + 63) / 64),
      summaryCount ((wordCount + 63) / 64),
      words (std::make_unique<std::atomic<juce::uint64>[]> (juce::jmax<size_t> (1, wordCount))),
      summary (std::make_unique<std::atomic<juce::uint64>[]> (juce::jmax<size_t> (1, summaryCount)))
{
    // Both counts round up: 130 records need 3 words and 1 summary word.
    for (size_t i = 0; i < wordCount; ++i)
        words[i].store (0, std::memory_order_relaxed);
    for (size_t i = 0; i < summaryCount; ++i)
        summary[i].store (0, std::memory_order_relaxed);
}

ParameterChanges::~ParameterChanges() = default;

void ParameterChanges::watch (juce::AudioProcessor& processor, std::vector<int> recordOfParameter)
{
    watches.push_back (std::make_unique<Watch> (*this, processor, std::move (recordOfParameter)));
}

void ParameterChanges::mark (int record) noexcept
{
    const auto w = (size_t) record / 64;
    if (record < 0 || w >= wordCount)
        return;
    // The word is set before its summary bit because take clears them in the opposite order. The
    // other way round, take could use up the summary bit, find the word still empty and leave the
    // record unnoticed.
    words[w].fetch_or (juce::uint64 (1) << (record % 64), std::memory_order_release);
    summary[w / 64].fetch_or (juce::uint64 (1) << (w % 64), std::memory_order_release);
}
} // namespace tolvar
