#pragma once

#include "ModulationEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <initializer_list>
#include <limits>

namespace tolvar::ui::dyn
{
// One effect parameter as an icon sees it: the tree's raw value and the engine's modulated
// display value, both smoothed. A logarithmic knob smooths log2 of the values, so a sweep over
// octaves moves evenly. Bound once at construction; no identifier lookup per frame.
struct Knob
{
    const std::atomic<float>* raw = nullptr;
    const std::atomic<float>* modulated = nullptr;
    float fallback = 0.0f;
    bool logarithmic = false;
    bool magnitude = false;   // a logarithmic knob of a signed value works on its size
    float lowest = 0.0001f;   // a logarithmic knob's values are held within these first
    float highest = std::numeric_limits<float>::max();
    // The parameter's range, which bind captures: a raw value outside it is held in it, a display
    // value as shownOf holds it.
    float rangeStart = -std::numeric_limits<float>::max(), rangeEnd = std::numeric_limits<float>::max();
    float value = 0.0f;
    float offset = 0.0f;

    void bind (juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine, const juce::String& id);

    // Moves value and offset toward their targets; true when either differed before the move.
    bool step (float cValue, float cMod, float snap) noexcept;

    float current() const noexcept;

private:
    struct Targets
    {
        float value, offset;
    };
    Targets targets() const noexcept;
    float domain (float v) const noexcept;
};

// Steps every knob one frame with one snap distance; true when any of them moved.
bool stepAll (std::initializer_list<Knob*> knobs, float cValue, float cMod, float snap) noexcept;

// A value an icon reads from the tree or the engine, bound once; null when absent.
using Value = const std::atomic<float>*;

// v held within lowest..highest, or the fallback for NaN and the infinities: a host, a stored state
// or a slot whose output went bad must not leave an icon drawing shapes of no size.
float saneOf (float v, float fallback, float lowest, float highest) noexcept;

// The range of the tree's parameter id, or all finite floats without one.
juce::Range<float> rangeOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id);

// A display value as an icon shows it: modulation carries it past the parameter's range, so it is
// held within one range's width beyond either end, and one that is not finite reads as the raw value.
float shownOf (float display, float raw, float lowest, float highest) noexcept;

// A parameter the icon reads unsmoothed (a choice or a switch): the tree's raw value, or null.
const std::atomic<float>* rawOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id);
// The display value of the parameter's engine record (its modulated value), or null.
const std::atomic<float>* displayOf (const ModulationEngine& engine, const juce::String& id);
// The raw or display value, or the fallback when the pointer is null or the value is not finite.
float load (const std::atomic<float>* value, float fallback) noexcept;
// The nearest whole number to v, ties away from zero (0 for NaN).
int wholeOf (float v) noexcept;
// A parameter an icon smooths by itself: the tree's raw value and the engine's display value,
// each null when absent.
struct Bound
{
    Value raw = nullptr, display = nullptr;
    juce::Range<float> range { -std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };

    static Bound of (juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine, const juce::String& id)
    {
        return { rawOf (tree, id), displayOf (engine, id), rangeOf (tree, id) };
    }

    float value (float fallback) const noexcept { return saneOf (load (raw, fallback), fallback, range.getStart(), range.getEnd()); }
    // The modulated value, or `value` itself without a display value.
    float shown (float value) const noexcept { return shownOf (load (display, value), value, range.getStart(), range.getEnd()); }
    // How far modulation moves `value`: 0 without a display value.
    float offset (float value) const noexcept { return shown (value) - value; }
    // The modulated value, else the raw one, else the fallback.
    float current (float fallback) const noexcept { return shown (value (fallback)); }
};

// The value rounded to nearest (ties to even), or the fallback when null.
int roundedOf (const std::atomic<float>* raw, int fallback) noexcept;
// A choice index: the value rounded to nearest (ties to even) and clamped, or the fallback when null.
int choiceOf (const std::atomic<float>* raw, int lowest, int highest, int fallback) noexcept;
// A switch: on above 0.5, or the fallback when null.
bool isOn (const std::atomic<float>* raw, bool fallback = false) noexcept;

