/*
 * Checks that user presets survive a trip out of the library and back in, and that odd input adds
 * nothing unexpected to the user folder. The helpers build preset documents as text, pack them
 * into archives in memory and, for some cases, patch the archive's bytes afterwards. Tests that
 * use the library create a UserDataFolder first, then write preset files, then construct the
 * processor, whose library then lists those files; a file written later needs reloadUserPresets().
 * Results are judged by the report text, by the library's list and by the paths found on disk.
 */
#include "PluginProcessor.h"
#include "PresetManager.h"
#include "support/UserDataFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace tolvar
{
namespace
{
// Joins the parts without escaping, so a name, category or body must already be valid XML text.
// The defaults give a document the importer accepts; a case breaks one part at a time, such as an
// empty body for a preset without state or another root tag.
juce::String document (const juce::String& name, const juce::String& category = {},
                       const juce::String& body = "<TolvarState stateVersion=\"15\" x=\"1\"/>",
                       const juce::String& root = "TolvarPreset")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " name=\"" + name + "\" category=\"" + category
           + "\" version=\"1\">" + body + "</" + root + ">";
}

juce::MemoryBlock zipOf (const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    juce::ZipFile::Builder builder;
    // The builder owns each stream and reads it only in writeToStream(), after this loop is done.
    // Each stream therefore gets its own block of bytes instead of pointing into the entry's text.
    for (const auto& [path, text] : entries)
        builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())),
                          9, path, {});
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

// The assertion is fatal to this helper only: a failed write is recorded, but the calling test
// runs on. The text is written as UTF-8 without a byte order mark and with its line endings
// unchanged.
void addUserPreset (const juce::String& file, const juce::String& name, const juce::String& category,
                    const juce::String& body = "<TolvarState stateVersion=\"15\" x=\"1\"/>")
{
    const auto target = PresetManager::getUserPresetDirectory().getChildFile (file);
    target.getParentDirectory().createDirectory();
    ASSERT_TRUE (target.replaceWithText (document (name, category, body), false, false, nullptr));
}

// Skips factory presets, so a factory sound of the same name is never picked. With duplicates the
// first in library order wins, and -1 means that no user preset has the name.
int indexOf (const PresetManager& library, const juce::String& name)
{
    for (size_t i = 0; i < library.presets.size(); ++i)
        if (! library.presets[i].factory && library.presets[i].name == name)
            return static_cast<int> (i);
    return -1;
}

juce::StringArray entryNames (const juce::MemoryBlock& zipData)
{
    // The stream refers to zipData without copying it, which holds because the names are copied
    // out before the function returns.
    juce::MemoryInputStream in (zipData, false);
    juce::ZipFile zip (in);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add (zip.getEntry (i)->filename);
    return names;
}

// Every file and folder below the root, relative to it.
juce::StringArray tree (const juce::File& root)
{
    juce::StringArray paths;
    for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                              juce::File::FollowSymlinks::no))
        paths.add (f.getRelativePathFrom (root));
    // Sorted with case respected, so that two listings of the same folder compare equal whatever
    // order the file system returns.
    paths.sort (false);
    return paths;
}

