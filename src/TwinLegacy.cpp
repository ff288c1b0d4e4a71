/*
 * Rewrites the old twin filter parameters of each slot as present ones, in place. migrate decides
 * per slot, from the stored version, the slot's type and a set of ids taken before any edit, which
 * of three steps run: the strip values, the modulation depth and the modulator. Each step reads
 * the old values, writes the new ones and removes the old ids last, since the values are read from
 * the tree itself. In a slot of another type, the strip and modulator steps only remove.
 */
#include "TwinLegacy.h"

#include "ModulationState.h"
#include "ParameterIds.h"
#include "SlotEnvelope.h"
#include "StateMigration.h"
#include "StateTree.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace tolvar::twinLegacy
{
namespace
{
    using stateTree::findParam;
    using stateTree::hasParam;
    using stateTree::readParam;
    using stateTree::removeParam;
    using stateTree::roundedInt;

    void setParam (juce::ValueTree& state, const juce::String& id, float value)
    {
        stateTree::writeParam (state, id, static_cast<double> (value));
    }

    Param makeParam (const char* name, float defaultValue, float start, float end, float interval, float skew)
    {
        return { name, defaultValue, juce::NormalisableRange<float> (start, end, interval, skew) };
    }

    float snapToInterval (const juce::NormalisableRange<float>& range, float v)
    {
        // Counts intervals from the range's start and rounds a half up, then holds the result in
        // range: from -10 in steps of 0.01, 4.006 becomes 4.01.
        if (range.interval > 0.0f)
            v = range.start + range.interval * std::floor ((v - range.start) / range.interval + 0.5f);
        return juce::jlimit (range.start, range.end, v);
    }

    // Non-finite stored values read as the old default: the old version could not hold them.
    float storedOr (const juce::ValueTree& state, const juce::String& id, float fallback)
    {
        const float v = readParam (state, id, fallback);
        return std::isfinite (v) ? v : fallback;
    }

    const Param& findOld (const std::vector<Param>& table, const char* name)
    {
        for (const auto& p : table)
            if (std::strcmp (p.name, name) == 0)
                return p;
        // The names are literals in this code, so a miss is a programming mistake. The reference
        // stays valid because the tables are static.
        jassertfalse;
        return table.front();
    }

    bool routedFrom (const juce::ValueTree& state, int envelope)
    {
        // A missing node yields an invalid tree, over which the loop below does nothing. The
        // envelope number counts over all slots, two to a slot, and a route without "srcIndex"
        // reads as -1 and matches none.
        const auto routes = state.getChildWithName ("ModulationState").getChildWithName ("Routes");
        for (const auto& route : routes)
            if (route.getProperty ("srcKind").toString() == "SlotEnv"
                && static_cast<int> (route.getProperty ("srcIndex", -1)) == envelope)
                return true;
        return false;
    }

    // Folds the effect's own mix, output and offset into the slot's strip. With twin false the
    // values are dropped and only the ids go.
    void moveToStrip (juce::ValueTree& state, int slot, const juce::String& prefix, bool twin)
    {
        if (twin)
        {
            const auto strip = [&] (const char* name)
            {
                const auto& p = findOld (oldStripParameters(), name);
                const float v = p.loaded (storedOr (state, prefix + name, p.defaultValue));
                // The trip through the 0 to 1 range can leave a trace beside 0. It is cleared
                // because the tests against 0 below decide what gets written.
                return std::abs (v) < 0.0001f ? 0.0f : v;
            };
            float m = strip ("mix");
            const float o = strip ("output");
            const float l = strip ("lrOffset");

            // A full mix changes nothing, so the slot's own mix and law stay as they are.
            if (m < 1.0f)
            {
                const float s = readParam (state, pid::slotMixID (slot), 100.0f) * 0.01f;
                if (s < 1.0f)
                {
                    constexpr float h = 1.5707964f;
                    // Two mixes in a row multiply their sine gains, and the arcsine turns the
                    // product back into one mix position. With m and s both 0.5 the gains are
                    // 0.707 each, the product is 0.5 and m becomes 1/3, stored as about 33.3.
                    m = std::asin (juce::jlimit (0.0f, 1.0f, std::sin (m * h) * std::sin (s * h))) / h;
                }
                setParam (state, pid::slotMixID (slot), m * 100.0f);
                setParam (state, pid::slotLawID (slot), 2.0f);
            }
            if (o != 0.0f)
                setParam (state, pid::slotGainID (slot),
                          juce::jlimit (-60.0f, 24.0f, o + readParam (state, pid::slotGainID (slot), 0.0f)));
            // A non-zero offset replaces the slot's stereo value, so 2.5 becomes -25. With offset
            // 0 an existing value stays and a missing one is written as 0; the inner test keeps -0
            // from being stored.
            if (l != 0.0f || ! hasParam (state, pid::slotStereoID (slot)))
                setParam (state, pid::slotStereoID (slot), l == 0.0f ? 0.0f : l * -10.0f);
        }
        for (const auto& p : oldStripParameters())
            removeParam (state, prefix + p.name);
    }

    struct Amount
    {
        const char* name;
        float defaultValue;
        juce::NormalisableRange<float> range;
    };

    const std::vector<Amount>& amounts()
    {
        // The defaults count as much as stored values: a missing "freqMod1" enters the fold as 4.
        static const std::vector<Amount> table {
            { "freqMod1", 4.0f, { -10.0f, 10.0f, 0.01f } },
            { "resMod1", 0.0f, { -60.0f, 60.0f, 0.01f } },
            { "levelMod1", 0.0f, { -60.0f, 60.0f, 0.01f } },
            { "freqMod2", 4.0f, { -10.0f, 10.0f, 0.01f } },
            { "resMod2", 0.0f, { -60.0f, 60.0f, 0.01f } },
            { "levelMod2", 0.0f, { -60.0f, 60.0f, 0.01f } },
        };
        return table;
    }

    const juce::NormalisableRange<float>& depthRange()
    {
        static const juce::NormalisableRange<float> range (0.0f, 1.0f, 0.001f);
        return range;
    }

    using Ids = stateTree::IdSet;

    bool hasAnyAmount (const Ids& ids, const juce::String& prefix)
    {
        for (const auto& a : amounts())
            if (ids.count (prefix + a.name) > 0)
                return true;
        return false;
    }

    // Multiplies each amount by the common depth, so that the depth can go: amount 4 with "mod"
    // 0.25 becomes 1. All six amounts are written, also those not stored. A missing "mod" means
    // depth 0 and sets them all to 0, so a state of version 12 or earlier must pass here only
    // once.
    void foldMod (juce::ValueTree& state, const juce::String& prefix)
    {
        const float d = snapToInterval (depthRange(), storedOr (state, prefix + "mod", 0.0f));
        for (const auto& a : amounts())
        {
            const float amount = snapToInterval (a.range, storedOr (state, prefix + a.name, a.defaultValue));
            float x = amount * d;
            // The smallest real product is 0.01 * 0.001 = 0.00001, ten times this limit, so only
            // rounding traces and -0 are cleared.
            if (std::abs (x) < 0.000001f)
                x = 0.0f;
            setParam (state, prefix + a.name, x);
        }
        removeParam (state, prefix + "mod");
        // The value of "lrFlip" is dropped unread.
        removeParam (state, prefix + "lrFlip");
    }

    bool hasAnyOld (const Ids& ids, const juce::String& prefix)
    {
        for (const auto& p : oldParameters())
            if (ids.count (prefix + p.name) > 0)
                return true;
        return false;
    }

    // Rhythm lengths in beats of the old "rhythm" choice.
    constexpr double rhythmBeats[] = { 64, 48, 32, 16, 8, 4, 2, 1, 0.5, 0.25, 0.125, 0.0625 };

    int rateForRhythm (float rhythm)
    {
        // The limit keeps the index inside the table; a non-finite choice reads as 0.
        const int i = juce::jlimit (0, 11, roundedInt (rhythm));
        // Four beats count as one bar: choice 4 is 8 beats, or 2 bars.
        const double bars = rhythmBeats[i] * 0.25;
        // nearestEnvelopeRate answers 0 to 35 only, so the 12 bars of choice 1 get their own rate,
        // 37, here.
        if (std::abs (bars - 12.0) < 1e-9)
            return 37;

        return nearestEnvelopeRate (bars);
    }

    using OldReader = std::function<float (const char*)>;

    // Translates one old source into settings for a slot envelope. The names are bare, and the
    // caller puts the envelope's prefix before them. When nodes stays empty, the envelope's stored
    // curve is left alone.
    EnvelopeEquivalent equivalentOf (int source, const OldReader& old)
    {
        EnvelopeEquivalent eq;
        auto& p = eq.params;
        p.emplace_back ("polarity", 0.0f);
        const float rate = static_cast<float> (rateForRhythm (old ("rhythm")));

        switch (source)
        {
            case 0:
                p.emplace_back ("mode", 0.0f);
                p.emplace_back ("rate", 36.0f);
                // The old rate went up to 260, so anything above 200 is held there.
                p.emplace_back ("freeRate", juce::jlimit (0.01f, 200.0f, old ("lfoRate")));
                p.emplace_back ("freeRun", 1.0f);
                eq.nodes = shapeNodes (roundedInt (old ("lfoShape")));
                break;
            case 1:
                p.emplace_back ("mode", 0.0f);
                p.emplace_back ("rate", rate);
                p.emplace_back ("freeRun", 0.0f);
                eq.nodes = shapeNodes (roundedInt (old ("lfoShape")));
                break;
            case 2:
            {
                const float t = old ("envThresh");
                // Turns the old 0 to 1 control into a level, then into decibels: 0.5 gives 0.098,
                // about -20.2 dB. Over the whole control the level runs from 0.008 to 0.368, about
                // -41.9 to -8.7 dB.
                const float level = 0.36f * t * t + 0.008f;
                const float threshold = level > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (level)) : -100.0f;
                p.emplace_back ("mode", 1.0f);
                p.emplace_back ("followLaw", 2.0f);
                // The default 0.5 gives about 23.74.
                p.emplace_back ("followGain", old ("envGain") * 48.0f - 0.26456505f);
                p.emplace_back ("followThreshold", threshold);
                // The old minimum of 0.1 would give 0.045, hence the floor. The default 30 gives
                // 13.5 here and 4.35 for the release.
                p.emplace_back ("attack", std::max (old ("envAttack") * 0.45f, 0.05f));
                p.emplace_back ("release", std::max (old ("envRelease") * 0.145f, 0.05f));
                break;
            }
            case 3:
                p.emplace_back ("mode", 3.0f);
                p.emplace_back ("rate", rate);
                p.emplace_back ("freeRun", 0.0f);
                p.emplace_back ("smooth", juce::jlimit (0.0f, 3.0f, old ("smoothing") * 3.0f));
                break;
            // Takes source 4; the caller does not send 5 and 6 here.
            default:
                p.emplace_back ("mode", 4.0f);
                p.emplace_back ("threshold", old ("adsrThresh"));
                p.emplace_back ("adsrAttack", old ("adsrAttack"));
                p.emplace_back ("adsrDecay", old ("adsrDecay"));
                p.emplace_back ("adsrSustain", old ("adsrSustain"));
                p.emplace_back ("adsrRelease", old ("adsrRelease"));
                break;
        }
        return eq;
    }

    // The parent comes by value, but it is a handle to shared data, so the new child lands in the
    // caller's tree.
    juce::ValueTree childOrAppend (juce::ValueTree parent, const juce::Identifier& type)
    {
        auto child = parent.getChildWithName (type);
        if (! child.isValid())
        {
            child = juce::ValueTree (type);
            parent.appendChild (child, nullptr);
        }
        return child;
    }

    void writeCurve (juce::ValueTree& state, int envelopeNumber, const std::vector<Node>& nodes)
    {
        auto modulation = state.getChildWithName ("ModulationState");
        if (! modulation.isValid())
        {
            modulation = juce::ValueTree ("ModulationState");
            // A modulation state made here needs its own version; one already present keeps what
            // it has.
            modulation.setProperty ("version", 1, nullptr);
            state.appendChild (modulation, nullptr);
        }
        auto envelopes = childOrAppend (modulation, "SlotEnvelopes");

        juce::ValueTree target;
        for (const auto& child : envelopes)
            if (child.hasProperty ("i") && static_cast<int> (child.getProperty ("i")) == envelopeNumber)
            {
                target = child;
                break;
            }
        if (! target.isValid())
        {
            target = juce::ValueTree ("SlotEnv");
            target.setProperty ("i", envelopeNumber, nullptr);
            envelopes.appendChild (target, nullptr);
        }
        // Only "nodes" is replaced; the other properties of an envelope already there stay.
        target.setProperty ("nodes", ModulationState::nodesToText (nodes.data(), static_cast<int> (nodes.size())), nullptr);
    }

    // Puts a slot envelope in place of the filter's built-in modulator. Sources 5 and 6 already
    // name the slot's envelope 0 or 1, so only the choice is stored. Sources 0 to 4 are rebuilt in
    // one of the two envelopes, overwriting the settings named by equivalentOf.
    void replaceModulator (juce::ValueTree& state, int slot, const juce::String& prefix, bool twin)
    {
        if (twin)
        {
            // Reads from the tree at each call, so the old parameters may be removed only after
            // the last use.
            const OldReader old = [&state, &prefix] (const char* name)
            {
                const auto& p = findOld (oldParameters(), name);
                return p.loaded (storedOr (state, prefix + name, p.defaultValue));
            };

            const int r = roundedInt (old ("source"));
            const int k = juce::jlimit (0, 6, r);
            int e = 0;
            if (r >= 5)
            {
                e = k - 5;
            }
            else
            {
                // Envelope 0 is used unless a modulation route depends on it and envelope 1 is
                // free of routes. If both are routed, envelope 0 is overwritten.
                if (routedFrom (state, 2 * slot) && ! routedFrom (state, 2 * slot + 1))
                    e = 1;

                const auto eq = equivalentOf (k, old);
                const auto envPrefix = pid::slotEnvPrefix (slot, e);
                for (const auto& [name, value] : eq.params)
                    setParam (state, envPrefix + name, value);
                // The curve is filed under the number counted over all slots: slot 3, envelope 1
                // is 7.
                if (! eq.nodes.empty())
                    writeCurve (state, 2 * slot + e, eq.nodes);
            }
            setParam (state, prefix + "envelope", static_cast<float> (e));
        }
        for (const auto& p : oldParameters())
            removeParam (state, prefix + p.name);
    }
} // namespace

