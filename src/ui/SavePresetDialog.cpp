/*
 * Draws and runs an overlay that asks for a name and category, then stores the current state as a
 * new user preset or over an existing one. Every change of the name goes through updateActions,
 * which works out matchIndex and uniqueName. Those two decide the panel's height, the buttons'
 * texts and what saveNew and overwrite act on, so they must be refreshed whenever the name is set
 * by code. A successful save of either kind ends in saved, which selects the preset, closes the
 * dialog and notifies the owner.
 */
#include "ui/SavePresetDialog.h"

#include "PresetManager.h"
#include "ui/Fonts.h"

namespace tolvar::ui
{
namespace
{
const juce::Colour green { 0xff8fe2a8 }, amber { 0xfff2b46b }, red { 0xffef7a72 };

// The two heights differ by 42, the distance between the two button rows in resized, so the margin
// under the last button stays at 18.
constexpr int panelWidth = 460, oneRowHeight = 232, twoRowHeight = 274, maxFieldLength = 64;

juce::Font spacedFont (float height, bool bold)
{
    return baseFont (height, bold).withExtraKerningFactor (0.12f);
}

void styleField (juce::TextEditor& field, int rightBorder)
{
    // TextEditor applies a font and text colour to text added afterwards, so the fields are styled
    // in the constructor before open fills them.
    field.setFont (baseFont (16.0f, false));
    field.setJustification (juce::Justification::centredLeft);
    field.setIndents (0, 0);
    field.setBorder ({ 0, 12, 0, rightBorder });
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff13141a));
    field.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe0e2ea));
    field.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff23354c));
    field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffe0e2ea));
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff365e8c));
    field.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff5aa9ff));
    field.setSelectAllWhenFocused (false);
    // Limits what can be typed or pasted to 64 characters.
    field.setInputRestrictions (maxFieldLength);
}

// Turns a stored category into what the field shows. A user preset's "User/Bass" becomes "Bass"
// and a plain "User" becomes empty, the reverse of what overwrite stores; a factory category is
// passed on whole.
juce::String userCategoryOf (const PresetManager::Preset& preset)
{
    if (preset.factory)
        return preset.category;
    return preset.category.startsWith ("User/") ? preset.category.fromFirstOccurrenceOf ("User/", false, false)
                                                : juce::String();
}

bool noModifiers (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
}
} // namespace

void SavePresetDialog::ActionButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = getWidth(), h = getHeight();
    // The one pixel inset keeps the two pixel outline, which is centred on this edge, inside the
    // button.
    const juce::Rectangle<float> r (1.0f, 1.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 2, 0));

    float mix = 0.18f, alpha = 0.85f;
    // Disabled is tested first, so a greyed button ignores hover and press. A button held down
    // with the pointer moved off it keeps the pressed fill but dims its text.
    if (! isEnabled())
        mix = 0.07f, alpha = 0.3f;
    else if (down)
        mix = 0.34f, alpha = highlighted ? 1.0f : 0.85f;
    else if (highlighted)
        mix = 0.26f, alpha = 1.0f;

    g.setColour (juce::Colour (0xff21232c).interpolatedWith (accent, mix));
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (juce::Colour (0xff13141a));
    g.drawRoundedRectangle (r, 5.0f, 2.0f);

    const auto alphaByte = alpha >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt (alpha * 255.0f);
    g.setColour (accent.withAlpha (alphaByte));
    g.setFont (spacedFont (12.0f, true));
    g.drawFittedText (getButtonText(), { 10, 0, juce::jmax (w - 20, 0), h }, juce::Justification::centred, 1);
}

