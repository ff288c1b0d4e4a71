/*
 * Ties each listed effect type to the function that adds its parameters, so that a test can run
 * one check over the whole table or fetch the adder of a single type. An adder takes the parameter
 * layout to fill and a string, and being a plain function pointer it needs no effect instance.
 */
#pragma once

#include "effects/Bitcrush.h"
#include "effects/Compressor.h"
#include "effects/Drive.h"
#include "effects/Duck.h"
#include "effects/Dynamics.h"
#include "effects/GainPan.h"
#include "effects/MidiCC.h"
#include "effects/Multiband.h"
#include "effects/Saturator.h"
#include "effects/Tape.h"
#include "effects/Transient.h"
#include "effects/Utility.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tolvar::test
{
using ParameterAdder = void (*) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);
using DynamicsType = std::pair<pid::EffectType, ParameterAdder>;

// The dynamics effect types with the adders of their parameters; the classes themselves come from
// the factory.
inline const DynamicsType dynamicsTypes[] = {
    { pid::Comp, Compressor::addParameters },
    { pid::Sat, Saturator::addParameters },
    { pid::Crush, Bitcrush::addParameters },
    { pid::Utility, Utility::addParameters },
    { pid::Tape, Tape::addParameters },
    { pid::Transient, Transient::addParameters },
    { pid::Gain, Gain::addParameters },
    { pid::Pan, Pan::addParameters },
    { pid::Compress, SimpleCompressor::addParameters },
    { pid::Gate, Gate::addParameters },
    { pid::MidiCC, MidiCC::addParameters },
    { pid::Multiband, MultibandCompressor::addParameters },
    { pid::Wavefolder, WavefolderEffect::addParameters },
    { pid::Limiter, LimiterEffect::addParameters },
    { pid::Clipper, ClipperEffect::addParameters },
    { pid::Duck, DuckEffect::addParameters },
};

// Looks the type up in the table above, so pid::Gate gives Gate::addParameters. A type without an
// entry gives null, which the caller must rule out before calling the result.
inline ParameterAdder parameterAdderOf (pid::EffectType type)
{
    // A linear search that stops at the first match, so a second entry for the same type would
    // never be returned.
    const auto found = std::find_if (std::begin (dynamicsTypes), std::end (dynamicsTypes),
                                     [type] (const DynamicsType& entry) { return entry.first == type; });
    return found != std::end (dynamicsTypes) ? found->second : nullptr;
}
} // namespace tolvar::test
