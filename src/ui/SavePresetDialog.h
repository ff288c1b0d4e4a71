#pragma once

#include "ui/GlyphButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tolvar
{
class PresetManager;
}

namespace tolvar::ui
{
// The overlay in which the current sound is named and stored as a user preset: a new file, or the
// user preset of the typed name rewritten. Factory presets are never overwritten.
class SavePresetDialog : public juce::Component
{
public:
    class ActionButton : public juce::Button
    {
    public:
        ActionButton (juce::Colour accentColour) : juce::Button ({}), accent (accentColour) {}
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        juce::Colour accent;
    };

    explicit SavePresetDialog (PresetManager& presets);

    // Fills the fields from the current preset and shows the dialog.
    void open();
    void updateActions();
    void saveNew();
    void overwrite();
    void showCategoryMenu();
    // The category menu; a chosen item's id is its entry in `choices` plus 2, "None" is 1.
    juce::PopupMenu categoryMenu (juce::StringArray& choices) const;
    // Sets the category field from a menu result; 0 (dismissed) leaves it.
    void chooseCategory (int result, const juce::StringArray& choices);

    // The panel's bounds inside the dialog: 460 wide, one or two button rows high.
    juce::Rectangle<int> panelBounds() const;

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void()> onSaved;

    PresetManager& library;
    juce::TextEditor nameField, categoryField;
    GlyphButton categoryButton;
    ActionButton saveNewButton, overwriteButton, cancelButton;
    juce::String uniqueName;
    int matchIndex = -1;

private:
    void close() { setVisible (false); }
    void saved (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetDialog)
};
} // namespace tolvar::ui
