/*
 * Drives the preset library of a TolvarAudioProcessor: filling the list from the built-in archive
 * and the user folder, naming, favourites, files on disk, host programs, and loading with undo.
 * Tests that build a processor make a UserDataFolder first, so the processor scans a folder of the
 * test's own. Factory presets come first in the list and carry their state; user presets follow,
 * and their state is read from the file at load time. A preset is known by its index while the
 * list stands and by its key across rescans. Whole sounds are compared by parameterFingerprint.
 */
#include "PluginProcessor.h"
#include "PresetManager.h"
#include "support/FactoryArchive.h"
#include "support/ParameterAccess.h"
#include "support/RandomParameters.h"
#include "support/UserDataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>

#include <sys/stat.h>
#include <unistd.h>

namespace tolvar
{
namespace
{
// Also the index of the first user preset, since user presets follow the factory ones. With two of
// them they are programs 2890 and 2891, and Init, the last program, is 2892.
constexpr int factoryCount = 2890;

// Attributes and body go in as they are, without escaping, so a case can put broken markup into
// either. An empty body gives a root without a child.
juce::String presetXml (const juce::String& attributes, const juce::String& body = "<TolvarState stateVersion=\"15\"/>",
                        const juce::String& root = "TolvarPreset")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " " + attributes + ">" + body + "</" + root + ">";
}

// Returns nothing because the ASSERT macros can only leave a void function; they leave this one,
// not the test that called it. Null line endings keep the text's own, and no byte-order mark is
// written.
void write (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr)) << file.getFullPathName();
}

void link (const juce::File& target, const juce::File& at)
{
    at.getParentDirectory().createDirectory();
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0);
}

std::vector<int> userIndices (const PresetManager& library) { return library.getUserPresets ({}); }

// The pointer leads into library.presets: reloading or adding presets can invalidate it, so
// callers use it before the list changes. The first of several equal names wins.
const PresetManager::Preset* findByName (const PresetManager& library, const juce::String& name)
{
    for (const auto& p : library.presets)
        if (p.name == name)
            return &p;
    return nullptr;
}

// A missing name gives -2, not -1, because -1 is the index while no preset is current, and an
// expectation built from it could pass by accident.
int factoryIndex (const PresetManager& library, const juce::String& name)
{
    const auto* preset = findByName (library, name);
    return preset != nullptr ? static_cast<int> (preset - library.presets.data()) : -2;
}

// shownKey answers for the current preset, so the index is borrowed for one call and put back; no
// preset is loaded.
juce::String keyAt (PresetManager& library, int index)
{
    const auto saved = library.currentIndex;
    library.currentIndex = index;
    const auto key = library.shownKey();
    library.currentIndex = saved;
    return key;
}

TEST (PresetManager, FreshLibraryHoldsTheFactoryPresetsAndCreatesTheUserFolder)
{
    test::UserDataFolder data;
    ASSERT_FALSE (data.presets().exists());
    TolvarAudioProcessor processor;
    auto& library = processor.presets;

    EXPECT_TRUE (data.presets().isDirectory());
    ASSERT_EQ (static_cast<int> (library.presets.size()), factoryCount);
    EXPECT_EQ (library.currentIndex, -1);
    EXPECT_EQ (library.shownName(), "Init");
    EXPECT_EQ (library.shownKey(), "");
    EXPECT_TRUE (library.favourites.isEmpty());

    // Keys carry category, sub-folder and name.
    const auto* dotted = findByName (library, "Clean Dotted Repeats");
    ASSERT_NE (dotted, nullptr);
    EXPECT_EQ (dotted->category, "Delay/Tape & Dub");
    EXPECT_TRUE (dotted->factory);
    EXPECT_TRUE (dotted->file.isEmpty());
    EXPECT_EQ (keyAt (library, static_cast<int> (dotted - library.presets.data())), "factory:Delay/Tape & Dub/Clean Dotted Repeats");
    for (const auto& p : library.presets)
    {
        EXPECT_TRUE (p.state.hasType ("TolvarState")) << p.name;
        EXPECT_TRUE (p.state.hasProperty ("stateVersion")) << p.name;
    }
}

// Instances share the factory presets' trees: loading one, and playing with the sound after, must
// leave every other instance's list as the archive holds it.
TEST (PresetManager, LoadingAFactoryPresetLeavesTheSharedListAsTheArchiveHoldsIt)
{
    test::UserDataFolder data;
    TolvarAudioProcessor loading;
    const auto index = factoryIndex (loading.presets, "Clean Dotted Repeats");
    ASSERT_GE (index, 0);
    loading.setCurrentProgram (index);
    // Turns every host parameter to its mirror value, 0.2 to 0.8, so a listed tree still tied to
    // the sound would be changed by it.
    for (auto* parameter : loading.getParameters())
        parameter->setValueNotifyingHost (1.0f - parameter->getValue());
    loading.setCurrentProgram (index + 1);
    // Undo replaces the second sound by the one before it, one more chance to write into a shared
    // tree.
    loading.undoManager.undo();

    TolvarAudioProcessor other;
    const auto& archive = test::FactoryArchive::get().presets;
    ASSERT_EQ (other.presets.presets.size(), archive.size());
    for (const auto i : { index, index + 1 })
    {
        EXPECT_TRUE (other.presets.presets[(size_t) i].state.isEquivalentTo (archive[(size_t) i].state)) << i;
        EXPECT_TRUE (loading.presets.presets[(size_t) i].state.isEquivalentTo (archive[(size_t) i].state)) << i;
    }
}

TEST (PresetManager, InitStateEmptiesEverySlotAndKeepsDefaults)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    const auto& init = processor.presets.initState;
    ASSERT_TRUE (init.isValid());
    // The default sound has a type in slot 0, so these zeros are Init's own and not simply the
    // parameters' defaults.
    for (int slot = 0; slot < pid::numSlots; ++slot)
        EXPECT_EQ (static_cast<int> (init.getChildWithProperty ("id", pid::slotTypeID (slot)).getProperty ("value")), 0);
    EXPECT_EQ (static_cast<int> (init.getProperty ("stateVersion")), TolvarAudioProcessor::currentStateVersion);
    EXPECT_FALSE (init.getChildWithName ("ModulationState").isValid());
}

