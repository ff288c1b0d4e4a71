/*
 * Marks record numbers and drains them again, checking that what comes out is exactly what went
 * in. The first test marks straight from several threads, the second through a listener on a
 * processor's parameters. Both collect one take into a list, so that content, order and emptiness
 * can be compared.
 */
#include "ParameterChanges.h"

#include "support/ParameterLayoutFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace tolvar
{
namespace
{
    std::vector<int> taken (ParameterChanges& changes)
    {
        std::vector<int> records;
        changes.take ([&records] (int record) { records.push_back (record); });
        return records;
    }
} // namespace

// Across word and summary boundaries, from four threads at once, each record at most once per take.
TEST (ParameterChanges, EveryMarkIsTakenOnceAndThenCleared)
{
    // 4166 records are 65 groups of 64 and 6 more, so the last ones lie past the first 64 * 64.
    constexpr int numRecords = 64 * 64 + 70;
    ParameterChanges changes (numRecords);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&changes, t] {
            for (int repeat = 0; repeat < 3; ++repeat)
                for (int r = t; r < numRecords; r += 4)
                    if (r % 3 != 0)
                        changes.mark (r);
        });
    for (auto& thread : threads)
        thread.join();
    changes.mark (-1);
    changes.mark (numRecords + 64 * 64);   // beyond every word: ignored

    const auto records = taken (changes);
    std::vector<int> expected;
    for (int r = 0; r < numRecords; ++r)
        if (r % 3 != 0)
            expected.push_back (r);
    // The order counts too: records come out ascending, whichever thread marked first.
    EXPECT_EQ (records, expected);
    EXPECT_TRUE (taken (changes).empty());

    changes.mark (numRecords - 1);
    EXPECT_EQ (taken (changes), std::vector<int> { numRecords - 1 });
}

TEST (ParameterChanges, AParameterSetThroughItsProcessorMarksItsRecord)
{
    test::ParameterLayoutFixture fixture ([] (auto& layout) {
        for (const char* id : { "a", "b", "c" })
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    });
    const auto& parameters = fixture.parameters();

    auto changes = std::make_unique<ParameterChanges> (8);
    // The list is indexed by parameter: a marks 7, b nothing and c 0, which come back as 0, 7.
    changes->watch (fixture.tree().processor, { 7, -1, 0 });   // parameter b has no record
    parameters[1]->setValueNotifyingHost (0.2f);
    parameters[2]->setValueNotifyingHost (0.3f);
    parameters[0]->setValueNotifyingHost (0.5f);   // its own value again still counts
    EXPECT_EQ (taken (*changes), (std::vector<int> { 0, 7 }));

    changes.reset();   // stops listening
    // The fixture outlives the changes, so a listener left registered would be called here after
    // its destruction.
    parameters[0]->setValueNotifyingHost (0.9f);
}
} // namespace tolvar
