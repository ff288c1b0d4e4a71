/*
 * Paints still pictures of effects: a lookup in a table of drawing functions, or a filter curve
 * computed from a few constants per type. The table is filled by the icon groups on first use and
 * then shared by all later calls. Both functions set the colour first, as the pen draws with what
 * the graphics context holds.
 */
#include "ui/icons/StaticIcons.h"

#include "ui/icons/IconPen.h"

namespace tolvar::ui
{
namespace
{
    const icons::DrawTable& drawings()
    {
        static const auto table = [] {
            // The braces start all entries as null, which drawEffectIcon relies on to skip types
            // without a picture.
            icons::DrawTable t {};
            icons::addEqAndFilterIcons (t);
            icons::addDynamicsIcons (t);
            icons::addDistortionIcons (t);
            icons::addSpectralIcons (t);
            icons::addTimeIcons (t);
            icons::addModulationIcons (t);
            return t;
        }();
        return table;
    }
} // namespace

void drawEffectIcon (juce::Graphics& g, pid::EffectType type, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    // Unsigned, so that a negative type becomes a huge index and the single size test rejects it
    // too.
    const auto index = static_cast<unsigned int> (type);
    if (index >= drawings().size() || drawings()[index] == nullptr)
        return;
    drawings()[index] (icons::Pen (g, area));
}

void drawFilterShapeIcon (juce::Graphics& g, pid::EffectType type, int shape, juce::Rectangle<float> area,
                          juce::Colour colour)
{
    struct Response
    {
        float A, sigma, S;
    };
    // Types outside the four cases still get a curve, with a first constant of 0.
    const auto response = [type]() -> Response {
        switch (type)
        {
            case pid::FilterLadder:    return { 0.18f, 0.07f, 1.0f };
            case pid::FilterDiode:     return { 0.3f, 0.04f, 1.0f };
            case pid::FilterSallenKey: return { 0.1f, 0.06f, 0.8f };
            case pid::Filter101:       return { 0.25f, 0.05f, 1.8f };
            default:                   return { 0.0f, 0.06f, 1.0f };
        }
    }();
    g.setColour (colour);
    const icons::Pen pen (g, area);
    pen.curve ([r = response, shape] (float x) {
        return shape == 0 ? icons::lowPass (x, r.A, r.sigma, r.S)
             : shape == 2 ? icons::highPass (x, r.A, r.sigma, r.S)
                          : icons::bandPass (x, r.A, r.sigma, r.S);
    }, 0.05f, 0.95f);
}
} // namespace tolvar::ui
