/*
 * Draws the echo chamber's settings as a picture: bars for the echoes over time, or two equaliser
 * curves when showEq is set. poll() compares the watched parameters and the tempo with the last
 * ones seen and repaints on a change. paint() then picks the layout and one of the two drawings,
 * which read the parameters afresh. train() turns the parameters into echo times and gains, and
 * paintTrain() scales them to pixels using the time span train() hands back. Nothing here handles
 * sound; the formulas for feedback, rhythm taps and equaliser response come from
 * EchoChamberEffect.
 */
#include "ui/EchoChamberView.h"

#include "dsp/ClampedIndex.h"
#include "effects/EchoChamber.h"
#include "ui/Fonts.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
// The order matters: train() reads the sixteen steps by index, with step1 at 24. New names
// therefore belong after step16, or the index has to move with them.
const char* const watched[] = { "mode",      "sync",        "time",     "division", "time2",   "division2", "feedback",
                                "groove",    "feel",        "offset",   "accent",   "accent2", "balance",   "fbMix",
                                "fbBal",     "rhythmShape", "shapeAmount", "repeats", "rhythmLength", "lengthBeats",
                                "panShape",  "warp",        "prime",    "pattern",  "step1",   "step2",     "step3",
                                "step4",     "step5",       "step6",    "step7",    "step8",   "step9",     "step10",
                                "step11",    "step12",      "step13",   "step14",   "step15",  "step16",    "lowFreq",
                                "lowGain",   "lowDecay",    "midFreq",  "midRes",   "midGain", "midDecay",  "highFreq",
                                "highGain",  "highDecay" };

constexpr float chainFloor = 0.003981071f;   // -48 dB: a chain of echoes ends here
const juce::Colour teal (0xff4fd1c5), orange (0xfff2b46b), lineColour (0xff2a2c36), textColour (0xff7e8290);

// A division choice, past the shared tempo divisions into the echo chamber's own note values.
const Delay::Division& divisionAt (float choice)
{
    // Choices 0 to 13 use the shared table and 14 to 18 the extra notes, so 16 reads
    // extraNotes[2].
    const int d = dsp::clampedIndex (choice, 0, 18);
    if (d < 14)
        return Delay::divisions[(size_t) d];
    return EchoChamberEffect::extraNotes[(size_t) (d - 14)];
}

float logPosition (float hz)
{
    // 20 Hz gives 0 and 20 kHz gives 1; 200 Hz lies a third of the way along.
    return std::log (hz / 20.0f) / std::log (1000.0f);
}
} // namespace

EchoChamberView::EchoChamberView (juce::AudioProcessorValueTreeState& effectTree, const std::atomic<double>* hostTempo,
                                  juce::String parameterPrefix)
    : tree (&effectTree), tempo (hostTempo), prefix (std::move (parameterPrefix))
{
    // Clicks pass through to whatever lies behind the picture.
    setInterceptsMouseClicks (false, false);
    // About 15 ticks a second.
    startTimer (66);
}

EchoChamberView::~EchoChamberView()
{
    stopTimer();
}

float EchoChamberView::value (const char* name) const
{
    // The raw value is in the parameter's own units, such as milliseconds, not 0..1. An unknown id
    // gives a null pointer and reads as 0.
    const auto* raw = tree->getRawParameterValue (prefix + name);
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f;
}

double EchoChamberView::bpm() const
{
    return tempo != nullptr ? tempo->load (std::memory_order_relaxed) : 120.0;
}

bool EchoChamberView::poll()
{
    std::vector<float> values;
    values.reserve (std::size (watched) + 1);
    for (const auto* name : watched)
        values.push_back (value (name));
    // The tempo counts as a value too, since it moves synced echoes and the beat lines.
    values.push_back ((float) bpm());
    // A NaN never equals itself, so it always counts as a change.
    if (values.size() == lastValues.size() && std::equal (values.begin(), values.end(), lastValues.begin()))
        return false;
    lastValues = std::move (values);
    repaint();
    return true;
}

int EchoChamberView::segmentsFor (float plotWidth)
{
    // One segment for every two pixels, but at least 64: a width of 300 gives 150, a width of 100
    // gives 64.
    return std::max ((int) plotWidth / 2, 64);
}

