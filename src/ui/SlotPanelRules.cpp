/*
 * Turns an effect type into the behaviour of its panel: which controls are enabled or shown, what
 * text a time gets and how the knobs split into pages. wirePanelRules builds a short-lived Wiring
 * over the caller's context, which registers closures with the panel. Those closures read raw
 * parameter values when called, so a rule follows the current setting and not the one at wiring
 * time. The slot strip takes two steps, its entries and then a visibility rule. The echo style
 * functions write a style as one edit and later compare the parameters with the loaded values.
 */
#include "ui/SlotPanelRules.h"

#include "PluginProcessor.h"
#include "dsp/Conversions.h"
#include "effects/Delay.h"
#include "effects/EchoChamber.h"
#include "effects/EchoChamberStyles.h"
#include "ui/ModBadges.h"
#include "ui/ParameterEdit.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
using namespace pid;

// Exactly 0.5 satisfies neither this nor off(), so a pair of show rules that must leave one
// control visible uses >= 0.5 for its second half.
bool on (float v) { return v > 0.5f; }
bool off (float v) { return v < 0.5f; }

// A half goes to the even neighbour, as the echo mode and the envelope choice round.
int nearestEven (float v) { return dsp::roundedIndex (v, -(1 << 24), 1 << 24); }

// The filters, the delay and the stutter show the strip's Stereo (the delay its mode in its place).
bool showsStripStereo (pid::EffectType type)
{
    // Delay is listed although its strip has no Stereo: slotStripEntries puts Mode at that
    // position, and the new row starts there too.
    static constexpr pid::EffectType types[] = { FilterClean, FilterLadder, FilterDiode, FilterSallenKey, pid::Delay, Stutter,
                                                 Filter101, Notch, DualFilter, Formant, TwinFilter };
    return std::find (std::begin (types), std::end (types), type) != std::end (types);
}

juce::String freeTimeText (double ms)
{
    return ms < 100.0 ? juce::String (ms, 1) + " ms" : juce::String (ms, 0) + " ms";
}

// Lives just for the call to wire(), while the closures it registers stay with the panel. They
// must therefore capture values, parameter pointers or references to longer-lived objects, never
// this or c. The context is declared first because prefix and tree are initialised from it.
struct Wiring
{
    const PanelRuleContext& c;
    juce::String prefix = effectPrefix (c.slot, c.type);
    juce::AudioProcessorValueTreeState& tree = c.processor.effectParameters;

    juce::String id (const char* name) const { return prefix + name; }
    std::atomic<float>* raw (const char* name) const { return tree.getRawParameterValue (id (name)); }

    void enableAllWhen (std::initializer_list<const char*> names, const char* watched, std::function<bool (float)> predicate) const
    {
        for (auto* n : names)
            c.panel.setEnabledWhen (id (n), id (watched), predicate, {});
    }

    // The closure keeps the parameter's atomic and loads it at each call, so the tree is searched
    // once. If the watched parameter doesn't exist, no rule is set.
    void showWhen (const char* name, const char* watched, std::function<bool (float)> predicate) const
    {
        if (auto* v = raw (watched))
            c.panel.setShownWhen (id (name), [v, predicate] { return predicate (v->load()); });
    }

    void pages (juce::StringArray names, PanelPage memory, std::function<void()> after = {}) const
    {
        // The closure below keeps this reference, so the context's page array has to outlive the
        // panel. An entry belongs to a kind of panel and not to a slot: a page picked in one slot
        // is handed to the next panel of that kind.
        auto& remembered = c.pages[(size_t) memory];
        c.panel.setPages (names, remembered, [&remembered, after] (int p) {
            remembered = p;
            if (after)
                after();
        });
    }

    void smallerKnobs() const
    {
        if (c.wide)
            return;
        c.panel.knobSize = 50;
        c.panel.resized();
    }

    void eq() const
    {
        smallerKnobs();
        for (int b = 0; b < 4; ++b)
        {
            const auto band = "band" + juce::String (b) + ".";
            for (auto* kind : { "freq", "gain", "q" })
                c.panel.setEnabledWhen (prefix + band + kind, prefix + band + "enabled", on, {});
        }
        if (c.wide)
            pages ({ "Low", "High", "Console" }, eqPage);
    }

    void delay() const
    {
        c.panel.setEnabledWhen (id ("tone"), id ("toneOn"), on, {});
        // May be null; delayTimeText accepts that and shows milliseconds. The sync id goes along
        // because the text depends on that parameter as well as on the knob.
        const auto* sync = raw ("sync");
        c.panel.setValueText (id ("time"), [sync] (double t) { return delayTimeText (t, sync); }, id ("sync"));
    }

    void tempoSynced() const
    {
        enableAllWhen ({ "division" }, "sync", on);
        enableAllWhen ({ "rate" }, "sync", off);
    }

