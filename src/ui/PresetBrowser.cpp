/*
 * Shows the preset library as three linked columns, category, subcategory and preset, and handles
 * loading, starring, export and import from there. refresh turns the manager's flat list into
 * cats, whose entries are positions in that list, so it has to run again whenever the list
 * changes. The columns keep no data: they ask through the lambdas set in the constructor, which
 * read cats, selectedCat and selectedSub at each call. The updating flag is raised while the code
 * itself changes rows. Menus and file dialogs answer later, so their callbacks hold a SafePointer
 * to the browser.
 */
#include "ui/PresetBrowser.h"

#include "PresetManager.h"
#include "ui/ExportFile.h"
#include "ui/Fonts.h"

#include <algorithm>

namespace tolvar::ui
{
namespace
{
    const juce::String favouritesName { "Favourites" };
    // Lives as long as the program, so shownList can return a reference even when nothing is
    // selected.
    const std::vector<int> noPresets;

    // Sort order of the categories: Favourites first, User last, the others between them.
    int rankOf (const juce::String& name) { return name == favouritesName ? 0 : name == "User" ? 2 : 1; }

    // Finds or creates a category. A new one starts with the subcategory "All", and the code below
    // relies on that entry being at the front. The reference is good only until the next category
    // is added, since the vector may move.
    PresetBrowser::Cat& categoryNamed (std::vector<PresetBrowser::Cat>& cats, const juce::String& name)
    {
        for (auto& cat : cats)
            if (cat.name == name)
                return cat;
        cats.push_back ({ name, { { "All", {} } } });
        return cats.back();
    }

