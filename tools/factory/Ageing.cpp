/*
 * Takes a state in the present layout back to an older one and checks the result by migrating it
 * forward again. Each ageing step edits the tree in place: it moves a value to another PARAM id or
 * rescales it, and routes to a moved value follow it. Old curve amounts are not computed by a
 * formula but searched for, by running migrateState itself on a small probe. The comparison then
 * works on flattened PARAMs, curves and route destinations.
 */
#include "Ageing.h"

#include "ParameterIds.h"
#include "StateMigration.h"
#include "StateTree.h"

#include <cmath>
#include <map>

namespace tolvar::factory
{
namespace
{
    using stateTree::findParam;
    using stateTree::readParam;
    using stateTree::removeParam;
    using stateTree::roundedInt;
    using stateTree::writeParam;

    int slotType (const juce::ValueTree& state, int slot)
    {
        // A slot without a type PARAM gives -1, which the callers' comparisons treat as some other
        // effect.
        return roundedInt (readParam (state, pid::slotTypeID (slot), -1.0f));
    }

    void redirectRoutes (juce::ValueTree& state, const juce::String& from, const juce::String& to)
    {
        // ValueTree handles share their data, so setting a property on a child here changes the
        // caller's state. A missing list is an invalid tree without children, and its loop does
        // nothing.
        auto modulation = state.getChildWithName ("ModulationState");
        for (const char* list : { "Routes", "Sequencer" })
            for (auto child : modulation.getChildWithName (list))
                if (child.getProperty ("dest").toString() == from)
                    child.setProperty ("dest", to, nullptr);
    }

    // Before 10 the utility carried its own gain, which the slot gain took over.
    void utilityGain (juce::ValueTree& state)
    {
        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            // A slot gain that is not stored is at its default, so there is nothing to move.
            if (slotType (state, slot) != pid::Utility || ! findParam (state, pid::slotGainID (slot)).isValid())
                continue;
            const auto gain = readParam (state, pid::slotGainID (slot), 0.0f);
            // At -60 or below the value stays under the slot gain's id, and so do the routes to
            // it.
            if (gain <= -60.0f)
                continue;
            const auto old = pid::effectPrefix (slot, pid::Utility) + "gain";
            removeParam (state, pid::slotGainID (slot));
            writeParam (state, old, gain);
            redirectRoutes (state, pid::slotGainID (slot), old);
        }
    }

    // The present amount that the migration makes of an old one.
    double presentAmount (double old)
    {
        // Builds the smallest state that holds one curve node, with the amount as its third field.
        // The envelope handle still refers to the node inside the probe, so the property read
        // after the migration is the migrated one.
        juce::ValueTree probe ("TolvarState");
        juce::ValueTree modulation ("ModulationState"), envelopes ("SlotEnvelopes"), envelope ("SlotEnv");
        envelope.setProperty ("nodes", "0:0:" + juce::String (old, 6), nullptr);
        envelopes.appendChild (envelope, nullptr);
        modulation.appendChild (envelopes, nullptr);
        probe.appendChild (modulation, nullptr);
        migrateState (probe, 8);
        const auto fields = juce::StringArray::fromTokens (envelope.getProperty ("nodes").toString(), ":", {});
        return fields[2].getDoubleValue();
    }

    // The old amount for a present one, found by halving: the migration's mapping rises with it.
    bool oldAmount (double present, juce::String& text)
    {
        // The search works on the magnitude, and the sign is put back at the end.
        const double m = std::abs (present);
        if (m < 0.00005)
        {
            text = "0";
            return true;
        }
        // An old amount goes up to 1, so what 1 migrates to is the most that can be reached.
        if (m > presentAmount (1.0) + 0.00005)
            return false;
        double low = 0.0, high = 1.0;
        // Forty halvings narrow the interval from 1 to about 1e-12, far below the six decimals
        // written.
        for (int i = 0; i < 40; ++i)
        {
            const double mid = 0.5 * (low + high);
            (presentAmount (mid) < m ? low : high) = mid;
        }
        text = juce::String (present < 0.0 ? -high : high, 6);
        return true;
    }

    // Before 9 the curve amounts were stored on the older scale.
    bool curveAmounts (juce::ValueTree& state)
    {
        auto envelopes = state.getChildWithName ("ModulationState").getChildWithName ("SlotEnvelopes");
        for (auto envelope : envelopes)
        {
            auto nodes = juce::StringArray::fromTokens (envelope.getProperty ("nodes").toString(), ";", {});
            for (auto& node : nodes)
            {
                auto fields = juce::StringArray::fromTokens (node, ":", {});
                // A node with fewer than three fields has no amount and stays as it is.
                if (fields.size() < 3)
                    continue;
                juce::String old;
                if (! oldAmount (fields[2].getDoubleValue(), old))
                    return false;
                fields.set (2, old);
                node = fields.joinIntoString (":");
            }
            // Written only after every node of the envelope has converted. When one fails, this
            // envelope is untouched but those before it are already rewritten.
            envelope.setProperty ("nodes", nodes.joinIntoString (";"), nullptr);
        }
        return true;
    }

