/*
 * Checks readPlainXml, which accepts only a narrow form of XML, against JUCE's own parser. A
 * document goes through both, the trees are flattened to text by describe, and the two texts must
 * match; a document outside the narrow form must come back as an empty optional. Two tests cover
 * deferral, where the reader hands back stretches of the input in place of trees: they put the
 * missing trees in afterwards and expect the result of an ordinary reading. The last test covers
 * parseOutsideTree, which also takes documents beyond the plain form.
 */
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
    // Children are nested inside their parent's braces: an element a with the attribute b="1" and
    // an empty child c becomes a{b:s="1";c{}}. Properties keep their order, so the same ones in
    // another order give a different text.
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
    // Counting up to and including maxXmlDepth nests one element more than the limit, while deepOk
    // below stops at the limit itself.
    for (int i = 0; i <= maxXmlDepth; ++i)
        deep << "<a>";
    for (int i = 0; i <= maxXmlDepth; ++i)
        deep << "</a>";
    for (int i = 0; i < maxXmlDepth; ++i)
        deepOk << "<a>";
    for (int i = 0; i < maxXmlDepth; ++i)
        deepOk << "</a>";
    ASSERT_TRUE (read (deepOk).has_value());

    // A refusal says only that the text is outside the narrow form, not that it is broken XML: a
    // comment, a CDATA section or a document type is legal and is refused like an unclosed tag.
    // Among the character references are the surrogate D800 and 110000, one past the last code
    // point 10FFFF.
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
    // Holds the five characters XML has named escapes for, the line breaks and tab a parser may
    // alter, and code points that take 2, 3 and 4 bytes in UTF-8 (0xe9, 0x2212 and 0x1f3b5).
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
            // A name drawn twice replaces the earlier value, so a tree never holds a repeated
            // property, which the reader would refuse.
            tree.setProperty (names[random.nextInt (static_cast<int> (std::size (names)))], value, nullptr);
        }
        // Ends the recursion: the root has depth 0 and elements at depth 5 get no children, so a
        // tree is at most six levels deep.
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
        // The writer's text begins 8 bytes into the block and ends one byte before its end, hence
        // size - 9 for its length.
        const juce::String texts[] = { juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                                               static_cast<int> (block.getSize()) - 9),
                                       tree.toXmlString() };
        for (const auto& text : texts)
        {
            const auto back = read (text);
            ASSERT_TRUE (back.has_value()) << text;
            // Compared with JUCE's reading of the same text, not with the tree that was written: a
            // double comes back from XML as a string, so describe would mark it :s= where the
            // source tree has :?=.
            ASSERT_EQ (describe (*back), asJuceReadsIt (text)) << text;
        }
    }
}

TEST (PlainXmlReader, DeferredElementsAreCheckedAlikeAndStayTextOnlyInTheWrittenForm)
{
    // Each case is the first child of a "d": read with the deferral it is accepted or refused as
    // without, gives the same tree once its text is read in the placeholder's place, and stays text
    // exactly when the writer writes its tree as these very bytes.
    const auto nested = [] (int levels)
    {
        std::string text;
        for (int i = 1; i < levels; ++i)
            text += "<a>";
        text += "<a/>";
        for (int i = 1; i < levels; ++i)
            text += "</a>";
        return text;
    };
    // The cases sit below r and d, which use two levels: nested (maxXmlDepth - 2) reaches exactly
    // the limit and is read, while nested (maxXmlDepth - 1) goes one past it and is refused.
    const std::string cases[] = {
        "<a/>", "<a b=\"1\" c=\"x y\"><b/><c d=\"&amp;&lt;&gt;&quot;&#233;&#10;'\"/></a>", nested (maxXmlDepth - 2),
        "<a b='1'/>", "<a  b=\"1\"/>", "<a b = \"1\"/>", "<a b=\"1\" />", "<a></a>", "<a> <b/></a>", "<a><b/>\n</a>",
        "<a><b/></a >", "<a v=\"&#65;\"/>", "<a v=\"&#x3c;\"/>", "<a v=\"&apos;\"/>", "<a v=\"&#060;\"/>", "<a v=\">\"/>",
        "<a v=\"caf\xc3\xa9\"/>", "<a v=\"\t\"/>", "<a b=\"1\"c=\"2\"/>",
        "<a b=\"1\" b=\"2\"/>", "<a><b c=\"1\" c=\"1\"/></a>", "<a v=\"&foo;\"/>", "<a v=\"&amp\"/>", "<a></b>",
        "<a><b></a>", "<a v=\"<b>\"/>", "<a base64:b=\"AAA\"/>", "<a v=\"&#0;\"/>", "<a v=\"&#xD800;\"/>", "<a b/>",
        "<a b=c/>", "<a b=\"1\"", "<a><!-- c --></a>", "<a>text</a>", nested (maxXmlDepth - 1),
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c);
        // The case is the first child of both d elements, once followed by a sibling and once
        // alone, so a deferral gives two texts or none.
        const auto document = "<r x=\"1\"><d k=\"v\">" + c + "<e/></d><d>" + c + "</d></r>";
        const auto plain = readPlainXml (document.data(), document.size());
        PlainXmlDeferral deferral;
        deferral.firstChildOf = [] (const juce::ValueTree& element) { return element.hasType ("d"); };
        auto deferred = readPlainXml (document.data(), document.size(), &deferral);
        ASSERT_EQ (deferred.has_value(), plain.has_value());
        if (! plain.has_value())
        {
            // A refusal can come after a text was already set aside; none may be left for the
            // caller to use.
            EXPECT_TRUE (deferral.texts.empty());
            continue;
        }

        juce::MemoryBlock block;
        XmlTextWriter writer (block);
        writer.element (plain->getChild (0).getChild (0));
        writer.finish();
        const std::string written (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
        // Skips the XML declaration: what follows ?> and its space, 3 characters, is the element
        // alone. Attributes in single quotes read as the same tree but are written with double
        // ones, so such a case differs here and is not deferred.
        const auto declaration = written.find ("?> ");
        const bool asWritten = written.substr (declaration + 3) == c;
        ASSERT_EQ (deferral.texts.size(), asWritten ? 2u : 0u);

        for (auto& text : deferral.texts)
        {
            EXPECT_EQ (std::string (text.begin, text.size), c);
            EXPECT_EQ (text.placeholder.getNumProperties() + text.placeholder.getNumChildren(), 0);
            // Taken before the placeholder is removed, since afterwards it has no parent to ask.
            auto parent = text.placeholder.getParent();
            const auto read = readPlainXml (text.begin, text.size);
            ASSERT_TRUE (read.has_value());
            EXPECT_EQ (read->getType(), text.placeholder.getType());
            parent.removeChild (text.placeholder, nullptr);
            // Index 0 is the placeholder's own position, as only a first child is deferred; in the
            // first d the sibling e must stay behind it.
            parent.addChild (*read, 0, nullptr);
        }
        EXPECT_EQ (describe (*deferred), describe (*plain));
    }
}

