/*
 * Keeps one list of presets, factory ones read from a built-in archive followed by user ones found
 * below a folder, and moves states between that list, files, export and import data and the
 * running processor. A factory entry carries its state; a user entry carries just its file's path,
 * and the state is read from the file when it is asked for. Positions in the list change with a
 * rescan, so favourites and undo records hold text keys instead. A load runs as an undoable action
 * that records the sound and the shown preset before and after it. Changes to the list end by
 * publishing a fresh copy of its names, which other threads can read under a small lock of its
 * own.
 */
#include "PresetManager.h"

#include "FactoryPresetArchive.h"
#include "ParameterIds.h"
#include "PlainXmlReader.h"
#include "PluginProcessor.h"
#include "SafeXml.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvar
{
namespace
{
    const juce::String presetExtension { ".tolvar" };
    // The starting folder has depth 0 and a folder at depth 32 is still read, but its subfolders
    // are not. Both recursive walks, the scan and the copy, use this bound.
    constexpr int maxFolderDepth = 32;

    // The text that identifies a preset across rescans and sessions, for favourites and for
    // finding the current preset again. A factory preset "Glow" in category "Pads" gives
    // "factory:Pads/Glow", so two factory presets with the same category and name would share a
    // key. A user preset is known by its path below the preset folder, so renaming its file
    // changes its key while renaming it inside the file does not.
    juce::String keyOf (const PresetManager::Preset& preset)
    {
        if (preset.factory)
            return "factory:" + preset.category + "/" + preset.name;
        const auto relative = juce::File (preset.file).getRelativePathFrom (PresetManager::getUserPresetDirectory());
        return "user:" + relative.replaceCharacter ('\\', '/');
    }

    // Every instance lists the same factory presets, so they are read once and their trees shared:
    // nothing changes them, a load applies a copy.
    const std::vector<PresetManager::Preset>& factoryPresets()
    {
        // A function-local static is initialised once even when several instances are constructed
        // on different threads at the same time; the others wait for the first.
        static const auto presets = [] {
            const auto archive = resources::factoryPresetArchive();
            return PresetManager::readArchive (archive.data, archive.size);
        }();
        return presets;
    }

    // The state becomes child 0 of the document, which is where the readers look for it. A tree
    // can have one parent, so the state passed in must not belong to another tree.
    juce::ValueTree wrap (const juce::String& name, const juce::String& category, const juce::ValueTree& state)
    {
        juce::ValueTree preset ("TolvarPreset");
        preset.setProperty ("name", name, nullptr);
        preset.setProperty ("category", category, nullptr);
        preset.setProperty ("version", 1, nullptr);
        preset.appendChild (state, nullptr);
        return preset;
    }

    // An entry name of malformed UTF-8 makes a juce::String that overruns its buffer when copied.
    bool hasSafeName (const juce::ZipFile::ZipEntry& entry)
    {
        const auto* raw = entry.filename.toRawUTF8();
        return isStrictUtf8 (raw, std::strlen (raw));
    }

    // Reads at most the preset cap; larger files are refused, not cut.
    juce::String readCappedText (juce::InputStream& in)
    {
        // A stream of unknown length reports -1 and a stated length may be wrong, so this test
        // just saves reading what is plainly too large. The count after the read decides.
        const auto total = in.getTotalLength();
        if (total > PresetManager::maxPresetBytes)
            return {};
        juce::MemoryBlock block;
        // One byte more than the cap is asked for: a text of exactly the cap comes back at that
        // size and passes, while a longer one comes back one byte over and is refused.
        in.readIntoMemoryBlock (block, static_cast<ssize_t> (PresetManager::maxPresetBytes + 1));
        if (static_cast<juce::int64> (block.getSize()) > PresetManager::maxPresetBytes)
            return {};
        return textFromOutsideBytes (block.getData(), block.getSize());
    }

    // The path with its links and dots resolved. Resolving needs the file to exist, so a broken
    // link or an unreadable folder gives an empty string, which isWithin turns down.
    std::string canonicalPath (const juce::File& file)
    {
        std::error_code error;
        const auto path = std::filesystem::canonical (file.getFullPathName().toStdString(), error);
        return error ? std::string() : path.string();
    }

    // Compares whole path components: below the root "/a/Presets", "/a/Presets/x" is inside
    // because a slash follows the root's 10 characters, while "/a/Presets2" has a '2' there and is
    // outside. Both paths must be canonical, or ".." and links would defeat the comparison.
    bool isWithin (const std::string& path, const std::string& root)
    {
        return ! path.empty() && (path == root || (path.size() > root.size() && path.compare (0, root.size(), root) == 0
                                                   && path[root.size()] == '/'));
    }

    bool isRegularFile (const std::string& canonical)
    {
        std::error_code error;
        return std::filesystem::is_regular_file (canonical, error);
    }

    // Every preset file below the folder. Links are followed only while they stay inside the
    // folder, and each real directory is visited once, so loops end and nothing outside is read.
    // The entries' types come with the directory listing: only links cost a look-up of their own.
    void collectPresetFiles (const juce::File& folder, const std::string& real, const std::string& root,
                             std::set<std::string>& visited, juce::Array<juce::File>& found, int depth)
    {
        // insert gives false for a directory already seen, which ends a loop of links. The test on
        // entry also covers directories reached through a link, so the caller can recurse without
        // checking them itself.
        if (! isWithin (real, root) || ! visited.insert (real).second)
            return;

        std::error_code error;
        for (std::filesystem::directory_iterator it (real, error), end; ! error && it != end; it.increment (error))
        {
            const auto& entry = *it;
            const auto name = juce::String::fromUTF8 (entry.path().filename().c_str());
            // Each entry has an error of its own, so one that cannot be looked at is skipped and
            // the listing goes on; the outer error ends the listing.
            std::error_code typeError;
            auto type = entry.symlink_status (typeError).type();
            // `real` is canonical, so for an entry that is no link this joined path is canonical
            // too and needs no look-up.
            auto target = real + "/" + entry.path().filename().string();
            if (type == std::filesystem::file_type::symlink)
            {
                // The link's final target decides its type and whether it is inside the root. A
                // broken link becomes not_found, which neither branch below accepts.
                target = canonicalPath (juce::File (target));
                type = target.empty() ? std::filesystem::file_type::not_found : std::filesystem::status (target, typeError).type();
            }
            if (typeError)
                continue;
            // The path as seen through the folder, not the resolved one: preset keys are made from
            // it relative to the preset folder, so a preset reached through a link keeps the place
            // where the user sees it.
            const auto child = folder.getChildFile (name);
            if (type == std::filesystem::file_type::directory)
            {
                if (depth < maxFolderDepth)
                    collectPresetFiles (child, target, root, visited, found, depth + 1);
            }
            else if (type == std::filesystem::file_type::regular && isWithin (target, root)
                     && name.matchesWildcard ("*" + presetExtension, ! juce::File::areFileNamesCaseSensitive()))
            {
                // Directories are visited once, but files are not compared with each other: a
                // preset and a link to it in the same folder are both listed. The extension is
                // checked on the link's name, not on its target's.
                found.add (child);
            }
        }
    }

    // The first bytes of a regular file, at most `wanted`, and its size; false when it cannot be
    // opened or is no regular file. Opened without blocking, so a pipe that took a preset's place
    // is never waited on.
    bool readStart (const juce::File& file, size_t wanted, std::string& bytes, juce::int64& size)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info {};
        // Type and size are asked of the open descriptor, not of the path, so they describe the
        // very file that is read even if the name is given to another file meanwhile.
        const bool regular = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode);
        size = regular ? static_cast<juce::int64> (info.st_size) : 0;
        // The buffer is bounded by the size just reported, so a small file costs no more than its
        // length and one that grows during the read is cut at that size.
        bytes.resize (regular ? std::min (wanted, static_cast<size_t> (info.st_size)) : 0);
        size_t got = 0;
        // read may deliver less than asked, so it is repeated until the buffer is full. An end of
        // file or an error stops it, and the buffer is cut to what came; the result is still true
        // then, with fewer bytes than `size`.
        while (got < bytes.size())
        {
            const auto n = ::read (fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += static_cast<size_t> (n);
        }
        bytes.resize (got);
        ::close (fd);
        return regular;
    }

    // What the scan reads of a preset file: its root's attributes, when the file begins as the
    // program writes them (an optional declaration, the root's start tag, the start of a first
    // child). `unsure` for anything else, which is read whole.
    enum class Header { preset, notPreset, unsure };

    // ASCII names alone are recognised here. A tag or attribute with other letters ends as
    // `unsure` and goes to the full reader, so these tests may be narrow but must not accept what
    // XML forbids at the start of a name.
    bool isNameStart (char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
    bool isNameChar (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
    bool isXmlSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Walks the text with the index i and gives up as soon as the text ends, because it may be
    // just the first part of a file. `root` is set with the result `preset` alone. For
    // <TolvarPreset name="A"><S the tag is TolvarPreset, the '<' after the '>' shows a child, and
    // what gets parsed is <TolvarPreset name="A"></TolvarPreset>.
    Header readHeader (std::string_view text, juce::ValueTree& root)
    {
        size_t i = 0;
        const auto skipSpace = [&] { while (i < text.size() && isXmlSpace (text[i])) ++i; };
        skipSpace();
        if (text.substr (i, 5) == "<?xml")
        {
            const auto end = text.find ("?>", i);
            if (end == std::string_view::npos)
                return Header::unsure;
            i = end + 2;
            skipSpace();
        }
        // A comment or a document type before the root starts with "<!", which is no name start,
        // so such a file is read whole.
        if (i + 1 >= text.size() || text[i] != '<' || ! isNameStart (text[i + 1]))
            return Header::unsure;
        // Steps over the '<' first, so that the tag begins at its first letter.
        const auto nameStart = ++i;
        while (i < text.size() && isNameChar (text[i]))
            ++i;
        const auto tag = text.substr (nameStart, i - nameStart);
        // One attribute per turn: name, equals sign, quoted value. The loop leaves normally at the
        // '>' of the start tag, with i still on it.
        for (;;)
        {
            skipSpace();
            if (i >= text.size())
                return Header::unsure;
            if (text[i] == '>')
                break;
            if (text[i] == '/')
                return Header::notPreset; // a root without children holds no state
            if (! isNameStart (text[i]))
                return Header::unsure;
            while (i < text.size() && isNameChar (text[i]))
                ++i;
            skipSpace();
            if (i + 1 >= text.size() || text[i] != '=')
                return Header::unsure;
            ++i;
            skipSpace();
            if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
                return Header::unsure;
            // Looks for the same quote that opened the value, so a '>' or the other kind of quote
            // inside a value does not end the tag early.
            const auto close = text.find (text[i], i + 1);
            if (close == std::string_view::npos)
                return Header::unsure;
            i = close + 1;
        }
        // One past the '>', so the part cut out below holds the whole start tag and the
        // declaration before it.
        const auto startTagEnd = ++i;
        skipSpace();
        // The first child's '<' and the character after it must be in the text as well; with text
        // or a comment there instead, or a start tag that fills the buffer, the answer is
        // `unsure`.
        if (i + 1 >= text.size() || text[i] != '<')
            return Header::unsure;
        if (text[i + 1] == '/')
            return Header::notPreset;
        if (! isNameStart (text[i + 1]))
            return Header::unsure;

        // The start tag closed at once, read by the reader whole files go through.
        std::string closed (text.substr (0, startTagEnd));
        // The tag is repeated exactly as it was written, since XML requires the closing name to
        // match in case. The root's name is compared without regard to case only afterwards, as
        // readPresetDocument does.
        closed.append ("</").append (tag).append (">");
        auto tree = parseOutsideTree (closed.data(), closed.size());
        if (! tree.isValid())
            return Header::unsure;
        if (! tree.getType().toString().equalsIgnoreCase ("TolvarPreset"))
            return Header::notPreset;
        root = tree;
        return Header::preset;
    }

    // Preset files begin with their root's start tag: this much holds it in all but odd files.
    constexpr size_t headerBytes = 4096;

    // The older edition's presets; links are not copied, so a loop there cannot run away.
    void copyFolder (const juce::File& source, const juce::File& destination, int depth)
    {
        destination.createDirectory();
        for (const auto& child : source.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                        juce::File::FollowSymlinks::no))
        {
            // Checked although the listing does not follow links, because a link still appears in
            // it as an entry.
            if (child.isSymbolicLink())
                continue;
            const auto target = destination.getChildFile (child.getFileName());
            if (child.isDirectory())
            {
                // Folders beyond the depth limit are left out of the copy without an error; what
                // lies above them is still copied.
                if (depth < maxFolderDepth)
                    copyFolder (child, target, depth + 1);
            }
            else if (isRegularFile (canonicalPath (child)))
            {
                // Reached for regular files alone: copying a pipe or a device could wait for data
                // that never comes or never ends.
                child.copyFileTo (target);
            }
        }
    }

    juce::File olderEditionPresetDirectory()
    {
        return PresetManager::getApplicationDataFolder().getChildFile ("Tolvar").getChildFile ("Presets");
    }

    // A single file name, never a path: no separators, no leading dots or spaces, not empty.
    juce::String legalPresetFileName (const juce::String& name)
    {
        // Control characters go first, then separators are removed rather than replaced, and dots
        // and spaces are trimmed last because the earlier steps can bring them to an end.
        // "../Bass" becomes "..Bass" and then "Bass"; "..." becomes empty and so "Untitled".
        // Different names can therefore give the same file name, which addUserPreset deals with.
        juce::String printable;
        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p >= 0x20 && *p != 0x7f)
                printable += *p;
        const auto legal = juce::File::createLegalFileName (printable.removeCharacters ("\\/"))
                               .trimCharactersAtStart (". ")
                               .trimCharactersAtEnd (". ");
        return legal.isEmpty() ? juce::String ("Untitled") : legal;
    }
} // namespace