    void autopan() const
    {
        enableAllWhen ({ "depth", "shape", "smooth" }, "voicing", off);
        enableAllWhen ({ "morph", "offset", "width", "direction", "steps", "length", "input", "output", "analog", "pattern" }, "voicing", on);
    }

    void plate() const
    {
        enableAllWhen ({ "eq1Gain", "eq1Freq", "eq1Q", "eq2Gain", "eq2Freq", "eq2Q" }, "eq", on);
        // Gate is off at the top of its range: 1.0 disables the depth, 0.99 enables it. The limit
        // of 0.999 still treats a value just short of the top, such as 0.9995, as off.
        c.panel.setEnabledWhen (id ("gateDepth"), id ("gate"), [] (float v) { return v < 0.999f; },
                                "Gate Depth: how far the gate pulls the tail down. Turn Gate down from Off to use it");
        pages ({ "Plate", "Tone", "Space" }, platePage);
    }

    void twinFilter() const
    {
        for (auto* n : { "parallel", "link", "freq2", "res2", "shape2", "poles2", "gain2" })
            showWhen (n, "filter2", on);
        c.panel.setLinked (id ("freq1"), id ("freq2"), id ("link"));
        auto* envelope = raw ("envelope");
        const auto slot = c.slot;
        // Evaluated at each call, so the source follows the envelope choice. Each slot takes two
        // consecutive source numbers: slot 3 with choice 0 gives 6, with choice 1 or above 7. A
        // missing parameter counts as choice 0.
        const auto source = [envelope, slot]() {
            const auto e = envelope != nullptr && nearestEven (envelope->load()) > 0 ? 1 : 0;
            return SourceRef { ModRoute::slotEnvSource, slot * 2 + e };
        };
        // Pairs a knob with the parameter holding its modulation depth. The loop appends the
        // filter's number to both, so "freq" and "freqMod" become "freq1" and "freqMod1".
        struct Own
        {
            const char* control;
            const char* amount;
            int decimals;
            const char* suffix;
        };
        for (auto* n : { "1", "2" })
            for (const auto& o : { Own { "freq", "freqMod", 2, " oct" }, Own { "res", "resMod", 1, " dB" }, Own { "gain", "levelMod", 1, " dB" } })
            {
                // o refers to an element of a temporary list that ends with the loop, so the
                // closure takes copies of its own.
                const int decimals = o.decimals;
                const juce::String suffix (o.suffix);
                c.panel.setOwnModulation (prefix + o.control + n, prefix + o.amount + n, source,
                                          [decimals, suffix] (float v) { return signedAmountText (v, decimals, suffix); }, id ("envelope"));
            }
    }

    void splinter() const
    {
        pages ({ "Splinter", "Tweak" }, splinterPage);
        smallerKnobs();
        // The last argument of splinterTimeText is the exponent of the shortest note: with 6 the
        // splice knob bottoms out at 1/64, with 7 the delay knob reaches "0 notes".
        const auto* sync = raw ("sync");
        c.panel.setValueText (id ("splice"), [sync] (double k) { return splinterTimeText (k, sync, 6); }, id ("sync"));
        c.panel.setValueText (id ("delay"), [sync] (double k) { return splinterTimeText (k, sync, 7); }, id ("sync"));
    }