TEST (PresetManager, ArchiveReaderSkipsWhatItCannotUse)
{
    juce::ZipFile::Builder builder;
    const auto add = [&builder] (const juce::String& path, const juce::String& text)
    {
        // The last stream argument makes it copy the text, which may be gone by the time the
        // archive is written; the builder owns the stream.
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 0, path, {});
    };
    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<a>";
    add ("A/x/Good.tolvar", presetXml ("name=\"Good\" category=\"A/x\""));
    add ("A/x/Upper.TOLVAR", presetXml ("name=\"Upper\" category=\"A/x\""));
    add ("A/x/NotXml.tolvar", "this is not xml");
    // Dropping 20 characters removes the 15 of the closing root tag and 5 more, so the text ends
    // inside the stateVersion attribute.
    add ("A/x/Truncated.tolvar", presetXml ("name=\"T\" category=\"A/x\"").dropLastCharacters (20));
    add ("A/x/OtherRoot.tolvar", presetXml ("name=\"O\"", "<TolvarState/>", "Something"));
    add ("A/x/NoChild.tolvar", presetXml ("name=\"N\"", ""));
    add ("A/x/Deep.tolvar", presetXml ("name=\"D\"", deep));
    // The document type must come before the root, so the declaration up to ?> is dropped and this
    // put in its place. Entity b would expand to four times a, 32 letters.
    add ("A/x/Entities.tolvar", "<!DOCTYPE x [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                                    + presetXml ("name=\"&b;\"").fromFirstOccurrenceOf ("?>", false, false));
    add ("../../Escape.tolvar", presetXml ("name=\"Escape\" category=\"\""));
    add ("A/x/LowerRoot.tolvar", presetXml ("name=\"Lower\" version=\"7\"", "<Anything/>", "tolvarpreset"));
    juce::String huge;
    huge.preallocateBytes (static_cast<size_t> (PresetManager::maxPresetBytes + 16));
    // A complete document followed by maxPresetBytes spaces: its size alone puts it over the cap,
    // not anything in its XML.
    huge << presetXml ("name=\"Huge\"", "<TolvarState/>") << juce::String::repeatedString (" ", static_cast<int> (PresetManager::maxPresetBytes));
    add ("A/x/Huge.tolvar", huge);

    juce::MemoryOutputStream zip;
    ASSERT_TRUE (builder.writeToStream (zip, nullptr));

    // Three of the eleven entries come back, in archive order. The ending .TOLVAR is not taken, so
    // file endings compare exactly, while the root name tolvarpreset is: root names compare
    // without regard to case, and the state's element may have another type.
    const auto presets = PresetManager::readArchive (zip.getData(), zip.getDataSize());
    juce::StringArray names;
    for (const auto& p : presets)
        names.add (p.name);
    // Entry names never become paths; they only select the ".tolvar" documents.
    EXPECT_EQ (names.joinIntoString (","), "Good,Escape,Lower");
    EXPECT_TRUE (presets[2].state.hasType ("Anything"));

    for (const auto& garbage : { juce::String ("PK\x03\x04 not really"), juce::String() })
        EXPECT_TRUE (PresetManager::readArchive (garbage.toRawUTF8(), garbage.getNumBytesAsUTF8()).empty());
    // A ZIP file keeps its directory at the end, so half of one has lost it. How many presets are
    // found is left open; the call must come back, with no more than the three.
    const auto truncated = juce::MemoryBlock (zip.getData(), zip.getDataSize() / 2);
    EXPECT_LE (PresetManager::readArchive (truncated.getData(), truncated.getSize()).size(), 3u);
}

TEST (PresetManager, UserFolderScanReadsNestedFilesAndSkipsTheRest)
{
    test::UserDataFolder data;
    const auto folder = data.presets();
    const auto outside = data.get().getChildFile ("outside");
    write (folder.getChildFile ("Top.tolvar"), presetXml ("name=\"Top\" category=\"Bass\""));
    // Without a name attribute the preset takes its name from the file, here Wide.
    write (folder.getChildFile ("Bass/Wide.tolvar"), presetXml ("category=\"Bass\""));
    write (folder.getChildFile ("Bass/Deeper/Sub.tolvar"), presetXml ("name=\"Sub\" category=\"\" version=\"3\""));
    write (folder.getChildFile ("Case.tolvar"), presetXml ("name=\"Case\"", "<TolvarState/>", "TOLVARPRESET"));
    write (folder.getChildFile ("NoChild.tolvar"), presetXml ("name=\"NoChild\"", ""));
    write (folder.getChildFile ("Garbage.tolvar"), "\x01\x02garbage<<<");
    write (folder.getChildFile ("Empty.tolvar"), "");
    {
        // The first odd bytes start a three-byte character and stop after two, the last starts a
        // four-byte one at the very end of the file. The size leaves out the literal's null, so
        // nothing follows them.
        const char cut[] = "<TolvarPreset name=\"\xe2\x82\"><TolvarState/></TolvarPreset>\xf0";
        ASSERT_TRUE (folder.getChildFile ("BadUtf8.tolvar").replaceWithData (cut, sizeof (cut) - 1));
    }
    write (folder.getChildFile ("Other.txt"), presetXml ("name=\"Other\""));
    // Files that do not begin as the program writes them are read whole.
    write (folder.getChildFile ("Commented.tolvar"), "<!-- by hand --><TolvarPreset name=\"Commented\" category=\"Bass\"><TolvarState/></TolvarPreset>");
    // A > is allowed inside a quoted value, so a reader of the first lines may not take it for the
    // end of the root's tag.
    write (folder.getChildFile ("Angle.tolvar"), presetXml ("name='a > b' category=\"Keys\""));
    // The note makes the root's start tag more than 6000 characters long, so a read of the first
    // few thousand bytes does not reach its end.
    write (folder.getChildFile ("Late.tolvar"), presetXml ("name=\"Late\" note=\"" + juce::String::repeatedString ("x", 6000) + "\""));
    ASSERT_TRUE (folder.getChildFile ("Wide16.tolvar").replaceWithText (presetXml ("name=\"Wide16\""), true, true, nullptr));
    folder.getChildFile ("Folder.tolvar").createDirectory();
    // Opening a pipe that has no writer blocks, so the scan would hang here if it tried to read
    // every matching name.
    ASSERT_EQ (::mkfifo (folder.getChildFile ("Pipe.tolvar").getFullPathName().toRawUTF8(), 0600), 0);
    // Points back at the folder being scanned; a scan that followed it would find the same files
    // again at ever deeper paths.
    link (folder, folder.getChildFile ("Bass/Loop"));
    write (outside.getChildFile ("Secret.tolvar"), presetXml ("name=\"Secret\""));
    link (outside.getChildFile ("Secret.tolvar"), folder.getChildFile ("Linked.tolvar"));
    link (outside, folder.getChildFile ("OutsideFolder"));
    {
        // Far beyond the cap, without writing 100 MB: a sparse file.
        const auto big = folder.getChildFile ("Big.tolvar");
        write (big, presetXml ("name=\"Big\""));
        ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), 100 * 1024 * 1024), 0);
    }

    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    juce::StringArray found;
    for (const int i : userIndices (library))
    {
        const auto& p = library.presets[static_cast<size_t> (i)];
        EXPECT_FALSE (p.factory);
        EXPECT_TRUE (juce::File (p.file).isAChildOf (folder)) << p.file;
        found.add (p.name + "|" + p.category + "|" + keyAt (library, i));
    }
    // A case-sensitive sort puts capitals first, which is why "a > b" stands last, and Wide16
    // comes before Wide, since 1 sorts before the bar.
    found.sort (false);
    // Bytes that are not UTF-8 read as an 8-bit text; the file is listed, nothing runs off its end.
    const int before = found.size();
    // Walks backwards, because a removal shifts the entries after it. The broken file is taken out
    // by its key, as its name is left open.
    for (int i = found.size(); --i >= 0;)
        if (found[i].endsWith ("|user:BadUtf8.tolvar"))
            found.remove (i);
    EXPECT_EQ (found.size(), before - 1);
    // The category comes from the attribute, not the folder: Sub lies in Bass/Deeper but has an
    // empty category, so it shows as User/. The key is the path below the folder, whatever the
    // preset's name.
    EXPECT_EQ (found.joinIntoString ("\n"),
               "Case|User/|user:Case.tolvar\n"
               "Commented|User/Bass|user:Commented.tolvar\n"
               "Late|User/|user:Late.tolvar\n"
               "Sub|User/|user:Bass/Deeper/Sub.tolvar\n"
               "Top|User/Bass|user:Top.tolvar\n"
               "Wide16|User/|user:Wide16.tolvar\n"
               "Wide|User/Bass|user:Bass/Wide.tolvar\n"
               "a > b|User/Keys|user:Angle.tolvar");
}

