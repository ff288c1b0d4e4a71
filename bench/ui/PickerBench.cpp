// Opening the effect picker over the editor: the open itself and its first complete paint; and what
// the open picker costs while its tiles play.
#include "IdleCpu.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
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

// Opening the editor's own picker at a scale (in thousandths): the open, with its picture of the
// editor beneath, and the first complete paint of the window.
void BM_PickerOpenOverTheEditor (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 1000.0f;
    tolvar::TolvarAudioProcessor processor;
    tolvar::TolvarAudioProcessorEditor editor (processor);
    editor.setSize (juce::roundToInt (960.0f * scale), juce::roundToInt (668.0f * scale));
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        editor.chainView.onPickEffect (0);
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        editor.picker->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }
}
BENCHMARK (BM_PickerOpenOverTheEditor)->Arg (1000)->Arg (1667)->ArgName ("scale_permille")->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);
// The editor in a window at a scale of its design size with the picker open on slot 0, once the
// tile loops are decoded and have played through once (the longest is 4 s), so that every frame
// has been drawn at this scale.
tolvar::bench::IdleScene pickerScene (float scale)
{
    struct Scene
    {
        tolvar::TolvarAudioProcessor processor;
        std::unique_ptr<tolvar::TolvarAudioProcessorEditor> editor;
        juce::SharedResourcePointer<tolvar::ui::PickerLoops> loops;
    };
    auto scene = std::make_shared<Scene>();
    scene->processor.prepareToPlay (48000.0, 128);
    scene->editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (scene->processor);
    scene->editor->setSize (juce::roundToInt (960.0f * scale), juce::roundToInt (668.0f * scale));
    scene->editor->addToDesktop (0);
    scene->editor->setVisible (true);
    scene->editor->chainView.onPickEffect (0);
    for (int waited = 0; ! scene->loops->isReady() && waited < 20000; waited += 50)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (4500);
    return scene;
}

const bool pickerScenesAdded = tolvar::bench::addIdleScene ("picker-1.0", [] { return pickerScene (1.0f); })
                            && tolvar::bench::addIdleScene ("picker-1.333", [] { return pickerScene (1.333f); })
                            && tolvar::bench::addIdleScene ("picker-1.667", [] { return pickerScene (1.667f); });

// The open picker's cost on the message thread while its tiles play, at scales 1, 1.333 and 1.667
// (the argument in thousandths); read it against the closed editor's BM_IdleEditorMessageThreadCpu.
void BM_IdlePickerMessageThreadCpu (benchmark::State& state)
{
    const auto scene = pickerScene ((float) state.range (0) / 1000.0f);
    tolvar::bench::measureIdleMessageThread (state);
}
BENCHMARK (BM_IdlePickerMessageThreadCpu)
    ->Arg (1000)
    ->Arg (1333)
    ->Arg (1667)
    ->ArgName ("scale_permille")
    ->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
