#include "support/UserDataFolder.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The tests run inside the application's message loop, started once it is up, and the
// application quits with their result.
class UiTestApplication : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "tolvar_ui_tests"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void systemRequestedQuit() override { quit(); }
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    void initialise (const juce::String&) override
    {
        // Run inside the application with its message manager; the tests pump the loop themselves.
        // Exiting directly: after nested dispatch loops under X11 the quit message is not always
        // delivered, and nothing is left to clean up that the process exit would not.
        const auto result = [] {
            tolvar::test::UserDataFolder userData;   // no test may touch the real user preset folder
            return RUN_ALL_TESTS();
        }();
        std::fflush (stdout);
        std::fflush (stderr);
        std::_Exit (result);
    }
    void shutdown() override {}
};

juce::JUCEApplicationBase* createApplication()
{
    return new UiTestApplication();
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
