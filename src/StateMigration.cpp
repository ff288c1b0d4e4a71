/*
 * Brings a state tree saved by an earlier version up to the present parameters, changing it in
 * place. migrateState runs the steps for older versions in rising order, each behind its own
 * version check, then two steps that run whatever the version: the old effect mixes and the twin
 * filter. The steps move values to their new ids, drop the old ids and redirect or remove the
 * modulation entries that aimed at them. migrationPassesOver and foldsLegacyId change nothing:
 * they tell callers beforehand whether those steps would act on a state or carry over an id, so
 * their conditions must follow those of the steps.
 */
#include "StateMigration.h"

#include "ParameterIds.h"
#include "SlotEnvelope.h"
#include "StateTree.h"
#include "TwinLegacy.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvar
{
namespace
{
    using stateTree::findParam;
    using stateTree::hasParam;
    using stateTree::readParam;
    using stateTree::removeParam;
    using stateTree::roundedInt;
    using stateTree::writeParam;

    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    void envelopePolarity (juce::ValueTree& state)
    {
        for (int slot = 0; slot < pid::numSlots; ++slot)
            for (int e = 0; e < 2; ++e)
            {
                const auto p = pid::slotEnvPrefix (slot, e);
                const auto bipolar = findParam (state, p + "bipolar");
                // A state without the old switch gets no polarity parameter either, so whatever
                // stands there stays.
                if (! bipolar.isValid())
                    continue;
                const bool on = static_cast<float> (bipolar.getProperty (valueProperty)) > 0.5f;
                state.removeChild (bipolar, nullptr);
                juce::ValueTree polarity ("PARAM");
                polarity.setProperty (idProperty, p + "polarity", nullptr);
                polarity.setProperty (valueProperty, on ? 1 : 0, nullptr);
                state.appendChild (polarity, nullptr);
            }
    }

    // Spreads the divisions evenly over the skewed time range by rank. Division 3 has rank 4, so x
    // is 4/13 and the time about 106; division 4 has rank 3 and gives about 52. An unknown
    // division takes the middle position, about 354.
    double delayTimeForDivision (int division)
    {
        // Each division's place when the fourteen are ordered by length.
        static constexpr int rank[] = { 0, 1, 2, 4, 3, 5, 7, 6, 8, 10, 9, 11, 12, 13 };
        static const juce::NormalisableRange<float> timeRange (1.0f, 2000.0f, 0.01f, 0.4f);
        const float x = division >= 0 && division <= 13 ? static_cast<float> (rank[division]) / 13.0f : 0.5f;
        return static_cast<double> (timeRange.convertFrom0to1 (x));
    }

    void delayDivision (juce::ValueTree& state)
    {
        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            const auto p = pid::effectPrefix (slot, pid::Delay);
            const auto division = findParam (state, p + "division");
            if (! division.isValid())
                continue;
            // The time is replaced only when sync was on. Otherwise the stored time is kept and
            // the division just goes.
            if (readParam (state, p + "sync", 0.0f) > 0.5f)
                writeParam (state, p + "time",
                            delayTimeForDivision (roundedInt (static_cast<float> (division.getProperty (valueProperty)))));
            removeParam (state, p + "division");
        }
    }

    // Takes old rates up to 7, the table's last index; the caller handles larger ones itself.
    // Negative rates count as 0, so 4 bars.
    int rateForOldLength (int oldRate)
    {
        static constexpr double oldBars[] = { 4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125 };
        return nearestEnvelopeRate (oldBars[std::max (oldRate, 0)]);
    }

    void envelopeRateAndGrid (juce::ValueTree& state)
    {
        for (int slot = 0; slot < pid::numSlots; ++slot)
            for (int e = 0; e < 2; ++e)
            {
                const auto p = pid::slotEnvPrefix (slot, e);
                if (hasParam (state, p + "rate"))
                {
                    const int r = roundedInt (readParam (state, p + "rate", 0.0f));
                    writeParam (state, p + "rate", r > 7 ? 36 : rateForOldLength (r));
                }
                if (hasParam (state, p + "grid"))
                {
                    const int g = roundedInt (readParam (state, p + "grid", 0.0f));
                    // Old grids 1 to 5 land on the odd places 1, 3, 5, 7 and 9; 0 stays 0, and 6
                    // or more becomes 10.
                    writeParam (state, p + "grid", g <= 0 ? 0 : g >= 6 ? 10 : 2 * g - 1);
                }
            }
    }

    // The envelope curve's steepness table: (steepness, amount) points.
    float amountForSteepness (double k)
    {
        // Steepness must rise from point to point, since the search stops at the first point not
        // below k and interpolates from the one before. For k = 3 that is between 1.78 and 6.24: t
        // is about 0.274 and the amount about 0.282.
        static constexpr double points[][2] = { { 0, 0 }, { 1.78, 0.2 }, { 6.24, 0.5 }, { 34.7, 0.8 }, { 120, 0.98 }, { 150, 1.0 } };
        if (k <= 0.0)
            return 0.0f;
        if (k > 150.0)
            return 1.0f;
        for (size_t i = 1; i < std::size (points); ++i)
            if (points[i][0] >= k)
            {
                const double t = (k - points[i - 1][0]) / (points[i][0] - points[i - 1][0]);
                return static_cast<float> (points[i - 1][1] + t * (points[i][1] - points[i - 1][1]));
            }
        return 1.0f;
    }

    // Converts one curve field by way of its steepness, keeping the sign. For 0.5, k = 2 ln(2^3.5
    // - 1), about 4.67, which gives "0.3942"; -0.5 gives "-0.3942". Sizes above 1 count as 1.
    // Values near zero, not finite or not numeric become zero.
    juce::String newCurveAmount (const juce::String& field)
    {
        const double c = field.getDoubleValue();
        double amount = 0.0;
        if (std::isfinite (c) && std::abs (c) >= 0.0001)
        {
            const double k = 2.0 * std::log (std::pow (2.0, 1.0 + 5.0 * std::min (std::abs (c), 1.0)) - 1.0);
            const double m = amountForSteepness (k);
            amount = c > 0.0 ? m : -m;
        }
        return juce::String (amount, 4);
    }

    void envelopeCurveAmounts (juce::ValueTree& state)
    {
        auto envelopes = state.getChildWithName ("ModulationState").getChildWithName ("SlotEnvelopes");
        // The loop variable is a copy, but a ValueTree copy refers to the same data, so
        // setProperty below reaches the state. When the state has no envelopes, the invalid tree
        // has no children and the loop does nothing.
        for (auto envelope : envelopes)
        {
            auto nodes = juce::StringArray::fromTokens (envelope.getProperty ("nodes").toString(), ";", {});
            for (auto& node : nodes)
            {
                auto fields = juce::StringArray::fromTokens (node, ":", {});
                // A node without a third field has no curve to convert and is joined back
                // unchanged.
                if (fields.size() < 3)
                    continue;
                fields.set (2, newCurveAmount (fields[2]));
                node = fields.joinIntoString (":");
            }
            envelope.setProperty ("nodes", nodes.joinIntoString (";"), nullptr);
        }
    }

    // Walks the routes and the sequencer rows from the last to the first, so removals are safe.
    template <typename Rewrite>
    void rewriteDestinations (const juce::ValueTree& modulation, Rewrite&& rewrite)
    {
        // The callback decides each entry's fate: false keeps it, true with a replacement
        // redirects it, and true with the replacement left empty removes it.
        for (const char* listName : { "Routes", "Sequencer" })
        {
            auto list = modulation.getChildWithName (listName);
            for (int i = list.getNumChildren(); --i >= 0;)
            {
                auto entry = list.getChild (i);
                const auto dest = entry.getProperty ("dest").toString();
                juce::String replacement;
                if (! rewrite (dest, replacement))
                    continue;
                if (replacement.isEmpty())
                    list.removeChild (i, nullptr);
                else
                    entry.setProperty ("dest", replacement, nullptr);
            }
        }
    }

    void utilityGainAndPan (juce::ValueTree& state)
    {
        const auto modulation = state.getChildWithName ("ModulationState");
        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            const auto p = pid::effectPrefix (slot, pid::Utility);
            const auto slotGain = pid::slotGainID (slot);
            // The gain is folded only when the slot's stored type is Utility. In other slots the
            // old gain had no part in the sound, so it is just removed below.
            if (hasParam (state, p + "gain") && hasParam (state, pid::slotTypeID (slot))
                && roundedInt (readParam (state, pid::slotTypeID (slot), 0.0f)) == pid::Utility)
            {
                if (! hasParam (state, slotGain))
                    writeParam (state, slotGain, 0.0);
                const float u = readParam (state, p + "gain", 0.0f);
                // An old gain at the bottom of its range wins over the slot's gain: with the slot
                // at 6, -60 gives -60, not -54. Otherwise the two add up within limits, so 20 and
                // 10 give 24.
                const float gain = u <= -60.0f ? -60.0f : juce::jlimit (-60.0f, 24.0f, readParam (state, slotGain, 0.0f) + u);
                writeParam (state, slotGain, gain);
            }
            removeParam (state, p + "gain");
            removeParam (state, p + "pan");

            rewriteDestinations (modulation, [&] (const juce::String& dest, juce::String& replacement)
            {
                // Pan has no successor: returning true with an empty replacement removes the
                // entry. Gain entries move to the slot gain, whichever effect the slot holds.
                if (dest == p + "pan")
                    return true;
                if (dest != p + "gain")
                    return false;
                replacement = slotGain;
                return true;
            });
        }
    }

    // Both the mix step and the checks made before a migration use this list, so they agree on
    // which effects are concerned.
    constexpr pid::EffectType effectsWithOldMix[] = { pid::Overload, pid::Pummel, pid::Plate, pid::TwinTap, pid::Splinter };

    // Effect types count from 1 and the keys from 0. Type 0 has no key and must not be passed.
    std::string_view keyOf (pid::EffectType type) { return pid::effectKeys[static_cast<size_t> (type) - 1]; }

    bool hadAnOldMix (std::string_view key)
    {
        return std::any_of (std::begin (effectsWithOldMix), std::end (effectsWithOldMix),
                            [key] (pid::EffectType type) { return key == keyOf (type); });
    }

    // The effect key and parameter name of an effect parameter's id ("slot.<n>.<key>.<name>").
    std::optional<std::pair<std::string_view, std::string_view>> effectKeyAndName (std::string_view id)
    {
        // "slot.2.abc.mix" gives "abc" and "mix"; "slot.2.mix" has no second dot after the prefix
        // and gives nothing. The returned views point into the id's own characters, so the id must
        // outlive them.
        constexpr std::string_view slot = "slot.";
        if (id.substr (0, slot.size()) != slot)
            return {};
        const auto afterSlot = id.find ('.', slot.size());
        const auto afterKey = afterSlot == std::string_view::npos ? afterSlot : id.find ('.', afterSlot + 1);
        if (afterKey == std::string_view::npos)
            return {};
        return std::pair { id.substr (afterSlot + 1, afterKey - afterSlot - 1), id.substr (afterKey + 1) };
    }

    // Whether an id belongs to an effect whose old parameters a step below moves: the steps ask
    // only about those, and a full state holds thousands of others.
    bool namesAMigratedEffect (std::string_view id)
    {
        const auto keyAndName = effectKeyAndName (id);
        if (! keyAndName.has_value())
            return false;
        return keyAndName->first == keyOf (pid::TwinFilter) || hadAnOldMix (keyAndName->first);
    }

    // Whether the steps that run for states of every version act on the parameter of this id: an
    // old effect-level mix, or a parameter of the old twin filter.
    bool movedAtEveryVersion (std::string_view id)
    {
        // Must cover each id that effectLevelMix or the twin filter step moves. If one were left
        // out, migrationPassesOver could let a state skip a step it needs.
        const auto keyAndName = effectKeyAndName (id);
        if (! keyAndName.has_value())
            return false;
        const auto [key, name] = *keyAndName;
        if (key == keyOf (pid::TwinFilter))
            return twinLegacy::movedAtEveryVersion (name);
        return name == "mix" && hadAnOldMix (key);
    }

    // The folds touch only slot controls, never another effect's "mix", so the ids stay true.
    void effectLevelMix (juce::ValueTree& state, const stateTree::IdSet& ids)
    {
        const auto modulation = state.getChildWithName ("ModulationState");
        constexpr float halfPi = juce::MathConstants<float>::halfPi;
        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            // A missing type reads as -1, which matches no effect: the old mixes are then removed
            // without being folded.
            const int t = roundedInt (readParam (state, pid::slotTypeID (slot), -1.0f));
            const auto slotMix = pid::slotMixID (slot);
            for (const auto k : effectsWithOldMix)
            {
                const auto q = pid::effectPrefix (slot, k) + "mix";
                if (ids.count (q) > 0)
                {
                    const float stored = readParam (state, q, 1.0f);
                    // A mix that is not finite counts as fully wet. From 0.9995 up nothing is
                    // folded, so the slot's mix, law and gain stay as they are.
                    const float x = std::isfinite (stored) ? juce::jlimit (0.0f, 1.0f, stored) : 1.0f;
                    if (k == t && x < 0.9995f)
                    {
                        // Mix is in percent, and law uses the numbers of SlotGateStrip: Full Dry
                        // unless the effect is Overload, which takes Equal Power. Plate bends the
                        // share through an arcsine, so 0.5 becomes about 33.3 percent.
                        float mix = 100.0f * x, law = 2.0f, g = 0.0f;
                        if (k == pid::Overload)
                            law = 1.0f;
                        else if (k == pid::Plate)
                            mix = 100.0f * std::asin (x) / halfPi;
                        else if (k == pid::TwinTap && x > 0.0f && x < 1.0f)
                        {
                            // Makes up in decibels for the difference between x and the sine of x
                            // times a quarter turn. For x = 0.5, r is about 0.707 and g about -3.
                            // At x = 0 this would divide zero by zero, hence the condition above.
                            const float r = x / std::sin (x * halfPi);
                            g = r <= 0.0f ? -100.0f : std::max (-100.0f, 20.0f * std::log10 (r));
                        }
                        // The old mix scales the slot's own rather than replacing it: a slot at 80
                        // with an old mix of 50 ends at 40.
                        writeParam (state, slotMix, readParam (state, slotMix, 100.0f) * mix / 100.0f);
                        writeParam (state, pid::slotLawID (slot), law);
                        if (g != 0.0f)
                            writeParam (state, pid::slotGainID (slot),
                                        std::max (readParam (state, pid::slotGainID (slot), 0.0f) + g, -60.0f));
                    }
                    removeParam (state, q);
                }
                // Runs even when the parameter itself was not stored, as a route may still name
                // it. Entries for the effect in the slot move to the slot mix; those for other
                // effects are removed.
                rewriteDestinations (modulation, [&] (const juce::String& dest, juce::String& replacement)
                {
                    if (dest != q)
                        return false;
                    if (k == t)
                        replacement = slotMix;
                    return true;
                });
            }
        }
    }
} // namespace