TEST (PresetManager, OlderEditionPresetsAreCopiedOnceWhenTheFolderIsNew)
{
    test::UserDataFolder data;
    const auto older = data.get().getChildFile ("Tolvar/Presets");
    write (older.getChildFile ("Old.tolvar"), presetXml ("name=\"Old\" category=\"Keys\""));
    write (older.getChildFile ("Sub/Older.tolvar"), presetXml ("name=\"Older\""));
    // Neither followed nor copied, as checked below; following it would copy the folder into
    // itself without end.
    link (older, older.getChildFile ("Sub/Loop"));

    {
        TolvarAudioProcessor processor;
        EXPECT_NE (findByName (processor.presets, "Old"), nullptr);
        EXPECT_NE (findByName (processor.presets, "Older"), nullptr);
        EXPECT_TRUE (data.presets().getChildFile ("Sub/Older.tolvar").existsAsFile());
        EXPECT_FALSE (data.presets().getChildFile ("Sub/Loop").exists());
    }
    // Once the folder exists, deleting a copied preset sticks.
    ASSERT_TRUE (data.presets().getChildFile ("Old.tolvar").deleteFile());
    // A second instance finds the folder already there and copies nothing, though the older folder
    // still holds Old.
    TolvarAudioProcessor processor;
    EXPECT_EQ (findByName (processor.presets, "Old"), nullptr);
}

TEST (PresetManager, UniqueNames)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    // The factory names would take part in the search, so only the eight below are left.
    library.presets.clear();
    for (const char* name : { "pad", "Pad (3)", "Pad (x)", " (2)", "Lead", "Lead (1)", "Lead (2)", "Bass ()" })
        library.presets.push_back ({ name, "User/", {}, false, {} });

    struct Case { const char* name; const char* expected; };
    // Names are compared without regard to case, and a number in brackets at the end is dropped
    // before counting: Pad (3) becomes Pad, which is taken by pad, and the first free name is Pad
    // (1). LEAD skips 1 and 2 and gets 3, in its own spelling. Letters in the brackets stay, as
    // does a number with no name before it.
    const Case cases[] = {
        { "Fresh", "Fresh" },
        { "Pad", "Pad (1)" },
        { "Pad (3)", "Pad (1)" },
        { "Pad (x)", "Pad (x) (1)" },
        { " (2)", " (2) (1)" },
        { "LEAD", "LEAD (3)" },
        { "Bass ()", "Bass (1)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (library.makeUniqueName (c.name), juce::String (c.expected)) << c.name;
}

TEST (PresetManager, UserCategoriesAndPresetsByCategory)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    const auto add = [&library] (const char* category) { library.presets.push_back ({ "p", category, {}, false, "/x" }); };
    // The added presets start at factoryCount, so the two in Bass 2, second and seventh here, are
    // factoryCount + 1 and factoryCount + 6.
    for (const char* c : { "User/Bass 10", "User/Bass 2", "User/bass 2", "User/", "User/  ", "User", "User/Bass 2", "Keys" })
        add (c);

    // Only text after User/ makes a category: blank ones, plain User and Keys give none, and a
    // repeated one is listed once. Numbers sort by value, 2 before 10, and case keeps Bass 2 and
    // bass 2 apart.
    EXPECT_EQ (library.getUserCategories().joinIntoString ("|"), "Bass 2|bass 2|Bass 10");
    const auto bass2 = library.getUserPresets ("Bass 2");
    EXPECT_EQ (bass2, (std::vector<int> { factoryCount + 1, factoryCount + 6 }));
    // Counts all eight, Keys and User included, because being a user preset depends on the factory
    // flag and not on the category.
    EXPECT_EQ (library.getUserPresets ({}).size(), 8u);
    EXPECT_TRUE (library.getUserPresets ("User").empty());
}

TEST (PresetManager, FavouritesRoundTrip)
{
    test::UserDataFolder data;
    const auto file = data.get().getChildFile ("Tolvar9/Favourites.txt");
    // Mixes the three line endings and puts an empty and a spaces-only line between the entries.
    // Those two are dropped, but the spaces around a key with text are part of it.
    write (file, "factory:Drive/Overdrive/Overload Blend\r\n\r\n   \ruser:Gone.tolvar\n  spaced key \n");

    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    EXPECT_EQ (library.favourites.joinIntoString ("|"), "factory:Drive/Overdrive/Overload Blend|user:Gone.tolvar|  spaced key ");

    const auto* blend = findByName (library, "Overload Blend");
    ASSERT_NE (blend, nullptr);
    const int blendIndex = static_cast<int> (blend - library.presets.data());
    EXPECT_TRUE (library.isFavourite (blendIndex));
    EXPECT_FALSE (library.isFavourite (-1));
    EXPECT_FALSE (library.isFavourite (static_cast<int> (library.presets.size())));

    // A favourite toggled twice loses every copy of its key, then comes back once at the end.
    library.favourites.add ("factory:Drive/Overdrive/Overload Blend");
    library.toggleFavourite (blendIndex);
    EXPECT_FALSE (library.isFavourite (blendIndex));
    library.toggleFavourite (blendIndex);
    EXPECT_EQ (library.favourites.joinIntoString ("|"), "user:Gone.tolvar|  spaced key |factory:Drive/Overdrive/Overload Blend");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Written with CR LF after every key, the last included, whatever endings the file had before.
    EXPECT_EQ (bytes.toString(), "user:Gone.tolvar\r\n  spaced key \r\nfactory:Drive/Overdrive/Overload Blend\r\n");

    TolvarAudioProcessor reopened;
    EXPECT_EQ (reopened.presets.favourites, library.favourites);
}

