#include "effects/EchoChamberCore.h"

#include "dsp/CatmullRom.h"
#include "dsp/Conversions.h"
#include "effects/EchoChamber.h"
#include "effects/Delay.h"
#include "effects/EchoChamberMappings.h"
#include "effects/EchoChamberStyles.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    using namespace echochamber;
    constexpr float pi = 3.14159265358979f;

    // Indices 0 to 13 pick the shared tempo divisions and 14 to 18 the extra notes, so index 15
    // reads extraNotes[1], which is 0.0625 beats. Adding a note to either table means changing 14
    // and 18 here as well.
    float beatsOf (float index) noexcept
    {
        const int i = dsp::clampedIndex (index, 0, 18);
        return i < 14 ? Delay::divisions[static_cast<size_t> (i)].beats : EchoChamberEffect::extraNotes[static_cast<size_t> (i - 14)].beats;
    }

    int modeOf (const EchoChamberCore::Settings& s) noexcept { return dsp::clampedIndex (s.mode, 0, 3); }

    // The 5 s ceiling stays below the 6.8 s the lines hold, which leaves room for offset, groove,
    // feel and wobble to be added later.
    float clampTime (float t) noexcept { return std::clamp (t, 0.0f, 5.0f); }

    // The floor of 20 BPM keeps a zero tempo from dividing by zero and limits a beat to 3 s.
    float beatSeconds (double bpm) noexcept { return static_cast<float> (60.0 / std::max (bpm, 20.0)); }

    EchoChamberEffect::RhythmSettings rhythmSettings (const EchoChamberCore::Settings& s) noexcept
    {
        EchoChamberEffect::RhythmSettings r;
        r.sync = s.sync > 0.5f;
        // The huge upper bound only keeps the float-to-int conversion in range; it does not limit
        // the index to the entries of a list.
        r.lengthBeats = dsp::clampedIndex (s.lengthBeats, 0, 1 << 24);
        r.lengthMs = s.rhythmLength;
        r.repeats = dsp::roundedIndex (s.repeats, 0, 1 << 24);
        r.warp = s.warp;
        r.shape = dsp::clampedIndex (s.rhythmShape, 0, 1 << 24);
        r.shapeAmount = s.shapeAmount;
        r.panShape = dsp::clampedIndex (s.panShape, 0, 1 << 24);
        r.accent = s.accent;
        r.prime = s.prime > 0.5f;
        // Negative values collapse to the single marker -1, and the others go from milliseconds to
        // seconds, so 5 becomes 0.005. The Single and Dual code in control() likewise treats a
        // negative shift as a request to derive one.
        r.primeShift = s.primeShift < 0.0f ? -1.0f : s.primeShift * 0.001f;
        r.usePattern = s.pattern > 0.5f;
        const float steps[16] { s.step1, s.step2, s.step3, s.step4, s.step5, s.step6, s.step7, s.step8,
                                s.step9, s.step10, s.step11, s.step12, s.step13, s.step14, s.step15, s.step16 };
        std::copy (std::begin (steps), std::end (steps), r.steps.begin());
        return r;
    }

    float latestOf (const EchoChamberEffect::RhythmTapSet& taps, int j) noexcept
    {
        return std::max (taps.leftTime[static_cast<size_t> (j)], taps.rightTime[static_cast<size_t> (j)]);
    }

    // A slow synced train can place taps past what the lines hold; rather than stacking them at
    // the lines' end, they are left out.
    void dropTapsPastTheLines (EchoChamberEffect::RhythmTapSet& taps) noexcept
    {
        // Has to match the line length allocated in prepare().
        constexpr float lineSeconds = 6.8f;
        int kept = 0;
        // A tap stays only if its later side fits, and counting stops at the first that does not,
        // so the kept taps remain an unbroken run from index 0.
        while (kept < taps.count && latestOf (taps, kept) <= lineSeconds)
            ++kept;
        for (int j = kept; j < taps.count; ++j)
        {
            const auto k = static_cast<size_t> (j);
            taps.leftTime[k] = taps.rightTime[k] = taps.leftGain[k] = taps.rightGain[k] = 0.0f;
        }
        taps.count = kept;
    }

    // The wobble's shapes at a phase over a random pair.
    float shapeAt (int shape, double phase, float prev, float cur) noexcept
    {
        const auto ph = static_cast<float> (phase);
        switch (shape)
        {
            // Eases from prev at phase 0 to cur at phase 1. The next cycle starts with the old cur
            // as its prev, so the curve joins up without a jump.
            case 0: return prev + (cur - prev) * (0.5f - 0.5f * std::cos (pi * ph));
            case 1: return cur;
            case 2: return std::sin (2.0f * pi * ph);
            // tanh of a sine four times too large flattens the peaks at about 0.999, giving a
            // square wave with rounded edges.
            default: return std::tanh (4.0f * std::sin (2.0f * pi * ph));
        }
    }
} // namespace

float EchoChamberCore::Line::read (int w, float r) const noexcept
{
    return dsp::readBehind (data.data(), static_cast<int> (data.size()), w, r);
}

