/*
 * Registers one listener object on every parameter of two lists and removes it again on
 * destruction, so the parameters must outlive this object.
 */
#include "PendingValues.h"

namespace tolvar
{
PendingValues::~PendingValues()
{
    for (auto* parameter : watched)
        parameter->removeListener (this);
}

void PendingValues::watch (const juce::Array<juce::AudioProcessorParameter*>& hostParameters,
                           const juce::Array<juce::AudioProcessorParameter*>& effectParameters)
{
    // A second call is ignored even when it passes other lists, which keeps the listener from
    // being registered twice.
    if (watching)
        return;
    watching = true;
    watched.reserve ((size_t) (hostParameters.size() + effectParameters.size()));
    for (const auto* list : { &hostParameters, &effectParameters })
        for (auto* parameter : *list)
        {
            parameter->addListener (this);
            watched.push_back (parameter);
        }
    // Whatever changed before watching began is still to be taken.
    changed.store (true);
}
} // namespace tolvar