SavePresetDialog::SavePresetDialog (PresetManager& presets)
    : library (presets),
      categoryButton ("Categories", GlyphButton::Glyph::chevronDown),
      saveNewButton (green),
      overwriteButton (amber),
      cancelButton (red)
{
    // Lets the dialog itself take the focus, so keyPressed still works when neither text field has
    // it.
    setWantsKeyboardFocus (true);

    styleField (nameField, 12);
    styleField (categoryField, 36);
    categoryField.setTextToShowWhenEmpty ("None", juce::Colour (0x997e8290));

    // The category has no such callback because it plays no part in name matching or in the
    // buttons' state.
    nameField.onTextChange = [this] { updateActions(); };
    for (auto* field : { &nameField, &categoryField })
    {
        // A focused TextEditor consumes Return and Escape, so keyPressed would not see them from
        // here. Return in either field saves a new preset and does not overwrite.
        field->onReturnKey = [this] { saveNew(); };
        field->onEscapeKey = [this] { close(); };
    }

    // The click keeps the focus in the text fields: the window hands it back to whatever held it when
    // the menu opened, and a focused button would take Return as another click.
    categoryButton.setMouseClickGrabsKeyboardFocus (false);
    categoryButton.setPulsing (false);
    categoryButton.flat = false;
    categoryButton.drawsBackground = false;
    categoryButton.setTooltip ("Choose an existing category: yours, or one of the library's");
    categoryButton.onClick = [this] { showCategoryMenu(); };

    cancelButton.setButtonText ("CANCEL");
    saveNewButton.onClick = [this] { saveNew(); };
    overwriteButton.onClick = [this] { overwrite(); };
    cancelButton.onClick = [this] { close(); };

    // The order sets the stacking: categoryButton comes after categoryField, which it overlaps, so
    // it is drawn on top and receives the clicks.
    for (auto* child : std::initializer_list<juce::Component*> { &nameField, &categoryField, &categoryButton,
                                                                 &saveNewButton, &overwriteButton, &cancelButton })
        addAndMakeVisible (child);
}

// The one source of the panel's position for paint, resized and mouseDown. In an 800 by 600 dialog
// the panel starts at (170, 184) with one row of buttons, and moves up to (170, 163) when a name
// match adds the second.
juce::Rectangle<int> SavePresetDialog::panelBounds() const
{
    const auto height = matchIndex >= 0 ? twoRowHeight : oneRowHeight;
    return { (getWidth() - panelWidth) / 2, (getHeight() - height) / 2, panelWidth, height };
}

void SavePresetDialog::open()
{
    const auto& presets = library.presets;
    // The index can point at no preset, in which case the category starts out empty.
    const auto* current = library.currentIndex >= 0 && library.currentIndex < (int) presets.size()
                              ? &presets[(size_t) library.currentIndex]
                              : nullptr;

    // The false suppresses the change callback, so updateActions is called by hand once both
    // fields are filled.
    nameField.setText (library.shownName(), false);
    categoryField.setText (current != nullptr ? userCategoryOf (*current) : juce::String(), false);
    updateActions();

    setVisible (true);
    toFront (false);
    // Focus can go just to a component that is showing, so this follows setVisible. Selecting the
    // whole name lets the first key typed replace it.
    nameField.grabKeyboardFocus();
    nameField.selectAll();
}

void SavePresetDialog::updateActions()
{
    const auto typed = nameField.getText().trim();
    const auto& presets = library.presets;

    // A user preset takes precedence over a factory one of the same name, since it can be
    // overwritten. With a factory match at 3 and a user match at 40, the loop notes 3, carries on
    // and stops at 40. Case is ignored.
    matchIndex = -1;
    if (typed.isNotEmpty())
        for (size_t i = 0; i < presets.size(); ++i)
        {
            if (! presets[i].name.equalsIgnoreCase (typed))
                continue;
            if (! presets[i].factory)
            {
                matchIndex = (int) i;
                break;
            }
            if (matchIndex < 0)
                matchIndex = (int) i;
        }

    // An empty uniqueName is also what stops saveNew on a blank name: the Return key calls it
    // directly and is not held back by the disabled button.
    uniqueName = typed.isNotEmpty() ? library.makeUniqueName (typed) : juce::String();
    saveNewButton.setEnabled (typed.isNotEmpty());

    auto setText = [] (juce::Button& button, const juce::String& text) {
        if (button.getButtonText() != text)
            button.setButtonText (text);
    };
    if (matchIndex < 0)
        setText (saveNewButton, "SAVE");
    else
    {
        setText (saveNewButton, "SAVE AS \"" + uniqueName + "\"");
        const auto& match = presets[(size_t) matchIndex];
        // A factory match still shows the button, but disabled and with the reason as its text.
        overwriteButton.setEnabled (! match.factory);
        setText (overwriteButton, match.factory ? juce::String ("CANNOT OVERWRITE FACTORY PRESET")
                                                : "OVERWRITE \"" + match.name + "\"");
    }
    overwriteButton.setVisible (matchIndex >= 0);

    // The dialog's own size hasn't changed, yet the panel may have grown or shrunk, so the layout
    // is redone explicitly.
    resized();
    repaint();
}

