#pragma once

#include "dsp/Biquad.h"
#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

namespace tolvar
{
struct TempoProvider;

// The pitch-splice delay: each side records into a long buffer and a voice reads it at a moving
// distance, jumping back by a splice when it leaves its window (or on each synced splice), with a
// crossfade at every jump. The splices feed back through a short line; a gate or ducker follows the
// input level.
class SplinterCore
{
public:
    struct Settings
    {
        float pitch = 0.5f, splice = 0.5f, delay = 0.5714f, recycle = 0.21f, reverse = 1.0f, sync = 1.0f;
        float threshold = 1.0f / 3.0f, gateDuck = 0.5f, pitchOfs = 0.3113f, spliceOfs = 0.06f, delayOfs = 0.02f;
        float smoothing = 0.0f, lowCut = 0.2703f, highCut = 0.8121f, fbMode = 0.0f, duckMode = 0.0f;
        float attack = 0.6384f, release = 0.7872f, input = 0.5f, output = 0.5f, analog = 1.0f;
        TransportSnapshot transport;
    };

    // One side's splice window.
    struct Window
    {
        double spliceMs, delayMs;
        float pitchCents;
    };

    enum FeedbackMode { mixed, dual, pingPong };
    enum DuckingMode { duckOutput, duckFeedback, duckBoth };

    // Side 0 is the left, 1 the right.
    static Window windowFor (const Settings& settings, int side) noexcept;
    static double tailSeconds (const Settings& settings) noexcept;

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    // How far back a side's voice reads, in samples, after the last block.
    double readDistance (int side) const noexcept { return voices[static_cast<size_t> (side)].distance; }

private:
    // How one side's voice moves this block, in samples.
    struct VoiceSettings
    {
        double rate = 0.0, length = 2.0, period = 2.0, base = 0.0, leadIn = 0.0;
        int crossfade = 1;
        bool reverse = false;

        // Where a splice starts reading.
        double spliceStart() const noexcept { return reverse || rate > 0.0 ? base : leadIn + base - rate * period; }
    };

    struct Voice
    {
        double distance = 0.0, previous = 0.0;
        int fadeLeft = 0, fadeLength = 1;
        std::int64_t splice = 0;
    };

    VoiceSettings voiceSettings (const Settings& s, int side) const noexcept;
    void realign (const std::array<VoiceSettings, 2>& settings, bool sync, double t0) noexcept;
    void moveVoice (Voice& voice, const VoiceSettings& v, bool sync, double t) noexcept;
    float readAt (const dsp::DelayRing& buffer, double distance) const noexcept;
    void designFilters (float lowCut, float highCut) noexcept;

    double sampleRate = 48000.0;
    std::array<dsp::DelayRing, 2> buffers, feedbackLines;
    std::array<Voice, 2> voices;
    std::array<dsp::BiquadSection<double>, 2> lowCuts, highCuts;
    float designedLowCut = -1.0f, designedHighCut = -1.0f;
    float meanSquare = 0.0f, envelope = 0.0f, gateLevelDb = 0.0f;
    bool gateOpen = false;
    double counter = 0.0, expected = 0.0;
    bool firstBlock = true, lastSync = false;
    dsp::LinearRamp inputGain, outputGain, recycleRamp;
};

// Splinter: a pitch-shifting splice delay.
class SplinterEffect final : public TransportCoreEffect<SplinterCore>
{
public:
    SplinterEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempo);

    static const EffectParameters<Settings>& parameters();

    SplinterCore::Window windowFor (int side) const { return SplinterCore::windowFor (readSettings(), side); }
    double tailSeconds() const override { return SplinterCore::tailSeconds (readSettings()); }
};
} // namespace tolvar
