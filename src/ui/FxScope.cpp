#include "ui/FxScope.h"

#include "ModulationEngine.h"
#include "dsp/ClampedIndex.h"
#include "ui/ChoiceStyle.h"
#include "ui/Fonts.h"
#include "ui/OnScreen.h"

#include <cmath>
#include <cstring>

namespace tolvar::ui
{
namespace
{
struct ModeInfo
{
    const char* text;
    const char* tooltip;
    int width;
};

constexpr ModeInfo modeInfo[] = {
    { "Off", "The picture alone, no audio under it", 36 },
    { "Spectrum", "The spectrum of the audio leaving the effect", 68 },
    { "Sonogram", "The audio leaving the effect over the last five seconds, the newest at the bottom", 74 },
    { "Level", "Level: output over five seconds; bright is peak, dark is RMS, newest at the right", 50 },
};

constexpr float floorDb = -240.0f;
constexpr juce::uint32 gridLine = 0x24262d, gridLabel = 0x4b4e58;
constexpr float stallSeconds = 0.15f;
// What the pictures can show: the spectrum and sonogram from -96 to -6 dB, the levels down to -60 dB.
constexpr float spectrumFloorDb = -96.0f, spectrumTopDb = -6.0f, levelFloorDb = -60.0f;
// Samples are held within +60 dB, far above what the pictures show: one NaN or infinite sample
// otherwise runs through the transform into every column, and the smoothing keeps it there.
constexpr float loudestSample = 1000.0f;

juce::Colour withAlphaByte (juce::uint32 rgb, int alpha)
{
    return juce::Colour ((juce::uint32) alpha << 24 | rgb);
}

// Column i's frequency edge: 20 Hz to 20 kHz, logarithmic.
float columnEdge (int i)
{
    return 20.0f * std::pow (1000.0f, (float) i / (float) FxScope::columns);
}

// The points of a history or spectrum, and the same line closed down to the bottom for its fill.
void fillAndLine (juce::Graphics& g, const juce::Path& line, float w, float bottom, juce::Colour top, juce::Colour low)
{
    juce::Path closed (line);
    closed.lineTo (w, bottom);
    closed.lineTo (0.0f, bottom);
    closed.closeSubPath();
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, low, 0.0f, bottom, false));
    g.fillPath (closed);
}

} // namespace

// A spectrum's moving part, laid straight onto the display's pixels: the area under the line,
// filled with a colour whose alpha runs from fillTop at the top of the picture to fillBottom at
// `bottom`, and the line, lineAlpha, half a width to each side with round joints, over the still
// picture. The area's cover of each pixel is exact; the line's is read from the distance between
// the pixel's centre and the line, exact for a level line and close to the stroke's elsewhere. The
// library's paths do this through a table of edges that a spectrum jagged by music fills with tens
// of thousands of crossings on every frame, a stroke's outline twice over.
struct FxScope::SpectrumPixels
{
    SpectrumPixels (juce::Colour fillColour, float fillAlphaTop, float fillAlphaBottom, float lineAlphaAt)
        : colour (fillColour.getPixelARGB()), fillTop (fillAlphaTop), fillBottom (fillAlphaBottom), lineAlpha (lineAlphaAt)
    {
    }