    // Files one preset under its path. Index 7 with "Bass/Deep/Sub" goes into "All" and "Deep/Sub"
    // of the category "Bass"; with just "Bass" it goes into "All" alone. Blank parts are dropped,
    // and a path with nothing else files the preset nowhere.
    void addUnder (std::vector<PresetBrowser::Cat>& cats, int index, const juce::String& path)
    {
        juce::StringArray parts;
        for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
            if (part.trim().isNotEmpty())
                parts.add (part);
        if (parts.isEmpty())
            return;
        auto& cat = categoryNamed (cats, parts[0]);
        cat.subs.front().indices.push_back (index);
        if (parts.size() < 2)
            return;
        parts.remove (0);
        const auto subName = parts.joinIntoString ("/");
        // The search starts after "All", so a path that names a subcategory "All" gets an entry of
        // its own.
        auto sub = std::find_if (cat.subs.begin() + 1, cat.subs.end(), [&] (const auto& s) { return s.name == subName; });
        if (sub == cat.subs.end())
        {
            cat.subs.push_back ({ subName, {} });
            // push_back may have moved the elements, so the iterator is taken anew.
            sub = cat.subs.end() - 1;
        }
        sub->indices.push_back (index);
    }
} // namespace

PresetBrowser::PresetBrowser (PresetManager& library) : manager (library)
{
    categoryColumn = std::make_unique<Column>();
    subColumn = std::make_unique<Column>();
    presetColumn = std::make_unique<Column>();
    for (auto* column : { categoryColumn.get(), subColumn.get(), presetColumn.get() })
    {
        // The columns share this one flag by pointer, so a selection made by the code can be told
        // from one made by the user.
        column->suppress = &updating;
        addAndMakeVisible (*column);
    }

    categoryColumn->numRows = [this] { return (int) cats.size(); };
    categoryColumn->rowText = [this] (int row) { return juce::isPositiveAndBelow (row, (int) cats.size()) ? cats[(size_t) row].name : juce::String(); };
    categoryColumn->hasStar = [this] (int row) { return row == 0 && ! cats.empty() && cats.front().name == favouritesName; };
    categoryColumn->onSelect = [this] (int row) { selectCategory (row); };

    // Looked up at each call rather than kept, because refresh clears cats and a stored pointer
    // would dangle.
    const auto subsOfSelected = [this]() -> const std::vector<Sub>* {
        return juce::isPositiveAndBelow (selectedCat, (int) cats.size()) ? &cats[(size_t) selectedCat].subs : nullptr;
    };
    subColumn->numRows = [subsOfSelected] { const auto* subs = subsOfSelected(); return subs == nullptr ? 0 : (int) subs->size(); };
    subColumn->rowText = [subsOfSelected] (int row) {
        const auto* subs = subsOfSelected();
        return subs != nullptr && juce::isPositiveAndBelow (row, (int) subs->size()) ? (*subs)[(size_t) row].name : juce::String();
    };
    subColumn->onSelect = [this] (int row) { selectSub (row); };

    // Turns a row of the preset column into a position in manager.presets, or -1 when the row is
    // outside the shown list.
    const auto shownAt = [this] (int row) {
        const auto& shown = shownList();
        return juce::isPositiveAndBelow (row, (int) shown.size()) ? shown[(size_t) row] : -1;
    };
    presetColumn->numRows = [this] { return (int) shownList().size(); };
    presetColumn->rowText = [this, shownAt] (int row) {
        const auto index = shownAt (row);
        return juce::isPositiveAndBelow (index, (int) manager.presets.size()) ? manager.presets[(size_t) index].name : juce::String();
    };
    presetColumn->isCurrent = [this, shownAt] (int row) { const auto i = shownAt (row); return i >= 0 && i == manager.currentIndex; };
    presetColumn->isStarred = [this, shownAt] (int row) { const auto i = shownAt (row); return i >= 0 && manager.isFavourite (i); };
    presetColumn->onStar = [this] (int row) { toggleStar (row); };
    presetColumn->onSelect = [this, shownAt] (int row) {
        const auto index = shownAt (row);
        if (index < 0)
            return;
        // A user preset's file is read now: it may have gone, or changed into something else.
        if (! manager.loadPreset (index) && juce::isPositiveAndBelow (index, (int) manager.presets.size()))
            setStatus ("Couldn't read \"" + manager.presets[(size_t) index].name + "\": its file is gone or unreadable");
        // The mark on the current preset is worked out from manager.currentIndex while drawing, so
        // the rows must be drawn again after a load.
        presetColumn->repaint();
        if (onPresetLoaded)
            onPresetLoaded();
    };
    presetColumn->onDoubleClick = [this] (int) { close(); };
    presetColumn->emptyText = "No favourites yet. Star a preset to add it here.";

    closeButton.setTooltip ("Close the presets");
    initButton.setTooltip ("Init: an empty chain, every control at its default");
    saveButton.setTooltip ("Save the current sound as a preset of yours");
    rescanButton.setTooltip ("Read the user preset folder again, after adding or removing files in it");
    exportButton.setTooltip ("Export your presets as files: one preset, a category, or all of them");
    importButton.setTooltip ("Import presets from a .tolvar file or a .zip of them, from any platform");
    closeButton.onClick = [this] { close(); };
    initButton.onClick = [this] {
        manager.loadUndoably (manager.initState, "Init", -1, "Init");
        selectCurrentPreset();
        presetColumn->repaint();
        if (onPresetLoaded)
            onPresetLoaded();
    };
    saveButton.onClick = [this] { if (onSaveAs) onSaveAs(); };
    rescanButton.onClick = [this] {
        // The reload can shift positions in the list, so cats has to be rebuilt by refresh.
        // Clearing the status first brings the preset total back to the footer.
        manager.reloadUserPresets();
        statusText = {};
        refresh();
    };
    exportButton.onClick = [this] { showExportMenu(); };
    importButton.onClick = [this] { importPresets(); };
    for (juce::Component* button : { (juce::Component*) &closeButton, (juce::Component*) &initButton, (juce::Component*) &saveButton,
                                     (juce::Component*) &rescanButton, (juce::Component*) &exportButton, (juce::Component*) &importButton })
        addAndMakeVisible (button);

    // Needed for Escape to reach keyPressed. The browser starts hidden, and visibilityChanged
    // fills the columns when it is first shown.
    setWantsKeyboardFocus (true);
    setVisible (false);
}

PresetBrowser::~PresetBrowser() = default;

// Returns the list inside cats, not a copy: it changes with rebuildFavourites and is gone after
// refresh. A selection out of range gives the empty list.
const std::vector<int>& PresetBrowser::shownList() const
{
    if (juce::isPositiveAndBelow (selectedCat, (int) cats.size()))
    {
        const auto& subs = cats[(size_t) selectedCat].subs;
        if (juce::isPositiveAndBelow (selectedSub, (int) subs.size()))
            return subs[(size_t) selectedSub].indices;
    }
    return noPresets;
}

//==============================================================================
void PresetBrowser::refresh()
{
    repaint();
    cats.clear();
    const auto& presets = manager.presets;
    // Collects the top categories of the factory presets. The pass over the user presets needs the
    // full set, so the two loops can't be merged.
    juce::StringArray factoryTops;
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].factory)
        {
            addUnder (cats, (int) i, presets[i].category);
            factoryTops.addIfNotAlreadyThere (presets[i].category.upToFirstOccurrenceOf ("/", false, false));
        }
    for (size_t i = 0; i < presets.size(); ++i)
        if (! presets[i].factory)
        {
            addUnder (cats, (int) i, presets[i].category);
            // A user preset in "User/Bass/Deep" is listed under User as "Bass/Deep" and, if the
            // factory presets have a "Bass" category, also there under "Deep".
            if (presets[i].category.startsWith ("User/"))
            {
                const auto rest = presets[i].category.fromFirstOccurrenceOf ("User/", false, false);
                if (factoryTops.contains (rest.upToFirstOccurrenceOf ("/", false, false)))
                    addUnder (cats, (int) i, rest);
            }
        }
    // Made even when nothing is starred, so that row 0 is Favourites after the sort.
    categoryNamed (cats, favouritesName);

    // Puts Favourites at index 0, which rebuildFavourites, toggleStar and the search below count
    // on.
    std::stable_sort (cats.begin(), cats.end(), [] (const Cat& a, const Cat& b) {
        const auto ra = rankOf (a.name), rb = rankOf (b.name);
        return ra != rb ? ra < rb : a.name.compareIgnoreCase (b.name) < 0;
    });
    const auto byName = [&presets] (int a, int b) { return presets[(size_t) a].name.compareIgnoreCase (presets[(size_t) b].name) < 0; };
    for (auto& cat : cats)
    {
        // Starts after the first entry to keep "All" on top. That entry always exists, since
        // categoryNamed creates it.
        std::sort (cat.subs.begin() + 1, cat.subs.end(), [] (const Sub& a, const Sub& b) { return a.name.compareIgnoreCase (b.name) < 0; });
        for (auto& sub : cat.subs)
            std::sort (sub.indices.begin(), sub.indices.end(), byName);
    }
    // Has to follow the sort, because it looks for Favourites at the front only.
    rebuildFavourites();

    // Falls back to the first category after Favourites, or to Favourites if it is the only one.
    selectedCat = cats.size() >= 2 ? 1 : 0;
    selectedSub = 0;
    if (cats.size() >= 2 && manager.currentIndex >= 0)
    {
        bool found = false;
        // Skips Favourites and goes through the subcategories from the last to the first, so a
        // named one wins over "All" at index 0. A user preset listed twice is found under the
        // shared category, as User is sorted last.
        for (size_t c = 1; c < cats.size() && ! found; ++c)
            for (int s = (int) cats[c].subs.size(); --s >= 0 && ! found;)
            {
                const auto& indices = cats[c].subs[(size_t) s].indices;
                if (std::find (indices.begin(), indices.end(), manager.currentIndex) != indices.end())
                {
                    selectedCat = (int) c;
                    selectedSub = s;
                    found = true;
                }
            }
    }

    updating = true;
    // The columns take in their new row counts before any row is selected, so that the selected
    // rows exist.
    for (auto* column : { categoryColumn.get(), subColumn.get(), presetColumn.get() })
        column->updateContent();
    categoryColumn->selectRow (selectedCat, true);
    subColumn->selectRow (selectedSub, true);
    updating = false;
    // This raises and lowers updating itself, so it is called after the flag is down; inside a
    // raised section it would end the protection early.
    selectCurrentPreset();
}

