#pragma once

#include "dsp/CellClock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tolvar::test
{
// Fills every channel with uniform noise in -level..level, repeatable for a seed.
inline void fillNoise (juce::AudioBuffer<float>& buffer, float level, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-level, level);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, uniform (random));
}

// A new buffer of full-scale noise.
inline juce::AudioBuffer<float> noise (int channels, int numSamples, unsigned seed)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    fillNoise (buffer, 1.0f, seed);
    return buffer;
}

// Fills every channel with a sine of the given frequency and amplitude.
inline void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
}

// The RMS level in dB of a channel over samples start .. start + length - 1.
inline float rmsDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    return 20.0f * std::log10 (std::max (buffer.getRMSLevel (channel, start, length), 1.0e-12f));
}

// A rising line whose sample value tells the frame it was recorded at: sample i holds
// i / framesPerUnit, so a time effect's output shows which input frame it plays.
constexpr float framesPerUnit = 65536.0f;

inline juce::AudioBuffer<float> frameLine (int channels, int numSamples)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, static_cast<float> (i) / framesPerUnit);
    return buffer;
}

// The input frame a played sample of a frame line came from.
inline double frameOf (const juce::AudioBuffer<float>& out, int channel, int i)
{
    return static_cast<double> (out.getSample (channel, i)) * framesPerUnit;
}

// Hands process() consecutive views of the buffer of at most blockSize samples, as the graph does.
template <typename Process>
void processInBlocks (juce::AudioBuffer<float>& buffer, int blockSize, Process&& process)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int length = std::min (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        process (view);
    }
}

// The same with views whose lengths are the given ones in turn, as host blocks of varying length cut
// a stream.
template <typename Process>
void processInCalls (juce::AudioBuffer<float>& buffer, const std::vector<int>& lengths, Process&& process)
{
    for (int start = 0, call = 0; start < buffer.getNumSamples(); ++call)
    {
        const int length = std::min (lengths[(size_t) call % lengths.size()], buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        process (view);
        start += length;
    }
}

// The calls the processor hands an effect while a host cuts the stream into blocks of the given
// lengths in turn: every block cut again at every grid line.
inline std::vector<int> cellCalls (const std::vector<int>& blockLengths, int numSamples)
{
    std::vector<int> calls;
    for (int start = 0, block = 0; start < numSamples; ++block)
    {
        const int end = std::min (numSamples, start + blockLengths[(size_t) block % blockLengths.size()]);
        for (; start < end; start += calls.back())
            calls.push_back (std::min (end, (start / dsp::cellSamples + 1) * dsp::cellSamples) - start);
    }
    return calls;
}
} // namespace tolvar::test
