#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tolvar
{
// Brings a flat full state stored by an older release (versions 5 to 14; 5 when it carries no
// version) up to the present layout, in place. Two steps run for every version, the current one
// included: the old effect-level mixes and the old twin filter. The "stateVersion" stays as stored.
void migrateState (juce::ValueTree& state, int storedVersion);

// The envelope rate choice (0 to 35) whose length is nearest to the given bars on a log scale; the
// lower index wins a tie.
int nearestEnvelopeRate (double bars);
} // namespace tolvar
