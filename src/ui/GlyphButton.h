#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// The editor's icon button: one vector glyph scaled to min(w, h), over the look-and-feel's button,
// a flat bar background or nothing, with an optional brightness pulse.
class GlyphButton : public juce::Button, public juce::Timer
{
public:
    enum class Glyph
    {
        chevronDown, previous, next, dice, save, undo, redo, menu, wave, routing, sequence, lfo, more, pencil, band
    };

    GlyphButton (const juce::String& name, Glyph glyph);
    ~GlyphButton() override;

    void setPulsing (bool on);
    bool isPulsing() const noexcept { return pulsing; }
    float pulseLevel() const noexcept { return pulse; }

    // The colour the glyph is drawn in now.
    juce::Colour glyphColour (bool over, bool down) const;

    Glyph glyph;
    bool drawsBackground = true;
    bool flat = false;

    void timerCallback() override;
    static constexpr double pulsePeriodMs = 1200.0;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    void drawGlyph (juce::Graphics& g, juce::Colour colour) const;

    bool pulsing = false;
    double pulseStart = 0.0;
    float pulse = 0.0f;
};
} // namespace tolvar::ui