void PresetBrowser::rebuildFavourites()
{
    if (cats.empty() || cats.front().name != favouritesName)
        return;
    auto& all = cats.front().subs.front().indices;
    // Built from scratch each time, so stars set or removed elsewhere are taken in too. The
    // positions are then ordered by preset name, as in the other lists.
    all.clear();
    for (int i = 0; i < (int) manager.presets.size(); ++i)
        if (manager.isFavourite (i))
            all.push_back (i);
    const auto& presets = manager.presets;
    std::sort (all.begin(), all.end(), [&presets] (int a, int b) { return presets[(size_t) a].name.compareIgnoreCase (presets[(size_t) b].name) < 0; });
}

void PresetBrowser::selectCurrentPreset()
{
    updating = true;
    // Clears first, so no row stays selected when the current preset is not in the shown list or
    // there is none.
    presetColumn->deselectAllRows();
    const auto& shown = shownList();
    const auto at = std::find (shown.begin(), shown.end(), manager.currentIndex);
    if (manager.currentIndex >= 0 && at != shown.end())
    {
        const auto row = (int) (at - shown.begin());
        presetColumn->selectRow (row, true);
        presetColumn->scrollToEnsureRowIsOnscreen (row); // top when above the view, bottom when below
    }
    updating = false;
}

