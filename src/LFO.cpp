/*
 * Turns an LFO's bound parameter values into one bipolar modulation value per sub-block. Until
 * init has bound the pointers, tick returns at once; prepare then sets the sample rate, the seed
 * and a phase of 0. Each tick takes its phase from the host position when synced and playing, and
 * otherwise advances its own phase, first catching up on samples counted by rest. The phase is
 * then shaped, scaled by depth, and published through relaxed atomics for the panel.
 */
#include "LFO.h"

#include "ModulationEngine.h"
#include "ParameterIds.h"
#include "dsp/TempoDivisions.h"
#include "effects/ParameterHelpers.h"

#include <cmath>

namespace tolvar
{
namespace
{
    // "lfo" + one digit + "." + name; only LFOs 0 to 7 exist.
    juce::String idFor (int i, const juce::String& name)
    {
        return "lfo" + juce::String::charToString (static_cast<juce::juce_wchar> ('0' + i)) + "." + name;
    }

    // Names count from 1 while ids count from 0: i = 0 gives "LFO 1" beside the id prefix "lfo0.".
    juce::String nameFor (int i, const char* suffix)
    {
        return "LFO " + juce::String::charToString (static_cast<juce::juce_wchar> ('1' + i)) + suffix;
    }
} // namespace

void LFO::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int i)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { idFor (i, "shape"), 1 }, nameFor (i, " Shape"),
        juce::StringArray { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "S&H" }, 0));
    layout.add (std::make_unique<FiniteFloatParameter> (
        juce::ParameterID { idFor (i, "rate"), 1 }, nameFor (i, " Rate"),
        juce::NormalisableRange<float> (0.05f, 20.0f, 0.001f, 0.4f, false), 1.0f));
    layout.add (std::make_unique<SnappedBool> (juce::ParameterID { idFor (i, "sync"), 1 }, nameFor (i, " Sync"), false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { idFor (i, "division"), 1 }, nameFor (i, " Division"),
        parameterHelpers::namesOf (dsp::tempoDivisions), 8));
    layout.add (std::make_unique<FiniteFloatParameter> (
        juce::ParameterID { idFor (i, "depth"), 1 }, nameFor (i, " Depth"),
        juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.0f, false), 1.0f));
    layout.add (std::make_unique<FiniteFloatParameter> (
        juce::ParameterID { idFor (i, "phase"), 1 }, nameFor (i, " Phase"),
        juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.0f, false), 0.0f));
}

const std::array<int, 14>& LFO::divisionsByLength()
{
    static const std::array<int, 14> order { 13, 12, 11, 9, 10, 8, 6, 7, 5, 3, 4, 2, 1, 0 };
    return order;
}

void LFO::init (int lfoIndex, ModulationEngine& engine, const TempoProvider& tempoProvider)
{
    index = lfoIndex;
    // The address is kept and read in tick, so the provider must outlive the LFO.
    tempo = &tempoProvider;
    shapeValue = engine.bindValue (idFor (lfoIndex, "shape"));
    rateValue = engine.bindValue (idFor (lfoIndex, "rate"));
    syncValue = engine.bindValue (idFor (lfoIndex, "sync"));
    divisionValue = engine.bindValue (idFor (lfoIndex, "division"));
    depthValue = engine.bindValue (idFor (lfoIndex, "depth"));
    phaseValue = engine.bindValue (idFor (lfoIndex, "phase"));
}

void LFO::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // The index makes each LFO's seed different, and reseeding here makes the random sequence
    // repeat after each prepare.
    random.setSeed (index ^ 0x5A17);
    phase = heldValue = output = 0.0f;
    restingSamples = 0;
    shownPhase.store (0.0f, std::memory_order_relaxed);
    cycle = -1;
    heldHead.store (0, std::memory_order_relaxed);
    for (auto& held : heldHistory)
        held.store (0.0f, std::memory_order_relaxed);
}

