#pragma once

// Everything the program knows about an effect type, one row per type. The type enum's numbers,
// `pid::effectKeys`/`pid::effectNames`, the hidden-layout build order, the factory and the tests'
// type sweeps all read these rows.
//
// Adding an effect type (its number, key and name already exist; the row sits in EffectRegistry.cpp):
//   1. In the type's own files (e.g. effects/Reverb.{h,cpp}) declare its parameters once with
//      EffectParameters<Settings> (suffix, field, label, range, default, text) in a static
//      `parameters()`; the same declaration builds the layout and binds the settings, so keep the
//      declared order (it fixes every hidden parameter's index and the slot's host controls).
//   2. Derive the class from CoreEffect<Core>, passing `parameters()` to its constructor; an entry
//      whose value only the graph reads says `readByGraph` (the "enabled" switch: `enabledSwitch()`).
//   3. In the type's row, replace `notBuilt` by the creator (`plain<Class>`, `withTempo<Class>` ...).
//   4. Add its test under tests/effects/ and its benchmark under bench/: the registry sweeps already
//      cover it (created in every slot, bindings complete, real-time safe).

#include "EffectFactory.h"
#include "effects/EffectParameters.h"

#include <array>
#include <memory>

namespace tolvar
{
namespace ui
{
    // Filled by the editor: declared here so rows can point at them without the engine seeing them.
    struct ControlTable;
    struct PickerTile;
    class EffectIcon;
} // namespace ui

// The source family a type belongs to.
enum class EffectFamily
{
    eq,           // parametric and single-band equalisers
    filter,       // the multimode filters
    filterShape,  // comb, resonator, notch, dual, formant
    dynamics,     // compressors, gates, limiters, gain and stereo tools, bit-crushing, tape saturation
    character,    // distortion, loudness, tone EQ, pummel, overload
    synthesis,    // reflect, FM, vocoder
    wear,         // noise, magnetic, wobble, valve
    modulation,   // chorus, flanger, phaser, tremolo, auto-pan, ring mod, frequency shift
    time,         // delays, echoes, stutter, tape-speed effects
    motion,       // slice shuffle, rotary
    texture,      // vinyl, octaver, ensemble
    space,        // reverbs and their relatives
    pitch,        // pitch shift, shimmer, granular
    spectral,     // the short-time Fourier effects
};

// What the editor shows for a type; empty until the editor fills it.
struct EditorEntries
{
    const ui::ControlTable* controls = nullptr;
    std::unique_ptr<ui::EffectIcon> (*makeIcon)() = nullptr;
    const ui::PickerTile* pickerTile = nullptr;
    std::array<const char*, 4> readoutMeanings {};   // what each of the slot's readouts holds
};

struct EffectTypeRow
{
    pid::EffectType type;
    const char* key;        // the identifier word in "slot.<n>.<key>.<suffix>"; saved, never changes
    const char* name;       // the display name
    EffectFamily family;
    const EffectParameterList& (*parameters)();
    EffectCreator create;   // null for a type not built yet: its slot stays empty
    EditorEntries editor;
};

// The rows in hidden-layout build order (fixed: it sets every hidden parameter's index).
const std::array<EffectTypeRow, pid::numEffectTypes>& effectRegistry() noexcept;

// The row of type 1 to 87; null for the empty slot and numbers out of range.
const EffectTypeRow* effectRow (pid::EffectType type) noexcept;

// Adds a type's parameters with the prefix to a layout.
void addEffectParameters (pid::EffectType type, ParameterCollection& layout, const juce::String& prefix);
void addEffectParameters (pid::EffectType type, ParameterLayout& layout, const juce::String& prefix);
} // namespace tolvar