TEST (PresetManager, FavouritesThatAreNotUtf8ReadAsLatin1)
{
    test::UserDataFolder data;
    // F0 opens a four-byte character that never comes, so the file is not UTF-8 and each byte is
    // read as one character: the key ends in 0xf0.
    const char cut[] = "user:Cut\xf0";
    const auto file = data.get().getChildFile ("Tolvar9/Favourites.txt");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (cut, sizeof (cut) - 1));
    TolvarAudioProcessor processor;
    EXPECT_EQ (processor.presets.favourites, juce::StringArray ("user:Cut" + juce::String::charToString (0xf0)));
}

TEST (PresetManager, HostileNamesNeverLeaveTheUserFolder)
{
    test::UserDataFolder data;
    const auto folder = PresetManager::getUserPresetDirectory();
    struct Case { juce::String name; const char* file; };
    // Slashes, backslashes, colons and control characters are taken out, and dots and spaces are
    // trimmed from the ends: ../../escape turns into ....escape and then escape. Dots in the
    // middle stay, as in a....b, and a name with nothing left becomes Untitled.
    const Case cases[] = {
        { "Warm Pad", "Warm Pad.tolvar" },
        { "../../escape", "escape.tolvar" },
        { "/etc/passwd", "etcpasswd.tolvar" },
        { "..", "Untitled.tolvar" },
        { ".", "Untitled.tolvar" },
        { "", "Untitled.tolvar" },
        { "a\\..\\..\\b", "a....b.tolvar" },
        { "sub/dir/name", "subdirname.tolvar" },
        { juce::String ("tab\there\nnew"), "tabherenew.tolvar" },
        { "  .hidden. ", "hidden.tolvar" },
        { "C:\\Windows", "CWindows.tolvar" },
    };
    for (const auto& c : cases)
    {
        const auto file = PresetManager::userPresetFileFor (c.name);
        EXPECT_EQ (file.getParentDirectory(), folder) << c.name;
        EXPECT_EQ (file.getFileName(), juce::String (c.file)) << c.name;
    }
}

TEST (PresetManager, PresetFileTextIsTheWrittenForm)
{
    test::UserDataFolder data;
    auto state = juce::ValueTree::fromXml ("<TolvarState stateVersion=\"15\"><PARAM id=\"a\" value=\"1.5\"/></TolvarState>");
    const auto text = PresetManager::presetFileText ("Wide & Warm", "Bass", state);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<TolvarPreset name=\"Wide &amp; Warm\" category=\"Bass\" version=\"1\">\r\n"
                                  "  <TolvarState stateVersion=\"15\">\r\n"))
        << text;
    // With every CR LF pair taken out no LF may be left, so none stands alone.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto file = PresetManager::userPresetFileFor ("Wide & Warm");
    ASSERT_TRUE (PresetManager::writePresetFile (file, "Wide & Warm", "Bass", state));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), text);
    EXPECT_NE (static_cast<const unsigned char*> (bytes.getData())[0], 0xef); // no byte-order mark

    const auto read = PresetManager::readPresetDocument (text);
    ASSERT_TRUE (read.isValid());
    EXPECT_TRUE (read.getChild (0).isEquivalentTo (state));
    // An invalid state is not written; the call reports it by returning false.
    EXPECT_FALSE (PresetManager::writePresetFile (file, "x", "", {}));
}

TEST (PresetManager, RestoreCurrentByKeyThenByUniqueName)
{
    test::UserDataFolder data;
    write (data.presets().getChildFile ("A/Twin.tolvar"), presetXml ("name=\"Twin\""));
    write (data.presets().getChildFile ("B/Twin.tolvar"), presetXml ("name=\"Twin\""));
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    // Which twin is listed first does not matter: the key is taken from the one found, and it
    // names just that file.
    const int a = static_cast<int> (findByName (library, "Twin") - library.presets.data());
    const auto keyA = keyAt (library, a);

    struct Case { juce::String key, name; int index; const char* shown; };
    // The key is tried first and wins over the name. If it matches nothing, a name that just one
    // preset has is used; Twin is held by two, so it gives -1. The name is shown even when no
    // index is found.
    const Case cases[] = {
        { keyA, "whatever", a, "Twin" },
        { "factory:Mastering/Polish/Gentle Glue", "", factoryIndex (library, "Gentle Glue"), "Gentle Glue" },
        { "user:Moved.tolvar", "Half Plate", factoryIndex (library, "Half Plate"), "Half Plate" },
        { "user:Moved.tolvar", "Twin", -1, "Twin" },       // two presets share the name
        { "", "half plate", -1, "half plate" },            // names compare exactly
        { "", "", -1, "" },
    };
    for (const auto& c : cases)
    {
        library.restoreCurrent (c.key, c.name);
        EXPECT_EQ (library.currentIndex, c.index) << c.key << " / " << c.name;
        EXPECT_EQ (library.shownName(), juce::String (c.shown));
    }
}

TEST (PresetManager, ReloadKeepsTheCurrentUserPresetByKey)
{
    test::UserDataFolder data;
    write (data.presets().getChildFile ("Keep.tolvar"), presetXml ("name=\"Keep\""));
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    library.restoreCurrent ("user:Keep.tolvar", {});
    ASSERT_GE (library.currentIndex, factoryCount);

    // A new file may land before the current one in the next scan.
    write (data.presets().getChildFile ("Aaa.tolvar"), presetXml ("name=\"Aaa\""));
    // The rescan may shift positions, so a kept index could now mean Aaa; the current preset has
    // to be found again by its key.
    library.reloadUserPresets();
    EXPECT_EQ (library.shownKey(), "user:Keep.tolvar");
    EXPECT_EQ (library.presets.size(), static_cast<size_t> (factoryCount + 2));

    ASSERT_TRUE (data.presets().getChildFile ("Keep.tolvar").deleteFile());
    library.reloadUserPresets();
    EXPECT_EQ (library.currentIndex, -1);
    // Its name stays on show after the file has gone, though no preset is current any more.
    EXPECT_EQ (library.shownName(), "Keep");
}

