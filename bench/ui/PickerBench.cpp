// Opening the effect picker over the editor: the open itself and its first complete paint; and what
// the open picker costs while its tiles play.
#include "IdleCpu.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ui/EffectPicker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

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

// Opening the editor's own picker at a scale (in thousandths) with the tile loops decoded: the
// open, with its picture of the editor beneath, the first display frame, which finds the tiles'
// loops, and the first complete paint of the window. The first opening of an editor, or a later
// one of the same editor (after an opening that played).
void BM_PickerOpenOverTheEditor (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 1000.0f;
    const bool later = state.range (1) != 0;
    juce::SharedResourcePointer<tolvar::ui::PickerLoops> loops;
    loops->acquire();
    for (int waited = 0; ! loops->isReady() && waited < 20000; waited += 50)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    tolvar::TolvarAudioProcessor processor;
    std::unique_ptr<tolvar::TolvarAudioProcessorEditor> editor;
    const auto makeEditor = [&] {
        editor.reset();
        editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (processor);
        editor->setSize (juce::roundToInt (960.0f * scale), juce::roundToInt (668.0f * scale));
    };
    juce::Image image (juce::Image::ARGB, juce::roundToInt (960.0f * scale), juce::roundToInt (668.0f * scale), true);
    const auto openAndShow = [&] {
        editor->chainView.onPickEffect (0);
        editor->picker->frameAt (juce::Time::getMillisecondCounterHiRes());
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
    };
    makeEditor();
    if (later)
    {
        openAndShow();
        editor->picker->frameAt (juce::Time::getMillisecondCounterHiRes() + 100.0);
        editor->picker->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        openAndShow();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        editor->picker->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        if (! later)
        {
            state.PauseTiming();
            makeEditor();
            state.ResumeTiming();
        }
    }
    editor.reset();
    loops->release();
    state.SetLabel (later ? "later opening" : "first opening");
}
BENCHMARK (BM_PickerOpenOverTheEditor)
    ->ArgsProduct ({ { 1000, 1667 }, { 0, 1 } })
    ->ArgNames ({ "scale_permille", "later" })
    ->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);
// The editor in a window at a scale of its design size with the picker open on slot 0, once the
// tile loops are decoded and have played through once (the longest is 4 s), so that every frame
// has been drawn at this scale. Playing, a tone runs through a delay in slot 0 block by block, so
// the meters, icons and scope under the picker move as with music.
tolvar::bench::IdleScene pickerScene (float scale, bool playing = false, bool open = true)
{
    struct Scene : private juce::Timer
    {
        ~Scene() override { stopTimer(); }
        void play() { startTimer (10); }
        void timerCallback() override
        {
            juce::AudioBuffer<float> block (2, 480);
            juce::MidiBuffer midi;
            for (int i = 0; i < block.getNumSamples(); ++i, ++n)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, i, 0.3f * std::sin (0.0314f * (float) n) * (n % 24000 < 6000 ? 1.0f : 0.2f));
            processor.processBlock (block, midi);
        }

        tolvar::TolvarAudioProcessor processor;
        std::unique_ptr<tolvar::TolvarAudioProcessorEditor> editor;
        juce::SharedResourcePointer<tolvar::ui::PickerLoops> loops;
        int n = 0;
    };
    auto scene = std::make_shared<Scene>();
    scene->processor.prepareToPlay (48000.0, 480);
    if (playing)
    {
        auto* type = scene->processor.parameters.getParameter (tolvar::pid::slotTypeID (0));
        type->setValueNotifyingHost (type->convertTo0to1 ((float) tolvar::pid::Delay));
        scene->play();
    }
    scene->editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (scene->processor);
    scene->editor->setSize (juce::roundToInt (960.0f * scale), juce::roundToInt (668.0f * scale));
    scene->editor->addToDesktop (0);
    scene->editor->setVisible (true);
    if (open)
        scene->editor->chainView.onPickEffect (0);
    for (int waited = 0; ! scene->loops->isReady() && waited < 20000; waited += 50)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (4500);
    return scene;
}

const bool pickerScenesAdded = tolvar::bench::addIdleScene ("picker-1.0", [] { return pickerScene (1.0f); })
                            && tolvar::bench::addIdleScene ("picker-1.333", [] { return pickerScene (1.333f); })
                            && tolvar::bench::addIdleScene ("picker-1.667", [] { return pickerScene (1.667f); })
                            && tolvar::bench::addIdleScene ("picker-playing-1.667", [] { return pickerScene (1.667f, true); })
                            && tolvar::bench::addIdleScene ("editor-playing-1.667", [] { return pickerScene (1.667f, true, false); });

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
