/*
 * Runs a plate reverb as a sample-by-sample feedback network and works out its losses from knob
 * tables. Input passes four diffusers in series, then enters both halves of the tank, which feed
 * each other one sample late; the output is a signed sum of taps and diffuser outputs. A tank
 * needs prepare, then build, then setLosses, because the loss filters rest on the loop times that
 * build stores. lossesAt turns a model and a decay value into the six figures setLosses takes.
 * Hold keeps its own lines and shares no state with the tank.
 */
#include "effects/PlateTank.h"

#include "dsp/Biquad.h"
#include "dsp/Conversions.h"
#include "effects/PlateTables.h"

#include <algorithm>
#include <cmath>

namespace tolvar::plate
{
namespace
{
    constexpr double pi = 3.14159265358979323846;

    int nearest (double v) noexcept { return static_cast<int> (std::round (v)); }

    // The corner is held at 0.45 of the rate, where the tangent is about 6.3; at half the rate it
    // would run off to infinity. At 48 kHz a 30 kHz corner becomes 21.6 kHz.
    double cornerTan (double hz, double sampleRate) noexcept { return std::tan (pi * std::min (0.45 * sampleRate, hz) / sampleRate); }

    // The five loss shelves for gains in dB: low shelves at c0 and c4, high shelves at c1..c3.
    std::array<dsp::FirstOrderCoefficients, 5> lossShelves (int model, const std::array<double, 5>& gainsDb, double sampleRate) noexcept
    {
        const auto& c = corners[model];
        // highShelf takes an amplitude, so the dB gain is converted first; lowShelf below takes
        // the dB as it stands.
        auto high = [&] (int k) { return dsp::firstOrder::highShelf (dsp::cookbook::amplitude (gainsDb[static_cast<size_t> (k)]), cornerTan (c[k], sampleRate)); };
        return { dsp::firstOrder::lowShelf (gainsDb[0], cornerTan (c[0], sampleRate)), high (1), high (2), high (3),
                 dsp::firstOrder::lowShelf (gainsDb[4], cornerTan (c[4], sampleRate)) };
    }

    // The shelves' gains of a row over a loop time: D1 for c0, D2..D4 for c1..c3, D5 for c4.
    std::array<double, 5> shelfGains (const std::array<float, 6>& d, double seconds) noexcept
    {
        // dB per second times seconds gives dB per pass: a loss of 12 over a 0.2 s loop is a gain
        // of -2.4 dB. d[0] is left out because it acts as the broadband gain.
        return { -d[1] * seconds, -d[2] * seconds, -d[3] * seconds, -d[4] * seconds, -d[5] * seconds };
    }