//==============================================================================
PresetManager::PresetManager (TolvarAudioProcessor& owner, juce::AudioProcessorValueTreeState& hostParameters)
    : processor (owner), parameters (hostParameters)
{
    // This constructor runs while the processor is still making its members. Both parameter trees
    // and the undo manager exist by now, but the graph, the master section and the snapshots are
    // declared after the presets, so nothing called from here may touch them.
    currentIndex = -1;

    initState = processor.copyParameterState();
    if (initState.isValid())
    {
        // Type 0 lies below the range of effect types, which starts at 1, so the initial state has
        // no effect in any slot whatever the parameter defaults are.
        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            auto type = initState.getChildWithProperty ("id", pid::slotTypeID (slot));
            if (type.isValid())
                type.setProperty ("value", 0, nullptr);
        }
        // Without a version the state would read as the oldest one and be migrated away from
        // the defaults it holds.
        initState.setProperty ("stateVersion", TolvarAudioProcessor::currentStateVersion, nullptr);
    }

    // Copies the list but not the states: a juce::ValueTree is a reference to shared data, so each
    // instance's factory entries point to the same trees. User presets are appended after them,
    // which keeps factory positions the same through every rescan.
    presets = factoryPresets();
    scanUserDirectory();
    readFavourites();
    // Shown while currentIndex is -1, when no entry of the list is the current one.
    currentName = "Init";
}