// The root's leading PARAMs in the written form stay texts; the tree they would have joined at its
// front is the tree read as usual, and whatever the usual reading refuses is still refused.
TEST (PlainXmlReader, LeadingPlainParamsOfTheRootStayTexts)
{
    struct Case { const char* what; std::string children; size_t texts; };
    const Case cases[] = {
        { "two", "<PARAM id=\"a\" value=\"1\"/><PARAM id=\"b.c\" value=\"-0.5\"/>", 2 },
        { "empty texts and a repeated id", "<PARAM id=\"\" value=\"\"/><PARAM id=\"\" value=\"2\"/>", 2 },
        { "up to the first other child", "<PARAM id=\"a\" value=\"1\"/><M/><PARAM id=\"b\" value=\"2\"/>", 1 },
        { "other attribute order", "<PARAM value=\"1\" id=\"a\"/>", 0 },
        { "a third attribute", "<PARAM id=\"a\" value=\"1\" x=\"2\"/>", 0 },
        { "an entity", "<PARAM id=\"a&amp;b\" value=\"1\"/>", 0 },
        { "a close tag", "<PARAM id=\"a\" value=\"1\"></PARAM>", 0 },
        { "single quotes", "<PARAM id='a' value='1'/>", 0 },
        { "more space", "<PARAM id=\"a\"  value=\"1\"/>", 0 },
        { "deeper down", "<M><PARAM id=\"a\" value=\"1\"/></M>", 0 },
        { "markup inside a value", "<PARAM id=\"a\" value=\"<\"/>", 0 },
        { "broken after them", "<PARAM id=\"a\" value=\"1\"/><x", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto document = "<r v=\"1\">" + c.children + "</r>";
        const auto plain = readPlainXml (document.data(), document.size());
        PlainXmlDeferral deferral;
        deferral.flatParams = true;
        auto flat = readPlainXml (document.data(), document.size(), &deferral);
        ASSERT_EQ (flat.has_value(), plain.has_value());
        // Checked before the refused documents are left, so one that breaks after a good PARAM
        // must also give none back.
        EXPECT_EQ (deferral.params.size(), c.texts);
        if (! plain.has_value())
            continue;
        for (size_t i = 0; i < deferral.params.size(); ++i)
        {
            const auto& param = deferral.params[i];
            juce::ValueTree tree ("PARAM");
            tree.setProperty ("id", juce::String::fromUTF8 (param.id.data(), (int) param.id.size()), nullptr);
            tree.setProperty ("value", juce::String::fromUTF8 (param.value.data(), (int) param.value.size()), nullptr);
            // Inserting at i puts the texts ahead of the children already read and keeps their
            // order: for PARAM a, M, PARAM b the tree holds M and b, and a goes in at 0.
            flat->addChild (tree, (int) i, nullptr);
        }
        EXPECT_EQ (describe (*flat), describe (*plain));
    }
}

TEST (PlainXmlReader, OutsideTreesRefuseWhatTheGeneralReaderRefuses)
{
    // The plain form is read directly, everything else as before; the refusals stay.
    struct Case { const char* what; std::string bytes; bool read; };
    // The second case is one readPlainXml refuses for its comment, yet it is read here. The entity
    // x names itself twice, so expanding it would never end, and the bytes C0 80 are an overlong
    // form that UTF-8 does not allow.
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
