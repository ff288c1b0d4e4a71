#include "BlockSizeRenders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

// A program sounds the same whatever blocks the host cuts the stream into: hosts change the buffer
// between tracking and mixing, bounce offline with other blocks, and some send blocks of varying
// length. Programs with a noise or random source render differently every time and are left out.
namespace tolvar::test
{
namespace
{
using namespace blocksize;

constexpr double nullLimitDb = -60.0;

// Programs that depend on the host's blocks by design, with the reason.
struct BlockSizeException
{
    const char* program;
    const char* cause;
};

const std::vector<BlockSizeException>& blockSizeExceptions()
{
    static const std::vector<BlockSizeException> exceptions {};
    return exceptions;
}

const BlockSizeException* exceptionFor (const juce::String& program)
{
    for (const auto& exception : blockSizeExceptions())
        if (program == exception.program)
            return &exception;
    return nullptr;
}

struct Library
{
    std::vector<juce::String> names;
};

const Library& library()
{
    static const Library programs = [] {
        Library found;
        juce::String error;
        auto plugin = loadVst3 (48000.0, 512, error);
        if (plugin != nullptr)
            for (int p = 0; p < plugin->getNumPrograms(); ++p)
                found.names.push_back (plugin->getProgramName (p));
        destroyOnHostMessageThread (std::move (plugin));
        return found;
    }();
    return programs;
}

struct Tally
{
    int rendered = 0, random = 0, excepted = 0, passed = 0;
};

// Renders each program given, expects every deterministic one to null at every rate, and returns the
// counts; report, when given, hears every program's figures.
Tally expectNulls (const std::vector<int>& programs, double musicSeconds, double silenceSeconds,
                   const std::function<void (const ProgramNulls&)>& report = {})
{
    Tally tally;
    for (const int program : programs)
    {
        const auto& name = library().names[(size_t) program];
        const auto nulls = nullsOf (program, name, musicSeconds, silenceSeconds, { 48000.0, 96000.0 });
        ++tally.rendered;
        if (report)
            report (nulls);
        EXPECT_EQ (nulls.error, "") << name;
        if (! nulls.error.empty())
            continue;
        if (! nulls.deterministic)
        {
            ++tally.random;
            continue;
        }
        if (exceptionFor (name) != nullptr)
        {
            ++tally.excepted;
            continue;
        }
        EXPECT_LE (nulls.worstDb(), nullLimitDb) << describe (nulls);
        tally.passed += nulls.worstDb() <= nullLimitDb ? 1 : 0;
    }
    return tally;
}

std::ostream& operator<< (std::ostream& os, const Tally& tally)
{
    return os << tally.rendered << " programs: " << tally.random << " with a noise or random source, " << tally.excepted
              << " excepted by design, " << tally.passed << " of the others null";
}

// Every 96th program, which spreads over every category of the library, with short renders: what
// the suite can afford (about a core-minute). tools/block-size-nulls.py runs every fourth program with longer renders.
TEST (HostedBlockSize, SampleOfTheLibraryNullsAtAnyHostBlockSize)
{
    ASSERT_GT (library().names.size(), 1000u);
    std::vector<int> sample;
    for (int p = 0; p < (int) library().names.size(); p += 96)
        sample.push_back (p);
    const auto tally = expectNulls (sample, 1.5, 0.5);
    std::cout << tally << "\n";
    EXPECT_GT (tally.passed + tally.excepted, 0);
}

// Every fourth program, 3 s of chords and 1 s of silence, one line per program; run by
// tools/block-size-nulls.py, which shares the programs out over processes with
// TOLVAR_BLOCK_SIZE_SHARD=<index>/<count>. TOLVAR_BLOCK_SIZE_PROGRAMS=<name>;<name>... renders
// those programs instead.
TEST (HostedBlockSize, DISABLED_EveryFourthProgramNullsAtAnyHostBlockSize)
{
    ASSERT_GT (library().names.size(), 1000u);
    int shard = 0, shards = 1;
    if (const char* given = std::getenv ("TOLVAR_BLOCK_SIZE_SHARD"))
    {
        const auto text = juce::String (given);
        shard = text.upToFirstOccurrenceOf ("/", false, false).getIntValue();
        shards = std::max (1, text.fromFirstOccurrenceOf ("/", false, false).getIntValue());
    }
    juce::StringArray named;
    if (const char* given = std::getenv ("TOLVAR_BLOCK_SIZE_PROGRAMS"))
        named.addTokens (given, ";", "");
    std::vector<int> programs;
    for (int p = 0, n = 0; p < (int) library().names.size(); ++p)
    {
        const bool asked = named.isEmpty() ? p % 4 == 0 : named.contains (library().names[(size_t) p]);
        if (asked && n++ % shards == shard)
            programs.push_back (p);
    }
    const auto tally = expectNulls (programs, 3.0, 1.0, [] (const ProgramNulls& nulls) {
        const auto* exception = exceptionFor (nulls.name);
        const char* kind = ! nulls.error.empty() ? "error" : ! nulls.deterministic ? "random" : exception != nullptr ? "excepted" : "deterministic";
        std::cout << "block-size " << kind << " " << describe (nulls) << "\n" << std::flush;
    });
    std::cout << tally << "\n";
}
} // namespace
} // namespace tolvar::test
