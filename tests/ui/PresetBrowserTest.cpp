/*
 * Tests the preset browser, first over a library alone and then as a window in the editor under
 * simulated mouse clicks. A temporary user folder is set up before the processor, so presets
 * written by a test end up in that library. refresh() turns the library into categories and
 * sub-folders, and the selection in those columns decides the list of library indices shown in the
 * third. File dialogs are answered by a replaceable function, and button clicks take effect once
 * the message loop is pumped.
 */
#include "PresetManager.h"
#include "support/EditorRig.h"
#include "support/UserDataFolder.h"
#include "ui/FileDialog.h"
#include "ui/PresetBrowser.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
using test::EditorRig;
using test::MouseDriver;
using test::OnDesktop;
using ui::PresetBrowser;

// Writes a preset with a minimal state into the user preset folder, creating sub-folders as
// needed. It needs a UserDataFolder in place first. A failed ASSERT leaves only this helper, and
// the calling test goes on.
void addUserPreset (const juce::String& file, const juce::String& name, const juce::String& category)
{
    const auto target = PresetManager::getUserPresetDirectory().getChildFile (file);
    target.getParentDirectory().createDirectory();
    const auto state = juce::ValueTree::fromXml ("<TolvarState stateVersion=\"15\"/>");
    ASSERT_TRUE (PresetManager::writePresetFile (target, name, category, state));
}

juce::String namesOf (const std::vector<PresetBrowser::Cat>& cats)
{
    juce::StringArray names;
    for (const auto& c : cats)
        names.add (c.name);
    return names.joinIntoString (",");
}

juce::String subsOf (const PresetBrowser::Cat& cat)
{
    juce::StringArray names;
    for (const auto& s : cat.subs)
        names.add (s.name);
    return names.joinIntoString (",");
}

