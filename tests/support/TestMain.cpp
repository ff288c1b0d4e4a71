#include "UserDataFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
// Timers and async updaters need the message manager, created once for the whole run.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        userData = std::make_unique<tolvar::test::UserDataFolder>();
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        initialiser.reset();
        userData.reset();
    }

private:
    // No test may touch the real user preset folder.
    std::unique_ptr<tolvar::test::UserDataFolder> userData;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