// The presets, then Init, the program of a sound that is no preset's: current while no preset is.
TEST (PresetManager, HostProgramsAreThePresetsThenInit)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), factoryCount + 1);
    EXPECT_EQ (processor.getCurrentProgram(), factoryCount);
    const auto first = processor.presets.presets.front().name;
    EXPECT_EQ (processor.getProgramName (0), first);
    EXPECT_EQ (processor.getProgramName (-1), "Init");
    EXPECT_EQ (processor.getProgramName (factoryCount), "Init");
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), first);

    // Init loads the Init sound, as the browser's Init does: a change to it from a preset as any other.
    TolvarAudioProcessor browsed;
    // The fingerprint comes from another instance, so it owes nothing to what this one loads
    // before.
    browsed.presets.loadUndoably (browsed.presets.initState, "Init", -1, "Init");
    const auto initSound = browsed.parameterFingerprint();
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_NE (processor.parameterFingerprint(), initSound);
    processor.setCurrentProgram (factoryCount);
    EXPECT_EQ (processor.getCurrentProgram(), factoryCount);
    EXPECT_EQ (processor.parameterFingerprint(), initSound);
    EXPECT_EQ (processor.presets.shownName(), "Init");
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "load Init");

    // The list hosts read follows the library's through every change.
    auto& library = processor.presets;
    ASSERT_EQ (library.addUserPreset ("Mine", {}, library.currentFullState()), factoryCount);
    EXPECT_EQ (processor.getNumPrograms(), factoryCount + 2);
    EXPECT_EQ (processor.getProgramName (factoryCount), "Mine");
    write (data.presets().getChildFile ("Aaa.tolvar"), presetXml ("name=\"Aaa\""));
    library.reloadUserPresets();
    ASSERT_EQ (processor.getNumPrograms(), factoryCount + 3);
    // The scan's order of the two is not fixed here, so both are looked for at either position.
    const juce::StringArray users { processor.getProgramName (factoryCount), processor.getProgramName (factoryCount + 1) };
    EXPECT_TRUE (users.contains ("Aaa") && users.contains ("Mine")) << users.joinIntoString (", ");
    EXPECT_EQ (processor.getProgramName (factoryCount + 2), "Init");
    ASSERT_TRUE (data.presets().getChildFile ("Aaa.tolvar").deleteFile());
    ASSERT_TRUE (data.presets().getChildFile ("Mine.tolvar").deleteFile());
    library.reloadUserPresets();
    EXPECT_EQ (processor.getNumPrograms(), factoryCount + 1);
    EXPECT_EQ (processor.getProgramName (factoryCount), "Init");
}

// Hosts list the programs from threads of their own, a call per name: none of them may wait for the
// message thread, which may be busy or, as here, waiting for the host.
TEST (PresetManager, HostsListTheProgramsWithoutTheMessageThread)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    // The async policy forces a real thread; the default one could run the lambda inside get, on
    // this very thread.
    auto listed = std::async (std::launch::async, [&] {
        juce::StringArray names;
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            names.add (processor.getProgramName (i));
        return names;
    });
    // This thread is the message thread, and it waits here without running its loop. If a listing
    // call needed that loop, the wait would run out after 20 seconds and listedAlone be false.
    const bool listedAlone = listed.wait_for (std::chrono::seconds (20)) == std::future_status::ready;
    EXPECT_TRUE (listedAlone);
    // After a time-out the loop is run at last, so a stuck worker can finish and get returns;
    // otherwise the test would hang instead of failing.
    while (listed.wait_for (std::chrono::milliseconds (0)) != std::future_status::ready)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    const auto names = listed.get();
    ASSERT_EQ (names.size(), factoryCount + 1);
    EXPECT_EQ (names[0], processor.presets.presets.front().name);
    EXPECT_EQ (names[factoryCount - 1], processor.presets.presets.back().name);
    EXPECT_EQ (names[factoryCount], "Init");
}
} // namespace
} // namespace tolvar

namespace tolvar
{
namespace
{
float valueOf (TolvarAudioProcessor& processor, const juce::String& id) { return test::valueOf (processor.parameters, id); }

void set (TolvarAudioProcessor& processor, const juce::String& id, float value)
{
    test::setValue (processor.parameters, id, value);
}

// A fresh processor's empty slots are switched on until a state is applied; apply one first so
// that undo can be compared with what was there. Then let the trees write their parameters back
// and start from an empty history.
void applyOwnState (TolvarAudioProcessor& processor) { processor.setFullState (processor.getFullState()); }

// Writes pending parameter values into the trees now, as their timers would at some later time.
void writeBack (TolvarAudioProcessor& processor) { processor.copyParameterState(); }

void settle (TolvarAudioProcessor& processor)
{
    // The order matters: writing back can record changes in the history, so clearing first could
    // leave a step behind for the next undo to take.
    writeBack (processor);
    processor.undoManager.clearUndoHistory();
}

int indexOf (const PresetManager& library, const juce::String& name)
{
    for (size_t i = 0; i < library.presets.size(); ++i)
        if (library.presets[i].name == name)
            return static_cast<int> (i);
    return -1;
}

TEST (PresetLoad, LoadIsOneUndoStepAndUndoRedoRestoreTheSound)
{
    test::UserDataFolder data;
    write (data.presets().getChildFile ("Mine.tolvar"), presetXml ("name=\"Mine\""));
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    applyOwnState (processor);
    set (processor, "slot.3.mix", 42.0f);
    set (processor, "bypass", 1.0f);
    // Makes Mine the current preset, so that undo has one to return to besides the sound.
    library.restoreCurrent ("user:Mine.tolvar", {});
    settle (processor);

    const auto before = processor.parameterFingerprint();
    const int plate = indexOf (library, "Half Plate");
    library.loadPreset (plate);
    // Pushes the loaded values into the trees as the timers would; they must open no step of their
    // own, which canUndo checks after the undo.
    writeBack (processor);

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "load Half Plate");
    EXPECT_EQ (library.currentIndex, plate);
    EXPECT_EQ (library.currentName, "");
    EXPECT_EQ (valueOf (processor, "slot.0.type"), 81.0f);
    // The expected value works out to a third of 80: asin (0.5) is pi / 6, a third of half pi, and
    // the factors of 100 cancel, so the slot's mix is about 26.67.
    EXPECT_NEAR (valueOf (processor, "slot.0.mix"), 80.0f * 100.0f * std::asin (0.5f) / juce::MathConstants<float>::halfPi / 100.0f, 0.05f);
    EXPECT_EQ (valueOf (processor, "slot.3.mix"), 100.0f);
    EXPECT_EQ (valueOf (processor, "bypass"), 1.0f); // a load never touches bypass
    const auto after = processor.parameterFingerprint();
    EXPECT_NE (after, before);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (processor.parameterFingerprint(), before);
    EXPECT_EQ (library.shownKey(), "user:Mine.tolvar");
    EXPECT_FALSE (processor.undoManager.canUndo()); // the load added exactly one step

    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_EQ (processor.parameterFingerprint(), after);
    EXPECT_EQ (library.currentIndex, plate);
    // A late write after redo may not open a step of its own, which would also change the
    // description checked below.
    writeBack (processor);
    EXPECT_FALSE (processor.undoManager.canRedo());
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "load Half Plate");