// The pointer leads into the browser's own list, so it must not be used after a refresh() that
// rebuilds the categories.
const PresetBrowser::Cat* catNamed (const PresetBrowser& browser, const juce::String& name)
{
    for (const auto& c : browser.cats)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Returns the first match, or -1. The index holds only until the library's list changes.
int indexOf (const PresetManager& library, const juce::String& name)
{
    for (size_t i = 0; i < library.presets.size(); ++i)
        if (library.presets[i].name == name)
            return (int) i;
    return -1;
}

// A browser at the design size over a library in a fresh user folder.
struct BrowserRig
{
    // Members are built in the order they are declared, before this body runs: the folder, then
    // the processor, then the browser over its library. Moving the folder down would let the
    // processor start without it.
    BrowserRig() { browser.setSize (960, 668); }
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    PresetManager& library = processor.presets;
    PresetBrowser browser { library };
};

TEST (PresetBrowserListing, CategoriesSubFoldersAndSelection)
{
    test::UserDataFolder data;
    addUserPreset ("Rooms.tolvar", "My Room", "Reverb/Rooms");
    addUserPreset ("Odd.tolvar", "Oddity", "Weird/Stuff");
    TolvarAudioProcessor processor;
    auto& library = processor.presets;
    PresetBrowser browser (library);
    browser.setSize (960, 668);

    browser.refresh();
    const auto names = namesOf (browser.cats);
    EXPECT_TRUE (names.startsWith ("Favourites,")) << names;
    EXPECT_TRUE (names.endsWith (",User")) << names;
    // With no current preset the browser opens on the first category after Favourites and selects
    // no row.
    EXPECT_EQ (browser.selectedCat, 1);
    EXPECT_EQ (browser.selectedSub, 0);
    EXPECT_EQ (browser.presetColumn->getSelectedRow(), -1);

    const auto mine = indexOf (library, "My Room");
    const auto* user = catNamed (browser, "User");
    ASSERT_NE (user, nullptr);
    // User presets are listed under User by their full category path. One whose category also
    // exists on its own, such as Reverb, appears there as well, while the unknown category Weird
    // gets no entry outside User.
    EXPECT_EQ (subsOf (*user), "All,Reverb/Rooms,Weird/Stuff");
    const auto* reverb = catNamed (browser, "Reverb");
    ASSERT_NE (reverb, nullptr);
    const auto& rooms = *std::find_if (reverb->subs.begin(), reverb->subs.end(), [] (const auto& s) { return s.name == "Rooms"; });
    EXPECT_NE (std::find (rooms.indices.begin(), rooms.indices.end(), mine), rooms.indices.end());
    EXPECT_EQ (catNamed (browser, "Weird"), nullptr);

    // The current preset opens its sub-folder, which is searched before "All".
    library.loadPreset (mine);
    browser.refresh();
    EXPECT_EQ (browser.cats[(size_t) browser.selectedCat].name, "Reverb");
    EXPECT_EQ (browser.cats[(size_t) browser.selectedCat].subs[(size_t) browser.selectedSub].name, "Rooms");
    ASSERT_GE (browser.presetColumn->getSelectedRow(), 0);
    // Rows are positions in the shown list, whose entries are indices into the library, so a row
    // has to be translated before it is compared with a preset.
    EXPECT_EQ (browser.shownList()[(size_t) browser.presetColumn->getSelectedRow()], mine);

    // Case-variant categories stay two, adjacent, in creation order.
    for (const auto* category : { "abc", "ABC" })
    {
        PresetManager::Preset extra;
        extra.name = category;
        extra.category = juce::String (category) + "/x";
        extra.factory = true;
        // Inserting at the front puts the preset made last first, which is why ABC comes before
        // abc in the expected order.
        library.presets.insert (library.presets.begin(), extra);
    }
    // The two insertions shifted the presets, so the old index would now point at a different one.
    library.currentIndex = -1;
    browser.refresh();
    EXPECT_TRUE (namesOf (browser.cats).startsWith ("Favourites,ABC,abc,")) << namesOf (browser.cats);
}

TEST (PresetBrowserListing, FavouritesAndTotals)
{
    BrowserRig rig;
    auto& library = rig.library;
    auto& browser = rig.browser;
    browser.refresh();

    // Star the first preset of the shown list, then unstar it in Favourites: the row leaves at once.
    const auto first = browser.shownList().front();
    browser.presetColumn->onStar (0);
    EXPECT_TRUE (library.isFavourite (first));
    browser.categoryColumn->selectRow (0);
    // The fresh user folder holds no earlier favourites, so the starred preset is the only one
    // here.
    EXPECT_EQ (browser.shownList().size(), 1u);
    browser.presetColumn->onStar (0);
    EXPECT_FALSE (library.isFavourite (first));
    EXPECT_TRUE (browser.shownList().empty());
    EXPECT_EQ (browser.presetColumn->getNumRows(), 0);

    struct Case { size_t keep; const char* total; };
    for (const auto& c : { Case { 1, "Total 1 preset" }, Case { 0, "Total 0 presets" } })
    {
        library.presets.resize (c.keep);
        // The current index could lie beyond the shortened list, so it is cleared before the
        // refresh.
        library.currentIndex = -1;
        browser.refresh();
        EXPECT_EQ (browser.footerText(), juce::String (c.total));
    }
    // Favourites stays even with an empty library. The usual start at category 1 is then
    // impossible, so the selection falls back to 0.
    EXPECT_EQ (namesOf (browser.cats), "Favourites");
    EXPECT_EQ (browser.selectedCat, 0);
}

TEST (PresetBrowserListing, ImportReportsInTheStatusLineAndRescanClearsIt)
{
    BrowserRig rig;
    auto& data = rig.data;
    auto& library = rig.library;
    auto& browser = rig.browser;

    const auto chosen = data.get().getChildFile ("Pad.tolvar");
    const auto state = juce::ValueTree::fromXml ("<TolvarState stateVersion=\"15\" y=\"3\"/>");
    ASSERT_TRUE (PresetManager::writePresetFile (chosen, "Soft Pad", "Keys", state));
    const auto missing = data.get().getChildFile ("missing.zip");
    ui::FileDialog::Request asked;
    ui::FileDialog::answerForTesting ([&] (const ui::FileDialog::Request& r) { asked = r; return juce::Array<juce::File> { chosen, missing }; });
    browser.importButton.triggerClick();
    // triggerClick() only posts the click, so the message loop has to run before the results can
    // be read.
    test::pump (100);
    EXPECT_EQ (asked.title, "Import presets");
    EXPECT_FALSE (asked.save);
    EXPECT_EQ (browser.statusText, "Imported 1 preset, 1 not read");
    EXPECT_NE (catNamed (browser, "User"), nullptr);

    // Export of one preset: the chosen name without extension gets it; an existing file is kept.
    const auto destination = data.get().getChildFile ("out");
    destination.createDirectory();
    const auto taken = destination.getChildFile ("Mine.tolvar");
    ASSERT_TRUE (taken.replaceWithText ("keep me"));
    // The answer "Mine" has no extension. Once it has been added, the name belongs to the file
    // created above, so the export must go to a numbered name beside it, and the old text shows
    // that nothing was overwritten.
    ui::FileDialog::answerForTesting ([&] (const ui::FileDialog::Request& r) { asked = r; return juce::Array<juce::File> { destination.getChildFile ("Mine") }; });
    browser.exportPresets ({ indexOf (library, "Soft Pad") }, "Soft Pad");
    test::pump (100);
    EXPECT_EQ (asked.title, "Export presets");
    EXPECT_EQ (asked.start.getFileName(), "Soft Pad.tolvar");
    EXPECT_EQ (asked.filters, "*.tolvar");
    EXPECT_EQ (browser.statusText, "Exported 1 preset");
    EXPECT_EQ (taken.loadFileAsString(), "keep me");
    EXPECT_TRUE (destination.getChildFile ("Mine(2).tolvar").existsAsFile() || destination.getChildFile ("Mine (2).tolvar").existsAsFile())
        << destination.findChildFiles (juce::File::findFiles, false).getFirst().getFileName();
    // The staging folder is gone with its file.
    EXPECT_FALSE (juce::File (asked.start).exists());

    ui::FileDialog::answerForTesting ([] (const ui::FileDialog::Request&) { return juce::Array<juce::File>(); });
    // An index outside the library is skipped, which leaves nothing to export. The message is set
    // within the call, so no pumping is needed.
    browser.exportPresets ({ 99999 }, "x");
    EXPECT_EQ (browser.statusText, "Nothing to export");
    browser.rescanButton.triggerClick();
    test::pump (50);
    EXPECT_EQ (browser.statusText, "");
    EXPECT_TRUE (browser.footerText().startsWith ("Total ")) << browser.footerText();
    // The dialog answer is static and would otherwise carry over into later tests.
    ui::FileDialog::answerForTesting ({});
}

TEST (PresetBrowserWindow, OpensLoadsAndClosesUnderTheMouse)
{
    test::UserDataFolder data;
    for (const auto* name : { "Alpha", "Beta", "Gamma" })
        addUserPreset (juce::String (name) + ".tolvar", name, "Mine");
    EditorRig rig;
    auto& editor = *rig.editor;
    OnDesktop onDesktop { editor };
    MouseDriver mouse { editor };
    auto& browser = *editor.browser;
    auto& library = rig.processor.presets;

    mouse.click (editor.presetBar.nameButton, editor.presetBar.nameButton.getLocalBounds().getCentre().toFloat());
    test::pump (50);
    ASSERT_TRUE (browser.isVisible());
    EXPECT_EQ (browser.getBounds(), editor.content.getLocalBounds());

    // "User" is the last category; a click on it shows its three presets.
    auto& categories = *browser.categoryColumn;
    // The position is asked for relative to the column itself, which is the component the click is
    // sent to.
    const auto userRow = categories.getRowPosition ((int) browser.cats.size() - 1, true).toFloat();
    mouse.click (categories, userRow.getCentre());
    test::pump (50);
    ASSERT_EQ (browser.cats[(size_t) browser.selectedCat].name, "User");
    ASSERT_EQ (browser.shownList().size(), 3u);

    // A click loads the row as one undo step and leaves the browser open.
    rig.processor.undoManager.clearUndoHistory();
    auto& column = *browser.presetColumn;
    const auto row1 = column.getRowPosition (1, true).toFloat();
    // 40 units in from the left is well away from the star area at the row's right end, so this
    // click loads the preset.
    mouse.click (column, { row1.getX() + 40.0f, row1.getCentreY() });
    test::pump (50);
    const auto loaded = browser.shownList()[1];
    EXPECT_EQ (library.currentIndex, loaded);
    EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), "load " + library.presets[(size_t) loaded].name);
    EXPECT_TRUE (browser.isVisible());

    // Selected current row: accent text on the selection fill.
    {
        test::Snapshot shot (column);
        // The sample is taken near the row's top left corner, so it hits the selection fill and
        // not the text.
        EXPECT_TRUE (test::coloursNear (shot.at (row1.getX() + 4.0f, row1.getY() + 3.0f), juce::Colour (0xff23354c)));
    }

    // The right 30 units only toggle the star.
    const auto row0 = column.getRowPosition (0, true).toFloat();
    const auto first = browser.shownList()[0];
    // 15 units from the right edge is the middle of the star area. The current preset and the
    // selected row must both stay as they were.
    mouse.click (column, { row0.getRight() - 15.0f, row0.getCentreY() });
    test::pump (50);
    EXPECT_TRUE (library.isFavourite (first));
    EXPECT_EQ (library.currentIndex, loaded);
    EXPECT_EQ (column.getSelectedRow(), 1);

    // Init leaves it open with nothing selected.
    mouse.click (browser.initButton, browser.initButton.getLocalBounds().getCentre().toFloat());
    test::pump (50);
    EXPECT_EQ (library.currentIndex, -1);
    EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), "load Init");
    EXPECT_EQ (column.getSelectedRow(), -1);
    EXPECT_TRUE (browser.isVisible());

    // A click on the empty header stays; Escape with command stays; Escape closes.
    mouse.click (browser, { 400.0f, 40.0f });
    EXPECT_TRUE (browser.isVisible());
    // Returning false leaves the shortcut unhandled, so it can still go to other key handlers.
    EXPECT_FALSE (browser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (browser.isVisible());
    EXPECT_TRUE (browser.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (browser.isVisible());

    // The dimmed margin closes it.
    editor.presetBar.onBrowse();
    ASSERT_TRUE (browser.isVisible());
    // The panel's columns start at x = 40, so x = 10 is in the margin.
    mouse.click (browser, { 10.0f, 300.0f });
    EXPECT_FALSE (browser.isVisible());

    // A double-click loads and closes.
    editor.presetBar.onBrowse();
    test::pump (50);
    ASSERT_FALSE (browser.shownList().empty());
    const auto row2 = column.getRowPosition (0, true).toFloat();
    // Both clicks use the same point with no pumping in between, so that they count as a
    // double-click.
    const juce::Point<float> at { row2.getX() + 40.0f, row2.getCentreY() };
    mouse.click (column, at);
    mouse.click (column, at);
    test::pump (50);
    EXPECT_EQ (library.currentIndex, browser.shownList()[0]);
    EXPECT_FALSE (browser.isVisible());
}

TEST (PresetBrowserWidgets, GeometryAndColours)
{
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
    PresetBrowser browser (processor.presets);
    browser.setSize (960, 668);
    // The parts share the edges 40 and 920. The columns are 8 apart: 40 + 211 + 8 = 259, 259 + 228
    // + 8 = 495, and 495 + 425 = 920, which is also the right edge of the close button (898 + 22).
    EXPECT_EQ (browser.closeButton.getBounds(), juce::Rectangle<int> (898, 39, 22, 22));
    EXPECT_EQ (browser.initButton.getBounds(), juce::Rectangle<int> (848, 38, 40, 24));
    EXPECT_EQ (browser.categoryColumn->getBounds(), juce::Rectangle<int> (40, 88, 211, 500));
    EXPECT_EQ (browser.subColumn->getBounds(), juce::Rectangle<int> (259, 88, 228, 500));
    EXPECT_EQ (browser.presetColumn->getBounds(), juce::Rectangle<int> (495, 88, 425, 500));
    EXPECT_EQ (browser.saveButton.getBounds(), juce::Rectangle<int> (40, 604, 150, 28));
    EXPECT_EQ (browser.rescanButton.getBounds(), juce::Rectangle<int> (198, 604, 150, 28));
    EXPECT_EQ (browser.exportButton.getBounds(), juce::Rectangle<int> (356, 604, 84, 28));
    EXPECT_EQ (browser.importButton.getBounds(), juce::Rectangle<int> (448, 604, 84, 28));

    // The cross: half alpha at rest, spanning (6.38, 6.38) to (15.62, 15.62).
    test::Snapshot cross (browser.closeButton, 4.0f);
    // Half alpha is about 127, and the range from 100 to 140 leaves room for smoothing. The point
    // (4, 4) lies on the diagonal but before the stroke begins, and (11, 5) lies between the two
    // upper arms.
    EXPECT_GT (cross.at (11.0f, 11.0f).getAlpha(), 100);
    EXPECT_LT (cross.at (11.0f, 11.0f).getAlpha(), 140);
    EXPECT_EQ (cross.at (4.0f, 4.0f).getAlpha(), 0);
    EXPECT_EQ (cross.at (11.0f, 5.0f).getAlpha(), 0);

    // The suppress flag keeps selection changes from code quiet.
    int picked = -1;
    PresetBrowser::Column column;
    column.numRows = [] { return 3; };
    column.onSelect = [&] (int row) { picked = row; };
    bool hold = true;
    // The column keeps a pointer to the flag and looks at it when the selection changes, so the
    // flag must live as long as the column uses it.
    column.suppress = &hold;
    // A list box learns its row count here; before that there is no row 2 to select.
    column.updateContent();
    column.selectRow (2);
    EXPECT_EQ (picked, -1);
    hold = false;
    // This has to be a different row, because selecting row 2 again would be no change and would
    // report nothing.
    column.selectRow (1);
    EXPECT_EQ (picked, 1);
}
} // namespace
} // namespace tolvar
