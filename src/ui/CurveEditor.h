#pragma once

#include "ModulationSourceView.h"
#include "SlotEnvelope.h"
#include "ui/SharedPoll.h"
#include "ui/Touch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

namespace tolvar::ui
{
// Draws and edits one slot envelope's curve; in the modes that generate their output it shows a
// trace of the recent output instead and takes no edit. Every move is published live and every
// finished gesture becomes one undo step.
class CurveEditor : public juce::Component, public touch::LongPressTarget, private PollClient
{
public:
    using Node = SlotEnvelope::Node;
    using Nodes = std::vector<Node>;

    struct Rider
    {
        int node = 0;
        int line = 1;       // an odd grid line
        float offset = 0;   // the node's x minus the line's shuffled position when recorded
    };

    // The engine's edit lock, when given, is held around every publish, so a state restore on a host
    // thread never meets an edit half-way.
    CurveEditor (SlotEnvelope& envelope, juce::AudioProcessorValueTreeState& parameters, juce::String prefix,
                 const juce::CriticalSection* editLock = nullptr);
    ~CurveEditor() override;

    // Replaces the curve as one named undo step, or none when nothing changed; with `inOpenStep` it
    // joins the step the caller has begun and names it.
    static void applyShape (SlotEnvelope& envelope, juce::UndoManager* undo, const juce::String& name,
                            const Nodes& before, const Nodes& after, const juce::CriticalSection* editLock = nullptr,
                            bool inOpenStep = false);
    static void publishCurve (SlotEnvelope& envelope, const Nodes& nodes, const juce::CriticalSection* editLock);
    static const juce::StringArray& presetNames();

    Nodes readNodes() const;
    int gridDivisions() const;
    bool snapEnabled() const;
    float shuffleAmount() const;
    bool inTraceMode() const;
    int polarity() const;

    void setPencil (bool on);
    bool isPencil() const noexcept { return pencil; }
    void followShuffle();

    void showMenu();
    void showSegmentMenu (int segment);

    // The envelope menu's items as they stand, and its answer (also for tests that walk the menu).
    juce::PopupMenu buildMenu (std::optional<Nodes> pasteable) const;
    void menuChosen (int item, const std::optional<Nodes>& pasteable);
    juce::PopupMenu buildSegmentMenu (int segment) const;
    void segmentMenuChosen (int item, int segment);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void longPressed (const juce::MouseEvent&) override;

    // Screen geometry of the plot, for the panel and for tests.
    juce::Point<float> pointOf (float position, float level) const;

    std::vector<Rider> riders;
    Nodes riderBase;
    int riderGrid = 0;
    juce::Point<float> hover { -1.0f, -1.0f };
    int hoveredHandle = -1;
    bool painting = false;

    void poll() override;

private:
    float plotWidth() const;
    float plotHeight() const;
    float positionAt (float x) const;
    float levelAt (float y) const;
    int mode() const;
    int scaleIndex() const;
    static float valueOr (const std::atomic<float>* value, float fallback);
    float snapY (float level) const;
    std::pair<float, float> stepAt (juce::Point<float> p) const;
    int hitNode (juce::Point<float> p, const Nodes& nodes) const;
    int hitHandle (juce::Point<float> p, const Nodes& nodes) const;
    int hitSegment (juce::Point<float> p, const Nodes& nodes) const;
    bool hasHandle (const Nodes& nodes, int segment) const;
    juce::Point<float> handleOf (const Nodes& nodes, int segment) const;
    void paintBlockAt (juce::Point<float> p);
    void publish (const Nodes& nodes);
    void apply (const juce::String& name, const Nodes& before, const Nodes& after);
    juce::UndoManager* undo() const { return tree.undoManager; }

    void paintGuides (juce::Graphics&, juce::Colour accent) const;
    void paintTrace (juce::Graphics&, juce::Colour accent) const;
    void paintCurve (juce::Graphics&, juce::Colour accent) const;
    void paintPlayhead (juce::Graphics&, juce::Colour accent) const;
    // Everything but the playhead and the trace, kept in the still layer's image.
    void paintStill (juce::Graphics&) const;

    const juce::Path& curvePath (const Nodes& nodes) const;

    // What a frame shows apart from the mouse's own marks, which their handlers repaint.
    struct Look
    {
        Nodes nodes;
        int mode = -1, polarity = -1, scale = -1, grid = -1;
        bool snap = false, triggerPlaying = false;
        float shuffle = 0.0f, phase = 0.0f, output = 0.0f;
        juce::uint32 accent = 0;
        juce::Rectangle<int> bounds;
        // The mouse's marks: their handlers repaint at once, the still layer follows them here.
        juce::Point<float> hover;
        int hoveredHandle = -1, dragSegment = -1;
        bool pencil = false, painting = false;

        bool sameStill (const Look& other) const;
    };
    Look currentLook() const;
    // Repaints the playhead's column where it was and where it is.
    void repaintPlayhead (const Look& before, const Look& now);

    Look shownLook;
    int steadyTicks = 0;

    // A child buffered to an image: redrawn only when the picture under the playhead changes.
    class StillLayer;
    std::unique_ptr<juce::Component> stillLayer;
    Look layerLook;

    // The curve's path is rebuilt only when its nodes or the size changed.
    mutable juce::Path cachedPath;
    mutable Nodes cachedNodes;
    mutable juce::Rectangle<int> cachedBounds;

    std::array<float, 150> history {};
    int historyWrite = 0;
    int historyCount = 0;
    SlotEnvelope& envelope;
    ModulationSourceView shown { envelope.readers };   // the playhead follows the envelope's running state
    juce::AudioProcessorValueTreeState& tree;
    juce::String prefix;
    const juce::CriticalSection* lock = nullptr;
    // Looked up once: the polls read them 30 times a second.
    const std::atomic<float>* gridValue;
    const std::atomic<float>* snapValue;
    const std::atomic<float>* shuffleValue;
    bool pencil = false;
    int dragNode = -1;
    int dragSegment = -1;
    float bendStartY = 0.0f;
    float bendStartCurve = 0.0f;
    Nodes dragStart;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveEditor)
};
} // namespace tolvar::ui
