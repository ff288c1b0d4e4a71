/*
 * Runs audio through one or two resonant filters, in series or parallel, with drive before or
 * after them and one of two slot envelopes moving cutoff, resonance and level. TwinFilterEffect
 * binds the parameters and hands the core its envelopes, readouts and displays. For each block
 * process copies the envelope's settings into an EnvelopeRun, then goes sample by sample: follow
 * the input, refresh the filter designs at intervals, drive, filter and block DC. publish finally
 * reports where the modulated values ended up. Filter, drive and follower states carry over
 * between blocks until reset clears them.
 */
#include "effects/TwinFilter.h"

#include "SlotEnvelope.h"
#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"

#include <cmath>

namespace tolvar
{
namespace
{
    using namespace twinfilter;

    // An exponential knob law over three decades: 0 is 19.75 Hz, 0.5 about 625 Hz and 1 is 19750
    // Hz. cutoffPosition uses the same law, so the two must change together.
    juce::String cutoffText (float v) { return valueText::hertz (19.75f * std::pow (1000.0f, v), 2, 2); }

    // A null pointer means the envelope has no such parameter bound, and the caller's fallback
    // applies. Relaxed order is enough because each value is used on its own.
    float read (const std::atomic<float>* value, float fallback) noexcept
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    }

    float coefficientForMs (float ms, double sampleRate) noexcept
    {
        return static_cast<float> (dsp::onePole::pole (std::max (ms, 0.01f) * 0.001, sampleRate));
    }

    // Step of a straight ramp over 0..1: 1 ms at 48 kHz gives 1/48. The minimum of one sample caps
    // the step at 1, so a time of 0 finishes in a single step.
    float stepForMs (float ms, double sampleRate) noexcept
    {
        return 1.0f / static_cast<float> (std::max (0.001 * ms * sampleRate, 1.0));
    }

    // Turns the choice index into a stage count, one stage for two poles: index 1, shown as \"4\",
    // gives 2 stages.
    int stagesOf (float poles) noexcept { return dsp::roundedIndex (poles, 0, 3) + 1; }

    // Filters that drive after themselves take the raw input instead of the pre-driven one.
    bool drivesAfter (int style, int shape) noexcept
    {
        // Holds for whatever style is passed; process itself limits driving after the filter to
        // four of the styles.
        if (shape == bandPass)
            return true;
        return (style == dirt || style == crunch) && (shape == lowPass || shape == highPass);
    }

    float cutoffPosition (float knob, float octaves) noexcept
    {
        // Goes through hertz and back to a knob position, where the divisor is the natural
        // logarithm of 1000. Knob 0.5 raised by one octave gives about 1249 Hz and so 0.6. Results
        // past either end of the knob are clamped.
        const float f = 19.75f * std::pow (1000.0f, knob) * std::pow (2.0f, octaves);
        return juce::jlimit (0.0f, 1.0f, std::log (std::max (f, 1.0f) / 19.75f) / 6.90775537f);
    }
} // namespace

// The slot envelope as one block reads it.
struct TwinFilterCore::EnvelopeRun
{
    // Null when the effect has no slot envelope. The curve pointer is then null too, so curveAt
    // may only be called once a source is set.
    const SlotEnvelope* source = nullptr;
    const SlotEnvelope::CurveBuffer* curve = nullptr;
    int mode = 0, law = 0;
    float followGain = 1.0f, followThreshold = 0.001f, attack = 0.0f, release = 0.0f, peakRelease = 0.0f;
    float trigger = 0.0f, releaseTrigger = 0.0f, attackStep = 1.0f, decayStep = 1.0f, releaseStep = 1.0f, sustain = 1.0f;
    double start = 0.0, increment = 0.0;
    float randomSmoothing = 0.0f;

    // These two modes are driven by the audio and need follow on every sample; the others take
    // their value from the position or from the envelope itself.
    bool follows() const noexcept { return source != nullptr && (mode == SlotEnvelope::followMode || mode == SlotEnvelope::adsrMode); }

