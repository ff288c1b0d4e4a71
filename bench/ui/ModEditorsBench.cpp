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
// The editor in a window on the desktop, showing one page.
std::unique_ptr<tolvar::TolvarAudioProcessorEditor> openEditor (tolvar::TolvarAudioProcessor& processor, tolvar::ui::ChainView::Page page)
{
    auto editor = std::make_unique<tolvar::TolvarAudioProcessorEditor> (processor);
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->chainView.setPage (page);
    return editor;
}

void BM_IdleLfoPageMessageThreadCpu (benchmark::State& state)
{
    tolvar::TolvarAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    auto editor = openEditor (processor, tolvar::ui::ChainView::lfoPage);
    tolvar::bench::measureIdleMessageThread (state);
    editor.reset();
}
BENCHMARK (BM_IdleLfoPageMessageThreadCpu)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);

// The Sequence page full of rows: 32 strips, each grid on its own 33 ms timer.
void BM_IdleSequencePage32RowsMessageThreadCpu (benchmark::State& state)
{
    tolvar::TolvarAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    auto& engine = processor.modulation;
    for (int slot = 0; slot < tolvar::pid::numSlots; ++slot)
        for (const auto& id : { tolvar::pid::slotMixID (slot), tolvar::pid::slotGainID (slot), tolvar::pid::slotStereoID (slot) })
            engine.addSequencerRowFor (id);
    for (int lfo = 0; engine.sequencer().rowCount() < tolvar::Sequencer::maxRows; ++lfo)
        engine.addSequencerRowFor ("lfo" + juce::String (lfo) + ".rate");
    auto editor = openEditor (processor, tolvar::ui::ChainView::sequencerPage);
    tolvar::bench::measureIdleMessageThread (state);
    state.counters["rows"] = (double) editor->modView->sequencerPanel->rows.size();
    editor.reset();
}
BENCHMARK (BM_IdleSequencePage32RowsMessageThreadCpu)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);

// The slot page as the editor shows it: the effect panel, the scope and both envelope panels of
// slot 0, each curve with 64 nodes.
void BM_IdleSlotPageMessageThreadCpu (benchmark::State& state)
{
    tolvar::TolvarAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    for (int e = 0; e < 2; ++e)
    {
        std::vector<tolvar::SlotEnvelope::Node> nodes;
        for (int i = 0; i < 64; ++i)
            nodes.push_back ({ (float) i / 63.0f, (float) (i % 3) / 2.0f, 0.3f, i % 3 });
        processor.modulation.envelope (e).setNodes (nodes.data(), (int) nodes.size());
    }
    auto editor = openEditor (processor, tolvar::ui::ChainView::slotPage);
    tolvar::bench::measureIdleMessageThread (state);
    editor.reset();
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
        std::vector<tolvar::SlotEnvelope::Node> nodes;
        for (int i = 0; i < 64; ++i)
            nodes.push_back ({ (float) i / 63.0f, (float) (i % 3) / 2.0f, 0.3f, i % 3 });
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