PresetManager::~PresetManager() = default;

//==============================================================================
juce::File PresetManager::getApplicationDataFolder()
{
    // An unset, empty or relative XDG_DATA_HOME is ignored and the usual ~/.local/share is used,
    // as the XDG base directory rules ask.
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    if (juce::File::isAbsolutePath (xdg))
        return juce::File (xdg);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local").getChildFile ("share");
}

juce::File PresetManager::getUserPresetDirectory()
{
    // Has a side effect: the first call on a system without the folder creates it and copies the
    // older edition's presets into it. Once the folder exists nothing is copied again, so a preset
    // the user deletes does not come back.
    const auto folder = getApplicationDataFolder().getChildFile ("Tolvar9").getChildFile ("Presets");
    if (! folder.exists())
    {
        folder.createDirectory();
        const auto older = olderEditionPresetDirectory();
        if (older.isDirectory())
            copyFolder (older, folder, 0);
    }
    return folder;
}

// Lies beside the preset folder, not in it. Going through getUserPresetDirectory also makes sure
// that the folder it is written to exists.
juce::File PresetManager::getFavouritesFile()
{
    return getUserPresetDirectory().getParentDirectory().getChildFile ("Favourites.txt");
}

juce::File PresetManager::userPresetFileFor (const juce::String& name)
{
    // New presets all go directly into the preset folder; their category is stored in the file and
    // makes no subfolder. The file may already exist, and the caller decides what to do then.
    const auto folder = getUserPresetDirectory();
    const auto file = folder.getChildFile (legalPresetFileName (name) + presetExtension);
    jassert (file.getParentDirectory() == folder);
    return file;
}