    int ringFor (double samples) noexcept { return static_cast<int> (std::ceil (samples)) + 4; }
} // namespace

KnobPoint rowAt (float x) noexcept
{
    if (x >= 0.995f)
        return { numKnobPoints - 2, 1.0f };
    x = std::clamp (x, 0.0f, 1.0f);
    int b = 0;
    // The row stops at numKnobPoints - 2 so that row + 1 still exists. A value exactly on an inner
    // point opens the segment above it with fraction 0.
    while (b < numKnobPoints - 2 && rowKnob[static_cast<size_t> (b + 1)] <= x)
        ++b;
    const float span = rowKnob[static_cast<size_t> (b + 1)] - rowKnob[static_cast<size_t> (b)];
    return { b, std::clamp ((x - rowKnob[static_cast<size_t> (b)]) / span, 0.0f, 1.0f) };
}

std::array<float, 6> lossesAt (int model, float decay) noexcept
{
    const auto [b, f] = rowAt (decay);
    const auto& rows = lossRows[std::clamp (model, 0, numModels - 1)];
    std::array<float, 6> d {};
    for (size_t k = 0; k < 6; ++k)
        d[k] = f >= 1.0f ? rows[b + 1][k] : rows[b][k] + (rows[b + 1][k] - rows[b][k]) * f;   // the top point exactly
    return d;
}

float lossDbPerSecond (int model, float decay, float hz) noexcept
{
    constexpr double rate = 48000.0, loop = 0.2;
    model = std::clamp (model, 0, numModels - 1);
    const auto d = lossesAt (model, decay);
    double sum = 0.0;
    for (const auto& section : lossShelves (model, shelfGains (d, loop), rate))
        sum += 20.0 * std::log10 (section.magnitudeAt (hz, rate));
    // Undoes the loop scaling: with D0 at 10 and shelves adding up to -1 dB, (-2 - 1) / -0.2 gives
    // 15 dB per second.
    return static_cast<float> ((-loop * d[0] + sum) / -loop);
}

void Tank::prepare (double newSampleRate, float scale, int seed)
{
    sampleRate = newSampleRate;
    lengthScale = scale;
    const double f = sampleRate / referenceRate * scale;
    // Leaves room for a diffuser factor of up to 1.5. The tank lines below get no such room, so
    // they fit factors up to 1.
    for (size_t k = 0; k < 4; ++k)
        diffusers[k].setLength (ringFor (1.5 * f * diffuserLengths[k]));
    for (size_t h = 0; h < 2; ++h)
    {
        auto& half = halves[h];
        // The extra 90 samples at 48 kHz are the deepest swing process asks for at depth 1: 30
        // from the random drift plus 60 from the sine.
        half.modulated.setLength (ringFor (modulatedAllPassLengths[h] * f + 90.0 * sampleRate / 48000.0 + 4.0));
        half.firstDelay.setLength (ringFor (firstDelayLengths[h] * f));
        half.secondAllPass.setLength (ringFor (secondAllPassLengths[h] * f));
        half.secondDelay.setLength (ringFor (secondDelayLengths[h] * f));
    }
    random.setSeed (seed);
}

void Tank::build (int model, int tankIndex)
{
    const auto& shape = shapes[model];
    const double f = sampleRate / referenceRate * lengthScale;
    for (size_t k = 0; k < 4; ++k)
        diffuserDelays[k] = std::max (1, nearest (f * diffuserLengths[k] * shape.diffusers));
    for (size_t h = 0; h < 2; ++h)
    {
        auto& half = halves[h];
        half.modulatedDelay = f * modulatedAllPassLengths[h] * shape.tank;
        half.firstLength = std::max (2, nearest (f * firstDelayLengths[h] * shape.tank));
        half.secondAllPassLength = std::max (2, nearest (f * secondAllPassLengths[h] * shape.tank));
        half.secondLength = std::max (2, nearest (f * secondDelayLengths[h] * shape.tank));
        // Time for one pass through this half, without the modulation swing. setLosses scales its
        // losses by it, so it must run again after a build.
        half.loopSeconds = (half.firstLength + half.secondAllPassLength + half.secondLength + half.modulatedDelay) / sampleRate;
    }

    // Tank 0 reads its first taps from half 1, tank 1 from half 0.
    const int a = tankIndex == 0 ? 1 : 0, b = 1 - a;
    const struct { int half, line; float gain; } layout[7] = {
        { a, 0, 0.6f }, { a, 0, 0.6f * shape.outerTaps }, { a, 1, -0.6f * shape.innerTaps }, { a, 2, 0.6f * shape.innerTaps },
        { b, 0, -0.6f * shape.outerTaps }, { b, 1, -0.6f * shape.innerTaps }, { b, 2, -0.6f * shape.innerTaps },
    };
    for (size_t j = 0; j < 7; ++j)
    {
        const auto& half = halves[static_cast<size_t> (layout[j].half)];
        const int length = layout[j].line == 0 ? half.firstLength : (layout[j].line == 1 ? half.secondAllPassLength : half.secondLength);
        const int n = nearest (f * outputTaps[tankIndex][j] * shape.tank);
        taps[j] = { layout[j].half, layout[j].line, n <= 0 ? 1 : std::min (n, length), layout[j].gain };
    }
    const int n = nearest (sampleRate * earlyTaps[tankIndex] / 48000.0);
    early = { a, 0, n <= 0 ? 1 : std::min (n, halves[static_cast<size_t> (a)].firstLength), 0.6f * shape.earlyGain };
    for (size_t i = 0; i < 4; ++i)
        onsetWeights[i] = 0.6f * shape.onsetWeights[i];
    clear();
}

void Tank::setLosses (int model, const std::array<float, 6>& losses)
{
    for (auto& half : halves)
    {
        const double seconds = half.loopSeconds;
        const double broadbandDb = -losses[0] * seconds;
        // At -400 dB or less the gain is set to exactly 0, which decayDbPerSecond then reports as
        // an infinite decay.
        double broadband = broadbandDb <= -400.0 ? 0.0 : dsp::unflooredDbToGain (broadbandDb);
        const auto shelves = lossShelves (model, shelfGains (losses, seconds), sampleRate);
        // Only coefficients change here; the filter states stay, so losses can be altered while
        // sound is in the tank.
        for (size_t k = 0; k < 5; ++k)
            half.loss[k].c = shelves[k];

        // Where the given losses dip below zero the loop would grow without end when held; lower
        // the broadband gain by the excess, the most any frequency of a fine grid shows.
        double loudest = 0.0;
        for (double hz = 5.0; hz < 0.5 * sampleRate; hz *= 1.05)
        {
            double magnitude = broadband;
            for (const auto& section : shelves)
                magnitude *= section.magnitudeAt (hz, sampleRate);
            loudest = std::max (loudest, magnitude);
        }
        // If the loudest grid point reads 1.25, dividing by it brings that point to 1 and lowers
        // the others in step. A half that already peaks at 1 or less is left as it is.
        if (loudest > 1.0)
            broadband /= loudest;
        half.broadband = static_cast<float> (broadband);
    }
}

double Tank::decayDbPerSecond (double hz) const noexcept
{
    double lossDb = 0.0, seconds = 0.0;
    for (const auto& half : halves)
    {
        double magnitude = half.broadband;
        for (const auto& section : half.loss)
            magnitude *= section.c.magnitudeAt (hz, sampleRate);
        lossDb -= 20.0 * std::log10 (magnitude);
        seconds += half.loopSeconds;
    }
    // Sums before dividing, so the longer half weighs more: 3 dB over 0.1 s and 5 dB over 0.3 s
    // give 8 / 0.4 = 20 dB per second.
    return lossDb / seconds;
}

// Empties audio and filter states but keeps modulation phase, drift and countdown, so the motion
// runs on across a clear.
void Tank::clear() noexcept
{
    for (auto& line : diffusers)
        line.clear();
    for (auto& half : halves)
    {
        for (auto* line : { &half.modulated, &half.firstDelay, &half.secondAllPass, &half.secondDelay })
            line->clear();
        for (auto& section : half.loss)
            section.clear();
    }
    crossFeedback = {};
}

float Tank::process (float x, float depth, float frontScale) noexcept
{
    std::array<float, 4> stage {};
    for (size_t k = 0; k < 4; ++k)
    {
        const float g = diffuserGains[k];
        const float v = diffusers[k].behind (diffuserDelays[k]);
        const float w = x - g * v;
        diffusers[k].write (w);
        x = g * w + v;
        stage[k] = x;
    }

    std::array<float, 2> out {};
    const double excursion = depth * sampleRate / 48000.0;
    for (size_t h = 0; h < 2; ++h)
    {
        auto& half = halves[h];
        // The countdown starts at 0, so the first sample draws a target. Later draws come about
        // 0.64 to 1.18 s apart, from (0.7 to 1.3) / 1.1, and both halves share one generator.
        half.countdown -= 1.0;
        if (half.countdown <= 0.0)
        {
            const double r1 = random.nextFloat(), r2 = random.nextFloat();
            half.countdown = (r1 * 0.6 + 0.7) * sampleRate / 1.1;
            half.target = 2.0 * r2 - 1.0;
        }
        half.smoothed += (half.target - half.smoothed) / (0.15 * sampleRate);
        half.phase += 0.06 / sampleRate;
        if (half.phase >= 1.0)
            half.phase -= 1.0;

        const double d = ((half.smoothed * 0.5 + 0.5) * 30.0 + (std::sin (2.0 * pi * half.phase) * 0.5 + 0.5) * 60.0) * excursion
                       + half.modulatedDelay;
        const float v = half.modulated.linearBeforeNewest (d - 1.0);   // d samples back
        // Takes the other half's output from the previous sample, since crossFeedback is replaced
        // only after both halves have run. Using out directly would give half 1 a fresher signal
        // than half 0.
        const float w = 0.7f * v + (crossFeedback[1 - h] + stage[3]);
        half.modulated.write (w);
        const float a = v - 0.7f * w;

        const float p1 = half.firstDelay.behind (half.firstLength);
        half.firstDelay.write (a);
        float u = p1;
        for (auto& section : half.loss)
            u = section.process (u);
        u *= half.broadband;

        const float p2 = half.secondAllPass.behind (half.secondAllPassLength);
        const float w2 = u - 0.5f * p2;
        half.secondAllPass.write (w2);
        const float b = 0.5f * w2 + p2;

        out[h] = half.secondDelay.behind (half.secondLength);
        half.secondDelay.write (b);
    }
    crossFeedback = out;

    auto read = [this] (const Tap& tap) noexcept {
        const auto& half = halves[static_cast<size_t> (tap.half)];
        const auto& line = tap.line == 0 ? half.firstDelay : (tap.line == 1 ? half.secondAllPass : half.secondDelay);
        return line.behind (tap.delay) * tap.gain;
    };
    // frontScale reaches only the onset mix, the early tap and the first-delay taps; the taps on
    // the second all-pass and second delay keep their level.
    const float front = onsetWeights[0] * stage[0] + onsetWeights[1] * stage[1] + onsetWeights[2] * stage[2]
                      + onsetWeights[3] * stage[3] + read (taps[0]) + read (taps[1]) + read (taps[4]) + read (early);
    return frontScale * front + read (taps[2]) + read (taps[3]) + read (taps[5]) + read (taps[6]);
}

void Hold::prepare (double sampleRate)
{
    // Holds a delay of up to 0.2 s, the limit for setDelay.
    line.setLength (static_cast<int> (std::ceil (0.2 * sampleRate)) + 8);
    const double seconds[4] = { 0.0047, 0.0073, 0.0111, 0.0173 };
    for (size_t k = 0; k < 4; ++k)
    {
        allPasses[k].setLength (static_cast<int> (std::ceil (seconds[k] * sampleRate)) + 8);
        allPassDelays[k] = std::max (1, nearest (sampleRate * seconds[k]));
    }
}

void Hold::clear() noexcept
{
    line.clear();
    for (auto& allPass : allPasses)
        allPass.clear();
}

float Hold::process (float y, float level) noexcept
{
    // Written this way round so that a NaN level also passes y through. The lines are not fed
    // meanwhile and keep their old contents.
    if (! (level > 0.0f))
        return y;
    float v = line.behind (delay);
    line.write (y);
    for (size_t k = 0; k < 4; ++k)
    {
        const float p = allPasses[k].behind (allPassDelays[k]);
        const float q = v - 0.6f * p;
        allPasses[k].write (q);
        v = 0.6f * q + p;
    }
    return y + level * v;
}
} // namespace tolvar::plate