    // A new still picture: the target starts as its copy, and `filled` is it wholly under the area.
    void start (const juce::Image& still, float picturesBottom)
    {
        target = still.createCopy();
        filled = still.createCopy();
        bottom = picturesBottom;
        const int width = still.getWidth(), height = still.getHeight();
        rowFill.resize ((size_t) height);
        rowDepth.resize ((size_t) height);
        for (int y = 0; y < height; ++y)
        {
            rowDepth[(size_t) y] = juce::jlimit (0.0f, 1.0f, bottom - (float) y);
            rowFill[(size_t) y] = fillTop + (fillBottom - fillTop) * juce::jlimit (0.0f, 1.0f, ((float) y + 0.5f) / bottom);
        }
        juce::Image::BitmapData pixels (filled, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                auto* p = reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y));
                blend (p, *p, rowDepth[(size_t) y] * rowFill[(size_t) y]);
            }
        line.assign ((size_t) height, 0.0f);
        cover.assign ((size_t) height + 1, 0.0f);
        full.assign ((size_t) height + 1, 0.0f);
        shownTop.assign ((size_t) width, height);
        shownFilled.assign ((size_t) width, height);
    }

    void blend (juce::PixelRGB* p, juce::PixelRGB under, float alpha) const
    {
        const int a = (int) (alpha * 256.0f + 0.5f);
        const auto mix = [a] (juce::uint8 dark, juce::uint8 lit) { return (juce::uint8) (dark + (((lit - dark) * a + 128) >> 8)); };
        p->setARGB (255, mix (under.getRed(), colour.getRed()), mix (under.getGreen(), colour.getGreen()),
                    mix (under.getBlue(), colour.getBlue()));
    }

    // Lays the line through the points (in the target's pixels) and the area under it.
    void render (const juce::Image& still, const juce::Point<float>* points, int count, float rightEdge, float halfWidth)
    {
        const int width = target.getWidth(), height = target.getHeight();
        changed = {};
        if (count < 2 || width <= 0 || height <= 0)
            return;
        const juce::Image::BitmapData from (still, juce::Image::BitmapData::readOnly), under (filled, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);
        const float reach = halfWidth + 0.5f, reachSquared = reach * reach;
        // The area is the one under the line drawn on down to the bottom corners.
        const auto pointAt = [&] (int i) {
            return i == 0 ? juce::Point<float> (0.0f, bottom)
                 : i == count + 1 ? juce::Point<float> (rightEdge, bottom) : points[i - 1];
        };
        int areaFirst = 0, lineFirst = 0;
        for (int x = 0; x < width; ++x)
        {
            const float left = (float) x, right = left + 1.0f, centreX = left + 0.5f;

            // The line: every segment within reach of this column's pixel centres. The rows it
            // covers stay one run, cleared as it grows.
            while (lineFirst < count - 1 && std::max (points[lineFirst].x, points[lineFirst + 1].x) + reach < left)
                ++lineFirst;
            int lineTop = height, lineBottom = -1;
            for (int i = lineFirst; i < count - 1 && std::min (points[i].x, points[i + 1].x) - reach <= right; ++i)
            {
                const auto a = points[i], ab = points[i + 1] - points[i];
                const int y0 = std::max (0, (int) std::floor (std::min (a.y, a.y + ab.y) - reach));
                const int y1 = std::min (height - 1, (int) std::floor (std::max (a.y, a.y + ab.y) + reach));
                if (y0 > y1)
                    continue;
                if (lineBottom < lineTop)
                    std::fill (line.begin() + y0, line.begin() + y1 + 1, 0.0f);
                else
                {
                    for (int y = lineBottom + 1; y <= y1; ++y)
                        line[(size_t) y] = 0.0f;
                    for (int y = y0; y < lineTop; ++y)
                        line[(size_t) y] = 0.0f;
                }
                lineTop = std::min (lineTop, y0);
                lineBottom = std::max (lineBottom, y1);
                const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
                for (int y = y0; y <= y1; ++y)
                {
                    const juce::Point<float> c (centreX - a.x, (float) y + 0.5f - a.y);
                    const float along = lengthSquared > 0.0f ? juce::jlimit (0.0f, 1.0f, (c.x * ab.x + c.y * ab.y) / lengthSquared) : 0.0f;
                    const auto d = c - ab * along;
                    const float distanceSquared = d.x * d.x + d.y * d.y;
                    if (distanceSquared < reachSquared)
                        line[(size_t) y] = std::max (line[(size_t) y], std::min (1.0f, reach - std::sqrt (distanceSquared)));
                }
            }

            // The area: each piece of the line over this column covers part of the rows it
            // crosses and all of the rows under it.
            while (areaFirst < count && pointAt (areaFirst + 1).x <= left)
                ++areaFirst;
            int areaTop = height, areaBottom = -1;
            float columnCover = 0.0f;
            for (int k = areaFirst; k <= count && pointAt (k).x < right; ++k)
            {
                const auto a = pointAt (k), b = pointAt (k + 1);
                const float xa = std::max (a.x, left), xb = std::min (b.x, right);
                if (xb <= xa)
                    continue;
                const auto yAt = [&] (float xx) { return b.x > a.x ? a.y + (b.y - a.y) * (xx - a.x) / (b.x - a.x) : a.y; };
                const float ya = yAt (xa), yb = yAt (xb), span = xb - xa;
                const int first = std::max (0, (int) std::floor (std::min (ya, yb)));
                const int last = std::min (height - 1, (int) std::floor (std::max (ya, yb)));
                for (int r = first; r <= last; ++r)
                {
                    // What of row r's height lies under the line, over this piece of it.
                    const float depth = rowDepth[(size_t) r];
                    const auto integral = [depth] (float u) {
                        return u <= 0.0f ? depth * u : u >= depth ? 0.5f * depth * depth : depth * u - 0.5f * u * u;
                    };
                    const float ua = ya - (float) r, ub = yb - (float) r;
                    cover[(size_t) r] += span * (std::abs (ub - ua) > 1.0e-4f ? (integral (ub) - integral (ua)) / (ub - ua)
                                                                               : juce::jlimit (0.0f, depth, depth - ua));
                }
                full[(size_t) last + 1] += span;
                areaTop = std::min (areaTop, std::min (first, last + 1));
                areaBottom = std::max (areaBottom, last);
                columnCover += span;
            }
            const int top = std::min (areaTop, lineTop);
            // Under the line and the area's edge every row is wholly under the area, as in `filled`
            // (a column the area covers only in part has none such).
            const int filledFrom = std::abs (columnCover - 1.0f) < 1.0e-4f ? std::max (areaBottom, lineBottom) + 1 : height;

            // Rows the last picture changed above this one's go back to the still picture; filled
            // rows are copied only where the last picture had others.
            const auto copyRows = [&] (const juce::Image::BitmapData& source, int y0, int y1) {
                for (int y = y0; y < y1; ++y)
                    std::memcpy (to.getPixelPointer (x, y), source.getPixelPointer (x, y), (size_t) to.pixelStride);
            };
            copyRows (from, shownTop[(size_t) x], top);
            copyRows (under, filledFrom, std::min (shownFilled[(size_t) x], height));
            const int changedTop = std::min (shownTop[(size_t) x], top);
            const int changedBottom = std::max (filledFrom, std::min (shownFilled[(size_t) x], height));
            if (changedBottom > changedTop)
                changed = changed.isEmpty() ? juce::Rectangle<int> (x, changedTop, 1, changedBottom - changedTop)
                                            : changed.getUnion ({ x, changedTop, 1, changedBottom - changedTop });
            shownTop[(size_t) x] = top;
            shownFilled[(size_t) x] = filledFrom;

            float below = 0.0f;
            for (int y = top; y < filledFrom; ++y)
            {
                float alpha = 0.0f;
                if (y >= areaTop)
                {
                    below += full[(size_t) y];
                    alpha = std::min (1.0f, cover[(size_t) y] + below * rowDepth[(size_t) y]) * rowFill[(size_t) y];
                }
                if (y >= lineTop && y <= lineBottom)
                    alpha = 1.0f - (1.0f - alpha) * (1.0f - lineAlpha * line[(size_t) y]);
                blend (reinterpret_cast<juce::PixelRGB*> (to.getPixelPointer (x, y)),
                       *reinterpret_cast<const juce::PixelRGB*> (from.getPixelPointer (x, y)), alpha);
            }
            // The area's work rows go back to zero for the next column.
            if (areaBottom >= areaTop)
            {
                std::fill (cover.begin() + areaTop, cover.begin() + areaBottom + 1, 0.0f);
                std::fill (full.begin() + areaTop, full.begin() + areaBottom + 2, 0.0f);
            }
        }
    }

    juce::PixelARGB colour;
    float fillTop, fillBottom, lineAlpha, bottom = 0.0f;
    juce::Image target, filled;
    std::vector<float> rowFill, rowDepth, line, cover, full;
    // Per pixel column, the highest row the target differs from the still picture in, and the
    // highest of the rows under it that hold the filled picture.
    std::vector<int> shownTop, shownFilled;
    juce::Rectangle<int> changed;   // the pixels the last render changed
    bool current = false;           // the target shows the spectrum as it stands
};

