#include "StateDifference.h"
#include "Vst3DirectHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// A session saved after a preset was chosen and changed, then reopened by a host that sets the
// program it remembers from its own thread, before it restores the state (Ardour does) or after, and
// that keeps whatever values the plug-in hands back from its blocks (Ardour does too). What the host
// learns after the restore is the restored state, and saving again gives what was saved.
namespace tolvar::test
{
namespace
{
using vst3::Instance;

// Plays blocks, at about the pace of an audio thread, until the saved state stops changing: the
// plug-in's message thread has done what the last change asked of it.
juce::MemoryBlock settled (Instance& instance)
{
    juce::MemoryBlock previous;
    for (int round = 0; round < 100; ++round)
    {
        instance.process (1);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        auto state = instance.save();
        if (round > 2 && state == previous)
            break;
        previous = std::move (state);
    }
    return previous;
}

// The first parameter whose value differs between two saved states, else the first other byte, or
// nothing when they are the same.
juce::String firstDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto xmlOf = [] (const juce::MemoryBlock& block) {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    };
    const auto first = xmlOf (a), second = xmlOf (b);
    if (first == nullptr || second == nullptr)
        return "a state that is not the plug-in's";
    if (const auto differing = firstDifferingParameter (*first, *second); differing.isNotEmpty())
        return differing;
    if (a == b)
        return {};
    size_t at = 0;
    while (at < a.getSize() && at < b.getSize() && a[at] == b[at])
        ++at;
    return "the same values, other bytes from byte " + juce::String ((int) at);
}

struct Tweak
{
    const char* title;
    const char* text;   // the value as the host's text entry takes it
};

struct Session
{
    const char* program;
    bool chosenBeforeTheTweaks;   // else the host only remembers the program as the session's last
    bool programAfterTheState;    // else before it, as Ardour does
    std::vector<Tweak> tweaks;
};

TEST (HostSession, Vst3ReopenedWhileTheHostSetsItsProgramKeepsTheChangesMadeAfterIt)
{
    // A float, a choice (a slot's effect type) and a switch.
    const Session sessions[] = {
        { "AM Radio", true, false, { { "Output Gain", "-6" }, { "Slot 2 Type", "Chorus" } } },
        { "AM Radio", false, false, { { "Output Gain", "-6" }, { "Slot 2 Type", "Chorus" } } },
        { "Loud Limiter", true, false, { { "Master Compress On", "Off" }, { "Output Gain", "-6" }, { "Slot 1 Type", "Tremolo" } } },
        { "Loud Limiter", true, true, { { "Master Compress On", "Off" }, { "Output Gain", "-6" }, { "Slot 1 Type", "Tremolo" } } },
    };
    for (const auto& session : sessions)
    {
        const auto where = juce::String (session.program) + (session.chosenBeforeTheTweaks ? ", chosen" : ", remembered")
                           + (session.programAfterTheState ? ", set after the state" : ", set before the state");
        juce::MemoryBlock saved;
        std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> tweaked;
        {
            Instance first;
            ASSERT_TRUE (first.isReady());
            if (session.chosenBeforeTheTweaks)
            {
                first.chooseProgram (session.program);
                settled (first);
            }
            for (const auto& tweak : session.tweaks)
            {
                const auto id = first.idOf (tweak.title);
                ASSERT_NE (id, Steinberg::Vst::kNoParamId) << tweak.title;
                const auto value = first.valueFromText (id, tweak.text);
                ASSERT_TRUE (value >= 0.0 && value <= 1.0 && value != first.controllerValue (id))
                    << tweak.title << " " << tweak.text << " reads as " << first.textOf (id, value);
                first.set (id, value);
                tweaked[id] = value;
            }
            saved = settled (first);
            for (const auto& [id, value] : tweaked)
                ASSERT_EQ (first.adopted[id], value) << where << ": " << first.textOf (id, first.adopted[id]) << " before saving";
        }

        Instance reopened;
        ASSERT_TRUE (reopened.isReady());
        if (! session.programAfterTheState)
            reopened.chooseProgram (session.program);
        reopened.restore (saved);
        if (session.programAfterTheState)
            reopened.chooseProgram (session.program);
        const auto savedAgain = settled (reopened);
        for (const auto& [id, value] : tweaked)
        {
            EXPECT_EQ (reopened.adopted[id], value) << where << ": the host holds " << reopened.textOf (id, reopened.adopted[id])
                                                    << ", the session " << reopened.textOf (id, value);
            EXPECT_EQ (reopened.controllerValue (id), value) << where << ": the controller reads "
                                                             << reopened.textOf (id, reopened.controllerValue (id));
        }
        // A fresh instance's empty slots stay switched on until a load switches them off, so a state
        // saved from one that never loaded anything comes back from its first load so changed.
        auto expected = saved;
        if (! session.chosenBeforeTheTweaks)
        {
            Instance reference;
            reference.restore (saved);
            expected = settled (reference);
        }
        EXPECT_EQ (firstDifference (expected, savedAgain), "") << where;
        EXPECT_EQ (reopened.handler.edits, 0) << where << ": the plug-in made gestures of the host's own load";
    }
}
} // namespace
} // namespace tolvar::test
