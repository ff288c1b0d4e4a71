#pragma once

#include "ParameterIds.h"

#include <array>
#include <atomic>
#include <thread>
#include <cstdint>
#include <vector>

namespace tolvar
{
class SlotControls;

// A host-visible proxy that stands for one of the first 24 parameters of its slot's current effect.
class SlotControl : public juce::RangedAudioParameter
{
public:
    SlotControl (const juce::ParameterID& identifier, const juce::String& displayName, int slot, int control);
    ~SlotControl() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    juce::RangedAudioParameter* getBound() const noexcept { return bound.load(); }

    const int slot;
    const int control;

private:
    friend class SlotControls;

    // Takes a value from the binder's side: nothing is forwarded, and listeners hear of a change.
    void show (float newValue);

    // What the host was told of this proxy, or took from it, by value, each with the binding it was
    // for (a binding's number, from 1): a host hands such values back whenever it likes, and one of
    // an earlier binding must not reach the effect bound now.
    static constexpr int rememberedValues = 8;
    void remember (std::uint32_t binding, float newValue) noexcept;
    std::uint32_t bindingTold (float newValue) const noexcept;   // the latest, or 0

    // Whether a value told for an earlier binding may still be on its way back: until the binder's
    // clock has ticked twice since the host was told this binding's value, what it sends of an
    // earlier one is an echo. Hosts hand back what they were told within a block or a tick of their
    // own timer; what comes later is theirs.
    static constexpr std::uint32_t echoTicks = 2;
    bool mayEchoEarlierBindings (const SlotControls& binder, std::uint32_t binding) const noexcept;
    void markAnnounced (const SlotControls& binder, std::uint32_t binding) noexcept;

    std::atomic<float> value { 0.0f };
    std::array<std::atomic<std::uint64_t>, rememberedValues> told {};
    std::atomic<unsigned> nextTold { 0 };
    std::atomic<std::uint64_t> announced { 0 };   // the binding last told of, and the tick it was told at
    // Bound anew, or its value sent back: the host is to be told its value on the message thread.
    std::atomic<bool> unannounced { false };
    // A host write that arrived while nothing could be forwarded: binding passes it on.
    std::atomic<bool> held { false };
    std::atomic<juce::RangedAudioParameter*> bound { nullptr };
    std::atomic<SlotControls*> owner { nullptr };
    const juce::NormalisableRange<float> range { 0.0f, 1.0f };
};

// Binds each slot's 24 proxies to its current effect type and forwards values and gestures both ways.
// A binding to another type is announced to the host as changed parameter info, once for all the
// slots a load or rebuild changes, on the message thread after it: JUCE's VST3 wrapper goes through
// every parameter of the plug-in for each announcement. An offline render binds on its own thread,
// and the host hears of the values there on the message thread, whenever it next runs: by then the
// slot may hold yet another type, so what the host hands back is checked against the binding it
// was told for.
class SlotControls : public juce::AudioProcessorParameter::Listener, private juce::AsyncUpdater
{
public:
    static constexpr int numControls = 24;

    // One effect parameter that can stand behind a proxy: slot, type and position in the type's list.
    struct Place
    {
        int slot = -1, type = -1, index = -1;
    };

    SlotControls (juce::AudioProcessorValueTreeState& hostTree, juce::AudioProcessorValueTreeState& effectTree);
    ~SlotControls() override;

    // Rebinds one slot's proxies to the type its "slot.<n>.type" parameter holds now. The host is
    // told of the new values by announce(), after the caller lets go of its locks.
    void bind (int slot);

    // Tells the host the values of the proxies bound anew since, and of new parameter info. On the
    // message thread or with its lock held: JUCE's wrappers hand those calls straight to the host,
    // and a host waiting on an offline render thread would otherwise stall it.
    void announce();

    // The clock echoes are timed by: the message thread ticks it at a steady pace.
    void tick() noexcept { ++ticks; }

    // Bulk changes hold forwarding off while they set proxies and effect parameters, then bind
    // every slot. Resuming passes on what the host wrote to a proxy after its binding.
    void holdForwarding() noexcept { ++suppress; }
    void resumeForwarding();

    SlotControl* getControl (int slot, int control) const noexcept { return controls[(size_t) slot][(size_t) control]; }

    // Every parameter of a type in a slot, in creation order; empty for type 0.
    const std::vector<juce::RangedAudioParameter*>& parametersOf (int slot, int type) const
    {
        return byType[(size_t) slot][(size_t) type];
    }

    // The type a slot's proxies are bound to, or -1 before the first binding and while binding.
    int getBoundType (int slot) const noexcept { return boundType[(size_t) slot].load(); }

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // Above 0, nothing is forwarded in either direction.
    std::atomic<int> suppress { 0 };
    // The proxy whose value the message thread is telling the host, and that thread: a host's edit
    // controller may hand the value straight back, inside the telling, with the proxy's listener
    // lock held. (No thread_local: its first use on an audio thread may lock in the loader.)
    std::atomic<const SlotControl*> beingAnnounced { nullptr };
    std::atomic<std::thread::id> announcer {};

private:
    friend class SlotControl;

    bool isAnnouncing (const SlotControl& proxy) const noexcept
    {
        return beingAnnounced.load() == &proxy && announcer.load() == std::this_thread::get_id();
    }
    bool forwardsFrom (int slot) const noexcept { return suppress.load() <= 0 && boundType[(size_t) slot].load() >= 0; }
    // The number of the binding a slot holds, or is being given.
    std::uint32_t bindingOf (int slot) const noexcept { return (bindingSequence[(size_t) slot].load() + 1) / 2; }
    // Whether a host write is the host's own value rather than the echo of one told for an earlier
    // binding (see SlotControl::mayEchoEarlierBindings). An echo is dropped, and the host is told the
    // proxy's value again.
    bool takesFromHost (SlotControl& proxy, float newValue) noexcept;
    void handleAsyncUpdate() override;
    static void forward (SlotControl& proxy, float newValue);
    static void passOnHeldWrite (SlotControl& proxy);
    SlotControl* proxyFor (int parameterIndex) const noexcept;

    juce::AudioProcessorValueTreeState* hostTree;
    juce::AudioProcessorValueTreeState* effectTree;
    std::array<std::array<SlotControl*, numControls>, pid::numSlots> controls {};
    std::array<std::array<std::vector<juce::RangedAudioParameter*>, pid::numTypeEntries>, pid::numSlots> byType;
    std::vector<Place> places;
    std::vector<std::unique_ptr<SlotControl>> spares;
    std::array<std::atomic<int>, pid::numSlots> boundType;
    std::array<int, pid::numSlots> lastType;
    // Odd while a slot's proxies are bound to another type; raised twice per new binding.
    std::array<std::atomic<std::uint32_t>, pid::numSlots> bindingSequence;
    std::atomic<bool> announcementsDue { false }, typesChanged { false };
    std::atomic<std::uint32_t> ticks { 0 };

    JUCE_DECLARE_NON_COPYABLE (SlotControls)
};
} // namespace tolvar
