#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace tolvar::test
{
// Points the user's application data ($XDG_DATA_HOME) at a fresh temporary folder for as long as
// it lives, so that tests never read or write the real one.
class UserDataFolder
{
public:
    UserDataFolder()
        : previous (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})),
          root (juce::File::createTempFile ("tolvar-data"))
    {
        root.createDirectory();
        ::setenv ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~UserDataFolder()
    {
        ::setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);
        root.deleteRecursively (false);
    }

    const juce::File& get() const { return root; }
    juce::File presets() const { return root.getChildFile ("Tolvar9").getChildFile ("Presets"); }

private:
    juce::String previous;
    juce::File root;

    JUCE_DECLARE_NON_COPYABLE (UserDataFolder)
};
} // namespace tolvar::test
