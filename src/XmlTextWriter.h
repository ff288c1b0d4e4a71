#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace tolvar
{
// Writes value trees as the single-line XML that JUCE writes for them (`ValueTree::createXml`,
// then `AudioProcessor::copyXmlToBinary`), byte for byte, inside JUCE's XML-in-binary envelope,
// without building the XmlElement copy or going through a stream per character. Elements can be
// opened by hand around whole trees, so a document made of several trees needs no combined copy.
class XmlTextWriter
{
public:
    // Starts the envelope and the XML declaration in the block, replacing its content. With the
    // size the document is expected to reach, the block grows once.
    explicit XmlTextWriter (juce::MemoryBlock& destination, size_t expectedBytes = 0);

    void beginElement (const juce::Identifier& type);
    // Attributes follow their element's beginElement, before any child.
    void attribute (const juce::Identifier& name, const juce::var& value);
    // Every property of the tree as an attribute, in its order.
    void attributesOf (const juce::ValueTree& tree);
    // The tree with all its descendants as a child of the open element (or as the root).
    void element (const juce::ValueTree& tree);
    // A whole element already in the form this writer gives it, as a child of the open element.
    void writtenElement (const char* text, size_t length);

    // Where a run of written text lies in the output, to be written again.
    struct Span
    {
        size_t from = 0, to = 0;
    };
    // The tree's children as children of the open element; the span is their text.
    Span children (const juce::ValueTree& tree);
    // Where the next child of the open element will start, and the text written since such a start:
    // the span of several calls' children.
    size_t childrenStart();
    Span spanFrom (size_t start) const noexcept { return { start, size }; }
    // Text written earlier in this document, again as children of the open element.
    void writtenAgain (Span span);
    void endElement();

    // Ends the text, writes the zero byte and the length field and trims the block to its size,
    // which it returns.
    size_t finish();

private:
    void reserve (size_t extra);
    void put (char c) { reserve (1); data[size++] = c; }
    void put (const char* text, size_t length);
    void putName (const juce::Identifier& name);
    void putEscaped (const juce::String& text);
    void putValue (const juce::var& value);
    void closeStartTag();

    struct Open
    {
        juce::Identifier type;
        bool hasChildren = false;
    };

    juce::MemoryBlock& block;
    char* data = nullptr;
    size_t size = 0, capacity = 0;
    std::vector<Open> open;
};
} // namespace tolvar