//==============================================================================
juce::ValueTree PresetManager::readPresetDocument (const juce::String& text)
{
    // Tries the plain reader first, whose answer is final when it can read the text; the general
    // XML parser takes the rest. Both ways ask for the same root name and at least one child, so
    // callers may take child 0 as the state. Any failure gives an invalid tree.
    const auto isPreset = [] (const juce::String& tag) { return tag.equalsIgnoreCase ("TolvarPreset"); };
    const auto* raw = text.toRawUTF8();
    const auto size = std::strlen (raw);
    if (isStrictUtf8 (raw, size))
        if (auto plain = readPlainXml (raw, size))
            return isPreset (plain->getType().toString()) && plain->getNumChildren() > 0 ? std::move (*plain) : juce::ValueTree();

    const auto xml = parseOutsideXml (text);
    if (xml == nullptr || ! isPreset (xml->getTagName()) || xml->getFirstChildElement() == nullptr)
        return {};
    return juce::ValueTree::fromXml (*xml);
}

juce::ValueTree PresetManager::readPresetFile (const juce::File& file)
{
    std::string bytes;
    juce::int64 size = 0;
    // The cap is passed on as the most to read, plus one byte, so even a huge file costs no more
    // than that before it is refused.
    if (! readStart (file, static_cast<size_t> (maxPresetBytes) + 1, bytes, size) || size > maxPresetBytes
        || static_cast<juce::int64> (bytes.size()) > maxPresetBytes)
        return {};
    return readPresetDocument (textFromOutsideBytes (bytes.data(), bytes.size()));
}

// A factory preset's own tree is returned, shared by all instances, so a caller must copy it
// before changing it. A user preset's file is read anew on each call, so the result follows
// changes on disk and is invalid once the file is gone or unreadable.
juce::ValueTree PresetManager::stateOf (int index) const
{
    if (index < 0 || index >= static_cast<int> (presets.size()))
        return {};
    const auto& preset = presets[static_cast<size_t> (index)];
    if (preset.state.isValid() || preset.file.isEmpty())
        return preset.state;
    const auto document = readPresetFile (juce::File (preset.file));
    return document.isValid() ? document.getChild (0) : juce::ValueTree();
}

juce::String PresetManager::presetFileText (const juce::String& name, const juce::String& category,
                                            const juce::ValueTree& state)
{
    // wrap gives the state a new parent, so a copy goes in and the caller's tree, perhaps a shared
    // factory one, stays as it was.
    return wrap (name, category, state.createCopy()).toXmlString();
}

bool PresetManager::writePresetFile (const juce::File& file, const juce::String& name, const juce::String& category,
                                     const juce::ValueTree& state)
{
    if (! state.isValid())
        return false;
    // JUCE writes to a temporary file and then puts it in the place of the old one, so a write
    // that fails halfway leaves the earlier preset whole. The null line ending keeps the text's
    // own line breaks.
    return file.replaceWithText (presetFileText (name, category, state), false, false, nullptr);
}

std::vector<PresetManager::Preset> PresetManager::readArchive (const void* data, size_t size)
{
    std::vector<Preset> result;
    if (data == nullptr || size == 0)
        return result;

    // The stream reads the caller's memory without copying it, so the data must stay in place
    // until this method returns. The presets it gives own their trees and do not depend on it.
    juce::MemoryInputStream stream (data, size, false);
    juce::ZipFile zip (stream);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        // Entries that do not fit are passed over without a word, and the extension must match in
        // case here. The size comes from the archive's directory; readCappedText counts the real
        // bytes again.
        if (entry == nullptr || ! hasSafeName (*entry) || ! entry->filename.endsWith (presetExtension)
            || entry->uncompressedSize > maxPresetBytes)
            continue;

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (in == nullptr)
            continue;
        const auto root = readPresetDocument (readCappedText (*in));
        if (! root.isValid())
            continue;

        Preset preset;
        preset.name = root.getProperty ("name").toString();
        preset.category = root.getProperty ("category").toString();
        preset.state = root.getChild (0);
        preset.factory = true;
        result.push_back (std::move (preset));
    }
    return result;
}

//==============================================================================
namespace
{
    // "User/Pads" gives "Pads". Anything without the prefix, a plain "User" or a factory category
    // included, gives an empty string.
    juce::String withoutUserPrefix (const juce::String& category)
    {
        return category.startsWith ("User/") ? category.substring (5) : juce::String();
    }

    // The folder part of an export entry: a category's pieces as legal names. Pieces that are
    // empty or only dots are dropped, so no entry ever reaches above the archive's root.
    juce::String exportFolderFor (const juce::String& category)
    {
        // The result ends with a slash so that a file name can be appended directly: "Pads/../
        // Warm " gives "Pads/Warm/", and a category with no usable piece gives an empty string,
        // which puts the entry at the archive's root.
        juce::StringArray pieces;
        for (const auto& piece : juce::StringArray::fromTokens (category, "/", {}))
        {
            const auto legal = juce::File::createLegalFileName (piece.trim()).trim();
            if (legal.isNotEmpty() && ! legal.containsOnly ("."))
                pieces.add (legal);
        }
        return pieces.isEmpty() ? juce::String() : pieces.joinIntoString ("/") + "/";
    }

