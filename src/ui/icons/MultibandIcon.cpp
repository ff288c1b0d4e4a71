/*
 * Eases two crossovers, three band gains and three live gain changes toward their targets and
 * draws them as blocks. advance() does the moving and returns whether something changed; paint()
 * reads the eased values, so it shows the state the last advance() left. The live changes come
 * from the slot's readouts, and readings that stay the same for long enough are taken as a stopped
 * effect.
 */
#include "ui/icons/MultibandIcon.h"

#include "ModulationEngine.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    const bool tolvar_icon_registered_Multiband = registerIconClass<MultibandIcon> (pid::Multiband);
} // namespace

MultibandIcon::MultibandIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Multiband);
    lowFreqKnob.bind (tree, engine, prefix + "lowFreq");
    highFreqKnob.bind (tree, engine, prefix + "highFreq");
    lowGainKnob.bind (tree, engine, prefix + "lowGain");
    midGainKnob.bind (tree, engine, prefix + "midGain");
    highGainKnob.bind (tree, engine, prefix + "highGain");
    bandFeeds = dyn::readoutsOf (engine, slot);
}

float MultibandIcon::heightOf (float db) noexcept
{
    // Height falls 0.018 per dB: +6 dB gives 0.342 and -12 dB gives 0.666. The lower limit of 0.92
    // is reached near -26 dB.
    return std::clamp (0.45f - 0.018f * db, 0.06f, 0.92f);
}

float MultibandIcon::positionOf (float hz) noexcept
{
    // Logarithmic over three decades: 200 Hz lands at 0.35 and about 632 Hz at 0.5. The early
    // branch also keeps zero and negative input away from the logarithm.
    return hz < 20.0f ? 0.05f : 0.05f + 0.9f * std::log (std::min (hz, 20000.0f) / 20.0f) / std::log (1000.0f);
}

MultibandIcon::Span MultibandIcon::spanOf (int band) const noexcept
{
    const float low = positionOf (lowFreqKnob.current()), high = positionOf (highFreqKnob.current());
    switch (band)
    {
        case 0: return { 0.065f, low - 0.015f };
        // Each side gives up 0.015, which leaves a gap of 0.03 between blocks. Crossovers closer
        // than that, or crossed, yield left >= right, and paint() skips the band.
        case 1: return { low + 0.015f, high - 0.015f };
        default: return { high + 0.015f, 0.935f };
    }
}

bool MultibandIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool moved = lowFreqKnob.step (c.value, c.mod, 0.5f);
    // The step stands left of the || so that it runs even when moved is already true; the other
    // way round, later knobs would freeze while an earlier one glides.
    moved = highFreqKnob.step (c.value, c.mod, 2.0f) || moved;
    moved = lowGainKnob.step (c.value, c.mod, 0.01f) || moved;
    moved = midGainKnob.step (c.value, c.mod, 0.01f) || moved;
    moved = highGainKnob.step (c.value, c.mod, 0.01f) || moved;

    std::array<float, 3> feeds {};
    if (bandFeeds != nullptr)
        feeds = { bandFeeds->get (0), bandFeeds->get (1), bandFeeds->get (2) };
    const bool unchanged = feeds == lastFeeds;
    lastFeeds = feeds;
    // From the 15th frame without news the effect has stopped: the blocks return to the gains.
    const bool stopped = unchanged && staleFrames > 13;
    // Counted after the test above, and capped at 1000 so that a long idle time cannot overflow
    // it.
    staleFrames = unchanged ? std::min (staleFrames, 999) + 1 : 0;

    for (size_t b = 0; b < shownFeeds.size(); ++b)
    {
        const float goal = stopped ? 0.0f : feeds[b];
        // Deeper compression shows as fast as modulation, recovery at the knobs' pace.
        moved = dyn::approach (shownFeeds[b], goal, goal < shownFeeds[b] ? c.mod : c.value, 0.02f) || moved;
    }
    return moved;
}

void MultibandIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float width = dyn::strokeWidth (h);
    const std::array<const dyn::Knob*, 3> gains { &lowGainKnob, &midGainKnob, &highGainKnob };
    const auto line = [&] (Span s, float level, juce::Colour colour, float lineWidth) {
        juce::Path p;
        p.startNewSubPath (x + s.left * w, y + level * h);
        p.lineTo (x + s.right * w, y + level * h);
        dyn::stroke (g, p, colour, lineWidth);
    };
    for (int b = 0; b < 3; ++b)
    {
        const auto span = spanOf (b);
        if (! span.drawn())
            continue;
        const float gain = gains[static_cast<size_t> (b)]->current();
        const float live = heightOf (gain + shownFeeds[static_cast<size_t> (b)]);
        g.setColour (dyn::withAlpha (accent, 0.22f));
        // The bottom edge equals heightOf()'s lower limit, so the block can shrink to nothing but
        // never turn upside down.
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x + span.left * w, y + live * h, x + span.right * w, y + 0.92f * h));
        line (span, heightOf (gain), dyn::withAlpha (accent, 0.35f), 0.6f * width);
        line (span, live, accent, width);
    }
}
} // namespace tolvar::ui
