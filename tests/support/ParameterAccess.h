#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace tolvar::test
{
// A parameter's real value (not normalised), 0 with a test failure when the tree lacks it.
inline float valueOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    auto* p = tree.getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return p == nullptr ? 0.0f : p->convertFrom0to1 (p->getValue());
}

// Sets a parameter from its real value the way a host does.
inline void setValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* p = tree.getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace tolvar::test