// Shared end of both kinds of save; index is the preset's position in the library. The dialog
// closes before the optional callback runs.
void SavePresetDialog::saved (int index)
{
    library.currentIndex = index;
    library.currentName = {};
    close();
    if (onSaved)
        onSaved();
}

void SavePresetDialog::saveNew()
{
    if (uniqueName.isEmpty())
        return;
    const auto category = categoryField.getText().trim();
    // Checks the name again, because the library may have changed since uniqueName was worked out
    // at the last name change. A clash returns with the dialog still open.
    for (const auto& preset : library.presets)
        if (! preset.factory && preset.name.equalsIgnoreCase (uniqueName))
            return;

    const auto index = library.addUserPreset (uniqueName, category, library.currentFullState());
    // A negative index means nothing was added, and the dialog stays open with the typed text
    // intact.
    if (index >= 0)
        saved (index);
}

void SavePresetDialog::overwrite()
{
    if (! overwriteButton.isEnabled())
        return;
    const auto category = categoryField.getText().trim();
    const auto index = matchIndex;
    // Checks the index again before using it, as the list may differ from the one updateActions
    // searched.
    if (index < 0 || index >= (int) library.presets.size() || library.presets[(size_t) index].factory)
        return;

    auto& preset = library.presets[(size_t) index];
    const auto state = library.currentFullState();
    // Writes under the stored name, so typing "warm pad" over "Warm Pad" keeps the original
    // capitals. The file goes first: if writing fails, the library entry keeps its old category
    // and the dialog stays open.
    if (! PresetManager::writePresetFile (juce::File (preset.file), preset.name, category, state))
        return;
    // The list stores user categories with a prefix: "Bass" becomes "User/Bass", and a blank field
    // plain "User".
    preset.category = category.isEmpty() ? juce::String ("User") : "User/" + category;
    saved (index);
}

// Builds the menu and fills choices in step with it. Id 1 is "None" and the entry at choices[k]
// has id k + 2, because each category is appended before its id is taken as size + 1. The first
// category therefore gets id 2. Keep that order, as chooseCategory subtracts 2 to find the text.
juce::PopupMenu SavePresetDialog::categoryMenu (juce::StringArray& choices) const
{
    const auto yours = library.getUserCategories();
    juce::StringArray factoryCategories;
    for (const auto& preset : library.presets)
        if (preset.factory && preset.category.isNotEmpty())
            factoryCategories.addIfNotAlreadyThere (preset.category);
    factoryCategories.sortNatural();

    const auto current = categoryField.getText().trim();
    choices.clear();
    juce::PopupMenu menu;
    menu.addItem (1, "None", true, current.isEmpty());

    if (! yours.isEmpty())
    {
        menu.addSectionHeader ("Your categories");
        for (const auto& category : yours)
        {
            choices.add (category);
            menu.addItem (choices.size() + 1, category, true, category == current);
        }
    }

    if (! factoryCategories.isEmpty())
    {
        menu.addSectionHeader ("Library categories");
        // Library categories are grouped by the part before the first slash. They are already
        // sorted, so the submenus come out in order too.
        juce::StringArray tops;
        for (const auto& category : factoryCategories)
            tops.addIfNotAlreadyThere (category.upToFirstOccurrenceOf ("/", false, false));
        for (const auto& top : tops)
        {
            juce::PopupMenu sub;
            bool ticked = false;
            for (const auto& category : factoryCategories)
            {
                if (category.upToFirstOccurrenceOf ("/", false, false) != top)
                    continue;
                // The full path is what gets chosen, while the submenu shows the rest:
                // "Keys/Electric" appears as "Electric" under "Keys". A category without a slash
                // appears whole inside a submenu of its own name.
                choices.add (category);
                const auto shown = category.containsChar ('/') ? category.fromFirstOccurrenceOf ("/", false, false) : category;
                sub.addItem (choices.size() + 1, shown, true, category == current);
                ticked = ticked || category == current;
            }
            // Ticks the parent entry as well, so the current category can be traced without
            // opening each submenu.
            menu.addSubMenu (top, sub, true, nullptr, ticked);
        }
    }
    return menu;
}

