#include "support/EffectSweep.h"
#include "support/RegisteredTypes.h"

#include <cmath>
#include <map>
#include <string>

// Every built type, fed a DC-free mix of sines: it adds no DC of its own, and once the input stops
// it falls silent within the tail it reports.
namespace tolvar
{
namespace
{
using namespace test;

constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr double settleSeconds = 1.0, windowSeconds = 2.0;
const double dcLimit = std::pow (10.0, -50.0 / 20.0);
const double silenceLimitDb = -80.0;

// The types that sound in silence by design: they are spared the ring-out, not the DC check.
const std::map<pid::EffectType, const char*> soundingByDesign = {
    { pid::Noise, "a noise generator: hiss and hum with no input" },
    { pid::Vinyl, "vinyl crackle and rumble play with no input" },
};

// Settings that push a type towards DC: an offset into an asymmetric curve, a loop that passes 0 Hz.
const std::multimap<pid::EffectType, std::map<juce::String, float>> dcStress = {
    { pid::Wavefolder, { { "bias", 0.8f }, { "fold", 1.0f } } },
    { pid::Wavefolder, { { "bias", -0.45f }, { "fold", 0.6f }, { "shape", 0.0f } } },
    { pid::Resonator, { { "decay", 10.0f }, { "note", 24.0f }, { "brightness", 0.0f } } },
    { pid::Resonator, { { "decay", 10.0f }, { "chord", 1.0f }, { "brightness", 1.0f } } },
    { pid::Resonator, { { "decay", 10.0f }, { "chord", 8.0f }, { "note", 96.0f } } },
    { pid::RingMod, { { "bias", 1.0f } } },
};

// Three sines, none on a modulator's default rate (a sideband would land on 0 Hz), with whole periods
// in the measuring window, so the input's own mean there is zero; the right channel a little apart so
// stereo effects see two signals.
float input (int channel, int i)
{
    const double t = static_cast<double> (i) / rate;
    const double twoPi = juce::MathConstants<double>::twoPi;
    return static_cast<float> (0.25 * std::sin (twoPi * 97.0 * t + channel) + 0.2 * std::sin (twoPi * 1234.5 * t)
                               + 0.1 * std::sin (twoPi * (5432.0 + 6.0 * channel) * t));
}

struct Measured
{
    double dcDb[2];
    double tail;
    double levelAfterTailDb;   // the louder channel's RMS over the 100 ms before tail + 1 s
    double seconds;            // where that is, from the input's stop
};

double toDb (double x) { return 20.0 * std::log10 (std::max (std::abs (x), 1.0e-15)); }

Measured measure (pid::EffectType type, const std::map<juce::String, float>& values)
{
    auto made = makeSlotEffect (type, parameterAdderOf (type), 0, values, rate);
    auto& effect = *made.effect;
    const int playing = static_cast<int> ((settleSeconds + windowSeconds) * rate);
    juce::AudioBuffer<float> buffer (2, playing);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < playing; ++i)
            buffer.setSample (c, i, input (c, i));
    processInBlocks (buffer, block, [&] (auto& view) { effect.process (view); });

    Measured m {};
    const int start = static_cast<int> (settleSeconds * rate), length = playing - start;
    for (int c = 0; c < 2; ++c)
    {
        double sum = 0.0;
        for (int i = start; i < playing; ++i)
            sum += buffer.getSample (c, i);
        m.dcDb[c] = toDb (sum / length);
    }

    m.tail = effect.tailSeconds();
    m.seconds = m.tail + 1.0;
    const int silence = static_cast<int> (std::ceil (m.seconds * rate));
    juce::AudioBuffer<float> after (2, silence);
    after.clear();
    processInBlocks (after, block, [&] (auto& view) { effect.process (view); });
    const int window = static_cast<int> (0.1 * rate);
    m.levelAfterTailDb = std::max (rmsDb (after, 0, silence - window, window), rmsDb (after, 1, silence - window, window));
    return m;
}

class SilenceAndDc : public ::testing::TestWithParam<pid::EffectType>
{
};

TEST_P (SilenceAndDc, AddsNoDcAndFallsSilentWithinItsTail)
{
    const auto type = GetParam();
    std::vector<std::map<juce::String, float>> settings { {} };
    for (auto [it, end] = dcStress.equal_range (type); it != end; ++it)
        settings.push_back (it->second);

    for (const auto& values : settings)
    {
        std::string named = values.empty() ? "defaults" : "";
        for (const auto& [name, value] : values)
            named += name.toStdString() + " " + std::to_string (value) + " ";
        SCOPED_TRACE (named);
        const auto m = measure (type, values);
        for (int c = 0; c < 2; ++c)
            EXPECT_LT (m.dcDb[c], toDb (dcLimit)) << "channel " << c << " mean";
        if (soundingByDesign.count (type) == 0)
        {
            EXPECT_LE (m.levelAfterTailDb, silenceLimitDb) << "at " << m.seconds << " s after the input stopped (tail " << m.tail << " s)";
        }
    }
}

std::vector<pid::EffectType> builtTypes()
{
    std::vector<pid::EffectType> types;
    for (const auto& row : effectRegistry())
        if (row.create != nullptr)
            types.push_back (row.type);
    return types;
}

std::string typeName (const ::testing::TestParamInfo<pid::EffectType>& info) { return pid::effectKeys[info.param - 1]; }

INSTANTIATE_TEST_SUITE_P (EveryBuiltType, SilenceAndDc, ::testing::ValuesIn (builtTypes()), typeName);
} // namespace
} // namespace tolvar