// Tells from the parameters as read, before they are in a tree, whether migrating would change
// nothing. Both the parameters and the modulation destinations must be checked, because a route
// can name an old id that has no stored value.
bool migrationPassesOver (const std::vector<PlainXmlDeferral::Param>& params, int storedVersion,
                          const juce::ValueTree& modulationState)
{
    // The steps for older versions read and move parameters of every kind.
    if (storedVersion < 13)
        return false;
    for (const auto& param : params)
        if (movedAtEveryVersion (param.id))
            return false;
    bool named = false;
    // The callback returns false for each entry, so this walk only looks and leaves the modulation
    // as it is.
    rewriteDestinations (modulationState, [&named] (const juce::String& dest, juce::String&)
    {
        named = named || movedAtEveryVersion (dest.toRawUTF8());
        return false;
    });
    return ! named;
}

// Tells whether migration carries this old id's value into a present parameter. The envelope
// switch counts in any slot, the effect parameters only while the slot's type is their own effect.
bool foldsLegacyId (const juce::ValueTree& state, const juce::String& id, int storedVersion)
{
    const int slot = pid::slotOfParameter (id);
    if (slot < 0)
        return false;
    auto inItsSlot = [&] (pid::EffectType type) {
        return roundedInt (readParam (state, pid::slotTypeID (slot), 0.0f)) == type;
    };
    if (storedVersion <= 5)
        for (int e = 0; e < 2; ++e)
            if (id == pid::slotEnvPrefix (slot, e) + "bipolar")
                return true;
    if (storedVersion <= 6 && id == pid::effectPrefix (slot, pid::Delay) + "division")
        return inItsSlot (pid::Delay);
    if (storedVersion <= 9 && id == pid::effectPrefix (slot, pid::Utility) + "gain")
        return inItsSlot (pid::Utility);
    if (! movedAtEveryVersion (id.toRawUTF8()))
        return false;
    // The optional can be read without a test because movedAtEveryVersion is true only for ids
    // that split into key and name.
    const auto key = effectKeyAndName (id.toRawUTF8())->first;
    for (int t = 1; t <= pid::numEffectTypes; ++t)
        if (keyOf (static_cast<pid::EffectType> (t)) == key)
            return inItsSlot (static_cast<pid::EffectType> (t));
    return false;
}

