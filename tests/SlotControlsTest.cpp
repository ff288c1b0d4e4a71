#include "PluginProcessor.h"
#include "SlotControls.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <utility>

namespace tolvar
{
namespace
{
// Counts what a host would see of the processor: parameter-info announcements.
struct HostDisplayCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        ++changes;
        if (details.parameterInfoChanged && ! details.latencyChanged && ! details.programChanged
            && ! details.nonParameterStateChanged)
            ++parameterInfoChanges;
    }

    int changes = 0, parameterInfoChanges = 0;
};

// Counts the value and gesture notifications of one parameter.
struct ParameterWatcher : juce::AudioProcessorParameter::Listener
{
    explicit ParameterWatcher (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterWatcher() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override
    {
        ++values;
        lastValue = value;
    }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int values = 0, begins = 0, ends = 0;
    float lastValue = -1.0f;
};

constexpr int comp = 6, autopan = 21, valve = 87;

// A small effect tree: three compressor parameters and 30 auto-pan parameters in slot 0, one filter
// parameter in slot 1, and identifiers that belong to no slot's effect.
juce::AudioProcessorValueTreeState::ParameterLayout makeEffectLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    auto addFloat = [&layout] (const juce::String& identifier, const juce::String& name, float defaultValue,
                               const juce::String& label = {})
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { identifier, 1 }, name, juce::NormalisableRange<float> (0.0f, 10.0f), defaultValue,
            juce::AudioParameterFloatAttributes().withLabel (label)));
    };

    addFloat ("slot.9.comp.threshold", "Out Of Range", 1.0f);
    addFloat ("slot.0.unknown.amount", "Unknown Key", 1.0f);
    addFloat ("slot.0", "Too Short", 1.0f);
    addFloat ("slot.0.comp.threshold", "Comp Threshold", 2.0f, "dB");
    addFloat ("slot.0.comp.ratio", "Comp Ratio", 5.0f);
    layout.add (std::make_unique<SnappedBool> (juce::ParameterID { "slot.0.comp.enabled", 1 }, "Comp On", true));
    for (int i = 0; i < 30; ++i)
        addFloat ("slot.0.autopan.p" + juce::String (i), "Pan " + juce::String (i), 1.0f);
    addFloat ("slot.1.filterclean.cutoff", "Filter Cutoff", 4.0f, "Hz");
    return layout;
}

struct Trees
{
    Trees() { host.addListener (&display); }
    ~Trees() { host.removeListener (&display); }

    void setType (int slot, float type)
    {
        hostTree.getRawParameterValue (pid::slotTypeID (slot))->store (type);
        controls->bind (slot);
        controls->announce();
    }

    juce::RangedAudioParameter& effect (const char* identifier) { return *effectTree.getParameter (identifier); }
    SlotControl& proxy (int slot, int control) { return *controls->getControl (slot, control); }

    EffectParameterHost effects;
    juce::AudioProcessorValueTreeState effectTree { effects, nullptr, "TolvarEffects", makeEffectLayout() };
    EffectParameterHost host;
    juce::AudioProcessorValueTreeState hostTree { host, nullptr, "TolvarState", TolvarAudioProcessor::makeParameterLayout() };
    HostDisplayCounter display;
    std::unique_ptr<SlotControls> controls = std::make_unique<SlotControls> (hostTree, effectTree);
};