ScopeAnalyser::ScopeAnalyser() : window ((size_t) size), db ((size_t) bins, floorDb)
{
    for (int i = 0; i < size; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size);
}

//==============================================================================
FxScope::FxScope (ScopeTap* scopeTap, std::unique_ptr<AnimatedIcon> slotIcon, juce::Colour accentColour, int initialMode,
                  std::function<void (int)> modeChanged)
    : tap (scopeTap),
      icon (std::move (slotIcon)),
      accent (accentColour),
      mode (juce::jlimit (0, 3, initialMode)),
      onModeChange (std::move (modeChanged)),
      samples ((size_t) copyLength, 0.0f),
      sonogram (juce::Image::ARGB, columns, sonogramRows, true, juce::SoftwareImageType()),
      frames (*this, [this] (double t) { return frame (t); })
{
    spectrumPixels = std::make_unique<SpectrumPixels> (juce::Colour (0xffc8ccd8), 0x33 / 255.0f, 0x0a / 255.0f, 0x61 / 255.0f);
    spectrum.fill (-108.0f);
    shownSpectrum.fill (1.0e30f);   // nothing drawn yet
    peakHistory.fill (floorDb);
    rmsHistory.fill (floorDb);
    if (tap != nullptr)
        tap->viewerActive.store (true, std::memory_order_relaxed);

    for (int i = 0; i < 4; ++i)
    {
        auto& button = modeButtons[(size_t) i];
        button.setButtonText (modeInfo[i].text);
        button.setTooltip (modeInfo[i].tooltip);
        button.setClickingTogglesState (false);
        makeChoice (button, accent);
        button.onClick = [this, i] { selectMode (i); };
        addAndMakeVisible (button);
    }
    for (int k = 0; k < 4; ++k)
        modeButtons[(size_t) k].setToggleState (k == mode, juce::dontSendNotification);
    addAndMakeVisible (picture, 0);
    repaint();
}

