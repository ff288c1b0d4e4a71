// The editor's costs on the message thread, in a real window under Xvfb: the time from construction
// to the first complete paint, and the CPU the open editor takes while nothing happens.
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "IdleCpu.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <ctime>

namespace
{
void BM_EditorOpenToFirstPaint (benchmark::State& state)
{
    tolvar::TolvarAudioProcessor processor;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (processor);
        auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize (image);
        state.SetIterationTime (seconds);
        editor.reset();
    }
}
BENCHMARK (BM_EditorOpenToFirstPaint)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);

void putType (tolvar::TolvarAudioProcessor& processor, int slot, int type)
{
    auto* p = processor.parameters.getParameter (tolvar::pid::slotTypeID (slot));
    p->setValueNotifyingHost (p->convertTo0to1 ((float) type));
}

// The editor in a window with slot 0 of a type (0: empty).
tolvar::bench::IdleScene editorScene (int type)
{
    struct Scene
    {
        tolvar::TolvarAudioProcessor processor;
        std::unique_ptr<tolvar::TolvarAudioProcessorEditor> editor;
    };
    auto scene = std::make_shared<Scene>();
    scene->processor.prepareToPlay (48000.0, 128);
    putType (scene->processor, 0, type);
    scene->editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (scene->processor);
    scene->editor->addToDesktop (0);
    scene->editor->setVisible (true);
    return scene;
}

// What the message loop itself costs with a plain window of the editor's size open, for comparison.
tolvar::bench::IdleScene plainWindowScene()
{
    auto window = std::make_shared<juce::Component>();
    window->setSize (960, 668);
    window->addToDesktop (0);
    window->setVisible (true);
    return window;
}

const bool scenesAdded = tolvar::bench::addIdleScene ("plain-window", plainWindowScene)
                      && tolvar::bench::addIdleScene ("editor", [] { return editorScene (0); })
                      && tolvar::bench::addIdleScene ("editor-echo-chamber", [] { return editorScene (tolvar::pid::EchoChamber); })
                      && tolvar::bench::addIdleScene ("editor-twin-filter", [] { return editorScene (tolvar::pid::TwinFilter); });

// The idle editor with an empty slot 0, and with the panels of two types that bring a rule timer,
// badges and choice stacks.
void BM_IdleEditorMessageThreadCpu (benchmark::State& state)
{
    const auto scene = editorScene ((int) state.range (0));
    tolvar::bench::measureIdleMessageThread (state);
}
BENCHMARK (BM_IdleEditorMessageThreadCpu)
    ->Arg (0)
    ->Arg (tolvar::pid::EchoChamber)
    ->Arg (tolvar::pid::TwinFilter)
    ->ArgName ("type")
    ->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);

// One rebuild of the slot panel (controls, rules, strip) for a type in a layout; the densest lists
// are the echo chamber's 53 controls and the twin tap's 31.
void BM_SlotPanelRebuild (benchmark::State& state)
{
    tolvar::TolvarAudioProcessor processor;
    putType (processor, 0, (int) state.range (0));
    auto editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (processor);
    editor->setSize (state.range (1) != 0 ? 1400 : 960, state.range (1) != 0 ? 700 : 668);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        editor->rebuildSlotPanel();
        editor->resized();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    editor.reset();
}
BENCHMARK (BM_SlotPanelRebuild)
    ->ArgsProduct ({ { tolvar::pid::EchoChamber, tolvar::pid::TwinTap }, { 0, 1 } })
    ->ArgNames ({ "type", "wide" })
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (20);

void BM_IdlePlainWindowMessageThreadCpu (benchmark::State& state)
{
    const auto scene = plainWindowScene();
    tolvar::bench::measureIdleMessageThread (state);
}
BENCHMARK (BM_IdlePlainWindowMessageThreadCpu)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);

class BenchApplication : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "tolvar_editor_bench"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void systemRequestedQuit() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}
    void shutdown() override {}
    // --idle_scene=<name> [--idle_seconds=<s>] measures one scene in this application's message
    // loop; --idle_scene=list names them.
    void initialise (const juce::String& commandLine) override
    {
        const auto argument = [&] (const char* name) {
            return commandLine.fromFirstOccurrenceOf (name, false, false).upToFirstOccurrenceOf (" ", false, false);
        };
        const auto scene = argument ("--idle_scene=");
        if (scene == "list")
        {
            for (const auto& [name, make] : tolvar::bench::idleScenes())
                std::printf ("%s\n", name.c_str());
            std::fflush (stdout);
            std::_Exit (0);
        }
        if (scene.isNotEmpty())
        {
            if (tolvar::bench::idleScenes().count (scene.toStdString()) == 0)
            {
                std::printf ("no idle scene \"%s\" (--idle_scene=list names them)\n", scene.toRawUTF8());
                std::fflush (stdout);
                std::_Exit (1);
            }
            const auto seconds = argument ("--idle_seconds=").getDoubleValue();
            idleRun = std::make_unique<tolvar::bench::IdleSceneRun> (scene.toStdString(), seconds > 0.0 ? seconds : 10.0);
            return;
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        std::fflush (stdout);
        std::_Exit (0);   // see the UI tests' main: X11 can swallow the quit message
    }

private:
    std::unique_ptr<tolvar::bench::IdleSceneRun> idleRun;
};

juce::JUCEApplicationBase* createApplication()
{
    return new BenchApplication();
}
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
