// The chain and routing views' costs on the message thread, in real windows under Xvfb.
#include "IdleCpu.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ui/ChainView.h"
#include "ui/RoutingView.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
void put (tolvar::TolvarAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.parameters.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// A stand-in that moves on every frame, for tiles whose type has no animated icon yet.
struct SweepIcon : tolvar::ui::AnimatedIcon
{
    bool advance (float dt) override
    {
        phase = std::fmod (phase + dt, 1.0f);
        return true;
    }
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const override
    {
        g.setColour (colour);
        g.drawLine (area.getX() + phase * area.getWidth(), area.getY(), area.getX() + phase * area.getWidth(), area.getBottom(), 1.5f);
    }
    float phase = 0.0f;
};

// Nine occupied tiles, each with an animated icon: the registered ones first, stand-ins for the rest.
void BM_IdleChainViewNineAnimatedIcons (benchmark::State& state)
{
    tolvar::TolvarAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    std::vector<int> types;
    for (int t = 1; t <= tolvar::pid::numEffectTypes && types.size() < 9; ++t)
        if (tolvar::ui::makeAnimatedIcon ((tolvar::pid::EffectType) t, 0, processor.effectParameters, processor.modulation) != nullptr)
            types.push_back (t);
    const auto registered = (int) types.size();
    while (types.size() < 9)
        types.push_back (tolvar::pid::Delay);
    for (int n = 0; n < 9; ++n)
        put (processor, tolvar::pid::slotTypeID (n), (float) types[(size_t) n]);

    tolvar::ui::ChainView chain (processor.parameters, processor.modulation);
    chain.makeIcon = [&] (int slot, tolvar::pid::EffectType type) -> std::unique_ptr<tolvar::ui::AnimatedIcon> {
        if (auto icon = tolvar::ui::makeAnimatedIcon (type, slot, processor.effectParameters, processor.modulation))
            return icon;
        return type != tolvar::pid::None ? std::make_unique<SweepIcon>() : nullptr;
    };
    chain.setSize (960, 64);
    tolvar::ui::SharedTimer::FrameDriver frames (chain);   // as the editor's window drives its polls
    chain.addToDesktop (0);
    chain.setVisible (true);
    tolvar::bench::measureIdleMessageThread (state);
    state.counters["registered_icons"] = registered;
}
BENCHMARK (BM_IdleChainViewNineAnimatedIcons)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);

// One paint of the routing view with three splits (two, three and two branches), one of them
// Frequency, into an image at the design size.
void BM_RoutingViewPaintThreeSplits (benchmark::State& state)
{
    tolvar::TolvarAudioProcessor processor;
    const int branches[] = { 1, 2, 0, 1, 2, 3, 0, 1, 2 };
    for (int n = 0; n < 9; ++n)
    {
        put (processor, "route." + juce::String (n) + ".branch", (float) branches[n]);
        put (processor, tolvar::pid::slotTypeID (n), (float) (n % 2 == 0 ? tolvar::pid::Delay : tolvar::pid::Chorus));
    }
    put (processor, "split.3.mode", 1.0f);
    tolvar::TolvarAudioProcessorEditor editor (processor);
    editor.chainView.setPage (tolvar::ui::ChainView::routingPage);
    auto& view = *editor.routingView;
    view.readState();
    if (view.getSpans().size() != 3)
        state.SkipWithError ("the fixture does not make three splits");
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK (BM_RoutingViewPaintThreeSplits)->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (200);

// The open editor on the Routing page while nothing happens.
tolvar::bench::IdleScene routingPageScene()
{
    struct Scene
    {
        tolvar::TolvarAudioProcessor processor;
        std::unique_ptr<tolvar::TolvarAudioProcessorEditor> editor;
    };
    auto scene = std::make_shared<Scene>();
    scene->processor.prepareToPlay (48000.0, 128);
    scene->editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (scene->processor);
    scene->editor->chainView.setPage (tolvar::ui::ChainView::routingPage);
    scene->editor->addToDesktop (0);
    scene->editor->setVisible (true);
    return scene;
}

const bool scenesAdded = tolvar::bench::addIdleScene ("routing-page", routingPageScene);

void BM_IdleEditorRoutingPageMessageThreadCpu (benchmark::State& state)
{
    const auto scene = routingPageScene();
    tolvar::bench::measureIdleMessageThread (state);
}
BENCHMARK (BM_IdleEditorRoutingPageMessageThreadCpu)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