// Gives the value a parameter holds after a trip to the 0 to 1 scale and back, snapped before and
// after. An "lfoRate" of 300 ends at the range's 260.
float Param::loaded (float v) const
{
    const float snapped = range.snapToLegalValue (v);
    const float proportion = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (snapped));
    return range.snapToLegalValue (range.convertFrom0to1 (proportion));
}

// Serves three purposes: defaults and ranges for reading, the ids that show an old modulator, and
// the ids to remove. That is why "groove" is listed although equivalentOf does not read it. A
// missing "source" reads as 1.
const std::vector<Param>& oldParameters()
{
    static const std::vector<Param> table {
        makeParam ("source", 1.0f, 0.0f, 6.0f, 1.0f, 1.0f),
        makeParam ("lfoRate", 1.0f, 0.01f, 260.0f, 0.001f, 0.2f),
        makeParam ("lfoShape", 0.0f, 0.0f, 6.0f, 1.0f, 1.0f),
        makeParam ("rhythm", 4.0f, 0.0f, 11.0f, 1.0f, 1.0f),
        makeParam ("groove", 0.5f, 0.0f, 1.0f, 0.001f, 1.0f),
        makeParam ("envThresh", 0.5f, 0.0f, 1.0f, 0.001f, 1.0f),
        makeParam ("envGain", 0.5f, 0.0f, 1.0f, 0.001f, 1.0f),
        makeParam ("envAttack", 30.0f, 0.1f, 5000.0f, 0.01f, 0.2f),
        makeParam ("envRelease", 30.0f, 0.1f, 5000.0f, 0.01f, 0.2f),
        makeParam ("smoothing", 0.0f, 0.0f, 1.0f, 0.001f, 1.0f),
        makeParam ("adsrThresh", -30.0f, -60.0f, 0.0f, 0.01f, 1.0f),
        makeParam ("adsrAttack", 1.0f, 0.1f, 5000.0f, 0.01f, 0.2f),
        makeParam ("adsrDecay", 100.0f, 0.1f, 5000.0f, 0.01f, 0.2f),
        makeParam ("adsrSustain", 1.0f, 0.0f, 1.0f, 0.001f, 1.0f),
        makeParam ("adsrRelease", 300.0f, 0.1f, 5000.0f, 0.01f, 0.2f),
    };
    return table;
}

