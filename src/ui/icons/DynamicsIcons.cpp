/*
 * Gives the live icons their shared tools for reading parameters and meters, smoothing them and
 * drawing. Sources are atomics that may be missing or hold values that aren't finite, so the
 * readers put defaults or limits in their place. Knob builds on this: targets() reads, step()
 * glides value and offset separately through approach(), and current() joins them. The stepping
 * functions return whether something moved, which the icons pass on from advance().
 */
#include "ui/icons/DynamicsIcons.h"

#include "dsp/ClampedIndex.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui::dyn
{
// Logarithmic knobs glide in octaves; the clamp comes first because log2 has no finite result at
// 0.
float Knob::domain (float v) const noexcept
{
    return logarithmic ? std::log2 (std::clamp (magnitude ? std::abs (v) : v, lowest, highest)) : v;
}

// Without a display value q equals p and the offset is 0. On a logarithmic knob with both values
// inside its limits, a raw 100 shown as 400 gives an offset of 2 octaves.
Knob::Targets Knob::targets() const noexcept
{
    const float p = saneOf (load (raw, fallback), fallback, rangeStart, rangeEnd);
    const float q = shownOf (load (modulated, p), p, rangeStart, rangeEnd);
    const float base = domain (p);
    return { base, domain (q) - base };
}

void Knob::bind (juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine, const juce::String& id)
{
    raw = tree.getRawParameterValue (id);
    modulated = displayOf (engine, id);
    const auto range = rangeOf (tree, id);
    rangeStart = range.getStart();
    rangeEnd = range.getEnd();
    // Starting on the targets keeps a new icon from gliding in from its initial values.
    const auto t = targets();
    value = t.value;
    offset = t.offset;
}

bool Knob::step (float cValue, float cMod, float snap) noexcept
{
    const auto t = targets();
    const bool movedValue = approach (value, t.value, cValue, snap);
    const bool movedOffset = approach (offset, t.offset, cMod, snap);
    return movedValue || movedOffset;
}

float Knob::current() const noexcept
{
    // The offset moves faster than the value, so where raw and display values part (a raw value held
    // at its range's end under an older display) their sum would pass what a display can show.
    const float width = rangeEnd - rangeStart;
    // A linear knob ranging from 0 to 1 can read from -1 to 2, so callers that need the plain
    // range clamp again.
    return logarithmic ? std::exp2 (value + offset) : std::clamp (value + offset, rangeStart - width, rangeEnd + width);
}

bool stepAll (std::initializer_list<Knob*> knobs, float cValue, float cMod, float snap) noexcept
{
    bool moved = false;
    for (auto* knob : knobs)
        moved = knob->step (cValue, cMod, snap) || moved;
    return moved;
}

const std::atomic<float>* rawOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return tree.getRawParameterValue (id);
}

const std::atomic<float>* displayOf (const ModulationEngine& engine, const juce::String& id)
{
    const auto* record = engine.findRecord (id);
    return record != nullptr ? &record->display : nullptr;
}

// NaN and both infinities give the fallback, unclamped, so it has to be a usable value itself.
float saneOf (float v, float fallback, float lowest, float highest) noexcept
{
    return std::isfinite (v) ? std::clamp (v, lowest, highest) : fallback;
}

float shownOf (float display, float raw, float lowest, float highest) noexcept
{
    const float width = highest - lowest;   // infinite for a value without a range: no bound then
    return saneOf (display, raw, lowest - width, highest + width);
}

juce::Range<float> rangeOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    // An unknown id gets the whole float range, so clamping to it changes no finite value.
    if (const auto* p = tree.getParameter (id))
    {
        const auto& range = p->getNormalisableRange();
        return { range.start, range.end };
    }
    return { -std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };
}

float load (const std::atomic<float>* value, float fallback) noexcept
{
    const float v = value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    return std::isfinite (v) ? v : fallback;
}