// Settings an icon reads unsmoothed (choices, switches) and only at some moments: changed()
// tells whether any of them moved since it was last asked.
class SettingWatch
{
public:
    void watch (std::initializer_list<const std::atomic<float>*> settings) noexcept;
    bool changed() noexcept;

private:
    std::array<const std::atomic<float>*, 8> sources {};
    std::array<float, 8> last {};
    size_t count = 0;
};

// Moves a quantity toward its target by the fraction c, or onto it when within snap; true when it
// was not on the target before the move. A quantity that is not finite lands on the target; a
// target that is not finite leaves the quantity where it was.
bool approach (float& quantity, float target, float c, float snap) noexcept;

// Moves a visibility toward 0 or 1: in over 0.1 s, out over 0.3 s; true when it was not there yet.
// A visibility that is not finite lands on the target.
bool fade (float& visibility, float target, float dtSeconds) noexcept;

// A slot's input and output peaks in dBFS, or null for a slot index of 9 or more (no live data).
const ModulationEngine::PeakMeters* levelsOf (const ModulationEngine& engine, int slot) noexcept;
const SlotReadouts* readoutsOf (const ModulationEngine& engine, int slot) noexcept;
// One float of a slot's readouts held within 1e8 either way (packed codes reach 2^24), or 0 without
// readouts or when it is not finite.
float readoutOf (const SlotReadouts* readouts, int index) noexcept;
// A live peak in dB held within -120 to +60, -120 for NaN.
float heldLevel (float db) noexcept;
// One channel of a slot's live peaks (0 in, 1 out) as heldLevel holds it, -120 without levels.
float levelOf (const ModulationEngine::PeakMeters* levels, int channel) noexcept;
// The host tempo held within 20 to 999 BPM, 120 when it is not finite or without a provider.
double tempoOf (const TempoProvider* tempo) noexcept;

// A slot's live levels as a level dot sees them: smoothed, faded in while the input sounds and
// out when it falls to -60 dB or the pair repeats exactly for 15 frames (the slot stopped).
struct LiveLevels
{
    const ModulationEngine::PeakMeters* live = nullptr;
    float dotIn = -120.0f, dotOut = -120.0f;
    float dotAlpha = 0.0f;
    float lastIn = 1.0f, lastOut = 1.0f;
    int staleFrames = 0;

    // One frame; true when the dot moved or faded.
    bool step (float cMod, float dtSeconds) noexcept;
};

// A soft fade under a curve that runs from left to right, down to the area's bottom.
void fillUnder (juce::Graphics& g, const juce::Path& curve, juce::Rectangle<float> area, juce::Colour accent);

// A response curve stroked over its fade and, behind it at the visibility `backAlpha` (not at all at
// 0), the paler curve of a second channel or filter.
void paintCurvePair (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, const juce::Path& front,
                     const juce::Path& back, float backAlpha);

// The icons' line width: thin from 80 pixels up, scaled with the height below.
float strokeWidth (float height) noexcept;

// The accent with its alpha scaled by k (rounded to nearest, ties to even).
juce::Colour withAlpha (juce::Colour accent, float k) noexcept;

// The pale companion of the accent: 0.4 of the way to white.
juce::Colour light (juce::Colour accent) noexcept;

// The icons' one stroke: curved joints, rounded ends, no transform.
void stroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width);

// Keeps an icon's strokes inside its area (a wide ring or a thick line at the edge would spill
// into the neighbouring tile) for as long as it lives.
struct ClipToArea
{
    ClipToArea (juce::Graphics& g, juce::Rectangle<float> area) : saved (g)
    {
        g.reduceClipRegion (area.getSmallestIntegerContainer());
    }
    juce::Graphics::ScopedSaveState saved;
};

// A filled level dot of diameter 2.6 s at a point, at the visibility as alpha.
void levelDot (juce::Graphics& g, juce::Point<float> centre, float strokeWidth, juce::Colour accent, float visibility);
} // namespace tolvar::ui::dyn