    // Both ends of the valid range: no preset, and one past the last. Neither load may add a step.
    library.loadPreset (-1);
    library.loadPreset (static_cast<int> (library.presets.size()));
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "load Half Plate");
}

TEST (PresetLoad, InitLeavesEveryParameterAtItsDefaultWithEmptySlots)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    set (processor, "input_gain", 6.0f);
    set (processor, "slot.2.law", 3.0f);
    set (processor, "slot.0.env.a.rate", 3.0f);
    settle (processor);

    library.loadUndoably (library.initState, "Init", -1, "Init");
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "load Init");
    EXPECT_EQ (library.currentIndex, -1);
    EXPECT_EQ (library.shownName(), "Init");

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        // Types and switches are left out because Init empties the slots whatever the defaults
        // are; the loop below expects 0 for them.
        if (id.endsWith (".type") || id.endsWith (".enabled") || id.contains (".ctl."))
            continue;
        EXPECT_EQ (ranged->getValue(), ranged->getDefaultValue()) << id;
    }
    for (int slot = 0; slot < pid::numSlots; ++slot)
    {
        EXPECT_EQ (valueOf (processor, pid::slotTypeID (slot)), 0.0f);
        EXPECT_EQ (valueOf (processor, pid::slotEnabledID (slot)), 0.0f);
    }
}

TEST (PresetLoad, MasterLockKeepsTheFifteenMasterParameters)
{
    // Live values before the load, and what "Gentle Glue" gives (its own values, else defaults).
    struct Master { const char* id; float live; float loaded; };
    const Master masters[] = {
        { "input_gain", 3.0f, 0.0f }, { "output_gain", -2.0f, -4.97f }, { "master.mix", 70.0f, 100.0f },
        { "master.recycle", 12.0f, 0.0f }, { "magnitude", 55.0f, 100.0f }, { "master.drive.on", 1.0f, 0.0f },
        { "master.drive.mode", 4.0f, 0.0f }, { "master.drive.amount", 20.0f, 50.0f }, { "master.drive.tone", 10.0f, 0.0f },
        { "master.drive.position", 1.0f, 0.0f }, { "master.comp.on", 0.0f, 1.0f }, { "master.comp.mode", 2.0f, 0.0f },
        { "master.comp.amount", 80.0f, 30.0f }, { "master.bass.on", 0.0f, 1.0f }, { "master.bass.freq", 300.0f, 90.0f },
    };
    const auto& ids = TolvarAudioProcessor::masterSectionParameterIDs();
    ASSERT_EQ (ids.size(), static_cast<int> (std::size (masters)));
    // The table follows the order of the ids, so adding or moving a master parameter needs a
    // change in both.
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ (ids[i], juce::String (masters[i].id));

    for (const bool locked : { false, true })
    {
        SCOPED_TRACE (locked ? "locked" : "unlocked");
        test::UserDataFolder data;
        TolvarAudioProcessor processor;
        applyOwnState (processor);
        for (const auto& m : masters)
            set (processor, m.id, m.live);
        // Not one of the fifteen, so the load resets it to 0 under the lock as well.
        set (processor, "master.mixlaw", 2.0f);
        settle (processor);
        const auto before = processor.parameterFingerprint();

        processor.masterLocked = locked;
        processor.presets.loadPreset (indexOf (processor.presets, "Gentle Glue"));
        for (const auto& m : masters)
            EXPECT_NEAR (valueOf (processor, m.id), locked ? m.live : m.loaded, 1e-3f) << m.id;
        EXPECT_EQ (valueOf (processor, "master.mixlaw"), 0.0f); // never kept

        // Undo brings back the recorded sound whatever the lock says now.
        processor.masterLocked = ! locked;
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_EQ (processor.parameterFingerprint(), before);
    }
}
} // namespace
} // namespace tolvar

namespace tolvar
{
namespace
{
// The undo history keeps each side of a load as a record of values, not as a tree: every step of a
// long run of loads must still bring back exactly the sound before it, modulation and anything the
// state held that names no parameter included.
TEST (PresetLoad, EveryStepOfALongRunOfLoadsUndoesToTheSoundBeforeIt)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    const auto modulationOf = [] (const juce::ValueTree& state) { return state.getChildWithName ("ModulationState"); };

    // Adds a PARAM whose id no parameter has and a child of an unknown type, neither of which a
    // list of parameter values could hold.
    auto start = processor.getFullState();
    start.appendChild (juce::ValueTree::fromXml ("<PARAM id=\"retired.knob\" value=\"0.25\"/>"), nullptr);
    start.appendChild (juce::ValueTree ("Foreign"), nullptr);
    processor.setFullState (start);
    settle (processor);
    library.loadPreset (indexOf (library, "Old Twin Follower"));
    ASSERT_TRUE (processor.undoManager.undo());
    const auto undone = processor.getFullState();
    EXPECT_EQ (undone.getChildWithProperty ("id", "retired.knob").getProperty ("value").toString(), "0.25");
    EXPECT_TRUE (undone.getChildWithName ("Foreign").isValid());

