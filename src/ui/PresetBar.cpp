/*
 * Lays out the top bar, steps through the preset library and keeps the shown state in line with
 * it. Clicks either step the library here or go out through callbacks that the owner sets.
 * Whatever else changes the current preset, the bypass or the sequencer is picked up by polling in
 * timerCallback, which compares with the last shown state and touches a button only when something
 * differs. The wordmark scales itself to the space that resized leaves between the buttons.
 */
#include "ui/PresetBar.h"

#include "PresetManager.h"
#include "ui/Fonts.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
// Measures text set from x 0 with its baseline at y 0, so the top of the box is negative. The box
// comes from the font's ascent, height and advance widths, not from the drawn shapes.
juce::Rectangle<float> inkOf (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true);
}

juce::Font wordmarkFont (float height, float horizontalScale)
{
    return heavySansFont (height).withHorizontalScale (horizontalScale).withExtraKerningFactor (-0.025f);
}
} // namespace

Wordmark::TextLabel::TextLabel (const juce::String& labelName, const juce::String& text, juce::uint32 colour)
    : juce::Label (labelName, text)
{
    setColour (juce::Label::textColourId, juce::Colour (colour));
    setBorderSize ({});
    setJustificationType (juce::Justification::centredLeft);
    setInterceptsMouseClicks (false, false);
}

void Wordmark::TextLabel::paint (juce::Graphics& g)
{
    // Glyphs are laid out again only when the text or font has changed. They sit on a baseline at
    // y 0, so without the yOffset translation below they would be drawn above the label.
    if (getText() != cachedText || getFont() != cachedFont)
    {
        cachedText = getText();
        cachedFont = getFont();
        cachedGlyphs.clear();
        cachedGlyphs.addLineOfText (cachedFont, cachedText, 0.0f, 0.0f);
    }
    g.setColour (findColour (juce::Label::textColourId));
    g.addTransform (juce::AffineTransform::translation (0.0f, yOffset));
    cachedGlyphs.draw (g);
}

Wordmark::Wordmark()
{
    setName ("TOLVAR9");
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (name);
    addAndMakeVisible (number);
}

void Wordmark::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    if (W < 1.0f || H < 1.0f)
    {
        name.setBounds ({});
        number.setBounds ({});
        return;
    }
    const auto F = wordmarkFont (26.0f, 0.86f), G = wordmarkFont (26.0f, 1.0f);
    const auto w1 = inkOf (F, name.getText()).getRight(), w2 = inkOf (G, number.getText()).getRight();
    // Sizes are measured at height 26 and then scaled by k, which is at most 1, so the mark
    // shrinks but never grows. With w1 = 100 and w2 = 20 the digit starts at 94 and total is 116;
    // a box 58 wide and at least 13 high gives k = 0.5.
    const auto off = w1 - 0.3f * w2, total = off + w2 + 2.0f;
    const auto k = std::max (0.0f, std::min ({ W / total, 1.0f, H / 26.0f }));

    const auto nameFont = F.withHeight (26.0f * k), numberFont = G.withHeight (26.0f * k);
    if (name.getFont() != nameFont)
        name.setFont (nameFont);
    if (number.getFont() != numberFont)
        number.setFont (numberFont);

    const auto ink = inkOf (nameFont, name.getText());
    // Centres the name's text box and gives both labels the same baseline. With H = 30, a box 26
    // high and its top at -20, the offset is 2 + 20 = 22. It is a plain field, so the labels must
    // be repainted by hand.
    name.yOffset = number.yOffset = (H - ink.getHeight()) / 2.0f - ink.getY();
    name.repaint();
    number.repaint();

    const auto x0 = (W - total * k) / 2.0f;
    const auto span = [&] (juce::Label& label, float from, float to) {
        // Rounds outwards so the whole-pixel bounds cover the fractional span: 10.4 to 20.2
        // becomes left 10, width 11.
        const auto left = (int) std::floor (from);
        label.setBounds (left, 0, (int) std::ceil (to) - left, getHeight());
    };
    span (name, x0, x0 + (w1 + 2.0f) * k);
    span (number, x0 + off * k, x0 + off * k + (w2 + 2.0f) * k);
}

//==============================================================================
void PresetBar::NameButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.fillAll (juce::Colour (highlighted || down ? 0xff21232c : 0xff1a1b22));
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    auto colour = findColour (juce::TextButton::textColourOffId);
    if (! isEnabled())
        colour = colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (colour.getAlpha() * 0.5f)));
    g.setColour (colour);
    // The inset keeps the text clear of the previous and next buttons, which lie over both ends of
    // this one. A long name is squeezed to 0.9 of its width at most before it is cut short.
    g.drawFittedText (getButtonText(), inset, 0, std::max (0, getWidth() - 2 * inset), std::max (0, getHeight()),
                      juce::Justification::centred, 1, 0.9f);
}

