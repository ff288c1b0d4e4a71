#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tolvar
{
// Parses XML that comes from outside (preset files, archives, host sessions). Refuses what the
// parser would choke on before it gets there: malformed UTF-8, document type declarations (their
// entities expand without bounds), processing instructions after the root has begun (the parser
// can hang on them) and nesting deeper than any state we write (the parser recurses per level).
// Returns null for anything it refuses or cannot parse.
std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text);

// The deepest element nesting a stored state may have.
constexpr int maxXmlDepth = 32;
} // namespace tolvar