TEST (SlotControls, UnboundProxiesAnswerNeutrally)
{
    Trees trees;
    trees.setType (2, 0.0f);
    for (int control = 0; control < 24; ++control)
    {
        auto& proxy = trees.proxy (2, control);
        EXPECT_EQ (proxy.getBound(), nullptr);
        EXPECT_EQ (proxy.getValue(), 0.0f);
        EXPECT_EQ (proxy.getDefaultValue(), 0.0f);
        EXPECT_EQ (proxy.getName (100), "Slot 3 Control " + juce::String (control + 1));
        EXPECT_EQ (proxy.getLabel(), "");
        EXPECT_EQ (proxy.getText (0.5f, 100), "-");
    }

    auto& proxy = trees.proxy (2, 0);
    EXPECT_FLOAT_EQ (proxy.getValueForText ("0.25"), 0.25f);
    EXPECT_FLOAT_EQ (proxy.getValueForText ("7"), 1.0f);
    EXPECT_FLOAT_EQ (proxy.getValueForText ("-3"), 0.0f);
    EXPECT_EQ (proxy.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
    EXPECT_FALSE (proxy.isDiscrete());
    EXPECT_FALSE (proxy.isBoolean());
}

TEST (SlotControls, BindingFollowsTheSlotTypeInCreationOrder)
{
    Trees trees;
    trees.effect ("slot.0.comp.ratio").setValueNotifyingHost (0.8f);
    trees.proxy (0, 5).setValue (0.4f); // left over from an earlier type
    trees.setType (0, (float) comp);

    EXPECT_EQ (trees.controls->getBoundType (0), comp);
    EXPECT_EQ (trees.controls->parametersOf (0, comp).size(), 3u);
    EXPECT_EQ (trees.controls->parametersOf (0, autopan).size(), 30u);
    EXPECT_TRUE (trees.controls->parametersOf (0, 0).empty());

    auto& threshold = trees.proxy (0, 0);
    EXPECT_EQ (threshold.getBound(), &trees.effect ("slot.0.comp.threshold"));
    EXPECT_EQ (threshold.getName (128), "Slot 1 Comp Threshold");
    EXPECT_EQ (threshold.getName (6), "Slot 1");
    EXPECT_EQ (threshold.getName (0), "");
    EXPECT_EQ (threshold.getLabel(), "dB");
    EXPECT_FLOAT_EQ (threshold.getDefaultValue(), 0.2f);
    EXPECT_EQ (threshold.getText (0.5f, 100), trees.effect ("slot.0.comp.threshold").getText (0.5f, 100));
    EXPECT_FLOAT_EQ (threshold.getValueForText ("7"), 0.7f);
    EXPECT_FLOAT_EQ (trees.proxy (0, 1).getValue(), 0.8f);
    EXPECT_EQ (trees.proxy (0, 2).getName (100), "Slot 1 Comp On");

    for (int control = 3; control < 24; ++control)
    {
        EXPECT_EQ (trees.proxy (0, control).getBound(), nullptr);
        EXPECT_EQ (trees.proxy (0, control).getValue(), 0.0f);
    }
}

TEST (SlotControls, TypeValuesAreRoundedAndClamped)
{
    Trees trees;
    const std::pair<float, int> cases[] = { { 87.6f, valve }, { 200.0f, valve }, { -0.4f, 0 }, { 5.6f, comp }, { 20.5f, 20 } };
    for (const auto& [value, type] : cases)
    {
        trees.setType (0, value);
        EXPECT_EQ (trees.controls->getBoundType (0), type) << value;
    }
}

// The host hears of new parameter info on the message thread, once for every change of type
// that bindings made since it last heard.
TEST (SlotControls, HostIsToldOnceOnlyWhenTypesChange)
{
    Trees trees;
    const auto announced = [&trees] {
        EXPECT_TRUE (test::pumpPostedMessages());
        return trees.display.parameterInfoChanges;
    };
    trees.setType (0, (float) comp);
    EXPECT_EQ (trees.display.parameterInfoChanges, 0);
    EXPECT_EQ (announced(), 1); // the first binding always announces
    trees.setType (0, (float) comp);
    EXPECT_EQ (announced(), 1);
    trees.setType (0, (float) autopan);
    EXPECT_EQ (announced(), 2);
    trees.setType (0, (float) comp);
    trees.setType (1, (float) valve);
    trees.setType (0, (float) autopan);
    EXPECT_EQ (announced(), 3);
    EXPECT_EQ (trees.display.changes, trees.display.parameterInfoChanges);
}

TEST (SlotControls, ValuesCrossOnceInEachDirection)
{
    Trees trees;
    trees.setType (0, (float) comp);
    auto& effect = trees.effect ("slot.0.comp.threshold");
    auto& proxy = trees.proxy (0, 0);
    ParameterWatcher effectSide (effect), proxySide (proxy);

    proxy.setValueNotifyingHost (0.7f);
    EXPECT_FLOAT_EQ (effect.getValue(), 0.7f);
    EXPECT_FLOAT_EQ (trees.effectTree.getRawParameterValue ("slot.0.comp.threshold")->load(), 7.0f);
    EXPECT_EQ (effectSide.values, 1);
    EXPECT_EQ (proxySide.values, 1);

    // A value the effect already holds causes no change on its side.
    proxy.setValueNotifyingHost (0.7f);
    EXPECT_EQ (effectSide.values, 1);

    effect.setValueNotifyingHost (0.3f);
    EXPECT_FLOAT_EQ (proxy.getValue(), 0.3f);
    EXPECT_EQ (proxySide.values, 3);
    EXPECT_FLOAT_EQ (proxySide.lastValue, 0.3f);
    EXPECT_EQ (effectSide.values, 2);

    effect.beginChangeGesture();
    effect.endChangeGesture();
    EXPECT_EQ (proxySide.begins, 1);
    EXPECT_EQ (proxySide.ends, 1);

    // Gestures go from effects to proxies only.
    proxy.beginChangeGesture();
    proxy.endChangeGesture();
    EXPECT_EQ (effectSide.begins, 1);
    EXPECT_EQ (proxySide.begins, 2);
}

// Hosts set proxies from their audio thread, and effect parameters change there under modulation.
TEST (SlotControls, ForwardingAllocatesNothing)
{
    Trees trees;
    trees.setType (0, (float) comp);
    auto& effect = trees.effect ("slot.0.comp.ratio");
    auto& proxy = trees.proxy (0, 1);

    test::AllocationCounter allocations;
    for (int i = 1; i <= 32; ++i)
    {
        proxy.setValue ((float) i / 64.0f);
        effect.setValueNotifyingHost ((float) i / 40.0f);
        effect.beginChangeGesture();
        effect.endChangeGesture();
    }
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_FLOAT_EQ (proxy.getValue(), 32.0f / 40.0f);
}

TEST (SlotControls, NothingCrossesWhileSuppressedOrForAnotherType)
{
    Trees trees;
    trees.setType (0, (float) comp);
    auto& effect = trees.effect ("slot.0.comp.threshold");
    auto& proxy = trees.proxy (0, 0);
    const float effectValue = effect.getValue();

    trees.controls->suppress.fetch_add (1);
    proxy.setValue (0.9f);
    EXPECT_FLOAT_EQ (proxy.getValue(), 0.9f);
    EXPECT_FLOAT_EQ (effect.getValue(), effectValue);
    effect.setValueNotifyingHost (0.1f);
    EXPECT_FLOAT_EQ (proxy.getValue(), 0.9f);
    trees.controls->suppress.fetch_sub (1);

    // The binding afterwards brings the proxy to its parameter.
    trees.controls->bind (0);
    EXPECT_FLOAT_EQ (proxy.getValue(), 0.1f);

    // The slot now holds another type: the compressor no longer reaches the proxies.
    trees.setType (0, (float) autopan);
    const float panValue = proxy.getValue();
    effect.setValueNotifyingHost (0.6f);
    EXPECT_FLOAT_EQ (proxy.getValue(), panValue);
}

// The host hears of a binding once every proxy has its new parameter: a write it makes on hearing
// of any of them reaches the new parameter, or the host and the saved state disagree from then on.
TEST (SlotControls, HostWritesOnHearingOfABindingReachTheNewParameter)
{
    struct WriteOnChange : juce::AudioProcessorParameter::Listener
    {
        WriteOnChange (SlotControl& watchedProxy, SlotControl& writtenProxy, float valueToWrite)
            : watched (watchedProxy), written (writtenProxy), value (valueToWrite)
        {
            watched.addListener (this);
        }
        ~WriteOnChange() override { watched.removeListener (this); }
        void parameterValueChanged (int, float) override
        {
            if (std::exchange (armed, false))
                written.setValueNotifyingHost (value);
        }
        void parameterGestureChanged (int, bool) override {}

        SlotControl& watched;
        SlotControl& written;
        const float value;
        bool armed = true;
    };

    // Proxies are announced in order: the threshold's before the ratio's.
    struct Case
    {
        int watched, written;
        const char* parameter;
    };
    const Case cases[] = {
        { 1, 0, "slot.0.comp.threshold" }, // after the threshold's proxy was announced
        { 0, 1, "slot.0.comp.ratio" },     // before the ratio's was
    };
    for (const auto& c : cases)
    {
        Trees trees;
        trees.effect ("slot.0.comp.threshold").setValueNotifyingHost (0.6f);
        trees.effect ("slot.0.comp.ratio").setValueNotifyingHost (0.5f);
        WriteOnChange host (trees.proxy (0, c.watched), trees.proxy (0, c.written), 0.9f);
        trees.setType (0, (float) comp);
        EXPECT_FLOAT_EQ (trees.effect (c.parameter).getValue(), 0.9f) << c.parameter;
        EXPECT_FLOAT_EQ (trees.proxy (0, c.written).getValue(), 0.9f) << c.parameter;
    }
    {
        // Between a bulk change's bindings and its end.
        Trees trees;
        trees.controls->holdForwarding();
        trees.setType (0, (float) comp);
        trees.proxy (0, 0).setValueNotifyingHost (0.4f);
        EXPECT_FLOAT_EQ (trees.effect ("slot.0.comp.threshold").getValue(), 0.2f);
        trees.controls->resumeForwarding();
        EXPECT_FLOAT_EQ (trees.effect ("slot.0.comp.threshold").getValue(), 0.4f);
    }
}

// A host hands back what it was told of a proxy: offline, JUCE's VST3 hosting does so on its message
// thread while the render has bound the slot's proxies to another type since. Until shortly after
// the host was told the binding's values (two ticks of the binder's clock), a value told for an
// earlier binding is such an echo: it never reaches the effect bound now, and the host is told the
// proxy's value again. Anything else the host sends gets through, and so does everything later.
TEST (SlotControls, ValuesToldForAnEarlierBindingNeverReachTheNextOne)
{
    struct Write
    {
        float value;
        int ticksBefore;
        bool lands;
    };
    struct Case
    {
        const char* name;
        std::vector<Write> writes;   // to the threshold's proxy
    };
    // The slot was empty (0), then held the auto-pan (its first parameter at 0.25), then the
    // compressor (threshold at 0.6).
    const Case cases[] = {
        { "the auto-pan's value", { { 0.25f, 0, false } } },
        { "the empty slot's value", { { 0.0f, 1, false } } },
        { "the compressor's own, a value of the host's, then the auto-pan's",
          { { 0.6f, 0, true }, { 0.7f, 0, true }, { 0.25f, 0, false } } },
        { "the auto-pan's value two ticks after the host heard of the compressor", { { 0.25f, 2, true } } },
    };
    for (const auto& c : cases)
    {
        Trees trees;
        trees.effect ("slot.0.autopan.p0").setValueNotifyingHost (0.25f);
        trees.effect ("slot.0.comp.threshold").setValueNotifyingHost (0.6f);
        trees.setType (0, 0.0f);
        trees.setType (0, (float) autopan);
        trees.setType (0, (float) comp);
        auto& proxy = trees.proxy (0, 0);
        auto& threshold = trees.effect ("slot.0.comp.threshold");
        ParameterWatcher told (proxy);

        float expected = 0.6f;
        for (const auto& write : c.writes)
        {
            for (int t = 0; t < write.ticksBefore; ++t)
                trees.controls->tick();
            proxy.setValueNotifyingHost (write.value);
            expected = write.lands ? write.value : expected;
            EXPECT_FLOAT_EQ (threshold.getValue(), expected) << c.name << ", writing " << write.value;
            EXPECT_FLOAT_EQ (proxy.getValue(), expected) << c.name << ", writing " << write.value;
            if (! write.lands)
            {
                trees.controls->announce();
                EXPECT_FLOAT_EQ (told.lastValue, expected) << c.name << ": the host is told the proxy's value again";
            }
        }
    }

    // What the host gave one binding is as much that binding's as what it was told.
    Trees trees;
    trees.effect ("slot.0.autopan.p0").setValueNotifyingHost (0.25f);
    trees.setType (0, (float) comp);
    trees.proxy (0, 0).setValueNotifyingHost (0.7f);
    trees.setType (0, (float) autopan);
    trees.proxy (0, 0).setValueNotifyingHost (0.7f);
    EXPECT_FLOAT_EQ (trees.effect ("slot.0.comp.threshold").getValue(), 0.7f);
    EXPECT_FLOAT_EQ (trees.effect ("slot.0.autopan.p0").getValue(), 0.25f);
}

// A host's edit controller may hand a value straight back while it is being told it, inside the
// telling. Meanwhile the effect may have moved (a block on another thread): the value handed back
// must not put the effect back, nor take the effect's parameter while the proxy is telling.
TEST (SlotControls, AValueHandedBackInsideItsAnnouncementLeavesTheEffectAlone)
{
    struct EchoingHost : juce::AudioProcessorParameter::Listener
    {
        EchoingHost (SlotControl& p, juce::RangedAudioParameter& e) : proxy (p), effect (e) { proxy.addListener (this); }
        ~EchoingHost() override { proxy.removeListener (this); }
        void parameterValueChanged (int, float value) override
        {
            if (! std::exchange (armed, false))
                return;
            effect.setValueNotifyingHost (0.3f);
            proxy.setValue (value);
        }
        void parameterGestureChanged (int, bool) override {}

        SlotControl& proxy;
        juce::RangedAudioParameter& effect;
        bool armed = true;
    };

    Trees trees;
    auto& threshold = trees.effect ("slot.0.comp.threshold");
    threshold.setValueNotifyingHost (0.6f);
    EchoingHost host (trees.proxy (0, 0), threshold);
    trees.setType (0, (float) comp);
    EXPECT_FALSE (host.armed) << "the host was told nothing";
    EXPECT_FLOAT_EQ (threshold.getValue(), 0.3f);
    EXPECT_FLOAT_EQ (trees.proxy (0, 0).getValue(), 0.3f);

    // Outside the telling, the same value is the host's own and lands.
    trees.proxy (0, 0).setValueNotifyingHost (0.6f);
    EXPECT_FLOAT_EQ (threshold.getValue(), 0.6f);
}

TEST (SlotControls, OnlyTheFirstTwentyFourParametersReachProxies)
{
    Trees trees;
    trees.setType (0, (float) autopan);
    EXPECT_EQ (trees.proxy (0, 23).getBound(), &trees.effect ("slot.0.autopan.p23"));

    std::vector<std::unique_ptr<ParameterWatcher>> watchers;
    for (int control = 0; control < 24; ++control)
        watchers.push_back (std::make_unique<ParameterWatcher> (trees.proxy (0, control)));

    for (int i = 24; i < 30; ++i)
        trees.effect (("slot.0.autopan.p" + juce::String (i)).toRawUTF8()).setValueNotifyingHost (0.95f);

    for (const auto& watcher : watchers)
        EXPECT_EQ (watcher->values, 0);
}

TEST (SlotControls, ProxiesOutliveTheBinder)
{
    Trees trees;
    trees.setType (1, 2.0f);
    auto& proxy = trees.proxy (1, 0);
    auto& cutoff = trees.effect ("slot.1.filterclean.cutoff");
    const float before = cutoff.getValue();

    trees.controls.reset();
    proxy.setValue (0.9f);
    EXPECT_FLOAT_EQ (proxy.getValue(), 0.9f);
    EXPECT_FLOAT_EQ (cutoff.getValue(), before);
    cutoff.setValueNotifyingHost (0.2f);
    EXPECT_FLOAT_EQ (proxy.getValue(), 0.9f);
}
} // namespace
} // namespace tolvar
