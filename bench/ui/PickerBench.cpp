// Opening the effect picker over the editor: the open itself and its first complete paint.
#include "ui/EffectPicker.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
void BM_PickerOpenToFirstPaint (benchmark::State& state)
{
    const bool compact = state.range (0) != 0;
    tolvar::ui::EffectPicker picker;
    picker.setSize (compact ? 720 : 960, 668);
    juce::Image image (juce::Image::ARGB, picker.getWidth(), picker.getHeight(), true);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        picker.open (2, tolvar::pid::Delay, -1);
        {
            juce::Graphics g (image);
            picker.paintEntireComponent (g, false);
        }
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }
    state.SetLabel (compact ? "compact" : "wide");
}
BENCHMARK (BM_PickerOpenToFirstPaint)->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
} // namespace