//==============================================================================
std::vector<EchoChamberView::Echo> EchoChamberView::train (float& horizon, double hostBpm) const
{
    // Times below are in seconds and gains are linear. horizon is an output: the span of time the
    // plot should cover, from 0.25 to 10 s.
    const int mode = dsp::clampedIndex (value ("mode"), 0, 3);
    const double beatsPerMinute = std::max (hostBpm, 20.0);
    float t1, t2;
    if (value ("sync") > 0.5f)
    {
        // One beat at 120 BPM lasts 0.5 s. The 1 ms floor keeps each period above zero, so later
        // echoes really lie later.
        t1 = std::max ((float) (divisionAt (value ("division")).beats * 60.0 / beatsPerMinute), 0.001f);
        t2 = std::max ((float) (divisionAt (value ("division2")).beats * 60.0 / beatsPerMinute), 0.001f);
    }
    else
    {
        t1 = std::max (value ("time") / 1000.0f, 0.001f);
        t2 = std::max (value ("time2") / 1000.0f, 0.001f);
    }
    float off = value ("offset") / 1000.0f;
    // Relies on Single and Dual coming before the other modes in the enum. A time of 100 ms
    // becomes 95.125 ms here; Rhythm passes prime on as a setting instead.
    if (value ("prime") > 0.5f && mode <= EchoChamberEffect::Dual)
    {
        t1 = std::max (t1 - 0.004875f, 0.001f);
        t2 = std::max (t2 - 0.004875f, 0.001f);
        if (mode == EchoChamberEffect::Single)
            off *= 0.757f;
    }
    const float g = EchoChamberEffect::feedbackGain (juce::jlimit (0.0f, 1.0f, value ("feedback")));
    // Held below 1, so that the gain falls on each pass even when the feedback gain reaches or
    // exceeds 1.
    const float gc = std::min (g, 0.999f);
    const float sixteenth = hostBpm > 20.0 ? (float) (15.0 / hostBpm) : 0.75f;
    // Shifts the whole train by up to a sixteenth either way, and by no more than 0.25 s. A feel
    // of 0.5 gives no shift; 1 at 120 BPM gives 0.125 s.
    const float swing = juce::jlimit (-0.25f, 0.25f, (value ("feel") - 0.5f) * 2.0f * sixteenth);
    // From -0.25 to 0.25 of a period, and 0 at the middle setting; only odd echoes are moved by
    // it.
    const float grooveK = (value ("groove") - 0.5f) * 0.5f;
    // Equal-power panning scaled so that the centre gives both sides a gain of 1; balance 0 gives
    // about 1.41 left and 0 right. The first mode stays at the centre.
    const float b = mode > 0 ? value ("balance") * juce::MathConstants<float>::halfPi : juce::MathConstants<float>::pi / 4.0f;
    const float panL = juce::MathConstants<float>::sqrt2 * std::cos (b);
    const float panR = juce::MathConstants<float>::sqrt2 * std::sin (b);
    const float tB = mode > 0 ? t2 : t1;

    std::vector<Echo> echoes;
    if (mode == EchoChamberEffect::PingPong)
    {
        // Room for about eight echoes: two times of 0.5 s without offset give 4.25 s, and the
        // eighth echo falls at 4 s.
        horizon = juce::jlimit (0.25f, 10.0f, 8.5f * (t1 + t2 + off) / 2.0f);
        float t = swing, a = 1.0f;
        for (int k = 1; k <= 255; ++k)
        {
            const bool odd = (k % 2) == 1;
            t += odd ? t1 : t2 + off;
            if (t > horizon)
                break;
            // Groove moves only the drawn position, not t, so it doesn't add up from echo to echo.
            echoes.push_back ({ t + (odd ? grooveK * t1 : 0.0f), odd ? panL * a : 0.0f, odd ? 0.0f : panR * a });
            a *= gc;
            // With gc at 0.5 the gain drops under the floor after eight echoes, which ends the
            // chain before the horizon may.
            if (a <= chainFloor)
                break;
        }
        return echoes;
    }

    if (mode == EchoChamberEffect::Rhythm)
    {
        EchoChamberEffect::RhythmSettings settings;
        settings.sync = value ("sync") > 0.5f;
        settings.lengthBeats = dsp::clampedIndex (value ("lengthBeats"), 0, 1 << 24);
        settings.lengthMs = value ("rhythmLength");
        settings.repeats = dsp::roundedIndex (value ("repeats"), 0, 1 << 24);
        settings.warp = value ("warp");
        settings.shape = dsp::clampedIndex (value ("rhythmShape"), 0, 1 << 24);
        settings.shapeAmount = value ("shapeAmount");
        settings.panShape = dsp::clampedIndex (value ("panShape"), 0, 1 << 24);
        settings.accent = value ("accent");
        settings.prime = value ("prime") > 0.5f;
        const float primeShift = value ("primeShift");
        // Any negative value goes on as exactly -1, not as scaled milliseconds; 8 becomes 0.008.
        settings.primeShift = primeShift >= 0.0f ? primeShift / 1000.0f : -1.0f;
        settings.usePattern = value ("pattern") > 0.5f;
        for (int i = 0; i < 16; ++i)
            settings.steps[(size_t) i] = value (watched[24 + i]);

        const auto taps = EchoChamberEffect::rhythmTaps (settings, beatsPerMinute, t1, off);
        // A little over two passes: a pattern of 2 s gives 4.5 s, in which passes start at 0, 2
        // and 4 s before swing.
        horizon = juce::jlimit (0.25f, 10.0f, 2.25f * taps.lengthSec);
        float a = 1.0f;
        for (int p = 0; p < 64; ++p)
        {
            const float start = (float) p * taps.lengthSec + swing;
            if (start > horizon)
                break;
            if (p > 0)
                echoes.push_back ({ start, 0.5f * a * panL, 0.5f * a * panR });   // the loop's own repeat
            // An echo has one time for both sides, so a tap with left at 0.20 and right at 0.24 s
            // is drawn at 0.22 with its two gains kept apart.
            for (size_t j = 0; j < (size_t) taps.count; ++j)
                echoes.push_back ({ (taps.leftTime[j] + taps.rightTime[j]) / 2.0f + start, taps.leftGain[j] * a * panL,
                                    taps.rightGain[j] * a * panR });
            a *= gc;
            if (a <= chainFloor)
                break;
        }
        return echoes;
    }

    // Single and Dual: two voices, each repeating itself and, in Dual, feeding the other.
    horizon = juce::jlimit (0.25f, 10.0f, 8.5f * std::max (tB, t1));
    const float accents[2] = { value ("accent"), mode == EchoChamberEffect::Dual ? value ("accent2") : value ("accent") };
    float odd[2], even[2];
    for (int v = 0; v < 2; ++v)
    {
        // An accent of 0.5 leaves both gains at 1. Above it the odd echoes get quieter, below it
        // the even ones, down to -20 dB or 0.1 at either end.
        odd[v] = std::pow (10.0f, -40.0f * std::max (accents[v] - 0.5f, 0.0f) / 20.0f);
        even[v] = std::pow (10.0f, -40.0f * std::max (0.5f - accents[v], 0.0f) / 20.0f);
    }
    float s = 0.0f, c = 1.0f, cross[2] = { 1.0f, 1.0f };
    if (mode == EchoChamberEffect::Dual)
    {
        // Sine and cosine split the feedback at equal power: at fbMix 0 a voice feeds only itself,
        // at 1 only the other. Single keeps s at 0 and c at 1.
        s = std::sin (value ("fbMix") * juce::MathConstants<float>::halfPi);
        c = std::cos (value ("fbMix") * juce::MathConstants<float>::halfPi);
        // At 0.5 both voices keep full feedback; at 0.75 voice 0 drops to 0.5 while voice 1 stays
        // at 1.
        cross[0] = std::min (2.0f * (1.0f - value ("fbBal")), 1.0f);
        cross[1] = std::min (2.0f * value ("fbBal"), 1.0f);
    }
    const float period[2] = { t1, tB };

    struct Pending
    {
        float time;
        int voice, count;
        float gain;
    };
    constexpr size_t maxPending = 600;
    std::vector<Pending> pending;
    // The loop adds at most two entries and only while fewer than 600 exist, so the vector never
    // outgrows this room.
    pending.reserve (maxPending + 2);
    // The offset pulls the voices apart by half each way: 500 ms and an offset of 20 ms start them
    // at 490 and 510 ms.
    pending.push_back ({ t1 - off / 2.0f, 0, 1, 1.0f });
    pending.push_back ({ tB + off / 2.0f, 1, 1, 1.0f });
    // A work queue that grows while it is walked. In Dual an echo can have two successors,
    // doubling each generation, so the size limit ends the walk even if entries are still waiting.
    for (size_t i = 0; i < pending.size() && pending.size() < maxPending; ++i)
    {
        // A copy, because the push_backs below alter the vector it comes from.
        const auto r = pending[i];
        // Successors come later and no louder, so an echo out of range ends its whole branch.
        if (r.time > horizon || r.gain < chainFloor)
            continue;
        const bool oddCount = (r.count % 2) == 1;
        const float level = (oddCount ? odd[r.voice] : even[r.voice]) * r.gain * (r.voice == 0 ? panL : panR);
        echoes.push_back ({ r.time + swing + (oddCount ? period[r.voice] * grooveK : 0.0f), r.voice == 0 ? level : 0.0f,
                            r.voice == 1 ? level : 0.0f });
        // The balance between the voices acts only after odd echoes, so on every other pass.
        const float f = oddCount ? cross[r.voice] : 1.0f;
        // A path with almost no share isn't followed, which leaves more of the queue for the one
        // that counts.
        if (c > 0.01f)
            pending.push_back ({ r.time + period[r.voice], r.voice, r.count + 1, gc * r.gain * c * f });
        if (s > 0.01f)
            pending.push_back ({ r.time + period[1 - r.voice], 1 - r.voice, r.count + 1, r.gain * gc * s * f });
    }
    return echoes;
}