PresetBar::PresetBar (PresetManager& presets, juce::AudioProcessorValueTreeState& parameters)
    : randomBelow ([] (int bound) { return juce::Random::getSystemRandom().nextInt (bound); }), library (presets)
{
    nameButton.setButtonText ("Init");
    // Added before previous and next, which overlap it, so that those two lie in front and get
    // their own clicks.
    addAndMakeVisible (nameButton);
    for (auto* b : { &random, &previous, &next, &save })
        addAndMakeVisible (b);
    addAndMakeVisible (wordmark);
    for (auto* b : { &routing, &sequence, &lfo, &menu })
        addAndMakeVisible (b);

    for (auto* b : { &random, &save, &routing, &sequence, &lfo, &menu })
        b->flat = true;
    previous.drawsBackground = next.drawsBackground = false;

    random.setTooltip ("Load a random preset");
    previous.setTooltip ("Previous preset");
    next.setTooltip ("Next preset");
    save.setTooltip ("Save preset");
    routing.setTooltip ("Routing: the chain's branches and joins");
    sequence.setTooltip ("Sequencer: the steps that gate the slots");
    lfo.setTooltip ("LFOs");
    menu.setTooltip ("Menu");

    // Stays null if there is no such parameter, which timerCallback checks for.
    bypassValue = parameters.getRawParameterValue ("bypass");

    // Calling an empty std::function throws, so a callback nobody has set is skipped.
    const auto call = [] (const std::function<void()>& f) { if (f) f(); };
    nameButton.onClick = [this, call] { call (onBrowse); };
    random.onClick = [this] { stepRandom(); };
    previous.onClick = [this] { stepPrevious(); };
    next.onClick = [this] { stepNext(); };
    save.onClick = [this, call] { call (onSave); };
    menu.onClick = [this, call] { call (onMenu); };
    // Pages are numbered from 1 for the callback: routing 1, sequence 2, lfo 3.
    for (int p = 0; p < 3; ++p)
        pageButtons[(size_t) p]->onClick = [this, p] { if (onPage) onPage (p + 1); };

    rebuildPresetButton();
    startTimer (125);
}

PresetBar::~PresetBar()
{
    stopTimer();
}

// A negative index loads nothing, as when the library is empty, but the callback still runs.
void PresetBar::load (int index)
{
    if (index >= 0)
        library.loadPreset (index);
    if (onPresetLoaded)
        onPresetLoaded();
}

void PresetBar::stepRandom()
{
    const auto n = (int) library.presets.size(), cur = library.currentIndex;
    if (n == 0)
        return load (-1);
    if (n == 1)
        return load (0);
    // Draws from one fewer than n and skips over the current preset, so the same one never comes
    // twice in a row. With n = 5 and cur = 2 the draws 0, 1, 2, 3 become 0, 1, 3, 4. A single
    // preset is handled above, as the bound here would be 0.
    auto r = randomBelow (cur >= 0 ? n - 1 : n);
    if (cur >= 0 && r >= cur)
        ++r;
    load (r);
}

void PresetBar::stepPrevious()
{
    const auto n = (int) library.presets.size(), cur = library.currentIndex;
    // Wraps from the first preset to the last. With no current preset (-1) it also goes to the
    // last; the formula alone would give 3 instead of 4 for n = 5.
    load (n == 0 ? -1 : cur < 0 ? n - 1 : (cur + n - 1) % n);
}

void PresetBar::stepNext()
{
    const auto n = (int) library.presets.size(), cur = library.currentIndex;
    // No current preset (-1) leads to index 0 without a special case, and the last one wraps to 0.
    load (n == 0 ? -1 : (cur + 1) % n);
}

void PresetBar::rebuildPresetButton()
{
    const auto cur = library.currentIndex;
    auto text = cur >= 0 && cur < (int) library.presets.size() ? library.presets[(size_t) cur].name : library.shownName();
    if (text.isEmpty())
        text = "Init";
    if (text != nameButton.getButtonText())
    {
        nameButton.setButtonText (text);
        nameButton.repaint();
    }
}

void PresetBar::timerCallback()
{
    const bool active = isSequencerActive && isSequencerActive();
    if (active != sequence.isPulsing())
        sequence.setPulsing (active);

    const bool bypassed = bypassValue != nullptr && bypassValue->load() >= 0.5f;
    if (bypassed != shownBypass)
    {
        menu.setToggleState (bypassed, juce::dontSendNotification);
        menu.setTooltip (bypassed ? "Menu (the chain is bypassed)" : "Menu");
        shownBypass = bypassed;
    }

    const auto index = library.currentIndex;
    if (index == shownIndex && index >= 0)
        return;
    // Without a current preset the index stays at -1 while the shown name can still change, so the
    // name is compared as well.
    if (index == shownIndex && library.shownName() == nameButton.getButtonText())
        return;
    rebuildPresetButton();
    shownIndex = index;
}

void PresetBar::resized()
{
    const auto h = getHeight(), b = h + 8;
    auto area = getLocalBounds();
    menu.setBounds (area.removeFromRight (b));
    area.removeFromRight (2);
    lfo.setBounds (area.removeFromRight (b));
    area.removeFromRight (2);
    sequence.setBounds (area.removeFromRight (b));
    area.removeFromRight (2);
    routing.setBounds (area.removeFromRight (b));
    area.removeFromRight (2);

    const auto L = area.getWidth();
    const auto N = std::min (L / 2, 360);
    nameButton.setBounds (0, 0, N, h);
    nameButton.inset = 26;
    // The next button takes only what previous leaves of the name's width, so the two never
    // overlap. At L = 60, N is 30, p is 26 and q is 4.
    const auto p = std::min (26, L / 2), q = std::min (26, N - p);
    previous.setBounds (0, 0, p, h);
    next.setBounds (N - q, 0, q, h);
    area.removeFromLeft (N);
    area.removeFromLeft (2);
    random.setBounds (area.removeFromLeft (b));
    area.removeFromLeft (2);
    save.setBounds (area.removeFromLeft (b));
    area.removeFromLeft (2);
    freeArea = area;
    wordmark.setBounds (area.reduced (8, 0).withWidth (std::max (0, area.getWidth() - 16)));
    // freeArea is drawn by paint, so a new layout needs a repaint of the bar itself.
    repaint();
}

void PresetBar::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff1a1b22));
    g.fillRect (freeArea);
}
} // namespace tolvar::ui