void PresetBrowser::selectCategory (int row)
{
    selectedCat = row;
    // A new category always opens on "All". The field is set here because the row selection below
    // happens with updating raised.
    selectedSub = 0;
    updating = true;
    subColumn->updateContent();
    subColumn->selectRow (0, true);
    presetColumn->updateContent();
    // The old row number would now point at a different preset, so the selection is dropped and
    // nothing is loaded.
    presetColumn->deselectAllRows();
    updating = false;
    presetColumn->repaint();
}

void PresetBrowser::selectSub (int row)
{
    selectedSub = row;
    updating = true;
    presetColumn->updateContent();
    presetColumn->deselectAllRows();
    updating = false;
    presetColumn->repaint();
}

void PresetBrowser::toggleStar (int row)
{
    const auto& shown = shownList();
    if (! juce::isPositiveAndBelow (row, (int) shown.size()))
        return;
    // The preset's position is read before rebuildFavourites, which rewrites this very list when
    // Favourites is showing.
    manager.toggleFavourite (shown[(size_t) row]);
    rebuildFavourites();
    // Only Favourites changes its rows when a star changes. If it holds 3, 5, 8 and 5 is
    // unstarred, row 1 becomes 8, so the selection is looked up again by preset.
    if (selectedCat == 0)
    {
        updating = true;
        presetColumn->updateContent();
        updating = false;
        selectCurrentPreset();
    }
    presetColumn->repaint();
}

// Hides first, so onClose finds the browser already invisible.
void PresetBrowser::close()
{
    setVisible (false);
    if (onClose)
        onClose();
}

//==============================================================================
void PresetBrowser::showExportMenu()
{
    const auto categories = manager.getUserCategories();
    const auto current = manager.currentIndex;
    const bool currentIsUser = juce::isPositiveAndBelow (current, (int) manager.presets.size()) && ! manager.presets[(size_t) current].factory;
    const auto userCount = manager.getUserPresets ({}).size();

    juce::PopupMenu menu;
    if (currentIsUser)
        menu.addItem (1, "Export preset \"" + manager.presets[(size_t) current].name + "\"");
    else
        menu.addItem (1, "Export one preset: load one of yours first", false);
    // Item numbers carry the choice to the callback: 1 is the current preset, 2 is all of them,
    // and 10 + i is category i, so 12 means categories[2].
    menu.addItem (2, "Export all user presets (" + juce::String ((int) userCount) + ")", userCount > 0);
    menu.addSectionHeader ("Export a category");
    if (categories.isEmpty())
        menu.addItem (-1, "No categories of yours yet", false);
    for (int i = 0; i < categories.size(); ++i)
        menu.addItem (10 + i, categories[i] + " (" + juce::String ((int) manager.getUserPresets (categories[i]).size()) + ")");

    // The menu returns at once and answers later, when the browser may be gone. categories and
    // current are captured as copies, so the numbers still match what the menu showed.
    juce::Component::SafePointer<PresetBrowser> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&exportButton), [self, categories, current] (int result) {
        if (self == nullptr || result == 0)
            return;
        auto& library = self->manager;
        if (result == 1)
        {
            // Checked again because the library may have become shorter while the menu was open.
            if (juce::isPositiveAndBelow (current, (int) library.presets.size()))
                self->exportPresets ({ current }, library.presets[(size_t) current].name);
        }
        else if (result == 2)
            self->exportPresets (library.getUserPresets ({}), "Tolvar9 User Presets");
        else if (juce::isPositiveAndBelow (result - 10, categories.size()))
            self->exportPresets (library.getUserPresets (categories[result - 10]),
                                 "Tolvar9 " + categories[result - 10].replace ("/", " - "));
    });
}

