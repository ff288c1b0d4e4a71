#include "SafeXml.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
TEST (SafeXml, RefusesWhatTheParserCannotSurvive)
{
    juce::String deep, deepOk;
    for (int i = 0; i < maxXmlDepth + 1; ++i)
        deep << "<a>";
    for (int i = 0; i < maxXmlDepth; ++i)
        deepOk << "<a x=\"/>\">";
    for (int i = 0; i < maxXmlDepth; ++i)
        deepOk << "</a>";

    struct Case { const char* what; juce::String text; bool parsed; };
    const Case cases[] = {
        { "plain", "<?xml version=\"1.0\"?>\n<a b=\"1\"><c/><!-- <d> --><![CDATA[<e>]]></a>", true },
        { "as deep as allowed, quotes hiding markup", deepOk, true },
        { "one level deeper", deep, false },
        { "tags hidden in a broken tag", "<r><p v=\"1\"/<p v=\"1\"/<p/></r>", false },
        { "markup inside a value", "<r v=\"<a>\"/>", false },
        { "self-closed siblings do not add depth", juce::String::repeatedString ("<a/>", 1000).replace ("<a/><a/>", "<r><a/></r>"), true },
        { "document type with entities", "<!DOCTYPE a [<!ENTITY x \"&x;&x;\">]><a>&x;</a>", false },
        { "instruction inside an element", "<t><?" "?>>", false },
        { "instruction after the root", "<t a=\"\"/><?x?>", false },
        { "instruction reached through a broken tag", "<r><p v=\"1\"/<?x a=\"1\" ><p/></r>", false },
        { "instruction before the declaration's end", "<?xml <?x?> ?><r/>", false },
        { "empty", "", false },
        { "unterminated comment", "<a><!-- ", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseOutsideXml (c.text) != nullptr, c.parsed) << c.what;
}
} // namespace
} // namespace tolvar