FxScope::~FxScope()
{
    if (tap != nullptr)
        tap->viewerActive.store (false, std::memory_order_relaxed);
}

void FxScope::selectMode (int newMode)
{
    mode = juce::jlimit (0, 3, newMode);
    for (int k = 0; k < 4; ++k)
        modeButtons[(size_t) k].setToggleState (k == 0 ? newMode <= 0 : mode == k, juce::dontSendNotification);
    repaint();
    if (onModeChange)
        onModeChange (newMode);
}

void FxScope::resized()
{
    // Two units in from the frame: inside the rounded corners and the frame line at every scale.
    picture.setBounds (pictureArea (getWidth(), getHeight()).reduced (2.0f).toNearestInt());
    const int rowHeight = juce::jmin (getHeight(), 20);
    auto row = juce::Rectangle<int> (0, getHeight() - rowHeight, getWidth(), rowHeight);
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
            row.removeFromLeft (3);
        modeButtons[(size_t) i].setBounds (row.removeFromLeft (modeInfo[i].width));
    }
}

//==============================================================================
bool FxScope::frame (double t)
{
    if (! isOnScreen (*this))
    {
        if (tap != nullptr)
            tap->viewerActive.store (false, std::memory_order_relaxed);
        lastFrameTime = 0.0;
        return false;
    }
    if (tap != nullptr)
        tap->viewerActive.store (true, std::memory_order_relaxed);

    const float dt = lastFrameTime > 0.0 ? (float) juce::jlimit (0.0, 0.1, t - lastFrameTime) : 1.0f / 60.0f;
    lastFrameTime = t;
    const bool changed = icon != nullptr && icon->advance (dt);
    if (changed)
        iconPicture = {};
    if (mode == offMode || tap == nullptr)
    {
        if (changed)
            repaintPicture();
        return changed;
    }
    analyse (dt);
    // A settled spectrum, or a sonogram or level history that scrolls nothing but the floor (a
    // silent or stopped slot), is the picture already on screen: it is not drawn again.
    bool moved = scrolled;
    if (mode == spectrumMode)
        for (int i = 0; i < columns; ++i)
        {
            const float shown = juce::jlimit (spectrumFloorDb, spectrumTopDb, spectrum[(size_t) i]);
            moved = moved || shown != shownSpectrum[(size_t) i];
            shownSpectrum[(size_t) i] = shown;
        }
    if (! changed && ! moved)
        return false;
    // The spectrum is laid on its picture here, at the scale of the last paint, so that the frame
    // repaints only the rows it changed; the icon, drawn over it all, repaints everything it moves.
    if (mode == spectrumMode && ! changed && layStillSpectrum (stillScale))
    {
        const auto area = (spectrumPixels->changed.toFloat() / stillScale).getSmallestIntegerContainer().expanded (1);
        picture.repaint ((area - picture.getPosition()).getIntersection (picture.getLocalBounds().reduced (movingInset())));
    }
    else
        repaintPicture();
    return true;
}

void FxScope::repaintPicture()
{
    // A frame changes the picture alone; the frame line, the buttons under it and the panel behind
    // them would otherwise be painted again on every frame.
    picture.repaint (picture.getLocalBounds().reduced (movingInset()));
}

// What moves stays this far inside the picture's layer: at least a display pixel, so that a frame's
// repaint, which reaches out to whole pixels, stays on pixels the layer covers whole and nothing
// behind it is painted with it.
int FxScope::movingInset() const
{
    const float scale = juce::Component::getApproximateScaleFactorForComponent (this);
    return scale > 0.0f ? juce::jlimit (1, 8, (int) std::ceil (1.0f / scale)) : 1;
}

