#include "ProcessorChain.h"

#include <iterator>

// The modulation tick as the processor runs it, at 48 kHz in 128-sample host blocks, on the
// processor's own engine with a session loaded: the default sound, the nine heaviest effect types
// in all nine slots, and the factory program whose tick costs most. One iteration is one host block
// ticked in sub-blocks of sub samples, the first forced as the processor forces it, so sub:128 is a
// block without cuts and sub:32 what ticking on a 32-sample grid costs. "realtime_share" is the
// block's ticks over the block's duration; processBlockOf/<session> times the whole block beside it.
namespace
{
using tolvar::test::ProcessorDriver;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

// Of the programs with the most modulation (two of routes, sequencer rows and slot envelopes), the
// one whose forced tick measured dearest: a slot envelope on a ring modulator's frequency, four slots.
// The processor cuts its blocks at the key window (48 samples at 48 kHz) to follow the envelope.
constexpr const char* dearestProgram = "Geared Piston";

enum Session { defaultSound, nineSlots, dearest };
const char* const sessionNames[] { "default sound", "nine slots", dearestProgram };

void load (ProcessorDriver& driver, Session session)
{
    if (session == nineSlots)
    {
        for (int n = 0; n < tolvar::pid::numSlots; ++n)
        {
            driver.set (tolvar::pid::slotTypeID (n), static_cast<float> (tolvar::bench::heavyChain[n]));
            driver.set (tolvar::pid::slotEnabledID (n), 1.0f);
        }
    }
    else if (session == dearest)
    {
        const auto names = driver.processor.presets.programNames();
        driver.processor.setCurrentProgram (names->indexOf (dearestProgram));
    }
    driver.settle();
    driver.prepare (sampleRate, blockSize);
    // A few blocks, so that the sources run and the records in play are the session's.
    juce::Random random (5);
    for (int b = 0; b < 16; ++b)
    {
        driver.fillNoise (blockSize, random);
        driver.process();
    }
}

void modulationTickOf (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto session = static_cast<Session> (state.range (0));
    const int sub = static_cast<int> (state.range (1));
    ProcessorDriver driver;
    load (driver, session);
    state.SetLabel (sessionNames[session]);
    auto& modulation = driver.processor.modulation;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int pos = 0; pos < blockSize; pos += sub)
            modulation.tick (std::min (sub, blockSize - pos), pos == 0);
    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    state.counters["realtime_share"] = elapsed / ((double) state.iterations() * blockSize / sampleRate);
}
BENCHMARK (modulationTickOf)
    ->ArgsProduct ({ { defaultSound, nineSlots, dearest }, { 128, 64, 32, 16 } })
    ->ArgNames ({ "session", "sub" })
    ->Unit (benchmark::kMicrosecond);

void processBlockOf (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto session = static_cast<Session> (state.range (0));
    ProcessorDriver driver;
    load (driver, session);
    state.SetLabel (sessionNames[session]);
    tolvar::bench::timeProcessorBlocks (state, driver, blockSize, sampleRate);
}
BENCHMARK (processBlockOf)->DenseRange (defaultSound, dearest)->ArgNames ({ "session" })->Unit (benchmark::kMicrosecond);
} // namespace

