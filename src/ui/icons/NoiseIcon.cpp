/*
 * Builds a random noise trace from a profile's band weights and redraws it while the effect runs.
 * advance() detects running by watching the block counter in the readouts, eases the level parts,
 * and rebuilds the texture when the profile or tone changes. The texture is the recipe and the
 * trace is one random result of it, so textureOf() has to come before makeTrace(), and crackle()
 * after it, since makeTrace() overwrites the whole trace. paint() scales the stored trace by
 * amplitude(), so level changes need no new trace.
 */
#include "ui/icons/NoiseIcon.h"

#include "effects/Noise.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/ShaperWave.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    // Where each band sits between the tone's low (-1) and high (+1) ends.
    constexpr std::array<float, 10> tilt { -1.0f, -1.0f, -1.0f, -1.0f, -0.38483167f, 0.281835f, 0.94850165f, 1.0f, 1.0f, 1.0f };
    constexpr float retraceSeconds = 0.05f;

    int profileOf (dyn::Value type, int otherwise) noexcept
    {
        return type != nullptr ? dyn::wholeOf (type->load (std::memory_order_relaxed)) : otherwise;
    }

    const bool tolvar_icon_registered_Noise = registerIconClass<NoiseIcon> (pid::Noise);
} // namespace

NoiseIcon::NoiseIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : SeededIcon (11)
{
    const auto prefix = pid::effectPrefix (slot, pid::Noise);
    typeValue = dyn::rawOf (tree, prefix + "type");
    levelParam = dyn::Bound::of (tree, engine, prefix + "level");
    toneParam = dyn::Bound::of (tree, engine, prefix + "tone");
    feed = dyn::readoutsOf (engine, slot);

    // Starting from the present values avoids a glide when the icon first appears.
    levelDb = levelParam.value (-18.0f);
    levelOffsetDb = levelParam.offset (levelDb);
    // Taking the present count as already seen keeps the icon at rest until the counter next
    // changes.
    lastCounter = feed != nullptr ? feed->get (1) : 0.0f;
    profile = profileOf (typeValue, 0);
    appliedTone = toneParam.current (0.0f);
    texture = textureOf (profile, appliedTone);
    makeTrace (texture, random, trace);
}

NoiseIcon::Texture NoiseIcon::textureOf (int profileIndex, float toneDb) noexcept
{
    const auto& p = NoiseEffect::profiles[static_cast<size_t> (std::clamp (profileIndex, 0, 15))];
    Texture t;
    // Each band weighs sqrt(2) times more than the one below, about 22.6 times at band 9. The tone
    // then acts through the tilt: +6 dB roughly halves the four lowest bands and doubles the three
    // highest.
    for (size_t k = 0; k < t.bands.size(); ++k)
        t.bands[k] = p.bands[k] * std::pow (std::sqrt (2.0f), static_cast<float> (k)) * std::pow (10.0f, toneDb * tilt[k] / 20.0f);
    if (p.humCount >= 1)
    {
        float loudest = -200.0f;
        for (size_t i = 0; i < std::min (p.hum.size(), static_cast<size_t> (p.humCount)); ++i)
            loudest = std::max (loudest, p.hum[i].db);
        // The cap is reached near -1.9 dB and leaves the noise at least a fifth of the mix in
        // makeTrace().
        t.tonal = std::min (std::pow (10.0f, loudest / 20.0f), 0.8f);
    }
    t.crackleRate = p.crackleRate;
    return t;
}

int NoiseIcon::segmentsOf (int band) noexcept
{
    // Band 0 has 1 segment, band 5 has 8 and band 9 has 43. The cap keeps the n + 2 values in
    // makeTrace() within its array.
    return std::min (static_cast<int> (std::ceil (std::pow (2.0, 0.6 * band))), numPoints);
}

void NoiseIcon::makeTrace (const Texture& texture, juce::Random& random, Trace& trace) noexcept
{
    trace.fill (0.0f);
    float power = 0.0f;
    for (int j = 0; j < static_cast<int> (texture.bands.size()); ++j)
    {
        const float g = texture.bands[static_cast<size_t> (j)];
        // Written as a negation so that a NaN weight is skipped too.
        if (! (g > 0.0f))
            continue;
        const float spacing = 48.0f / static_cast<float> (std::pow (2.0, 0.6 * j));
        const int n = segmentsOf (j);
        std::array<float, numPoints + 2> v {};
        // Two values more than segments are needed: in band 0 the last point has u = 1, so i = 1
        // and the blend reads v[2].
        for (int i = 0; i < n + 2; ++i)
            v[static_cast<size_t> (i)] = 2.0f * random.nextFloat() - 1.0f;
        // Independent random layers add in power, so the squares are summed here and the root is
        // taken for the normaliser.
        power += g * g;
        for (size_t k = 0; k < trace.size(); ++k)
        {
            const float u = static_cast<float> (k) / spacing;
            const auto i = static_cast<size_t> (std::min (static_cast<int> (u), n));
            // The cosine ease runs from 0 to 1 within a segment and is flat at both ends, so
            // segments join without a corner.
            const float c = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (u - static_cast<float> (i)));
            trace[k] += (v[i] + (v[i + 1] - v[i]) * c) * g;
        }
    }
    // With no audible band the factor is 0 instead of a division by zero, which leaves just the
    // hum's sine.
    const float normaliser = power > 0.0f ? 1.0f / (0.75f * std::sqrt (power)) : 0.0f;
    const float phase = juce::MathConstants<float>::twoPi * random.nextFloat();
    // The sine makes five cycles across the 48 steps, and its random start phase makes it jump
    // with each redraw.
    for (size_t i = 0; i < trace.size(); ++i)
        trace[i] = trace[i] * normaliser * (1.0f - texture.tonal)
                 + std::sin (static_cast<float> (i) * 10.0f * juce::MathConstants<float>::pi / 48.0f + phase) * texture.tonal;
}

