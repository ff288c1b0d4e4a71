/*
 * Builds two small parameter trees and a ModulationEngine over them, so tests can drive the engine
 * without the whole plugin. A test changes a parameter through its tree with set, then reads what
 * the engine holds for the same identifier with value or index. Each tree has its own processor,
 * and the engine is made last and destroyed first.
 */
#pragma once

#include "LFO.h"
#include "ModulationEngine.h"
#include "ParameterIds.h"
#include "SlotEnvelope.h"
#include "support/ParameterLayoutFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tolvar::test
{
// Small host and effect trees with the identifiers the engine binds: every slot's own settings,
// the slot envelopes, the LFOs and the magnitude, and a handful of effect parameters per slot.
class ModulationTrees
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using Range = juce::NormalisableRange<float>;

    // Passing false leaves the "magnitude" parameter out of the host tree, for a test of an engine
    // bound without it.
    explicit ModulationTrees (bool withMagnitude = true)
    {
        hostTree = std::make_unique<juce::AudioProcessorValueTreeState> (hostProcessor, nullptr, "Host",
                                                                          makeHostLayout (withMagnitude));
        effectTree = std::make_unique<juce::AudioProcessorValueTreeState> (effectProcessor, nullptr, "Effects",
                                                                            makeEffectLayout());
        engine = std::make_unique<ModulationEngine> (*hostTree, *effectTree, tempo);
    }

    ~ModulationTrees()
    {
        // The engine goes while both trees and the tempo it was built on still exist. The
        // declaration order below has the same effect; the explicit reset keeps it true if the
        // members are moved.
        engine.reset();
    }

    static Layout makeHostLayout (bool withMagnitude)
    {
        Layout layout;
        if (withMagnitude)
            layout.add (floatParameter ("magnitude", Range (0.0f, 100.0f), 100.0f));
        for (int n = 0; n < pid::numSlots; ++n)
        {
            // The range includes both ends, so the type takes numEffectTypes + 1 values, with 0 as
            // the default.
            layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { pid::slotTypeID (n), 1 },
                                                                   pid::slotTypeID (n), 0, pid::numEffectTypes, 0));
            layout.add (std::make_unique<SnappedBool> (juce::ParameterID { pid::slotEnabledID (n), 1 },
                                                       pid::slotEnabledID (n), true));
            layout.add (floatParameter (pid::slotMixID (n), Range (0.0f, 100.0f), 100.0f));
            layout.add (floatParameter (pid::slotGlideID (n), Range (0.0f, 2000.0f), 0.0f));
            layout.add (floatParameter (pid::slotStereoID (n), Range (-100.0f, 100.0f), 0.0f));
            layout.add (floatParameter (pid::slotDriftID (n), Range (0.0f, 100.0f), 0.0f));
            SlotEnvelope::addParameters (layout, n, 0);
            SlotEnvelope::addParameters (layout, n, 1);
        }
        for (int i = 0; i < 8; ++i)
            LFO::addParameters (layout, i);
        // A second pass over the slots, because parameters are created in the order they are
        // added: these come after all the LFOs, not beside their slot's first envelope parameters.
        for (int n = 0; n < pid::numSlots; ++n)
        {
            SlotEnvelope::addLaterParameters (layout, n, 0);
            SlotEnvelope::addLaterParameters (layout, n, 1);
        }
        return layout;
    }

    static Layout makeEffectLayout()
    {
        Layout layout;
        for (int n = 0; n < pid::numSlots; ++n)
        {
            const auto ladder = pid::effectPrefix (n, pid::FilterLadder);
            // The skew of 0.25 gives the low end most of the travel: normalised 0.5 is 20 + 19980
            // * 0.5^4 = 1268.75, not the 10010 of a linear range.
            layout.add (floatParameter (ladder + "cutoff", Range (20.0f, 20000.0f, 0.0f, 0.25f), 1000.0f));
            layout.add (floatParameter (ladder + "resonance", Range (0.0f, 1.0f), 0.2f));
            layout.add (std::make_unique<SnappedBool> (juce::ParameterID { ladder + "enabled", 1 }, ladder + "enabled", true));
            const auto delay = pid::effectPrefix (n, pid::Delay);
            layout.add (floatParameter (delay + "time", Range (1.0f, 2000.0f, 0.01f, 0.4f), 250.0f));
            layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { delay + "mode", 1 }, delay + "mode",
                                                                      juce::StringArray { "Stereo", "Ping-Pong" }, 0));
            const auto pitch = pid::effectPrefix (n, pid::Pitch);
            layout.add (floatParameter (pitch + "pitch", Range (-24.0f, 24.0f), 0.0f));
            const auto shift = pid::effectPrefix (n, pid::SpShift);
            layout.add (floatParameter (shift + "scale", Range (0.25f, 4.0f), 1.0f));
        }
        layout.add (floatParameter ("slot.0.legacy.amount", Range (0.0f, 1.0f), 0.5f));
        return layout;
    }

    // The identifier doubles as the displayed name, and the version hint is 1. The default is in
    // real units, like the range.
    static std::unique_ptr<juce::AudioParameterFloat> floatParameter (const juce::String& id, Range range, float defaultValue)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, range, defaultValue);
    }

    // Sets a parameter of either tree in its real units, as the host would; false when neither has it.
    bool set (const juce::String& id, float value)
    {
        // The host tree is searched first, so an identifier present in both would change only the
        // host's parameter.
        for (auto* tree : { hostTree.get(), effectTree.get() })
            if (auto* parameter = tree->getParameter (id))
            {
                // The host call takes a normalised value, so a slot mix of 50 in 0 to 100 is sent
                // as 0.5.
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
                return true;
            }
        return false;
    }

    // Reads the engine's record rather than the tree's parameter. An unknown identifier gives NaN,
    // which equals nothing, so an equality check on a mistyped name fails instead of passing by
    // chance.
    float value (const juce::String& id) const
    {
        auto* record = engine->findRecord (id);
        return record != nullptr ? record->value.load() : std::numeric_limits<float>::quiet_NaN();
    }

    int index (const juce::String& id) const { return engine->resolveDestSlot (id); }

    // Order matters here: each tree refers to its processor, and the engine is built from the
    // trees and the tempo. Members are destroyed in reverse, so what is used outlives its user.
    ParameterOnlyProcessor hostProcessor, effectProcessor;
    std::unique_ptr<juce::AudioProcessorValueTreeState> hostTree, effectTree;
    TempoProvider tempo;
    std::unique_ptr<ModulationEngine> engine;
};
} // namespace tolvar::test
