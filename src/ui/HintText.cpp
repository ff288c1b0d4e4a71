/*
 * Shows one line of text with its leading name in bold and scrolls it sideways when the layout is
 * wider than the component. setText() rebuilds the layout, restartScroll() notes the start time
 * and decides whether the timer runs, and paint() works out the offset from the elapsed time, so
 * the timer merely asks for repaints.
 */
#include "ui/HintText.h"

#include "ui/Clock.h"
#include "ui/Fonts.h"

namespace tolvar::ui
{
namespace
{
constexpr float pixelsPerSecond = 28.0f;
constexpr double pauseBeforeMs = 1200.0, pauseAfterMs = 1600.0;
} // namespace

HintText::HintText()
{
    setInterceptsMouseClicks (false, false);
}

// The earliest separator wins: "Cutoff (Hz): tone" finds " (" at 6 and ": " at 11 and returns 6.
// Without a match the result is -1.
int HintText::nameLength (const juce::String& s)
{
    int best = -1;
    for (const char* separator : { ": ", " (", ". " })
    {
        const auto i = s.indexOf (separator);
        if (i >= 1 && i <= 40 && (best < 0 || i < best))
            best = i;
    }
    return best;
}

float HintText::scrollOffset (float L, float w, double elapsedMs)
{
    // With 28 pixels too many, the travel takes 1000 ms and the cycle 3800 ms. At 1700 ms the line
    // has moved for 500 ms, so the offset is 14.
    const auto over = std::max (0.0f, L - std::max (w, 0.0f));
    if (over == 0.0f)
        return 0.0f;
    const auto cycle = (double) over * 1000.0 / pixelsPerSecond + pauseBeforeMs + pauseAfterMs;
    const auto t = std::fmod (std::max (0.0, elapsedMs), cycle);
    return juce::jlimit (0.0f, over, (float) ((t - pauseBeforeMs) * pixelsPerSecond / 1000.0));
}

void HintText::setText (const juce::String& newText)
{
    const auto cleaned = newText.replaceCharacters ("\r\n\t", "   ").trim();
    if (cleaned == text)
    {
        // The same text keeps a running scroll going. The timer stops while the line is hidden, so
        // an overlong line that shows again starts afresh here.
        if (! isTimerRunning() && getWidth() > 0 && layout.getWidth() > (float) getWidth() && isShowing())
        {
            scrollStart = clock::nowMs();
            startTimer (33);
            repaint();
        }
        return;
    }
    text = cleaned;

    const auto plain = baseFont (12.0f, false), bold = baseFont (12.0f, true);
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centredLeft);
    const auto k = nameLength (text);
    if (k > 0)
    {
        attributed.append (text.substring (0, k), bold, juce::Colour (0xffdadadc));
        attributed.append (text.substring (k), plain, juce::Colour (0xd9dadadc));
    }
    else
    {
        attributed.append (text, plain, juce::Colour (0xd9dadadc));
    }
    layout.createLayout (attributed, 100000.0f);
    restartScroll();
}

void HintText::restartScroll()
{
    scrollStart = clock::nowMs();
    if (isShowing() && getWidth() > 0 && layout.getWidth() > (float) getWidth())
        startTimer (33);
    else
        stopTimer();
    repaint();
}

void HintText::timerCallback()
{
    if (isShowing())
        repaint();
    else
        stopTimer();
}

void HintText::paint (juce::Graphics& g)
{
    if (text.isEmpty() || getWidth() <= 0)
        return;
    const auto L = layout.getWidth(), w = (float) getWidth();
    const auto offset = scrollOffset (L, w, clock::nowMs() - scrollStart);
    layout.draw (g, { -offset, 0.0f, std::max ({ L + 1.0f, w, 0.0f }), (float) getHeight() });
}
} // namespace tolvar::ui
