#pragma once

namespace tolvar
{
// The sidechain bus as the audio callback publishes it for the one effect that keys on it. A reader
// takes sample i of its sub-block at offset + i and reads nothing at or beyond numSamples.
struct SidechainInput
{
    const float* left = nullptr;    // null when there is no usable sidechain
    const float* right = nullptr;   // equal to left for a mono bus
    int numSamples = 0;             // of the host block
    int offset = 0;                 // first sample of the audio being processed, within the host block
};
} // namespace tolvar
