// The processor's full state, host session state, state migration and slot swap.

#include "PluginProcessor.h"

#include "SafeXml.h"
#include "SlotEnvelope.h"
#include "StateTree.h"
#include "TwinLegacy.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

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
    const juce::Identifier versionProperty { "stateVersion" };

    constexpr int oldestStateVersion = 5;
    constexpr juce::uint32 sessionMagic = 0x21324356;
    // A session holds the live state and up to four snapshots; anything far beyond is not ours.
    constexpr int maxSessionBytes = 256 * 1024 * 1024;

    //==============================================================================
    // Migration of states stored by older releases. Every step edits only what it finds.

    juce::String envelopePrefix (int slot, int envelope) { return pid::slotEnvPrefix (slot, envelope); }

    void envelopePolarity (juce::ValueTree& state)
    {
        for (int slot = 0; slot < pid::numSlots; ++slot)
            for (int e = 0; e < 2; ++e)
            {
                const auto p = envelopePrefix (slot, e);
                const auto bipolar = findParam (state, p + "bipolar");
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
            if (readParam (state, p + "sync", 0.0f) > 0.5f)
                writeParam (state, p + "time",
                            delayTimeForDivision (roundedInt (static_cast<float> (division.getProperty (valueProperty)))));
            removeParam (state, p + "division");
        }
    }

    int rateForOldLength (int oldRate)
    {
        static constexpr double oldBars[] = { 4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125 };
        const double target = std::log (std::max (oldBars[std::max (oldRate, 0)], 0.000001));
        int best = 10;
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

    void envelopeRateAndGrid (juce::ValueTree& state)
    {
        for (int slot = 0; slot < pid::numSlots; ++slot)
            for (int e = 0; e < 2; ++e)
            {
                const auto p = envelopePrefix (slot, e);
                if (hasParam (state, p + "rate"))
                {
                    const int r = roundedInt (readParam (state, p + "rate", 0.0f));
                    writeParam (state, p + "rate", r > 7 ? 36 : rateForOldLength (r));
                }
                if (hasParam (state, p + "grid"))
                {
                    const int g = roundedInt (readParam (state, p + "grid", 0.0f));
                    writeParam (state, p + "grid", g <= 0 ? 0 : g >= 6 ? 10 : 2 * g - 1);
                }
            }
    }

    // The envelope curve's steepness table: (steepness, amount) points.
    float amountForSteepness (double k)
    {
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
        for (auto envelope : envelopes)
        {
            auto nodes = juce::StringArray::fromTokens (envelope.getProperty ("nodes").toString(), ";", {});
            for (auto& node : nodes)
            {
                auto fields = juce::StringArray::fromTokens (node, ":", {});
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
            if (hasParam (state, p + "gain") && hasParam (state, pid::slotTypeID (slot))
                && roundedInt (readParam (state, pid::slotTypeID (slot), 0.0f)) == pid::Utility)
            {
                if (! hasParam (state, slotGain))
                    writeParam (state, slotGain, 0.0);
                const float u = readParam (state, p + "gain", 0.0f);
                const float gain = u <= -60.0f ? -60.0f : juce::jlimit (-60.0f, 24.0f, readParam (state, slotGain, 0.0f) + u);
                writeParam (state, slotGain, gain);
            }
            removeParam (state, p + "gain");
            removeParam (state, p + "pan");

            rewriteDestinations (modulation, [&] (const juce::String& dest, juce::String& replacement)
            {
                if (dest == p + "pan")
                    return true;
                if (dest != p + "gain")
                    return false;
                replacement = slotGain;
                return true;
            });
        }
    }

    void effectLevelMix (juce::ValueTree& state)
    {
        const auto modulation = state.getChildWithName ("ModulationState");
        constexpr float halfPi = juce::MathConstants<float>::halfPi;
        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            const int t = roundedInt (readParam (state, pid::slotTypeID (slot), -1.0f));
            const auto slotMix = pid::slotMixID (slot);
            for (const auto k : { pid::Overload, pid::Pummel, pid::Plate, pid::TwinTap, pid::Splinter })
            {
                const auto q = pid::effectPrefix (slot, k) + "mix";
                if (hasParam (state, q))
                {
                    const float stored = readParam (state, q, 1.0f);
                    const float x = std::isfinite (stored) ? juce::jlimit (0.0f, 1.0f, stored) : 1.0f;
                    if (k == t && x < 0.9995f)
                    {
                        float mix = 100.0f * x, law = 2.0f, g = 0.0f;
                        if (k == pid::Overload)
                            law = 1.0f;
                        else if (k == pid::Plate)
                            mix = 100.0f * std::asin (x) / halfPi;
                        else if (k == pid::TwinTap && x > 0.0f && x < 1.0f)
                        {
                            const float r = x / std::sin (x * halfPi);
                            g = r <= 0.0f ? -100.0f : std::max (-100.0f, 20.0f * std::log10 (r));
                        }
                        writeParam (state, slotMix, readParam (state, slotMix, 100.0f) * mix / 100.0f);
                        writeParam (state, pid::slotLawID (slot), law);
                        if (g != 0.0f)
                            writeParam (state, pid::slotGainID (slot),
                                        std::max (readParam (state, pid::slotGainID (slot), 0.0f) + g, -60.0f));
                    }
                    removeParam (state, q);
                }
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
        effectLevelMix (state);
        twinLegacy::migrate (state, storedVersion);
    }

    //==============================================================================
    bool isFiniteNumber (const juce::var& value)
    {
        return std::isfinite (static_cast<double> (value));
    }

    juce::String parameterID (const juce::AudioProcessorParameter* parameter)
    {
        if (const auto* withID = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
            return withID->getParameterID();
        return {};
    }

    // Brings the values of a parameter tree's PARAM entries up to date without the undo manager,
    // so that the tree's own deferred write-back finds nothing left to record.
    void writeCurrentValues (juce::AudioProcessorValueTreeState& tree)
    {
        for (auto child : tree.state)
            if (auto* parameter = tree.getParameter (child.getProperty (idProperty).toString()))
                child.setProperty (valueProperty,
                                   static_cast<double> (parameter->convertFrom0to1 (parameter->getValue())), nullptr);
    }

    // Sets each parameter to its PARAM's value and stores back what the parameter holds (snapped
    // to its interval and range). Installing such a tree changes nothing, so the tree's write-back
    // records no undo step inside a load.
    void conformToParameters (juce::AudioProcessorValueTreeState& tree, juce::ValueTree& newState)
    {
        for (auto child : newState)
            if (auto* parameter = tree.getParameter (child.getProperty (idProperty).toString()))
            {
                const auto fallback = parameter->convertFrom0to1 (parameter->getDefaultValue());
                const auto value = static_cast<float> (child.getProperty (valueProperty, fallback));
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
                child.setProperty (valueProperty, static_cast<double> (parameter->convertFrom0to1 (parameter->getValue())),
                                   nullptr);
            }
    }

    juce::uint64 fingerprintStep (juce::uint64 h, float normalised)
    {
        juce::uint32 bits;
        std::memcpy (&bits, &normalised, sizeof (bits));
        return (h ^ bits) * 0x100000001b3ull;
    }
} // namespace

//==============================================================================
juce::ValueTree TolvarAudioProcessor::copyParameterState() const
{
    // copyState first writes pending parameter values into the trees; the sound does not change.
    auto& self = const_cast<TolvarAudioProcessor&> (*this);
    auto host = self.parameters.copyState();
    if (! host.isValid())
        return {};
    const auto effects = self.effectParameters.copyState();
    for (const auto& child : effects)
        host.appendChild (child.createCopy(), nullptr);
    return host;
}

juce::ValueTree TolvarAudioProcessor::getFullState() const
{
    auto state = copyParameterState();
    if (! state.isValid())
        return {};
    state.setProperty (versionProperty, currentStateVersion, nullptr);
    return state;
}

void TolvarAudioProcessor::setFullState (const juce::ValueTree& given)
{
    if (! given.isValid())
        return;
    resetRequested.exchange (true);

    auto copy = given.createCopy();
    migrateState (copy, static_cast<int> (copy.getProperty (versionProperty, oldestStateVersion)));

    const auto modulationState = copy.getChildWithName ("ModulationState");
    if (modulationState.isValid())
        copy.removeChild (modulationState, nullptr);

    // A value that is not a finite number cannot be set; such a parameter takes its default.
    for (int i = copy.getNumChildren(); --i >= 0;)
    {
        const auto child = copy.getChild (i);
        if (child.hasProperty (valueProperty) && ! isFiniteNumber (child.getProperty (valueProperty)))
            copy.removeChild (i, nullptr);
    }

    std::unordered_set<juce::String> present;
    for (const auto& child : copy)
        present.insert (child.getProperty (idProperty).toString());

    const auto fillMissing = [&copy, &present] (const juce::Array<juce::AudioProcessorParameter*>& list)
    {
        for (auto* parameter : list)
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr)
                continue;
            const auto id = ranged->getParameterID();
            if (present.count (id) > 0)
                continue;
            // The two switches a state may leave out keep their live values. They are written here
            // because the parameter tree resets a parameter that its new state does not list.
            const bool keepsLive = id == "bypass" || id == "master.bass.solo";
            const float normalised = keepsLive ? ranged->getValue() : ranged->getDefaultValue();
            juce::ValueTree param ("PARAM");
            param.setProperty (idProperty, id, nullptr);
            param.setProperty (valueProperty, static_cast<double> (ranged->convertFrom0to1 (normalised)), nullptr);
            copy.appendChild (param, nullptr);
        }
    };
    fillMissing (getParameters());
    fillMissing (effectHost.getParameters());

    for (int slot = 0; slot < pid::numSlots; ++slot)
    {
        auto type = findParam (copy, pid::slotTypeID (slot));
        auto enabled = findParam (copy, pid::slotEnabledID (slot));
        if (type.isValid() && enabled.isValid() && roundedInt (static_cast<float> (type.getProperty (valueProperty))) == 0)
            enabled.setProperty (valueProperty, 0.0, nullptr);
    }

    ++slotControls.suppress;

    // Split the flat list: effect PARAMs to the effect tree, everything else stays on the host tree.
    juce::ValueTree effectTree (effectParameters.state.getType());
    juce::ValueTree hostTree (parameters.state.getType());
    hostTree.copyPropertiesFrom (copy, nullptr);
    std::vector<juce::ValueTree> children (copy.begin(), copy.end());
    copy.removeAllChildren (nullptr);
    for (auto& child : children)
    {
        if (effectParameters.getParameter (child.getProperty (idProperty).toString()) != nullptr)
            effectTree.appendChild (child, nullptr);
        else
            hostTree.appendChild (child, nullptr);
    }

    conformToParameters (effectParameters, effectTree);
    conformToParameters (parameters, hostTree);
    if (keepUndo)
    {
        effectParameters.state = effectTree;
        parameters.state = hostTree;
    }
    else
    {
        effectParameters.replaceState (effectTree);
        parameters.replaceState (hostTree);
    }

    for (int slot = 0; slot < pid::numSlots; ++slot)
        slotControls.bind (slot);
    --slotControls.suppress;
}

void TolvarAudioProcessor::changeStateKeepingUndo (const std::function<void()>& change)
{
    {
        const juce::ScopedValueSetter<bool> keeping (keepUndo, true);
        change();
    }
    writeCurrentValues (effectParameters);
    writeCurrentValues (parameters);
}

juce::uint64 TolvarAudioProcessor::parameterFingerprint() const
{
    juce::uint64 h = 0x14650fb0739d0383ull;
    for (const auto* parameter : getParameters())
        if (parameterID (parameter) != "bypass")
            h = fingerprintStep (h, parameter->getValue());
    for (const auto* parameter : effectHost.getParameters())
        h = fingerprintStep (h, parameter->getValue());
    return h;
}

const juce::StringArray& TolvarAudioProcessor::masterSectionParameterIDs()
{
    static const juce::StringArray ids { "input_gain", "output_gain", "master.mix", "master.recycle", "magnitude",
                                         "master.drive.on", "master.drive.mode", "master.drive.amount",
                                         "master.drive.tone", "master.drive.position", "master.comp.on",
                                         "master.comp.mode", "master.comp.amount", "master.bass.on",
                                         "master.bass.freq" };
    return ids;
}

void TolvarAudioProcessor::swapSlots (int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= pid::numSlots || b >= pid::numSlots)
        return;
}

