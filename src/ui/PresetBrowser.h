/*
 * Declares an overlay that drives three list columns from a tree of categories and sub-folders
 * whose leaves are lists of int indices. The columns hold no preset data: they ask for rows and
 * report clicks through std::function members, which may be left unset. The chosen position is
 * kept in selectedCat and selectedSub, and the owner is reached through onPresetLoaded, onClose
 * and onSaveAs.
 */
#pragma once

#include "ui/FileDialog.h"
#include "ui/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolvar
{
class PresetManager;
}

namespace tolvar::ui
{
// The overlay in which presets are found, loaded, starred, exported and imported: categories,
// their sub-folders and the presets of the chosen one, in three columns.
class PresetBrowser : public juce::Component
{
public:
    struct Sub
    {
        juce::String name;
        std::vector<int> indices;
    };
    struct Cat
    {
        juce::String name;
        std::vector<Sub> subs;
    };

    // A list column that is its own model; everything it shows and does comes from the callbacks.
    class Column : public juce::ListBox, public juce::ListBoxModel
    {
    public:
        // Lies over a row but takes the mouse only in a strip at its right end, so clicks
        // elsewhere still reach the row.
        class StarToggle : public juce::Component
        {
        public:
            StarToggle (Column& column, int rowNumber) : owner (column), row (rowNumber) {}
            bool hitTest (int x, int y) override;
            // The outline star is drawn stronger under the mouse, so entering and leaving both
            // need a redraw.
            void mouseEnter (const juce::MouseEvent&) override { repaint(); }
            void mouseExit (const juce::MouseEvent&) override { repaint(); }
            void mouseDown (const juce::MouseEvent&) override;
            void paint (juce::Graphics&) override;

            Column& owner;
            // Not const: the list recycles row components, so refreshComponentForRow points an
            // existing toggle at another row.
            int row;
        };

        Column();

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
        void selectedRowsChanged (int lastRowSelected) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void paintOverChildren (juce::Graphics&) override;

        std::function<int()> numRows;
        std::function<juce::String (int)> rowText;
        std::function<bool (int)> isCurrent;
        std::function<void (int)> onSelect;
        std::function<void (int)> onDoubleClick;
        // Marks a row with a filled star left of its text, separate from the clickable star that
        // isStarred controls.
        std::function<bool (int)> hasStar;
        // Setting this also switches the toggles on: without it none are created and the text runs
        // nearly to the right edge.
        std::function<bool (int)> isStarred;
        std::function<void (int)> onStar;
        juce::String emptyText;
        // Borrowed, not copied: it is read at each selection change, so the bool must outlive its
        // use here. While it is true, onSelect is held back.
        const bool* suppress = nullptr;
    };

    explicit PresetBrowser (PresetManager& library);
    ~PresetBrowser() override;

    void refresh();
    void rebuildFavourites();
    void selectCurrentPreset();
    void showExportMenu();
    void importPresets();
    void exportPresets (const std::vector<int>& indices, const juce::String& baseName);
    void close();

    const std::vector<int>& shownList() const;
    // The footer: the last import or export message, else the total of presets.
    juce::String footerText() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;

    std::function<void()> onPresetLoaded, onClose, onSaveAs;
    // A reference, so the manager has to outlive the browser.
    PresetManager& manager;
    std::vector<Cat> cats;
    int selectedCat = 0, selectedSub = 0;
    bool updating = false;
    std::unique_ptr<Column> categoryColumn, subColumn, presetColumn;
    IconButton closeButton { "Close", 0 };
    WordButton initButton { "Init" };
    juce::TextButton saveButton { "Save current as..." }, rescanButton { "Rescan user folder" },
        exportButton { "Export..." }, importButton { "Import..." };
    std::unique_ptr<FileDialog> chooser;
    juce::String statusText;

private:
    void selectCategory (int row);
    void selectSub (int row);
    void toggleStar (int row);
    void finishImport (const juce::Array<juce::File>& chosen);
    void setStatus (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
} // namespace tolvar::ui