    float curveAt (double at) const noexcept
    {
        // Limiting the count keeps the evaluation inside the node array, and subtracting the floor
        // wraps positions, negative ones included, into one cycle.
        return SlotEnvelope::evalCurve (curve->nodes.data(), juce::jlimit (0, SlotEnvelope::maxNodes, (int) curve->count),
                                        static_cast<float> (at - std::floor (at)));
    }
};

const EffectParameters<TwinFilterCore::Settings>& TwinFilterEffect::parameters()
{
    // process compares the chosen index with the shape constants, so reordering these names would
    // make a stored choice select a different filter.
    const juce::StringArray shapes { "Low Pass", "Band Pass", "High Pass", "Band Reject" };
    const juce::StringArray poles { "2", "4", "6", "8" };
    const auto percentText = valueText::rounded (100.0f, " %");
    const auto dbText = valueText::fixed (1, " dB");
    const auto octaveText = valueText::fixed (2, " oct");
    const auto gain = linearRange (-24.0f, 24.0f, 0.01f);
    using S = Settings;
    // Built once and kept for the life of the program, so the reference handed to the base class
    // stays valid. The link switch has no Settings member, which is why the processing below never
    // sees it.
    static const auto declared = EffectParameters<S> ("Twin Filter")
        .knob ("freq1", &S::freq1, "Freq", 0.5f, cutoffText)
        .knob ("res1", &S::res1, "Res", 0.0f, percentText)
        .choice ("shape1", &S::shape1, "Shape", shapes, 0)
        .choice ("poles1", &S::poles1, "Poles", poles, 1)
        .number ("input", &S::input, "Drive", gain, 0.0f, dbText)
        .choice ("style", &S::style, "Style", { "Clean", "Fat", "Squash", "Dirt", "Crunch", "Shred", "Pump", "Op-Amp" }, 0)
        .number ("gain1", &S::gain1, "Gain", gain, 0.0f, dbText)
        .onOff ("filter2", &S::filter2, "Filter 2", false)
        .knob ("freq2", &S::freq2, "Freq 2", 0.6f, cutoffText)
        .knob ("res2", &S::res2, "Res 2", 0.0f, percentText)
        .choice ("shape2", &S::shape2, "Shape 2", shapes, 0)
        .choice ("poles2", &S::poles2, "Poles 2", poles, 1)
        .number ("gain2", &S::gain2, "Gain 2", gain, 0.0f, dbText)
        .onOff ("link", ReadElsewhere { "the slot panel, which keeps the two cutoffs' distance" }, "Link", false)
        .onOff ("parallel", &S::parallel, "Parallel", false)
        .enabledSwitch()
        .choice ("envelope", &S::envelope, "Envelope", { "ENV A", "ENV B" }, 0)
        .number ("freqMod1", &S::freqMod1, "Freq Mod", linearRange (-10.0f, 10.0f, 0.001f), 0.0f, octaveText)
        .number ("resMod1", &S::resMod1, "Res Mod", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText)
        .number ("levelMod1", &S::levelMod1, "Level Mod", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText)
        .number ("freqMod2", &S::freqMod2, "Freq Mod 2", linearRange (-10.0f, 10.0f, 0.001f), 0.0f, octaveText)
        .number ("resMod2", &S::resMod2, "Res Mod 2", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText)
        .number ("levelMod2", &S::levelMod2, "Level Mod 2", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText);
    return declared;
}

void TwinFilterCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    for (auto& blocker : dcBlockers)
        blocker.prepare (sampleRate);
    reset();
}

void TwinFilterCore::reset() noexcept
{
    for (auto& blocker : dcBlockers)
        blocker.clear();
    for (auto& filter : cascades)
        for (auto& c : filter)
            c.clear();
    drive = {};
    adsr = {};
    followPeak = {};
    followSmoothed = {};
    envelopeOut = {};
    smoothedRandom = 0.0f;
}