void SavePresetDialog::chooseCategory (int result, const juce::StringArray& choices)
{
    // The menu took the keyboard focus: it comes back, so Return and Escape work again at once.
    if (isShowing())
    {
        categoryField.grabKeyboardFocus();
        categoryField.moveCaretToEnd();
    }
    // Zero means the menu was dismissed: the field regains the focus but keeps its text.
    if (result == 0)
        return;
    const auto index = result - 2;
    // "None" and an index past the end both clear the field. Testing for 1 first keeps its index
    // of -1 away from the array.
    const auto text = result == 1 || index >= choices.size() ? juce::String() : choices[index];
    categoryField.setText (text, false);
}

void SavePresetDialog::showCategoryMenu()
{
    juce::StringArray choices;
    auto menu = categoryMenu (choices);
    juce::Component::SafePointer<SavePresetDialog> self (this);
    // The menu is asynchronous and outlives this call, so the callback holds its own copy of
    // choices, and a SafePointer in case the dialog is deleted meanwhile.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (&categoryField)
                            .withMinimumWidth (categoryField.getWidth()),
                        [self, choices] (int result) {
                            if (self != nullptr)
                                self->chooseCategory (result, choices);
                        });
}

// Handles keys that reach the dialog itself or that a focused child left unused. Return or Escape
// with a modifier is reported as unhandled, so it can travel further up.
bool SavePresetDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey && noModifiers (key))
    {
        saveNew();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey && noModifiers (key))
    {
        close();
        return true;
    }
    return false;
}

// A click on the dimmed surround cancels, while one on an empty part of the panel does nothing.
void SavePresetDialog::mouseDown (const juce::MouseEvent& e)
{
    if (! panelBounds().contains (e.getPosition()))
        close();
}

void SavePresetDialog::paint (juce::Graphics& g)
{
    const auto panel = panelBounds();
    const auto x0 = panel.getX(), y0 = panel.getY();

    // The fill is about three quarters opaque, so what lies behind the dialog stays faintly
    // visible.
    g.fillAll (juce::Colour (0xbf13141a));
    g.setColour (juce::Colour (0xff1a1b22));
    g.fillRoundedRectangle (panel.toFloat(), 8.0f);

    g.setColour (juce::Colour (0xffe0e2ea));
    g.setFont (spacedFont (16.0f, false));
    g.drawText ("SAVE PRESET", juce::Rectangle<int> (x0, y0, panelWidth, 44), juce::Justification::centred);

    g.setColour (juce::Colour (0xff21232c));
    // The body spans 44 to 162 below the panel's top. The labels drawn on it use the same 62 and
    // 108 offsets as the fields in resized, so the two places have to move together.
    g.fillRect (x0, y0 + 44, panelWidth, 118);

    g.setColour (juce::Colour (0xff7e8290));
    g.setFont (spacedFont (11.0f, true));
    g.drawText ("NAME", juce::Rectangle<int> (x0 + 18, y0 + 62, 82, 36), juce::Justification::centredRight);
    g.drawText ("CATEGORY", juce::Rectangle<int> (x0 + 18, y0 + 108, 82, 36), juce::Justification::centredRight);

    g.setColour (juce::Colour (0xff2a2c36));
    // The half pixel offset puts the one pixel outline on whole pixels, which keeps it sharp.
    g.drawRoundedRectangle ((float) x0 + 0.5f, (float) y0 + 0.5f, (float) panelWidth - 1.0f,
                            (float) juce::jmax (panel.getHeight() - 1, 0), 8.0f, 1.0f);
}

void SavePresetDialog::resized()
{
    const auto panel = panelBounds();
    const auto x0 = panel.getX(), y0 = panel.getY();
    const auto twoRows = matchIndex >= 0;

    nameField.setBounds (x0 + 114, y0 + 62, 296, 36);
    categoryField.setBounds (x0 + 114, y0 + 108, 296, 36);
    // Covers the last 36 pixels of the category field, the space its wider right border keeps free
    // of text.
    categoryButton.setBounds (x0 + 374, y0 + 108, 36, 36);
    saveNewButton.setBounds (x0 + 18, y0 + 180, 286, 34);
    if (twoRows)
        overwriteButton.setBounds (x0 + 18, y0 + 222, 286, 34);
    // Cancel sits in the lowest row, beside Overwrite when that is shown and beside Save
    // otherwise.
    cancelButton.setBounds (x0 + 312, twoRows ? y0 + 222 : y0 + 180, 130, 34);
}
} // namespace tolvar::ui
