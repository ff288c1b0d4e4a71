#pragma once

#include "PlainXmlReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace tolvar
{
// Brings a flat full state stored by an older release (versions 5 to 14; 5 when it carries no
// version) up to the present layout, in place. Two steps run for every version, the current one
// included: the old effect-level mixes and the old twin filter. The "stateVersion" stays as stored.
void migrateState (juce::ValueTree& state, int storedVersion);

// Whether migrateState would change nothing of a state, of this version and with this modulation
// state, that holds these PARAMs, and nothing of it without them: so they may stay out of the tree
// while it migrates. True from version 13 on, when neither the ids nor the modulation destinations
// name a parameter that the two steps of every version move.
bool migrationPassesOver (const std::vector<PlainXmlDeferral::Param>& params, int storedVersion,
                          const juce::ValueTree& modulationState);

// Whether a state stored at this version may name this id, as a PARAM or a modulation destination,
// although no present parameter has it: an old id whose value the migration carries into the
// present ones (an envelope's bipolar switch before 6, the delay's division before 7, the utility's
// own gain before 10, in its slot; an old effect mix or twin filter parameter, in its effect's slot,
// at any version). An old id it drops, as the utility's pan, is none.
bool foldsLegacyId (const juce::ValueTree& state, const juce::String& id, int storedVersion);

// The envelope rate choice (0 to 35) whose length is nearest to the given bars on a log scale; the
// lower index wins a tie.
int nearestEnvelopeRate (double bars);
} // namespace tolvar