float TwinFilterCore::resonanceForQ (float q) noexcept
{
    if (q <= 0.72f)
        return 0.0f;
    if (q >= 9792.0f)
        return 1.0f;
    // Inverts resonanceToQ by bisection, which relies on that function rising steadily. Each round
    // halves the interval, so 24 rounds leave an error of less than a ten-millionth. The two early
    // returns cover values at or beyond the ends.
    float low = 0.0f, high = 1.0f;
    for (int i = 0; i < 24; ++i)
    {
        const float middle = 0.5f * (low + high);
        (resonanceToQ (middle) < q ? low : high) = middle;
    }
    return 0.5f * (low + high);
}

float TwinFilterCore::channelEnvelope (const EnvelopeRun& run, int channel) const noexcept
{
    // Without an envelope the modulation is 0, leaving the filters at their knob settings.
    if (run.source == nullptr)
        return 0.0f;
    switch (run.mode)
    {
        // Drawn and random values are common to both channels, whereas the following modes keep
        // one value per channel. The position must already be set for the current sample.
        case SlotEnvelope::drawMode: return run.curveAt (position);
        case SlotEnvelope::followMode:
        case SlotEnvelope::adsrMode: return envelopeOut[(size_t) channel];
        case SlotEnvelope::randomMode: return smoothedRandom;
        default: return run.source->output.load (std::memory_order_relaxed);
    }
}

void TwinFilterCore::follow (const EnvelopeRun& run, int channel, float x) noexcept
{
    const auto c = (size_t) channel;
    const float magnitude = std::fabs (x);
    if (run.mode == SlotEnvelope::adsrMode)
    {
        auto& a = adsr[c];
        // The buffer already carries the input drive. Dividing it out keeps the trigger threshold
        // tied to the incoming level, so turning up the drive does not open the gate; the follow
        // mode below works on the driven level.
        const float level = magnitude * inverseDrive;
        // Rises at once and decays over 10 ms, so the gate does not close at the zero crossings
        // within a wave.
        a.level = level > a.level ? level : a.level * run.peakRelease;
        // An open gate closes at a lower level than the one that opened it, which stops chatter.
        // At a threshold of -30 dB it opens above 0.0316 and closes at 0.0221.
        if (a.level > (a.gate ? run.releaseTrigger : run.trigger))
        {
            // Only the stage restarts, not the value: a new note during the release climbs from
            // the present height without a jump.
            if (! a.gate)
                a.stage = 0;
            a.gate = true;
            if (a.stage == 0)
            {
                a.value += run.attackStep;
                if (a.value >= 1.0f)
                {
                    a.value = 1.0f;
                    a.stage = 1;
                }
            }
            else if (a.stage == 1)
                a.value = std::max (run.sustain, a.value - run.decayStep * (1.0f - run.sustain));
        }
        else
        {
            a.stage = 2;
            a.gate = false;
        }
        // Tested after the gate so that the release begins on the very sample that closes it. The
        // fall is linear, so starting from 0.5 takes half the release time.
        if (a.stage == 2)
            a.value = std::max (0.0f, a.value - run.releaseStep);
        envelopeOut[c] = a.value;
        return;
    }

    float target;
    // Law 2 smooths the bare peak and applies threshold and gain afterwards; the other laws apply
    // the gain first and smooth a value already limited to 0..1.
    if (run.law == 2)
    {
        followPeak[c] = std::max (followPeak[c] * run.peakRelease, magnitude);
        target = followPeak[c];
    }
    else if (run.law == 0)
        target = juce::jlimit (0.0f, 1.0f, magnitude * run.followGain);
    else
    {
        const float w = magnitude * run.followGain;
        // Maps -36..-6 dB onto 0..1, so -21 dB gives 0.5. Silence takes the value that the -120 dB
        // floor would give, avoiding a logarithm of zero, and ends up at 0.
        target = juce::jlimit (0.0f, 1.0f, w > 0.0f ? (std::max (20.0f * std::log10 (w), -120.0f) + 36.0f) / 30.0f : -2.8f);
    }
    auto& s = followSmoothed[c];
    // The larger the coefficient, the slower the move; attack applies while the target lies above
    // the present value and release otherwise.
    const float k = s < target ? run.attack : run.release;
    s = k * s + (1.0f - k) * target;
    envelopeOut[c] = run.law == 2 ? juce::jlimit (0.0f, 1.0f, (s - run.followThreshold) * run.followGain)
                                  : juce::jlimit (0.0f, 1.0f, s);
}