void FxScope::analyse (float dt)
{
    scrolled = false;
    if (tap == nullptr || mode == offMode)
        return;
    const auto pos = tap->writePosition.load (std::memory_order_acquire);
    const bool moved = pos != lastWritePos;
    bool silent = true;
    if (moved)
    {
        stalledFor = 0.0f;
        lastWritePos = pos;
        for (juce::uint32 k = 0; k < (juce::uint32) copyLength; ++k)
        {
            const float v = tap->ring[(pos - (juce::uint32) copyLength + k) & ScopeTap::ringMask].load (std::memory_order_relaxed);
            samples[k] = v == v ? juce::jlimit (-loudestSample, loudestSample, v) : 0.0f;
            silent = silent && samples[k] == 0.0f;
        }
        copySilent = silent;
    }
    else
    {
        stalledFor += dt;
        silent = copySilent || stalledFor >= stallSeconds;
    }

    if (mode == levelMode)
    {
        updateLevels (pos, dt);
        return;
    }
    if (silent)
    {
        // Nothing comes in. Once every column is under the picture's floor it can only stay there:
        // only the sonogram's rows still move on.
        if (spectrumBelowPicture)
            return scrollSonogram (dt);
        std::fill (analyser.db.begin(), analyser.db.end(), floorDb);
    }
    else
        transform();
    smoothSpectrum (dt);
}

void FxScope::transform()
{
    // A rate that is no number reads as the usual one; it would leave every column at NaN for good.
    const float rate = tap->sampleRate.load (std::memory_order_relaxed);
    analyser.binHz = (std::isfinite (rate) ? std::max (rate, 1000.0f) : 48000.0f) / (float) ScopeAnalyser::size;
    float* time = analyser.fft.time();
    for (size_t k = 0; k < (size_t) ScopeAnalyser::size; ++k)
        time[k] = samples[k] * analyser.window[k];
    analyser.fft.forward();
    const auto* bins = analyser.fft.spectrum();
    // The window halves a sine's peak, so a full-scale sine centred on a bin reads 0 dB.
    constexpr float scale = 4.0f / (float) ScopeAnalyser::size;
    for (size_t k = 0; k < (size_t) ScopeAnalyser::bins; ++k)
        analyser.db[k] = 20.0f * std::log10 (std::max (std::abs (bins[k]) * scale, 1.0e-12f));
}

void FxScope::smoothSpectrum (float dt)
{
    const float c = 1.0f - std::exp (-1000.0f * dt / 140.0f);
    const auto& db = analyser.db;
    constexpr int last = ScopeAnalyser::bins - 1;
    bool below = true;
    float fLo = columnEdge (0);
    for (int i = 0; i < columns; ++i)
    {
        const float fHi = columnEdge (i + 1);
        const float bLo = fLo / analyser.binHz, bHi = fHi / analyser.binHz;
        float v = floorDb;
        if (bHi - bLo < 1.0f)
        {
            const float m = 0.5f * (bLo + bHi);
            const int k0 = dsp::clampedIndex (m, 0, last);
            const int k = std::min (k0, last);
            const float f = juce::jlimit (0.0f, 1.0f, m - (float) k);
            v = db[(size_t) k] + (db[(size_t) (std::min (k0, last - 1) + 1)] - db[(size_t) k]) * f;
        }
        else
        {
            for (int k = dsp::clampedIndex (std::ceil (bLo), 0, last + 1), end = dsp::clampedIndex (bHi, -1, last); k <= end; ++k)
                v = std::max (v, db[(size_t) k]);
        }
        v += 4.5f * std::log2 (std::sqrt (fLo * fHi) / 1000.0f);
        auto& s = spectrum[(size_t) i];
        s = v > s ? v : s + (v - s) * c;
        below = below && s <= spectrumFloorDb;
        fLo = fHi;
    }
    spectrumBelowPicture = below;
    spectrumPixels->current = false;
    scrollSonogram (dt);
}

void FxScope::scrollSonogram (float dt)
{
    if (mode != sonogramMode)
        return;
    const float rows = dt * 60.0f + rowFraction;
    const int n = (int) rows;
    rowFraction = rows - (float) n;
    if (n > 0)
        writeSonogramRows (std::min (n, 30));
}

