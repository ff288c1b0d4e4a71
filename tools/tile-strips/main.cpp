// Renders the effect picker's tile pictures into a folder (resources/picker/ by default).
#include "TileStrips.h"

#include <juce_events/juce_events.h>

#include <iostream>

// Resolves one optional folder argument, has writeAll fill that folder, and turns its result into
// the exit code.
int main (int argc, char** argv)
{
    // Declared first so JUCE outlives all the rendering below.
    juce::ScopedJuceInitialiser_GUI gui;
    // An absolute argument replaces the working directory; a relative one is resolved against it.
    const juce::File folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                       : juce::File::getCurrentWorkingDirectory().getChildFile ("resources/picker");
    juce::String report;
    const bool ok = tolvar::tiles::writeAll (folder, report);
    std::cout << report;
    if (! ok)
        std::cerr << "could not write everything into " << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