void TwinFilterCore::process (juce::AudioBuffer<float>& buffer, const Settings& s) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (2, buffer.getNumChannels());
    if (numSamples <= 0)
        return;

    const float driveGain = dsp::dbToGain (s.input);
    buffer.applyGain (driveGain);
    // Lets later stages undo the gain just applied; a gain of 0 has no inverse, so 1 stands in.
    inverseDrive = driveGain > 0.0f ? 1.0f / driveGain : 1.0f;

    const int style = dsp::choiceIndex (s.style, numStyles);
    const bool second = dsp::isOn (s.filter2);
    const bool series = ! dsp::isOn (s.parallel);
    FilterSettings f1 { s.freq1, resonanceToQ (s.res1), s.freqMod1, s.resMod1, s.levelMod1, s.gain1, stagesOf (s.poles1), dsp::choiceIndex (s.shape1, 4) };
    FilterSettings f2 { s.freq2, resonanceToQ (s.res2), s.freqMod2, s.resMod2, s.levelMod2, s.gain2, stagesOf (s.poles2), dsp::choiceIndex (s.shape2, 4) };
    // Moves the channels' cutoffs in opposite directions. publish adds the left value to an octave
    // shift, so a stereo value of 1 means 0.05 octave there.
    const float offsets[2] { 0.05f * s.stereo, -0.05f * s.stereo };

    // With a single filter the drive comes before it in every style; only a second filter allows
    // drive after filtering.
    const bool postStyle = second && (style == clean || style == dirt || style == crunch || style == shred);
    const bool post1 = postStyle && drivesAfter (style, f1.shape);
    const bool post2 = postStyle && drivesAfter (style, f2.shape);
    // The pre-drive may be skipped only when neither filter takes its output. In series the second
    // filter is fed by the first, so the first alone decides; in parallel both must drive after
    // themselves.
    const bool skipPreDrive = post1 && (series || post2);
    const float raw = rawScale (style), ceiling = resonanceCeiling (style);
    const DriveRates rates (style, sampleRate);
    const bool keepsInput = ! second && (f1.shape == highPass || f1.shape == bandReject);

    EnvelopeRun run;
    run.source = outlets.envelopes[dsp::choiceIndex (s.envelope, 2) <= 0 ? 0 : 1];
    if (run.source != nullptr)
    {
        const auto& e = *run.source;
        const float modeValue = read (e.modeValue, 0.0f);
        // The finite check comes first because converting NaN to an integer is undefined. A
        // missing mode value counts as 0.
        run.mode = std::isfinite (modeValue) ? (int) juce::jlimit (0.0f, 4.0f, modeValue) : 0;
        run.law = dsp::choiceIndex (read (e.followLawValue, 0.0f), 3);
        run.followGain = dsp::dbToGain (read (e.followGainValue, 0.0f));
        run.followThreshold = dsp::dbToGain (read (e.followThresholdValue, -60.0f));
        run.attack = coefficientForMs (read (e.attackValue, 8.0f), sampleRate);
        run.release = coefficientForMs (read (e.releaseValue, 120.0f), sampleRate);
        run.peakRelease = static_cast<float> (dsp::onePole::pole (0.01, sampleRate));
        run.trigger = dsp::dbToGain (read (e.thresholdValue, -30.0f));
        run.releaseTrigger = 0.7f * run.trigger;
        run.attackStep = stepForMs (read (e.adsrAttackValue, 1.0f), sampleRate);
        // follow multiplies this by 1 - sustain, so the decay lasts its full time whatever the
        // sustain: 100 ms at 48 kHz is 4800 steps, each 0.5 / 4800 for a sustain of 0.5.
        run.decayStep = stepForMs (read (e.adsrDecayValue, 100.0f), sampleRate);
        run.releaseStep = stepForMs (read (e.adsrReleaseValue, 300.0f), sampleRate);
        run.sustain = juce::jlimit (0.0f, 1.0f, read (e.adsrSustainValue, 1.0f));
        run.start = e.blockPosition;
        run.increment = e.positionIncrement;
        run.randomSmoothing = static_cast<float> (dsp::onePole::pole (std::max (e.randomSmoothSeconds, 0.0001), sampleRate));
        run.curve = &e.readCurve();
    }

    std::array<Design, 2> d1 {}, d2 {};
    for (int i = 0; i < numSamples; ++i)
    {
        if (run.source != nullptr)
        {
            // Computed from the block start rather than summed up, so rounding errors do not build
            // up. Being a member, it still holds the last sample's position when publish runs.
            position = run.start + i * run.increment;
            if (run.mode == SlotEnvelope::randomMode)
            {
                const auto& e = *run.source;
                const auto current = e.randomCycle;
                // Limits the step to 15 past the current cycle, so the index stays within the 16
                // levels of the ring; step 18 reads slot 2. A negative cycle uses the single
                // target instead.
                const auto step = juce::jlimit ((double) current, (double) current + 15.0, std::floor (position));
                const float v = current < 0 ? e.randomTarget : e.randomLevels[(size_t) ((dsp::floorCount (step) % 16 + 16) % 16)];
                // Kept outside the channel loop: inside it, stereo would smooth twice per sample
                // and halve the time.
                smoothedRandom = smoothedRandom * run.randomSmoothing + v * (1.0f - run.randomSmoothing);
            }
        }

        for (int ch = 0; ch < channels; ++ch)
        {
            const auto c = (size_t) ch;
            float* data = buffer.getWritePointer (ch);
            const float x = data[i];
            // Must precede both the design below, which reads the fresh envelope, and the write to
            // data[i], which replaces the input.
            if (run.follows())
                follow (run, ch, x);

            // Redesigning every eighth sample saves work while the envelope still advances on each
            // one. Index 0 qualifies, so the designs are filled before their first use in a block.
            if ((i & 7) == 0)
            {
                const float e = channelEnvelope (run, ch);
                d1[c] = design (f1, e, offsets[c], sampleRate);
                if (second)
                    d2[c] = design (f2, e, offsets[c], sampleRate);
            }

            const float rawIn = x * raw;
            const float driven = skipPreDrive ? rawIn : preDrive (rates, drive[c], x, inverseDrive, second);

            const float in1 = (post1 ? rawIn : driven) * d1[c].compensation;
            float y1 = cascades[0][c].run (d1[c].coeffs, f1.stages, f1.shape, ceiling, in1);
            // A lone high-pass or band-reject filter gets 4.5 % of its input mixed back in.
            if (keepsInput)
                y1 += 0.045f * in1;
            y1 *= d1[c].bandPassGain;
            if (post1)
                y1 = postDrive (style, y1);
            // The level comes after the post-drive, so modulating it does not change how hard this
            // filter's own drive works.
            y1 *= d1[c].level;

            if (! second)
            {
                // The second cascade is not run here and keeps its old state until filter 2 is
                // switched on again or reset is called.
                data[i] = dcBlockers[c].process (y1);
                continue;
            }
            // In series the second filter takes the finished first one, level included. In
            // parallel it starts from the same input sample, raw or driven according to its own
            // drive order.
            const float in2 = (series ? y1 : (post2 ? rawIn : driven)) * d2[c].compensation;
            float y2 = cascades[1][c].run (d2[c].coeffs, f2.stages, f2.shape, ceiling, in2) * d2[c].bandPassGain;
            if (post2)
                y2 = postDrive (style, y2);
            y2 *= d2[c].level;
            data[i] = dcBlockers[c].process (series ? y2 : y1 + y2);
        }
    }

    publish (s, run, f1.q, f2.q);
}