void FxScope::writeSonogramRows (int rows)
{
    static const auto lut = [] {
        std::array<juce::PixelARGB, 256> table;
        for (int i = 0; i < 256; ++i)
        {
            const float v = 215.0f * std::pow ((float) i / 255.0f, 1.7f);
            table[(size_t) i] = juce::PixelARGB (255, (juce::uint8) (0.94f * v), (juce::uint8) (0.97f * v), (juce::uint8) v);
        }
        return table;
    }();

    bool floor = true;
    for (int j = 0; j < columns && floor; ++j)
        floor = spectrum[(size_t) j] <= spectrumFloorDb;
    // Once every row shows the floor, another floor row changes no pixel.
    scrolled = scrolled || ! floor || floorRows < sonogramRows;
    floorRows = floor ? std::min (floorRows + rows, sonogramRows) : 0;
    for (int r = 0; r < rows; ++r)
    {
        juce::Image::BitmapData data (sonogram, 0, sonogramRow, columns, 1, juce::Image::BitmapData::writeOnly);
        auto* line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (0));
        for (int j = 0; j < columns; ++j)
        {
            const float t = juce::jlimit (0.0f, 1.0f, (spectrum[(size_t) j] + 96.0f) / 90.0f);
            line[j] = lut[(size_t) dsp::roundedIndex (t * 255.0f, 0, 255)];
        }
        sonogramRow = (sonogramRow + 1) % sonogramRows;
    }
}

void FxScope::updateLevels (juce::uint32 pos, float dt)
{
    const auto n = std::min (pos - levelReadPos, (juce::uint32) copyLength);
    levelReadPos = pos;
    if (n > 0)
    {
        float sum = 0.0f;
        for (size_t k = (size_t) copyLength - n; k < (size_t) copyLength; ++k)
        {
            peakSince = std::max (peakSince, std::abs (samples[k]));
            sum += samples[k] * samples[k];
        }
        meanSquareSince = std::max (meanSquareSince, sum / (float) n);
    }

    // 47.2 columns a second: the 236 columns hold five seconds.
    columnFraction += dt * (float) levelColumns / 5.0f;
    const int cols = (int) columnFraction;
    columnFraction -= (float) cols;
    if (cols <= 0)
        return;
    const float peak = peakSince > 0.0f ? std::max (20.0f * std::log10 (peakSince), floorDb) : floorDb;
    const float rms = 10.0f * std::log10 (std::max (meanSquareSince, 1.0e-24f));
    const bool floor = peak <= levelFloorDb && rms <= levelFloorDb;
    scrolled = scrolled || ! floor || floorColumns < levelColumns;
    floorColumns = floor ? std::min (floorColumns + cols, levelColumns) : 0;
    for (int j = 0; j < std::min (cols, levelColumns); ++j)
    {
        peakHistory[(size_t) historyPos] = peak;
        rmsHistory[(size_t) historyPos] = rms;
        historyPos = (historyPos + 1) % levelColumns;
    }
    peakSince = meanSquareSince = 0.0f;
}

//==============================================================================
juce::Rectangle<float> FxScope::pictureArea (int width, int height)
{
    // The picture ends 6 units above the 20-unit button row.
    return { 0.0f, 0.0f, (float) std::max (width, 0), (float) std::max (height - 26, 0) };
}

juce::Rectangle<float> FxScope::iconArea (int width, int height)
{
    // Above the grid's labels and a unit inside the frame, clear of its rounded corners: icons draw
    // up to the edges of their areas, so an area reaching past the frame would cut them off there.
    const auto picture = pictureArea (width, height);
    return picture.withHeight (std::max (picture.getHeight() - 12.0f, 0.0f)).reduced (1.0f);
}

void FxScope::paint (juce::Graphics& g)
{
    const auto area = pictureArea (getWidth(), getHeight());
    juce::Path frameShape;
    frameShape.addRoundedRectangle (area, pictureCorner);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (frameShape);
        // The layer paints the rest itself.
        if (picture.isVisible())
            g.excludeClipRegion (picture.getBounds());
        if (! g.isClipEmpty())
            paintPicture (g);
    }
    g.setColour (juce::Colour (0xff2a2c36));
    g.strokePath (frameShape, juce::PathStrokeType (1.0f));
}