void LFO::tick (int n) noexcept
{
    if (rateValue == nullptr)
        return;

    auto read = [] (const std::atomic<float>* p, float fallback) {
        return p != nullptr ? p->load (std::memory_order_relaxed) : fallback;
    };

    float rate = read (rateValue, 1.0f);
    const bool synced = syncValue != nullptr && read (syncValue, 0.0f) > 0.5f;
    bool locked = false;
    double beats = 1.0;

    if (synced)
    {
        const float d = read (divisionValue, 8.0f);
        beats = dsp::tempoDivisionOfChoice (std::isfinite (d) ? d : 0.0f).beats;
        // At 120 bpm a one-beat division lasts 0.5 s, so the rate becomes 2 Hz. The floor of 20
        // bpm keeps a zero tempo out of the divisor.
        const double cycleSeconds = 60.0 / juce::jmax (20.0, tempo->bpm.load (std::memory_order_relaxed)) * beats;
        if (cycleSeconds > 0.0)
            rate = (float) (1.0 / cycleSeconds);
        // Synced but not locked, the LFO runs on from its current phase at the tempo's rate.
        locked = tempo->playing.load (std::memory_order_relaxed) && tempo->positionValid.load (std::memory_order_relaxed);
    }

    int32_t count = 0;
    if (locked)
    {
        // Position 5.5 with 4 beats per cycle gives 1.375: cycle 1, phase 0.375. Because floor
        // rounds down, positions before zero also give a phase from 0 up.
        const double x = tempo->ppq.load (std::memory_order_relaxed) / beats;
        const double whole = std::floor (x);
        phase = (float) (x - whole);
        count = (int32_t) juce::jlimit (-2.0e9, 2.0e9, whole);
        if (phase >= 1.0f)   // x just below a whole number can round up in single precision
            phase = 0.0f;
    }
    else
    {
        double restWraps = 0.0;
        if (restingSamples > 0)
        {
            // Done in double because a long rest spans many cycles. Phase 0.25 after 96000 samples
            // at 48 kHz and 2 Hz gives 4.25, so 4 wraps and phase 0.25 again.
            const double cycles = (double) phase + (double) restingSamples * rate / sampleRate;
            restWraps = std::isfinite (cycles) ? std::floor (cycles) : 0.0;
            phase = std::isfinite (cycles) ? (float) (cycles - restWraps) : 0.0f;
        }
        phase = phase + (float) n * rate / (float) sampleRate;
        if (! std::isfinite (phase))
            phase = 0.0f;
        const float wraps = std::floor (phase);
        phase -= wraps;
        if (phase >= 1.0f)
            phase = 0.0f;
        // The count differs from cycle only if the phase wrapped. The limit comes before the cast
        // because converting an out-of-range double to int is undefined.
        count = (int32_t) juce::jlimit (0.0, 1.0e9, wraps + restWraps) + cycle;
    }
    restingSamples = 0;

    float p = phase + read (phaseValue, 0.0f);
    if (! std::isfinite (p))
        p = phase;
    p -= std::floor (p);
    if (p >= 1.0f)
        p = 0.0f;

    const float shapeRaw = read (shapeValue, 0.0f);
    // The negated comparison is also true for NaN, which therefore selects shape 0.
    const int shape = shapeValue == nullptr || ! (shapeRaw >= 0.0f) ? 0 : (int) juce::jmin (5.0f, shapeRaw);

    float v = 0.0f;
    switch (shape)
    {
        case 0:  v = std::sin (6.2831855f * p); break;
        case 1:  v = std::abs (p - 0.5f) * 4.0f - 1.0f; break;
        case 2:  v = 2.0f * p - 1.0f; break;
        case 3:  v = 1.0f - 2.0f * p; break;
        case 4:  v = p < 0.5f ? 1.0f : -1.0f; break;
        default:
            // One draw per change of cycle, however many ticks fall inside it or wraps were
            // skipped.
            if (count != cycle)
            {
                cycle = count;
                heldValue = 2.0f * random.nextFloat() - 1.0f;
            }
            v = heldValue;
            break;
    }

    output = juce::jlimit (-1.0f, 1.0f, v * read (depthValue, 1.0f));
    // jlimit lets NaN through, so it is caught here.
    if (! std::isfinite (output))
        output = 0.0f;

    shownPhase.store (phase, std::memory_order_relaxed);
    shownRate.store (rate, std::memory_order_relaxed);
    shownBlockSeconds.store ((float) (n / sampleRate), std::memory_order_relaxed);

    if (shape == 5)
    {
        // The C++ remainder keeps the sign, so 32 is added: cycle -1 lands in slot 31.
        heldHistory[(size_t) (((cycle % 32) + 32) % 32)].store (heldValue, std::memory_order_relaxed);
        heldHead.store (cycle, std::memory_order_relaxed);
    }
}
} // namespace tolvar
