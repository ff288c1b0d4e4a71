// The processor's full state, host session state, state migration and slot swap.

#include "PluginProcessor.h"

#include "ModulationState.h"
#include "PlainXmlReader.h"
#include "SafeXml.h"
#include "StateMigration.h"
#include "StateTree.h"
#include "XmlTextWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tolvar
{
namespace
{
    using stateTree::roundedInt;

    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier versionProperty { "stateVersion" };

    constexpr int oldestStateVersion = 5;
    constexpr juce::uint32 sessionMagic = 0x21324356;
    // A session holds the live state and up to four snapshots; anything far beyond is not ours.
    constexpr int maxSessionBytes = 256 * 1024 * 1024;

    //==============================================================================
    juce::String parameterID (const juce::AudioProcessorParameter* parameter)
    {
        if (const auto* withID = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
            return withID->getParameterID();
        return {};
    }

    template <typename Number>
    bool sameBits (Number a, Number b)
    {
        return std::memcmp (&a, &b, sizeof (Number)) == 0;
    }

    bool holdsExactly (const juce::ValueTree& param, double stored)
    {
        const auto* held = param.getPropertyPointer (valueProperty);
        return held != nullptr && held->isDouble() && sameBits (static_cast<double> (*held), stored);
    }

    // Brings the values of a parameter tree's PARAM entries up to date without the undo manager,
    // so that the tree's own deferred write-back finds nothing left to record.
    void writeCurrentValues (juce::AudioProcessorValueTreeState& tree, const ParameterIndex& index, bool effectTree,
                             bool plain, std::vector<AppliedValue>& applied)
    {
        int place = 0;
        for (auto child : tree.state)
        {
            const auto* entry = plain ? index.atTreeOrder (effectTree, place++)
                                      : index.findAt (effectTree, place++, child.getProperty (idProperty).toString());
            if (entry == nullptr || entry->effect != effectTree)
                continue;
            const auto* parameter = entry->parameter;
            const auto normalised = parameter->getValue();
            auto* memo = entry->fixedDefault ? &applied[static_cast<size_t> (entry->position)] : nullptr;
            if (memo != nullptr && sameBits (memo->normalised, normalised))
            {
                if (! holdsExactly (child, memo->stored))
                    child.setProperty (valueProperty, memo->stored, nullptr);
                continue;
            }
            const auto stored = static_cast<double> (parameter->convertFrom0to1 (normalised));
            if (memo != nullptr)
                *memo = { std::numeric_limits<float>::quiet_NaN(), normalised, stored };
            child.setProperty (valueProperty, stored, nullptr);
        }
    }

    // Every parameter of slot a trades values with its partner in slot b. The proxies stay: they
    // follow whatever type their slot holds.
    void exchangeSlotParameters (const juce::Array<juce::AudioProcessorParameter*>& list,
                                 juce::AudioProcessorValueTreeState& tree, int a, int b)
    {
        const auto prefixA = "slot." + juce::String (a) + ".";
        const auto prefixB = "slot." + juce::String (b) + ".";
        for (auto* parameter : list)
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr || dynamic_cast<SlotControl*> (parameter) != nullptr
                || ! ranged->getParameterID().startsWith (prefixA))
                continue;
            auto* partner = tree.getParameter (prefixB + ranged->getParameterID().substring (prefixA.length()));
            if (partner == nullptr)
                continue;
            const float va = ranged->getValue();
            const float vb = partner->getValue();
            ranged->setValue (vb);
            ranged->sendValueChangedMessageToListeners (vb);
            partner->setValue (va);
            partner->sendValueChangedMessageToListeners (va);
        }
    }

    // The stored values of both slots follow their parameters at once and past the undo manager:
    // the tree's deferred write-back would otherwise record the swap in whatever step is open then.
    void writeSlotValues (juce::AudioProcessorValueTreeState& tree, int a, int b)
    {
        const auto prefixA = "slot." + juce::String (a) + ".";
        const auto prefixB = "slot." + juce::String (b) + ".";
        for (auto child : tree.state)
        {
            const auto id = child.getProperty (idProperty).toString();
            if (! id.startsWith (prefixA) && ! id.startsWith (prefixB))
                continue;
            if (auto* parameter = tree.getParameter (id))
                child.setProperty (valueProperty,
                                   static_cast<double> (parameter->convertFrom0to1 (parameter->getValue())), nullptr);
        }
    }

    // One child of a state being applied: its parameter, if any, and its value as a number. A
    // PARAM the reader left as texts, or one the state lacks, has no tree until one is needed.
    struct StateChild
    {
        juce::ValueTree tree;
        const ParameterIndex::Entry* entry;
        std::optional<double> value;
        const PlainXmlDeferral::Param* text = nullptr;
    };

    juce::ValueTree paramOf (const juce::String& id, const juce::var& value)
    {
        static const juce::Identifier paramType { "PARAM" };
        juce::ValueTree tree (paramType);
        tree.setProperty (idProperty, id, nullptr);
        tree.setProperty (valueProperty, value, nullptr);
        return tree;
    }

    // The PARAM the reader makes of these texts.
    juce::ValueTree treeOf (const PlainXmlDeferral::Param& param)
    {
        const auto textOf = [] (std::string_view text) { return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())); };
        return paramOf (textOf (param.id), textOf (param.value));
    }

    bool isPlainParam (const juce::ValueTree& tree)
    {
        static const juce::Identifier paramType { "PARAM" };
        return tree.hasType (paramType) && tree.getNumChildren() == 0 && tree.getNumProperties() == 2
               && tree.getPropertyName (0) == idProperty && tree.getPropertyName (1) == valueProperty;
    }

    // Two valid UTF-8 texts hold the same characters exactly when they hold the same bytes; juce's
    // own comparison decodes every character.
    bool sameText (const juce::var& a, const juce::var& b)
    {
        return std::strcmp (a.toString().toRawUTF8(), b.toString().toRawUTF8()) == 0;
    }

    bool sameText (const juce::var& a, std::string_view b)
    {
        const auto text = a.toString();
        return std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()) == b;
    }

    bool sameText (const juce::var& a, const juce::String& b)
    {
        return std::strcmp (a.toString().toRawUTF8(), b.toRawUTF8()) == 0;
    }

    // Whether the parameter tree's state can take the new root properties and children in place,
    // ending as a new tree would: its properties in the same order, and the same parameters' PARAMs
    // in the same order, each holding only its "id" and "value".
    bool takesInPlace (const juce::ValueTree& state, const juce::ValueTree& properties,
                       const std::vector<StateChild*>& children, bool plain)
    {
        if (state.getNumChildren() != static_cast<int> (children.size()))
            return false;
        // The properties the state keeps must lead the new ones in their order; the rest are appended.
        int kept = 0;
        for (int i = 0; i < state.getNumProperties(); ++i)
        {
            const auto name = state.getPropertyName (i);
            if (! properties.hasProperty (name))
                continue;
            if (kept >= properties.getNumProperties() || properties.getPropertyName (kept) != name)
                return false;
            ++kept;
        }
        for (size_t i = 0; i < children.size(); ++i)
        {
            const auto& next = *children[i];
            if (next.entry == nullptr)
                return false;
            // A plain tree's PARAM at this place is this parameter's: only the new one needs a look.
            if (plain && next.entry->treeOrder == static_cast<int> (i))
            {
                if (next.tree.isValid() && ! (isPlainParam (next.tree) && next.tree.getPropertyPointer (idProperty)->isString()))
                    return false;
                continue;
            }
            const auto existing = state.getChild (static_cast<int> (i));
            if (! isPlainParam (existing))
                return false;
            const auto* existingId = existing.getPropertyPointer (idProperty);
            if (! existingId->isString())
                return false;
            if (next.text != nullptr)
            {
                if (! sameText (*existingId, next.text->id))
                    return false;
                continue;
            }
            if (! next.tree.isValid())
            {
                if (! sameText (*existingId, next.entry->parameter->paramID))
                    return false;
                continue;
            }
            const auto* nextId = next.tree.getPropertyPointer (idProperty);
            if (! isPlainParam (next.tree) || ! nextId->isString() || ! sameText (*existingId, *nextId))
                return false;
        }
        return true;
    }

    // The children as a tree lists them: in the order of a fresh tree's PARAMs, then those that
    // name no parameter as they came. One place per parameter unless some parameter comes twice.
    void putInTreeOrder (std::vector<StateChild*>& children, int places)
    {
        std::vector<StateChild*> placed (static_cast<size_t> (places), nullptr), unnamed;
        for (auto* child : children)
        {
            if (child->entry == nullptr)
            {
                unnamed.push_back (child);
                continue;
            }
            auto& place = placed[static_cast<size_t> (child->entry->treeOrder)];
            if (place != nullptr)
            {
                const auto rank = [places] (const StateChild* c) { return c->entry != nullptr ? c->entry->treeOrder : places; };
                std::stable_sort (children.begin(), children.end(),
                                  [&rank] (const StateChild* a, const StateChild* b) { return rank (a) < rank (b); });
                return;
            }
            place = child;
        }
        children.clear();
        for (auto* child : placed)
            if (child != nullptr)
                children.push_back (child);
        children.insert (children.end(), unnamed.begin(), unnamed.end());
    }

    bool isIdentical (const juce::var& a, const juce::var& b)
    {
        if (! a.hasSameTypeAs (b))
            return false;
        if (a.isDouble())
        {
            const double x = a, y = b;
            return std::memcmp (&x, &y, sizeof (x)) == 0;
        }
        if (a.isString())
            return a.toString() == b.toString();
        return a == b;
    }

    // Gives the property exactly this value: juce::var takes doubles closer than its epsilon (the
    // two zeros among them) as equal, and setting one of those would keep the old value.
    void setExactly (juce::ValueTree& tree, const juce::Identifier& name, const juce::var& value,
                     juce::ValueTree::Listener* excluded)
    {
        const auto* old = tree.getPropertyPointer (name);
        if (old != nullptr && isIdentical (*old, value))
            return;
        if (old != nullptr && old->equalsWithSameType (value))
            tree.setPropertyExcludingListener (excluded, name, {}, nullptr);
        tree.setPropertyExcludingListener (excluded, name, value, nullptr);
    }

    // The parameter tree listens to its state to connect PARAMs to parameters, a lookup by name in
    // an ordered map per PARAM. Values written in place have been given to the parameters already.
    juce::ValueTree::Listener* connectionListenerOf (juce::AudioProcessorValueTreeState& tree)
    {
        return (juce::ValueTree::Listener*) &tree; // a private base; the C cast is the only conversion
    }

    // The values a parameter tree has not yet written into its state, written now with its own
    // deferred write-back (undo manager included), as copyState does before it copies. The
    // write-back is reachable only as the tree's timer callback; it restarts the timer, as each
    // write-back does.
    void takePendingValues (juce::AudioProcessorValueTreeState& tree)
    {
        ((juce::Timer*) &tree)->timerCallback(); // a private base; the C cast is the only conversion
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

bool TolvarAudioProcessor::plainTree (bool effect) const
{
    const auto& tree = effect ? effectParameters : parameters;
    return plainTrees[effect ? 1 : 0] && tree.state.getNumChildren() == parameterIndex.treeSize (effect);
}

juce::ValueTree TolvarAudioProcessor::getFullState() const
{
    auto state = copyParameterState();
    if (! state.isValid())
        return {};
    state.setProperty (versionProperty, currentStateVersion, nullptr);
    state.appendChild (ModulationState::capture (modulation), nullptr);
    return state;
}

void TolvarAudioProcessor::setFullState (const juce::ValueTree& given)
{
    if (given.isValid())
        applyFullState (given.createCopy());
}

void TolvarAudioProcessor::applyFullState (juce::ValueTree copy, const std::vector<PlainXmlDeferral::Param>& leadingParams,
                                           bool announceEveryValue)
{
    resetRequested.exchange (true);
    loadingState.store (true);
    const juce::ScopeGuard decideRebuild { [this] {
        loadingState.store (false);
        if (shapeDiffersFromGraph())
            requestRebuild();
    } };
    migrateState (copy, static_cast<int> (copy.getProperty (versionProperty, oldestStateVersion)));

    const auto modulationState = copy.getChildWithName ("ModulationState");
    if (modulationState.isValid())
        copy.removeChild (modulationState, nullptr);

    if (! parameterIndex.isBuilt())
        parameterIndex.build (getParameters(), effectHost.getParameters());
    const auto& entries = parameterIndex.entries();
    appliedValues.resize (entries.size());

    // Each child once: its parameter, its value as a number, and for each parameter the first
    // child that names it. A value that is not a finite number cannot be set; such a child goes,
    // and its parameter takes its default.
    std::vector<StateChild> children;
    children.reserve (leadingParams.size() + static_cast<size_t> (copy.getNumChildren()) + entries.size());
    std::vector<int> firstChild (entries.size(), -1);
    const auto add = [&] (StateChild child)
    {
        if (child.value.has_value() && ! std::isfinite (*child.value))
            return;
        if (child.entry != nullptr && firstChild[static_cast<size_t> (child.entry->position)] < 0)
            firstChild[static_cast<size_t> (child.entry->position)] = static_cast<int> (children.size());
        children.push_back (std::move (child));
    };
    for (const auto& param : leadingParams)
        add ({ {}, parameterIndex.find (param.id), stateTree::numberOf (param.value), &param });
    for (const auto& child : copy)
    {
        std::optional<double> value;
        if (const auto* stored = child.getPropertyPointer (valueProperty))
            value = stateTree::numberOf (*stored);
        add ({ child, parameterIndex.find (child.getProperty (idProperty).toString()), value });
    }
    copy.removeAllChildren (nullptr);

    const auto* bypass = parameterIndex.find (std::string_view ("bypass"));
    const auto* bassSolo = parameterIndex.find (std::string_view ("master.bass.solo"));
    for (const auto& entry : entries)
    {
        if (firstChild[static_cast<size_t> (entry.position)] >= 0)
            continue;
        // The two switches a state may leave out keep their live values. They are written here
        // because the parameter tree resets a parameter that its new state does not list.
        const bool keepsLive = &entry == bypass || &entry == bassSolo;
        const auto value = ! keepsLive && entry.fixedDefault
                               ? entry.defaultValue
                               : static_cast<double> (entry.parameter->convertFrom0to1 (keepsLive ? entry.parameter->getValue()
                                                                                                  : entry.parameter->getDefaultValue()));
        firstChild[static_cast<size_t> (entry.position)] = static_cast<int> (children.size());
        children.push_back ({ {}, &entry, value });
    }

    const auto childOf = [&] (const juce::String& id) -> StateChild*
    {
        const auto* entry = parameterIndex.find (id);
        const int i = entry == nullptr ? -1 : firstChild[static_cast<size_t> (entry->position)];
        return i < 0 ? nullptr : &children[static_cast<size_t> (i)];
    };
    for (int slot = 0; slot < pid::numSlots; ++slot)
    {
        auto* type = childOf (pid::slotTypeID (slot));
        auto* enabled = childOf (pid::slotEnabledID (slot));
        if (type != nullptr && enabled != nullptr && roundedInt (static_cast<float> (type->value.value_or (0.0))) == 0)
            enabled->value = 0.0;
    }

    slotControls.holdForwarding();

    // Split the flat list: effect PARAMs to the effect tree, everything else stays on the host
    // tree. Each parameter takes its PARAM's value and stores back what it holds (snapped to its
    // interval and range), so installing the trees changes nothing and records no undo step.
    // A parameter tree whose state has the same layout already takes the values in place.
    std::vector<StateChild*> effectChildren, hostChildren;
    for (auto& child : children)
        (child.entry != nullptr && child.entry->effect ? effectChildren : hostChildren).push_back (&child);
    // Each tree lists its PARAMs in one order, a fresh tree's, whatever order the state gives them
    // in (the factory files list only what differs from the defaults): so states that differ only
    // in order end as the same trees, and a tree mostly takes the next state in place. What names
    // no parameter follows, as it came.
    putInTreeOrder (effectChildren, parameterIndex.treeSize (true));
    putInTreeOrder (hostChildren, parameterIndex.treeSize (false));
    struct Install
    {
        juce::AudioProcessorValueTreeState& tree;
        const std::vector<StateChild*>& children;
        bool inPlace;
    };
    const juce::ValueTree noProperties;
    const Install installs[] = { { effectParameters, effectChildren,
                                   takesInPlace (effectParameters.state, noProperties, effectChildren, plainTree (true)) },
                                 { parameters, hostChildren, takesInPlace (parameters.state, copy, hostChildren, plainTree (false)) } };
    // A tree installed whole is made of the children's own trees.
    for (const auto& install : installs)
    {
        if (install.inPlace)
            continue;
        for (auto* child : install.children)
        {
            if (child->text != nullptr)
                child->tree = treeOf (*child->text);
            else if (! child->tree.isValid())
                child->tree = paramOf (child->entry->parameter->paramID, *child->value);
        }
    }
    for (const auto& install : installs)
    {
        auto* excluded = connectionListenerOf (install.tree);
        for (size_t i = 0; i < install.children.size(); ++i)
        {
            const auto& child = *install.children[i];
            auto target = install.inPlace ? install.tree.state.getChild (static_cast<int> (i)) : child.tree;
            if (child.entry == nullptr)
                continue;
            auto* parameter = child.entry->parameter;
            const auto value = child.value.has_value() ? static_cast<float> (*child.value)
                                                       : parameter->convertFrom0to1 (parameter->getDefaultValue());
            const auto before = parameter->getValue();
            auto* applied = child.entry->fixedDefault ? &appliedValues[static_cast<size_t> (child.entry->position)] : nullptr;
            if (! announceEveryValue && applied != nullptr && install.inPlace && sameBits (applied->input, value)
                && sameBits (applied->normalised, before) && holdsExactly (target, applied->stored))
                continue; // applying it again would give the same value, and the tree holds it
            // Hosts and listeners hear of the values that change; the ten thousand that stay put
            // cost a load most of its time when each is announced.
            const auto normalised = parameter->convertTo0to1 (value);
            parameter->setValue (normalised);
            const auto now = parameter->getValue();
            if (now != before || announceEveryValue)
                parameter->sendValueChangedMessageToListeners (normalised);
            const auto stored = static_cast<double> (parameter->convertFrom0to1 (now));
            if (applied != nullptr)
                *applied = { value, now, stored };
            if (install.inPlace)
                setExactly (target, valueProperty, stored, excluded);
            else
                target.setProperty (valueProperty, stored, nullptr);
        }
    }

    for (const auto& install : installs)
    {
        const bool effect = &install.tree == &effectParameters;
        plainTrees[effect ? 1 : 0] = static_cast<int> (install.children.size()) == parameterIndex.treeSize (effect)
                                      && std::all_of (install.children.begin(), install.children.end(), [&install] (const StateChild* c) {
                                             return c->entry != nullptr
                                                    && (install.inPlace || (isPlainParam (c->tree) && c->tree.getPropertyPointer (idProperty)->isString()));
                                         });
        if (install.inPlace)
        {
            auto& state = install.tree.state;
            const auto& properties = &install.tree == &parameters ? copy : noProperties;
            for (int i = state.getNumProperties(); --i >= 0;)
                if (! properties.hasProperty (state.getPropertyName (i)))
                    state.removeProperty (state.getPropertyName (i), nullptr);
            for (int i = 0; i < properties.getNumProperties(); ++i)
            {
                const auto name = properties.getPropertyName (i);
                setExactly (state, name, properties.getProperty (name), nullptr);
            }
            if (! keepUndo)
                undoManager.clearUndoHistory();
            continue;
        }
        juce::ValueTree next (install.tree.state.getType());
        if (&install.tree == &parameters)
            next.copyPropertiesFrom (copy, nullptr);
        for (const auto* child : install.children)
            next.appendChild (child->tree, nullptr);
        if (keepUndo)
            install.tree.state = next;
        else
            install.tree.replaceState (next);
    }

    bindSlotControls();
    slotControls.resumeForwarding();

    {
        // The slot gates' rows are edits too: the audio thread takes the scenes once, after them.
        // The batch is held under the edit lock, as an offline render may sync the rows meanwhile.
        const juce::ScopedLock editing (modulation.getEditLock());
        modulation.sequencer().beginBatch();
        const juce::ScopeGuard publishOnce { [this] { modulation.sequencer().endBatch(); } };
        ModulationState::apply (modulation, modulationState);
        modulation.syncSlotGateRows();
    }

    // No scene change is pending after a load.
    auto* scene = parameters.getParameter ("seq.scene");
    const int sceneIndex = scene == nullptr ? 0
                                            : juce::jlimit (0, Sequencer::numScenes - 1,
                                                            roundedInt (scene->convertFrom0to1 (scene->getValue())));
    modulation.sequencer().selectedScene = sceneIndex;
    modulation.sequencer().playingScene = sceneIndex;
    modulation.sequencer().armedScene = -1;

    for (int slot = 0; slot < pid::numSlots; ++slot)
        markStyleAsLoaded (slot);
}

SoundRecord TolvarAudioProcessor::recordSound (const juce::StringArray& leftOut)
{
    // As copyState, the trees first take the values still pending, and record them for undo.
    pendingValues.watch (getParameters(), effectHost.getParameters());
    if (pendingValues.take())
    {
        takePendingValues (parameters);
        takePendingValues (effectParameters);
    }
    if (! parameterIndex.isBuilt())
        parameterIndex.build (getParameters(), effectHost.getParameters());
    const auto& entries = parameterIndex.entries();

    SoundRecord record;
    record.values.reserve (entries.size());
    // Normalised: the conversion to the stored value costs more than the reading, and only a
    // record applied again needs it.
    for (const auto& entry : entries)
        record.values.push_back (entry.parameter->getValue());
    for (const auto& id : leftOut)
        if (const auto* entry = parameterIndex.find (id))
            record.values[static_cast<size_t> (entry->position)] = std::numeric_limits<float>::quiet_NaN();

    record.rest = juce::ValueTree (parameters.state.getType());
    record.rest.copyPropertiesFrom (parameters.state, nullptr);
    record.rest.setProperty (versionProperty, currentStateVersion, nullptr);
    // The trees hold one PARAM per parameter; anything else in them is kept as it is.
    std::vector<bool> seen (entries.size());
    for (auto* tree : { &parameters, &effectParameters })
    {
        if (plainTree (tree == &effectParameters))
            continue;
        const bool effect = tree == &effectParameters;
        int place = 0;
        for (const auto& child : tree->state)
        {
            const auto* entry = parameterIndex.findAt (effect, place++, child.getProperty (idProperty).toString());
            if (entry != nullptr && entry->effect == effect && isPlainParam (child)
                && ! seen[static_cast<size_t> (entry->position)])
                seen[static_cast<size_t> (entry->position)] = true;
            else
                record.rest.appendChild (child.createCopy(), nullptr);
        }
    }
    record.modulation = ModulationState::sourcesOf (modulation);
    return record;
}

juce::ValueTree TolvarAudioProcessor::stateOf (const SoundRecord& record) const
{
    const auto& entries = parameterIndex.entries();
    jassert (record.values.size() == entries.size());
    juce::ValueTree state (record.rest.getType());
    state.copyPropertiesFrom (record.rest, nullptr);
    for (size_t i = 0; i < record.values.size() && i < entries.size(); ++i)
        if (! std::isnan (record.values[i]))
            state.appendChild (paramOf (entries[i].parameter->paramID,
                                        static_cast<double> (entries[i].parameter->convertFrom0to1 (record.values[i]))),
                               nullptr);
    for (const auto& child : record.rest)
        state.appendChild (child.createCopy(), nullptr);
    state.appendChild (ModulationState::capture (record.modulation), nullptr);
    return state;
}

void TolvarAudioProcessor::applySound (const SoundRecord& record)
{
    applyFullState (stateOf (record));
}

void TolvarAudioProcessor::changeStateKeepingUndo (const std::function<void()>& change)
{
    {
        const juce::ScopedValueSetter<bool> keeping (keepUndo, true);
        change();
    }
    writeTreesWithoutUndo();
}

bool TolvarAudioProcessor::revert (const std::function<bool()>& step)
{
    bool done = false;
    {
        // The step holds the host controls' values beside those of their effects, in the order they
        // were recorded: forwarded, they would land in whichever effect is bound meanwhile.
        slotControls.holdForwarding();
        const juce::ScopeGuard resume { [this] { slotControls.resumeForwarding(); } };
        done = step();
        applyPendingUpdates();
        bindSlotControls();
    }
    writeTreesWithoutUndo();
    return done;
}

void TolvarAudioProcessor::writeTreesWithoutUndo()
{
    // Before writing: a value changed meanwhile is taken by the next record.
    pendingValues.clear();
    if (! parameterIndex.isBuilt())
        parameterIndex.build (getParameters(), effectHost.getParameters());
    appliedValues.resize (parameterIndex.entries().size());
    writeCurrentValues (effectParameters, parameterIndex, true, plainTree (true), appliedValues);
    writeCurrentValues (parameters, parameterIndex, false, plainTree (false), appliedValues);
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

    {
        // The proxies must not follow a half-finished exchange; binding below brings them up to date.
        slotControls.holdForwarding();
        const juce::ScopeGuard resume { [this] { slotControls.resumeForwarding(); } };
        exchangeSlotParameters (getParameters(), parameters, a, b);
        exchangeSlotParameters (effectHost.getParameters(), effectParameters, a, b);
        bindSlotControls();
        writeSlotValues (parameters, a, b);
        writeSlotValues (effectParameters, a, b);
    }
    modulation.swapSlotModulation (a, b);
    std::swap (loadedStyles[static_cast<size_t> (a)], loadedStyles[static_cast<size_t> (b)]);
}

//==============================================================================
void TolvarAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const MessageThreadGuard guard;
    if (! parameters.state.isValid())
        return;
    // A type change still waiting for its rebuild has not yet rebound its slot's controls: the
    // state saved now must be the one the next block plays. The host hears of the slot's new
    // values from the message thread, as after any rebuild it asked for: told on a host thread,
    // JUCE's VST3 wrapper keeps them for the next block's output, which a host need not take as
    // its values.
    if (buildPendingGraph() != 0)
        reportLatency();
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        slotControls.announce();
    // As getFullState, written straight from the parameter trees instead of from copies of them:
    // the trees first take the values still pending, in copyState's order.
    takePendingValues (parameters);
    takePendingValues (effectParameters);

    juce::ValueTree live (parameters.state.getType());
    live.copyPropertiesFrom (parameters.state, nullptr);
    live.setProperty (versionProperty, currentStateVersion, nullptr);
    const auto modulationState = ModulationState::capture (modulation);

    // The session root is the live state with the session attributes.
    juce::ValueTree root (live.getType());
    root.copyPropertiesFrom (live, nullptr);
    root.setProperty ("masterLocked", masterLocked.load(), nullptr);
    root.setProperty ("latencyMode", lowLatency.load() ? "low" : "normal", nullptr);
    root.setProperty ("presetKey", presets.shownKey(), nullptr);
    root.setProperty ("presetName", presets.shownName(), nullptr);

    XmlTextWriter xml (destData, lastSessionBytes);
    xml.beginElement (root.getType());
    xml.attributesOf (root);
    const auto start = xml.childrenStart();
    xml.children (parameters.state);
    xml.children (effectParameters.state);
    xml.element (modulationState);
    // The current snapshot holds the live state again: its children are the same text.
    snapshots.write (xml, live, xml.spanFrom (start));
    xml.endElement();
    lastSessionBytes = xml.finish();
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

    const auto* textStart = static_cast<const char*> (data) + 8;
    const auto textBytes = strnlen (textStart, static_cast<size_t> (std::min (sizeInBytes - 8, length)));
    PlainXmlDeferral deferral;
    deferral.firstChildOf = &SnapshotBank::storedStateStaysText;
    deferral.flatParams = true;
    auto tree = parseOutsideTree (textStart, textBytes, &deferral);
    const MessageThreadGuard guard;
    if (! tree.isValid() || ! tree.getType().toString().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    const int version = tree.getProperty (versionProperty, 0);
    if (version < oldestStateVersion || version > currentStateVersion)
        return;

    const bool low = tree.getProperty ("latencyMode").toString() == "low";
    // A session attribute, as the others below: left on the live tree, the next save would hold it
    // twice over, in its current snapshot and before masterLocked.
    tree.removeProperty ("latencyMode", nullptr);
    if (lowLatency.exchange (low) != low)
    {
        requestRebuild();
        sendChangeMessage();   // an open settings panel shows the restored mode
    }

    const auto key = tree.getProperty ("presetKey").toString();
    const auto name = tree.getProperty ("presetName").toString();
    tree.removeProperty ("presetKey", nullptr);
    tree.removeProperty ("presetName", nullptr);

    masterLocked = static_cast<bool> (tree.getProperty ("masterLocked", false));
    tree.removeProperty ("masterLocked", nullptr);

    const auto stored = tree.getChildWithName ("Snapshots");
    snapshots.restoreFrom (stored, deferral.texts);
    if (stored.isValid())
        tree.removeChild (stored, nullptr);

    // The PARAMs the reader left as texts, thousands in a session, are applied as such; only a
    // migration that would look at them needs them in the tree.
    if (! migrationPassesOver (deferral.params, version, tree.getChildWithName ("ModulationState")))
    {
        for (size_t i = 0; i < deferral.params.size(); ++i)
            tree.addChild (treeOf (deferral.params[i]), static_cast<int> (i), nullptr);
        deferral.params.clear();
    }
    applyFullState (std::move (tree), deferral.params, true);
    presets.restoreCurrent (key, name);
    applyPendingUpdates();
}

//==============================================================================
// The presets, then Init: the sound of no preset has a program of its own, last, so that the
// presets keep their numbers. Reported as current while no preset is, it lets a host's first choice
// of any preset differ from the current program, which JUCE's VST3 wrapper requires before it
// passes the choice on.
int TolvarAudioProcessor::getNumPrograms()
{
    return presets.programNames()->size() + 1;
}

int TolvarAudioProcessor::getCurrentProgram()
{
    const MessageThreadGuard guard;
    const int initProgram = static_cast<int> (presets.presets.size());
    return juce::isPositiveAndBelow (presets.currentIndex, initProgram) ? presets.currentIndex : initProgram;
}

void TolvarAudioProcessor::setCurrentProgram (int index)
{
    const MessageThreadGuard guard;
    // The host knows its program already. Told of a change anyway, JUCE's VST3 wrapper sends the
    // program back to the host from a thread that is not its message thread, and the host's timer
    // hands it to the plug-in again later, possibly after the host has asked for another one.
    if (index == static_cast<int> (presets.presets.size()))
        presets.loadUndoably (presets.initState, "Init", -1, "Init", false);
    else
        presets.loadPreset (index, false);
    applyPendingUpdates();
}

const juce::String TolvarAudioProcessor::getProgramName (int index)
{
    const auto names = presets.programNames();
    return juce::isPositiveAndBelow (index, names->size()) ? (*names)[index] : juce::String ("Init");
}
} // namespace tolvar
