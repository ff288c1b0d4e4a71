#include "support/ProcessorDriver.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// One bad sample from upstream (NaN, an infinity or a huge value) in a quiet sine, with one effect
// type in the first slot at its defaults and at random settings: the process must survive it, and
// once the effect's latency and tail have passed the output must be finite, stay so, and, after NaN or
// an infinity, not be left silent.
namespace tolvar::test
{
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr float sineLevel = 0.1f;   // -20 dBFS
constexpr double heldForGood = 30.0;   // the longest tail the processor reports

struct Rendering
{
    juce::AudioBuffer<float> output;
    int resetsAfterTail = 0;
    std::string firstBad;
};

class NonFiniteInput : public testing::TestWithParam<int>
{
protected:
    ProcessorDriver driver;
    double tail = 0.0;

    void SetUp() override
    {
        driver.set (pid::slotTypeID (0), static_cast<float> (GetParam()));
        driver.set (pid::slotEnabledID (0), 1.0f);
        driver.settle();
    }

    void randomiseEffect (juce::Random& random)
    {
        const auto prefix = pid::effectPrefix (0, static_cast<pid::EffectType> (GetParam()));
        for (auto* parameter : driver.processor.effectHost.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID().startsWith (prefix))
                    ranged->setValueNotifyingHost (random.nextFloat());
        driver.settle();
    }

    // The sine from a fresh start, with the bad value in the left channel at the start of the
    // second block (or nowhere). The effect may hold the bad sample for up to its latency and tail (a
    // reversed slice plays it back later); its slot is reset then and starts afresh, so from there on
    // the output must be finite and sound again. That output, one more latency and tail and a tenth of
    // a second, is returned.
    Rendering render (float bad, bool withBad)
    {
        driver.prepare (rate, block);
        const int windowBlocks = static_cast<int> (std::ceil (0.1 * rate / block));
        int firstChecked = 0, total = 1;
        Rendering result;
        int resetsBefore = 0;
        for (int b = 0; b < total; ++b)
        {
            driver.buffer.setSize (driver.buffer.getNumChannels(), block, false, false, true);
            driver.buffer.clear();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    driver.buffer.setSample (c, i, sineLevel * std::sin (juce::MathConstants<float>::twoPi * 441.0f
                                                                         * static_cast<float> (b * block + i) / static_cast<float> (rate)));
            if (withBad && b == 1)
                driver.buffer.setSample (0, 0, bad);
            if (b > 0 && b == firstChecked)
                resetsBefore = ProcessorDriver::nonFiniteResets();
            driver.process();
            if (b == 0)
            {
                // Read once the first block has applied the settings.
                tail = driver.processor.getTailLengthSeconds();
                const int tailBlocks = static_cast<int> (std::ceil ((tail * rate + driver.processor.getLatencySamples()) / block));
                firstChecked = 2 + tailBlocks;
                total = 2 + 2 * tailBlocks + windowBlocks;
                result.output.setSize (2, (total - firstChecked) * block);
            }
            if (b > 0 && b >= firstChecked)
            {
                if (result.firstBad.empty())
                {
                    result.firstBad = driver.findBadSample();
                    if (! result.firstBad.empty())
                        result.firstBad += " in block " + std::to_string (b);
                }
                for (int c = 0; c < 2; ++c)
                    result.output.copyFrom (c, (b - firstChecked) * block, driver.buffer, c, 0, block);
            }
        }
        result.resetsAfterTail = ProcessorDriver::nonFiniteResets() - resetsBefore;
        return result;
    }

    void expectRecovers (const char* setting)
    {
        const auto clean = render (0.0f, false);
        const float cleanDb = rmsDb (clean.output, 0, 0, clean.output.getNumSamples());
        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 1.0e30f })
        {
            SCOPED_TRACE (juce::String (setting) + ", bad sample " + juce::String (bad) + ", tail " + juce::String (tail) + " s");
            const auto hit = render (bad, true);
            EXPECT_TRUE (hit.firstBad.empty()) << hit.firstBad;
            EXPECT_EQ (hit.resetsAfterTail, 0) << "the slot's output was still not finite after the tail";
            // Against a fresh run's level: a state the bad sample spoiled may also leave the effect mute.
            // A huge finite sample is a real peak, which a dynamics effect may still be ducking; an
            // effect that holds its sound for good (a frozen loop) was emptied by the reset.
            if (hit.firstBad.empty() && ! std::isfinite (bad) && tail < heldForGood && cleanDb > -80.0f)
            {
                EXPECT_GT (rmsDb (hit.output, 0, 0, hit.output.getNumSamples()), cleanDb - 20.0f) << "fresh run at " << cleanDb << " dB";
            }
        }
    }
};

TEST_P (NonFiniteInput, OneBadSampleInASineLeavesTheOutputFiniteAfterTheTail)
{
    expectRecovers ("defaults");
    juce::Random random (GetParam());
    for (int setting = 1; setting <= 2; ++setting)
    {
        randomiseEffect (random);
        expectRecovers (setting == 1 ? "random setting 1" : "random setting 2");
    }
}

INSTANTIATE_TEST_SUITE_P (EveryType, NonFiniteInput, testing::ValuesIn (ProcessorDriver::registeredTypes()),
                          [] (const testing::TestParamInfo<int>& type) {
                              return juce::String (ProcessorDriver::typeName (type.param)).retainCharacters (
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789").toStdString()
                                   + "_" + std::to_string (type.param);
                          });
} // namespace
} // namespace tolvar::test