// Summing the two samples before weighting gives the same result as averaging two separate reads.
// r must be at least 1, or the first index would lie ahead of the write position, and at most the
// length less 2, because the index is wrapped only once. With w = 0 and r = 2 the indices -1 to -4
// become the last four samples.
float EchoChamberCore::Line::readMean (const Line& a, const Line& b, int w, float r) noexcept
{
    // Both lines at one position share the interpolation weights.
    const int len = static_cast<int> (a.data.size());
    const int whole = static_cast<int> (r);
    const auto weights = dsp::catmullRomWeights (r - static_cast<float> (whole));
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k)
    {
        int i = w - whole + 1 - k;
        i = i < 0 ? i + len : i;
        sum += weights[static_cast<size_t> (k)] * (a.data[static_cast<size_t> (i)] + b.data[static_cast<size_t> (i)]);
    }
    return 0.5f * sum;
}

float EchoChamberCore::timeOne (const Settings& s) noexcept
{
    // Synced, one beat at 120 BPM gives 0.5 s; unsynced, the knob is in milliseconds.
    return clampTime (s.sync > 0.5f ? beatsOf (s.division) * beatSeconds (s.bpm) : s.time * 0.001f);
}

float EchoChamberCore::timeTwo (const Settings& s) noexcept
{
    return clampTime (s.sync > 0.5f ? beatsOf (s.division2) * beatSeconds (s.bpm) : s.time2 * 0.001f);
}

void EchoChamberCore::prepare (double rate, int, const Settings& settings)
{
    sampleRate = rate;
    // At 48 kHz this is 326408 samples. The spare samples leave room for the four-point
    // interpolation, and process() stops reads 3 short of the length.
    length = static_cast<int> (std::floor (6.8 * rate)) + 8;
    for (auto& channel : lines)
        for (auto& line : channel)
            line.data.assign (static_cast<size_t> (length), 0.0f);
    // Covers the 0.25 s cap that control() puts on the wobble depth, plus the 2 samples of minimum
    // delay added on reading.
    wobbleLength = static_cast<int> (std::floor (0.26 * rate)) + 8;
    for (auto& line : wobbleLines)
        line.data.assign (static_cast<size_t> (wobbleLength), 0.0f);
    for (auto& diffuser : diffusers)
        diffuser.prepare (rate);

    // One-pole coefficients: the delay glide has a time constant of 0.1 s, the saturation attack
    // 0.2 ms and its release 60 ms, all independent of the sample rate.
    glide = static_cast<float> (1.0 - std::exp (-10.0 / rate));
    sat.attack = static_cast<float> (1.0 - std::exp (-1.0 / (0.0002 * rate)));
    sat.release = static_cast<float> (1.0 - std::exp (-1.0 / (0.06 * rate)));
    sat.dcPole = static_cast<float> (std::exp (-2.0 * 3.14159265358979323846 * 5.0 / rate));

    const int rampLength = static_cast<int> (std::floor (0.05 * rate));
    for (auto* ramp : { &gain, &inGain, &outGain, &widthRamp, &diffRamp, &depthRamp, &loopDrive, &outDrive })
        ramp->setRampLength (rampLength);
    prepared = true;
    reset (settings);
}

// Clears the audio memory without changing the line sizes and makes most ramps jump to their
// settings, so no parameter fades in from an old value. The two drives start at unity and the
// wobble depth at zero, and control() then ramps them to their targets.
void EchoChamberCore::reset (const Settings& s) noexcept
{
    for (auto& channel : lines)
        for (auto& line : channel)
            std::fill (line.data.begin(), line.data.end(), 0.0f);
    for (auto& line : wobbleLines)
        std::fill (line.data.begin(), line.data.end(), 0.0f);
    for (auto& diffuser : diffusers)
        diffuser.clear();
    for (auto& pass : loopPasses)
        pass.clear();
    outPass.clear();
    for (auto& stage : satStages)
        stage.clear();
    outSatStage.clear();
    qCorrection.clear();
    rhythmCut.clear();
    outLowPass.clear();
    styleFilters.clear();
    writeIndex = wobbleWrite = 0;
    for (int c = 0; c < 2; ++c)
    {
        phase[c] = 0.0;
        randPrev[c] = randCur[c] = smoothed[c] = 0.0f;
    }
    // Makes the next control() place the delay times directly on their targets instead of gliding
    // from where they were.
    firstBlock = true;
    // Fixed seeds make the random wobble repeat exactly after each reset, and two different ones
    // keep unsynced channels from drawing the same sequence.
    seed[0] = 74565u;
    seed[1] = 424090u;

    gain.setCurrentAndTarget (EchoChamberEffect::feedbackGain (std::clamp (s.feedback, 0.0f, 1.0f)));
    inGain.setCurrentAndTarget (dsp::dbToGain (s.input));
    outGain.setCurrentAndTarget (dsp::dbToGain (s.output));
    widthRamp.setCurrentAndTarget (s.width);
    diffRamp.setCurrentAndTarget (s.diffAmount);
    loopDrive.setCurrentAndTarget (1.0f);
    outDrive.setCurrentAndTarget (1.0f);
    // The wobble depth starts from none, whatever its target.
    depthRamp.setCurrentAndTarget (0.0f);
    // Markers that differ from the ramp values, so the first sample computes the mapped gains.
    widthFor = diffFor = loopDriveFor = outDriveFor = -1.0f;
}

