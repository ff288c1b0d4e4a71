#include "effects/Granular.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"
#include "dsp/OnePole.h"
#include "effects/LoopTail.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
const EffectParameters<Granular::Settings>& Granular::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Granular")
        .number ("size", &Settings::size, "Size", { 10.0f, 500.0f, 0.1f, 0.5f }, 80.0f)
        .number ("density", &Settings::density, "Density", { 1.0f, 100.0f, 0.01f, 0.4f }, 20.0f)
        .number ("delay", &Settings::delay, "Delay", { 0.0f, 2000.0f, 0.1f, 0.5f }, 200.0f)
        .number ("spray", &Settings::spray, "Spray", { 0.0f, 1000.0f, 0.1f, 0.4f }, 30.0f)
        .number ("pitch", &Settings::pitch, "Pitch", { -24.0f, 24.0f, 0.01f, 1.0f }, 0.0f)
        .number ("pitchRand", &Settings::pitchRand, "Pitch Random", { 0.0f, 12.0f, 0.01f, 1.0f }, 0.0f)
        // The chance that a grain plays backwards.
        .number ("reverse", &Settings::reverse, "Reverse", unitRange(), 0.0f)
        .number ("width", &Settings::width, "Width", unitRange(), 0.5f)
        .number ("feedback", &Settings::feedback, "Feedback", { 0.0f, 0.95f, 0.001f, 1.0f }, 0.2f)
        .onOff ("freeze", &Settings::freeze, "Freeze", false)
        .enabledSwitch();
    return declared;
}
void GranularCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    const int length = std::max (16, static_cast<int> (std::ceil (4.0 * sampleRate)));
    if (length != rings[0].length() || ! prepared)
    {
        for (auto& ring : rings)
            ring.setLength (length);
        prepared = true;
        ringClear = true;
    }
    // A periodic Hann window, with a closing zero for the grain's last step.
    for (int i = 0; i < windowSize; ++i)
        window[static_cast<size_t> (i)] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * static_cast<float> (i) / windowSize);
    window[windowSize] = 0.0f;
    powerStep = static_cast<float> (dsp::onePole::step (0.05, sampleRate));
    for (auto& guard : guards)
        guard.dc.prepare (sampleRate);
    reset();
}

void GranularCore::reset() noexcept
{
    if (! ringClear)
        for (auto& ring : rings)
            ring.clear();
    ringClear = true;
    for (auto& grain : grains)
        grain.active = false;
    countdown = 0.0;
    feedbackLeft = feedbackRight = 0.0f;
    for (auto& guard : guards)
        guard.clear();
}

void GranularCore::startGrain (const Settings& settings, double writeSpeed) noexcept
{
    auto free = std::find_if (grains.begin(), grains.end(), [] (const Grain& g) { return ! g.active; });
    if (free == grains.end())
        return;

    const double length = std::max (static_cast<double> (settings.size) * 0.001 * sampleRate, 16.0);
    double rate = std::exp2 ((settings.pitchRand * (2.0 * random.nextDouble() - 1.0) + settings.pitch) / 12.0);
    if (random.nextFloat() < settings.reverse)
        rate = -rate;
    const double wanted = (settings.spray * (2.0 * random.nextDouble() - 1.0) + settings.delay) * 0.001 * sampleRate;

    // Keep the whole grain behind the write index and inside what the ring holds.
    const double drift = (writeSpeed - rate) * length;
    const double shortest = std::max (-drift, 0.0) + 4.0;
    const int ringLength = rings[0].length();
    const double longest = std::max (ringLength - 4.0 - std::max (drift, 0.0), shortest);
    const double delay = wanted >= shortest ? std::min (wanted, longest) : shortest;
    double position = rings[0].writePosition() - delay;
    while (position < 0.0)
        position += ringLength;

    const double angle = (1.0 + settings.width * (2.0 * random.nextFloat() - 1.0)) * juce::MathConstants<double>::pi / 4.0;
    free->leftGain = static_cast<float> (juce::MathConstants<double>::sqrt2 * std::cos (angle));
    free->rightGain = static_cast<float> (juce::MathConstants<double>::sqrt2 * std::sin (angle));
    free->active = true;
    free->position = position;
    free->increment = rate;
    free->windowPosition = 0.0;
    free->windowIncrement = windowSize / length;
    ++started;
}

void GranularCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    if (! prepared || channels == 0 || numSamples < 1)
        return;

    const bool frozen = dsp::isOn (settings.freeze);
    const float g = settings.feedback;
    const double density = std::max (static_cast<double> (settings.density), 0.1);
    // Overlapping grains add up: scale by the square root of the overlap, never above 1.
    const auto scale = static_cast<float> (1.0 / std::sqrt (std::max (settings.size * settings.density * 0.001, 1.0)));
    const double writeSpeed = frozen ? 0.0 : 1.0;
    const double length = rings[0].length();

    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int n = 0; n < numSamples; ++n)
    {
        countdown -= 1.0;
        if (countdown <= 0.0)
        {
            startGrain (settings, writeSpeed);
            // Grains start d times a second on average, each gap jittered by up to 10 %.
            countdown += sampleRate / density * (0.9 + 0.2 * random.nextDouble());
        }

        // Per side: the sum of the grains, the sum of their weights (window times gain) and the
        // weighted sum of the squares of what they read.
        float sumL = 0.0f, sumR = 0.0f, weightL = 0.0f, weightR = 0.0f, powerL = 0.0f, powerR = 0.0f;
        for (auto& grain : grains)
        {
            if (! grain.active)
                continue;
            const float w = window[static_cast<size_t> (grain.windowPosition)];
            const float aL = w * grain.leftGain, aR = w * grain.rightGain;
            const float readL = rings[0].linearAt (grain.position), readR = rings[1].linearAt (grain.position);
            sumL += aL * readL;
            sumR += aR * readR;
            weightL += aL;
            weightR += aR;
            powerL += aL * readL * readL;
            powerR += aR * readR * readR;

            grain.position += grain.increment;
            if (grain.position >= length)
                grain.position -= length;
            else if (grain.position < 0.0)
                grain.position += length;
            grain.windowPosition += grain.windowIncrement;
            grain.active = grain.windowPosition < windowSize;
        }

        const float xL = left[n];
        const float xR = right != nullptr ? right[n] : xL;
        if (! frozen)
        {
            rings[0].write (xL + g * feedbackLeft);
            rings[1].write (xR + g * feedbackRight);
            ringClear = false;
        }

        feedbackLeft = guards[0].fedBack (sumL, weightL, powerL, scale, powerStep);
        feedbackRight = guards[1].fedBack (sumR, weightR, powerR, scale, powerStep);
        left[n] = sumL * scale;
        if (right != nullptr)
            right[n] = sumR * scale;
    }
}

// The output's scale suits grains that read unrelated pieces, whose sum grows with the square root of
// their overlap. Grains that read alike (no spray, no pitch change, or any slow enough content) add
// up in step, by the sum of their weights C, and at that scale went round the loop louder each time.
// As sum^2 <= C * (weighted sum of the squared reads), the fed-back power stays within the reads'
// weighted mean power when the scale is held to sqrt (<weighted sum of squares> / <C sum^2>), both
// averaged over 50 ms: 1 / C when the grains read alike, the output's scale when they don't.
float GranularCore::LoopGuard::fedBack (float sum, float weight, float power, float scale, float step) noexcept
{
    readPower += (power - readPower) * step;
    sumPower += (weight * sum * sum - sumPower) * step;
    const float k = scale * scale * sumPower > readPower ? std::sqrt (readPower / sumPower) : scale;
    const float y = dc.process (k * sum) / dc.topGain();
    if (std::isfinite (y))
        return y;
    // A non-finite read would hold the averages and the blocker there for good.
    clear();
    return 0.0f;
}

void GranularCore::LoopGuard::clear() noexcept
{
    dc.clear();
    readPower = sumPower = 0.0f;
}

double GranularCore::tailSeconds (const Settings& settings) const noexcept
{
    if (dsp::isOn (settings.freeze))
        return frozenTailSeconds;
    const double base = (static_cast<double> (settings.delay) + settings.spray + settings.size) * 0.001;
    return loopTailSeconds (base, settings.feedback);
}

Granular::Granular (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
}
} // namespace tolvar
