#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tolvar::ui
{
// The platform's open and save dialogs behind one small service, so tests can answer them.
// Destroying the returned object closes its dialog; `done` then never runs.
class FileDialog
{
public:
    struct Request
    {
        juce::String title;
        juce::File start;
        juce::String filters;
        bool save = false;
    };
    // The chosen files, none when cancelled; always on the message thread, after `open` returned.
    using Done = std::function<void (const juce::Array<juce::File>&)>;
    using Answer = std::function<juce::Array<juce::File> (const Request&)>;

    virtual ~FileDialog() = default;

    static std::unique_ptr<FileDialog> open (const Request& request, Done done);
    // Replaces every dialog by the answer while set; an empty answer restores the platform's.
    static void answerForTesting (Answer answer);
};
} // namespace tolvar::ui
