/*
 * Keeps a fixed set of host parameters standing in for whichever effect each slot holds. A host
 * write is checked for echoes, stored in the proxy, then either forwarded to the bound effect
 * parameter or held until a binding or a resume passes it on. Changes on the effect side come in
 * through the listener callbacks and go out through the proxy's own listeners. Binding swaps the
 * targets and only marks what the host must hear, so an announcement has to follow it, and the
 * clock must keep ticking for echoes to expire. The threads meet in atomics, with a binding number
 * per slot telling old values from new.
 */
#include "SlotControls.h"
#include "dsp/ClampedIndex.h"

#include <cstring>
#include <thread>
#include <map>

namespace tolvar
{
namespace
{
    juce::String slotName (int slot) { return "Slot " + juce::String (slot + 1); }

    // Indices count from 0 and names from 1: slot 0, control 0 reads "Slot 1 Control 1".
    juce::String unboundName (int slot, int control)
    {
        return slotName (slot) + " Control " + juce::String (control + 1);
    }

    // A value with the binding it was told for, in one word; 0 is no entry (bindings count from 1).
    std::uint32_t bitsOf (float value) noexcept
    {
        value += 0.0f;   // -0 and +0 are one value
        std::uint32_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    // The binding fills the upper 32 bits and the value's bits the lower. Value 0 told for binding
    // 1 gives 0x100000000, so even a zero value differs from an empty entry.
    std::uint64_t entryOf (std::uint32_t binding, float value) noexcept
    {
        return ((std::uint64_t) binding << 32) | bitsOf (value);
    }

    std::uint32_t bindingOfEntry (std::uint64_t entry) noexcept { return (std::uint32_t) (entry >> 32); }
} // namespace

SlotControl::SlotControl (const juce::ParameterID& identifier, const juce::String& displayName, int slotIndex,
                          int controlIndex)
    : juce::RangedAudioParameter (identifier, displayName), slot (slotIndex), control (controlIndex)
{
}

SlotControl::~SlotControl() = default;

float SlotControl::getValue() const { return value.load(); }

void SlotControl::setValue (float newValue)
{
    // A host may send anything from any thread; NaN means nothing, and the rest lands within 0..1.
    if (! (newValue == newValue))
        return;
    newValue = juce::jlimit (0.0f, 1.0f, newValue);

    auto* binder = owner.load();
    if (binder == nullptr)
    {
        value.store (newValue);
        return;
    }
    // Our own announcement coming back: forwarding it would lock the effect's parameter under the
    // proxy's lock, the opposite order of an effect change shown to the host, and would put back a
    // value the effect may have left since.
    if (binder->isAnnouncing (*this))
        return;
    // This comes before the store, so a dropped echo leaves the proxy's value as it was.
    if (! binder->takesFromHost (*this, newValue))
        return;
    value.store (newValue);
    if (binder->forwardsFrom (slot))
        SlotControls::forward (*this, newValue);
    else
        held.store (true);
}

// The exchange ends the round trip of a host write: setValue stores the value, forward sets the
// effect's parameter, and its listener call arrives here with the value the proxy already holds.
void SlotControl::show (float newValue)
{
    if (value.exchange (newValue) == newValue)
        return;
    auto* binder = owner.load();
    const auto binding = binder != nullptr ? binder->bindingOf (slot) : 0;
    // Noted before the listeners run, because the host may hand the value back from inside that
    // call.
    if (binder != nullptr)
        remember (binding, newValue);
    sendValueChangedMessageToListeners (newValue);
    if (binder != nullptr)
        markAnnounced (*binder, binding);
}

// Until the host has been told of this binding, an echo is possible however long it takes. After
// that the ticks decide: told at tick 10, echoes are still expected at 11 but not at 12. The
// unsigned subtraction stays right when the counter wraps.
bool SlotControl::mayEchoEarlierBindings (const SlotControls& binder, std::uint32_t binding) const noexcept
{
    const auto last = announced.load();
    return bindingOfEntry (last) != binding || binder.ticks.load() - (std::uint32_t) last < echoTicks;
}

void SlotControl::markAnnounced (const SlotControls& binder, std::uint32_t binding) noexcept
{
    announced.store (((std::uint64_t) binding << 32) | binder.ticks.load());
}

// A value already in the table keeps its entry and only has its binding raised, so repeats don't
// push out other values. A new value takes the next place in turn, overwriting what was told eight
// new values ago.
void SlotControl::remember (std::uint32_t binding, float newValue) noexcept
{
    const auto bits = bitsOf (newValue);
    for (auto& entry : told)
    {
        auto now = entry.load();
        if (now == 0 || (std::uint32_t) now != bits)
            continue;
        // A failed exchange reloads the entry, so the loop stops once another thread has put in an
        // equal or later binding.
        while (bindingOfEntry (now) < binding && ! entry.compare_exchange_weak (now, entryOf (binding, newValue)))
        {
        }
        return;
    }
    told[(size_t) (nextTold.fetch_add (1) % rememberedValues)].store (entryOf (binding, newValue));
}

// Matches on exact bits, so a value the host has rounded counts as never told and gives 0.
std::uint32_t SlotControl::bindingTold (float newValue) const noexcept
{
    const auto bits = bitsOf (newValue);
    std::uint32_t latest = 0;
    for (const auto& entry : told)
    {
        const auto now = entry.load();
        if (now != 0 && (std::uint32_t) now == bits)
            latest = std::max (latest, bindingOfEntry (now));
    }
    return latest;
}

float SlotControl::getDefaultValue() const
{
    auto* target = bound.load();
    return target != nullptr ? target->getDefaultValue() : 0.0f;
}

juce::String SlotControl::getName (int maximumStringLength) const
{
    if (maximumStringLength <= 0)
        return {};

    auto* target = bound.load();
    const auto composed = target != nullptr ? slotName (slot) + " " + target->getName (128) : unboundName (slot, control);
    return composed.substring (0, maximumStringLength);
}

juce::String SlotControl::getLabel() const
{
    auto* target = bound.load();
    return target != nullptr ? target->getLabel() : juce::String();
}

juce::String SlotControl::getText (float normalisedValue, int maximumStringLength) const
{
    auto* target = bound.load();
    return target != nullptr ? target->getText (normalisedValue, maximumStringLength) : juce::String ("-");
}

// With nothing bound the text is read as a plain number: "0.4" gives 0.4, "7" gives 1, and text
// without a number gives 0.
float SlotControl::getValueForText (const juce::String& text) const
{
    if (auto* target = bound.load())
        return target->getValueForText (text);
    return juce::jlimit (0.0f, 1.0f, static_cast<float> (text.getDoubleValue()));
}

SlotControls::SlotControls (juce::AudioProcessorValueTreeState& host, juce::AudioProcessorValueTreeState& effects)
    : hostTree (&host), effectTree (&effects)
{
    for (auto& type : boundType)
        type.store (-1);
    // Starting at 2 makes the first number (2 + 1) / 2 = 1, since 0 means no entry. The first
    // change of type takes the count to 3 and then 4, and both give binding 2.
    for (auto& sequence : bindingSequence)
        sequence.store (2);
    // No type is -1, so a slot's first binding counts as a change even when it is to type 0.
    lastType.fill (-1);

    for (int slot = 0; slot < pid::numSlots; ++slot)
    {
        for (int control = 0; control < numControls; ++control)
        {
            auto* proxy = dynamic_cast<SlotControl*> (host.getParameter (pid::slotControlID (slot, control)));
            // The host layout creates every proxy; should one be missing, a private spare keeps the
            // table free of null pointers.
            jassert (proxy != nullptr);
            if (proxy == nullptr)
            {
                spares.push_back (std::make_unique<SlotControl> (juce::ParameterID { pid::slotControlID (slot, control), 1 },
                                                                 unboundName (slot, control), slot, control));
                proxy = spares.back().get();
            }
            proxy->owner.store (this);
            controls[(size_t) slot][(size_t) control] = proxy;
        }
    }

    std::map<juce::String, int> typeOfKey;
    for (int type = 1; type <= pid::numEffectTypes; ++type)
        typeOfKey[pid::effectKeys[type - 1]] = type;

    const auto& parameters = effects.processor.getParameters();
    // Indexed by the effect parameter's own index. Entries left at slot -1 have no proxy.
    places.assign ((size_t) parameters.size(), Place {});

    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        juce::StringArray tokens;
        tokens.addTokens (ranged->getParameterID(), ".", "");
        if (tokens.size() < 3)
            continue;

        // The ID's first three parts are "slot", the slot's index from 0 and the effect's key.
        // Parameters that don't fit are left out of the lists.
        const int slot = tokens[0] == "slot" ? tokens[1].getIntValue() : -1;
        const auto found = typeOfKey.find (tokens[2]);
        if (slot < 0 || slot >= pid::numSlots || found == typeOfKey.end())
            continue;

        auto& list = byType[(size_t) slot][(size_t) found->second];
        const int position = (int) list.size();
        // Parameters from the 25th on join the type's list but get no place and no listener, as no
        // proxy can stand for them.
        if (position < numControls)
        {
            places[(size_t) ranged->getParameterIndex()] = { slot, found->second, position };
            ranged->addListener (this);
        }
        list.push_back (ranged);
    }
}

SlotControls::~SlotControls()
{
    cancelPendingUpdate();
    // Goes through every parameter, as removing a listener that was never added does nothing.
    for (auto* parameter : effectTree->processor.getParameters())
        parameter->removeListener (this);

    // The host's proxies are not owned here. With no owner, a later setValue only stores its
    // value.
    for (auto& slotControls : controls)
        for (auto* proxy : slotControls)
            proxy->owner.store (nullptr);
}

// Two bindings of one slot must not overlap: lastType is a plain int, and the sequence is odd only
// while a single one is under way.
void SlotControls::bind (int slot)
{
    auto& bindingType = boundType[(size_t) slot];
    // From here until the new type is stored, host writes are held and effect changes find no
    // proxy, so neither side sees a half-made binding.
    bindingType.exchange (-1);

    int type = 0;
    if (auto* raw = hostTree->getRawParameterValue (pid::slotTypeID (slot)))
        type = dsp::roundedIndex (raw->load(), 0, pid::numEffectTypes);

    const bool retyped = lastType[(size_t) slot] != type;
    lastType[(size_t) slot] = type;
    auto& sequence = bindingSequence[(size_t) slot];
    // Raised before any target changes, so a host write arriving during the swap is already judged
    // against the new binding's number. Rebinding to the same type keeps the number.
    if (retyped)
        sequence.fetch_add (1);

    // Host threads may write the proxies meanwhile. A write before a proxy takes its new parameter's
    // value gives way to it, which the host then hears of; a later one reaches the parameter.
    const auto& list = byType[(size_t) slot][(size_t) type];
    auto& proxies = controls[(size_t) slot];
    bool changed = false;
    for (int control = 0; control < numControls; ++control)
    {
        auto* proxy = proxies[(size_t) control];
        auto* target = control < (int) list.size() ? list[(size_t) control] : nullptr;
        // Cleared before the new target goes in: a write held earlier was meant for the old
        // parameter and must not reach this one.
        proxy->held.store (false);
        proxy->bound.store (target);
        const float shown = target != nullptr ? target->getValue() : 0.0f;
        // After a change of type even an equal value is announced, since echoes stay possible
        // until the host has been told of the new binding.
        if (proxy->value.exchange (shown) != shown || retyped)
        {
            proxy->unannounced.store (true);
            changed = true;
        }
    }

    if (retyped)
        sequence.fetch_add (1);
    // Stored before the held writes are passed on, so that a write arriving after this forwards
    // itself unless forwarding is suppressed.
    bindingType.exchange (type);
    for (auto* proxy : proxies)
        passOnHeldWrite (*proxy);

    // Set before announcementsDue, which announce() checks first. The other way round, an
    // announcement in between could use up the due flag and miss the change of type.
    if (retyped)
        typesChanged.store (true);
    if (changed || retyped)
        announcementsDue.store (true);
}

void SlotControls::announce()
{
    // Cleared before the scan, so a binding that ends during it raises the flag again for the next
    // call.
    if (! announcementsDue.exchange (false))
        return;

    for (int slot = 0; slot < pid::numSlots; ++slot)
    {
        auto& sequence = bindingSequence[(size_t) slot];
        for (auto* proxy : controls[(size_t) slot])
        {
            if (! proxy->unannounced.exchange (false))
                continue;
            // A binding under way on the render thread, or made while the value was read: the
            // next announcement tells the new binding's value.
            const auto before = sequence.load();
            const float shown = proxy->value.load();
            if ((before & 1u) != 0 || sequence.load() != before)
            {
                proxy->unannounced.store (true);
                announcementsDue.store (true);
                continue;
            }
            proxy->remember ((before + 1) / 2, shown);
            // The thread is stored before the proxy because isAnnouncing reads them in the
            // opposite order: whoever sees this proxy also sees this thread.
            announcer.store (std::this_thread::get_id());
            beingAnnounced.store (proxy);
            proxy->sendValueChangedMessageToListeners (shown);
            beingAnnounced.store (nullptr);
            // Marked after the listeners return, so the echo ticks count from the end of the
            // telling.
            proxy->markAnnounced (*this, (before + 1) / 2);
        }
    }

    if (typesChanged.exchange (false))
        triggerAsyncUpdate();
}

// Say 0.5 was told for binding 2 and the slot is now at 3. While echoes are possible 0.5 is
// dropped, but 0.6, never told, is taken. Had 0.5 been told for 3 as well, its entry would read 3
// and it would pass.
bool SlotControls::takesFromHost (SlotControl& proxy, float newValue) noexcept
{
    const auto binding = bindingOf (proxy.slot);
    const auto told = proxy.bindingTold (newValue);
    if (told != 0 && told < binding && proxy.mayEchoEarlierBindings (*this, binding))
    {
        proxy.unannounced.store (true);
        announcementsDue.store (true);
        return false;
    }
    // The host's own value is remembered too, as it may come back after a later binding.
    proxy.remember (binding, newValue);
    return true;
}

void SlotControls::handleAsyncUpdate()
{
    hostTree->processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withParameterInfoChanged (true));
}

