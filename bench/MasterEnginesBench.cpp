/*
 * Times the master drive, the master compressor and the focus band by themselves, with no JUCE
 * side. Each function prepares its processor once and keeps an untouched noise block, which it
 * copies into a working buffer before every pass; otherwise a pass would be fed the output of the
 * one before. The copy is part of the measured time, and processor state carries over from pass to
 * pass.
 */
#include "MasterCompressEngine.h"
#include "MasterDriveEngine.h"
#include "effects/FocusBand.h"

#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 512;

// One 512-sample stereo block at 48 kHz; range(0) is the mode, range(1) the latency index.
void driveEngine (benchmark::State& state)
{
    tolvar::MasterSection::DriveEngine engine;
    engine.prepare (48000.0, blockSize);
    const auto source = tolvar::test::noise (2, blockSize, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto mode = static_cast<tolvar::MasterSection::DriveMode> (state.range (0));
    const int index = static_cast<int> (state.range (1));
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        engine.process (buffer, index, mode, 0.7f, 0.3f);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
// 12 modes by 2 latency indices make 24 runs.
BENCHMARK (driveEngine)->ArgsProduct ({ benchmark::CreateDenseRange (0, 11, 1), { 0, 1 } });

void compressEngine (benchmark::State& state)
{
    tolvar::MasterSection::CompressEngine engine;
    // Set ahead of prepare, so that prepare already sees it.
    engine.voicing = state.range (2) != 0;
    engine.prepare (48000.0, blockSize);
    const auto source = tolvar::test::noise (2, blockSize, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto mode = static_cast<tolvar::MasterSection::CompMode> (state.range (0));
    const int index = static_cast<int> (state.range (1));
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        engine.process (buffer, index, mode, 0.7f);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
// 4 modes, 2 latency indices and voicing off or on make 16 runs.
BENCHMARK (compressEngine)->ArgsProduct ({ benchmark::CreateDenseRange (0, 3, 1), { 0, 1 }, { 0, 1 } });

void focusBand (benchmark::State& state)
{
    tolvar::FocusBand focus;
    focus.prepare (48000.0, 8192, 61);
    const auto source = tolvar::test::noise (2, blockSize, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        focus.split (buffer, blockSize, 300.0f, 5000.0f);
        // Follows split on the same buffer, and repeats the 61 given to prepare; change the two
        // together.
        focus.merge (buffer, blockSize, 61, false);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (focusBand);
} // namespace
