#pragma once

#include "HostedChecks.h"
#include "support/ReferenceSignals.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Factory programs rendered through the built VST3 with the host cutting the same input into
// blocks of different lengths, and how far the renders are apart.
namespace tolvar::test::blocksize
{
// How a host cuts the stream: the maximum it declares and the length of each block in turn.
struct BlockPlan
{
    const char* name;
    int declared;
    std::function<int (juce::Random&)> nextLength;
};

inline const std::vector<BlockPlan>& blockPlans()
{
    static const std::vector<BlockPlan> plans {
        { "32", 32, [] (juce::Random&) { return 32; } },
        { "517", 517, [] (juce::Random&) { return 517; } },
        { "2048", 2048, [] (juce::Random&) { return 2048; } },
        { "random 1-4096", 4096, [] (juce::Random& random) { return 1 + random.nextInt (4096); } },
    };
    return plans;
}

// A fresh instance, told it renders offline so that what a program load hands to the plug-in's
// message thread is in before the first block however fast the render runs, with the program
// loaded and then prepared as a host prepares before it plays.
inline juce::AudioBuffer<float> render (int program, double sampleRate, const BlockPlan& plan,
                                        const juce::AudioBuffer<float>& input, juce::String& error)
{
    auto plugin = loadVst3 (sampleRate, plan.declared, error);
    if (plugin == nullptr)
        return {};
    plugin->setNonRealtime (true);
    plugin->setCurrentProgram (program);
    awaitPluginMessages (*plugin);
    prepareStereo (*plugin, sampleRate, plan.declared);
    plugin->reset();

    juce::AudioBuffer<float> output (2, input.getNumSamples());
    juce::AudioBuffer<float> block (bufferChannels (*plugin), plan.declared);
    juce::MidiBuffer midi;
    juce::Random lengths (63);
    for (int start = 0; start < input.getNumSamples();)
    {
        const int length = std::min (plan.nextLength (lengths), input.getNumSamples() - start);
        block.setSize (block.getNumChannels(), length, false, false, true);
        block.clear();
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, start, length);
        midi.clear();
        plugin->processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, start, block, c, 0, length);
        start += length;
    }
    plugin->releaseResources();
    destroyOnHostMessageThread (std::move (plugin));
    return output;
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

inline double rms (const juce::AudioBuffer<float>& a)
{
    double sum = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            sum += (double) a.getSample (c, i) * a.getSample (c, i);
    return std::sqrt (sum / std::max (1, a.getNumChannels() * a.getNumSamples()));
}

// The residual's RMS over both channels and the whole render, in dB of the louder render's RMS (with
// a floor at -100 dBFS, so that two near-silent renders do not differ by a ratio of noise). RMS, not
// peak: the question is whether the program sounds the same, and a difference that an ear hears is
// one that carries energy against the sound; a single sample's peak would rank a one-sample shift
// of a click with a wholly different sound.
inline double residualDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const double d = (double) a.getSample (c, i) - b.getSample (c, i);
            sum += d * d;
        }
    const double residual = std::sqrt (sum / (2.0 * a.getNumSamples()));
    const double reference = std::max ({ rms (a), rms (b), 1.0e-5 });
    return 20.0 * std::log10 (std::max (residual, 1.0e-12) / reference);
}

// Every pair of block plans at one rate: the worst residual and the pair that gave it.
struct RateNulls
{
    double worstDb = -240.0;
    std::string worstPair;
    double db32Against2048 = -240.0;
};

struct ProgramNulls
{
    int index = 0;
    juce::String name;
    bool deterministic = false;
    std::vector<std::pair<double, RateNulls>> rates;
    std::string error;

    double worstDb() const
    {
        double worst = -240.0;
        for (const auto& [rate, nulls] : rates)
            worst = std::max (worst, nulls.worstDb);
        return worst;
    }
};

inline RateNulls nullsAt (int program, double sampleRate, const juce::AudioBuffer<float>& input,
                          const juce::AudioBuffer<float>* renderOf2048, std::string& error)
{
    std::vector<juce::AudioBuffer<float>> renders;
    for (const auto& plan : blockPlans())
    {
        if (renderOf2048 != nullptr && plan.declared == 2048)
        {
            renders.push_back (*renderOf2048);
            continue;
        }
        juce::String failure;
        renders.push_back (render (program, sampleRate, plan, input, failure));
        if (renders.back().getNumSamples() != input.getNumSamples())
            error = failure.toStdString();
    }
    RateNulls nulls;
    if (! error.empty())
        return nulls;
    const auto& plans = blockPlans();
    for (size_t a = 0; a < renders.size(); ++a)
        for (size_t b = a + 1; b < renders.size(); ++b)
        {
            const double db = residualDb (renders[a], renders[b]);
            if (std::string (plans[a].name) == "32" && std::string (plans[b].name) == "2048")
                nulls.db32Against2048 = db;
            if (db > nulls.worstDb)
            {
                nulls.worstDb = db;
                nulls.worstPair = std::string (plans[a].name) + " against " + plans[b].name;
            }
        }
    return nulls;
}

// Renders the program twice with blocks of 2048 at 48 kHz: a program whose two renders differ bit
// for bit has a noise or random source, and its block-size renders could not null anyway. The others
// are rendered with every plan at each rate.
inline ProgramNulls nullsOf (int program, const juce::String& name, double musicSeconds, double silenceSeconds,
                             const std::vector<double>& sampleRates)
{
    ProgramNulls result;
    result.index = program;
    result.name = name;
    const auto* plan2048 = &blockPlans()[2];
    for (const auto sampleRate : sampleRates)
    {
        const auto input = reference::pannedChords (sampleRate, musicSeconds, silenceSeconds);
        juce::String failure;
        const auto first = render (program, sampleRate, *plan2048, input, failure);
        if (first.getNumSamples() != input.getNumSamples())
        {
            result.error = failure.toStdString();
            return result;
        }
        if (result.rates.empty())
        {
            result.deterministic = identical (first, render (program, sampleRate, *plan2048, input, failure));
            if (! result.deterministic)
                return result;
        }
        result.rates.push_back ({ sampleRate, nullsAt (program, sampleRate, input, &first, result.error) });
        if (! result.error.empty())
            return result;
    }
    return result;
}

inline std::string describe (const ProgramNulls& nulls)
{
    std::string text = std::to_string (nulls.index) + " \"" + nulls.name.toStdString() + "\"";
    for (const auto& [rate, rateNulls] : nulls.rates)
        text += " | " + std::to_string ((int) std::lround (rate / 1000.0)) + " kHz worst "
                + juce::String (rateNulls.worstDb, 1).toStdString() + " dB (" + rateNulls.worstPair + "), 32 against 2048 "
                + juce::String (rateNulls.db32Against2048, 1).toStdString() + " dB";
    return text;
}
} // namespace tolvar::test::blocksize