    // The state as text, by which an import compares two states. A state that cannot be written
    // gives an empty text, and importDocument refuses that.
    juce::String stateText (const juce::ValueTree& state)
    {
        const auto xml = state.createXml();
        return xml == nullptr ? juce::String() : xml->toString();
    }
} // namespace

PresetManager::ImportCounts& PresetManager::ImportCounts::operator+= (const ImportCounts& other)
{
    imported += other.imported;
    alreadyHere += other.alreadyHere;
    notRead += other.notRead;
    return *this;
}

juce::MemoryBlock PresetManager::exportPresets (const std::vector<int>& indices, int* written) const
{
    if (written != nullptr)
        *written = 0;
    // An index out of range or a state that cannot be read gives an empty text, which the loop
    // below skips. The category is written without "User/", since the prefix is added again when
    // the preset is scanned or imported.
    const auto textOf = [this] (int index) -> juce::String
    {
        if (index < 0 || index >= static_cast<int> (presets.size()))
            return {};
        const auto state = stateOf (index);
        if (! state.isValid())
            return {};
        const auto& preset = presets[static_cast<size_t> (index)];
        return presetFileText (preset.name, withoutUserPrefix (preset.category), state);
    };

    // A single preset is returned as its plain document, several as a zip archive; importPresets
    // tells the two apart by their first bytes.
    if (indices.size() == 1)
    {
        const auto text = textOf (indices.front());
        if (text.isEmpty())
            return {};
        if (written != nullptr)
            *written = 1;
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    juce::ZipFile::Builder builder;
    // Paths are compared without regard to case, so that entries do not overwrite each other when
    // unpacked where case makes no difference. "Glow" and "glow" in one folder become
    // "Glow.tolvar" and "glow (2).tolvar".
    juce::StringArray used;
    const auto now = juce::Time::getCurrentTime();
    int count = 0;
    for (const auto index : indices)
    {
        const auto text = textOf (index);
        if (text.isEmpty())
            continue;
        const auto& preset = presets[static_cast<size_t> (index)];
        const auto folder = exportFolderFor (withoutUserPrefix (preset.category));
        const auto base = folder + legalPresetFileName (preset.name);
        auto path = base + presetExtension;
        for (int n = 2; used.contains (path, true); ++n)
            path = base + " (" + juce::String (n) + ")" + presetExtension;
        used.add (path);

        juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // The bytes are moved into the stream and the builder takes the stream over, because
        // nothing is read before writeToStream runs, long after this turn's variables are gone.
        builder.addEntry (new juce::MemoryInputStream (std::move (bytes)), 9, path, now);
        ++count;
    }
    if (count == 0)
        return {};

    juce::MemoryOutputStream zip;
    if (! builder.writeToStream (zip, nullptr))
        return {};
    if (written != nullptr)
        *written = count;
    return zip.getMemoryBlock();
}

juce::MemoryBlock PresetManager::readImportFile (const juce::File& file)
{
    std::error_code error;
    const auto path = file.getFullPathName().toStdString();
    // Checked before the file is opened: opening a pipe could wait for a writer, and a device has
    // no useful size.
    if (! std::filesystem::is_regular_file (path, error) || error)
        return {};
    const auto size = std::filesystem::file_size (path, error);
    if (error || size > static_cast<std::uintmax_t> (maxImportFileBytes))
        return {};

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    juce::MemoryBlock block;
    in.readIntoMemoryBlock (block, static_cast<ssize_t> (maxImportFileBytes + 1));
    // A file that grew after the size was checked is refused too, not cut.
    if (static_cast<juce::int64> (block.getSize()) > maxImportFileBytes)
        return {};
    return block;
}

juce::String PresetManager::importReport (const ImportCounts& counts)
{
    juce::StringArray parts;
    parts.add ("Imported " + juce::String (counts.imported) + (counts.imported == 1 ? " preset" : " presets"));
    if (counts.alreadyHere > 0)
        parts.add (juce::String (counts.alreadyHere) + " already here");
    if (counts.notRead > 0)
        parts.add (juce::String (counts.notRead) + " not read");
    return parts.joinIntoString (", ");
}

PresetManager::ImportCounts PresetManager::importPresets (const void* data, size_t size)
{
    ImportCounts counts;
    // Too short to be a preset or an archive, and counted as one item that could not be read so
    // that the report does not pass over it.
    if (data == nullptr || size <= 3)
        return { 0, 0, 1 };

    const auto folder = getUserPresetDirectory();
    if (! folder.exists())
        folder.createDirectory();

    const auto* bytes = static_cast<const char*> (data);
    // A zip archive starts with the letters PK, while a preset document starts with '<' or white
    // space. Anything without those letters is tried as a single document.
    if (bytes[0] != 'P' || bytes[1] != 'K')
    {
        if (size > static_cast<size_t> (maxPresetBytes))
            return { 0, 0, 1 };
        importDocument (textFromOutsideBytes (data, size), counts);
        return counts;
    }

    juce::MemoryInputStream stream (data, size, false);
    juce::ZipFile zip (stream);
    int considered = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        // An entry with a malformed name is counted and left before its name is copied or
        // compared. It does not use up the limit on entries below.
        if (entry != nullptr && ! hasSafeName (*entry))
        {
            ++counts.notRead;
            continue;
        }
        // Names beginning with "._" are the companion files macOS adds to archives; they carry the
        // preset's extension but hold no preset. Entries of other kinds are not counted as unread
        // either.
        if (entry == nullptr || ! entry->filename.endsWithIgnoreCase (presetExtension)
            || entry->filename.fromLastOccurrenceOf ("/", false, false).startsWith ("._"))
            continue;
        if (++considered > maxArchiveEntries)
        {
            ++counts.notRead; // the rest of the archive, once
            break;
        }

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        // A missing stream, an empty entry and one over the size cap all end as an empty text and
        // are counted as not read.
        const auto text = in == nullptr ? juce::String() : readCappedText (*in);
        if (text.isEmpty())
            ++counts.notRead;
        else
            importDocument (text, counts);
    }
    // An archive in which no entry looked like a preset would otherwise report nothing but zeros.
    if (counts.imported == 0 && counts.alreadyHere == 0 && counts.notRead == 0)
        return { 0, 0, 1 };
    return counts;
}

