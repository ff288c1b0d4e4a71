#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace tolvar
{
struct PlainXmlDeferral;

// Parses XML that comes from outside (preset files, archives, host sessions). Refuses what the
// parser would choke on before it gets there: malformed UTF-8, document type declarations (their
// entities expand without bounds), processing instructions after the root has begun (the parser
// can hang on them) and nesting deeper than any state we write (the parser recurses per level).
// Returns null for anything it refuses or cannot parse.
std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text);

// The same refusals, straight into a value tree: the plain form value trees are written in is read
// directly (readPlainXml), anything else through parseOutsideXml and ValueTree::fromXml. An
// invalid tree for anything refused. A deferral (see readPlainXml) applies to the plain form only.
juce::ValueTree parseOutsideTree (const char* utf8, size_t size, PlainXmlDeferral* deferral = nullptr);

// True when the bytes are UTF-8 as the standard defines it: no overlong forms, surrogates, code
// points past U+10FFFF or NULs. JUCE's own check lets some of these through, and a juce::String
// holding them is later copied with more bytes than were counted.
bool isStrictUtf8 (const char* bytes, size_t size);

// Text of a file from outside: UTF-16 with its mark, UTF-8 (with or without its mark), anything
// else taken as Latin-1. Never a string holding malformed UTF-8.
juce::String textFromOutsideBytes (const void* data, size_t size);

// The deepest element nesting a stored state may have.
constexpr int maxXmlDepth = 32;
} // namespace tolvar
