#pragma once

#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"
#include "effects/OverloadFilters.h"
#include "effects/OverloadNetwork.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Overload's processing: input gain, a low cut and a tone tilt, the style's recurrent network, a
// high cut, the output gain and a one-sample delay per channel.
class OverloadCore
{
public:
    struct Settings
    {
        float drive = 0.3f, style = 0.0f, punish = 0.0f, lowCut = 0.0f, thump = 0.0f, tone = 0.5f;
        float highCut = 1.0f, steep = 0.0f, output = 1.0f, automatic = 0.0f;
    };

    // The block's gains in dB: into the network, and after it (trim and automatic output included).
    struct Gains
    {
        float inputDb, outputDb;
    };

    static Gains gains (int style, const Settings& s) noexcept;

    static constexpr double tailSeconds = 0.3;

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings) noexcept;
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    void runNetwork (int style, const float* in, float* out, int channels) noexcept;
    void updateFilters (const Settings& settings, bool force) noexcept;

    void useKernel (overload::Kernel kernel) noexcept { net.useKernel (kernel); }

    int currentStyle() const noexcept { return style; }
    const overload::FilterSections& filters() const noexcept { return sections; }
    const overload::Network& network() const noexcept { return net; }
    float inputGain() const noexcept { return inputRamp.getCurrentValue(); }
    float outputGain() const noexcept { return outputRamp.getCurrentValue(); }

private:
    void loadStyle (int newStyle) noexcept;
    void countSilence (const float* const* data, int start, int n, int channels) noexcept;

    double sampleRate = 48000.0;
    // Samples of silent input per channel, up to the tail: once the input has been silent that long,
    // the channel returns to rest, where the rounding of a slow unit's state after a note would
    // otherwise hold a constant offset for good.
    int silentRun[overload::maxChannels] {};
    int tailLength = 14400;
    overload::Network net;
    overload::FilterSections sections;
    dsp::LinearRamp inputRamp, outputRamp, toneRamp;
    int style = -1;
};

// Overload: a drive modelled by a small recurrent network per style, between table-designed filters.
class OverloadEffect final : public CoreEffect<OverloadCore>
{
public:
    // Maps a parameter suffix ("drive", "punish" ...) to its value.
    using Lookup = BoundSettings<Settings>::Lookup;

    OverloadEffect (ModulationEngine& modulation, const juce::String& prefix);

    // Over values of the caller's own (the editor's icon), asked for in the order drive, punish,
    // style, lowCut, thump, tone, highCut, steep, output, auto. A name the lookup has no value for,
    // or an empty lookup, leaves that parameter at its default.
    explicit OverloadEffect (const Lookup& lookup);

    static const EffectParameters<Settings>& parameters();

    // The network output lags its input by one sample; reporting it lets the slot align its dry path.
    int latencySamples() const override { return 1; }
    double tailSeconds() const override { return OverloadCore::tailSeconds; }

    void runNetwork (int style, const float* in, float* out, int channels) noexcept { core.runNetwork (style, in, out, channels); }
    void updateFilters (bool force) noexcept { core.updateFilters (readSettings(), force); }

    // The network's kernel is the fastest the processor has; tests and benchmarks pick each.
    void useKernel (overload::Kernel kernel) noexcept { core.useKernel (kernel); }

    const OverloadCore& processing() const noexcept { return core; }
};
} // namespace tolvar
