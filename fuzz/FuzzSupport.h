#pragma once

namespace tolvar::fuzz
{
// Starts JUCE's message manager once and points the user data at a private temporary folder.
void initialiseOnce();

// Gives the message thread's timers a turn now and then, as a host's message loop would: replaced
// modulation snapshots are freed by such a timer and would otherwise pile up over a long run.
void letTheMessageThreadRun();
} // namespace tolvar::fuzz