void PresetBrowser::exportPresets (const std::vector<int>& indices, const juce::String& baseName)
{
    if (indices.empty())
        return;
    int written = 0;
    const auto data = manager.exportPresets (indices, &written);
    if (data.isEmpty())
        return setStatus ("Nothing to export");

    // The type follows the number of presets asked for: one makes a single preset file, two or
    // more make an archive.
    const juce::String extension = indices.size() == 1 ? ".tolvar" : ".zip";
    const auto fileName = juce::File::createLegalFileName (baseName) + extension;
    // The data is written to a staged file before the dialog opens. The callback then needs only
    // the file's path, and a failed write is reported without asking for a destination.
    const auto staged = stageExport (data, fileName);
    if (staged == juce::File())
        return setStatus ("Couldn't write the export");

    juce::Component::SafePointer<PresetBrowser> self (this);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    chooser = FileDialog::open ({ "Export presets", documents.getChildFile (fileName), "*" + extension, true },
                                [self, staged, extension, written] (const juce::Array<juce::File>& chosen) {
        // The copy goes ahead even if the browser has been deleted meanwhile; only the status
        // messages need it.
        bool copied = false;
        if (! chosen.isEmpty())
        {
            const auto target = exportDestination (chosen.getFirst(), extension);
            copied = staged.copyFileTo (target);
            if (! copied && self != nullptr)
                self->setStatus ("Couldn't write " + target.getFileName());
        }
        // Runs after a copy, a failed copy and a dialog closed without a choice, so the staged
        // file is not left behind.
        removeStagedExport (staged);
        if (copied && self != nullptr)
            self->setStatus ("Exported " + juce::String (written) + (written == 1 ? " preset" : " presets"));
    });
}

void PresetBrowser::importPresets()
{
    juce::Component::SafePointer<PresetBrowser> self (this);
    chooser = FileDialog::open ({ "Import presets", juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                  "*.tolvar;*.zip", false },
                                [self] (const juce::Array<juce::File>& chosen) {
        if (self != nullptr)
            self->finishImport (chosen);
    });
}

void PresetBrowser::finishImport (const juce::Array<juce::File>& chosen)
{
    // Adds up the results of all chosen files, so one that can't be read is counted and the rest
    // are still imported.
    PresetManager::ImportCounts totals;
    for (const auto& file : chosen)
    {
        const auto bytes = PresetManager::readImportFile (file);
        if (bytes.isEmpty())
            ++totals.notRead;
        else
            totals += manager.importPresets (bytes.getData(), bytes.getSize());
    }
    // Imported presets change the manager's list, so the positions in cats are rebuilt before the
    // report is shown.
    refresh();
    setStatus (PresetManager::importReport (totals));
}

void PresetBrowser::setStatus (const juce::String& text)
{
    // The text stays in the footer until another message replaces it or a rescan clears it.
    statusText = text;
    repaint();
}

juce::String PresetBrowser::footerText() const
{
    if (statusText.isNotEmpty())
        return statusText;
    const auto total = (int) manager.presets.size();
    return "Total " + juce::String (total) + (total == 1 ? " preset" : " presets");
}

//==============================================================================
void PresetBrowser::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xbf13141a));
    // The panel keeps a margin of 28 on every side. resized and mouseDown work out the same
    // rectangle, so a change here has to be made there too.
    const auto W = juce::jmax (0, getWidth() - 56), H = juce::jmax (0, getHeight() - 56);
    const juce::Rectangle<float> panel (28.0f, 28.0f, (float) W, (float) H);
    g.setColour (juce::Colour (0xff1a1b22));
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (juce::Colour (0xff2a2c36));
    g.drawRoundedRectangle (panel, 8.0f, 1.0f);

    g.setColour (juce::Colour (0xffe0e2ea));
    g.setFont (baseFont (18.0f, false));
    g.drawText ("Presets", juce::Rectangle<int> (44, 28, juce::jmax (32, W) - 32, juce::jmin (44, H)), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff7e8290));
    g.setFont (baseFont (11.0f, false));
    const auto labelY = 28 + juce::jmin (44, H);
    // Takes what the header leaves, up to 16: a panel 50 high has a 44 header and 6 for the
    // labels, and a lower one never gives a negative height.
    const auto labelH = juce::jmin (16, juce::jmax (0, H - juce::jmin (44, H)));
    // The labels take their position and width from the columns, so they follow whatever resized
    // sets.
    const std::pair<const char*, Column*> labels[] = { { "CATEGORY", categoryColumn.get() }, { "SUBCATEGORY", subColumn.get() }, { "PRESET", presetColumn.get() } };
    for (const auto& [text, column] : labels)
        g.drawText (text, juce::Rectangle<int> (column->getX(), labelY, column->getWidth(), labelH), juce::Justification::centredLeft, true);

    g.setFont (baseFont (12.0f, false));
    // The footer text gets the space from the import button to 16 short of the panel's right edge.
    const auto footer = juce::Rectangle<int>::leftTopRightBottom (importButton.getRight() + 12, importButton.getY(),
                                                                  28 + W - 16, importButton.getBottom());
    g.setColour (juce::Colour (statusText.isNotEmpty() ? 0xff7e8290 : 0xff5a5d68));
    g.drawText (footerText(),
                footer, juce::Justification::centredRight, true);
}

