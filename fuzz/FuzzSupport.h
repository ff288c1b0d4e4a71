#pragma once

namespace tolvar::fuzz
{
// Starts JUCE's message manager once and points the user data at a private temporary folder.
void initialiseOnce();
} // namespace tolvar::fuzz