// The presets are chosen to collide or misbehave as paths. "Pad", "pad" and "Pad" in one category
// differ at most by case, so they must become pad, pad (2) and pad (3). The category "../../x/ .
// /.." shrinks to the folder x, and the name ".." leaves nothing usable and becomes untitled.
TEST (PresetExport, OneIndexIsTheFileTextAndSeveralAreAnArchiveInCategoryFolders)
{
    test::UserDataFolder data;
    addUserPreset ("a.tolvar", "Kick", "Drums/Loops");
    addUserPreset ("b.tolvar", "Pad", "Keys");
    addUserPreset ("c.tolvar", "pad", "Keys");
    addUserPreset ("d.tolvar", "Pad", "Keys", "<TolvarState stateVersion=\"15\" x=\"2\"/>");
    addUserPreset ("e.tolvar", "Loose", "");
    addUserPreset ("f.tolvar", "Climber", "../../x/ . /..");
    addUserPreset ("g.tolvar", "..", " Odd: / Name ");
    TolvarAudioProcessor processor;
    auto& library = processor.presets;

    // Starts at a value no export gives, so a call that leaves the count untouched cannot pass.
    int written = -1;
    const auto single = library.exportPresets ({ indexOf (library, "Kick") }, &written);
    EXPECT_EQ (written, 1);
    EXPECT_EQ (single.toString(), PresetManager::presetFileText ("Kick", "Drums/Loops",
                                                                 library.stateOf (indexOf (library, "Kick"))));
    // An index outside the list yields no data and a count of 0, not an archive without entries.
    EXPECT_TRUE (library.exportPresets ({ -1 }, &written).isEmpty());
    EXPECT_EQ (written, 0);
    EXPECT_TRUE (library.exportPresets ({}, &written).isEmpty());

    const auto all = library.getUserPresets ({});
    std::vector<int> withInvalid (all);
    // An invalid index among valid ones is skipped: the count stays at the seven real presets.
    withInvalid.push_back (9999);
    const auto archive = library.exportPresets (withInvalid, &written);
    EXPECT_EQ (written, static_cast<int> (all.size()));
    ASSERT_GT (archive.getSize(), 2u);
    EXPECT_EQ (archive.toString().substring (0, 2), "PK");

    auto names = entryNames (archive);
    // Sorting and comparing without regard to case means it does not matter which of the three
    // pads received which number. The numbered names come before the plain one because a space
    // sorts before a dot.
    names.sort (true);
    EXPECT_EQ (names.joinIntoString (",").toLowerCase(),
               "drums/loops/kick.tolvar,keys/pad (2).tolvar,keys/pad (3).tolvar,keys/pad.tolvar,loose.tolvar,"
               "odd/name/untitled.tolvar,x/climber.tolvar");
    for (const auto& name : names)
        EXPECT_FALSE (name.contains ("..") || name.startsWith ("/")) << name;

    // Every entry is deflated (method 8 in its local header).
    const auto* bytes = static_cast<const unsigned char*> (archive.getData());
    // Counting the headers as well as checking them proves the scan met every entry; a loop that
    // found none would otherwise pass. The method field starts 8 bytes into a local header, so the
    // bound of 10 keeps both of its bytes inside the archive.
    int deflated = 0;
    for (size_t i = 0; i + 10 < archive.getSize(); ++i)
        if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 3 && bytes[i + 3] == 4)
        {
            EXPECT_EQ (bytes[i + 8], 8);
            ++deflated;
        }
    EXPECT_EQ (deflated, written);
}

// An import compares sounds, not just names. Unchanged, the exported "Lead" is counted as already
// here. Once the stored file holds x=9 instead of x=1, the same bytes are a different sound under
// a taken name and must arrive as "Lead (1)", leaving the stored one alone.
TEST (PresetExport, ReimportFindsTheSameSoundAndAddsAChangedOneUnderAFreeName)
{
    test::UserDataFolder data;
    addUserPreset ("Lead.tolvar", "Lead", "Synth");
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    const auto exported = library.exportPresets ({ indexOf (library, "Lead") });

    auto counts = library.importPresets (exported.getData(), exported.getSize());
    EXPECT_EQ (PresetManager::importReport (counts), "Imported 0 presets, 1 already here");

    addUserPreset ("Lead.tolvar", "Lead", "Synth", "<TolvarState stateVersion=\"15\" x=\"9\"/>");
    // The file was overwritten behind the library's back, so without this rescan the import would
    // still be compared with the old sound.
    library.reloadUserPresets();
    counts = library.importPresets (exported.getData(), exported.getSize());
    EXPECT_EQ (PresetManager::importReport (counts), "Imported 1 preset");
    const auto added = indexOf (library, "Lead (1)");
    // Fatal, because -1 cast to size_t in the next lines would index far outside the list.
    ASSERT_GE (added, 0);
    EXPECT_EQ (library.presets[(size_t) added].category, "User/Synth");
    EXPECT_EQ (juce::File (library.presets[(size_t) added].file), data.presets().getChildFile ("Lead (1).tolvar"));

    // Through a rescan the imported file lists again, the empty category as "User/".
    const auto loose = bytesOf (document ("Loose"));
    EXPECT_EQ (PresetManager::importReport (library.importPresets (loose.getData(), loose.getSize())), "Imported 1 preset");
    EXPECT_EQ (library.presets[(size_t) indexOf (library, "Loose")].category, "User");
    library.reloadUserPresets();
    EXPECT_EQ (library.presets[(size_t) indexOf (library, "Loose")].category, "User/");
    EXPECT_GE (indexOf (library, "Lead (1)"), 0);
}

// The preset text itself is valid, so a refusal can only come from the size. With the declared
// size lowered, a reader that believes the directory would start inflating, and the limit has to
// hold on the bytes that actually come out.
juce::MemoryBlock bombEntry()
{
    // A valid preset followed by 9 MB of spaces, its declared size patched down to look small.
    auto text = document ("Bomb") + juce::String::repeatedString (" ", 9 * 1024 * 1024);
    auto zip = zipOf ({ { "Bomb.tolvar", text } });
    auto* bytes = static_cast<unsigned char*> (zip.getData());
    for (size_t i = 0; i + 46 < zip.getSize(); ++i)
        if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 1 && bytes[i + 3] == 2)
        {
            // The uncompressed size is a four-byte little-endian field at offset 24 of a central
            // directory header, so 100, 0, 0, 0 declares 100 bytes. The fixed part of that header
            // is 46 bytes long, hence the loop's bound.
            bytes[i + 24] = 100;
            bytes[i + 25] = bytes[i + 26] = bytes[i + 27] = 0;
        }
    return zip;
}