void NoiseIcon::crackle() noexcept
{
    // The chance per redraw is rate times 0.05: 4 events a second give 0.2, and from 20 upward
    // each redraw gets its one spike.
    if (texture.crackleRate * retraceSeconds > random.nextFloat())
    {
        const float spike = random.nextBool() ? 2.4f : -2.4f;
        trace[static_cast<size_t> (random.nextInt (numPoints))] = spike;
    }
}

bool NoiseIcon::retrace (float dtSeconds) noexcept
{
    retraceClock += dtSeconds;
    if (retraceClock < retraceSeconds)
        return false;
    // Reset to zero rather than reduced by the interval, so a long frame causes one redraw and no
    // backlog.
    retraceClock = 0.0f;
    makeTrace (texture, random, trace);
    crackle();
    return true;
}

bool NoiseIcon::advance (float dtSeconds)
{
    // Without a feed the counter equals itself, so the frame counts as stale and the icon stays at
    // rest.
    const float counter = feed != nullptr ? feed->get (1) : lastCounter;
    staleFrames = counter == lastCounter ? std::min (staleFrames, 999) + 1 : 0;
    lastCounter = counter;

    const auto c = coefficients (dtSeconds);
    const float levelNow = levelParam.value (levelDb);
    bool moved = dyn::approach (levelDb, levelNow, c.value, 0.05f);
    moved = dyn::approach (levelOffsetDb, levelParam.offset (levelNow), c.mod, 0.05f) || moved;
    const float gain = feed != nullptr ? feed->get (0) : 1.0f;
    // The floor limits a silent output to -80 dB and keeps zero out of the logarithm. Once the
    // effect stops, the target is 0 dB, and the trace returns to the height of its level setting.
    moved = dyn::approach (liveDb, running() ? 20.0f * std::log10 (std::max (gain, 0.0001f)) : 0.0f, c.mod, 0.05f) || moved;

    const int p = profileOf (typeValue, profile);
    const float toneNow = toneParam.current (0.0f);
    // The tone is compared with the one last applied, not with the last frame's, so a slow drift
    // still adds up to a rebuild.
    if (p != profile || std::abs (toneNow - appliedTone) > 0.05f)
    {
        profile = p;
        appliedTone = toneNow;
        texture = textureOf (profile, appliedTone);
        if (! running())
        {
            makeTrace (texture, random, trace);
            return true;
        }
        // A new texture shows at once; the retrace clock keeps its beat.
        retraceClock += dtSeconds;
        if (retraceClock >= retraceSeconds)
            retraceClock = 0.0f;
        makeTrace (texture, random, trace);
        crackle();
        return true;
    }
    if (! running())
        return moved;
    return retrace (dtSeconds) || moved;
}

float NoiseIcon::amplitude() const noexcept
{
    // A total of -54 dB gives a flat line and +6 dB the full 0.42; -18 dB gives 36/60 of it, about
    // 0.25.
    return 0.42f * std::clamp ((levelDb + levelOffsetDb + liveDb + 54.0f) / 60.0f, 0.0f, 1.0f);
}

void NoiseIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float a = amplitude();
    juce::Path line;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        const float px = x + (0.05f + 0.9f * static_cast<float> (i) / 48.0f) * w;
        // The inner limit cuts crackle spikes to 1.25; at full swing that would still reach 0.525
        // from the centre, so the outer one keeps the line inside the area.
        const float py = y + std::clamp (0.5f - std::clamp (trace[i], -1.25f, 1.25f) * a, 0.03f, 0.97f) * h;
        if (i == 0)
            line.startNewSubPath (px, py);
        else
            line.lineTo (px, py);
    }
    shaper::fillTowardCentre (g, line, area, accent);
    dyn::stroke (g, line, accent, dyn::strokeWidth (h));
}
} // namespace tolvar::ui
