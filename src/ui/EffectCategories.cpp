/*
 * Builds the effect picker's category list and turns an effect type with a variant into the text
 * of its tile and its hint. makeCategories() fills the list from the type names written out in it,
 * then hands it to appendUnlistedTypes(), which compares it with the full range of types and adds
 * what was left out. categories() keeps one finished copy for all callers. The labels and hints do
 * not read that list: they look the type up in the tables above, and for a filter tile they join a
 * response with a word or phrase for the model.
 */
#include "ui/EffectCategories.h"

#include <algorithm>
#include <array>

namespace tolvar::ui
{
namespace
{
    using T = pid::EffectType;

    // One comparison covers both ends of the range: type 0 wraps to the largest unsigned value
    // when 1 is taken off, and a negative type also becomes a huge number, so both fail. Type 1
    // becomes 0 and passes, and numEffectTypes is the last to pass.
    bool isType (int type) { return static_cast<unsigned int> (type) - 1u < static_cast<unsigned int> (pid::numEffectTypes); }

    // Makes a category whose entries have no variant and no colour of their own. A default
    // juce::Colour has an ARGB value of 0, which EffectPicker::colourOf() takes as a request for
    // the category's colour.
    Category plain (const char* name, juce::uint32 colour, std::initializer_list<T> types)
    {
        Category category { name, juce::Colour (colour), {} };
        for (auto type : types)
            category.entries.push_back ({ type, -1, juce::Colour() });
        return category;
    }

    // The order here is the order of the models' tiles in "Filter", and being in this array is
    // what hasFilterVariants() tests. A model added here also needs a case in modelWord() and
    // modelPhrase(), or its tiles show the full effect name and a hint that stops after the
    // response.
    constexpr std::array<T, 5> filterModels { T::FilterClean, T::FilterLadder, T::FilterDiode,
                                              T::FilterSallenKey, T::Filter101 };

    // Gives the short model name that fits on a tile beside the response. Null tells tileLabel()
    // to use the full effect name instead.
    const char* modelWord (int type)
    {
        switch (type)
        {
            case T::FilterClean:     return "Clean";
            case T::FilterLadder:    return "Ladder";
            case T::FilterDiode:     return "Diode";
            case T::FilterSallenKey: return "Sallen";
            case T::Filter101:       return "101";
            default:                 return nullptr;
        }
    }

    // These phrases have no article, because tileHint() puts "a low-pass ", "a band-pass " or "a
    // high-pass " before them. Other types give an empty string, not null, so the result can be
    // joined without a check.
    const char* modelPhrase (int type)
    {
        switch (type)
        {
            case T::FilterClean:     return "state-variable filter, clean and exact, 12 to 48 dB/oct";
            case T::FilterLadder:    return "transistor ladder filter, round and warm, 12 or 24 dB/oct";
            case T::FilterDiode:     return "diode ladder filter, nonlinear, the squelch of an acid bassline";
            case T::FilterSallenKey: return "Sallen-Key filter, nonlinear, 12 dB/oct, with a screaming resonance";
            case T::Filter101:       return "OTA filter, four saturating stages, round, self-oscillating at the top";
            default:                 return "";
        }
    }

