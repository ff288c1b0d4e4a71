/*
 * Function-local statics hold all the state here, so a fuzz target can call both functions for
 * every input.
 */
#include "FuzzSupport.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace tolvar::fuzz
{
void initialiseOnce()
{
    // The lambda runs on the first call only, and sets the environment before JUCE starts.
    static const bool done = []
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tolvar-fuzz-" + juce::String (juce::Time::currentTimeMillis()));
        folder.createDirectory();
        ::setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
        // Never shut down: libFuzzer ends the process from inside a run.
        new juce::ScopedJuceInitialiser_GUI();
        return true;
    }();
    (void) done;
}

void letTheMessageThreadRun()
{
    static auto last = juce::Time::getMillisecondCounter();
    const auto now = juce::Time::getMillisecondCounter();
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x54 is still 100 ms,
    // so the loop gets its turn.
    if (now - last >= 100)
    {
        last = now;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
}
} // namespace tolvar::fuzz
