#include "ui/FileDialog.h"

namespace tolvar::ui
{
namespace
{
    FileDialog::Answer& testAnswer()
    {
        static FileDialog::Answer answer;
        return answer;
    }

    class PlatformDialog : public FileDialog
    {
    public:
        PlatformDialog (const Request& request, Done done)
            : chooser (request.title, request.start, request.filters)
        {
            const auto flags = (request.save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                             : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectMultipleItems)
                               | juce::FileBrowserComponent::canSelectFiles;
            // The chooser is a member, so destroying this object ends the dialog. A save names one
            // file, while an open may return several.
            chooser.launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& c) {
                juce::Array<juce::File> chosen;
                for (const auto& file : c.getResults())
                    if (file != juce::File())
                        chosen.add (file);
                done (chosen);
            });
        }

    private:
        juce::FileChooser chooser;
    };

    class AnsweredDialog : public FileDialog
    {
    public:
        AnsweredDialog (const Request& request, Done done)
        {
            // The answer is worked out at once, but its delivery is posted to the message loop, so
            // done runs after open has returned, as with the platform's dialog.
            auto chosen = testAnswer() (request);
            juce::Component::SafePointer<juce::Component> alive (&token);
            juce::MessageManager::callAsync ([alive, chosen, done = std::move (done)] {
                if (alive != nullptr)
                    done (chosen);
            });
        }

    private:
        juce::Component token; // a weak target: the answer is dropped once the dialog is gone
    };
} // namespace

std::unique_ptr<FileDialog> FileDialog::open (const Request& request, Done done)
{
    if (testAnswer())
        return std::make_unique<AnsweredDialog> (request, std::move (done));
    return std::make_unique<PlatformDialog> (request, std::move (done));
}

// Affects later calls of open; a dialog already open keeps its own way of answering.
void FileDialog::answerForTesting (Answer answer) { testAnswer() = std::move (answer); }
} // namespace tolvar::ui