    // Index = type; the filter models have no plain description (their tiles carry a response).
    const std::array<const char*, pid::numTypeEntries> descriptions {
        "",
        "four bands: a low shelf, two bells and a high shelf",
        "", "", "", "",
        "a compressor: threshold, ratio, attack, release and makeup",
        "a waveshaper: tube, tape or hard clip, with a tone tilt",
        "an echo, free or synced, with ping-pong, wide and polyrhythmic stereo modes",
        "a reverb with size, decay, damping and pre-delay",
        "a tuned feedback comb: resonant peaks at a frequency's harmonics",
        "a swept short delay that thickens and widens",
        "a very short swept delay with feedback: the jet sweep",
        "2 to 12 swept all-pass stages: moving notches",
        "beat repeat: captures a synced slice and loops it, with gate, fade, pitch and reverse",
        "a cloud of grains from the last four seconds: size, density, pitch, spray, freeze",
        "fewer bits and a lower sample rate, aliasing and all",
        "stereo width, mono bass and phase invert",
        "shifts every frequency by the same amount: inharmonic, with barberpole echoes",
        "a tape machine: wow, flutter, saturation, hiss and a tape stop",
        "a level LFO, free or synced, with a stereo offset",
        "an LFO moving the sound from side to side",
        "multiplies the sound by a carrier: metallic sidebands",
        "shapes attack and sustain, whatever the level",
        "four tuned resonators playing a chord: turns hits and noise into pitched tones",
        "shifts the pitch by up to two octaves, with detune and climbing feedback",
        "a reverb whose tail blooms up an octave",
        "one EQ band: lifts or cuts everything below its frequency",
        "one EQ band: a peak or a dip around its frequency",
        "one EQ band: lifts or cuts everything above its frequency",
        "level only, down to silence",
        "pan only, equal power",
        "one-knob compression with automatic makeup",
        "a noise gate: closes when the sound falls under its threshold",
        "sends a MIDI CC from its Value knob, to play other plug-ins; the sound passes through",
        "spectral: scales the spectrum (a pitch shift) or moves it by a fixed amount",
        "spectral: flips the spectrum around a pivot",
        "spectral: delays each frequency by its own random amount",
        "spectral: every frequency rings out on its own, glassy; can freeze",
        "spectral: the sound of a low-bitrate codec",
        "spectral: moves the spectrum up or down, wrapping round at the ends",
        "spectral: a brick-wall band, no slopes",
        "spectral: delays frequencies by their distance from a center, fanning sounds into sweeps",
        "spectral: a compressor per frequency, flattening resonances",
        "spectral: spreads each frequency over its neighbours, breathy and noisy",
        "spectral: pushes partials away from a center, or pulls them in",
        "spectral: plays the sound up to 32 times slower",
        "spectral: blurs each frequency's level over time, softening attacks",
        "spectral: removes the loudest or the quietest frequencies",
        "",
        "cuts one band, from a gentle dip to a full notch",
        "two resonant band passes a set distance apart: a vocal, two-humped sound",
        "a vowel filter, morphing through A, E, I, O, U",
        "early reflections: space without a reverb tail",
        "slows the sound like tape, starting again from live on the beat",
        "plays synced slices backwards",
        "frequency modulation by a sine: vibrato at low rates, bells at audio rates",
        "the sound shapes a built-in synth playing a note or a chord",
        "the sound on a turntable: speed and pitch together, down to backwards",
        "a three-band compressor",
        "a tape-style echo for dub throws: every repeat thinner, darker and grittier",
        "a spring reverb tank, drip and all",
        "folds peaks back down into bright, glassy harmonics",
        "a look-ahead peak limiter: never over its ceiling",
        "cuts everything over its ceiling, hard or soft",
        "replays earlier slices in place of the live one, some of them backwards",
        "a rotary speaker: horn and drum, slow or fast",
        "a record's surface: crackle, hiss, rumble, wow and wear",
        "adds octaves below and above, and a harmony voice",
        "a string-machine chorus: three lines, wide",
        "pumps the level down on the beat, or from the sidechain input",
        "a character echo in 31 styles: tape machines, bucket-brigade units, radios",
        "two resonant filters, each with its own response, moved by the slot's envelope",
        "an overdrive in five styles, with tone and a punishing extra stage",
        "eighteen distortion modes, with tone and low and high cuts",
        "pulls quiet material up to a steady level, in four modes",
        "adds a bed of noise (vinyl, tape, hum, static and more) that can follow the sound",
        "worn tape: the level flutters and drops out",
        "wow and flutter: slow and fast pitch drift",
        "a tilt or mid tone control with low and high cuts",
        "a crushing compressor: Crush, Crunch and Darkness",
        "a plate reverb: five plates, pre-delay, cuts and a two-band EQ",
        "a tremolo with rhythm shapes, patterns and accents",
        "a phaser with dozens of stage layouts",
        "two delay taps with their own times, feedback and pans, in six routings",
        "a splice-pitch echo: repitched, reversed slices with feedback",
        "a stereo doubler: detuned, delayed copies either side",
        "a valve preamp with bass and treble, at line or mic gain",
    };
} // namespace

// The order of the push_back calls is the display order, and appendUnlistedTypes() also relies on
// it: "Utility" has to stay the fourth category, at index 3.
std::vector<Category> makeCategories()
{
    std::vector<Category> list;
    list.push_back (plain ("EQ", 0xffd8a24a, { T::EQ, T::LowShelf, T::Bell, T::HighShelf, T::ToneEQ, T::MidiCC }));
    // Recolours the last entry just added, T::MidiCC, with the grey that "Utility" uses, so it
    // stands out from the EQ types around it. This works by position: a type appended after
    // T::MidiCC above would take the grey in its place.
    list.back().entries.back().colour = juce::Colour (0xffa3acbe);

    // Built by hand rather than with plain(), since each of the five models gives three tiles, one
    // for each response. That makes 15 tiles, grouped by model, before the six filter types that
    // have a single tile.
    Category filter { "Filter", juce::Colour (0xff5aa9ff), {} };
    for (auto type : filterModels)
        for (int variant = 0; variant < 3; ++variant)
            filter.entries.push_back ({ type, variant, juce::Colour() });
    for (auto type : { T::TwinFilter, T::Notch, T::DualFilter, T::Formant, T::Comb, T::Resonator })
        filter.entries.push_back ({ type, -1, juce::Colour() });
    list.push_back (std::move (filter));

    list.push_back (plain ("Dynamics", 0xfff0d04b, { T::Comp, T::Compress, T::Pummel, T::Loudness, T::Multiband,
                                                    T::Limiter, T::Clipper, T::Gate, T::Duck, T::Transient }));
    list.push_back (plain ("Utility", 0xffa3acbe, { T::Utility, T::Gain, T::Pan }));
    list.push_back (plain ("Distortion", 0xfff26b4b, { T::Sat, T::Valve, T::Distortion, T::Overload, T::Wavefolder,
                                                      T::Crush, T::Tape, T::Vinyl, T::Noise, T::Magnetic }));
    list.push_back (plain ("Spectral", 0xff9ed050, { T::Rotate, T::Twist, T::SpShift, T::Mirror, T::Bandpass, T::SpComp,
                                                    T::Corrupt, T::Lofi, T::Spread, T::Smear, T::SpReverb, T::Scatter,
                                                    T::Cascade, T::Stretch }));
    list.push_back (plain ("Time & Space", 0xff4fd1c5, { T::Delay, T::TwinTap, T::Splinter, T::DubEcho, T::EchoChamber,
                                                        T::Reverb, T::Plate, T::Spring, T::Reflect, T::Shimmer,
                                                        T::Granular, T::Pitch, T::Octaver, T::Stutter, T::Shuffle,
                                                        T::Reverse, T::Slow, T::Varispeed }));
    list.push_back (plain ("Modulation", 0xffc38bff, { T::Chorus, T::Ensemble, T::Doubler, T::Flanger, T::Phaser,
                                                      T::Swirl, T::Rotary, T::Tremolo, T::Throb, T::AutoPan,
                                                      T::RingMod, T::FreqShift, T::FM, T::Vocoder, T::Wobble }));

    // Has to follow the last push_back: a category added later would have its types counted as
    // unlisted and so shown twice.
    appendUnlistedTypes (list);
    return list;
}

// Finds "Utility" by its index and not by its name, so the list passed in needs at least four
// categories with that one fourth. A list that already names every type comes back unchanged.
void appendUnlistedTypes (std::vector<Category>& list)
{
    // One flag for each type value, all false at first. The type is the index, so an entry's type
    // has to lie below numTypeEntries. A filter model sets its flag three times, once for each
    // variant, which does no harm.
    std::array<bool, pid::numTypeEntries> listed {};
    for (const auto& category : list)
        for (const auto& entry : category.entries)
            listed[(size_t) entry.type] = true;
    // Starts at 1 because type 0 is the empty slot, which tileLabel() calls "Empty"; it gets no
    // tile of its own. Types are added in rising order, so the result does not depend on how the
    // categories are arranged.
    for (int type = 1; type <= pid::numEffectTypes; ++type)
        if (! listed[(size_t) type])
            list[3].entries.push_back ({ (T) type, -1, juce::Colour() });
}

bool hasFilterVariants (int type)
{
    return std::find (filterModels.begin(), filterModels.end(), type) != filterModels.end();
}

const std::vector<Category>& categories()
{
    // A function-local static is built once, on the first call, even if several threads arrive
    // together. The reference returned stays valid until the program ends, so callers may keep
    // pointers into it.
    static const std::vector<Category> list = makeCategories();
    return list;
}

// With variant -1 the label is the effect's own name. Otherwise it is model and response:
// T::FilterLadder with variant 2 gives "Ladder HP", and T::FilterSallenKey with variant 0 gives
// "Sallen LP".
juce::String tileLabel (pid::EffectType type, int variant)
{
    // effectNames has no element for the empty type, so type 1 reads element 0. The check has to
    // come before the lookup, as type 0 would otherwise index far outside the names.
    const juce::String name = isType (type) ? pid::effectNames[(size_t) type - 1] : "Empty";
    if (variant == -1)
        return name;
    static const char* const responses[] = { "LP", "BP", "HP" };
    const auto* model = modelWord (type);
    const juce::String response = variant >= 0 && variant < 3 ? responses[variant] : "";
    return (model != nullptr ? juce::String (model) : name) + " " + response;
}

// T::FilterDiode with variant 1 reads "a band-pass diode ladder filter, nonlinear, the squelch of
// an acid bassline". With variant -1 the text comes from descriptions, which is indexed by the
// type itself, without the shift by one that effectNames needs; the five filter models have an
// empty text there.
juce::String tileHint (pid::EffectType type, int variant)
{
    if (variant == -1)
        return isType (type) ? descriptions[(size_t) type] : "";
    static const char* const responses[] = { "a low-pass ", "a band-pass ", "a high-pass " };
    const juce::String response = variant >= 0 && variant < 3 ? responses[variant] : "";
    return response + modelPhrase (type);
}
} // namespace tolvar::ui
