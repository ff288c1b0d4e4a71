#pragma once

#include "PluginProcessor.h"
#include "support/IconRig.h"
#include "ui/AnimatedIcon.h"

#include <gtest/gtest.h>

#include <memory>

namespace tolvar::test
{
// The processor's real parameter trees and engine, for icons of any type in any slot, with the
// audio side's publications (levels, readouts, display values) written by hand.
struct IconProcessorRig
{
    TolvarAudioProcessor processor;

    juce::RangedAudioParameter* parameter (int slot, pid::EffectType type, const juce::String& name)
    {
        return processor.effectParameters.getParameter (pid::effectPrefix (slot, type) + name);
    }

    // Sets the raw value and, as an engine tick would, the record's display value.
    void set (int slot, pid::EffectType type, const juce::String& name, float plainValue)
    {
        auto* p = parameter (slot, type, name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
        if (auto* record = processor.modulation.findRecord (pid::effectPrefix (slot, type) + name))
            record->display = processor.effectParameters.getRawParameterValue (pid::effectPrefix (slot, type) + name)->load();
    }

    // Every parameter of the type in the slot back at its default.
    void reset (int slot, pid::EffectType type)
    {
        const auto prefix = pid::effectPrefix (slot, type);
        for (auto* p : processor.effectParameters.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID.startsWith (prefix))
            {
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
                if (auto* record = processor.modulation.findRecord (ranged->paramID))
                    record->display = processor.effectParameters.getRawParameterValue (ranged->paramID)->load();
            }
    }

    void levels (int slot, float inDb, float outDb)
    {
        processor.modulation.peakMeters (slot)[0] = inDb;
        processor.modulation.peakMeters (slot)[1] = outDb;
    }

    void readout (int slot, int index, float value) { processor.modulation.readouts (slot).set (index, value); }

    std::unique_ptr<ui::AnimatedIcon> icon (pid::EffectType type, int slot = 0)
    {
        return ui::makeAnimatedIcon (type, slot, processor.effectParameters, processor.modulation);
    }

    template <typename Icon>
    std::unique_ptr<Icon> make (int slot = 0)
    {
        return std::make_unique<Icon> (slot, processor.effectParameters, processor.modulation);
    }
};
} // namespace tolvar::test