// Clamping before lround keeps infinities and huge values inside int. Halves round away from zero,
// so 2.5 gives 3 here but 2 in roundedOf().
int wholeOf (float v) noexcept
{
    return v == v ? static_cast<int> (std::lround (std::clamp (v, -1.0e6f, 1.0e6f))) : 0;
}

int roundedOf (const std::atomic<float>* raw, int fallback) noexcept
{
    if (raw == nullptr)
        return fallback;
    const float v = std::nearbyint (raw->load (std::memory_order_relaxed));   // ties to even
    return v != v ? 0 : (int) std::clamp (v, -1.0e6f, 1.0e6f);
}

// The limits make the result usable as a table index, but the fallback for a missing parameter is
// returned unclamped, so callers must pass one inside them.
int choiceOf (const std::atomic<float>* raw, int lowest, int highest, int fallback) noexcept
{
    return raw == nullptr ? fallback : std::clamp (roundedOf (raw, fallback), lowest, highest);
}

bool isOn (const std::atomic<float>* raw, bool fallback) noexcept
{
    return raw != nullptr ? raw->load (std::memory_order_relaxed) > 0.5f : fallback;
}

void SettingWatch::watch (std::initializer_list<const std::atomic<float>*> settings) noexcept
{
    count = 0;
    for (const auto* setting : settings)
        if (count < sources.size())
            sources[count++] = setting;
    // This first call stores the present settings, so that later ones report only moves made
    // since.
    changed();
}

// Every source is read and stored even after a move was found; a skipped one would be reported
// again on the next call.
bool SettingWatch::changed() noexcept
{
    bool moved = false;
    for (size_t i = 0; i < count; ++i)
    {
        const float now = load (sources[i], 0.0f);
        moved = moved || now != last[i];
        last[i] = now;
    }
    return moved;
}

// Reports whether the quantity was off target before the step, so the frame that snaps still
// counts and the next does not. From 0 towards 1 with c = 0.25 it reads 0.25, then 0.4375. A
// target that isn't finite is ignored.
bool approach (float& quantity, float target, float c, float snap) noexcept
{
    if (! std::isfinite (target))
        return false;
    const bool changed = quantity != target;
    // A quantity that has become NaN has to jump, as no step could bring it back.
    if (! std::isfinite (quantity) || ! (std::abs (target - quantity) > snap))
        quantity = target;
    else
        quantity += (target - quantity) * c;
    return changed;
}

bool fade (float& visibility, float target, float dtSeconds) noexcept
{
    if (visibility == target)
        return false;
    if (! std::isfinite (visibility))
    {
        visibility = target;
        return true;
    }
    // Going from 0 to 1 takes 0.1 s and back 0.3 s; min and max land exactly on the target, which
    // the equality test above needs to end the fade.
    visibility = target > visibility ? std::min (visibility + dtSeconds / 0.1f, target)
                                     : std::max (visibility - dtSeconds / 0.3f, target);
    return true;
}

const ModulationEngine::PeakMeters* levelsOf (const ModulationEngine& engine, int slot) noexcept
{
    // As unsigned, a negative slot becomes a huge number, so one comparison rejects both ends.
    return static_cast<unsigned int> (slot) < static_cast<unsigned int> (ModulationEngine::numSlots) ? &engine.peakMeters (slot) : nullptr;
}

const SlotReadouts* readoutsOf (const ModulationEngine& engine, int slot) noexcept
{
    return static_cast<unsigned int> (slot) < static_cast<unsigned int> (ModulationEngine::numSlots) ? &engine.readouts (slot) : nullptr;
}

float readoutOf (const SlotReadouts* readouts, int index) noexcept
{
    return readouts != nullptr ? saneOf (readouts->get (index), 0.0f, -1.0e8f, 1.0e8f) : 0.0f;
}

