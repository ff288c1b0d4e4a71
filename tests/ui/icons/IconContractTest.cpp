// The contract every registered animated icon keeps, whichever helper wrote it: driven from the
// registry, so a newly registered icon is covered the day it lands.
#include "ui/AnimatedIcon.h"

#include "support/FiniteCheck.h"
#include "support/IconProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tolvar::ui
{
namespace
{
const juce::Colour accent (0xff5aa9ff);
constexpr float frame = 1.0f / 60.0f;
constexpr int margin = 6;

using test::FiniteCheck;

struct Picture
{
    juce::Image image;
    bool finite, withinReach;
};

// The icon painted into an area of the given height (and the slot scope's proportions), with a
// margin of untouched pixels around it.
Picture paintAt (const AnimatedIcon& icon, int height)
{
    const int width = (height * 236 + 94) / 188;
    juce::Image image (juce::Image::ARGB, width + 2 * margin, height + 2 * margin, true);
    FiniteCheck renderer (image);
    {
        juce::Graphics g (renderer);
        icon.paint (g, { (float) margin, (float) margin, (float) width, (float) height }, accent);
    }
    return { image, renderer.finite, renderer.withinReach };
}

int pixelsOutside (const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const bool inside = x >= margin && x < image.getWidth() - margin && y >= margin && y < image.getHeight() - margin;
            n += ! inside && image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
        }
    return n;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

// The picture a host would show after a frame, at a small size: enough to see any change.
juce::Image shownPicture (const AnimatedIcon& icon)
{
    return paintAt (icon, 48).image;
}

struct TypeUnderTest
{
    pid::EffectType type;
    juce::String key;
    std::vector<juce::RangedAudioParameter*> parameters;   // of the type in slot 0
};

std::vector<TypeUnderTest> registeredTypes (test::IconProcessorRig& rig)
{
    std::vector<TypeUnderTest> types;
    for (int t = 1; t <= pid::numEffectTypes; ++t)
    {
        const auto type = (pid::EffectType) t;
        if (rig.icon (type) == nullptr)
            continue;
        TypeUnderTest entry { type, pid::effectKeys[(size_t) t - 1], {} };
        const auto prefix = pid::effectPrefix (0, type);
        for (auto* p : rig.processor.effectParameters.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID.startsWith (prefix))
                entry.parameters.push_back (ranged);
        types.push_back (std::move (entry));
    }
    return types;
}

void setNormalised (test::IconProcessorRig& rig, juce::RangedAudioParameter& p, float normalised)
{
    p.setValueNotifyingHost (normalised);
    if (auto* record = rig.processor.modulation.findRecord (p.paramID))
        record->display = rig.processor.effectParameters.getRawParameterValue (p.paramID)->load();
}

// Icons that keep moving on their own by design while a setting holds: the dub echo's wow sways
// its bars and its frozen loop pulses; a frozen granular cloud keeps spawning.
bool animatesOnItsOwn (test::IconProcessorRig& rig, pid::EffectType type)
{
    const auto raw = [&rig, type] (const char* name) {
        const auto* p = rig.processor.effectParameters.getRawParameterValue (pid::effectPrefix (0, type) + name);
        return p != nullptr ? p->load() : 0.0f;
    };
    switch (type)
    {
        case pid::DubEcho: return raw ("wow") > 0.0f || raw ("freeze") > 0.5f;
        case pid::Granular: return raw ("freeze") > 0.5f;
        default: return false;
    }
}

// Frames until 30 in a row report no change, then 60 more that must all agree: the frame count
// before the quiet run, or -1 when it never came. On every quiet frame the picture must be the one
// the last reported change left, or a host would show a stale picture.
int settle (AnimatedIcon& icon, float dt, int limit, std::vector<std::string>& faults)
{
    auto shown = shownPicture (icon);
    int quiet = 0;
    for (int i = 0; i < limit; ++i)
    {
        if (icon.advance (dt))
        {
            quiet = 0;
            shown = shownPicture (icon);
            continue;
        }
        if (! samePixels (shown, shownPicture (icon)))
        {
            faults.push_back ("frame " + std::to_string (i) + " reported no change but the picture changed");
            return -1;
        }
        if (++quiet == 30)
        {
            for (int k = 0; k < 60; ++k)
                if (icon.advance (dt))
                {
                    faults.push_back ("woke up again " + std::to_string (k) + " frames after settling");
                    return -1;
                }
            return i - 29;
        }
    }
    faults.push_back ("never settled within " + std::to_string (limit) + " frames of " + std::to_string (dt) + " s");
    return -1;
}

// Paints after frames of 0, 1/60 and 0.1 s at the heights of a tile, the thick-line limit on both
// sides and the scope.
void checkPaints (AnimatedIcon& icon, std::vector<std::string>& faults)
{
    for (float dt : { 0.0f, frame, 0.1f })
    {
        icon.advance (dt);
        for (int height : { 24, 80, 81, 188 })
        {
            const auto picture = paintAt (icon, height);
            const auto where = " (dt " + std::to_string (dt) + ", height " + std::to_string (height) + ")";
            if (! picture.finite)
                faults.push_back ("a path that is not finite" + where);
            if (! picture.withinReach)
                faults.push_back ("a shape reaching past a million units" + where);
            if (const int n = pixelsOutside (picture.image); n > 0)
                faults.push_back (std::to_string (n) + " pixels outside the area" + where);
        }
    }
}

void report (const TypeUnderTest& t, const juce::String& state, const std::vector<std::string>& faults)
{
    for (const auto& f : faults)
        ADD_FAILURE() << t.key << " (type " << (int) t.type << ") at " << state << ": " << f;
}

// Each state: the defaults, then both ends of every parameter of the type in turn.
template <typename Check>
void forEachState (test::IconProcessorRig& rig, const TypeUnderTest& t, Check&& check)
{
    rig.reset (0, t.type);
    check (juce::String ("defaults"));
    for (auto* p : t.parameters)
    {
        for (float end : { 0.0f, 1.0f })
        {
            setNormalised (rig, *p, end);
            check (p->paramID.fromLastOccurrenceOf (".", false, false) + (end == 0.0f ? " at its minimum" : " at its maximum"));
        }
        setNormalised (rig, *p, p->getDefaultValue());
    }
}

TEST (IconContract, EveryStatePaintsFinitePathsInsideItsAreaAndSettles)
{
    test::IconProcessorRig rig;
    const auto types = registeredTypes (rig);
    for (const auto& t : types)
        forEachState (rig, t, [&] (const juce::String& state) {
            std::vector<std::string> faults;
            auto icon = rig.icon (t.type);
            checkPaints (*icon, faults);
            if (! animatesOnItsOwn (rig, t.type))
                for (auto [dt, limit] : { std::pair { frame, 1200 }, { 0.1f, 200 } })
                    settle (*icon, dt, limit, faults);
            report (t, state, faults);
        });
    rig.reset (0, pid::None);
}

// Every registered type at its defaults that does not move on its own there, with a new icon.
template <typename Check>
void forEachQuietType (test::IconProcessorRig& rig, Check&& check)
{
    for (const auto& t : registeredTypes (rig))
    {
        rig.reset (0, t.type);
        if (! animatesOnItsOwn (rig, t.type))
            check (t, rig.icon (t.type));
    }
    rig.reset (0, pid::None);
}

TEST (IconContract, AParameterChangeRepaintsAndSettlesAgain)
{
    test::IconProcessorRig rig;
    forEachQuietType (rig, [&] (const TypeUnderTest& t, std::unique_ptr<AnimatedIcon> icon) {
        std::vector<std::string> faults;
        settle (*icon, frame, 1200, faults);
        report (t, "defaults", faults);
        for (auto* p : t.parameters)
            for (float end : { 0.0f, 1.0f, p->getDefaultValue() })
            {
                faults.clear();
                const auto before = shownPicture (*icon);
                setNormalised (rig, *p, end);
                if (animatesOnItsOwn (rig, t.type))
                    continue;
                // A change that shows must be reported on its first frame.
                const bool reported = icon->advance (frame);
                if (! reported && ! samePixels (before, shownPicture (*icon)))
                    faults.push_back ("the first frame after the change reported nothing but the picture changed");
                settle (*icon, frame, 1200, faults);
                if (! reported && ! samePixels (before, shownPicture (*icon)))
                    faults.push_back ("the change showed later without being reported at once");
                report (t, p->paramID.fromLastOccurrenceOf (".", false, false) + " moved to " + juce::String (end), faults);
                if (! faults.empty())
                {
                    // A fresh icon, so one fault is not reported again for every later change.
                    icon = rig.icon (t.type);
                    std::vector<std::string> ignored;
                    settle (*icon, frame, 1200, ignored);
                }
            }
    });
}

// Frames until 30 in a row report no change, without pictures; false when that never came.
bool settleQuietly (AnimatedIcon& icon, int limit = 1200)
{
    for (int i = 0, quiet = 0; i < limit; ++i)
        if ((quiet = icon.advance (frame) ? 0 : quiet + 1) == 30)
            return true;
    return false;
}

// A setting changed while the icon exists shows at once, as an icon made after the change shows it:
// an icon that reads a switch or choice only when one of its knobs moves keeps the old picture.
TEST (IconContract, AnIconFollowsEverySettingChangedAfterItExists)
{
    test::IconProcessorRig rig;
    forEachQuietType (rig, [&] (const TypeUnderTest& t, std::unique_ptr<AnimatedIcon> icon) {
        settleQuietly (*icon);
        for (auto* p : t.parameters)
            for (float end : { 0.0f, 1.0f, p->getDefaultValue() })
            {
                // Whether the setting shows at all is told by icons made before and after it.
                auto earlier = rig.icon (t.type);
                const bool settled = settleQuietly (*earlier);
                const auto before = shownPicture (*icon), shownEarlier = shownPicture (*earlier);
                setNormalised (rig, *p, end);
                if (animatesOnItsOwn (rig, t.type))
                    continue;
                auto fresh = rig.icon (t.type);
                if (! settled || ! settleQuietly (*icon) || ! settleQuietly (*fresh))
                    continue;   // the settling contract reports it
                if (samePixels (shownPicture (*icon), before) && ! samePixels (shownPicture (*fresh), shownEarlier))
                {
                    ADD_FAILURE() << t.key << " (type " << (int) t.type << "): " << p->paramID.fromLastOccurrenceOf (".", false, false)
                                  << " moved to " << end << " does not show until the icon is made again";
                    icon = std::move (fresh);
                }
            }
    });
}

// The live feeds (the slot's input level and its readouts) move for a second, then stop as they do
// when the input falls silent or the slot is switched off: every frame whose picture changes says
// so, and the icon settles.
TEST (IconContract, AnIconLetsGoOfItsLiveFeedsWhenTheyStop)
{
    test::IconProcessorRig rig;
    forEachQuietType (rig, [&] (const TypeUnderTest& t, std::unique_ptr<AnimatedIcon> icon) {
        for (int i = 0; i < 60; ++i)
        {
            const float swing = std::sin (0.37f * (float) i);
            rig.levels (0, -12.0f + 10.0f * swing, -14.0f + 10.0f * swing);
            for (int r = 0; r < SlotReadouts::size; ++r)
                rig.readout (0, r, (float) (i % 7) * 0.1f + (float) r + 0.5f * swing);
            icon->advance (frame);
        }
        rig.levels (0, -120.0f, -120.0f);
        std::vector<std::string> faults;
        settle (*icon, frame, 1200, faults);
        report (t, "live feeds stopped", faults);
        for (int r = 0; r < SlotReadouts::size; ++r)
            rig.readout (0, r, 0.0f);
    });
}

TEST (IconContract, TheSameInputsGiveTheSamePixels)
{
    test::IconProcessorRig rig;
    for (const auto& t : registeredTypes (rig))
        forEachState (rig, t, [&] (const juce::String& state) {
            auto a = rig.icon (t.type), b = rig.icon (t.type);
            for (float dt : { frame, 0.0f, 0.1f, frame, frame })
            {
                a->advance (dt);
                b->advance (dt);
            }
            for (int height : { 24, 188 })
                if (! samePixels (paintAt (*a, height).image, paintAt (*b, height).image))
                    ADD_FAILURE() << t.key << " (type " << (int) t.type << ") at " << state << ": two icons differ at height " << height;
        });
}

// What a host, a state or the audio side can hand the editor instead of a number in range.
constexpr float notNumbers[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 1.0e30f };

// Everything the audio side publishes for the slot: its levels, its readouts, the host's tempo and
// position, and the final, display and stereo values of the type's parameters.
void feedLive (test::IconProcessorRig& rig, const TypeUnderTest& t, float v)
{
    rig.levels (0, v, v);
    for (int r = 0; r < SlotReadouts::size; ++r)
        rig.readout (0, r, v);
    rig.processor.tempo.bpm = (double) v;
    rig.processor.tempo.ppq = (double) v;
    for (auto* p : t.parameters)
        if (auto* record = rig.processor.modulation.findRecord (p->paramID))
            for (auto* published : { &record->value, &record->display, &record->left, &record->right })
                published->store (v);
}

// The tree's raw values themselves, as a host or a state that got past the parameters' checks would leave them.
void feedRaw (test::IconProcessorRig& rig, const TypeUnderTest& t, float v)
{
    for (auto* p : t.parameters)
        rig.processor.effectParameters.getRawParameterValue (p->paramID)->store (v);
}

// Everything fed back to what a running slot at its defaults publishes.
void feedSane (test::IconProcessorRig& rig, const TypeUnderTest& t)
{
    feedLive (rig, t, 0.0f);
    for (auto* p : t.parameters)
    {
        const float plain = p->convertFrom0to1 (p->getDefaultValue());
        rig.processor.effectParameters.getRawParameterValue (p->paramID)->store (plain);
        if (auto* record = rig.processor.modulation.findRecord (p->paramID))
            for (auto* published : { &record->value, &record->display, &record->left, &record->right })
                published->store (plain);
    }
    rig.levels (0, -120.0f, -120.0f);
    rig.processor.tempo.bpm = 120.0;
    rig.processor.tempo.ppq = 0.0;
}

// Icons that see such values arrive, and icons made while they stand, go on advancing and painting
// finite shapes inside their area at every size: no conversion of them to an index or count is
// undefined (the sanitizer build checks), and no frame loops for as long as a value is large. Once
// the values are sane again, 2 s later both draw sane shapes again: no smoothing state keeps a NaN.
TEST (IconContract, LiveFeedsAndSettingsThatAreNoNumbersStillAdvanceAndPaint)
{
    test::IconProcessorRig rig;
    for (const auto& t : registeredTypes (rig))
        for (const bool raw : { false, true })
            for (const float bad : notNumbers)
            {
                rig.reset (0, t.type);
                auto before = rig.icon (t.type);
                before->advance (frame);
                (raw ? feedRaw : feedLive) (rig, t, bad);
                auto during = rig.icon (t.type);
                const auto state = juce::String (raw ? "raw values of " : "live values of ") + juce::String (bad);
                std::vector<std::string> faults;
                for (auto* icon : { before.get(), during.get() })
                    checkPaints (*icon, faults);
                report (t, state, faults);

                feedSane (rig, t);
                faults.clear();
                for (auto* icon : { before.get(), during.get() })
                {
                    for (int i = 0; i < 120; ++i)
                        icon->advance (frame);
                    checkPaints (*icon, faults);
                }
                report (t, "2 s after " + state, faults);
            }
    rig.reset (0, pid::None);
}
} // namespace
} // namespace tolvar::ui