// Holds nest: only the call that brings the count to 0 passes on the held writes.
void SlotControls::resumeForwarding()
{
    if (--suppress > 0)
        return;
    for (auto& proxies : controls)
        for (auto* proxy : proxies)
            passOnHeldWrite (*proxy);
}

void SlotControls::forward (SlotControl& proxy, float newValue)
{
    auto* target = proxy.bound.load();
    // An equal value stops here, so the effect's listeners aren't called for nothing.
    if (target == nullptr || target->getValue() == newValue)
        return;

    target->setValue (newValue);
    target->sendValueChangedMessageToListeners (newValue);
}

// Taking the flag with an exchange lets one caller pass the write on. If 0.3 is being forwarded
// when the host writes 0.7, the second read differs, 0.7 is forwarded as well, and the loop ends
// when the value reads the same again.
void SlotControls::passOnHeldWrite (SlotControl& proxy)
{
    if (! proxy.held.exchange (false))
        return;
    // A host write landing meanwhile forwards itself; reading again until the value stays put
    // leaves the parameter on the last one whichever order the two take.
    for (float v = proxy.value.load();;)
    {
        forward (proxy, v);
        const float now = proxy.value.load();
        if (now == v)
            return;
        v = now;
    }
}

// Finds a proxy only while its slot is bound to the parameter's own type. Changes to the
// parameters of a slot's other types stay unseen by the host, as do those made during a binding,
// when the bound type is -1.
SlotControl* SlotControls::proxyFor (int parameterIndex) const noexcept
{
    if (parameterIndex < 0 || suppress.load() > 0 || parameterIndex >= (int) places.size())
        return nullptr;

    const auto& place = places[(size_t) parameterIndex];
    if (place.slot < 0 || boundType[(size_t) place.slot].load() != place.type)
        return nullptr;

    return controls[(size_t) place.slot][(size_t) place.index];
}

void SlotControls::parameterValueChanged (int parameterIndex, float newValue)
{
    if (auto* proxy = proxyFor (parameterIndex))
        proxy->show (newValue);
}

void SlotControls::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    auto* proxy = proxyFor (parameterIndex);
    if (proxy == nullptr)
        return;

    if (gestureIsStarting)
        proxy->beginChangeGesture();
    else
        proxy->endChangeGesture();
}
} // namespace tolvar