void TwinFilterCore::publish (const Settings& s, const EnvelopeRun& run, float q1, float q2) noexcept
{
    // The displays follow the left channel only, which is why the left stereo offset is used
    // below.
    const float ev = channelEnvelope (run, 0);
    const bool drawing = run.source != nullptr && run.mode == SlotEnvelope::drawMode;
    if (outlets.readouts != nullptr)
    {
        outlets.readouts->set (0, ev);
        // Outside draw mode -1 is sent, which no wrapped position can equal.
        outlets.readouts->set (1, drawing ? static_cast<float> (position - std::floor (position)) : -1.0f);
    }

    const bool second = dsp::isOn (s.filter2);
    const float offset = 0.05f * s.stereo;
    const auto showFilter = [&] (const Display& freq, const Display& res, const Display& gain, float knob, float q,
                                 float freqMod, float resMod, float levelMod, float gainDb) {
        // A display is updated only where a modulation depth is set. Resonance goes back from Q to
        // a knob position: a depth of 6 dB at envelope 1 roughly doubles Q before resonanceForQ
        // converts it.
        if (freqMod != 0.0f)
            freq.show (cutoffPosition (knob, freqMod * ev + offset));
        if (resMod != 0.0f)
            res.show (resonanceForQ (q * dsp::dbToGain (resMod * ev)));
        if (levelMod != 0.0f)
            gain.show (juce::jlimit (-24.0f, 24.0f, levelMod * ev + gainDb));
    };
    showFilter (outlets.freq1, outlets.res1, outlets.gain1, s.freq1, q1, s.freqMod1, s.resMod1, s.levelMod1, s.gain1);
    if (second)
        showFilter (outlets.freq2, outlets.res2, outlets.gain2, s.freq2, q2, s.freqMod2, s.resMod2, s.levelMod2, s.gain2);
}