//==============================================================================
void TolvarAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = getFullState();
    if (! state.isValid())
        return;

    state.appendChild (snapshots.toTree (getFullState()), nullptr);
    state.setProperty ("masterLocked", masterLocked.load(), nullptr);
    state.setProperty ("latencyMode", lowLatency.load() ? "low" : "normal", nullptr);
    state.setProperty ("presetKey", presets.shownKey(), nullptr);
    state.setProperty ("presetName", presets.shownName(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TolvarAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9 || sizeInBytes > maxSessionBytes)
        return;
    if (juce::ByteOrder::littleEndianInt (data) != sessionMagic)
        return;
    const auto length = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0)
        return;

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + 8, std::min (sizeInBytes - 8, length));
    const auto xml = parseOutsideXml (text);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    const int version = tree.getProperty (versionProperty, 0);
    if (version < oldestStateVersion || version > currentStateVersion)
        return;

    const bool low = tree.getProperty ("latencyMode").toString() == "low";
    if (lowLatency.exchange (low) != low)
        triggerAsyncUpdate();

    const auto key = tree.getProperty ("presetKey").toString();
    const auto name = tree.getProperty ("presetName").toString();
    tree.removeProperty ("presetKey", nullptr);
    tree.removeProperty ("presetName", nullptr);

    masterLocked = static_cast<bool> (tree.getProperty ("masterLocked", false));
    tree.removeProperty ("masterLocked", nullptr);

    const auto stored = tree.getChildWithName ("Snapshots");
    snapshots.restoreFrom (stored);
    if (stored.isValid())
        tree.removeChild (stored, nullptr);

    setFullState (tree);
    presets.restoreCurrent (key, name);
}

//==============================================================================
int TolvarAudioProcessor::getNumPrograms()
{
    return std::max (1, static_cast<int> (presets.presets.size()));
}

int TolvarAudioProcessor::getCurrentProgram()
{
    return std::max (0, presets.currentIndex);
}

void TolvarAudioProcessor::setCurrentProgram (int index)
{
    presets.loadPreset (index);
}

const juce::String TolvarAudioProcessor::getProgramName (int index)
{
    if (index >= 0 && index < static_cast<int> (presets.presets.size()))
        return presets.presets[static_cast<size_t> (index)].name;
    return "Init";
}
} // namespace tolvar
