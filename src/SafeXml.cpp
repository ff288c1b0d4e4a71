#include "SafeXml.h"

#include <cstring>
#include <limits>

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
                --depth;
                skipPast (">");
                continue;
            }

            // An opening tag: find its end outside quotes.
            juce::juce_wchar quote = 0, previous = 0;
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
        if (text.indexOfChar ('<') != first)
            return true;
        const int end = text.indexOf (first + 2, "?>");
        return end < 0 || text.indexOf (end, "<?") >= 0;
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseOutsideXml (const juce::String& text)
{
    // JUCE's text iterators step over a truncated multi-byte sequence past the end of the text.
    const auto bytes = text.getNumBytesAsUTF8();
    if (text.isEmpty() || bytes > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), static_cast<int> (bytes))
        || hasLateInstruction (text) || ! isShallowAndPlain (text))
        return nullptr;
    return juce::XmlDocument::parse (text);
}
} // namespace tolvar
