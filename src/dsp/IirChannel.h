#pragma once

#include <juce_dsp/juce_dsp.h>

namespace tolvar::dsp
{
// Runs one channel of a buffer through an IIR filter in place. Block processing flushes the
// filter's tiny states to zero afterwards, so a decaying tail never turns denormal.
inline void filterChannel (juce::dsp::IIR::Filter<float>& filter, juce::AudioBuffer<float>& buffer, int channel) noexcept
{
    juce::dsp::AudioBlock<float> block (buffer);
    auto single = block.getSingleChannelBlock (static_cast<size_t> (channel));
    filter.process (juce::dsp::ProcessContextReplacing<float> (single));
}
} // namespace tolvar::dsp