// The defaults leave the slot's mix and gain untouched: full mix, no output change, no offset.
const std::vector<Param>& oldStripParameters()
{
    static const std::vector<Param> table {
        makeParam ("mix", 1.0f, 0.0f, 1.0f, 0.001f, 1.0f),
        makeParam ("output", 0.0f, -24.0f, 24.0f, 0.01f, 1.0f),
        makeParam ("lrOffset", 0.0f, -8.0f, 8.0f, 0.01f, 1.0f),
    };
    return table;
}

// Every list runs from 0 to 1 in its first field, in rising order. Numbers outside 0 to 5 get the
// default shape.
std::vector<Node> shapeNodes (int shape)
{
    switch (shape)
    {
        case 0: return { { 0.0f, 0.0f, 0.0f, 2 }, { 0.5f, 1.0f, 0.0f, 2 }, { 1.0f, 0.0f, 0.0f, 0 } };
        case 1: return { { 0.0f, 0.0f, 0.0f, 0 }, { 0.5f, 1.0f, 0.0f, 0 }, { 1.0f, 0.0f, 0.0f, 0 } };
        case 2:
        {
            constexpr float a = 6.219223e-5f;
            constexpr float c = 0.39304933f;
            // The middle segment's bend has the opposite sign, which makes the fall mirror the
            // rise.
            return { { 0.0f, a, -c, 0 }, { 0.5f, 1.0f, c, 0 }, { 1.0f, a, 0.0f, 0 } };
        }
        case 3: return { { 0.0f, 0.0f, 0.0f, 0 }, { 1.0f, 1.0f, 0.0f, 0 } };
        case 4: return { { 0.0f, 1.0f, 0.0f, 0 }, { 1.0f, 0.0f, 0.0f, 0 } };
        case 5:
            return { { 0.0f, 0.0f, 0.0f, 0 }, { 0.25f, 1.0f, 0.0f, 0 }, { 0.5f, 1.0f, 0.0f, 0 },
                     { 0.75f, 0.0f, 0.0f, 0 }, { 1.0f, 0.0f, 0.0f, 0 } };
        default:
        {
            // The largest float below 0.5: the curve falls from 1 to 0 within one float step while
            // the two nodes still have different positions.
            const float b = std::nextafter (0.5f, 0.0f);
            return { { 0.0f, 1.0f, 0.0f, 0 }, { b, 1.0f, 0.0f, 0 }, { 0.5f, 0.0f, 0.0f, 0 }, { 1.0f, 0.0f, 0.0f, 0 } };
        }
    }
}

