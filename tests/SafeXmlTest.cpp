/*
 * Checks how XML arriving from outside is admitted, from raw bytes to a parsed element. Bytes are
 * first turned into text, with a strict UTF-8 test deciding how they are read, and text is then
 * either parsed or refused with a null result. Each test walks a table whose description is
 * printed when a row fails.
 */
#include "SafeXml.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvar
{
namespace
{
TEST (SafeXml, RefusesWhatTheParserCannotSurvive)
{
    // The accepted text sits exactly at the depth limit, and its quoted "/>" must not be taken for
    // the end of a tag, or the levels would be miscounted.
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
TEST (SafeXml, OnlyStandardUtf8CountsAsUtf8)
{
    struct Case { const char* what; std::string bytes; bool strict; };
    // The row with an embedded NUL gives its length explicitly, because a string built from the
    // bare literal would end at the first zero byte. The highest accepted form and the one past it
    // differ by a single code point, U+10FFFF against U+110000.
    const Case cases[] = {
        { "ascii", "abc", true },
        { "two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5", true },
        { "highest code point", "\xf4\x8f\xbf\xbf", true },
        { "overlong NUL", std::string ("a\xc0\x80", 3), false },
        { "overlong slash", "\xe0\x80\xaf", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "past U+10FFFF", "\xf4\x90\x80\x80", false },
        { "five-byte form", "\xf8\x88\x80\x80\x80", false },
        { "truncated at the end", "ab\xe2\x82", false },
        { "stray continuation", "\x80", false },
        { "embedded NUL", std::string ("a\0b", 3), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isStrictUtf8 (c.bytes.data(), c.bytes.size()), c.strict) << c.what;
}

TEST (SafeXml, OutsideBytesBecomeWellFormedText)
{
    struct Case { const char* what; std::string bytes; juce::String text; };
    // One malformed sequence makes the whole input Latin-1: e9 at the end of the text lacks its
    // continuation bytes, so it becomes U+00E9, stored as c3 a9. The UTF-16 row needs its explicit
    // size of 10, two bytes of mark and four characters of two bytes each.
    const Case cases[] = {
        { "utf-8", "<a n=\"\xc3\xa9\"/>", juce::String::fromUTF8 ("<a n=\"\xc3\xa9\"/>") },
        { "utf-8 with its mark", "\xef\xbb\xbf<a/>", "<a/>" },
        { "utf-16 with its mark", std::string ("\xff\xfe<\0a\0/\0>\0", 10), "<a/>" },
        { "latin-1", "caf\xe9", juce::String::fromUTF8 ("caf\xc3\xa9") },
        { "overlong forms are latin-1 too", "\xc0\xaf", juce::String::fromUTF8 ("\xc3\x80\xc2\xaf") },
    };
    for (const auto& c : cases)
    {
        const auto text = textFromOutsideBytes (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, c.text) << c.what;
        // The byte count leaves out the terminating zero, which the strict check would otherwise
        // refuse as an embedded NUL.
        EXPECT_TRUE (isStrictUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8())) << c.what;
    }
}
} // namespace
} // namespace tolvar
