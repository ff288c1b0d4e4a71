// One display frame of the modulation, spectral and level icons on the message thread: advance
// with live readouts moving, then paint, at the slot scope's size (188 px high) and a chain tile's
// (28 px high), as a share of a 60 Hz frame.
#include "ModulationEngine.h"
#include "PluginProcessor.h"
#include "ui/AnimatedIcon.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double frameBudgetSeconds = 1.0 / 60.0;

// The benchmark's first argument indexes this table, and its range comes from the table's size, so
// a new entry is measured without further changes.
constexpr tolvar::pid::EffectType benchedTypes[] = {
    tolvar::pid::Tremolo, tolvar::pid::Pan,      tolvar::pid::RingMod, tolvar::pid::Rotary,   tolvar::pid::Wobble,
    tolvar::pid::Mirror,  tolvar::pid::Rotate,   tolvar::pid::Twist,   tolvar::pid::SpShift,  tolvar::pid::Scatter,
    tolvar::pid::Smear,   tolvar::pid::Spread,   tolvar::pid::Stretch, tolvar::pid::SpComp,   tolvar::pid::SpReverb,
    tolvar::pid::Vocoder, tolvar::pid::Resonator, tolvar::pid::MidiCC, tolvar::pid::Transient,
};

tolvar::TolvarAudioProcessor& processor()
{
    // Built on the first call and kept for later runs, so readouts and peaks start a run with
    // whatever the previous one left.
    static tolvar::TolvarAudioProcessor shared;
    return shared;
}

void BM_IconFrame (benchmark::State& state)
{
    const auto type = benchedTypes[state.range (0)];
    const int height = (int) state.range (1), width = height > 80 ? 236 : 56;
    auto& p = processor();
    auto icon = tolvar::ui::makeAnimatedIcon (type, 0, p.effectParameters, p.modulation);
    auto& readouts = p.modulation.readouts (0);
    auto& peaks = p.modulation.peakMeters (0);
    juce::Image image (juce::Image::ARGB, width, height, true);
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        // Each readout steps at its own rate within 0 to 0.96: on frame 1, readout 0 gets 0.03 and
        // readout 1 gets 0.04.
        for (int k = 0; k < tolvar::SlotReadouts::size; ++k)
            readouts.set (k, (float) ((frame * (k + 3)) % 97) * 0.01f);
        peaks[0] = -12.0f - (float) (frame % 5);
        // The result is ignored, so every iteration paints, even if the icon reports nothing new.
        icon->advance (1.0f / 60.0f);
        juce::Graphics g (image);
        // Wipes the previous frame from the reused image; this fill is part of the measured time.
        g.fillAll (juce::Colours::black);
        icon->paint (g, { 0.0f, 0.0f, (float) width, (float) height }, juce::Colour (0xff5aa9ff));
    }
    // Names are stored from type 1 upwards, hence the minus one.
    state.SetLabel (juce::String (tolvar::pid::effectNames[(size_t) type - 1]).toStdString() + " " + std::to_string (height));
    // Inverting the rate gives elapsed time over budgeted time: 600 frames have a 10 s budget, so
    // taking 0.5 s yields 0.05.
    state.counters["frame_share"] = benchmark::Counter ((double) state.iterations() * frameBudgetSeconds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_IconFrame)
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, (int) std::size (benchedTypes) - 1, 1), { 188, 28 } })
    ->Unit (benchmark::kMicrosecond);
} // namespace