// Takes the bare name, without the slot's prefix. It must follow the gates that ignore the
// version: a name added to one of them belongs here too. Amounts such as "freqMod1" give false,
// since on their own they open a gate only up to version 12.
bool movedAtEveryVersion (std::string_view name)
{
    // As the gates in migrate below ask, whatever the version.
    if (name == "mod" || name == "lrFlip")
        return true;
    for (const auto* table : { &oldStripParameters(), &oldParameters() })
        for (const auto& p : *table)
            if (name == p.name)
                return true;
    return false;
}

void migrate (juce::ValueTree& state, int storedVersion)
{
    migrate (state, storedVersion, stateTree::idsOf (state));
}

// The set must describe the state before any edit, and a filtered one must still hold every twin
// filter id the gates ask about. The slot's type and the values come from the tree, not from the
// set.
void migrate (juce::ValueTree& state, int storedVersion, const stateTree::IdSet& ids)
{
    if (! state.isValid())
        return;

    for (int slot = 0; slot < pid::numSlots; ++slot)
    {
        const auto prefix = pid::effectPrefix (slot, pid::TwinFilter);
        const auto typeParam = findParam (state, pid::slotTypeID (slot));
        // A slot without a stored type does not count as a twin filter.
        const bool twin = typeParam.isValid()
                          && roundedInt (static_cast<float> (typeParam.getProperty ("value"))) == pid::TwinFilter;

        // Each slot's steps touch only that slot's parameters, so the ids taken once answer every gate.
        const auto has = [&ids, &prefix] (const char* name) { return ids.count (prefix + name) > 0; };
        const bool hasStrip = has ("mix") || has ("output") || has ("lrOffset");
        // Before version 12 a twin slot passes here even with no strip id stored: the defaults
        // then apply, and a missing stereo value is written as 0.
        if ((storedVersion < 12 && twin) || hasStrip)
            moveToStrip (state, slot, prefix, twin);

        // Up to version 12 an amount still needs its depth applied, whatever the slot's type.
        // Later only a leftover "mod" or "lrFlip" calls for the fold.
        if ((storedVersion <= 12 && (twin || hasAnyAmount (ids, prefix))) || has ("mod") || has ("lrFlip"))
            foldMod (state, prefix);

        // Before version 11 a twin slot with no old parameter stored still ran on their defaults,
        // so it is converted from those, unless "envelope" shows that the choice is already made.
        if ((storedVersion < 11 && twin && ! has ("envelope")) || hasAnyOld (ids, prefix))
            replaceModulator (state, slot, prefix, twin);
    }
}
} // namespace tolvar::twinLegacy