// An archive whose one entry name holds the given bytes in place of its first characters.
juce::MemoryBlock entryNamed (const std::string& nameBytes)
{
    // The placeholder has exactly the length of the wanted bytes, so the lengths and offsets
    // stored in the archive stay right after the swap. Malformed UTF-8 is put in at this late
    // stage because it would not pass through a juce::String unchanged.
    const std::string placeholder (nameBytes.size(), 'Q');
    auto zip = zipOf ({ { juce::String (placeholder) + ".tolvar", document ("Odd") } });
    auto* bytes = static_cast<char*> (zip.getData());
    // Goes through the whole archive without stopping at the first match, since a zip stores the
    // name twice: in the local header and in the central directory.
    for (size_t i = 0; i + placeholder.size() <= zip.getSize(); ++i)
        if (std::memcmp (bytes + i, placeholder.data(), placeholder.size()) == 0)
            std::memcpy (bytes + i, nameBytes.data(), nameBytes.size());
    return zip;
}

juce::MemoryBlock manyEntries()
{
    std::vector<std::pair<juce::String, juce::String>> entries;
    // The text "x" is no preset document, so none of these entries can be imported, whichever of
    // them are read.
    for (int i = 0; i < PresetManager::maxArchiveEntries + 10; ++i)
        entries.emplace_back ("e" + juce::String (i) + ".tolvar", "x");
    return zipOf (entries);
}

TEST (PresetImport, HostileDataNeverWritesOutsideTheUserFolder)
{
    // One row is one import into an empty user folder. The label appears in failure messages, and
    // the report must match word for word.
    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        const char* report;
        const char* newFiles; // new direct children of the user folder
    };
    // Serves the truncated case: half of the archive lacks the central directory, which a zip
    // keeps at its end.
    const auto good = zipOf ({ { "Good.tolvar", document ("Good") } });
    // The file on disk is named after the preset's name inside the document, not after the archive
    // entry: "../../evil.tolvar" holding "Evil" gives Evil.tolvar. Path characters drop out of the
    // name, so "../../../passwd" becomes passwd and "a\b" becomes ab, while a name of spaces is
    // refused. An entry with another extension, like b.txt, is passed over without being counted
    // as not read.
    const Case cases[] = {
        { "entry above the root", zipOf ({ { "../../evil.tolvar", document ("Evil") } }), "Imported 1 preset", "Evil.tolvar" },
        { "absolute entry", zipOf ({ { "/abs.tolvar", document ("Abs") } }), "Imported 1 preset", "Abs.tolvar" },
        { "resource fork only", zipOf ({ { "x/._a.tolvar", document ("Fork") } }), "Imported 0 presets, 1 not read", "" },
        { "upper-case extension", zipOf ({ { "A.TOLVAR", document ("Upper") }, { "b.txt", document ("Text") } }),
          "Imported 1 preset", "Upper.tolvar" },
        { "name climbing up", bytesOf (document ("../../../passwd")), "Imported 1 preset", "passwd.tolvar" },
        { "name with a backslash", bytesOf (document ("a\\b")), "Imported 1 preset", "ab.tolvar" },
        { "name of spaces", bytesOf (document ("   ")), "Imported 0 presets, 1 not read", "" },
        { "category climbing up", bytesOf (document ("Climb", "../../x")), "Imported 1 preset", "Climb.tolvar" },
        { "truncated archive", juce::MemoryBlock (good.getData(), good.getSize() / 2), "Imported 0 presets, 1 not read", "" },
        { "garbage archive", bytesOf ("PK\x03\x04 garbage that is no zip"), "Imported 0 presets, 1 not read", "" },
        { "entry inflating past the cap", bombEntry(), "Imported 0 presets, 1 not read", "" },
        { "entry name of a five-byte form", entryNamed ("\xf8\x88\x80\x80\x80/a"), "Imported 0 presets, 1 not read", "" },
        { "entry name with an overlong NUL", entryNamed ("a\xc0\x80/b"), "Imported 0 presets, 1 not read", "" },
        { "entry name ending in a cut sequence", entryNamed ("x/\xe2\x82"), "Imported 0 presets, 1 not read", "" },
        { "too many entries", manyEntries(), "Imported 0 presets, 4097 not read", "" },
        { "text past the cap", bytesOf (document ("Big") + juce::String::repeatedString (" ", 9 * 1024 * 1024)),
          "Imported 0 presets, 1 not read", "" },
        { "broken xml", bytesOf (document ("Broken").dropLastCharacters (40)), "Imported 0 presets, 1 not read", "" },
        { "entity expansion", bytesOf ("<!DOCTYPE x [<!ENTITY a \"aaaa\">]><TolvarPreset name=\"&a;\"><S/></TolvarPreset>"),
          "Imported 0 presets, 1 not read", "" },
        { "wrong root", bytesOf (document ("Root", {}, "<TolvarState/>", "OtherPreset")), "Imported 0 presets, 1 not read", "" },
        { "no state", bytesOf (document ("Empty", {}, "")), "Imported 0 presets, 1 not read", "" },
        { "three bytes", bytesOf ("<a>"), "Imported 0 presets, 1 not read", "" },
    };

    for (const auto& c : cases)
    {
        test::UserDataFolder data;
        TolvarAudioProcessor processor;
        auto& library = processor.presets;
        // Taken after the processor exists, so folders it may create for itself do not count as
        // added by the import. The listing covers the whole data folder, so a stray file beside
        // the preset folder shows up too.
        const auto before = tree (data.get());
        const auto listed = library.presets.size();

        const auto counts = library.importPresets (c.data.getData(), c.data.getSize());
        EXPECT_EQ (PresetManager::importReport (counts), juce::String (c.report)) << c.what;

        juce::StringArray added;
        for (const auto& path : tree (data.get()))
            if (! before.contains (path))
                added.add (path);
        juce::StringArray expected;
        for (const auto& name : juce::StringArray::fromTokens (c.newFiles, ",", {}))
            expected.add (juce::String ("Tolvar9/Presets/") + name);
        EXPECT_EQ (added.joinIntoString (","), expected.joinIntoString (",")) << c.what;
        // The list must grow by exactly the number reported, without a rescan.
        EXPECT_EQ (library.presets.size(), listed + static_cast<size_t> (counts.imported)) << c.what;
        EXPECT_FALSE (juce::File ("/abs.tolvar").exists());

        // A category from outside never becomes an export path above the archive's root.
        const auto user = library.getUserPresets ({});
        if (! user.empty())
        {
            // The first index is repeated because a single index exports as plain text, which has
            // no entry names to check.
            auto twice = user;
            twice.push_back (user.front());
            for (const auto& entry : entryNames (library.exportPresets (twice)))
                EXPECT_FALSE (entry.contains ("..") || entry.startsWith ("/")) << c.what << ": " << entry;
        }
    }
}