    void echoChamber() const
    {
        pages ({ "Echo", "Mode", "More", "Tone", "Character" }, echoChamberPage, c.echoPageChanged);
        auto* mode = raw ("mode");
        auto* sync = raw ("sync");
        if (mode == nullptr || sync == nullptr)
            return;
        using Mode = EchoChamberEffect::Mode;
        const auto inModes = [mode] (std::vector<int> modes) {
            return [mode, modes] { return std::find (modes.begin(), modes.end(), nearestEven (mode->load())) != modes.end(); };
        };
        const auto allOf = [] (std::function<bool()> a, std::function<bool()> b) { return [a, b] { return a() && b(); }; };
        // These two are exact opposites, with 0.5 counting as free, so either time or division
        // shows. In Dual mode with sync on, division and division2 are visible while time and
        // time2 are hidden.
        const std::function<bool()> free = [sync] { return sync->load() <= 0.5f; };
        const std::function<bool()> synced = [sync] { return sync->load() > 0.5f; };
        auto& p = c.panel;
        p.setShownWhen (id ("time"), free);
        p.setShownWhen (id ("division"), synced);
        p.setShownWhen (id ("time2"), allOf (inModes ({ Mode::Dual, Mode::PingPong }), free));
        p.setShownWhen (id ("division2"), allOf (inModes ({ Mode::Dual, Mode::PingPong }), synced));
        p.setShownWhen (id ("accent"), inModes ({ Mode::Single, Mode::Dual, Mode::Rhythm }));
        p.setShownWhen (id ("prime"), inModes ({ Mode::Single, Mode::Dual, Mode::Rhythm }));
        p.setShownWhen (id ("balance"), inModes ({ Mode::Dual, Mode::PingPong, Mode::Rhythm }));
        for (auto* n : { "accent2", "fbMix", "fbBal" })
            p.setShownWhen (id (n), inModes ({ Mode::Dual }));
        for (auto* n : { "rhythmShape", "shapeAmount", "repeats", "panShape", "warp" })
            p.setShownWhen (id (n), inModes ({ Mode::Rhythm }));
        p.setShownWhen (id ("rhythmLength"), allOf (inModes ({ Mode::Rhythm }), free));
        p.setShownWhen (id ("lengthBeats"), allOf (inModes ({ Mode::Rhythm }), synced));

        const auto caption = [mode] { return EchoChamberEffect::modeNames()[juce::jlimit (0, 3, nearestEven (mode->load()))]; };
        // The button was just created with the text "Mode", so it is corrected here at once.
        // addPageName then gives the panel the function itself, not a fixed text.
        if (p.numPageButtons() >= 2 && p.pageButton (1)->getButtonText() != caption())
        {
            p.pageButton (1)->setButtonText (caption());
            p.pageButton (1)->repaint();
        }
        p.addPageName (1, caption);

        auto& processor = c.processor;
        const auto slot = c.slot;
        p.setChoicePicker (id ("style"), [&processor, slot] (int i) { applyEchoStyle (processor, slot, i); },
                           [&processor, slot] { return echoStyleText (processor, slot); }, {});
    }

    // No type has a case in more than one of the three switches, so their order doesn't matter,
    // and a type without a case gets no rules. A further rule for a listed type belongs in its
    // existing case.
    void wire() const
    {
        switch (c.type)
        {
            case pid::Delay: delay(); break;
            case Multiband:
                smallerKnobs();
                if (c.wide)
                    pages ({ "Low Mid", "High", "Global" }, multibandPage);
                break;
            case EQ: eq(); break;
            default: break;
        }
        switch (c.type)
        {
            case Chorus:
            case Flanger:
            case Phaser:
            case Tremolo: tempoSynced(); break;
            case AutoPan:
                tempoSynced();
                autopan();
                break;
            case Stutter: enableAllWhen ({ "freq" }, "free", on); break;
            case Utility: enableAllWhen ({ "bassFreq" }, "monoBass", on); break;
            case DubEcho:
                enableAllWhen ({ "division" }, "sync", on);
                enableAllWhen ({ "time" }, "sync", off);
                break;
            case Duck:
                enableAllWhen ({ "division" }, "source", off);
                enableAllWhen ({ "threshold" }, "source", on);
                break;
            case Plate: plate(); break;
            default: break;
        }
        switch (c.type)
        {
            case DualFilter: showWhen ("slope", "style", on); break;
            case EchoChamber: echoChamber(); break;
            case TwinFilter: twinFilter(); break;
            case Throb:
                pages ({ "Throb", "Style", "Dynamics" }, throbPage);
                showWhen ("rate", "sync", off);
                break;
            case Swirl:
                pages ({ "Phaser", "Tweak" }, swirlPage);
                showWhen ("rate", "sync", off);
                showWhen ("division", "sync", [] (float v) { return v >= 0.5f; });
                break;
            case TwinTap:
                pages ({ "Taps", "Levels", "Tone" }, twinTapPage);
                showWhen ("timeA", "unitA", off);
                showWhen ("beatsA", "unitA", [] (float v) { return v >= 0.5f; });
                showWhen ("timeB", "unitB", off);
                showWhen ("beatsB", "unitB", [] (float v) { return v >= 0.5f; });
                break;
            case Splinter: splinter(); break;
            default: break;
        }
    }
};
} // namespace

void wirePanelRules (const PanelRuleContext& context)
{
    Wiring { context }.wire();
}

// When synced, the knob's milliseconds are mapped by divisionAt to a table entry, and that entry's
// name is the text. A null sync counts as unsynced.
juce::String delayTimeText (double ms, const std::atomic<float>* sync)
{
    if (sync != nullptr && sync->load() > 0.5f)
        return tolvar::Delay::divisions[(size_t) tolvar::Delay::divisionAt ((float) ms)].name;
    return freeTimeText (ms);
}