    struct Before { juce::uint64 fingerprint; juce::ValueTree modulation; juce::String name; };
    std::vector<Before> befores;
    // Forty loads are made but only the last thirty undone, i from 39 down to 10; older steps are
    // not required to be still in the history.
    constexpr int loads = 40, kept = 30;
    for (int i = 0; i < loads; ++i)
    {
        // Taken just before load i, so undoing that load must give entry i again.
        befores.push_back ({ processor.parameterFingerprint(), modulationOf (processor.getFullState()), library.shownName() });
        // 211 shares no factor with 2890, so the forty loads take forty different presets, spread
        // over the list: 0, 211, 422 and, after wrapping, 2954 - 2890 = 64.
        library.loadPreset ((i * 211) % factoryCount);
    }
    for (int i = loads; --i >= loads - kept;)
    {
        ASSERT_TRUE (processor.undoManager.undo()) << i;
        const auto& before = befores[(size_t) i];
        EXPECT_EQ (processor.parameterFingerprint(), before.fingerprint) << i;
        EXPECT_TRUE (modulationOf (processor.getFullState()).isEquivalentTo (before.modulation)) << i;
        EXPECT_EQ (library.shownName(), before.name) << i;
    }
}

// A load edits the routes and the scenes many times (the state's rows, then the slot gates'); the
// audio thread is given each once, so a host stepping through programs leaves the timer a few
// snapshots per load to free, not a hundred and more.
TEST (PresetLoad, ALoadReplacesTheRoutesAndEachSceneOnce)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    auto& sequencer = processor.modulation.sequencer();
    auto& matrix = processor.modulation.matrix();
    // As if the audio thread were reading throughout: every snapshot replaced then waits.
    const AudioReaders::Scope routesRead (matrix.readers()), rowsRead (sequencer.readers());
    const auto waiting = [] (const auto& snapshots) { return static_cast<long> (snapshots.waitingSnapshots()); };
    for (int i = 0; i < 20; ++i)
    {
        // Measured anew for each load, so the limits apply to one load's growth and not to the
        // total, which may rise while the scopes are held.
        const auto scenes = waiting (sequencer), routes = waiting (matrix);
        library.loadPreset ((i * 173) % factoryCount);
        EXPECT_LE (waiting (sequencer) - scenes, static_cast<long> (Sequencer::numScenes)) << i;
        EXPECT_LE (waiting (matrix) - routes, 1L) << i;
    }
}

// A load gives the same state and sound whatever came before it: only the values that change are
// announced, and the graph is rebuilt exactly when the types or routing differ. Each case loads
// its first state, then the preset, into one instance, and the preset alone into a fresh one.
TEST (PresetLoad, APresetLoadedAfterAnotherEqualsItLoadedIntoAFreshInstance)
{
    test::UserDataFolder data;
    constexpr double rate = 48000.0;
    constexpr int block = 256, blocks = 24;

    // The same noise through each instance; what it plays after the load is its sound.
    const auto render = [] (TolvarAudioProcessor& processor) {
        // The seed is the same for every call, so both instances receive identical noise, between
        // -0.25 and 0.25.
        juce::Random random (5);
        juce::AudioBuffer<float> buffer (2, block), output (2, block * blocks);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, b * block, buffer, c, 0, block);
        }
        return output;
    };
    const auto prepared = [] (TolvarAudioProcessor& processor) {
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    };

    TolvarAudioProcessor probe;
    const auto& presets = probe.presets;
    const auto stateOf = [&presets] (const char* name) { return presets.stateOf (indexOf (presets, name)); };
    // The plate with other values but the same types and routing: the graph stays, its values move.
    auto otherPlate = stateOf ("Half Plate").createCopy();
    // Works on the copy: the library's own trees are shared, and writing 35 into one would alter
    // Half Plate itself for the cases that load it.
    for (auto child : otherPlate)
        if (child.getProperty ("id").toString().endsWith (".mix"))
            child.setProperty ("value", 35.0, nullptr);

    struct Case { const char* what; juce::ValueTree first; const char* preset; };
    const Case cases[] = {
        { "Init, then a preset", presets.initState, "Half Plate" },
        { "another chain", stateOf ("Gentle Glue"), "Half Plate" },
        { "the same chain with other values", otherPlate, "Half Plate" },
        { "the same preset", stateOf ("Half Plate"), "Half Plate" },
        { "a preset, then one with fewer slots", stateOf ("Half Plate"), "Gentle Glue" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TolvarAudioProcessor after, fresh;
        // Both are prepared before any load, so the loads act on prepared graphs and render can
        // follow at once.
        prepared (after);
        prepared (fresh);
        after.presets.loadUndoably (c.first, "first", -1, "first");
        after.setCurrentProgram (indexOf (after.presets, c.preset));
        fresh.setCurrentProgram (indexOf (fresh.presets, c.preset));

        // State, fingerprint and sound are compared in turn; the state as XML text also catches
        // children left in another order.
        EXPECT_EQ (after.getFullState().toXmlString(), fresh.getFullState().toXmlString());
        EXPECT_EQ (after.parameterFingerprint(), fresh.parameterFingerprint());
        const auto heardAfter = render (after), heardFresh = render (fresh);
        // A byte comparison accepts no rounding difference at all, so a smoothed value or an echo
        // left over from the first state would fail it.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (heardAfter.getReadPointer (ch), heardFresh.getReadPointer (ch),
                                    sizeof (float) * static_cast<size_t> (block * blocks)), 0) << ch;
    }
}

// A host stepping through its programs while the message loop never runs leaves no timer to free
// the replaced routes and scenes: the loads themselves keep what waits to a load's worth.
TEST (PresetLoad, LoadsWithoutTheMessageLoopKeepTheReplacedSnapshotsBounded)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    // No message is dispatched anywhere in the loop. 97 shares no factor with 2890, so each of the
    // forty loads takes another preset.
    for (int i = 0; i < 40; ++i)
        processor.setCurrentProgram ((i * 97) % factoryCount);
    // At most one waiting snapshot a scene and one for the routes, the amount a single load may
    // replace, however many loads came before.
    EXPECT_LE (processor.modulation.sequencer().waitingSnapshots(), static_cast<size_t> (Sequencer::numScenes));
    EXPECT_LE (processor.modulation.matrix().waitingSnapshots(), 1u);
}

// A factory preset lists only what differs from the defaults, in an order of its own: the trees
// still take it in place, keeping the PARAMs the parameters are bound to.
TEST (PresetLoad, ATreeTakesSparsePresetsInPlace)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    // A ValueTree is a handle on a shared node, so these two keep pointing at the same PARAMs. If
    // a load or the undo swapped the children for new ones, the old nodes would have no parent and
    // the checks below would fail.
    const auto hostChild = processor.parameters.state.getChild (3);
    const auto effectChild = processor.effectParameters.state.getChild (100);
    library.loadPreset (indexOf (library, "Half Plate"));
    library.loadPreset (indexOf (library, "Gentle Glue"));
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (hostChild.getParent(), processor.parameters.state);
    EXPECT_EQ (effectChild.getParent(), processor.effectParameters.state);
}