TwinFilterEffect::TwinFilterEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider&)
    : CoreEffect (modulation, prefix, parameters())
{
    TwinFilterCore::Outlets outlets;
    const int slot = pid::slotOfParameter (prefix);
    // A prefix that belongs to no slot leaves the envelope and readout outlets unset, which the
    // core handles as no modulation.
    if (slot >= 0 && slot < ModulationEngine::numSlots)
    {
        // Optional: a tree without the slot's own parameters leaves the cutoffs unspread.
        if (const auto stereoID = pid::slotStereoID (slot); modulation.findRecord (stereoID) != nullptr)
            stereo = modulation.bindValue (stereoID);
        for (int e = 0; e < 2; ++e)
        {
            // Envelopes are stored in pairs, so slot 3 uses numbers 6 and 7, and the envelope
            // choice picks within the pair.
            outlets.envelopes[e] = &modulation.envelope (2 * slot + e);
            envelopeViews[e] = std::make_unique<ModulationSourceView> (modulation.envelope (2 * slot + e).readers);
        }
        outlets.readouts = &modulation.readouts (slot);
    }
    const auto displayOf = [&] (const char* suffix) {
        TwinFilterCore::Display d;
        d.record = modulation.bindDisplay (prefix + suffix);
        return d;
    };
    outlets.freq1 = displayOf ("freq1");
    outlets.freq2 = displayOf ("freq2");
    outlets.res1 = displayOf ("res1");
    outlets.res2 = displayOf ("res2");
    outlets.gain1 = displayOf ("gain1");
    outlets.gain2 = displayOf ("gain2");
    // Comes last, once the outlets are completely filled in.
    core.setOutlets (outlets);
}

TwinFilterEffect::Settings TwinFilterEffect::readSettings() const
{
    auto settings = bound.read();
    // The stereo value is a parameter of the slot, not of this effect's list, so it is added by
    // hand; 0 keeps both channels on the same cutoff.
    settings.stereo = stereo != nullptr ? stereo->load (std::memory_order_relaxed) : 0.0f;
    return settings;
}
} // namespace tolvar
