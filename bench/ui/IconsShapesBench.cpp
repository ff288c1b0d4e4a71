// The modulation, filter, spectral and distortion icons on the message thread: one moving frame
// (advance with a knob's modulated value changing, then paint) at the slot scope's size and at a
// chain tile's size, as a share of a 60 Hz display frame.
#include "ModulationEngine.h"
#include "PluginProcessor.h"
#include "ui/AnimatedIcon.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double frameBudgetSeconds = 1.0 / 60.0;

struct Row
{
    tolvar::pid::EffectType type;
    const char* knob;   // a parameter whose modulated value the frame moves
    float low, high;
};

const Row rows[] = {
    { tolvar::pid::AutoPan, "depth", 0.3f, 0.7f },      { tolvar::pid::Chorus, "depth", 0.3f, 0.7f },
    { tolvar::pid::Ensemble, "depth", 0.3f, 0.7f },     { tolvar::pid::FM, "depth", 0.3f, 0.7f },
    { tolvar::pid::Flanger, "depth", 0.3f, 0.7f },      { tolvar::pid::EQ, "band1.gain", -6.0f, 6.0f },
    { tolvar::pid::FilterLadder, "cutoff", 400.0f, 4000.0f }, { tolvar::pid::DualFilter, "freq", 400.0f, 4000.0f },
    { tolvar::pid::Formant, "shift", -3.0f, 3.0f },     { tolvar::pid::Comb, "feedback", 0.3f, 0.7f },
    { tolvar::pid::Bandpass, "center", 400.0f, 4000.0f }, { tolvar::pid::Cascade, "center", 400.0f, 4000.0f },
    { tolvar::pid::Corrupt, "amount", 0.3f, 0.7f },     { tolvar::pid::Lofi, "factor", 0.3f, 0.7f },
    { tolvar::pid::Distortion, "drive", 30.0f, 70.0f },
};

tolvar::TolvarAudioProcessor& processor()
{
    static tolvar::TolvarAudioProcessor p;
    return p;
}

void BM_ShapeIconFrame (benchmark::State& state)
{
    const auto& row = rows[state.range (0)];
    const int height = (int) state.range (1), width = height == 188 ? 236 : 44;
    auto& p = processor();
    auto icon = tolvar::ui::makeAnimatedIcon (row.type, 0, p.effectParameters, p.modulation);
    auto* record = p.modulation.findRecord (tolvar::pid::effectPrefix (0, row.type) + row.knob);
    if (icon == nullptr || record == nullptr)
    {
        state.SkipWithError ("no icon or no record");
        return;
    }
    juce::Image image (juce::Image::ARGB, width, height, true);
    const juce::Rectangle<float> area { 0.0f, 0.0f, (float) width, (float) height };
    bool high = false;
    for (auto _ : state)
    {
        record->display.store ((high = ! high) ? row.high : row.low, std::memory_order_relaxed);
        benchmark::DoNotOptimize (icon->advance (1.0f / 60.0f));
        juce::Graphics g (image);
        icon->paint (g, area, juce::Colour (0xff5aa9ff));
    }
    state.SetLabel (juce::String (tolvar::pid::effectKeys[(size_t) row.type - 1]).toStdString() + (height == 188 ? " scope" : " tile"));
    // frame_share: of a 60 Hz frame
    state.counters["frame_share"] = benchmark::Counter ((double) state.iterations() * frameBudgetSeconds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_ShapeIconFrame)
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, (int) std::size (rows) - 1, 1), { 188, 28 } })
    ->Unit (benchmark::kMicrosecond);

// A settled icon: what each of the nine tiles and the scope cost per frame when nothing moves.
void BM_ShapeIconSettledFrame (benchmark::State& state)
{
    const auto& row = rows[state.range (0)];
    auto& p = processor();
    auto icon = tolvar::ui::makeAnimatedIcon (row.type, 0, p.effectParameters, p.modulation);
    for (int i = 0; i < 600 && icon->advance (1.0f / 60.0f); ++i) {}
    for (auto _ : state)
        benchmark::DoNotOptimize (icon->advance (1.0f / 60.0f));
    state.SetLabel (tolvar::pid::effectKeys[(size_t) row.type - 1]);
}
BENCHMARK (BM_ShapeIconSettledFrame)->DenseRange (0, (int) std::size (rows) - 1, 1)->Unit (benchmark::kNanosecond);
} // namespace