// A user preset is listed from its file's first lines; its state is read when it is loaded. A file
// as the save dialog has always written it (every parameter) loads exactly as applying its state.
TEST (PresetLoad, UserPresetsAreReadFromTheirFilesWhenLoaded)
{
    test::UserDataFolder data;
    const auto file = data.presets().getChildFile ("Full.tolvar");
    TolvarAudioProcessor source, reference;
    {
        juce::Random random (5);
        test::randomiseParameters (source, random);
        const auto full = source.getFullState();
        ASSERT_TRUE (PresetManager::writePresetFile (file, "Full", "Keys", full));
        // Takes the same tree directly, as the measure for what a load from the file must give.
        reference.setFullState (full);
    }

    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    const int index = indexOf (library, "Full");
    ASSERT_EQ (index, factoryCount);
    EXPECT_EQ (library.presets[(size_t) index].category, "User/Keys");
    // Invalid, as the scan takes only what the list shows; the state comes with the load.
    EXPECT_FALSE (library.presets[(size_t) index].state.isValid());
    ASSERT_TRUE (library.loadPreset (index));
    EXPECT_EQ (processor.parameterFingerprint(), reference.parameterFingerprint());
    EXPECT_TRUE (processor.getFullState().getChildWithName ("ModulationState")
                     .isEquivalentTo (reference.getFullState().getChildWithName ("ModulationState")));
    EXPECT_EQ (library.shownKey(), "user:Full.tolvar");

    // Changed on disk after the scan: a load takes what the file holds now.
    write (file, presetXml ("name=\"Full\"", "<TolvarState stateVersion=\"15\"><PARAM id=\"input_gain\" value=\"4.5\"/></TolvarState>"));
    ASSERT_TRUE (library.loadPreset (index));
    // The list entry is the same as before, so 4.5 can only come from reading the file again.
    EXPECT_EQ (valueOf (processor, "input_gain"), 4.5f);
}

// Between the scan and a load a file may go or change into something that is not a preset: the
// load then does nothing (the sound, the undo history, the current preset and the list stay), it
// says so, and the file is left as it is.
TEST (PresetLoad, AUserPresetWhoseFileWentOrTurnedUnreadableLoadsNothing)
{
    struct Case { const char* what; std::function<void (const juce::File&)> spoil; };
    // The lambdas return nothing, as the ASSERT macros require. In "body cut" the 30 characters
    // dropped are the closing tag's 15 and 15 of the state's element, so the root's start tag is
    // still whole while the document is not.
    const Case cases[] = {
        { "deleted", [] (const juce::File& f) { ASSERT_TRUE (f.deleteFile()); } },
        { "garbage", [] (const juce::File& f) { write (f, "\x01\x02garbage<<<"); } },
        { "body cut", [] (const juce::File& f) { write (f, presetXml ("name=\"Mine\"").dropLastCharacters (30)); } },
        { "another root", [] (const juce::File& f) { write (f, presetXml ("name=\"Mine\"", "<TolvarState/>", "Other")); } },
        { "folder", [] (const juce::File& f) { ASSERT_TRUE (f.deleteFile()); ASSERT_TRUE (f.createDirectory()); } },
        { "pipe", [] (const juce::File& f) { ASSERT_TRUE (f.deleteFile()); ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "over the cap", [] (const juce::File& f) { ASSERT_EQ (::truncate (f.getFullPathName().toRawUTF8(), 100 * 1024 * 1024), 0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        test::UserDataFolder data;
        const auto file = data.presets().getChildFile ("Mine.tolvar");
        write (file, presetXml ("name=\"Mine\"", "<TolvarState stateVersion=\"15\"><PARAM id=\"input_gain\" value=\"3\"/></TolvarState>"));
        TolvarAudioProcessor processor;
        auto& library = processor.presets;
        const int index = indexOf (library, "Mine");
        ASSERT_EQ (index, factoryCount);
        // Another preset is loaded first, so there is a current one and an undo step that the
        // failed load must leave alone.
        library.loadPreset (indexOf (library, "Half Plate"));
        c.spoil (file);
        // The size is compared again at the end; -1 marks a path with no file, such as the deleted
        // one or the folder.
        const auto bytes = file.existsAsFile() ? file.getSize() : -1;

        const auto before = processor.parameterFingerprint();
        const auto steps = processor.undoManager.getUndoDescriptions().size();
        EXPECT_FALSE (library.loadPreset (index));
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.parameterFingerprint(), before);
        EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), steps);
        EXPECT_EQ (library.shownName(), "Half Plate");
        EXPECT_EQ (library.presets.size(), static_cast<size_t> (factoryCount + 1));
        EXPECT_TRUE (library.exportPresets ({ index }).isEmpty());
        EXPECT_EQ (file.existsAsFile() ? file.getSize() : -1, bytes);
    }
}

TEST (PresetLoad, OldFactoryPresetsArriveInThePresentLayout)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    auto& library = processor.presets;

    // Version 9: the old tempo LFO drives envelope B, since a route already uses envelope A.
    library.loadPreset (indexOf (library, "Old Twin Tempo Sweep"));
    EXPECT_EQ (valueOf (processor, "slot.0.type"), 72.0f);
    EXPECT_EQ (test::valueOf (processor.effectParameters, "slot.0.twinfilter.envelope"), 1.0f);
    EXPECT_EQ (valueOf (processor, "slot.0.env.b.mode"), 0.0f);
    EXPECT_EQ (valueOf (processor, "slot.0.env.b.rate"), 10.0f); // four beats: one bar
    EXPECT_NEAR (test::valueOf (processor.effectParameters, "slot.0.twinfilter.freqMod1"), 3.0f, 1e-3f);

    // Version 10: the follower, the old strip and the depth.
    library.loadPreset (indexOf (library, "Old Twin Follower"));
    EXPECT_EQ (valueOf (processor, "slot.0.env.a.mode"), 1.0f);
    EXPECT_NEAR (valueOf (processor, "slot.0.mix"), 80.0f, 0.05f);
    EXPECT_EQ (valueOf (processor, "slot.0.law"), 2.0f);
    EXPECT_NEAR (valueOf (processor, "slot.0.gain"), 3.0f, 1e-3f);
    EXPECT_NEAR (test::valueOf (processor.effectParameters, "slot.0.twinfilter.freqMod1"), 4.5f, 1e-3f);

    // Version 9: the old utility gain lands on the slot gain.
    library.loadPreset (indexOf (library, "Trimmed Width"));
    EXPECT_NEAR (valueOf (processor, "slot.1.gain"), -3.0f, 1e-3f);

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "load Trimmed Width");
    // Three loads made three steps, so three undos lead back to the sound the processor started
    // with.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (library.shownName(), "Init");
}
} // namespace
} // namespace tolvar