void PresetBrowser::resized()
{
    const auto W = juce::jmax (0, getWidth() - 56), H = juce::jmax (0, getHeight() - 56);
    juce::Rectangle<int> panel (28, 28, W, H);
    auto header = panel.removeFromTop (juce::jmin (44, panel.getHeight()));
    auto headerRow = header.withTrimmedRight (12);
    closeButton.setBounds (headerRow.removeFromRight (22).withSizeKeepingCentre (22, 22));
    headerRow.removeFromRight (10);
    initButton.setBounds (headerRow.removeFromRight (40).withSizeKeepingCentre (40, 24));

    auto footer = panel.removeFromBottom (juce::jmin (44, panel.getHeight()));
    // The strip is 1000 wide whatever the panel's width, so the buttons keep their sizes. With
    // their gaps they take 492, from x 40 to 532.
    juce::Rectangle<int> buttons (40, footer.getY() + 8, 1000, juce::jmax (0, footer.getHeight() - 16));
    saveButton.setBounds (buttons.removeFromLeft (150));
    buttons.removeFromLeft (8);
    rescanButton.setBounds (buttons.removeFromLeft (150));
    buttons.removeFromLeft (8);
    exportButton.setBounds (buttons.removeFromLeft (84));
    buttons.removeFromLeft (8);
    importButton.setBounds (buttons.removeFromLeft (84));

    // The columns leave 12 free on each side of the panel. With W = 824, C is 800: the category
    // gets 192, the subcategory 208, and the preset column the remaining 384 after two gaps of 8.
    const auto C = juce::jmax (24, W) - 24;
    panel.removeFromTop (juce::jmin (16, panel.getHeight()));
    const auto top = 28 + header.getHeight() + 16;
    // Ends 8 above the footer and stops at zero when the panel is too low for any rows.
    const auto height = juce::jmax (0, footer.getY() - top - 8);
    juce::Rectangle<int> columns (40, top, juce::jmax (0, C), height);
    categoryColumn->setBounds (columns.removeFromLeft (C * 24 / 100));
    columns.removeFromLeft (juce::jmin (8, columns.getWidth()));
    subColumn->setBounds (columns.removeFromLeft (juce::jmin (columns.getWidth(), C * 26 / 100)));
    columns.removeFromLeft (juce::jmin (8, columns.getWidth()));
    presetColumn->setBounds (columns);
}

bool PresetBrowser::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only Escape without a modifier closes. Other keys return false, so they can go on to the
    // parent component.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown()
        && ! mods.isCommandDown())
    {
        close();
        return true;
    }
    return false;
}

void PresetBrowser::mouseDown (const juce::MouseEvent& e)
{
    const auto W = juce::jmax (0, getWidth() - 56), H = juce::jmax (0, getHeight() - 56);
    const auto x = e.getPosition().x, y = e.getPosition().y;
    // The right and bottom edges count as outside. A press in the margin around the panel closes
    // the browser, while one on the panel's own background does nothing.
    if (x >= 28 && x < 28 + W && y >= 28 && y < 28 + H)
        return;
    close();
}

void PresetBrowser::visibilityChanged()
{
    // Hiding comes through here as well and must not rebuild the lists or take the focus.
    if (! isVisible())
        return;
    // Rebuilt at each showing, so presets added or loaded while the browser was hidden appear. The
    // focus is taken afterwards so that Escape works without a click first.
    refresh();
    grabKeyboardFocus();
}
} // namespace tolvar::ui