// Sorts one document into exactly one of the three counts. Unlike the scan, which falls back on
// the file's name, an import needs a name inside the document. An invalid document yields an empty
// name, so reading its properties does no harm.
void PresetManager::importDocument (const juce::String& text, ImportCounts& counts)
{
    const auto document = readPresetDocument (text);
    const auto state = document.isValid() ? document.getChild (0) : juce::ValueTree();
    const auto name = document.getProperty ("name").toString().trim();
    if (! state.isValid() || name.isEmpty())
    {
        ++counts.notRead;
        return;
    }
    const auto category = document.getProperty ("category").toString().trim();

    const auto incoming = stateText (state);
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i];
        // The cheap tests come first, so a file is read just for user presets with the same name.
        // Same name and same state means already here; the same name with another state goes on to
        // be added under a new name. Factory presets are not compared, so a copy of one is
        // imported as a user preset.
        if (! preset.factory && preset.name.equalsIgnoreCase (name) && stateText (stateOf (static_cast<int> (i))) == incoming)
        {
            ++counts.alreadyHere;
            return;
        }
    }

    // The unique name is sought among factory presets too: a different "Glow" arriving where one
    // is listed becomes "Glow (1)".
    if (incoming.isEmpty() || addUserPreset (makeUniqueName (name), category, state) < 0)
    {
        ++counts.notRead;
        return;
    }
    ++counts.imported;
}

int PresetManager::addUserPreset (const juce::String& name, const juce::String& category, const juce::ValueTree& state)
{
    // Unique names can still meet in one file name, as "A/B" and "AB" do, so an existing file is
    // never overwritten: a free name beside it is taken.
    auto file = userPresetFileFor (name);
    if (file.exists())
        file = file.getNonexistentSibling();
    // The list changes after the file is written, so a failed write returns -1 and leaves no entry
    // without a file.
    if (! writePresetFile (file, name, category, state))
        return -1;

    Preset preset;
    preset.name = name;
    preset.category = category.isEmpty() ? juce::String ("User") : "User/" + category;
    preset.factory = false;
    preset.file = file.getFullPathName();
    // Appended at the end, so the positions already in use, currentIndex among them, stay valid.
    presets.push_back (std::move (preset));
    publishProgramNames();
    return (int) presets.size() - 1;
}

juce::ValueTree PresetManager::currentFullState() const
{
    return processor.getFullState();
}

//==============================================================================
void PresetManager::scanUserDirectory()
{
    // Appends to the list and does not clear it: reloadUserPresets removes the old user entries
    // first, or they would be listed twice. The names are published even when there is no folder,
    // so the factory ones are known.
    const auto folder = getUserPresetDirectory();
    if (folder.isDirectory())
        appendUserPresets (folder);
    publishProgramNames();
}

void PresetManager::appendUserPresets (const juce::File& folder)
{
    // If the folder cannot be resolved, this is empty and collectPresetFiles returns at once with
    // nothing found.
    const auto root = canonicalPath (folder);
    std::set<std::string> visited;
    juce::Array<juce::File> files;
    collectPresetFiles (folder, root, root, visited, files, 0);

    std::string start;
    for (const auto& file : files)
    {
        // Only the root's attributes are kept; the state stays in the file until it is loaded.
        juce::int64 size = 0;
        if (! readStart (file, headerBytes, start, size) || size > maxPresetBytes)
            continue;
        juce::ValueTree document;
        const auto header = readHeader (start, document);
        if (header == Header::notPreset)
            continue;
        // The costly path, for files whose beginning did not settle the matter: the whole file is
        // read and parsed just to get the root's attributes.
        if (header == Header::unsure)
            document = readPresetFile (file);
        if (! document.isValid())
            continue;

        Preset preset;
        // Only a missing name falls back on the file's name; an empty one in the document stays
        // empty.
        preset.name = document.hasProperty ("name") ? document.getProperty ("name").toString()
                                                    : file.getFileNameWithoutExtension();
        preset.category = "User/" + document.getProperty ("category").toString();
        preset.factory = false;
        preset.file = file.getFullPathName();
        presets.push_back (std::move (preset));
    }
}