juce::String splinterTimeText (double knob, const std::atomic<float>* sync, int longestExponent)
{
    const auto x = juce::jlimit (0.0, 1.0, knob);
    if (sync != nullptr && sync->load() > 0.5f)
    {
        // The knob runs from the shortest note up to the whole note. At 0.5 with exponent 6, n = 6
        // - 3 = 3, which reads "1/8th"; at 1, n = 0 gives "1/1 note".
        const auto n = longestExponent - dsp::roundedIndex (x * longestExponent, 0, longestExponent);
        if (n >= 7)
            return "0 notes";
        if (n == 0)
            return "1/1 note";
        return "1/" + juce::String (1 << n) + (n < 3 ? " note" : "th");
    }
    // Exponential curve; the - 1 puts the bottom at exactly 0 ms. Halfway gives about 44.6 ms, the
    // top 200000 * 0.1 = 20000 ms, shown as "20.00 s".
    const auto ms = (std::pow (200001.0, x) - 1.0) * 0.1;
    if (ms >= 1000.0)
        return juce::String (ms / 1000.0, 2) + " s";
    return freeTimeText (ms);
}

//==============================================================================
std::vector<EffectPanel::ControlEntry> slotStripEntries (int slot, pid::EffectType type)
{
    const auto entry = [] (const juce::String& id, const char* label, const char* tooltip) {
        EffectPanel::ControlEntry e;
        e.id = id;
        e.label = label;
        e.tooltip = tooltip;
        return e;
    };
    // The code below addresses entries by position: 2 is Stereo, 3 Glide, 4 Law. Reordering the
    // list means changing those indices.
    std::vector<EffectPanel::ControlEntry> list {
        entry (slotMixID (slot), "Mix", "Mix: the effect against the dry sound (Law sets how the two cross)"),
        entry (slotGainID (slot), "Gain", "Gain: the effect's level, before it meets the dry (at the bottom, silent)"),
        entry (slotStereoID (slot), "Stereo", "Stereo: offset the main control up on the left and down on the right; negative reverses it"),
        entry (slotGlideID (slot), "Glide", "Glide: modulation of this slot's knobs follows this slowly, smoothing its steps"),
        entry (slotLawID (slot), "Law", "Law: how the dry and the effect cross as Mix moves (Global: the master section's)"),
    };
    list[4].inHeader = true;
    // Delay replaces the whole entry, so newRow has to be set afterwards or it would be lost. For
    // types whose Stereo is hidden the row starts at Glide, so the break doesn't hang on a control
    // that never shows.
    if (type == pid::Delay)
        list[2] = entry (effectPrefix (slot, type) + "mode", "Mode", "Mode: choose ping-pong, stereo, wide or different left/right delay times");
    if (type == TwinFilter)
        list[2].tooltip = "Stereo: separate filter frequencies; 100% spans 10 octaves, negative reverses the sides";
    (showsStripStereo (type) ? list[2] : list[3]).newRow = true;
    return list;
}

// slotStripEntries lists Stereo for these types too, so a rule that is constantly false hides it
// here.
void wireSlotStrip (EffectPanel& strip, int slot, pid::EffectType type)
{
    if (! showsStripStereo (type))
        strip.setShownWhen (slotStereoID (slot), [] { return false; });
}

//==============================================================================
void applyEchoStyle (TolvarAudioProcessor& processor, int slot, int index)
{
    auto& tree = processor.effectParameters;
    const auto prefix = effectPrefix (slot, EchoChamber);
    const auto& style = echochamber::styleAt (index);
    const auto& names = EchoChamberEffect::styleParameterNames();
    {
        // The inner scope ends the edit before markStyleAsLoaded runs. Names and values are
        // matched by index, the same order in which echoStyleText compares them.
        ParameterEdit edit (processor.undoManager, juce::String ("Echo style ") + style.name);
        for (int i = 0; i < names.size(); ++i)
            edit.set (tree, prefix + names[i], echochamber::styleParameterValue (style, i));
        edit.set (tree, prefix + "style", (float) index);
    }
    processor.markStyleAsLoaded (slot);
}

juce::String echoStyleText (TolvarAudioProcessor& processor, int slot)
{
    auto& tree = processor.effectParameters;
    const auto prefix = effectPrefix (slot, EchoChamber);
    const auto* styleValue = tree.getRawParameterValue (prefix + "style");
    const auto r = styleValue != nullptr ? dsp::choiceIndex (styleValue->load(), echochamber::styleCount) : 0;
    const juce::String name (echochamber::styles[(size_t) r].name);
    const auto& names = EchoChamberEffect::styleParameterNames();
    const auto& loaded = processor.loadedStyles[(size_t) juce::jlimit (0, pid::numSlots - 1, slot)];
    // The first parameter that differs ends the search with the mark. The tolerance of 0.006
    // absorbs small deviations: loaded 0.500 and now 0.505 counts as unchanged, 0.510 as edited.
    // Parameters missing from the tree are skipped.
    for (int j = 0; j < std::min (names.size(), (int) loaded.size()); ++j)
        if (const auto* v = tree.getRawParameterValue (prefix + names[j]))
            if (std::abs (v->load() - loaded[(size_t) j]) > 0.006f)
                return name + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xa2"));
    return name;
}
} // namespace tolvar::ui
