/*
 * Appends XML text to one growing memory block: the put functions copy bytes to the end, and
 * reserve makes room first. Elements nest through the stack of open entries; a start tag stays
 * unclosed after beginElement so that attributes can follow, until a first child or endElement
 * completes it. Whole trees go through element, which calls itself for each child. The constructor
 * leaves the length field at zero, so finish must come last, after every element has ended.
 */
#include "XmlTextWriter.h"

#include "DoubleText.h"
#include "XmlCharacterTable.h"

#include <array>
#include <charconv>
#include <cstring>

namespace tolvar
{
namespace
{
    constexpr juce::uint32 magic = 0x21324356;
    // Four bytes of magic, then the four-byte text length at offset 4, both little-endian.
    constexpr size_t headerBytes = 8;

    bool needsJuceAttributes (const juce::ValueTree& tree)
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (tree.getProperty (tree.getPropertyName (i)).isBinaryData())
                return true;
        return false;
    }
} // namespace

XmlTextWriter::XmlTextWriter (juce::MemoryBlock& destination, size_t expectedBytes) : block (destination)
{
    // The block is emptied to match size and capacity, which start at zero; an expected 1,600,000
    // bytes then reserves 1,700,000.
    block.setSize (0);
    // A little beyond the expected size, so that a slightly longer document does not double it.
    reserve (std::max<size_t> (64 * 1024, expectedBytes + expectedBytes / 16));
    char header[headerBytes] {}; // the length is filled in by finish()
    const auto magicBytes = juce::ByteOrder::swapIfBigEndian (magic);
    std::memcpy (header, &magicBytes, 4);
    put (header, headerBytes);
    static constexpr char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    put (declaration, sizeof (declaration) - 1);
}

void XmlTextWriter::reserve (size_t extra)
{
    if (size + extra <= capacity)
        return;
    // Doubling keeps reallocations few however many short puts follow.
    capacity = std::max (size + extra, capacity * 2);
    block.setSize (capacity, false);
    // Growing can move the storage, so the pointer is fetched again.
    data = static_cast<char*> (block.getData());
}

void XmlTextWriter::put (const char* text, size_t length)
{
    reserve (length);
    std::memcpy (data + size, text, length);
    size += length;
}

void XmlTextWriter::putName (const juce::Identifier& name)
{
    const auto* text = name.getCharPointer().getAddress();
    put (text, std::strlen (text));
}

void XmlTextWriter::putEscaped (const juce::String& text)
{
    auto p = text.getCharPointer();
    for (;;)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (p.getAddress());
        size_t run = 0;
        // The terminating zero and the bytes from 128 up are not in the table, so a run stops at
        // the string's end and before a multi-byte character: a<é is written as a&lt;&#233; in
        // three steps.
        while (writtenAsIs[bytes[run]])
            ++run;
        put (p.getAddress(), run);
        p = juce::String::CharPointerType (p.getAddress() + run);

        const auto character = static_cast<juce::uint32> (p.getAndAdvance());
        if (character == 0)
            return;
        switch (character)
        {
            case '&': put ("&amp;", 5); break;
            case '"': put ("&quot;", 6); break;
            case '>': put ("&gt;", 4); break;
            case '<': put ("&lt;", 4); break;
            default:
            {
                char number[16] = { '&', '#' };
                auto* end = std::to_chars (number + 2, number + sizeof (number) - 1, static_cast<int> (character)).ptr;
                *end++ = ';';
                put (number, static_cast<size_t> (end - number));
            }
        }
    }
}

void XmlTextWriter::putValue (const juce::var& value)
{
    // The longest 64-bit integer takes 20 characters with its sign, so 24 are enough. Integers are
    // only digits and a minus, which need no escaping.
    char text[std::max<size_t> (doubleText::maxLength, 24)];
    if (value.isDouble())
        put (text, doubleText::write (static_cast<double> (value), text));
    else if (value.isInt())
        put (text, static_cast<size_t> (std::to_chars (text, text + sizeof (text), static_cast<int> (value)).ptr - text));
    else if (value.isInt64())
        put (text, static_cast<size_t> (std::to_chars (text, text + sizeof (text), static_cast<juce::int64> (value)).ptr - text));
    else if (value.isBool())
        put (static_cast<bool> (value) ? '1' : '0');
    else
        putEscaped (value.toString());
}

