#pragma once

#include <array>
#include <cstddef>

// Overload's gated recurrent network: one model per style, stepped once per sample with a time
// base of 48 kHz whatever the host rate.
namespace tolvar::overload
{
constexpr int maxHidden = 48;
constexpr int maxRows = 3 * maxHidden;
constexpr int historyLength = 8;
constexpr int maxChannels = 2;

// One trained model and the level tables the effect stages its gains with. Gate rows are ordered
// reset, update, candidate; whhT holds for hidden unit m its weight into each of the 3H rows.
struct StyleModel
{
    int hidden;             // H, at most maxHidden and a multiple of 8
    const float* wih;       // 3H rows of 2 (one weight per input feature)
    const float* whhT;      // H rows of 3H
    const float* bih;       // 3H
    const float* bhh;       // 3H
    const float* wout;      // H
    float outputBias;
    const float* drive;     // 11 gains in dB at drive 0, 0.1 ... 1
    const float* punish;    // 5; the first three are the gains at drive 0, 0.5 and 1
    const float* rest;      // H: the state a silent step leaves unchanged
    float outAtRest;        // outputBias + wout . rest
    const float* trim;      // pairs of (input gain dB, trim dB)
    int trimPairs;
    // The units the recurrent product takes, in order: those whose weights into some row are not
    // zero (a term of zero weight adds nothing). None given: every unit.
    const int* units = nullptr;
    int unitCount = 0;
};

// The five styles in choice order: Tape, Console, Germanium, Triode, Pentode.
extern const std::array<StyleModel, 5> styles;

// What one channel keeps between samples.
struct ChannelState
{
    alignas (32) float history[historyLength][maxHidden] {};
    int newest = 0;
    float delayed = 0.0f;   // the previous sample's output, for the effect's one-sample delay
};

// The fast exponential of the gates.
float fastExp (float t) noexcept;

// The asinh of the input features, within a rounding or two of the library's and several times
// cheaper: the network steps once per sample and channel.
float fastAsinh (float x) noexcept;

// The recurrent product and gates run in one of two forms: the portable one (the baseline
// instruction set) or an eight-lane one where the processor has AVX2. Both do the same operations
// in the same order, without fused multiply-adds, so both reproduce the step the rest states were
// computed with bit for bit and silence stays exactly at rest.
enum class Kernel
{
    portable,
    wide,
};

bool kernelAvailable (Kernel kernel) noexcept;
Kernel bestKernel() noexcept;

class Network
{
public:
    explicit Network (Kernel chosen = bestKernel()) noexcept : kernel (chosen) {}

    void useKernel (Kernel chosen) noexcept { kernel = chosen; }

    // The sample rate over 48 kHz, held to 1..7: how many host samples the recurrence reaches back.
    void setRatio (float newRatio) noexcept;

    // Every history entry becomes the model's rest state; the delayed outputs are cleared.
    void restart (const StyleModel& model) noexcept;

    // The same for one channel.
    void settle (const StyleModel& model, int channel) noexcept;

    // One step of each of the first `channels` channels (none below 1, at most two).
    void step (const StyleModel& model, const float* in, float* out, int channels) noexcept;

    // numSamples steps of each channel, in[c][i] to out[c][i]: what as many calls of step give,
    // bit for bit, at a fraction of the cost (several steps share the work of their outputs).
    void process (const StyleModel& model, const float* const* in, float* const* out, int channels, int numSamples) noexcept;

    ChannelState& channel (int c) noexcept { return channels[static_cast<std::size_t> (c)]; }
    const ChannelState& channel (int c) const noexcept { return channels[static_cast<std::size_t> (c)]; }

private:
    std::array<ChannelState, maxChannels> channels {};
    Kernel kernel;
    float ratio = 1.0f;
    int wholeSteps = 1;
    float fraction = 0.0f;
};
} // namespace tolvar::overload
