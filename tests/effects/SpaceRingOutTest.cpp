#include "effects/MotionRig.h"
#include "effects/Dub.h"
#include "effects/Granular.h"
#include "effects/PitchShift.h"
#include "effects/Reverb.h"
#include "effects/Shimmer.h"
#include "support/RegisteredTypes.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

struct SpaceType
{
    pid::EffectType type;
    void (*addParameters) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);
};

// The time and space types, each at its defaults.
const SpaceType spaceTypes[] = {
    { pid::Reverb, test::parameterAdderOf (pid::Reverb) },
    { pid::Granular, test::parameterAdderOf (pid::Granular) },
    { pid::Pitch, test::parameterAdderOf (pid::Pitch) },
    { pid::Shimmer, test::parameterAdderOf (pid::Shimmer) },
    { pid::DubEcho, test::parameterAdderOf (pid::DubEcho) },
    { pid::Spring, test::parameterAdderOf (pid::Spring) },
};

// Runs half a second of full-scale stereo noise through the effect, then the given seconds of silence.
juce::AudioBuffer<float> burstThenSilence (Effect& effect, double silenceSeconds)
{
    const int burst = static_cast<int> (0.5 * rate);
    auto buffer = noise (2, burst + static_cast<int> (silenceSeconds * rate), 11);
    for (int c = 0; c < 2; ++c)
        buffer.clear (c, burst, buffer.getNumSamples() - burst);
    processInBlocks (effect, buffer, blockSize);
    return buffer;
}

TEST (SpaceRingOut, WhatSoundsAfterTheTailIsSixtyDecibelsDown)
{
    for (const auto& row : spaceTypes)
    {
        MotionRig rig (row.type, row.addParameters);
        auto effect = rig.create (rate, blockSize);
        const double tail = effect->tailSeconds();
        const auto out = burstThenSilence (*effect, tail + 0.5);

        // The 100 ms RMS of both channels, ending at each sample; what sounds in the 100 ms after the
        // slot would fall asleep must lie 60 dB below the loudest.
        const int window = static_cast<int> (0.1 * rate);
        std::vector<double> rms (static_cast<size_t> (out.getNumSamples()), 0.0);
        double sum = 0.0, peak = 0.0;
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            for (int c = 0; c < 2; ++c)
            {
                sum += std::pow (static_cast<double> (out.getSample (c, i)), 2.0);
                if (i >= window)
                    sum -= std::pow (static_cast<double> (out.getSample (c, i - window)), 2.0);
            }
            rms[static_cast<size_t> (i)] = std::sqrt (std::max (sum, 0.0) / (2 * window));
            peak = std::max (peak, rms[static_cast<size_t> (i)]);
        }
        const int silenceStart = static_cast<int> (0.5 * rate);
        const auto deadline = silenceStart + static_cast<int> ((tail + 0.05) * rate) + window;
        EXPECT_LT (rms[static_cast<size_t> (deadline)], peak * 0.001) << pid::effectKeys[row.type - 1] << ", tail " << tail;
    }
}

// A decaying network reaches exact zeros once its states fall below the smallest normal float
// (-759 dB re full scale), which the effects' own flush-to-zero then clears: within 60 s for the
// shorter tails, within 13 tails of 60 dB each for the longer ones (the dub echo's 5.45 s tail
// takes some 63 s, the shimmer's 12 s tail some 112 s).
TEST (SpaceRingOut, SilenceAfterABurstComesOutAsExactZeros)
{
    for (const auto& row : spaceTypes)
    {
        MotionRig rig (row.type, row.addParameters);
        auto effect = rig.create (rate, blockSize);
        burstThenSilence (*effect, std::max (60.0, 13.0 * effect->tailSeconds()));
        juce::AudioBuffer<float> last (2, blockSize);
        last.clear();
        effect->process (last);
        EXPECT_EQ (last.getMagnitude (0, blockSize), 0.0f) << pid::effectKeys[row.type - 1];
    }
}
} // namespace
} // namespace tolvar
