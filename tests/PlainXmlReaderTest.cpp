#include "PlainXmlReader.h"
#include "SafeXml.h"
#include "XmlTextWriter.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
// Every type, property (name, kind of value, value, in order) and child, so that two trees that
// JUCE would write differently never compare equal.
juce::String describe (const juce::ValueTree& tree)
{
    juce::String text = tree.getType().toString() + "{";
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree.getProperty (name);
        text << name.toString() << (value.isString() ? ":s=" : ":?=") << value.toString().quoted() << ";";
    }
    for (const auto& child : tree)
        text << describe (child);
    return text + "}";
}

std::optional<juce::ValueTree> read (const juce::String& text)
{
    return readPlainXml (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String asJuceReadsIt (const juce::String& text)
{
    const auto xml = juce::parseXML (text);
    return xml == nullptr ? juce::String ("(nothing)") : describe (juce::ValueTree::fromXml (*xml));
}

TEST (PlainXmlReader, ReadsWhatJuceReads)
{
    const juce::String cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TolvarState stateVersion=\"15\"><PARAM id=\"a\" value=\"0.5\"/></TolvarState>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TolvarPreset name=\"N\"\r\n              category=\"C\">\r\n  <TolvarState/>\r\n</TolvarPreset>\r\n",
        "<a/>",
        "  \t<a b='single' c=\"double\" d = \"spaced\"e=\"no gap\"></a>\n\n",
        "<a v=\"&amp;&lt;&gt;&quot;&apos; &#233;&#x2212;&#X1F3B5; >/ x\"/>",
        juce::String (juce::CharPointer_UTF8 ("<a v=\"Caf\xc3\xa9 \xe2\x99\xaa\" w=\"\" x=\"line\nbreak\r\ttab\"/>")),
        "<a-b.c_d:e f.g-h_i:j=\"1\"><x/><y><z/></y></a-b.c_d:e>",
    };
    for (const auto& text : cases)
    {
        const auto tree = read (text);
        ASSERT_TRUE (tree.has_value()) << text;
        EXPECT_EQ (describe (*tree), asJuceReadsIt (text)) << text;
    }
}

TEST (PlainXmlReader, LeavesEverythingElseToTheGeneralReader)
{
    juce::String deep, deepOk;
    for (int i = 0; i <= maxXmlDepth; ++i)
        deep << "<a>";
    for (int i = 0; i <= maxXmlDepth; ++i)
        deep << "</a>";
    for (int i = 0; i < maxXmlDepth; ++i)
        deepOk << "<a>";
    for (int i = 0; i < maxXmlDepth; ++i)
        deepOk << "</a>";
    ASSERT_TRUE (read (deepOk).has_value());

    const juce::String cases[] = {
        "", "   ", "<a>", "<a", "<a b=\"1\"", "<a b=\"1/>", "<a/><b/>", "<a/>x", "<a/><!-- -->",
        "<!-- c --><a/>", "<a><!-- c --></a>", "<a>text</a>", "<a><![CDATA[x]]></a>", "<!DOCTYPE a><a/>",
        "<?other?><a/>", "<a><?x?></a>", "<?xml version=\"1.0\"", "<a b=c/>", "<a b/>", "<a b=\"1\" b=\"2\"/>",
        "<a base64:b=\"AAA\"/>", "<a></b>", "<a><b></a></b>", "< a/>", "<a />x", "<a v=\"<b>\"/>", "<a v=\"&foo;\"/>",
        "<a v=\"&amp\"/>", "<a v=\"&#0;\"/>", "<a v=\"&#xD800;\"/>", "<a v=\"&#x110000;\"/>", "<a v=\"&#;\"/>",
        "<a v=\"&#12a;\"/>", "<a v=\"&AMP;\"/>", juce::String (juce::CharPointer_UTF8 ("<\xc3\xa9/>")), deep,
    };
    for (const auto& text : cases)
        EXPECT_FALSE (read (text).has_value()) << text;
}

TEST (PlainXmlReader, ReadsBackWhatIsWrittenInEitherForm)
{
    juce::Random random (29);
    static const juce::juce_wchar pool[] = { 'a', 'Z', '0', ' ', '&', '"', '\'', '<', '>', '\n', '\r', '\t', '.', 0xe9, 0x2212, 0x1f3b5 };
    const auto randomText = [&random]
    {
        juce::String text;
        for (int n = random.nextInt (10); --n >= 0;)
            text << juce::String::charToString (pool[random.nextInt (static_cast<int> (std::size (pool)))]);
        return text;
    };
    std::function<juce::ValueTree (int)> randomTree = [&] (int depth)
    {
        static const char* names[] = { "PARAM", "id", "value", "a.b", "x-y", "_n:1" };
        juce::ValueTree tree (names[random.nextInt (static_cast<int> (std::size (names)))]);
        for (int n = random.nextInt (4); --n >= 0;)
        {
            const juce::var value = random.nextBool() ? juce::var (randomText()) : juce::var (random.nextDouble() * 100.0);
            tree.setProperty (names[random.nextInt (static_cast<int> (std::size (names)))], value, nullptr);
        }
        for (int n = depth < 5 ? random.nextInt (4) : 0; --n >= 0;)
            tree.appendChild (randomTree (depth + 1), nullptr);
        return tree;
    };

    for (int i = 0; i < 500; ++i)
    {
        const auto tree = randomTree (0);
        juce::MemoryBlock block;
        XmlTextWriter writer (block);
        writer.element (tree);
        writer.finish();
        const juce::String texts[] = { juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                                               static_cast<int> (block.getSize()) - 9),
                                       tree.toXmlString() };
        for (const auto& text : texts)
        {
            const auto back = read (text);
            ASSERT_TRUE (back.has_value()) << text;
            ASSERT_EQ (describe (*back), asJuceReadsIt (text)) << text;
        }
    }
}

TEST (PlainXmlReader, OutsideTreesRefuseWhatTheGeneralReaderRefuses)
{
    // The plain form is read directly, everything else as before; the refusals stay.
    struct Case { const char* what; std::string bytes; bool read; };
    const Case cases[] = {
        { "plain", "<a b=\"1\"><c/></a>", true },
        { "with a comment", "<a b=\"1\"><!-- x --><c/></a>", true },
        { "document type", "<!DOCTYPE a [<!ENTITY x \"&x;&x;\">]><a b=\"&x;\"/>", false },
        { "markup inside a value", "<a v=\"<b>\"/>", false },
        { "instruction after the root", "<a/><?x?>", false },
        { "malformed UTF-8", "<a v=\"\xc0\x80\"/>", false },
        { "empty", "", false },
    };
    for (const auto& c : cases)
    {
        const auto tree = parseOutsideTree (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (tree.isValid(), c.read) << c.what;
        if (c.read)
        {
            const auto text = juce::String::fromUTF8 (c.bytes.data(), static_cast<int> (c.bytes.size()));
            EXPECT_EQ (describe (tree), asJuceReadsIt (text)) << c.what;
        }
    }
}
} // namespace
} // namespace tolvar