void FxScope::paintPicture (juce::Graphics& g) const
{
    const auto box = pictureArea (getWidth(), getHeight());
    const float w = box.getWidth(), h = box.getHeight();
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // What moves stays inside the part that frames repaint; the edge round it holds still.
    const auto moving = [&] { g.reduceClipRegion (picture.getBounds().reduced (movingInset())); };

    juce::Graphics::ScopedSaveState state (g);
    if (mode == sonogramMode)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (0.0f, 0.0f, w, h);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        // The rows from the write row on are the older part, drawn first; rows before it below.
        const float older = (float) (sonogramRows - sonogramRow) * h / (float) sonogramRows;
        const auto drawRows = [&] (int firstRow, int rowCount, float top, float height) {
            if (rowCount <= 0 || height <= 0.0f)
                return;
            juce::Graphics::ScopedSaveState rowsState (g);
            g.reduceClipRegion (juce::Rectangle<float> (0.0f, top, w, height).getSmallestIntegerContainer());
            const float sy = height / (float) rowCount;
            g.drawImageTransformed (sonogram, juce::AffineTransform::translation (0.0f, (float) -firstRow)
                                                  .scaled (w / (float) columns, sy)
                                                  .translated (0.0f, top));
        };
        {
            juce::Graphics::ScopedSaveState rows (g);
            moving();
            drawRows (sonogramRow, sonogramRows - sonogramRow, 0.0f, older);
            drawRows (0, sonogramRow, older, h - older);
        }
        paintGrid (g, { 0.0f, 0.0f, w, h }, 0.6f);
        moving();
    }
    else
    {
        {
            // The spectrum's own picture covers the moving part whole.
            juce::Graphics::ScopedSaveState rim (g);
            if (mode == spectrumMode)
                g.excludeClipRegion (picture.getBounds().reduced (movingInset()));
            if (! g.isClipEmpty())
                drawStill (g, w, h, scale);
        }
        moving();
        if (mode == levelMode)
            paintLevels (g, w, h);
        else if (mode == spectrumMode)
            paintSpectrum (g, w, h, scale);
    }

    if (icon != nullptr)
    {
        // The icon holds still over a moving picture far more often than it moves: it is drawn
        // again only when it moves, and laid over the picture from its own pixels.
        const int pixelWidth = (int) std::ceil (w * scale), pixelHeight = (int) std::ceil (h * scale);
        if (pixelWidth > 0 && pixelHeight > 0
            && (iconPicture.getWidth() != pixelWidth || iconPicture.getHeight() != pixelHeight || iconScale != scale))
        {
            iconPicture = juce::Image (juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType());
            iconScale = scale;
            juce::Graphics ig (iconPicture);
            ig.addTransform (juce::AffineTransform::scale (scale));
            icon->paint (ig, iconArea (getWidth(), getHeight()), accent);
        }
        drawPixels (g, iconPicture, scale);
    }
}

const juce::Image& FxScope::stillPicture (float w, float h, float scale) const
{
    const int pixelWidth = (int) std::ceil (w * scale), pixelHeight = (int) std::ceil (h * scale);
    if (pixelWidth <= 0 || pixelHeight <= 0)
        still = {};
    else if (still.getWidth() != pixelWidth || still.getHeight() != pixelHeight || stillScale != scale || stillMode != mode)
    {
        still = juce::Image (juce::Image::RGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType());
        stillScale = scale;
        stillMode = mode;
        juce::Graphics sg (still);
        sg.addTransform (juce::AffineTransform::scale (scale));
        if (mode == levelMode)
            paintLevelGrid (sg, w, h);
        else
            paintGrid (sg, { 0.0f, 0.0f, w, h }, 1.0f);
    }
    return still;
}

// An image of the display's own pixels, laid on them one to one.
void FxScope::drawPixels (juce::Graphics& g, const juce::Image& image, float scale)
{
    if (image.isNull())
        return;
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}

void FxScope::drawStill (juce::Graphics& g, float w, float h, float scale) const
{
    // The grid's lines and labels cost more to draw on every frame than the copy does.
    drawPixels (g, stillPicture (w, h, scale), scale);
}

void FxScope::paintGrid (juce::Graphics& g, juce::Rectangle<float> area, float alpha) const
{
    static constexpr std::pair<float, const char*> marks[] = { { 50.0f, "50" },   { 100.0f, "100" }, { 200.0f, "200" },
                                                                 { 500.0f, "500" }, { 1000.0f, "1k" }, { 2000.0f, "2k" },
                                                                 { 5000.0f, "5k" }, { 10000.0f, "10k" } };
    const int a = std::min (255, (int) std::lround (alpha * 255.0f));
    g.setFont (baseFont (8.0f, false));
    for (const auto& [f, label] : marks)
    {
        const float x = area.getX() + area.getWidth() * std::log (f / 20.0f) / std::log (1000.0f);
        g.setColour (withAlphaByte (gridLine, a));
        g.fillRect (x - 0.5f, area.getY(), 1.0f, area.getHeight());
        g.setColour (withAlphaByte (gridLabel, a));
        g.drawText (label, juce::Rectangle<float> (x - 14.0f, area.getBottom() - 11.0f, 28.0f, 10.0f),
                    juce::Justification::centred, false);
    }
}