void XmlTextWriter::closeStartTag()
{
    // hasChildren also records that the > is written, so later children add nothing here; a root
    // element finds the stack empty.
    if (! open.empty() && ! open.back().hasChildren)
    {
        put ('>');
        open.back().hasChildren = true;
    }
}

void XmlTextWriter::beginElement (const juce::Identifier& type)
{
    closeStartTag();
    put ('<');
    putName (type);
    open.push_back ({ type, false });
}

void XmlTextWriter::attribute (const juce::Identifier& name, const juce::var& value)
{
    jassert (! open.empty() && ! open.back().hasChildren);
    put (' ');
    putName (name);
    put ("=\"", 2);
    putValue (value);
    put ('"');
}

void XmlTextWriter::attributesOf (const juce::ValueTree& tree)
{
    if (needsJuceAttributes (tree))
    {
        // Binary properties become "base64:" attributes, whose names may meet others': let JUCE
        // decide what they come to.
        juce::XmlElement copy ("x");
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            const auto& value = tree.getProperty (name);
            if (const auto* binary = value.getBinaryData())
                copy.setAttribute ("base64:" + name.toString(), binary->toBase64Encoding());
            else
                copy.setAttribute (name, value.toString());
        }
        // Read back from the copy, not the tree: setAttribute overwrites an attribute of the same
        // name, so there can be fewer attributes than properties.
        for (int i = 0; i < copy.getNumAttributes(); ++i)
        {
            put (' ');
            const auto attributeName = copy.getAttributeName (i);
            put (attributeName.toRawUTF8(), attributeName.getNumBytesAsUTF8());
            put ("=\"", 2);
            putEscaped (copy.getAttributeValue (i));
            put ('"');
        }
        return;
    }

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        attribute (name, tree.getProperty (name));
    }
}

void XmlTextWriter::element (const juce::ValueTree& tree)
{
    beginElement (tree.getType());
    attributesOf (tree);
    for (const auto& child : tree)
        element (child);
    endElement();
}

void XmlTextWriter::writtenElement (const char* text, size_t length)
{
    // The text is copied unescaped and unchecked. It must not point into this writer's own block,
    // which put may move before it copies.
    closeStartTag();
    put (text, length);
}

size_t XmlTextWriter::childrenStart()
{
    // Closed first, so that the > falls before the returned start and not inside the span.
    closeStartTag();
    return size;
}

XmlTextWriter::Span XmlTextWriter::children (const juce::ValueTree& tree)
{
    // Returning before the start tag is closed lets a childless element still end as />, and
    // writtenAgain ignores the empty span.
    if (tree.getNumChildren() == 0)
        return {};
    closeStartTag();
    // Offsets, unlike pointers, stay valid when the block grows.
    Span span { size, size };
    for (const auto& child : tree)
        element (child);
    span.to = size;
    return span;
}

void XmlTextWriter::writtenAgain (Span span)
{
    if (span.to <= span.from)
        return;
    closeStartTag();
    const auto length = span.to - span.from;
    reserve (length);   // may move the text, so the source is taken after it
    // A span of text already written ends at or before size, so source and destination do not
    // overlap.
    std::memcpy (data + size, data + span.from, length);
    size += length;
}

void XmlTextWriter::endElement()
{
    jassert (! open.empty());
    if (open.back().hasChildren)
    {
        put ("</", 2);
        putName (open.back().type);
        put ('>');
    }
    else
    {
        put ("/>", 2);
    }
    open.pop_back();
}

size_t XmlTextWriter::finish()
{
    jassert (open.empty());
    put ('\0');
    block.setSize (size, false);
    data = static_cast<char*> (block.getData());
    // Counts the text without header and zero byte: for a document of just <a/>, 39 characters of
    // declaration and 4 of element make size 52 and the length 43.
    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (size - headerBytes - 1));
    std::memcpy (data + 4, &length, 4);
    return size;
}
} // namespace tolvar
