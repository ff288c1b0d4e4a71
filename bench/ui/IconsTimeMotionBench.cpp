// One display frame (advance, then paint) of the animated icons of the time, space, pitch and
// motion types, at the slot scope's size (188 high) and a chain tile's (28 high), with the live
// values moving as they do while audio plays: onsets of the input twice a second, a published
// phase or sweep that moves every frame.
#include "PluginProcessor.h"
#include "ui/AnimatedIcon.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double frameSeconds = 1.0 / 60.0;

void setPlain (tolvar::TolvarAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* p = processor.effectParameters.getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void BM_IconFrame (benchmark::State& state)
{
    const auto type = (tolvar::pid::EffectType) state.range (0);
    const float height = (float) state.range (1);
    const bool customSteps = state.range (2) != 0;
    tolvar::TolvarAudioProcessor processor;
    const auto prefix = tolvar::pid::effectPrefix (0, type);
    if (customSteps)
    {
        // Throb's heaviest trace: 256 stepped custom levels and four cycles shown.
        setPlain (processor, prefix + "shape", 18.0f);
        setPlain (processor, prefix + "cstep", 1.0f);
        setPlain (processor, prefix + "cpoints", 2.0f);
        for (int i = 0; i < 256; ++i)
            setPlain (processor, prefix + "c" + juce::String (i), (float) (i % 7) / 6.0f);
        processor.modulation.readouts (0).set (1, 30.0f);
    }
    auto icon = tolvar::ui::makeAnimatedIcon (type, 0, processor.effectParameters, processor.modulation);
    if (icon == nullptr)
    {
        state.SkipWithError ("no icon");
        return;
    }
    const float width = height > 80.0f ? 236.0f : 1.55f * height;
    juce::Image image (juce::Image::ARGB, (int) std::ceil (width), (int) std::ceil (height), true);
    auto& input = processor.modulation.peakMeters (0)[0];
    auto& readouts = processor.modulation.readouts (0);
    long long frame = 0;
    for (auto _ : state)
    {
        input = frame % 30 == 0 ? -3.0f : -24.0f - (float) (frame % 3);
        readouts.set (0, (float) std::fmod (0.013 * (double) frame, 1.0));
        ++frame;
        icon->advance ((float) frameSeconds);
        juce::Graphics g (image);
        icon->paint (g, { 0.0f, 0.0f, width, height }, juce::Colour (0xff4fd1c5));
    }
    state.SetLabel (juce::String (tolvar::pid::effectKeys[(size_t) type - 1]).toStdString() + (customSteps ? " 256 steps" : ""));
    // frame_share: of a 60 Hz display frame
    state.counters["frame_share"] = benchmark::Counter ((double) state.iterations() * frameSeconds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void iconArgs (benchmark::internal::Benchmark* b)
{
    using namespace tolvar::pid;
    for (auto type : { Reverb, Reflect, Shimmer, Stutter, Slow, Reverse, Varispeed, Shuffle, Pitch, Octaver, TwinTap,
                       Splinter, Plate, Spring, Throb, Phaser, Swirl })
        for (int height : { 188, 28 })
            b->Args ({ type, height, 0 });
    for (int height : { 188, 28 })
        b->Args ({ Throb, height, 1 });
    b->ArgNames ({ "type", "height", "steps" });
}
BENCHMARK (BM_IconFrame)->Apply (iconArgs)->Unit (benchmark::kMicrosecond);
} // namespace