TEST (PresetImport, ChosenFilesAreReadOnlyWhenRegularAndWithinTheCap)
{
    test::UserDataFolder data;
    const auto folder = data.get().getChildFile ("chosen");
    folder.createDirectory();

    const auto small = folder.getChildFile ("small.tolvar");
    ASSERT_TRUE (small.replaceWithText (document ("Small")));
    EXPECT_EQ (PresetManager::readImportFile (small).toString(), small.loadFileAsString());

    const auto link = folder.getChildFile ("link.tolvar");
    ASSERT_EQ (::symlink (small.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    // A link is followed: the size read is that of the regular file behind it.
    EXPECT_EQ (PresetManager::readImportFile (link).getSize(), small.getSize());

    // Sparse, so the test never writes 100 MB.
    const auto huge = folder.getChildFile ("huge.zip");
    ASSERT_TRUE (huge.create());
    // Sets the length without writing data; the size alone must be enough to refuse the file.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), 100 * 1024 * 1024), 0);
    EXPECT_TRUE (PresetManager::readImportFile (huge).isEmpty());

    const auto fifo = folder.getChildFile ("pipe.tolvar");
    // Opening a pipe for reading normally blocks until a writer opens it, so a reader that tried
    // would hang the test here.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (PresetManager::readImportFile (fifo).isEmpty()); // returns at once; no writer ever comes

    EXPECT_TRUE (PresetManager::readImportFile (folder).isEmpty());
    EXPECT_TRUE (PresetManager::readImportFile (folder.getChildFile ("missing.tolvar")).isEmpty());
    // A device that delivers bytes without end has to be refused for its kind, since reading until
    // the end would never finish.
    EXPECT_TRUE (PresetManager::readImportFile (juce::File ("/dev/zero")).isEmpty());
}

TEST (PresetImport, ReportAlwaysStartsWithTheImportedCount)
{
    // The counts are imported, already here and not read, in that order. The first part is printed
    // even at zero, the other two only above zero, and "preset" is singular for exactly one.
    struct Case { PresetManager::ImportCounts counts; const char* text; };
    const Case cases[] = {
        { { 0, 0, 0 }, "Imported 0 presets" },
        { { 1, 0, 0 }, "Imported 1 preset" },
        { { 2, 1, 0 }, "Imported 2 presets, 1 already here" },
        { { 0, 0, 3 }, "Imported 0 presets, 3 not read" },
        { { 1, 2, 3 }, "Imported 1 preset, 2 already here, 3 not read" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetManager::importReport (c.counts), juce::String (c.text));
}
} // namespace
} // namespace tolvar