// Writes coefficients, section counts and switches for both loop passes and the output chain. It
// runs in every block before the rest of control(), and process() relies on the loopScale and
// stageSum it leaves behind.
void EchoChamberCore::designFilters (const Settings& s, int m) noexcept
{
    const double sr = sampleRate;
    const float lowHz = lowCornerHz (s.lowFreq), midHz = midCornerHz (s.midFreq), highHz = highCornerHz (s.highFreq);
    const float midResQ = midQ (s.midRes);

    // 1. Loop EQ from the Decay knobs; the loop is scaled down by its largest boost.
    const float lowDb = lowBandDb (s.lowDecay), midDb = bandDb (s.midDecay), highDb = bandDb (s.highDecay);
    for (auto& pass : loopPasses)
    {
        pass.eqLow.c = asBiquad (lowBand (lowHz, lowDb, sr));
        pass.eqMid.c = midBand (midHz, midDb, midResQ, sr);
        pass.eqHigh.c = asBiquad (highBand (highHz, highDb, sr));
    }
    // With Decay bands at +6, 0 and -3 dB the loop is scaled by -6 dB, about 0.5, so the boosted
    // band does not gain on every repeat. If all bands cut, the scale stays at 1.
    loopScale = dsp::unflooredDbToGain (-std::max (0.0f, std::max ({ lowDb, midDb, highDb })));

    // 2. The style's own filters while its own model is chosen, else the model's filters.
    const auto& style = styleAt (dsp::clampedIndex (s.style, 0, 1 << 24));
    const int satType = dsp::clampedIndex (s.satType, 0, 15);
    // The counts start from zero because the branches below only add sections; without this,
    // filters would pile up block after block.
    styleFilters.count = 0;
    outLowPassOn = false;
    outLowPassGain = 1.0f;
    for (auto& pass : loopPasses)
        pass.model.count = 0;
    // The two branches act in different places: style filters run once, in the output chain, while
    // the model's low passes join both loop passes and so darken the sound with every repeat. A
    // model frequency of 0 means that filter is absent.
    if (satType == style.satType)
    {
        for (int i = 0; i < std::min (style.filterCount, 4); ++i)
        {
            const auto& f = style.filters[static_cast<size_t> (i)];
            styleFilters.add (f.type == 0 ? lowPass2 (f.freq, f.q, sr) : f.type == 1 ? highPass2 (f.freq, f.q, sr) : midBand (f.freq, f.gainDb, f.q, sr));
        }
    }
    else
    {
        const auto& model = satModels[static_cast<size_t> (satType)];
        for (auto& pass : loopPasses)
        {
            if (model.lp1Hz > 0.0f)
                pass.model.add (lowPass1 (model.lp1Hz, sr));
            if (model.lp2Hz > 0.0f)
                pass.model.add (lowPass1 (model.lp2Hz, sr));
        }
        if (model.outLpHz > 0.0f)
        {
            outLowPass.c = lowPass2 (model.outLpHz, model.outLpQ, sr);
            outLowPassOn = true;
            outLowPassGain = dsp::dbToGain (model.outGainDb);
        }
    }

    // 3. Band limits, with the loop's low resonance eased by the input correction.
    const int highOrder = dsp::roundedIndex (s.bandHighOrder, 0, 1 << 24);
    const int lowOrder = dsp::roundedIndex (s.bandLowOrder, 0, 1 << 24);
    // Only a loop Q below the band Q, with both positive and an order of at least 2, switches this
    // on. The loop then recirculates the lower Q, and the correction is applied once to the input.
    // A loop Q of 0.7 against a band Q of 1.2 qualifies.
    qCorrectionOn = s.bandLowLoopQ < s.bandLowQ && s.bandLowLoopQ > 0.0f && s.bandLowQ > 0.0f && lowOrder >= 2;
    const float lowQ = qCorrectionOn ? s.bandLowLoopQ : s.bandLowQ;
    if (qCorrectionOn)
        qCorrection.c = echochamber::qCorrection (s.bandLow, s.bandLowLoopQ, s.bandLowQ, sr);
    for (auto& pass : loopPasses)
    {
        pass.band.count = 0;
        if (highOrder > 0)
            addButterworth (pass.band, true, std::min (highOrder, 6), s.bandHigh, s.bandHighQ, sr);
        if (lowOrder > 0)
            addButterworth (pass.band, false, std::min (lowOrder, 6), s.bandLow, lowQ, sr);
    }
    bandTrimGain = dsp::dbToGain (s.bandTrim);

    // 4. Output EQ from the Gain knobs.
    outPass.eqLow.c = asBiquad (lowBand (lowHz, lowBandDb (s.lowGain), sr));
    outPass.eqMid.c = midBand (midHz, bandDb (s.midGain), midResQ, sr);
    outPass.eqHigh.c = asBiquad (highBand (highHz, bandDb (s.highGain), sr));

    // 5. Voiced cuts, scaled by the stored end points.
    const auto& v = style.cut;
    float hz = 0.0f, db = 0.0f;
    EchoChamberEffect::cutAt (v, false, s.highCut, hz, db);
    // The voiced curve is stretched in proportion to its last point, so a setting equal to that
    // point leaves the curve as it is. For the depth, -8 dB from the curve with a setting of -6
    // and an end point of -12 gives -4 dB. The limit of -0.1 keeps the divisor away from zero.
    const float highCutHz = hz * s.hcFreq / v.highFreqs[2];
    const float highCutDb = db * s.hcDepth / std::min (v.highDepths[2], -0.1f);
    // In Rhythm the high cut leaves the loop and is applied to the summed taps instead, before
    // feedback is added, so repeats of the pattern are not cut again.
    const float loopHighDb = m == EchoChamberEffect::Rhythm ? 0.0f : highCutDb;
    for (auto& pass : loopPasses)
    {
        pass.highCutOn = loopHighDb < -0.01f;
        if (pass.highCutOn)
            pass.highCut.c = highCutShelf (highCutHz, loopHighDb, sr);
    }
    rhythmCutOn = m == EchoChamberEffect::Rhythm && highCutDb < -0.01f;
    if (rhythmCutOn)
        rhythmCut.c = highCutShelf (highCutHz, highCutDb, sr);

    EchoChamberEffect::cutAt (v, true, s.lowCut, hz, db);
    const float lowCutHz = hz * s.lcFreq / v.lowFreqs[2];
    const float lowCutDb = db * s.lcDepth / std::min (v.lowDepths[2], -0.1f);
    for (auto& pass : loopPasses)
    {
        pass.lowCut.count = 0;
        if (lowCutDb < -0.01f && v.lowSections > 0)
            for (int i = 0; i < (v.lowSections == 2 ? 2 : 1); ++i)
                pass.lowCut.add (lowCutShelf (lowCutHz, lowCutDb, sr));
    }

    // 6. Diffuser stages.
    for (int c = 0; c < 2; ++c)
    {
        stageLengths[static_cast<size_t> (c)] = diffuserLengths (c, s.diffSize, sr);
        // The summed stage lengths are the delay the diffuser adds, in samples; process() shortens
        // its read positions by a share of it.
        stageSum[c] = 0.0f;
        for (const int l : stageLengths[static_cast<size_t> (c)])
            stageSum[c] += static_cast<float> (l);
    }
}