void PresetManager::reloadUserPresets()
{
    // Indices of user presets change with a rescan: find the current one again by its key.
    const auto key = shownKey();
    // Key and name are read before the erase below, while currentIndex still points at the right
    // entry. If the key is gone afterwards, restoreCurrent tries the name.
    const auto name = shownName();
    const bool hadCurrent = currentIndex >= 0 && currentIndex < static_cast<int> (presets.size());

    presets.erase (std::remove_if (presets.begin(), presets.end(), [] (const Preset& p) { return ! p.factory; }),
                   presets.end());
    // Factory entries come first and are unmoved, so an index still in range is a factory preset
    // and stays right. One beyond the end was a user preset and would point at whatever the scan
    // puts there.
    if (currentIndex >= static_cast<int> (presets.size()))
        currentIndex = -1;
    scanUserDirectory();

    if (hadCurrent)
        restoreCurrent (key, name);
}

void PresetManager::publishProgramNames()
{
    // The new array is filled before the lock is taken, and the lock covers just the exchange of
    // the pointer. A published array is not changed any more, so a reader can go on using the one
    // it fetched. Any change to the list has to be followed by this call, or hosts see stale
    // names.
    auto names = std::make_shared<juce::StringArray>();
    names->ensureStorageAllocated (static_cast<int> (presets.size()));
    for (const auto& preset : presets)
        names->add (preset.name);
    const std::lock_guard<std::mutex> hold (programNamesLock);
    publishedProgramNames = std::move (names);
}

std::shared_ptr<const juce::StringArray> PresetManager::programNames() const
{
    const std::lock_guard<std::mutex> hold (programNamesLock);
    return publishedProgramNames;
}

//==============================================================================
bool PresetManager::isFavourite (int index) const
{
    if (index < 0 || index >= static_cast<int> (presets.size()))
        return false;
    return favourites.contains (keyOf (presets[static_cast<size_t> (index)]));
}

void PresetManager::toggleFavourite (int index)
{
    if (index < 0 || index >= static_cast<int> (presets.size()))
        return;

    // Keys are stored rather than positions, so favourites survive a rescan. The whole file is
    // rewritten at each change, one key per line.
    const auto key = keyOf (presets[static_cast<size_t> (index)]);
    if (favourites.contains (key))
        favourites.removeString (key);
    else
        favourites.add (key);

    getFavouritesFile().replaceWithText (favourites.joinIntoString ("\n") + "\n", false, false, "\r\n");
}

void PresetManager::readFavourites()
{
    favourites.clear();
    juce::String text;
    // A file that is missing or larger than the preset cap leaves the list empty. Keys whose
    // preset is not listed are kept, so a favourite returns when its file does.
    if (juce::FileInputStream in (getFavouritesFile()); in.openedOk())
        text = readCappedText (in);

    favourites.addLines (text);
    // Runs backwards so that a removal does not shift lines still to be checked.
    for (int i = favourites.size(); --i >= 0;)
        if (favourites[i].trim().isEmpty())
            favourites.remove (i);
}

//==============================================================================
juce::String PresetManager::makeUniqueName (const juce::String& name) const
{
    // One lookup per candidate keeps a large import from growing with the square of the library.
    std::set<juce::String> names;
    // Names are compared in lower case, so "glow" counts as taken when "Glow" is listed.
    for (const auto& p : presets)
        names.insert (p.name.toLowerCase());
    const auto taken = [&names] (const juce::String& candidate) { return names.count (candidate.toLowerCase()) > 0; };
    if (! taken (name))
        return name;

    auto base = name;
    const int open = name.lastIndexOf (" (");
    if (name.endsWithChar (')') && open > 0)
    {
        // A number already at the end is replaced, not stacked: for a taken "Glow (3)" the bracket
        // is found at 4, the inside is "3" and the base "Glow", so the search tries "Glow (1)",
        // "Glow (2)" and so on. "Glow (dark)" keeps its bracket and becomes "Glow (dark) (1)".
        const auto inside = name.substring (open + 2, name.length() - 1);
        if (inside.containsOnly ("0123456789"))
            base = name.substring (0, open);
    }

    // Each preset can take at most one candidate, so one more than the list length is always free.
    for (size_t n = 1;; ++n)
    {
        const auto candidate = base + " (" + juce::String (static_cast<juce::int64> (n)) + ")";
        if (! taken (candidate) || n > presets.size())
            return candidate;
    }
}

juce::StringArray PresetManager::getUserCategories() const
{
    juce::StringArray categories;
    for (const auto& preset : presets)
        if (! preset.factory && preset.category.startsWith ("User/"))
            categories.addIfNotAlreadyThere (preset.category.fromFirstOccurrenceOf ("User/", false, false), false);

    // A scanned preset without a category carries a bare "User/", whose remainder is empty and is
    // no category to offer.
    for (int i = categories.size(); --i >= 0;)
        if (categories[i].trim().isEmpty())
            categories.remove (i);
    // Natural order puts "Set 2" before "Set 10".
    categories.sortNatural();
    return categories;
}

std::vector<int> PresetManager::getUserPresets (const juce::String& category) const
{
    std::vector<int> indices;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i];
        if (preset.factory)
            continue;
        // An empty argument selects all user presets. Otherwise the category must match exactly,
        // so "Pads" does not include those in "Pads/Warm".
        const auto own = preset.category.startsWith ("User/") ? preset.category.substring (5) : juce::String();
        if (category.isEmpty() || own == category)
            indices.push_back (static_cast<int> (i));
    }
    return indices;
}

juce::String PresetManager::shownName() const
{
    if (currentIndex >= 0 && currentIndex < static_cast<int> (presets.size()))
        return presets[static_cast<size_t> (currentIndex)].name;
    return currentName;
}

// Empty when no listed preset is current; restoreCurrent then goes by the name alone.
juce::String PresetManager::shownKey() const
{
    if (currentIndex >= 0 && currentIndex < static_cast<int> (presets.size()))
        return keyOf (presets[static_cast<size_t> (currentIndex)]);
    return {};
}

