#pragma once

#include "EffectGraph.h"
#include "ParameterIds.h"
#include "ui/SharedPoll.h"
#include "ui/Touch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace tolvar
{
class ModulationEngine;
}

namespace tolvar::ui
{
class ChainView;

// The four split modes in mode order.
extern const std::array<const char*, 4> modeNames;

// The routing editor: the nine slots as nodes on a main line, splits as two or three lanes that
// fork before a split's first node and merge after its last. Everything it shows lives in the
// routing parameters; it rereads them every 33 ms and writes them only as named undo steps. Node
// x positions come from the chain view's tiles, so the two views line up without talking.
class RoutingView : public juce::Component,
                    public touch::LongPressTarget,
                    public juce::TooltipClient,
                    private PollClient
{
public:
    struct SlotState
    {
        int branch = 0;
        bool start = false;
        int type = 0;
        bool enabled = true;

        bool operator== (const SlotState& o) const noexcept
        {
            return branch == o.branch && start == o.start && type == o.type && enabled == o.enabled;
        }
        bool operator!= (const SlotState& o) const noexcept { return ! (*this == o); }
    };

    struct Target
    {
        enum Kind : int
        {
            none = 0,
            slot = 1,
            line = 2,
            joinPoint = 3,
            splitOpening = 4,
            splitClosing = 5,
            level = 6
        };

        int kind = none;
        int index = -1;
        int branch = -1;

        bool operator== (const Target& o) const noexcept { return kind == o.kind && index == o.index && branch == o.branch; }
        bool operator!= (const Target& o) const noexcept { return ! (*this == o); }
    };

    using Writes = std::vector<std::pair<juce::String, float>>;

    RoutingView (juce::AudioProcessorValueTreeState& state, ModulationEngine& engine, juce::UndoManager* undo,
                 ChainView* chain);
    ~RoutingView() override;

    std::function<void (int slot)> onOpen;
    std::function<void (int from, int to)> onSwap;

    // Model (RoutingModel.cpp).
    bool readState();
    void commit (const juce::String& name, const Writes& writes);
    void splitAfter (int slot);
    void branchOff (int slot);
    void unsplit (int span);
    void joinAfter (int slot);
    void moveToLane (int slot, int lane);
    void setSplitMode (int firstSlot, int mode);

    const std::array<SlotState, pid::numSlots>& slotStates() const noexcept { return slots; }
    const std::vector<routing::Span>& getSpans() const noexcept { return spans; }
    const std::array<int, pid::numSlots>& getSpanOf() const noexcept { return spanOf; }
    const std::vector<float>& getLevels() const noexcept { return levels; }
    const std::vector<int>& getModes() const noexcept { return modes; }

    // Geometry (RoutingGeometry.cpp).
    float nodeX (int slot) const;
    float pitch() const;
    int nodeLane (int slot) const;
    float laneY (int lane) const noexcept { return mainY + (float) (lane - 1) * laneSpacing; }
    juce::Point<float> nodeCentre (int slot) const { return { nodeX (slot), laneY (nodeLane (slot)) }; }
    float forkX (int first) const;
    float forkWidth (const routing::Span& span) const;
    float mergeWidth (const routing::Span& span) const;
    float lastMergeWidth() const;
    float mergeX (const routing::Span& span) const;
    float lineStartX() const;
    float lineEndX() const;
    float laneYAt (const routing::Span& span, int branch, float x) const;
    juce::Path lanePath (const routing::Span& span, int branch, float x0, float x1) const;
    // The box of the "Dry" tag on an unoccupied branch, before the split's first node.
    juce::Rectangle<float> dryTag (const routing::Span& span, int branch) const;
    Target targetAt (juce::Point<float> p) const;
    float getMainY() const noexcept { return mainY; }
    float getLaneSpacing() const noexcept { return laneSpacing; }

    // Gestures, menus and tooltips (RoutingGestures.cpp).
    void setHover (Target t);
    Target getHover() const noexcept { return hover; }
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    juce::String getTooltip() override;
    juce::String tooltipFor (Target t) const;
    void longPressed (const juce::MouseEvent&) override;
    void showSplitMenu (int span, int branch);
    juce::PopupMenu splitMenu (int span, int branch) const;
    void splitMenuChosen (int firstSlot, const juce::String& levelId, int result);
    bool isDragging() const noexcept { return dragging; }
    int getDropLane() const noexcept { return dropLane; }
    int getDropSlot() const noexcept { return dropSlot; }

    // Drawing (RoutingPaint.cpp).
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String knobLabel (int span, int branch) const;
    // A level knob's box, the area its label is drawn in and the label's font.
    juce::Rectangle<float> levelKnobBox (int span, int branch) const;
    juce::Rectangle<float> levelLabelArea (int span, int branch) const;
    static juce::Font levelLabelFont();
    // A Frequency, Mid/Side or Left/Right split's name above it: the text's box and font.
    juce::String modeName (int span) const;
    juce::Rectangle<float> modeNameBox (int span) const;
    static juce::Font modeNameFont();

    void poll() override;

    static constexpr int pollMs = 33;

private:
    // Where a split's lanes leave and rejoin the main line, worked out once per path.
    struct LaneShape
    {
        float fx, fw, mx, mw;
    };
    LaneShape laneShape (const routing::Span& span) const;
    float laneYAt (const LaneShape& shape, int branch, float x) const noexcept;

    bool occupied (const routing::Span& span, int branch) const;
    juce::String levelIdOf (Target t) const;   // empty for an invalid level target
    bool onSpanLane (int span, juce::Point<float> p) const;
    routing::Span previewSpanFrom (int first) const;
    void appendSplitDefaults (Writes& writes, int firstSlot) const;
    float liveLevel (int firstSlot, int branch) const;
    void setLevelFromDrag (const juce::String& id, float db);

    void paintNode (juce::Graphics& g, int slot, juce::Point<float> centre) const;
    void paintLane (juce::Graphics& g, const routing::Span& span, int branch, float x0, float x1, juce::Colour colour) const;
    void paintGhostLane (juce::Graphics& g, const routing::Span& span, int branch, juce::Colour colour) const;
    void paintKnob (juce::Graphics& g, int span, int branch) const;

    juce::AudioProcessorValueTreeState& state;
    ModulationEngine& engine;
    juce::UndoManager* undo;
    ChainView* chain;
    std::array<SlotState, pid::numSlots> slots;
    std::vector<routing::Span> spans;
    std::array<int, pid::numSlots> spanOf;
    std::vector<float> levels;
    std::vector<int> modes;

    float mainY = 60.0f;
    float laneSpacing = 90.0f;

    Target hover;
    int dragSlot = -1;
    bool dragging = false;
    int dropLane = -1;
    int dropSlot = -1;
    juce::Point<float> dragPoint;
    int levelSpan = -1;
    int levelBranch = -1;
    float levelStartDb = 0.0f;

    // Looked up once: the poll reads them 30 times a second.
    struct Values
    {
        const std::atomic<float>* branch = nullptr;
        const std::atomic<float>* start = nullptr;
        const std::atomic<float>* type = nullptr;
        const std::atomic<float>* mode = nullptr;
        const std::atomic<float>* liveEnabled = nullptr;
        std::array<const std::atomic<float>*, 3> liveLevels {};
    };
    std::array<Values, pid::numSlots> values;

    JUCE_DECLARE_NON_COPYABLE (RoutingView)
};
} // namespace tolvar::ui
