/*
 * Turns bytes from outside into text, XML elements or value trees, and checks them before JUCE's
 * parser sees them. parseOutsideTree tests size and encoding, tries readPlainXml, and hands what
 * that declines to parseOutsideXml. There three scans run in order, for strict UTF-8, late
 * instructions and nesting, and the parser runs only when they all pass. textFromOutsideBytes is a
 * separate way in that picks an encoding for raw file contents.
 */
#include "SafeXml.h"

#include "PlainXmlReader.h"

#include <cstring>
#include <limits>
#include <vector>

namespace tolvar
{
namespace
{
    // Walks the markup without building anything. Quoted attribute values are skipped whole, so a
    // "/>" or ">" inside a value cannot hide an opening tag; a "<" inside a tag is refused.
    bool isShallowAndPlain (const juce::String& text)
    {
        auto p = text.getCharPointer();
        int depth = 0;

        // Moves p behind the next terminator. Without one, p lands on the end of the text, which
        // also ends the outer loop. The terminators are ASCII, so strlen gives the number of
        // characters that the text pointer has to step.
        const auto skipPast = [&p] (const char* terminator)
        {
            const auto found = juce::CharacterFunctions::find (p, juce::CharPointer_ASCII (terminator));
            if (found.isEmpty())
            {
                p = found;
                return false;
            }
            p = found + static_cast<int> (std::strlen (terminator));
            return true;
        };

        while (! p.isEmpty())
        {
            if (*p != '<')
            {
                ++p;
                continue;
            }
            ++p;
            if (*p == '?')
            {
                if (! skipPast ("?>"))
                    return true; // unterminated: the parser rejects it
                continue;
            }
            // Comments and CDATA sections are skipped whole, so anything in them that looks like a
            // tag does not change the depth.
            if (*p == '!')
            {
                if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("!--"), 3) == 0)
                {
                    if (! skipPast ("-->"))
                        return true;
                    continue;
                }
                if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
                {
                    if (! skipPast ("]]>"))
                        return true;
                    continue;
                }
                return false; // <!DOCTYPE, <!ENTITY and the like
            }
            if (*p == '/')
            {
                // The result of skipPast can be ignored: with no ">" left, p stands at the end and
                // the loop stops.
                --depth;
                skipPast (">");
                continue;
            }

            // An opening tag: find its end outside quotes.
            juce::juce_wchar quote = 0, previous = 0;
            // quote holds the open quote character or 0, so an apostrophe inside a double-quoted
            // value does not close it. When the loop stops at ">", previous holds the character
            // just before it.
            while (! p.isEmpty())
            {
                const auto c = *p;
                // Never legal inside a tag, and a broken tag could hide nesting from this count.
                if (c == '<')
                    return false;
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }
                previous = c;
                ++p;
            }
            if (p.isEmpty())
                return true;
            ++p;
            // A tag ending in "/>" opens no level, and the short circuit leaves depth alone for
            // it. Otherwise 32 open elements pass and the 33rd is refused.
            if (previous != '/' && ++depth > maxXmlDepth)
                return false;
        }
        return true;
    }

    // JUCE's parser can loop forever on an instruction ("<?") once the root has begun, even one that
    // only a broken tag lets it reach. Ours write nothing but the declaration at the very start.
    bool hasLateInstruction (const juce::String& text)
    {
        const int first = text.indexOf ("<?");
        if (first < 0)
            return false;
        // Some other markup comes before the first instruction, as in "<a><?x?>", so the root may
        // already be open.
        if (text.indexOfChar ('<') != first)
            return true;
        // Searching from behind the "<?" keeps its question mark from counting as part of the end
        // in "<?>". An instruction without an end is treated like a late one.
        const int end = text.indexOf (first + 2, "?>");
        return end < 0 || text.indexOf (end, "<?") >= 0;
    }
} // namespace

