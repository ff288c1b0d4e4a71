#pragma once

#include "ui/ChoiceStyle.h"
#include "ui/ModRing.h"
#include "ui/SharedPoll.h"
#include "ui/Touch.h"
#include "ui/ParameterEdit.h"
#include "ui/ValueTag.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tolvar
{
class ModulationEngine;
struct SourceRef;
}

namespace tolvar::ui
{
class ModBadges;

// The panel of one effect's controls (and, a second instance, the slot strip), built from a list
// of control entries. Rules added after construction enable, show, page and relabel the controls;
// one 100 ms timer re-checks them, so nothing listens to a parameter.
class EffectPanel : public juce::Component, public touch::LongPressTarget, private SharedTimer
{
public:
    // Draws item i of a choice into an area in a colour, given the live value.
    using Picture = std::function<void (juce::Graphics&, juce::Rectangle<float>, int, juce::Colour, float)>;

    // One control as plain data. The kind of control follows from the parameter's class and from
    // `segments` and `picture`; everything else only places it.
    struct ControlEntry
    {
        juce::String id;
        juce::String label;
        juce::StringArray segments;   // exactly two turn an on/off parameter into a segmented switch
        int page = 0;
        bool comboLabel = false;
        int span = 1;
        juce::String tooltip;
        juce::String group;
        bool newRow = false;
        int indent = 0;
        Picture picture;              // turns a choice parameter into a choice stack
        juce::String liveValueId;     // the parameter whose raw value the picture receives
        bool inHeader = false;
        bool stackUnder = false;
    };

    struct Cell
    {
        juce::String id, label;
        std::unique_ptr<juce::Component> component;
        std::unique_ptr<juce::Label> labelComponent;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
        std::unique_ptr<SwitchAttachment> buttonAttachment;
        std::unique_ptr<ChoiceBoxAttachment> comboAttachment;
        std::unique_ptr<ModRing> ring;
        std::unique_ptr<ModBadges> badges;
        std::unique_ptr<NamedEditStep> editStep;   // a knob's; after the component, so it goes first
        bool isKnob = false, modulatable = false, segmented = false, toggle = false;
        bool tooltipSaved = false;
        juce::String savedTooltip;
        bool isChoiceStack = false;
        int page = 0, span = 1;
        juce::String group;
        bool newRow = false;
        int indent = 0;
        bool inHeader = false, stackUnder = false;
        Cell* stackPartner = nullptr;
        std::function<bool()> shownWhen;
        bool shown = true;
    };

    struct GroupHeader
    {
        juce::String text;
        juce::Rectangle<int> area;
    };

    struct TextDependency
    {
        juce::Slider* slider = nullptr;
        std::atomic<float>* value = nullptr;
        float lastValue = 0.0f;
    };

    struct EnableDependency
    {
        juce::String id;
        std::atomic<float>* value = nullptr;
        std::function<bool (float)> predicate;
        juce::String reason;
        bool lastResult = true;
    };

    struct PageName
    {
        int page = 0;
        std::function<juce::String()> caption;
    };

    struct Picker
    {
        juce::ComboBox* box = nullptr;
        std::function<juce::String()> currentLabel;
        juce::String lastText;
    };

    // Entries are resolved in `tree` first, then in `fallback`; entries found in neither are skipped.
    EffectPanel (juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine, juce::String title,
                 std::vector<ControlEntry> entries, juce::AudioProcessorValueTreeState* fallback = nullptr);
    ~EffectPanel() override;

    void setAccent (juce::Colour colour);
    juce::Colour getAccent() const noexcept { return accent; }

    // Views not owned by the panel: one above the grid (or, beside, above the side view) and one
    // at the grid's right.
    void setTopView (juce::Component* view, int height, bool beside);
    void setSideView (juce::Component* view, int width, int height);

    // Rules. Watched ids are looked up in the panel's own tree only.
    void setControlEnabled (const juce::String& id, bool enabled, const juce::String& reason);
    void setEnabledWhen (const juce::String& id, const juce::String& watchedId, std::function<bool (float)> predicate,
                         const juce::String& reason);
    void setShownWhen (const juce::String& id, std::function<bool()> predicate);
    void setValueText (const juce::String& id, std::function<juce::String (double)> text, const juce::String& watchedId);
    void showPage (int page);
    void setPages (const juce::StringArray& names, int initialPage, std::function<void (int)> onChanged);
    void addPageName (int page, std::function<juce::String()> caption);
    void setOwnModulation (const juce::String& id, const juce::String& amountId, std::function<SourceRef()> source,
                           std::function<juce::String (float)> amountText, const juce::String& choiceId);
    void setLinked (const juce::String& idA, const juce::String& idB, const juce::String& linkId);
    void setChoicePicker (const juce::String& id, std::function<void (int)> apply, std::function<juce::String()> currentLabel,
                          const juce::StringArray& items);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void longPressed (const juce::MouseEvent&) override;
    void timerCallback() override;

    // The modulation menu of a cell, shown next to the component.
    void showModulationMenu (const Cell& cell, juce::Component& target);

    const std::vector<Cell>& getCells() const noexcept { return cells; }
    const Cell* findCell (const juce::String& id) const;
    const std::vector<GroupHeader>& getGroupHeaders() const noexcept { return groupHeaders; }
    int getCurrentPage() const noexcept { return currentPage; }
    int numPageButtons() const noexcept { return pageButtons.size(); }
    juce::TextButton* pageButton (int i) const { return pageButtons[i]; }
    const juce::String& getTitle() const noexcept { return title; }

    int knobSize = 60;
    int minColumnWidth = 60;

private:
    void placeCell (int knob, Cell& cell, juce::Rectangle<int> area);
    void placeMenu (Cell& cell, int centreY, juce::Rectangle<int> area);
    bool cellVisible (const Cell& cell) const;

    std::vector<TextDependency> textDependencies;
    std::vector<EnableDependency> enableDependencies;
    std::vector<PageName> pageNames;
    std::vector<GroupHeader> groupHeaders;
    std::vector<Picker> pickers;
    ValueTag valueTag;
    juce::Colour accent { 0xff5aa9ff };
    juce::AudioProcessorValueTreeState& apvts;
    ModulationEngine& engine;
    juce::String title;
    std::vector<Cell> cells;
    juce::OwnedArray<juce::TextButton> pageButtons;
    int currentPage = 0;
    juce::Component::SafePointer<juce::Component> sideView, topView;
    bool topViewBeside = false;
    int topViewHeight = 0, sideViewWidth = 0, sideViewHeight = 0;
    std::function<void (int)> onPageChanged;
    int rowAllowance = 0;   // how far above its row the row being placed may reach

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectPanel)
};
} // namespace tolvar::ui
