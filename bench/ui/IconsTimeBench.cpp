// The dynamics and time icons on the message thread: one display frame (advance and paint) per
// icon at the slot scope's size and at a chain tile's, with live levels that change every frame so
// the icons that follow them do their full work; and the idle editor with nine of them in the
// chain and one in the scope.
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ui/AnimatedIcon.h"
#include "IdleCpu.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
constexpr double frameBudgetSeconds = 1.0 / 60.0;

constexpr std::array<tolvar::pid::EffectType, 15> iconTypes {
    tolvar::pid::Comp,    tolvar::pid::Compress, tolvar::pid::Gate,        tolvar::pid::Limiter,  tolvar::pid::Loudness,
    tolvar::pid::Clipper, tolvar::pid::Gain,     tolvar::pid::Duck,        tolvar::pid::Crush,    tolvar::pid::Delay,
    tolvar::pid::DubEcho, tolvar::pid::EchoChamber, tolvar::pid::Granular, tolvar::pid::Doubler, tolvar::pid::FreqShift,
};

// range(0): index into iconTypes; range(1): the area's height (188 the scope, 28 a tile).
void BM_IconFrame (benchmark::State& state)
{
    const auto type = iconTypes[(size_t) state.range (0)];
    const int height = (int) state.range (1);
    const int width = height == 188 ? 236 : 44;
    tolvar::TolvarAudioProcessor processor;
    auto icon = tolvar::ui::makeAnimatedIcon (type, 0, processor.effectParameters, processor.modulation);
    auto& levels = processor.modulation.peakMeters (0);
    juce::Image image (juce::Image::ARGB, width, height, true);
    int frame = 0;
    for (auto _ : state)
    {
        // A level that rises every half second, so onsets come and dots move.
        const float db = (frame++ % 30) < 2 ? -6.0f : -30.0f - 0.01f * (float) (frame % 7);
        levels[0].store (db);
        levels[1].store (db - 1.0f);
        icon->advance (1.0f / 60.0f);
        juce::Graphics g (image);
        icon->paint (g, { 0.0f, 0.0f, (float) width, (float) height }, juce::Colour (0xff4fd1c5));
    }
    state.SetLabel (juce::String (tolvar::pid::effectKeys[(size_t) type - 1]).toStdString() + (height == 188 ? " scope" : " tile"));
    state.counters["frame_share"] = benchmark::Counter ((double) state.iterations() * frameBudgetSeconds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_IconFrame)
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, (int) iconTypes.size() - 1, 1), { 188, 28 } })
    ->Unit (benchmark::kMicrosecond);

// The open editor at rest with these icons in all nine slots (the scope shows slot 0's): every
// icon settles, so the frames cost a few comparisons each. range(0) is the scope's mode: 0 shows
// the icon alone, 1 also analyses the slot's spectrum on every frame.
tolvar::bench::IdleScene nineIconsScene (int scopeMode)
{
    struct Scene
    {
        tolvar::TolvarAudioProcessor processor;
        std::unique_ptr<tolvar::TolvarAudioProcessorEditor> editor;
    };
    auto scene = std::make_shared<Scene>();
    auto& processor = scene->processor;
    processor.prepareToPlay (48000.0, 128);
    processor.scopeMode = scopeMode;
    for (int slot = 0; slot < tolvar::pid::numSlots; ++slot)
    {
        auto* p = processor.parameters.getParameter (tolvar::pid::slotTypeID (slot));
        p->setValueNotifyingHost (p->convertTo0to1 ((float) iconTypes[(size_t) slot]));
    }
    scene->editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (processor);
    scene->editor->addToDesktop (0);
    scene->editor->setVisible (true);
    return scene;
}

const bool scenesAdded = tolvar::bench::addIdleScene ("nine-icons-scope-off", [] { return nineIconsScene (0); })
                      && tolvar::bench::addIdleScene ("nine-icons-spectrum", [] { return nineIconsScene (1); });

void BM_IdleEditorWithNineIcons (benchmark::State& state)
{
    const auto scene = nineIconsScene ((int) state.range (0));
    tolvar::bench::measureIdleMessageThread (state);
}
BENCHMARK (BM_IdleEditorWithNineIcons)->Arg (0)->Arg (1)->ArgName ("scopeMode")->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