// Runs once per block and holds everything that need not change per sample. Values that would
// click if they jumped are handed over as ramp targets or glide targets, and the rest take effect
// at once.
void EchoChamberCore::control (const Settings& s) noexcept
{
    mode = modeOf (s);
    const bool single = s.mode <= 0.0f;
    const bool dual = mode == EchoChamberEffect::Dual;
    designFilters (s, mode);

    // 7. Times.
    const float t1 = timeOne (s), t2 = timeTwo (s);
    const bool prime = s.prime > 0.5f;
    float o = s.offset * 0.001f;
    if (single && prime)
        o *= 0.757f;

    // 8. Glide targets: P and Q are the two loop segments, D corrects the first echo.
    taps = {};
    taps.lengthSec = 1.0f;
    if (mode == EchoChamberEffect::Single || (dual && s.fbMix <= 0.02f))
    {
        const float tB = dual ? t2 : t1;
        // Both segments together always last twice the echo time, while the offset swaps sides
        // from one echo to the next. With 500 ms and an offset of 20 ms, the left side has P = 475
        // and Q = 525 and the right side the reverse. The first echoes are due at 490 and 510 ms,
        // so d is +15 ms on the left and -15 ms on the right.
        pTarget[0] = std::max (t1 - 1.25f * o, 0.0f);
        pTarget[1] = tB + 1.25f * o;
        qTarget[0] = t1 + 1.25f * o;
        qTarget[1] = std::max (tB - 1.25f * o, 0.0f);
        float e[2] { std::max (t1 - 0.5f * o, 0.0f), tB + 0.5f * o };
        if (prime)
        {
            const float smallest = std::max (std::min ({ pTarget[0], pTarget[1], qTarget[0], qTarget[1] }), 0.0f);
            // An automatic shift is a fifth of the shortest segment, at most 9.75 ms: a 30 ms
            // segment gives 6 ms, a 475 ms one 9.75 ms. Q and the first echo move earlier while P
            // stays, so the round trip shortens by one shift.
            const float shift = s.primeShift >= 0.0f ? s.primeShift * 0.001f : std::min (0.2f * smallest, 0.00975f);
            for (int c = 0; c < 2; ++c)
            {
                qTarget[c] = std::max (qTarget[c] - shift, 0.0f);
                e[c] = std::max (e[c] - shift, 0.0f);
            }
        }
        for (int c = 0; c < 2; ++c)
            d[c] = e[c] - pTarget[c];
    }
    else if (dual)
    {
        const float x[2] { t1 - 0.5f * o, t2 + 0.5f * o };
        float shift = 0.0f;
        // Halved because the first echo is moved twice, once through P and once through d. A shift
        // of 10 ms makes both segments 5 ms shorter and the first echo 10 ms earlier.
        if (prime)
            shift = 0.5f * (s.primeShift >= 0.0f ? s.primeShift * 0.001f : std::min (0.2f * std::max (std::min (x[0], x[1]), 0.0f), 0.00975f));
        for (int c = 0; c < 2; ++c)
        {
            pTarget[c] = qTarget[c] = std::max (x[c] - shift, 0.0f);
            d[c] = -shift;
        }
    }
    else if (mode == EchoChamberEffect::PingPong)
    {
        // Only channel 0 receives input, so its P and Q time both sides. With times of 500 and 250
        // ms and no offset, echoes fall on the left at 500, the right at 750 and the left again at
        // 1250 ms.
        pTarget[0] = pTarget[1] = t1;
        qTarget[0] = t2 + o;
        qTarget[1] = t1;
        d[0] = d[1] = 0.0f;
    }
    else
    {
        taps = EchoChamberEffect::rhythmTaps (rhythmSettings (s), s.bpm, t1, o);
        // The whole pattern is one loop segment. Dropping taps afterwards does not touch
        // lengthSec, so the repeat interval stays as computed.
        pTarget[0] = pTarget[1] = qTarget[0] = qTarget[1] = taps.lengthSec;
        d[0] = d[1] = 0.0f;
        dropTapsPastTheLines (taps);
    }

    // 9. Glide start.
    if (firstBlock)
    {
        p[0] = pTarget[0];
        p[1] = pTarget[1];
        firstBlock = false;
    }
    for (int c = 0; c < 2; ++c)
        q[c] = qTarget[c] - pTarget[c] + p[c];

    // 10. Mode gains.
    if (mode == EchoChamberEffect::PingPong)
    {
        oddGain[0] = oddGain[1] = evenGain[0] = evenGain[1] = 1.0f;
    }
    else
    {
        const float accents[2] { s.accent, dual ? s.accent2 : s.accent };
        for (int c = 0; c < 2; ++c)
        {
            // At 0.5 both gains are 1. Moving the accent only lowers one set of echoes: 0.75 takes
            // the odd ones to about 0.32 and 1.0 to 0.1, and values below 0.5 do the same to the
            // even ones.
            oddGain[c] = std::pow (10.0f, -2.0f * std::max (accents[c] - 0.5f, 0.0f));
            evenGain[c] = std::pow (10.0f, -2.0f * std::max (0.5f - accents[c], 0.0f));
        }
    }
    const float theta = single ? pi / 4.0f : s.balance * pi / 2.0f;
    // The squares of the two gains add up to 2, so the centre gives 1 on each side and an extreme
    // gives 1.41 and 0.
    balanceGain[0] = std::sqrt (2.0f) * std::cos (theta);
    balanceGain[1] = std::sqrt (2.0f) * std::sin (theta);
    const float fbMix = dual ? s.fbMix : 0.0f;
    // self and cross are the cosine and sine of one angle. With the opposite signs that sigma
    // supplies in process(), the cross feed is a rotation, which mixes the channels without adding
    // energy to the loop.
    cross = std::sin (fbMix * pi / 2.0f);
    self = std::cos (fbMix * pi / 2.0f);
    crossActive = cross > 0.0f && s.feedback > 0.02f;
    secondDiffuser = dual && s.fbMix > 0.02f;
    const float fbBal = dual ? s.fbBal : 0.5f;
    // Balance only turns one side down: 0.75 gives 0.5 on the left and 1 on the right.
    fbBalance[0] = std::min (2.0f * (1.0f - fbBal), 1.0f);
    fbBalance[1] = std::min (2.0f * fbBal, 1.0f);
    // At full travel this is a quarter of a beat, 0.125 s at 120 BPM, early or late.
    feelSec = std::clamp ((s.feel - 0.5f) * 2.0f * 15.0f / static_cast<float> (std::max (s.bpm, 20.0)), -0.25f, 0.25f);
    grooveFactor = (s.groove - 0.5f) * 0.5f;

    // 11. Drives and the saturation model.
    const float loopDriveDb = (s.decaySat - 0.5f) * 48.0f;
    const float outDriveDb = s.saturation * 30.0f + (s.outSat - 0.5f) * 48.0f;
    const int satType = dsp::clampedIndex (s.satType, 0, 1 << 24);
    // The table entry is copied afresh in each block, so adding satClip to the ceiling below does
    // not accumulate.
    sat.model = satType == customSatType ? customSatModels[static_cast<size_t> (dsp::clampedIndex (s.style, 0, 31))]
                                         : satModels[static_cast<size_t> (std::clamp (satType, 0, 15))];
    sat.model.ceilingDb += s.satClip;
    makeup = { s.mkShift, s.mkRate, s.mkMax };
    const float trim = dsp::dbToGain (sat.model.trimDb);
    trimFactor = trim * trim;
    // The mode and the model may have changed under an unchanged ramp value.
    widthFor = loopDriveFor = outDriveFor = -1.0f;
    diffusionInLoop = s.diffLoop > 0.5f;

    // 12. Wobble.
    wobRateHz = std::pow (5000.0f, s.wobRate) * 0.01f;
    const float cents = s.wobDepth < 0.01f ? 0.0f : 1200.0f * std::exp ((s.wobDepth - 1.0f) * 9.2f);
    // Converts a pitch deviation into a delay swing. The division by the rate makes slow wobbles
    // swing further for the same detune: 12 cents at 1 Hz gives about 1.1 ms. process() moves half
    // of this to either side, and the cap keeps it within the wobble lines.
    const float depthSec = std::min ((std::pow (2.0f, cents / 1200.0f) - 1.0f) / (2.0f * pi * wobRateHz), 0.25f);
    stepSmoothing = std::min (wobRateHz * 40.0f / static_cast<float> (sampleRate), 1.0f);
    wobSync = s.wobSync;
    // Below 0.5 the right channel runs up to 10 % faster than the left. From 0.5 up the two are
    // locked, and rightScale falls from 1 through 0 at 0.75 to -1 at 1.
    rightRate = s.wobSync < 0.5f ? 1.0f + 0.2f * (0.5f - s.wobSync) : 1.0f;
    rightScale = s.wobSync >= 0.5f ? std::cos ((s.wobSync - 0.5f) * 2.0f * pi) : 1.0f;
    wobShape = dsp::clampedIndex (s.wobShape, 0, 3);
    wobShapeSmoothed = s.wobShape == 1.0f;
    wobbleLoop = s.wobFB > 0.5f;
    wobbleOut = s.wobOut > 0.5f;

    // 13. Loop gain: a near-zero knob gets a gentler low end, and so do very short loops.
    const float fb = EchoChamberEffect::feedbackGain (std::clamp (s.feedback, 0.0f, 1.0f));
    // Runs straight from 0 to 0.12 over the first twentieth of the knob, so 0.025 gives 0.06.
    const float lowEnd = s.feedback < 0.05f ? s.feedback * 0.12f / 0.05f : fb;
    const float shortest = mode == EchoChamberEffect::Rhythm ? taps.lengthSec : dual ? std::min (t1, t2) : t1;
    gain.setTarget (dual || shortest < 0.02f ? lowEnd : fb);

    // 14. Ramp targets.
    inGain.setTarget (dsp::dbToGain (s.input));
    outGain.setTarget (dsp::dbToGain (s.output));
    widthRamp.setTarget (s.width);
    diffRamp.setTarget (s.diffAmount);
    depthRamp.setTarget (depthSec * static_cast<float> (sampleRate));
    loopDrive.setTarget (dsp::dbToGain (loopDriveDb));
    outDrive.setTarget (dsp::dbToGain (outDriveDb));
}