juce::String EchoChamberView::infoText() const
{
    const int mode = dsp::clampedIndex (value ("mode"), 0, 3);
    const auto time = value ("sync") > 0.5f ? juce::String (divisionAt (value ("division")).name)
                                             : juce::String (dsp::roundedIndex (value ("time"), 0, 1 << 24)) + " ms";
    const float g = EchoChamberEffect::feedbackGain (juce::jlimit (0.0f, 1.0f, value ("feedback")));
    // Zero gain has no logarithm, so it reads as -100 dB. A gain of 0.5 is shown as -6.0 dB.
    const float gdb = g <= 0.0f ? -100.0f : std::max (20.0f * std::log10 (g), -100.0f);
    // From -0.05 dB up the number would round to zero, so words take its place. This uses the true
    // gain, not the 0.999 limit in train().
    const auto repeat = gdb >= -0.05f ? juce::String ("each repeat as loud (or louder)")
                                      : juce::String (gdb, 1) + " dB each repeat";
    // A plain char string must be ASCII for juce::String, so the separator's bytes are marked as
    // UTF-8.
    const juce::String dot (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
    return EchoChamberEffect::modeNames()[mode] + dot + time + dot + repeat;
}

//==============================================================================
void EchoChamberView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), hv = (float) getHeight();
    g.setColour (juce::Colour (0xff1a1b22));
    g.fillRoundedRectangle (0.0f, 0.0f, w, hv, 4.0f);
    g.setColour (lineColour);
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (hv - 1.0f, 0.0f), 4.0f, 1.0f);

    // Under 70 pixels of height the margins shrink and the drawings leave out their labels. The
    // size limits keep a very small view from getting negative widths or heights.
    const bool compact = hv < 70.0f;
    const auto box = compact ? juce::Rectangle<float> (6.0f, 4.0f, std::max (w - 12.0f, 0.0f), std::max (hv - 8.0f, 0.0f))
                             : juce::Rectangle<float> (12.0f, 8.0f, std::max (w - 24.0f, 0.0f), std::max (hv - 16.0f, 0.0f));
    if (showEq)
        paintEq (g, box, compact);
    else
        paintTrain (g, box, compact);
}

