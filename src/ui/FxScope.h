#pragma once

#include "dsp/RealFft.h"
#include "ui/AnimatedIcon.h"
#include "ui/FrameClock.h"
#include "ui/OwnerPaintedLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tolvar
{
struct ScopeTap;
}

namespace tolvar::ui
{
// The transform state of the slot scope: 4096 points, periodic Hann, bin levels in dB.
struct ScopeAnalyser
{
    static constexpr int size = 4096, bins = size / 2;

    ScopeAnalyser();

    dsp::RealFft fft { size };
    std::vector<float> window;
    std::vector<float> db;
    float binHz = 48000.0f / (float) size;
};

// The picture of the selected slot: its animated icon over a spectrum, sonogram or level history
// of the slot's scope tap, chosen with four buttons under it. The tap is fed only while the flag
// the scope sets is on, so the audio side does no scope work when no scope is showing.
class FxScope : public juce::Component
{
public:
    enum Mode { offMode, spectrumMode, sonogramMode, levelMode };
    static constexpr int columns = 472, levelColumns = 236, sonogramRows = 300, copyLength = 4096;

    FxScope (ScopeTap* tap, std::unique_ptr<AnimatedIcon> icon, juce::Colour accent, int mode,
             std::function<void (int)> onModeChange);
    ~FxScope() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    void selectMode (int newMode);
    int getMode() const noexcept { return mode; }

    // One display frame at t seconds (the refresh clock calls it; tests call it themselves); true
    // when the picture changed and a repaint was asked for.
    bool frame (double t);
    // The analysis of one frame in modes 1 to 3; allocates nothing.
    void analyse (float dt);

    // The picture above the buttons of a scope of the given size, its corner radius, and the area
    // its icon is painted in.
    static juce::Rectangle<float> pictureArea (int width, int height);
    static constexpr float pictureCorner = 4.0f;
    static juce::Rectangle<float> iconArea (int width, int height);

    const float* spectrumColumns() const noexcept { return spectrum.data(); }
    float peakAt (int column) const noexcept { return peakHistory[(size_t) column]; }
    float rmsAt (int column) const noexcept { return rmsHistory[(size_t) column]; }
    int historyPosition() const noexcept { return historyPos; }
    int sonogramPosition() const noexcept { return sonogramRow; }
    const ScopeAnalyser& analysis() const noexcept { return analyser; }
    const juce::Image& sonogramImage() const noexcept { return sonogram; }
    double lastFrame() const noexcept { return lastFrameTime; }

    std::array<juce::TextButton, 4> modeButtons;

private:
    void paintPicture (juce::Graphics& g) const;
    void paintGrid (juce::Graphics& g, juce::Rectangle<float> area, float alpha) const;
    const juce::Image& stillPicture (float w, float h, float scale) const;
    static void drawPixels (juce::Graphics& g, const juce::Image& image, float scale);
    void drawStill (juce::Graphics& g, float w, float h, float scale) const;
    void paintLevelGrid (juce::Graphics& g, float w, float h) const;
    void paintLevels (juce::Graphics& g, float w, float h) const;
    void paintSpectrum (juce::Graphics& g, float w, float h, float scale) const;
    // Lays the spectrum on its picture at the given pixel scale; false until a paint at that scale
    // has drawn the still picture.
    bool layStillSpectrum (float scale) const;
    void repaintPicture();
    int movingInset() const;
    void writeSonogramRows (int rows);
    void transform();
    void smoothSpectrum (float dt);
    void scrollSonogram (float dt);
    void updateLevels (juce::uint32 pos, float dt);

    ScopeTap* tap;
    std::unique_ptr<AnimatedIcon> icon;
    juce::Colour accent;
    int mode;
    std::function<void (int)> onModeChange;
    ScopeAnalyser analyser;
    std::vector<float> samples;
    std::array<float, columns> spectrum;
    std::array<float, columns> shownSpectrum;   // the spectrum as the last repaint drew it (clamped to its range)
    int floorRows = 0;       // sonogram rows in a row drawn all at the floor, up to sonogramRows
    int floorColumns = levelColumns;   // level columns in a row drawn at the floor (the history starts there)
    bool scrolled = false;   // this frame's analysis moved a row or column that shows
    bool spectrumBelowPicture = false;   // every column under the lowest level the picture shows
    bool copySilent = true;              // the samples last copied from the tap are all zero
    juce::uint32 lastWritePos = 0;
    float stalledFor = 1.0f;
    std::array<float, levelColumns> peakHistory, rmsHistory;
    int historyPos = 0;
    float columnFraction = 0.0f;
    float peakSince = 0.0f, meanSquareSince = 0.0f;
    juce::uint32 levelReadPos = 0;
    juce::Image sonogram;
    int sonogramRow = 0;
    float rowFraction = 0.0f;
    double lastFrameTime = 0.0;
    // The black, grid and labels under the moving spectrum or levels, in the display's pixels, for
    // the mode and pixel scale it was drawn for. (Over the sonogram the grid is drawn as it is: a
    // copy laid over moving rows costs more than its lines.)
    mutable juce::Image still;
    mutable float stillScale = 0.0f;
    mutable int stillMode = -1;
    // The still picture with the spectrum laid on it, and what lays it there.
    struct SpectrumPixels;
    std::unique_ptr<SpectrumPixels> spectrumPixels;
    mutable juce::ImagePixelData::Ptr spectrumBase;   // the still picture it started from
    mutable juce::Image iconPicture;   // the icon as it stands, in the display's pixels; none after it moved
    mutable float iconScale = 0.0f;
    // The picture inside its frame, clear of the rounded corners and the frame line: a frame
    // repaints it alone.
    OwnerPaintedLayer picture { [this] (juce::Graphics& g) { paintPicture (g); } };
    FrameClock frames;   // last: destroyed first, so no frame runs on a half-destroyed scope
};
} // namespace tolvar::ui