void FxScope::paintLevelGrid (juce::Graphics& g, float w, float h) const
{
    const float lh = std::max (h - 12.0f, 0.0f);
    g.setFont (baseFont (8.0f, false));
    static constexpr std::pair<float, const char*> levels[] = { { 0.2f, "-12" }, { 0.4f, "-24" }, { 0.6f, "-36" }, { 0.8f, "-48" } };
    for (const auto& [f, label] : levels)
    {
        const float y = f * lh;
        g.setColour (withAlphaByte (gridLine, 255));
        g.fillRect (0.0f, y - 0.5f, w, 1.0f);
        g.setColour (withAlphaByte (gridLabel, 255));
        g.drawText (label, juce::Rectangle<float> (3.0f, y - 10.0f, 24.0f, 9.0f), juce::Justification::centredLeft, false);
    }
    for (int k = 1; k <= 4; ++k)
    {
        const float x = w - (float) k * w / 5.0f;
        g.setColour (withAlphaByte (gridLine, 255));
        g.fillRect (x - 0.5f, 0.0f, 1.0f, h);
        g.setColour (withAlphaByte (gridLabel, 255));
        g.drawText ("-" + juce::String (k) + " s", juce::Rectangle<float> (x - 14.0f, h - 11.0f, 28.0f, 10.0f),
                    juce::Justification::centred, false);
    }
}

void FxScope::paintLevels (juce::Graphics& g, float w, float h) const
{
    const float lh = std::max (h - 12.0f, 0.0f);
    const auto lineOf = [&] (const std::array<float, levelColumns>& history) {
        juce::Path line;
        for (int i = 0; i < levelColumns; ++i)
        {
            const float x = ((float) i + 0.5f) * w / (float) levelColumns;
            const float y = juce::jlimit (0.0f, 1.0f, history[(size_t) ((historyPos + i) % levelColumns)] / -60.0f) * lh;
            if (i == 0)
                line.startNewSubPath (x, y);
            else
                line.lineTo (x, y);
        }
        return line;
    };
    const auto peakLine = lineOf (peakHistory);
    fillAndLine (g, peakLine, w, lh, juce::Colour (0x1fc8ccd8), juce::Colour (0x08c8ccd8));
    fillAndLine (g, lineOf (rmsHistory), w, lh, juce::Colour (0x29c8ccd8), juce::Colour (0x0dc8ccd8));
    g.setColour (juce::Colour (0x61c8ccd8));
    g.strokePath (peakLine, juce::PathStrokeType (0.9f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

bool FxScope::layStillSpectrum (float scale) const
{
    const auto box = pictureArea (getWidth(), getHeight());
    const float w = box.getWidth(), h = box.getHeight();
    if (scale <= 0.0f || still.isNull() || stillScale != scale || stillMode != mode
        || still.getWidth() != (int) std::ceil (w * scale) || still.getHeight() != (int) std::ceil (h * scale))
        return false;
    auto& pixels = *spectrumPixels;
    if (spectrumBase != still.getPixelData())
    {
        spectrumBase = still.getPixelData();
        pixels.start (still, h * scale);
    }
    std::array<juce::Point<float>, columns> points;
    for (int i = 0; i < columns; ++i)
        points[(size_t) i] = juce::Point<float> (((float) i + 0.5f) * w / (float) columns,
                                                 (1.0f - juce::jlimit (0.0f, 1.0f, (spectrum[(size_t) i] + 96.0f) / 90.0f)) * h)
                           * scale;
    pixels.render (still, points.data(), columns, w * scale, 0.45f * scale);
    pixels.current = true;
    return true;
}

void FxScope::paintSpectrum (juce::Graphics& g, float w, float h, float scale) const
{
    if (stillPicture (w, h, scale).isNull())
        return;
    if ((! spectrumPixels->current || spectrumBase != still.getPixelData()) && ! layStillSpectrum (scale))
        return;
    drawPixels (g, spectrumPixels->target, scale);
}
} // namespace tolvar::ui
