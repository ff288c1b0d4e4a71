#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <string_view>
#include <vector>

namespace tolvar
{
// Reads XML of the plain form that value trees are written in (by JUCE and by XmlTextWriter)
// straight into a value tree, without the XmlElement copy and its string pool lookups: an optional
// "<?xml ...?>" declaration, then elements that hold only attributes and other elements, with
// whitespace between them. What it reads is exactly what ValueTree::fromXml makes of JUCE's parse
// of the same text.
//
// Anything outside that form gives no result, for the general reader to judge: comments, text,
// CDATA, declarations, other instructions, a '<' inside a value, entities other than the five
// named ones and character references, names outside ASCII, repeated or "base64:" attributes, a
// close tag that names another element, nesting deeper than maxXmlDepth and anything but
// whitespace after the root. The bytes must be strict UTF-8 (isStrictUtf8).
//
// With a deferral, chosen subtrees that are written exactly as XmlTextWriter writes them are checked
// as strictly as the rest but left as text: the tree holds an empty element of the same type in
// their place. A subtree written in any other form is read as usual.
struct PlainXmlDeferral
{
    // Whether the first child of this element stays text. Asked once the element holds its
    // properties and has joined its parent, before its first child is read.
    bool (*firstChildOf) (const juce::ValueTree& element) = nullptr;

    struct Text
    {
        juce::ValueTree placeholder;
        const char* begin;
        size_t size;
    };
    std::vector<Text> texts;

    // With flatParams, the root's leading children written exactly as <PARAM id="..." value="..."/>
    // without entities are left out of the tree: `params` holds their two texts, in their order, and
    // they came before every child the tree holds.
    bool flatParams = false;
    struct Param
    {
        std::string_view id, value;
    };
    std::vector<Param> params;
};

std::optional<juce::ValueTree> readPlainXml (const char* text, size_t size, PlainXmlDeferral* deferral = nullptr);
} // namespace tolvar
