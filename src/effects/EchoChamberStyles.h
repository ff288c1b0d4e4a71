#pragma once

#include <array>

namespace tolvar::echochamber
{
// One extra output filter of a style: 0 a low-pass, 1 a high-pass, anything else a peak.
struct StyleFilter
{
    int type;
    float freq;
    float q;
    float gainDb;
};

// The feedback path's high and low cut along each knob's travel (start, middle, end).
struct CutVoicing
{
    std::array<float, 3> highFreqs;
    std::array<float, 3> highDepths;
    std::array<float, 3> lowFreqs;
    std::array<float, 3> lowDepths;
    int lowSections;
};

struct Style
{
    const char* name;
    float lowFreq, lowGain, lowDecay, midFreq, midRes, midGain, midDecay, highFreq, highGain, highDecay;
    float diffAmount, diffSize;
    float wobDepth, wobRate, wobSync;
    float decaySat, outSat;
    int wobShape;
    int satType;
    bool wobFB, wobOut, diffLoop;
    float bandHigh;
    int bandHighOrder;
    float bandLow;
    int bandLowOrder;
    float bandTrim;
    std::array<StyleFilter, 4> filters;
    int filterCount;
    CutVoicing cut;
};

constexpr int styleCount = 32;
constexpr int styleParameterCount = 38;

extern const std::array<Style, styleCount> styles;

// The row for a style index from anywhere (automation, a pick), clamped to the table.
const Style& styleAt (int index) noexcept;

// The plain value a pick of the style writes into style parameter i (the order of
// EchoChamberEffect::styleParameterNames).
float styleParameterValue (const Style& style, int i) noexcept;
} // namespace tolvar::echochamber
