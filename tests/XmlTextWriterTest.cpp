/*
 * Holds XmlTextWriter to JUCE's own output, byte for byte: a ValueTree goes through both writers
 * and the two blocks are compared as strings. The inputs go from small fixed trees to seeded
 * random ones, then to elements opened by hand and a run of children written a second time. In
 * each case finish() comes before the block is read.
 */
#include "XmlTextWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
// The reference: copyXmlToBinary puts a magic number and the text's length ahead of the XML, so
// the comparisons cover that header as well as the text.
juce::MemoryBlock juceBytes (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
    return block;
}

juce::MemoryBlock ourBytes (const juce::ValueTree& tree)
{
    // The block starts with nine bytes of its own, so a match also shows that the writer replaces
    // what a block held instead of appending to it.
    juce::MemoryBlock block ("left over", 9);
    XmlTextWriter xml (block);
    xml.element (tree);
    xml.finish();
    return block;
}

// Takes the size along with the pointer, so a zero byte in the header or at the end doesn't cut
// the string short.
std::string text (const juce::MemoryBlock& block) { return { static_cast<const char*> (block.getData()), block.getSize() }; }

juce::String randomText (juce::Random& random)
{
    // Mixes plain characters with ones XML has to escape, control characters, and code points of
    // two, three and four UTF-8 bytes up to the last one, 0x10ffff.
    static const juce::juce_wchar pool[] = { 'a', 'Z', '0', ' ', '&', '"', '\'', '<', '>', '\n', '\r', '\t', '`', '^',
                                             '.', '/', '\\', 0x7f, 0xe9, 0x2212, 0x1f3b5, 0x10ffff, 1 };
    juce::String result;
    // Draws 0 to 11 characters, so empty text comes up too.
    for (int n = random.nextInt (12); --n >= 0;)
        result << juce::String::charToString (pool[random.nextInt (static_cast<int> (std::size (pool)))]);
    return result;
}

juce::var randomValue (juce::Random& random)
{
    switch (random.nextInt (8))
    {
        case 0: return random.nextInt();
        case 1: return random.nextInt64();
        case 2: return random.nextBool();
        case 3: return randomText (random);
        case 4: return static_cast<double> (random.nextFloat() * 200.0f - 100.0f);
        case 5: return juce::var();
        // The size is 0 to 3 bytes, so an empty binary value is among the draws.
        case 6: return juce::MemoryBlock ("\x01\x02\x03", static_cast<size_t> (random.nextInt (4)));
        // The exponent runs from -9 to 9, which gives both tiny and large doubles, up to about 5e8
        // either way.
        default: return (random.nextDouble() - 0.5) * std::pow (10.0, random.nextInt ({ -9, 10 }));
    }
}

juce::ValueTree randomTree (juce::Random& random, int depth)
{
    // JUCE writes a binary property under its name with "base64:" in front, so a binary "value"
    // can meet a property already called "base64:value" in the same element.
    static const char* names[] = { "PARAM", "id", "value", "a.b", "x-y", "base64:value", "_n:1" };
    juce::ValueTree tree (names[random.nextInt (static_cast<int> (std::size (names)))]);
    // Up to four draws; a name drawn twice overwrites its earlier value, so a tree may end up with
    // fewer properties.
    for (int n = random.nextInt (5); --n >= 0;)
        tree.setProperty (names[random.nextInt (static_cast<int> (std::size (names)))], randomValue (random), nullptr);
    // Depths 0 to 4 exist, and a tree at depth 4 gets no children, which ends the recursion.
    if (depth < 4)
        for (int n = random.nextInt (4); --n >= 0;)
            tree.appendChild (randomTree (random, depth + 1), nullptr);
    return tree;
}

TEST (XmlTextWriter, WritesTheBytesJuceWrites)
{
    juce::ValueTree param ("PARAM");
    param.setProperty ("id", "slot.0.mix", nullptr);
    param.setProperty ("value", 42.5, nullptr);
    juce::ValueTree root ("TolvarState");
    root.setProperty ("stateVersion", 15, nullptr);
    root.setProperty ("presetName", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 & \"Bar\" <1>\n")), nullptr);
    root.appendChild (param, nullptr);
    root.appendChild (juce::ValueTree ("Empty"), nullptr);

    const juce::ValueTree cases[] = { root, param, juce::ValueTree ("Bare") };
    for (const auto& tree : cases)
        EXPECT_EQ (text (ourBytes (tree)), text (juceBytes (tree))) << tree.getType().toString();
}

TEST (XmlTextWriter, WritesTheBytesJuceWritesForRandomTrees)
{
    // The fixed seed makes the same 2000 trees on each run, so a failing one comes back.
    juce::Random random (161);
    for (int i = 0; i < 2000; ++i)
    {
        const auto tree = randomTree (random, 0);
        ASSERT_EQ (text (ourBytes (tree)), text (juceBytes (tree))) << tree.toXmlString();
    }
}

TEST (XmlTextWriter, ElementsOpenedByHandMatchTheTreeTheyStandFor)
{
    juce::ValueTree inner ("Snapshot");
    inner.setProperty ("copyOf", -1, nullptr);
    juce::ValueTree outer ("Snapshots");
    outer.setProperty ("current", 0, nullptr);
    outer.appendChild (inner, nullptr);
    outer.appendChild (juce::ValueTree ("Snapshot"), nullptr);

    juce::MemoryBlock block;
    XmlTextWriter xml (block);
    xml.beginElement ("Snapshots");
    xml.attribute ("current", 0);
    xml.beginElement ("Snapshot");
    xml.attribute ("copyOf", -1);
    xml.endElement();
    // A whole tree can be written between elements opened by hand; it closes itself, so the
    // endElement() after it closes "Snapshots".
    xml.element (juce::ValueTree ("Snapshot"));
    xml.endElement();
    xml.finish();
    EXPECT_EQ (text (block), text (juceBytes (outer)));
}

// A tree's children written once and then again inside a second copy of the tree read as JUCE
// writes the pair; the copy's text may need the block to grow past where the first run lies.
TEST (XmlTextWriter, ChildrenWrittenAgainMatchTheTreeWrittenTwice)
{
    juce::Random random (16);
    // A tree without children makes the repeated run empty.
    std::vector<juce::ValueTree> cases { juce::ValueTree ("Bare") };
    for (int i = 0; i < 40; ++i)
        cases.push_back (randomTree (random, 0));
    juce::ValueTree wide ("Wide");
    for (int i = 0; i < 5000; ++i)
        wide.appendChild (juce::ValueTree ("PARAM").setProperty ("value", i, nullptr), nullptr);
    cases.push_back (wide);

    for (const auto& tree : cases)
    {
        juce::ValueTree pair ("Pair");
        // A ValueTree can have only one parent, so each half of the pair is a copy of its own.
        pair.appendChild (tree.createCopy(), nullptr);
        pair.appendChild (tree.createCopy(), nullptr);

        juce::MemoryBlock block;
        XmlTextWriter xml (block);
        xml.beginElement ("Pair");
        xml.beginElement (tree.getType());
        xml.attributesOf (tree);
        // Keeps hold of the run of children just written, for writtenAgain() to repeat inside the
        // second element; type and attributes are written afresh there, as the run covers the
        // children alone.
        const auto first = xml.children (tree);
        xml.endElement();
        xml.beginElement (tree.getType());
        xml.attributesOf (tree);
        xml.writtenAgain (first);
        xml.endElement();
        xml.endElement();
        xml.finish();
        ASSERT_EQ (text (block), text (juceBytes (pair))) << tree.toXmlString();
    }
}
} // namespace
} // namespace tolvar
