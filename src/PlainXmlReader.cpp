/*
 * Turns a strict subset of XML text into a ValueTree, and gives back nothing as soon as it meets
 * anything outside that subset. readPlainXml() runs a Reader, whose document() handles an optional
 * declaration and then calls element(), which calls attribute() and itself. The template argument
 * build selects between making trees and only checking the text. With a PlainXmlDeferral, parts of
 * the document are noted in its lists instead of being built: the root's leading PARAMs, and first
 * children that firstChildOf picks. The reading methods share the cursor p.
 */
#include "PlainXmlReader.h"

#include "SafeXml.h"
#include "XmlCharacterTable.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvar
{
namespace
{
    bool isSpace (char c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

    // The characters JUCE's parser takes into a name, ASCII only.
    constexpr auto nameTable = lettersDigitsAnd ("_:.-");

    bool isNameCharacter (char c) noexcept { return nameTable[static_cast<unsigned char> (c)]; }

    // The few names documents use, each made into an Identifier (a lookup in JUCE's global pool
    // under a lock) once per thread; a library read meets the same dozen names thousands of times.
    class Names
    {
    public:
        // Compares length and bytes against the names kept so far, so no terminator is needed
        // after the name. Once 64 are kept, a further new name still gets its Identifier but is
        // not remembered, which bounds both the memory and the search.
        juce::Identifier get (const char* start, const char* end)
        {
            const auto length = static_cast<size_t> (end - start);
            for (const auto& known : names)
                if (known.text.size() == length && std::memcmp (known.text.data(), start, length) == 0)
                    return known.identifier;
            const juce::Identifier identifier { juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (end)) };
            if (names.size() < 64)
                names.push_back ({ std::string (start, length), identifier });
            return identifier;
        }

    private:
        struct Known
        {
            std::string text;
            juce::Identifier identifier;
        };
        std::vector<Known> names;
    };

    // Writes one code point as one to four bytes: a lead byte with the high bits, then six bits
    // per byte. 0xe9 lies below 0x800 and becomes 0xc3 0xa9. The caller must already have refused
    // surrogates and values above 0x10ffff.
    void appendUtf8 (std::string& out, juce::uint32 c)
    {
        if (c < 0x80)
            out += static_cast<char> (c);
        else if (c < 0x800)
            out += static_cast<char> (0xc0 | (c >> 6)), out += static_cast<char> (0x80 | (c & 0x3f));
        else if (c < 0x10000)
            out += static_cast<char> (0xe0 | (c >> 12)), out += static_cast<char> (0x80 | ((c >> 6) & 0x3f)),
                out += static_cast<char> (0x80 | (c & 0x3f));
        else
            out += static_cast<char> (0xf0 | (c >> 18)), out += static_cast<char> (0x80 | ((c >> 12) & 0x3f)),
                out += static_cast<char> (0x80 | ((c >> 6) & 0x3f)), out += static_cast<char> (0x80 | (c & 0x3f));
    }

    thread_local Names names;

    class Reader
    {
    public:
        Reader (const char* text, size_t size, PlainXmlDeferral* deferralToUse)
            : p (text), end (text + size), deferral (deferralToUse)
        {
        }

        // Accepts an optional declaration, one root element and spaces around them; anything else,
        // such as a second root or text after the first, gives an empty result.
        std::optional<juce::ValueTree> document()
        {
            skipSpaces();
            if (startsWith ("<?xml"))
            {
                const auto* close = find ("?>");
                if (close == nullptr)
                    return {};
                p = close + 2;
                skipSpaces();
            }
            if (p == end || *p != '<')
                return {};

            juce::ValueTree root;
            if (! element<true> (nullptr, &root, 1))
                return {};
            skipSpaces();
            if (p != end)
                return {};
            return root;
        }

    private:
        const char* p;
        const char* const end;
        PlainXmlDeferral* const deferral;
        std::string decoded;

        // While an element is only checked: whether it is written as XmlTextWriter writes it, and
        // the attribute names of the element at hand.
        bool asWritten = true;
        // Pointers into the text, with lengths. One list serves all nesting levels, since an
        // element reads all its attributes before its first child clears the list.
        std::vector<std::pair<const char*, size_t>> seenNames;

        void skipSpaces() noexcept
        {
            while (p != end && isSpace (*p))
                ++p;
        }

        // Skips spaces where the writer puts none.
        template <bool build>
        void skipUnwrittenSpaces() noexcept
        {
            const char* start = p;
            skipSpaces();
            if constexpr (! build)
                asWritten = asWritten && p == start;
        }

        bool startsWith (const char* text) const noexcept
        {
            const auto length = std::strlen (text);
            return static_cast<size_t> (end - p) >= length && std::memcmp (p, text, length) == 0;
        }

        const char* find (const char* text) const noexcept
        {
            const auto length = std::strlen (text);
            for (const char* q = p; static_cast<size_t> (end - q) >= length; ++q)
                if (std::memcmp (q, text, length) == 0)
                    return q;
            return nullptr;
        }

        const char* nameEnd() const noexcept
        {
            const char* q = p;
            while (q != end && isNameCharacter (*q))
                ++q;
            return q;
        }

        // At the '<' of an element. Building, its properties are set before it joins its parent and
        // its children after, so joining never walks a subtree; otherwise it is only checked.
        template <bool build>
        bool element (juce::ValueTree* parent, juce::ValueTree* root, int depth)
        {
            // Each level is one recursive call, so this limit also bounds the stack used by deeply
            // nested input.
            if (depth > maxXmlDepth)
                return false;
            ++p;
            const char* typeStart = p;
            p = nameEnd();
            if (p == typeStart)
                return false;
            const char* typeEnd = p;
            juce::ValueTree tree;
            if constexpr (build)
                tree = juce::ValueTree (names.get (typeStart, typeEnd));
            else
                seenNames.clear();

            for (;;)
            {
                const char* gap = p;
                skipSpaces();
                if (p == end)
                    return false;
                if (*p == '/' || *p == '>')
                {
                    if (! build && p != gap)
                        asWritten = false;
                    break;
                }
                // Exactly one space before an attribute matches the writer; a line break or two
                // spaces are still read, but clear asWritten.
                if (! build && (p - gap != 1 || *gap != ' '))
                    asWritten = false;
                if (! attribute<build> (tree))
                    return false;
            }

            if constexpr (build)
            {
                if (parent != nullptr)
                    parent->appendChild (tree, nullptr);
                else
                    *root = tree;
            }

            if (*p == '/')
            {
                if (end - p < 2 || p[1] != '>')
                    return false;
                p += 2;
                return true;
            }
            ++p;

            for (bool first = true;; first = false)
            {
                skipUnwrittenSpaces<build>();
                // After the spaces only a tag may follow, so text content makes the whole document
                // fail, as does input that ends before the closing tag.
                if (end - p < 2 || *p != '<')
                    return false;
                if (p[1] == '/')
                {
                    if (! build && first)
                        asWritten = false; // the writer closes an element without children with "/>"
                    p += 2;
                    // The name is matched by length, and the '>' check below catches a longer one:
                    // for an element a, the closing name ab matches a and then fails on b.
                    const auto length = static_cast<size_t> (typeEnd - typeStart);
                    if (static_cast<size_t> (end - p) < length || std::memcmp (p, typeStart, length) != 0)
                        return false;
                    p += length;
                    skipUnwrittenSpaces<build>();
                    if (p == end || *p != '>')
                        return false;
                    ++p;
                    return true;
                }
                // Comments, CDATA sections and processing instructions inside an element fail
                // here, as '!' and '?' are no name characters.
                if (! isNameCharacter (p[1]))
                    return false;
                if constexpr (build)
                {
                    // Only the root's children qualify, and only until one has joined the tree.
                    // Later PARAMs are then built as children, so the flat list holds just the
                    // leading run and comes before the children in document order.
                    if (parent == nullptr && deferral != nullptr && deferral->flatParams && tree.getNumChildren() == 0
                        && flatParam())
                        continue;
                    // firstChildOf is asked after the parent's properties are set. A flat PARAM
                    // before this child also makes first false, so such a child is built at once.
                    const bool deferred = first && deferral != nullptr && deferral->firstChildOf != nullptr
                                          && deferral->firstChildOf (tree);
                    if (! (deferred ? deferredElement (tree, depth + 1) : element<true> (&tree, nullptr, depth + 1)))
                        return false;
                }
                else if (! element<false> (nullptr, nullptr, depth + 1))
                {
                    return false;
                }
            }
        }

        // At the '<' of a root child: takes it into the flat list if it is written as
        // <PARAM id="..." value="..."/> with no entity, which is all the checks would ask of it.
        bool flatParam()
        {
            // Works on a copy of the cursor: p moves only after a full match, so on false
            // element() reads the same text from its '<' again.
            const char* q = p;
            const auto take = [&q, this] (std::string_view text)
            {
                if (static_cast<size_t> (end - q) < text.size() || std::memcmp (q, text.data(), text.size()) != 0)
                    return false;
                q += text.size();
                return true;
            };
            const auto quoted = [&q, this] (std::string_view& text)
            {
                // Stops at the closing quote without taking it, since the next text to match
                // begins with that quote.
                const char* start = q;
                while (q != end && *q != '"')
                {
                    if (*q == '<' || *q == '&')
                        return false;
                    ++q;
                }
                text = { start, static_cast<size_t> (q - start) };
                return q != end;
            };
            PlainXmlDeferral::Param param;
            if (! (take ("<PARAM id=\"") && quoted (param.id) && take ("\" value=\"") && quoted (param.value) && take ("\"/>")))
                return false;
            // id and value are views into the text being read, so that text must outlive the list.
            // For id="a" value="1" they cover just a and 1.
            deferral->params.push_back (param);
            p = q;
            return true;
        }

        // Checks the element at p; written as the writer writes it, it joins the parent as an empty
        // placeholder and its text is noted, otherwise it is read again and built.
        bool deferredElement (juce::ValueTree& parent, int depth)
        {
            // Kept so that a valid element in another style can be read a second time from here,
            // this time building it.
            const char* start = p;
            asWritten = true;
            if (! element<false> (nullptr, nullptr, depth))
                return false;
            if (! asWritten)
            {
                p = start;
                return element<true> (&parent, nullptr, depth);
            }
            const char* typeEnd = start + 1;
            while (isNameCharacter (*typeEnd))
                ++typeEnd;
            juce::ValueTree placeholder (names.get (start + 1, typeEnd));
            parent.appendChild (placeholder, nullptr);
            deferral->texts.push_back ({ placeholder, start, static_cast<size_t> (p - start) });
            return true;
        }

        template <bool build>
        bool attribute (juce::ValueTree& tree)
        {
            const char* nameStart = p;
            p = nameEnd();
            if (p == nameStart)
                return false;
            const char* nameStop = p;
            // JUCE writes binary properties as Base64 text under names with this prefix. Every
            // value here becomes a string, so such an attribute is left to fail the read. sizeof
            // counts the terminator, hence the - 1.
            static constexpr char binaryPrefix[] = "base64:";
            if (static_cast<size_t> (nameStop - nameStart) >= sizeof (binaryPrefix) - 1
                && std::memcmp (nameStart, binaryPrefix, sizeof (binaryPrefix) - 1) == 0)
                return false;

            skipUnwrittenSpaces<build>();
            if (p == end || *p != '=')
                return false;
            ++p;
            skipUnwrittenSpaces<build>();
            if (p == end || (*p != '"' && *p != '\''))
                return false;
            const char quote = *p++;

            const char* valueStart = p;
            // plain means no entity, so the bytes can be taken unchanged. asIs means each
            // character is one the writer leaves unescaped, and it starts false for single quotes
            // because the writer uses double ones.
            bool plain = true, asIs = quote == '"';
            // Stored values are mostly numbers and names: a run the writer writes as it is holds
            // no quote, '<' or '&'.
            if (asIs)
                while (p != end && writtenAsIs[static_cast<unsigned char> (*p)])
                    ++p;
            while (p != end && *p != quote)
            {
                // The general reader refuses a '<' inside a tag, quoted or not.
                if (*p == '<')
                    return false;
                plain = plain && *p != '&';
                if constexpr (! build)
                    asIs = asIs && writtenAsIs[static_cast<unsigned char> (*p)];
                ++p;
            }
            if (p == end)
                return false;
            const char* valueEnd = p++;

            if constexpr (build)
            {
                const auto name = names.get (nameStart, nameStop);
                if (tree.hasProperty (name))
                    return false;
                if (plain)
                {
                    tree.setProperty (name, juce::String (juce::CharPointer_UTF8 (valueStart), juce::CharPointer_UTF8 (valueEnd)),
                                      nullptr);
                    return true;
                }
                if (! decode (valueStart, valueEnd))
                    return false;
                tree.setProperty (name, juce::String::fromUTF8 (decoded.data(), static_cast<int> (decoded.size())), nullptr);
                return true;
            }
            else
            {
                // The same refusal of duplicate names as when building, done on the raw bytes
                // because no tree holds the properties.
                const auto length = static_cast<size_t> (nameStop - nameStart);
                for (const auto& [seen, seenLength] : seenNames)
                    if (seenLength == length && std::memcmp (seen, nameStart, length) == 0)
                        return false;
                seenNames.push_back ({ nameStart, length });
                if (plain)
                {
                    asWritten = asWritten && asIs;
                    return true;
                }
                // Decoded only for the verdict; the result is not used. Success also tells
                // isWrittenEscaped() that each '&' has its semicolon.
                if (! decode (valueStart, valueEnd))
                    return false;
                asWritten = asWritten && quote == '"' && isWrittenEscaped (valueStart, valueEnd);
                return true;
            }
        }

        // Whether a value that holds entities is written as the writer escapes its decoded text:
        // the four named entities for their characters, a decimal reference for any other
        // character that is not written as it is, and nothing else.
        static bool isWrittenEscaped (const char* from, const char* to)
        {
            while (from != to)
            {
                if (writtenAsIs[static_cast<unsigned char> (*from)])
                {
                    ++from;
                    continue;
                }
                if (*from != '&')
                    return false;
                // The semicolon is there, since decode() has accepted this same range before.
                const auto* semicolon = static_cast<const char*> (std::memchr (from, ';', static_cast<size_t> (to - from)));
                const std::string_view entity (from + 1, static_cast<size_t> (semicolon - from - 1));
                from = semicolon + 1;
                if (entity == "amp" || entity == "quot" || entity == "gt" || entity == "lt")
                    continue;
                // A leading zero fails here, as do hexadecimal references, whose x is not a digit
                // from 1 to 9; apos fails too, for lack of a '#'.
                if (entity.size() < 2 || entity[0] != '#' || entity[1] < '1' || entity[1] > '9')
                    return false;
                juce::uint32 code = 0;
                for (const char c : entity.substr (1))
                {
                    if (c < '0' || c > '9')
                        return false;
                    // decode() has allowed at most seven decimal digits, so code stays within
                    // 9999999 and cannot overflow.
                    code = code * 10 + static_cast<juce::uint32> (c - '0');
                }
                // The writer gives a number only to a character it can neither leave as it is nor
                // name: #38 is '&', which has the name amp, so it fails.
                if ((code < 128 && writtenAsIs[code]) || code == '&' || code == '"' || code == '>' || code == '<')
                    return false;
            }
            return true;
        }

        // The value with its entities replaced, into `decoded`.
        bool decode (const char* from, const char* to)
        {
            decoded.clear();
            while (from != to)
            {
                if (*from != '&')
                {
                    decoded += *from++;
                    continue;
                }
                // The search runs to the end of the value, so a stray '&' may pair with a later
                // semicolon; the text between then matches no entity and is refused.
                const auto* semicolon = static_cast<const char*> (std::memchr (from, ';', static_cast<size_t> (to - from)));
                if (semicolon == nullptr)
                    return false;
                const std::string entity (from + 1, semicolon);
                from = semicolon + 1;

                static const std::pair<const char*, char> named[] = {
                    { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "quot", '"' }, { "apos", '\'' }
                };
                bool found = false;
                for (const auto& [text, character] : named)
                    if (entity == text)
                    {
                        decoded += character;
                        found = true;
                    }
                if (found)
                    continue;

                if (entity.size() < 2 || entity[0] != '#')
                    return false;
                const bool hex = entity[1] == 'x' || entity[1] == 'X';
                const auto digits = entity.substr (hex ? 2 : 1);
                // Six hexadecimal or seven decimal digits are enough for 0x10ffff, that is
                // 1114111, and cannot overflow code. Leading zeros count towards the limit.
                if (digits.empty() || digits.size() > (hex ? 6u : 7u))
                    return false;
                juce::uint32 code = 0;
                for (const char c : digits)
                {
                    // getHexDigitValue gives -1 for a character that is no digit, and the second
                    // test keeps a to f out of decimal references. For #xe9, code becomes 14 and
                    // then 14 * 16 + 9, which is 233.
                    const int digit = juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (c));
                    if (digit < 0 || (! hex && digit > 9))
                        return false;
                    code = code * (hex ? 16u : 10u) + static_cast<juce::uint32> (digit);
                }
                if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                    return false;
                appendUtf8 (decoded, code);
            }
            return true;
        }
    };
} // namespace

// Gives an empty result for null or empty text and for anything Reader refuses. The deferral may
// be null, and then the whole document is built. Its lists are emptied before reading and again
// after a failure, so a caller never sees entries from an earlier or half-finished read.
std::optional<juce::ValueTree> readPlainXml (const char* text, size_t size, PlainXmlDeferral* deferral)
{
    const auto forget = [deferral]
    {
        if (deferral != nullptr)
        {
            deferral->texts.clear();
            deferral->params.clear();
        }
    };
    forget();
    if (text == nullptr || size == 0)
        return {};
    auto tree = Reader (text, size, deferral).document();
    if (! tree.has_value())
        forget();
    return tree;
}
} // namespace tolvar