// A linear congruential step whose lowest 8 bits are discarded; the remaining 24 fit a float
// exactly and map to -1 up to just below 1.
float EchoChamberCore::drawRandom (int c) noexcept
{
    seed[c] = seed[c] * 1664525u + 1013904223u;
    return static_cast<float> (seed[c] >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

// Has to be called once per sample, since each call advances the phases and smoothers. A new
// random value is drawn only when a phase wraps, which is also when the previous one becomes the
// start of the next curve.
void EchoChamberCore::wobble (float& wL, float& wR) noexcept
{
    const double rate = static_cast<double> (wobRateHz) / sampleRate;
    const bool synced = wobSync >= 0.5f;
    phase[0] += rate;
    if (phase[0] >= 1.0)
    {
        phase[0] -= std::floor (phase[0]);
        randPrev[0] = randCur[0];
        randCur[0] = drawRandom (0);
        if (synced)
        {
            // The right channel keeps a copy while synced, so releasing the sync continues from
            // the left channel's values.
            randPrev[1] = randPrev[0];
            randCur[1] = randCur[0];
        }
    }
    wL = shapeAt (wobShape, phase[0], randPrev[0], randCur[0]);
    // The stepped shape jumps at each wrap, and a jump in delay time would click, so it is passed
    // through a one-pole smoother.
    if (wobShapeSmoothed)
        wL = smoothed[0] += (wL - smoothed[0]) * stepSmoothing;

    if (synced)
    {
        const double shifted = phase[0] + static_cast<double> (wobSync - 0.5f);
        phase[1] = shifted - std::floor (shifted);
    }
    else
    {
        phase[1] += rate * static_cast<double> (rightRate);
        if (phase[1] >= 1.0)
        {
            phase[1] -= std::floor (phase[1]);
            randPrev[1] = randCur[1];
            randCur[1] = drawRandom (1);
        }
    }
    // The random pair changes when the left phase wraps, so reading it at a shifted phase would
    // break the curve in mid-cycle. The random shapes therefore use the left phase and scale the
    // result instead.
    if (wobShape < 2 && synced)
        wR = shapeAt (wobShape, phase[0], randPrev[0], randCur[0]) * rightScale;
    else
        wR = shapeAt (wobShape, phase[1], randPrev[1], randCur[1]);
    if (wobShapeSmoothed)
        wR = smoothed[1] += (wR - smoothed[1]) * stepSmoothing;
}

void EchoChamberCore::process (juce::AudioBuffer<float>& buffer, const Settings& s) noexcept
{
    const int n = buffer.getNumSamples();
    if (! prepared || n == 0 || buffer.getNumChannels() == 0)
        return;
    control (s);

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    const auto sr = static_cast<float> (sampleRate);
    const float maxPos = static_cast<float> (length - 3);
    const auto clampPos = [maxPos] (float r, float lowest) { return std::max (std::min (r, maxPos), lowest); };
    const bool singleMode = s.mode <= 0.0f;

    for (int i = 0; i < n; ++i)
    {
        // 1-4. Ramps and the mappings that follow them.
        const float g = gain.getNextValue(), gIn = inGain.getNextValue(), gOut = outGain.getNextValue();
        const float w = widthRamp.getNextValue(), diff = diffRamp.getNextValue(), depth = depthRamp.getNextValue();
        const float dl = loopDrive.getNextValue(), dOut = outDrive.getNextValue();
        // The mapped values are recomputed only while their ramp moves, which keeps the
        // trigonometry and roots out of most samples.
        if (w != widthFor)
        {
            widthFor = w;
            side = EchoChamberEffect::widthAmount (w);
            // Holds the overall level as the side gain changes: a side gain of 1 gives 1, and 0
            // gives 1.41.
            norm = std::sqrt (2.0f / (side * side + 1.0f));
            preL = preR = 1.0f;
            if (singleMode && w < 0.5f)
            {
                // Narrowing Single below 0.5 fades out the right echo rather than merging two
                // offset copies. At 0.5 the sine term reaches 1.05 and is limited to 1, so both
                // gains are 1 and nothing jumps; at 0 they are 1.41 and 0.
                const float sw = std::min (2.1f * std::sin (w * pi / 3.0f), 1.0f);
                preL = std::sqrt (2.0f - sw * sw);
                preR = sw;
            }
        }
        if (diff != diffFor)
        {
            diffFor = diff;
            diffG = EchoChamberEffect::diffusionCoeff (diff);
            // The share of the diffuser length to take off the read positions. It falls as the
            // coefficient rises: 1 at zero, about 0.76 at 0.5.
            diffComp = 1.0f - diffG * diffG * (1.0f - 0.1f * diffG);
        }
        if (dl != loopDriveFor || dOut != outDriveFor)
        {
            loopDriveFor = dl;
            outDriveFor = dOut;
            // The inverse of the drive, passed on with it so the level can be restored after
            // saturation; the output version also folds in the makeup gains and the trim.
            loopPost = dl > 0.0f ? 1.0f / dl : 0.0f;
            outPost = makeupGain (sat.model, makeup, dl) * trimFactor * makeupGain (sat.model, makeup, dOut) / std::max (dOut, 1.0e-30f);
        }

        // 5-8. Glide, wobble, input.
        for (int c = 0; c < 2; ++c)
        {
            p[c] += (pTarget[c] - p[c]) * glide;
            q[c] += (qTarget[c] - q[c]) * glide;
        }
        float wob[2] {};
        wobble (wob[0], wob[1]);
        wob[0] *= depth * 0.5f;
        wob[1] *= depth * 0.5f;
        float x[2] { left[i] * gIn, (right != nullptr ? right[i] : left[i]) * gIn };
        if (mode == EchoChamberEffect::PingPong)
        {
            x[0] = (x[0] + x[1]) * 0.5f;
            x[1] = 0.0f;
        }
        // The average delay of the output wobble lines. It is taken off the first read so that
        // switching that wobble on does not make the echoes late.
        const float wo = wobbleOut ? depth * 0.5f + 2.0f : 0.0f;

        float out1[2] {}, out2[2] {};
        for (int c = 0; c < 2; ++c)
        {
            const int other = 1 - c;
            const float sigma = c == 0 ? 1.0f : -1.0f;
            const float base = (mode == EchoChamberEffect::PingPong ? p[c] : (p[c] + q[c]) * 0.5f) * sr;
            // Groove lengthens the first segment and shortens the second by the same amount, so
            // odd echoes move and even ones stay on time. At a base of 500 ms and a factor of
            // 0.05, that is 25 ms.
            const float grv = base * grooveFactor;
            const float wf = wobbleLoop ? wob[c] : 0.0f;
            const float dc = stageSum[c] * diffComp;
            const float dcLoop = diffusionInLoop ? dc : 0.0f;
            const float dcRet = diffusionInLoop && secondDiffuser ? dc : 0.0f;
            const float r1 = clampPos (d[c] * sr + p[c] * sr + feelSec * sr + grv + wf - dc - wo, 1.0f);
            const float r2 = clampPos (p[c] * sr + grv + wf - dcLoop, 2.0f);
            const float r3 = clampPos (q[c] * sr - grv + wf - dcRet, 2.0f);

            float in = x[c];
            if (qCorrectionOn)
                in = qCorrection.process (c, in);
            auto& own = lines[static_cast<size_t> (c)];
            auto& theirs = lines[static_cast<size_t> (other)];
            own[0].data[static_cast<size_t> (writeIndex)] = in;

            PassContext first { &sat, c, dl, loopPost, diffG, diffusionInLoop, &stageLengths[static_cast<size_t> (c)] };
            PassContext second = first;
            Diffuser* secondDiff = secondDiffuser ? &diffusers[1] : nullptr;

            float y1 = 0.0f, y2 = 0.0f;
            if (mode == EchoChamberEffect::Rhythm)
            {
                float sum = 0.0f;
                const float grvR = taps.leftTime[0] * grooveFactor * sr;
                const auto& times = c == 0 ? taps.leftTime : taps.rightTime;
                const auto& gains = c == 0 ? taps.leftGain : taps.rightGain;
                for (int j = 0; j < taps.count; ++j)
                {
                    const auto k = static_cast<size_t> (j);
                    // Every second tap, beginning with the first, is delayed by the same groove
                    // amount, taken from the time of the first left tap.
                    float pos = times[k] * sr + feelSec * sr + wf - dc - wo + (j % 2 == 0 ? grvR : 0.0f);
                    if (taps.panned)
                    {
                        // The minimum is 2 here because on channel 0's turn the other channel's
                        // input for this sample has not been written yet.
                        pos = clampPos (pos, 2.0f);
                        sum += gains[k] * Line::readMean (lines[0][0], lines[1][0], writeIndex, pos);
                    }
                    else
                        sum += gains[k] * own[0].read (writeIndex, clampPos (pos, 1.0f));
                }
                if (rhythmCutOn)
                    sum = rhythmCut.process (c, sum);
                const float rf = clampPos (p[c] * sr + wf - dcLoop, 2.0f);
                y1 = runPass (first, loopPasses[0], &diffusers[0], satStages[0], sum + g * own[1].read (writeIndex, rf));
                // The scale and the limiter sit on the write, so what recirculates stays bounded
                // even when the feedback gain exceeds unity.
                own[1].data[static_cast<size_t> (writeIndex)] = loopLimit (loopScale * y1);
            }
            else if (mode == EchoChamberEffect::Dual && crossActive)
            {
                const float a = own[0].read (writeIndex, r1);
                const float in1 = a + fbBalance[c] * g * (self * own[2].read (writeIndex, r2) + sigma * cross * theirs[2].read (writeIndex, r2));
                y1 = runPass (first, loopPasses[0], &diffusers[0], satStages[0], in1);
                const float b = g * (self * own[1].read (writeIndex, r3) + sigma * cross * theirs[1].read (writeIndex, r3));
                y2 = runPass (second, loopPasses[1], secondDiff, satStages[1], b);
                own[1].data[static_cast<size_t> (writeIndex)] = loopLimit (loopScale * y1);
                own[2].data[static_cast<size_t> (writeIndex)] = loopLimit (loopScale * y2);
                y2 *= fbBalance[c];
            }
            else
            {
                const bool pingPong = mode == EchoChamberEffect::PingPong;
                const float a = own[0].read (writeIndex, r1);
                float cr = 0.0f;
                // cross is non-zero only in Dual, and this branch then runs only at a feedback of
                // 0.02 or less.
                if (cross > 0.0f)
                    cr = sigma * cross * (fbBalance[other] * theirs[1].read (writeIndex, r2) + theirs[2].read (writeIndex, r2));
                const float sg = pingPong ? g : self * g;
                y1 = runPass (first, loopPasses[0], &diffusers[0], satStages[0], a + sg * own[2].read (writeIndex, r2) + g * cr);
                // In PingPong the second segment is a plain delay at unity gain, so feedback is
                // applied once per round trip.
                const float b = (pingPong ? 1.0f : fbBalance[c] * self * g) * own[1].read (writeIndex, r3);
                y2 = pingPong ? b / loopScale : runPass (second, loopPasses[1], secondDiff, satStages[1], b);
                own[1].data[static_cast<size_t> (writeIndex)] = loopLimit (loopScale * y1);
                own[2].data[static_cast<size_t> (writeIndex)] = loopLimit (loopScale * y2);
            }
            out1[c] = y1;
            out2[c] = y2;
        }
        // Advances only after both channels are done, as each can read the other's lines at the
        // same position.
        if (++writeIndex >= length)
            writeIndex = 0;

        // 11. Mode output.
        float o[2];
        switch (mode)
        {
            case EchoChamberEffect::PingPong:
                o[0] = (out1[0] + out1[1] + out2[1]) * balanceGain[0];
                o[1] = out2[0] * balanceGain[1];
                break;
            case EchoChamberEffect::Rhythm:
                o[0] = out1[0];
                o[1] = out1[1];
                break;
            default:
                for (int c = 0; c < 2; ++c)
                    o[c] = (out1[c] * oddGain[c] + out2[c] * evenGain[c]) * balanceGain[c];
                break;
        }

        // 12. Output chain.
        for (int c = 0; c < 2; ++c)
        {
            float y = o[c];
            // Used only when diffusion is outside the loop, so every echo is blurred once instead
            // of more on each repeat.
            if (! diffusionInLoop)
                y = diffusers[2].process (c, y, diffG, stageLengths[static_cast<size_t> (c)]);
            y = outPass.eqHigh.process (c, outPass.eqMid.process (c, outPass.eqLow.process (c, y)));
            y = styleFilters.process (c, y);
            y = saturate (sat, outSatStage, c, y * dOut) * outPost;
            if (outLowPassOn)
                y = outLowPass.process (c, y) * outLowPassGain;
            if (wobbleOut)
            {
                auto& line = wobbleLines[static_cast<size_t> (c)];
                line.data[static_cast<size_t> (wobbleWrite)] = y;
                y = line.read (wobbleWrite, std::max (std::min (wob[c] + depth * 0.5f + 2.0f, static_cast<float> (wobbleLength - 3)), 2.0f));
            }
            o[c] = outputLimit (y * bandTrimGain * gOut);
        }
        if (++wobbleWrite >= wobbleLength)
            wobbleWrite = 0;

        // 13. Width.
        const float mL = preL * o[0], mR = preR * o[1];
        const float mid = (mL + mR) * 0.5f, sd = side * (mL - mR) * 0.5f;
        // With a mono buffer only this sum is written, and the right result is dropped.
        left[i] = (mid + sd) * norm;
        if (right != nullptr)
            right[i] = (mid - sd) * norm;
    }
}

// Estimates the time until the repeats have fallen by 60 dB, from the longest echo or pattern
// length plus an allowance for the offset.
double EchoChamberCore::tailSeconds (const Settings& s) noexcept
{
    double m = std::max (timeOne (s), timeTwo (s));
    if (modeOf (s) == EchoChamberEffect::Rhythm)
    {
        const double length = s.sync > 0.5f ? 4.0 : s.rhythmLength * 0.001;
        m = std::max (m, length);
        if (s.sync > 0.5f)
        {
            // Below 60 BPM the pattern repeats more slowly than the fixed allowance.
            auto taps = EchoChamberEffect::rhythmTaps (rhythmSettings (s), s.bpm, timeOne (s), s.offset * 0.001f);
            dropTapsPastTheLines (taps);
            m = std::max (m, static_cast<double> (taps.lengthSec));
            if (taps.count > 0)
                m = std::max (m, static_cast<double> (latestOf (taps, taps.count - 1)));
        }
    }
    m += s.offset * 0.001 + 0.25;
    if (m > 0.0)
    {
        const double g = std::abs (EchoChamberEffect::feedbackGain (std::clamp (s.feedback, 0.0f, 1.0f)));
        // Near or above unity the echo does not die away, so a very large fixed time stands for an
        // endless tail.
        if (g >= 0.9999)
            m = 1000000.0;
        else if (g >= 0.001)
            m *= std::log (0.001) / std::log (g) + 1.0;
    }
    return std::max (m + 0.1, 0.1);
}
} // namespace tolvar