void EchoChamberView::paintTrain (juce::Graphics& g, juce::Rectangle<float> box, bool compact) const
{
    const float cx = box.getX(), cy = box.getY(), cw = box.getWidth(), ch = box.getHeight();
    const float labels = compact ? 0.0f : 14.0f, bottom = compact ? 0.0f : 12.0f;
    // The label strips never take more than the box has, so the plot's width and height don't go
    // below zero.
    const float lm = std::min (cw, labels), tm = std::min (ch, labels);
    const float px = cx + lm, pw = cw - lm, py = cy + tm;
    const float bm = std::min (ch - tm, bottom);
    const float ph = ch - tm - bm, mid = py + ph / 2.0f, half = ph / 2.0f - 2.0f;

    float horizon = 0.25f;
    const double beatsPerMinute = std::max (bpm(), 20.0);
    // This call sets horizon, so it has to run before the scale is worked out and before xOf is
    // used.
    const auto echoes = train (horizon, bpm());
    const float beat = (float) (60.0 / beatsPerMinute);
    // Pixels per beat: at 120 BPM, a 4 s span over 400 pixels gives 50.
    const float beatPx = beat * pw / horizon;
    const auto xOf = [&] (float t) { return px + t * pw / horizon; };

    g.setFont (baseFont (9.0f, false));
    // Sixteenth lines appear only when they are at least 8 pixels apart, which means 32 per beat.
    if (beatPx / 4.0f >= 8.0f)
    {
        g.setColour (juce::Colour (0x802a2c36));
        for (int k = 0; (float) k * beat / 4.0f <= horizon; ++k)
            g.fillRect (xOf ((float) k * beat / 4.0f), py, 1.0f, ph);
    }
    // The small allowance keeps a beat that falls on the right edge from being lost to rounding.
    for (int i = 0; (float) i * beat <= horizon + 0.000001f; ++i)
    {
        const bool bar = i % 4 == 0;
        // Crowded beat lines are dropped, but each bar line stays; a bar here is four beats.
        if (! bar && beatPx < 6.0f)
            continue;
        const float x = xOf ((float) i * beat);
        g.setColour (bar ? lineColour : juce::Colour (0xe62a2c36));
        g.fillRect (x, py, bar ? 1.5f : 1.0f, ph);
        if (! compact && (bar || beatPx >= 28.0f))
        {
            // Bars show their number and other beats bar and beat: i = 5 gives 2.2.
            const auto label = bar ? juce::String (i / 4 + 1) : juce::String (i / 4 + 1) + "." + juce::String (i % 4 + 1);
            g.setColour (textColour);
            g.drawText (label, juce::Rectangle<float> (x + 2.0f, py + ph, 30.0f, bm), juce::Justification::centredLeft, false);
        }
    }

    g.setColour (lineColour);
    g.fillRect (px, mid - 0.5f, pw, 1.0f);
    if (! compact)
    {
        g.setColour (textColour);
        g.drawText ("L", juce::Rectangle<float> (px - 14.0f, py, 14.0f, half), juce::Justification::centred, false);
        g.drawText ("R", juce::Rectangle<float> (px - 14.0f, mid, 14.0f, half), juce::Justification::centred, false);
    }

    // Bars get thinner as echoes increase, within 2 to 6 pixels: 50 echoes over 400 pixels get 5
    // each.
    const float q = pw / std::max (1.6f * (float) echoes.size(), 24.0f);
    const float bw = q < 2.0f ? 2.0f : std::min (q, 6.0f);
    g.setColour (juce::Colour (0x997e8290));
    // The mark at time zero, as tall as heightOf makes a gain of 1: 48 / 54 = 8 / 9 of each half.
    g.fillRoundedRectangle (px - bw / 2.0f, mid - (8.0f / 9.0f) * half, bw, (16.0f / 9.0f) * half, 1.0f);

    const auto heightOf = [half] (float level) {
        // Maps -48 dB to no height and +6 dB to the full half, so a gain of 0.5 fills about 0.78
        // of it. The -49 limit keeps tiny levels finite.
        return juce::jlimit (0.0f, 1.0f, (std::max (20.0f * std::log10 (level), -49.0f) + 48.0f) / 54.0f) * half;
    };
    for (const auto& e : echoes)
    {
        // Swing, groove and offset can push an echo before zero or past the horizon.
        if (e.time < 0.0f || e.time > horizon)
            continue;
        const float x = xOf (e.time) - bw / 2.0f;
        if (e.left > 0.0f)
            if (const float h = heightOf (e.left); h > 0.5f)
            {
                g.setColour (teal);
                // Left grows up from the middle line and right grows down.
                g.fillRoundedRectangle (x, mid - h, bw, h, 1.0f);
            }
        if (e.right > 0.0f)
            if (const float h = heightOf (e.right); h > 0.5f)
            {
                g.setColour (teal.withMultipliedBrightness (0.8f));
                g.fillRoundedRectangle (x, mid, bw, h, 1.0f);
            }
    }

    if (! compact)
    {
        g.setFont (baseFont (10.5f, false));
        g.setColour (textColour);
        g.drawText (infoText(), juce::Rectangle<float> (cx + 14.0f, cy, std::max (cw - 14.0f, 0.0f), tm),
                    juce::Justification::centredLeft, false);
    }
}

