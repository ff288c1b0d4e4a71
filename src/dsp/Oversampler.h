#pragma once

#include "dsp/HalfBandFir.h"
#include "dsp/HalfBandIir.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace tolvar::dsp
{
// The oversampling every shaper runs in: JUCE's half-band cascade in one of the set-ups below, with
// its latency rounded to whole samples (the FIR set-ups by HalfBandFirCascade and the IIR ones
// without a whole-sample latency by HalfBandIirCascade: JUCE's own output at a fraction of its cost). Constructed and prepared on the message thread; `up`, `down` and
// `reset` are real-time safe.
class Oversampler
{
public:
    struct Config
    {
        int channels = 2;
        int stages = 1;               // the factor is 2^stages; 0 passes the signal at its own rate
        bool fir = false;             // equiripple FIR half-bands instead of polyphase IIR ones
        bool maxQuality = false;
        bool integerLatency = false;
    };

    // Stereo polyphase IIR at twice and four times the rate: the slot shapers.
    static constexpr Config twoTimes { 2, 1, false, false, false };
    static constexpr Config fourTimes { 2, 2, false, false, false };
    // Equiripple FIR at the highest quality with a whole-sample latency: the master drive.
    static constexpr Config linearPhase (int stages) noexcept { return { 2, stages, true, true, true }; }

    explicit Oversampler (const Config& config);

    void prepare (int maximumBlockSize);
    void reset() noexcept;
    int latencySamples() const noexcept { return latency; }
    int factor() const noexcept
    {
        return fir != nullptr ? fir->factor() : iir != nullptr ? iir->factor() : static_cast<int> (oversampling.getOversamplingFactor());
    }

    juce::dsp::AudioBlock<float> up (const juce::dsp::AudioBlock<float>& block) noexcept;
    void down (juce::dsp::AudioBlock<float>& block) noexcept;

    // The buffer's first channels (at most the configured count), all its samples.
    juce::dsp::AudioBlock<float> up (juce::AudioBuffer<float>& buffer) noexcept;
    void down (juce::AudioBuffer<float>& buffer) noexcept;

private:
    juce::dsp::AudioBlock<float> channelsOf (juce::AudioBuffer<float>& buffer) const noexcept;

    int channels;
    std::unique_ptr<HalfBandFirCascade> fir;
    std::unique_ptr<HalfBandIirCascade> iir;
    juce::dsp::Oversampling<float> oversampling;   // the IIR set-ups, and passing through
    int latency = 0;
};
} // namespace tolvar::dsp
