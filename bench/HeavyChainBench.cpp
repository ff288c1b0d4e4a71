#include "ProcessorChain.h"

#include <iterator>

// The nine effect types that cost most when they were last ranked, one per slot at their defaults,
// and every master stage on, at 48 kHz in 128-sample blocks. Unlike fullChainWorstCase, which ranks
// the registered types anew on every run (a loaded machine reorders them), the chain is fixed, so
// two versions can be compared. "realtime_share" is the block time over the block's duration.
namespace
{
using tolvar::test::ProcessorDriver;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

void heavyEffectsChain (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    using namespace tolvar::pid;
    constexpr EffectType chain[] { Distortion, Valve, Octaver, Pummel, Rotary, Tape, Wavefolder, Ensemble, Sat };
    static_assert (std::size (chain) == numSlots);

    ProcessorDriver driver;
    std::string label;
    for (int n = 0; n < numSlots; ++n)
    {
        driver.set (slotTypeID (n), static_cast<float> (chain[n]));
        driver.set (slotEnabledID (n), 1.0f);
        label += (n > 0 ? ", " : "") + ProcessorDriver::typeName (chain[n]);
    }
    tolvar::bench::switchOnMasterStages (driver);
    driver.settle();
    driver.prepare (sampleRate, blockSize);
    state.SetLabel (label);
    tolvar::bench::timeProcessorBlocks (state, driver, blockSize, sampleRate);
}
BENCHMARK (heavyEffectsChain)->Unit (benchmark::kMicrosecond)->UseRealTime();
} // namespace