void EchoChamberView::paintEq (juce::Graphics& g, juce::Rectangle<float> box, bool compact) const
{
    const float cx = box.getX(), cy = box.getY(), cw = box.getWidth(), ch = box.getHeight();
    const float lh = compact ? 0.0f : std::min (ch, 14.0f);
    const float a = compact ? 0.0f : std::min (cw, 26.0f);
    const float b = compact ? 0.0f : std::min (ch - lh, 12.0f);
    const float px = cx + a, py = cy + lh, pw = cw - a, ph = ch - lh - b;
    const auto xOf = [&] (float hz) { return px + pw * logPosition (hz); };
    // Puts 24 dB at the top, 0 in the middle and -24 at the bottom, with values beyond held at the
    // edge: 12 dB lies a quarter of the way down.
    const auto yOf = [&] (float db) { return db < -24.0f ? py + ph : py + ph * (1.0f - (std::min (db, 24.0f) + 24.0f) / 48.0f); };

    g.setFont (baseFont (9.0f, false));
    // Shares of the height from the top, which must agree with yOf.
    static constexpr std::pair<float, const char*> levels[] = { { 1.0f, "-24" }, { 0.75f, "-12" }, { 0.5f, "0" }, { 0.25f, "12" }, { 0.0f, "24" } };
    for (const auto& [f, label] : levels)
    {
        const float y = py + f * ph;
        g.setColour (lineColour);
        g.fillRect (px, y - 0.5f, pw, 1.0f);
        if (! compact)
        {
            g.setColour (textColour);
            g.drawText (label, juce::Rectangle<float> (px - 26.0f, y - 6.0f, 22.0f, 12.0f), juce::Justification::centredRight, false);
        }
    }
    for (const float f : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
    {
        const float x = xOf (f);
        g.setColour (lineColour);
        g.fillRect (x, py, 1.0f, ph);
        if (! compact)
        {
            const auto label = f >= 1000.0f ? juce::String ((int) f / 1000) + "k" : juce::String ((int) f);
            g.setColour (textColour);
            g.drawText (label, juce::Rectangle<float> (x - 15.0f, py + ph, 30.0f, b), juce::Justification::centred, false);
        }
    }

    EchoChamberEffect::EqKnobs knobs;
    knobs.lowFreq = value ("lowFreq");
    knobs.lowGain = value ("lowGain");
    knobs.lowDecay = value ("lowDecay");
    knobs.midFreq = value ("midFreq");
    knobs.midRes = value ("midRes");
    knobs.midGain = value ("midGain");
    knobs.midDecay = value ("midDecay");
    knobs.highFreq = value ("highFreq");
    knobs.highGain = value ("highGain");
    knobs.highDecay = value ("highDecay");
    const int n = segmentsFor (pw);
    // The repeat curve is drawn second and thinner, so the echo curve still shows where they meet.
    for (const bool decay : { false, true })
    {
        juce::Path curve;
        for (int i = 0; i <= n; ++i)
        {
            // The inverse of logPosition: points are evenly spaced in x, and the middle one is at
            // about 632 Hz.
            const float f = 20.0f * std::pow (1000.0f, (float) i / (float) n);
            // The response is worked out for a fixed 48 kHz, whatever rate the host runs at.
            const juce::Point<float> p (xOf (f), yOf (EchoChamberEffect::eqResponseDb (knobs, decay, f, 48000.0)));
            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }
        g.setColour (decay ? orange : teal);
        g.strokePath (curve, juce::PathStrokeType (decay ? 1.5f : 2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    if (compact)
        return;
    g.setFont (baseFont (10.5f, false));
    auto row = juce::Rectangle<float> (cx + 26.0f, cy, std::max (cw - 26.0f, 0.0f), lh);
    // Cuts the next cell off the left of the row, so the calls must follow the order on screen.
    const auto take = [&row] (float width) { return row.removeFromLeft (std::min (width, row.getWidth())); };
    const auto legend = [&] (juce::Colour colour, const char* text, float gapAfter) {
        const auto cell = take (14.0f);
        g.setColour (colour);
        g.fillRect (cell.getX() + (cell.getWidth() - 12.0f) / 2.0f, cell.getY() + (lh - 2.0f) / 2.0f, 12.0f, 2.0f);
        take (5.0f);
        g.setColour (textColour);
        // The width is measured in the current font, so the font must be set before the legend is
        // drawn.
        g.drawText (text, take (g.getCurrentFont().getStringWidthFloat (text) + 4.0f), juce::Justification::centredLeft, false);
        take (gapAfter);
    };
    legend (teal, "Echo: every echo, once", 18.0f);
    legend (orange, "Repeat: added on each pass round", 0.0f);
}
} // namespace tolvar::ui
