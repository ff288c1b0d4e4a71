// The character icons on the message thread: advance plus paint of one frame at the slot scope's
// size (188 pixels high) and a chain tile's (28 high), each frame with its main knob moving (and the
// effect's live feed running), and once settled, where advance should cost next to nothing.
#include "EffectParameterHost.h"
#include "ModulationEngine.h"
#include "effects/EffectRegistry.h"
#include "ui/AnimatedIcon.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace tolvar;
constexpr double frameBudgetSeconds = 1.0 / 60.0;

// One type's parameters in slot 0 with an engine over them, as a processor holds them.
struct IconBench
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    explicit IconBench (pid::EffectType t)
        : type (t), hostTree (hostProcessor, nullptr, "Host", Layout {}), effectTree (effectProcessor, nullptr, "Effects", layoutOf (t)),
          engine (std::make_unique<ModulationEngine> (hostTree, effectTree, tempo))
    {
    }
    ~IconBench() { engine.reset(); }

    static Layout layoutOf (pid::EffectType t)
    {
        Layout layout;
        addEffectParameters (t, layout, pid::effectPrefix (0, t));
        return layout;
    }

    // The knob between its range's ends, as a drag would leave it, published as the engine would.
    void move (const juce::String& name, float fraction)
    {
        auto* parameter = effectTree.getParameter (pid::effectPrefix (0, type) + name);
        if (parameter == nullptr)
            return;
        parameter->setValueNotifyingHost (fraction);
        if (auto* record = engine->findRecord (pid::effectPrefix (0, type) + name))
            record->display = effectTree.getRawParameterValue (pid::effectPrefix (0, type) + name)->load();
    }

    // A block's worth of live data: counters and phases move, levels and statistics wobble.
    void feed (int frame)
    {
        auto& r = engine->readouts (0);
        const float wobble = (frame % 2 == 0) ? 0.5f : 0.45f;
        for (int i = 0; i < SlotReadouts::size; ++i)
            r.set (i, wobble * (float) (i + 1) * 0.1f);
        r.set (pid::Utility == type ? 3 : 2, (float) (frame % 60000));
        r.set (1, pid::Noise == type ? (float) (frame % 60000) : r.get (1));
        engine->peakMeters (0)[0] = -12.0f + wobble;
        engine->peakMeters (0)[1] = -14.0f + wobble;
    }

    pid::EffectType type;
    TempoProvider tempo;
    EffectParameterHost hostProcessor, effectProcessor;
    juce::AudioProcessorValueTreeState hostTree, effectTree;
    std::unique_ptr<ModulationEngine> engine;
};

struct Subject
{
    pid::EffectType type;
    const char* knob;
};
constexpr Subject subjects[] = {
    { pid::Sat, "drive" },     { pid::Wavefolder, "fold" },  { pid::Pummel, "crush" },      { pid::Overload, "drive" },
    { pid::Valve, "input" },   { pid::Noise, "level" },      { pid::Multiband, "lowGain" }, { pid::TwinFilter, "freq1" },
    { pid::Vinyl, "wow" },     { pid::Tape, "hiss" },        { pid::Magnetic, "amount" },   { pid::Utility, "" },
    { pid::LowShelf, "gain" }, { pid::Bell, "freq" },        { pid::HighShelf, "q" },       { pid::ToneEQ, "lowCut" },
    { pid::Notch, "freq" },
};

void BM_CharacterIconFrame (benchmark::State& state)
{
    const auto& subject = subjects[state.range (0)];
    const int height = (int) state.range (1);
    const bool moving = state.range (2) != 0;
    IconBench bench (subject.type);
    auto icon = ui::makeAnimatedIcon (subject.type, 0, bench.effectTree, *bench.engine);
    if (icon == nullptr)
    {
        state.SkipWithError ("no icon");
        return;
    }
    const int width = height * 236 / 188;
    juce::Image image (juce::Image::ARGB, width, height, true);
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);
    for (int f = 0; f < 240 && icon->advance (1.0f / 60.0f); ++f) {}

    int frame = 0;
    for (auto _ : state)
    {
        if (moving)
        {
            bench.move (subject.knob, (frame / 30) % 2 == 0 ? 0.3f : 0.7f);
            bench.feed (frame);
        }
        ++frame;
        if (icon->advance (1.0f / 60.0f))   // a settled icon asks for no repaint
        {
            juce::Graphics g (image);
            icon->paint (g, area, juce::Colour (0xff4fd1c5));
        }
    }
    state.SetLabel (juce::String (pid::effectKeys[(size_t) subject.type - 1]).toStdString() + (moving ? " moving" : " settled"));
    state.counters["frame_share"] = benchmark::Counter ((double) state.iterations() * frameBudgetSeconds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_CharacterIconFrame)
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, (int) std::size (subjects) - 1, 1), { 188, 28 }, { 1, 0 } })
    ->Unit (benchmark::kMicrosecond);
} // namespace
