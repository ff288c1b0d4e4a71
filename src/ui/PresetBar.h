#pragma once

#include "ui/GlyphButton.h"
#include "ui/SharedPoll.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

namespace tolvar
{
class PresetManager;
}

namespace tolvar::ui
{
// The product name with its digit tucked under the name's end, scaled into its box.
class Wordmark : public juce::Component
{
public:
    struct TextLabel : juce::Label
    {
        TextLabel (const juce::String& name, const juce::String& text, juce::uint32 colour);
        void paint (juce::Graphics&) override;

        float yOffset = 0.0f;

    private:
        juce::String cachedText;
        juce::Font cachedFont;
        juce::GlyphArrangement cachedGlyphs;
    };

    Wordmark();
    void resized() override;

    TextLabel name { "Brand name", "TOLVAR", 0xff4d5058 };
    TextLabel number { "Brand number", "9", 0xff24262d };
};

// The top bar: preset name between previous and next, random and save, the wordmark, the three
// page buttons and the menu. It decides nothing about pages or dialogs: it calls the editor.
class PresetBar : public juce::Component, private SharedTimer
{
public:
    struct NameButton : juce::TextButton
    {
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
        int inset = 0;
    };

    PresetBar (PresetManager& library, juce::AudioProcessorValueTreeState& parameters);
    ~PresetBar() override;

    std::function<void()> onPresetLoaded, onMenu, onBrowse, onSave;
    std::function<void (int)> onPage;
    std::function<bool()> isSequencerActive;

    // The random choice: an index below the bound, equally likely. Tests put their own in.
    std::function<int (int)> randomBelow;

    void rebuildPresetButton();
    void stepRandom();
    void stepPrevious();
    void stepNext();

    void resized() override;
    void paint (juce::Graphics&) override;
    // The 125 ms refresh, public so tests can run it without waiting.
    void timerCallback() override;

    PresetManager& library;
    NameButton nameButton;
    GlyphButton random { "Random", GlyphButton::Glyph::dice };
    GlyphButton previous { "Previous", GlyphButton::Glyph::previous };
    GlyphButton next { "Next", GlyphButton::Glyph::next };
    GlyphButton save { "Save", GlyphButton::Glyph::save };
    juce::Rectangle<int> freeArea;
    Wordmark wordmark;
    GlyphButton routing { "Routing", GlyphButton::Glyph::routing };
    GlyphButton sequence { "Sequence", GlyphButton::Glyph::sequence };
    GlyphButton lfo { "LFO", GlyphButton::Glyph::lfo };
    std::array<GlyphButton*, 3> pageButtons { &routing, &sequence, &lfo };
    GlyphButton menu { "Menu", GlyphButton::Glyph::menu };

private:
    void load (int index);

    const std::atomic<float>* bypassValue = nullptr;
    bool shownBypass = false;
    int shownIndex = -1;
};
} // namespace tolvar::ui
