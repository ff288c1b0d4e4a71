/*
 * Turns three settings into a three-byte control change and queues it only when one of them, once
 * rounded, differs from the last message. Control enters at renderMidi, which checks bypass and
 * the enabled switch, reads the bound settings and passes them to the core. The core's three
 * remembered integers decide whether to send, and both prepare and reset forget them, so the next
 * render sends again.
 */
#include "effects/MidiCC.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <algorithm>

namespace tolvar
{

void MidiCCCore::render (juce::MidiBuffer& output, int samplePosition, const Settings& settings)
{
    // Nearest integers, ties to even, like every choice read on the audio side.
    const int value = dsp::choiceIndex (settings.value, 128);
    const int number = dsp::choiceIndex (settings.number, 128);
    // An index of 0 is lifted to 1 because the status byte subtracts one: channel 1 gives 0xb0 and
    // channel 16 gives 0xbf.
    const int channel = std::max (1, dsp::choiceIndex (settings.channel, 17));
    // The channel is at least 1 here, so the -1 left by a reset can't match and the first render
    // sends.
    if (value == lastValue && number == lastNumber && channel == lastChannel)
        return;

    const juce::uint8 bytes[] = { static_cast<juce::uint8> (0xb0 + channel - 1), static_cast<juce::uint8> (number & 0x7f),
                                  static_cast<juce::uint8> (value) };
    output.addEvent (bytes, 3, samplePosition);
    lastValue = value;
    lastNumber = number;
    lastChannel = channel;
}

MidiCC::MidiCC (ModulationEngine& modulation, const juce::String& prefix)
    : bound (modulation, prefix,
                  parameters()),
      enabled (modulation.bindValue (prefix + "enabled"))
{
}

void MidiCC::prepare (double, int) { core.reset(); }

void MidiCC::process (juce::AudioBuffer<float>&) {}

void MidiCC::reset() { core.reset(); }

void MidiCC::renderMidi (juce::MidiBuffer& midiOutput, int samplePosition)
{
    // The processor asks only enabled, unbypassed slots; checking again here keeps the promise that
    // nothing is sent while off whoever calls.
    if (isBypassed() || (enabled != nullptr && ! dsp::isOn (enabled->load (std::memory_order_relaxed))))
        return;
    core.render (midiOutput, samplePosition, bound.read());
}

const EffectParameters<MidiCC::Settings>& MidiCC::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Midi CC")
        .number ("value", &Settings::value, "Value", linearRange (0.0f, 127.0f, 1.0f), 0.0f)
        .number ("number", &Settings::number, "Number", linearRange (0.0f, 127.0f, 1.0f), 1.0f)
        .number ("channel", &Settings::channel, "Channel", linearRange (1.0f, 16.0f, 1.0f), 1.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