//==============================================================================
PresetManager::Shown PresetManager::currentShown() const
{
    // Holds a key and a name instead of an index, since an undo may come after a rescan has moved
    // the entries.
    return { processor.recordSound (LoadAction::keptLive()), shownKey(), shownName() };
}

void PresetManager::loadUndoably (const juce::ValueTree& state, const juce::String& name, int index,
                                  const juce::String& unlistedName, bool announce)
{
    if (! state.isValid())
        return;

    // Taken before the action runs, because perform replaces both the sound and the current
    // preset.
    auto before = currentShown();
    // Starts a step of its own, so one undo takes back the load and not the edits made before it.
    processor.undoManager.beginNewTransaction ("load " + name);
    // The undo manager takes ownership of the action and performs it at once; when it returns, the
    // sound is loaded.
    processor.undoManager.perform (new LoadAction (*this, std::move (before), state, index, unlistedName));
    if (announce)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

bool PresetManager::loadPreset (int index, bool announce)
{
    // Read before anything is changed: an index out of range or an unreadable file returns false
    // and leaves sound, history and current preset as they were.
    const auto state = stateOf (index);
    if (! state.isValid())
        return false;
    loadUndoably (state, presets[static_cast<size_t> (index)].name, index, {}, announce);
    return true;
}

void PresetManager::restoreCurrent (const juce::String& key, const juce::String& name)
{
    // Cleared first, so that a leftover name is not kept once the key finds a listed preset.
    currentName = {};
    if (key.isNotEmpty())
    {
        for (size_t i = 0; i < presets.size(); ++i)
            if (keyOf (presets[i]) == key)
            {
                currentIndex = static_cast<int> (i);
                return;
            }
    }
    if (name.isEmpty())
    {
        currentIndex = -1;
        return;
    }

    // A name is trusted just when exactly one preset has it. With none or several, no entry is
    // marked as current and the name is shown by itself.
    int found = -1, count = 0;
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == name)
        {
            found = static_cast<int> (i);
            ++count;
        }
    if (count == 1)
    {
        currentIndex = found;
        return;
    }
    currentIndex = -1;
    currentName = name;
}

// Serves both directions of a load: undo passes what was there before it, redo what it left.
void PresetManager::restore (const Shown& shown)
{
    processor.changeStateKeepingUndo ([this, &shown] { processor.applySound (shown.sound); });
    restoreCurrent (shown.key, shown.name);
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

void PresetManager::applyKeepingMasterIfLocked (const juce::ValueTree& state)
{
    if (! processor.masterLocked.load())
    {
        processor.setFullState (state);
        return;
    }

    // The values are read before the new state overwrites them, and they are the parameters'
    // normalised ones. An id is looked for among the host parameters first and then among the
    // effect parameters; one found in neither is skipped.
    std::vector<std::pair<juce::RangedAudioParameter*, float>> kept;
    for (const auto& id : TolvarAudioProcessor::masterSectionParameterIDs())
    {
        auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr)
            parameter = processor.effectParameters.getParameter (id);
        if (parameter != nullptr)
            kept.emplace_back (parameter, parameter->getValue());
    }

    processor.setFullState (state);

    for (const auto& [parameter, value] : kept)
    {
        // setValue alone tells nobody, so the listeners, the value trees among them, are told
        // separately; otherwise they would keep the value the preset brought.
        parameter->setValue (value);
        parameter->sendValueChangedMessageToListeners (value);
    }
}

//==============================================================================
PresetManager::LoadAction::LoadAction (PresetManager& library, Shown beforeLoad, const juce::ValueTree& toLoad,
                                       int presetIndex, const juce::String& name)
    : owner (library), before (std::move (beforeLoad)), state (toLoad.createCopy()), index (presetIndex),
      unlistedName (name)
{
}

bool PresetManager::LoadAction::perform()
{
    // The state doubles as a flag: it is valid for the first run and emptied there, so an invalid
    // one means redo. Redo restores the recorded result instead of loading again, which gives the
    // same sound even if the master lock or the preset's file has changed since.
    if (! state.isValid())
    {
        owner.restore (after);
        return true;
    }

    owner.processor.changeStateKeepingUndo ([this] { owner.applyKeepingMasterIfLocked (state); });
    state = {};
    owner.currentIndex = index;
    owner.currentName = unlistedName;
    // Must follow the two assignments above, because currentShown reads the current preset's key
    // and name from them.
    after = owner.currentShown();
    return true;
}

bool PresetManager::LoadAction::undo()
{
    // `before` is left in place, so the load can be undone again after a redo.
    owner.restore (before);
    return true;
}

// Parameters that belong to the session rather than to a preset's sound. Records taken around a
// load leave them out, so undoing or redoing it does not carry their old values.
const juce::StringArray& PresetManager::LoadAction::keptLive()
{
    static const juce::StringArray ids { "bypass", "master.bass.solo" };
    return ids;
}

// Passing a ValueTree by value copies the reference, not the data: the children are removed from
// the caller's tree as well, so a caller that needs the full state must pass a copy. The removal
// is not recorded for undo.
juce::ValueTree PresetManager::LoadAction::soundOnly (juce::ValueTree tree)
{
    for (const auto& id : keptLive())
    {
        const auto child = tree.getChildWithProperty ("id", id);
        if (child.isValid())
            tree.removeChild (child, nullptr);
    }
    return tree;
}
} // namespace tolvar
