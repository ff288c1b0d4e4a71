#pragma once

#include "ModulationState.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace tolvar
{
// A full state held compactly, as the undo history keeps the sound on either side of every preset
// load: as a tree a full state takes about 3 MB, its values alone 40 KB. The processor makes and
// applies them (TolvarAudioProcessor::recordSound, applySound).
struct SoundRecord
{
    std::vector<float> values; // each parameter's normalised value, in the processor's parameter index order; NaN: left out
    juce::ValueTree rest;      // the root's properties, the children that are no parameter's
    ModulationState::Sources modulation; // made a tree again only when the record is applied
};
} // namespace tolvar