// NaN and minus infinity both become -120, so the smoothing that follows gets finite levels.
float heldLevel (float db) noexcept
{
    return db != db ? -120.0f : std::clamp (db, -120.0f, 60.0f);
}

float levelOf (const ModulationEngine::PeakMeters* levels, int channel) noexcept
{
    return levels != nullptr ? heldLevel ((*levels)[(size_t) channel].load (std::memory_order_relaxed)) : -120.0f;
}

// The limits keep the result above zero, so it can be divided by.
double tempoOf (const TempoProvider* tempo) noexcept
{
    const double bpm = tempo != nullptr ? tempo->bpm.load (std::memory_order_relaxed) : 120.0;
    return std::isfinite (bpm) ? std::clamp (bpm, 20.0, 999.0) : 120.0;
}

bool LiveLevels::step (float cMod, float dtSeconds) noexcept
{
    if (live == nullptr)
        return false;
    const float in = levelOf (live, 0);
    const float out = levelOf (live, 1);
    // A signal whose two levels repeat exactly for 15 calls counts as stopped. The dots then keep
    // their last place and fade out there instead of sliding down.
    staleFrames = (in == lastIn && out == lastOut) ? staleFrames + 1 : 0;
    lastIn = in;
    lastOut = out;

    bool changed = false;
    const bool sounding = in > -60.0f && staleFrames < 15;   // also false for NaN
    if (sounding)
    {
        changed = approach (dotIn, in, cMod, 0.05f);
        changed = approach (dotOut, out, cMod, 0.05f) || changed;
    }
    return fade (dotAlpha, sounding ? 1.0f : 0.0f, dtSeconds) || changed;
}

// The outline is closed along the bottom from the curve's right bound to its left, so the curve
// has to run from left to right. The gradient spans the area, not the curve, so a given height has
// the same tint under any curve.
void fillUnder (juce::Graphics& g, const juce::Path& curve, juce::Rectangle<float> area, juce::Colour accent)
{
    auto shape = curve;
    const auto bounds = curve.getBounds();
    const auto bottom = area.getBottom();
    shape.lineTo (bounds.getRight(), bottom);
    shape.lineTo (bounds.getX(), bottom);
    shape.closeSubPath();
    g.setGradientFill (juce::ColourGradient (withAlpha (accent, 0.22f), 0.0f, area.getY(),
                                             accent.withAlpha ((juce::uint8) 0), 0.0f, bottom, false));
    g.fillPath (shape);
}

void paintCurvePair (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, const juce::Path& front,
                     const juce::Path& back, float backAlpha)
{
    const ClipToArea clip (g, area);
    const float width = strokeWidth (area.getHeight());
    if (backAlpha > 0.0f)
        stroke (g, back, withAlpha (light (accent), backAlpha), 0.85f * width);
    fillUnder (g, front, area, accent);
    stroke (g, front, accent, width);
}

float strokeWidth (float height) noexcept
{
    return height > 80.0f ? 1.5f : std::max (1.2f, 0.075f * height);
}

juce::Colour withAlpha (juce::Colour accent, float k) noexcept
{
    // Scales the accent's own alpha instead of replacing it: k = 0.5 turns 128 into 64.
    return accent.withAlpha ((juce::uint8) dsp::roundedIndex (k * (float) accent.getAlpha(), 0, 255));
}
juce::Colour light (juce::Colour accent) noexcept
{
    return accent.interpolatedWith (juce::Colours::white, 0.4f);
}

void stroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void levelDot (juce::Graphics& g, juce::Point<float> centre, float strokeWidth, juce::Colour accent, float visibility)
{
    // The diameter follows the stroke, 3.9 for a width of 1.5; fillEllipse takes the top left
    // corner, hence the half subtracted below.
    const float d = 2.6f * strokeWidth;
    g.setColour (withAlpha (accent, visibility));
    g.fillEllipse (centre.x - 0.5f * d, centre.y - 0.5f * d, d, d);
}
} // namespace tolvar::ui::dyn