bool isStrictUtf8 (const char* bytes, size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    const auto* end = p + size;
    while (p < end)
    {
        // Runs of ASCII without a NUL, eight bytes at a time.
        constexpr juce::uint64 ones = 0x0101010101010101ull, highBits = 0x8080808080808080ull;
        for (juce::uint64 word; end - p >= 8; p += 8)
        {
            std::memcpy (&word, p, sizeof (word));
            // Subtracting one from a zero byte borrows and sets its top bit, while bytes from 0x80
            // up already have theirs set. A word with either goes to the byte loop below, which
            // decodes one character before the fast loop resumes. memcpy is used because p need
            // not be aligned.
            if (((word | ((word - ones) & ~word)) & highBits) != 0)
                break;
        }
        // The fast loop can use up the input exactly, and reading the lead byte would then run
        // past the end.
        if (p == end)
            break;

        const unsigned lead = *p++;
        if (lead == 0)
            return false;
        if (lead < 0x80)
            continue;

        int extra = 0;
        unsigned codePoint = 0;
        // Leads 0xc0 and 0xc1 could only begin overlong forms, and those above 0xf4 only code
        // points past the limit, so the ranges leave them out.
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1, codePoint = lead & 0x1fu;
        else if (lead >= 0xe0 && lead <= 0xef)
            extra = 2, codePoint = lead & 0x0fu;
        else if (lead >= 0xf0 && lead <= 0xf4)
            extra = 3, codePoint = lead & 0x07u;
        else
            return false;
        if (end - p < extra)
            return false;
        for (int i = 0; i < extra; ++i, ++p)
        {
            if ((*p & 0xc0u) != 0x80u)
                return false;
            codePoint = (codePoint << 6) | (*p & 0x3fu);
        }

        // Indexed by the number of continuation bytes: the smallest code point that needs that
        // many. The bytes e0 80 80 decode to 0, which is below 0x800, so they are refused as
        // overlong; ed a0 80 gives 0xd800, a surrogate.
        constexpr unsigned smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
    }
    return true;
}

juce::String textFromOutsideBytes (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return {};
    const auto* bytes = static_cast<const unsigned char*> (data);
    // Bytes fe and ff never occur in UTF-8, so without this test marked UTF-16 would end up in the
    // Latin-1 branch.
    if (size >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe)))
        return juce::String::createStringFromData (data, static_cast<int> (size));

    const auto* text = static_cast<const char*> (data);
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        text += 3, size -= 3;
    if (isStrictUtf8 (text, size))
        return juce::String::fromUTF8 (text, static_cast<int> (size));

    // Latin-1 bytes equal their code points, so 0xe9 becomes U+00E9. The extra zero element ends
    // the text for the UTF-32 pointer; a NUL among the bytes ends it earlier.
    std::vector<juce::juce_wchar> latin1 (size + 1, 0);
    for (size_t i = 0; i < size; ++i)
        latin1[i] = static_cast<unsigned char> (text[i]);
    return juce::String (juce::CharPointer_UTF32 (latin1.data()));
}

juce::ValueTree parseOutsideTree (const char* utf8, size_t size, PlainXmlDeferral* deferral)
{
    if (deferral != nullptr)
    {
        // Cleared before any check, so a refused input does not leave entries from an earlier call
        // behind.
        deferral->texts.clear();
        deferral->params.clear();
    }
    if (utf8 == nullptr || size == 0 || size > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! isStrictUtf8 (utf8, size))
        return {};
    if (auto plain = readPlainXml (utf8, size, deferral))
        return std::move (*plain);
    const auto xml = parseOutsideXml (juce::String::fromUTF8 (utf8, static_cast<int> (size)));
    return xml == nullptr ? juce::ValueTree() : juce::ValueTree::fromXml (*xml);
}

std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text)
{
    // JUCE's text iterators step over a truncated multi-byte sequence past the end of the text.
    const auto* raw = text.toRawUTF8();
    // The encoding check has to come first, since the two scans after it walk the text with JUCE's
    // iterators.
    if (text.isEmpty() || ! isStrictUtf8 (raw, std::strlen (raw))
        || hasLateInstruction (text) || ! isShallowAndPlain (text))
        return nullptr;
    return juce::XmlDocument::parse (text);
}
} // namespace tolvar