int nearestEnvelopeRate (double bars)
{
    const double target = std::log (std::max (bars, 0.000001));
    int best = 0;
    double bestDistance = 1e9;
    for (int i = 0; i < SlotEnvelope::numRateBars; ++i)
    {
        const double distance = std::abs (std::log (SlotEnvelope::rateBars[i]) - target);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The caller must pass the version the state was stored with and raise it afterwards. The rate,
// grid and curve steps convert values under the same ids, so a second run would convert them
// again: a grid of 3 becomes 5, then 9.
void migrateState (juce::ValueTree& state, int storedVersion)
{
    if (storedVersion <= 5)
        envelopePolarity (state);
    if (storedVersion <= 6)
        delayDivision (state);
    if (storedVersion <= 7)
        envelopeRateAndGrid (state);
    if (storedVersion <= 8)
        envelopeCurveAmounts (state);
    if (storedVersion <= 9)
        utilityGainAndPan (state);
    // Both steps only ask whether ids are there, each about ids the other leaves alone (the old
    // effect mixes; the twin filter's), so one set serves both.
    const auto ids = stateTree::idsOf (state, namesAMigratedEffect);
    // The ids were collected after the older steps had run, so they describe the tree as these two
    // steps find it.
    effectLevelMix (state, ids);
    twinLegacy::migrate (state, storedVersion, ids);
}
} // namespace tolvar
