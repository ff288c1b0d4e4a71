/*
 * Declares a two-channel echo processor: the settings it takes, the delay lines and stages it
 * runs, and the values it carries between blocks. The lifecycle and processing calls each receive
 * the whole settings struct, so there are no setters to keep in step. Filters, saturator memory
 * and diffusers are separate objects for the two loop passes and the output, while one saturation
 * context and one makeup struct are held for the whole core.
 */
#pragma once

#include "dsp/LinearRamp.h"
#include "effects/EchoChamberLoop.h"
#include "effects/EchoChamberRhythm.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tolvar
{
// The echo chamber's processing: a two-pass voiced loop over three lines per channel, in four modes.
class EchoChamberCore
{
public:
    // The parameters' plain values, read once per block.
    struct Settings
    {
        float mode = 0, sync = 0, time = 375, division = 6, time2 = 250, division2 = 5, feedback = 0.35f;
        float input = 0, output = 0, saturation = 0, lowCut = 0, highCut = 0, groove = 0.5f, feel = 0.5f;
        float width = 0.75f, offset = 0, accent = 0.5f, accent2 = 0.5f, balance = 0.5f, fbMix = 0, fbBal = 0.5f;
        float rhythmShape = 0, shapeAmount = 0.5f, repeats = 8, rhythmLength = 1000, lengthBeats = 1, panShape = 0;
        float warp = 0.5f, prime = 0, pattern = 0, primeShift = -1;
        float step1 = 0, step2 = 0, step3 = 0, step4 = 0, step5 = 0, step6 = 0, step7 = 0, step8 = 0;
        float step9 = 0, step10 = 0, step11 = 0, step12 = 0, step13 = 0, step14 = 0, step15 = 0, step16 = 0;
        // On the scales of bandDb and lowBandDb, a gain of 0.5 is flat, lowGain 0 is -40 dB,
        // midDecay 0.58 is +2.88 dB and highDecay 0.48 is -1.6 dB.
        float lowFreq = 0.36f, lowGain = 0, lowDecay = 0, midFreq = 0.16f, midRes = 0.5f, midGain = 0.5f, midDecay = 0.58f;
        float highFreq = 0.44f, highGain = 0.5f, highDecay = 0.48f, diffAmount = 0, diffSize = 0, diffLoop = 0;
        float wobDepth = 0, wobRate = 0.54f, wobSync = 0.5f, wobShape = 0, wobFB = 0, wobOut = 0;
        float decaySat = 0.5f, outSat = 0.5f, satType = 7, hcFreq = 2492.1f, hcDepth = -18, lcFreq = 1188.5f, lcDepth = -44.6f;
        // An order of 0 makes addButterworth add no section, so a limit of that order leaves its
        // side of the band open whatever the corner.
        float bandLow = 20, bandLowOrder = 0, bandHigh = 20000, bandHighOrder = 0, bandTrim = 0;
        float mkShift = 0, mkRate = 0.73f, mkMax = 0, satClip = 0, bandLowQ = 0, bandHighQ = 0, bandLowLoopQ = 0;
        float style = 0;
        double bpm = 120.0;
    };

    // The one method of this class without noexcept, so allocation that may throw belongs here; an
    // exception leaving any of the others would end the program.
    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    static double tailSeconds (const Settings& settings) noexcept;

    // The two echo times in seconds, before glide and offsets.
    static float timeOne (const Settings& s) noexcept;
    static float timeTwo (const Settings& s) noexcept;

private:
    struct Line
    {
        std::vector<float> data;
        float read (int w, float r) const noexcept;
        // The mean of two lines of one length read at one position.
        static float readMean (const Line& a, const Line& b, int w, float r) noexcept;
    };

    void control (const Settings& s) noexcept;
    void designFilters (const Settings& s, int mode) noexcept;
    void wobble (float& wL, float& wR) noexcept;
    float drawRandom (int channel) noexcept;
    float outputSaturate (float x, int channel) noexcept;

    double sampleRate = 44100.0;
    bool prepared = false;
    // One length and one write position stand for all six buffers in lines, so they have to be
    // sized and advanced together.
    int length = 0, writeIndex = 0;
    std::array<std::array<Line, 3>, 2> lines; // per channel: input, forward, return
    std::array<Line, 2> wobbleLines;
    int wobbleLength = 0, wobbleWrite = 0;

    float glide = 0.0f;
    bool firstBlock = true;
    float p[2] {}, q[2] {};

    std::array<echochamber::Pass, 2> loopPasses;
    echochamber::Pass outPass;
    std::array<echochamber::SatStage, 2> satStages;
    echochamber::SatStage outSatStage;
    std::array<echochamber::Diffuser, 3> diffusers; // first loop, second loop, output
    std::array<std::array<int, 4>, 2> stageLengths {};
    float stageSum[2] {};

    dsp::Biquad qCorrection, rhythmCut, outLowPass;
    bool qCorrectionOn = false, rhythmCutOn = false, outLowPassOn = false;
    float outLowPassGain = 1.0f;
    // Room for four sections: Cascade::add ignores a fifth without any signal to the caller.
    echochamber::Cascade<4> styleFilters;
    float bandTrimGain = 1.0f, loopScale = 1.0f;
    echochamber::SatContext sat;
    echochamber::Makeup makeup;
    float trimFactor = 1.0f;

    double phase[2] {};
    float randPrev[2] {}, randCur[2] {}, smoothed[2] {};
    // The channels start from different values; with equal ones, the same generator stepped on
    // both sides would give left and right identical draws.
    std::uint32_t seed[2] { 74565u, 424090u };

    // Loop gain, input, output, width, diffusion, wobble depth (samples), loop drive, output drive.
    dsp::LinearRamp gain, inGain, outGain, widthRamp, diffRamp, depthRamp, loopDrive, outDrive;

    // Per-block control values.
    int mode = 0;
    float pTarget[2] {}, qTarget[2] {}, d[2] {};
    float feelSec = 0.0f, grooveFactor = 0.0f;
    float oddGain[2] { 1.0f, 1.0f }, evenGain[2] { 1.0f, 1.0f }, balanceGain[2] { 1.0f, 1.0f };
    float cross = 0.0f, self = 1.0f, fbBalance[2] { 1.0f, 1.0f };
    bool crossActive = false, secondDiffuser = false, diffusionInLoop = false, wobbleLoop = false, wobbleOut = false;
    float wobRateHz = 0.0f, stepSmoothing = 0.0f, rightRate = 1.0f, rightScale = 1.0f, wobSync = 0.5f;
    int wobShape = 0;
    bool wobShapeSmoothed = false;
    echochamber::RhythmTapSet taps;

    // The transcendental mappings of the ramped values, recomputed only while their ramp moves.
    float widthFor = -1.0f, side = 0.0f, norm = 1.0f, preL = 1.0f, preR = 1.0f;
    // The -1 lies outside the 0 to 1 range that diffusionCoeff works on, so it cannot be mistaken
    // for a value whose mapping has already been computed.
    float diffFor = -1.0f, diffG = 0.0f, diffComp = 1.0f;
    float loopDriveFor = -1.0f, loopPost = 1.0f, outDriveFor = -1.0f, outMakeup = 1.0f, outPost = 1.0f;
};
} // namespace tolvar