    // Before 15 pummel, splinter and plate mixed inside the effect, with an equal-power law.
    void effectMixes (juce::ValueTree& state)
    {
        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            const int type = slotType (state, slot);
            if (type != pid::Pummel && type != pid::Splinter && type != pid::Plate)
                continue;
            // Only law 2 is moved into the effect. A missing law reads as 0 and leaves the slot
            // alone.
            if (roundedInt (readParam (state, pid::slotLawID (slot), 0.0f)) != 2)
                continue;
            const double mix = readParam (state, pid::slotMixID (slot), 100.0f) / 100.0;
            // Plate's mix goes through a quarter sine, the others' is taken as it is: a slot mix
            // of 50 gives 0.7071 for plate and 0.5 for pummel or splinter.
            const double x = type == pid::Plate ? std::sin (mix * juce::MathConstants<double>::halfPi) : mix;
            // A practically full mix stays on the slot, as does a missing one, which reads as 100
            // and gives 1.
            if (x >= 0.999)
                continue;
            removeParam (state, pid::slotMixID (slot));
            removeParam (state, pid::slotLawID (slot));
            const auto old = pid::effectPrefix (slot, static_cast<pid::EffectType> (type)) + "mix";
            writeParam (state, old, std::round (x * 10000.0) / 10000.0);
            redirectRoutes (state, pid::slotMixID (slot), old);
        }
    }

    std::map<juce::String, double> paramsOf (const juce::ValueTree& state)
    {
        std::map<juce::String, double> values;
        // Values stored as text and as numbers both become doubles, so the two forms compare
        // alike.
        for (const auto& child : state)
            if (child.hasType ("PARAM"))
                values[child.getProperty ("id").toString()] = static_cast<double> (child.getProperty ("value"));
        return values;
    }

    juce::String curvesOf (const juce::ValueTree& state)
    {
        // Each field is parsed and printed again with three decimals, so "0.5" and "0.500000" give
        // the same text.
        juce::String text;
        for (const auto& envelope : state.getChildWithName ("ModulationState").getChildWithName ("SlotEnvelopes"))
            for (const auto& node : juce::StringArray::fromTokens (envelope.getProperty ("nodes").toString(), ";", {}))
                for (const auto& field : juce::StringArray::fromTokens (node, ":", {}))
                    text << juce::String (field.getDoubleValue(), 3) << " ";
        return text;
    }

    juce::String routesOf (const juce::ValueTree& state)
    {
        // Destinations alone are enough, as ageing changes nothing else in a route or row.
        juce::String text;
        for (const char* list : { "Routes", "Sequencer" })
            for (const auto& child : state.getChildWithName ("ModulationState").getChildWithName (list))
                text << child.getProperty ("dest").toString() << " ";
        return text;
    }
} // namespace

bool ageState (juce::ValueTree& state, int version)
{
    // The steps are cumulative: version 8 takes all three, 9 the gain and the mixes, 14 only the
    // mixes.
    if (version <= 9)
        utilityGain (state);
    if (version <= 8 && ! curveAmounts (state))
        return false;
    if (version <= 14)
        effectMixes (state);
    return true;
}

bool migratesBackTo (const juce::ValueTree& stored, int version, const juce::ValueTree& present,
                     const std::function<double (const juce::String&)>& defaultOf)
{
    // The migration edits the tree it is given, and a plain ValueTree copy would share its data
    // with the caller's.
    auto migrated = stored.createCopy();
    migrateState (migrated, version);
    const auto got = paramsOf (migrated), want = paramsOf (present);
    auto valueIn = [&] (const std::map<juce::String, double>& values, const juce::String& id) {
        const auto it = values.find (id);
        return it != values.end() ? it->second : defaultOf (id);
    };
    auto same = [&] (const juce::String& id) {
        const double a = valueIn (got, id), b = valueIn (want, id);
        // The tolerance is relative but never below 0.001: a wanted 200 allows 0.2, a wanted 0.3
        // allows 0.001. A default that is NaN fails the comparison, so an id unknown to defaultOf
        // counts as a difference.
        return std::abs (a - b) <= 1e-3 * std::max (1.0, std::abs (b));
    };
    for (const auto& entry : got)
        if (! same (entry.first))
            return false;
    // The first loop cannot see a PARAM that only the present state has, so the comparison runs
    // from both sides.
    for (const auto& entry : want)
        if (! same (entry.first))
            return false;
    return curvesOf (migrated) == curvesOf (present) && routesOf (migrated) == routesOf (present);
}
} // namespace tolvar::factory
