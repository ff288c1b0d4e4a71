#include "effects/Overload.h"
#include "RealtimeShare.h"
#include "support/TestSignals.h"

#include <array>
#include <atomic>

namespace
{
using namespace tolvar;

// One stereo 128-sample block at 48 kHz through Overload, one run per style (range 0) and network
// kernel (range 1: 0 portable, 1 eight lanes), driven hard so the network works on a full signal.
void processOverload (benchmark::State& state)
{
    static std::array<std::atomic<float>, 2> values {};
    values[0] = 0.8f;                                   // drive
    values[1] = static_cast<float> (state.range (0));   // style
    OverloadEffect effect ([] (const juce::String& name) -> const std::atomic<float>* {
        return name == "drive" ? &values[0] : name == "style" ? &values[1] : nullptr;
    });
    const auto kernel = state.range (1) == 0 ? overload::Kernel::portable : overload::Kernel::wide;
    if (! overload::kernelAvailable (kernel))
    {
        state.SkipWithError ("no AVX2 on this processor");
        return;
    }
    effect.useKernel (kernel);
    effect.prepare (48000.0, 128);
    bench::timeEffectBlocks (state, effect, test::noise (2, 128, 1), 48000.0, [] (long long) {});
}

BENCHMARK (processOverload)->ArgNames ({ "style", "wide" })->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 0, 1 } });
} // namespace
