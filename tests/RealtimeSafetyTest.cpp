#include "support/ProcessorDriver.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

// The processor's audio callback over every registered effect type in every slot, with random
// settings, at several rates and block sizes, with the master stages on and off: it must never
// allocate, free, lock or produce a sample that is not a finite normal number.
namespace tolvar::test
{
namespace
{
constexpr int maximumBlock = 512;

TEST (RealtimeSafety, AudioCallbackNeverAllocatesLocksOrMisbehavesForAnyEffectType)
{
    ProcessorDriver driver;
    auto types = ProcessorDriver::registeredTypes();
    const bool defaultStateOnly = types.empty();
    if (defaultStateOnly)
        types.push_back (0);

    const auto masterSwitches = driver.idsMatching ([] (const juce::String& id) {
        return id.startsWith ("master.") && id.endsWith (".on");
    });
    juce::StringArray kept (masterSwitches);
    kept.add ("bypass");
    for (int n = 0; n < pid::numSlots; ++n)
    {
        kept.add (pid::slotTypeID (n));
        kept.add (pid::slotEnabledID (n));
    }

    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const int blockLengths[] = { maximumBlock, 1, 64, 333, 0, maximumBlock };
    juce::Random random (2026);

    for (const auto type : types)
    {
        SCOPED_TRACE (ProcessorDriver::typeName (type));
        const auto resetsBefore = ProcessorDriver::nonFiniteResets();
        if (! defaultStateOnly)
        {
            driver.set ("bypass", 0.0f);
            for (int n = 0; n < pid::numSlots; ++n)
            {
                driver.set (pid::slotTypeID (n), (float) type);
                driver.set (pid::slotEnabledID (n), 1.0f);
            }
            driver.settle();
            // Once more after the rebuild, so that the slot controls reach the new type's parameters.
            driver.randomise (random, kept);
            driver.settle();
        }

        for (const auto rate : rates)
        {
            driver.prepare (rate, maximumBlock);
            for (const bool mastersOn : { false, true })
            {
                for (const auto& id : masterSwitches)
                    driver.set (id, mastersOn ? 1.0f : 0.0f);
                driver.settle();

                for (int round = 0; round < 2; ++round)
                    for (const auto length : blockLengths)
                    {
                        driver.fillNoise (length, random);
                        RealtimeGuard guard;
                        driver.process();
                        ASSERT_TRUE (guard.isClean()) << guard.describe() << " at " << rate << " Hz, block of "
                                                      << length << ", master stages " << (mastersOn ? "on" : "off");
                        const auto bad = driver.findBadSample();
                        ASSERT_TRUE (bad.empty()) << bad << " at " << rate << " Hz, block of " << length;
                    }
            }
        }
        EXPECT_EQ (ProcessorDriver::nonFiniteResets(), resetsBefore) << "a slot's output was not finite";
    }
}
} // namespace
} // namespace tolvar::test
