#pragma once

#include "ParameterIds.h"

#include <array>
#include <atomic>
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

    std::atomic<float> value { 0.0f };
    // A host write that arrived while nothing could be forwarded: binding passes it on.
    std::atomic<bool> held { false };
    std::atomic<juce::RangedAudioParameter*> bound { nullptr };
    std::atomic<SlotControls*> owner { nullptr };
    const juce::NormalisableRange<float> range { 0.0f, 1.0f };
};

// Binds each slot's 24 proxies to its current effect type and forwards values and gestures both ways.
// A binding to another type is announced to the host as changed parameter info, once for all the
// slots a load or rebuild changes, on the message thread after it: JUCE's VST3 wrapper goes through
// every parameter of the plug-in for each announcement.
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

    // Rebinds one slot's proxies to the type its "slot.<n>.type" parameter holds now.
    void bind (int slot);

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

private:
    friend class SlotControl;

    bool forwardsFrom (int slot) const noexcept { return suppress.load() <= 0 && boundType[(size_t) slot].load() >= 0; }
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

    JUCE_DECLARE_NON_COPYABLE (SlotControls)
};
} // namespace tolvar
