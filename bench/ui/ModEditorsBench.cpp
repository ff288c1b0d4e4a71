// Idle message-thread cost of the modulation editors in a real window under Xvfb: the LFO page
// with its eight live waves, the Sequence page with 32 rows, and the two slot-envelope curve
// editors that repaint every 33 ms.
#include "IdleCpu.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ui/CurveEditor.h"

#include <benchmark/benchmark.h>

namespace
{
struct EditorScene
{
    tolvar::TolvarAudioProcessor processor;
    std::unique_ptr<tolvar::TolvarAudioProcessorEditor> editor;

    // The editor in a window on the desktop, showing one page.
    void open (tolvar::ui::ChainView::Page page)
    {
        editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->chainView.setPage (page);
    }
};

tolvar::bench::IdleScene lfoPageScene()
{
    auto scene = std::make_shared<EditorScene>();
    scene->processor.prepareToPlay (48000.0, 128);
    scene->open (tolvar::ui::ChainView::lfoPage);
    return scene;
}

// The Sequence page full of rows: 32 strips.
std::shared_ptr<EditorScene> sequencePageScene()
{
    auto scene = std::make_shared<EditorScene>();
    scene->processor.prepareToPlay (48000.0, 128);
    auto& engine = scene->processor.modulation;
    for (int slot = 0; slot < tolvar::pid::numSlots; ++slot)
        for (const auto& id : { tolvar::pid::slotMixID (slot), tolvar::pid::slotGainID (slot), tolvar::pid::slotStereoID (slot) })
            engine.addSequencerRowFor (id);
    for (int lfo = 0; engine.sequencer().rowCount() < tolvar::Sequencer::maxRows; ++lfo)
        engine.addSequencerRowFor ("lfo" + juce::String (lfo) + ".rate");
    scene->open (tolvar::ui::ChainView::sequencerPage);
    return scene;
}

std::vector<tolvar::SlotEnvelope::Node> sixtyFourNodes()
{
    std::vector<tolvar::SlotEnvelope::Node> nodes;
    for (int i = 0; i < 64; ++i)
        nodes.push_back ({ (float) i / 63.0f, (float) (i % 3) / 2.0f, 0.3f, i % 3 });
    return nodes;
}

// The slot page as the editor shows it: the effect panel, the scope and both envelope panels of
// slot 0, each curve with 64 nodes.
tolvar::bench::IdleScene slotPageScene()
{
    auto scene = std::make_shared<EditorScene>();
    scene->processor.prepareToPlay (48000.0, 128);
    const auto nodes = sixtyFourNodes();
    for (int e = 0; e < 2; ++e)
        scene->processor.modulation.envelope (e).setNodes (nodes.data(), (int) nodes.size());
    scene->open (tolvar::ui::ChainView::slotPage);
    return scene;
}

const bool scenesAdded = tolvar::bench::addIdleScene ("lfo-page", lfoPageScene)
                      && tolvar::bench::addIdleScene ("sequence-page-32-rows", [] { return tolvar::bench::IdleScene (sequencePageScene()); })
                      && tolvar::bench::addIdleScene ("slot-page-two-curves", slotPageScene);

void BM_IdleLfoPageMessageThreadCpu (benchmark::State& state)
{
    const auto scene = lfoPageScene();
    tolvar::bench::measureIdleMessageThread (state);
}
BENCHMARK (BM_IdleLfoPageMessageThreadCpu)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);

void BM_IdleSequencePage32RowsMessageThreadCpu (benchmark::State& state)
{
    const auto scene = sequencePageScene();
    tolvar::bench::measureIdleMessageThread (state);
    state.counters["rows"] = (double) scene->editor->modView->sequencerPanel->rows.size();
}
BENCHMARK (BM_IdleSequencePage32RowsMessageThreadCpu)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);

void BM_IdleSlotPageMessageThreadCpu (benchmark::State& state)
{
    const auto scene = slotPageScene();
    tolvar::bench::measureIdleMessageThread (state);
}
BENCHMARK (BM_IdleSlotPageMessageThreadCpu)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);

// Both envelopes of slot 0 at the size the slot page gives them, with a 64-node curve each.
void BM_IdleTwoCurveEditorsMessageThreadCpu (benchmark::State& state)
{
    tolvar::TolvarAudioProcessor processor;
    juce::Component window;
    window.setSize (960, 160);
    std::vector<std::unique_ptr<tolvar::ui::CurveEditor>> editors;
    for (int e = 0; e < 2; ++e)
    {
        auto& envelope = processor.modulation.envelope (e);
        const auto nodes = sixtyFourNodes();
        envelope.setNodes (nodes.data(), (int) nodes.size());
        editors.push_back (std::make_unique<tolvar::ui::CurveEditor> (envelope, processor.parameters, tolvar::pid::slotEnvPrefix (0, e)));
        editors.back()->setBounds (e * 480, 0, 478, 160);
        window.addAndMakeVisible (*editors.back());
    }
    tolvar::ui::SharedTimer::FrameDriver frames (window);   // as the editor's window drives its polls
    window.addToDesktop (0);
    window.setVisible (true);
    tolvar::bench::measureIdleMessageThread (state);
}
BENCHMARK (BM_IdleTwoCurveEditorsMessageThreadCpu)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
