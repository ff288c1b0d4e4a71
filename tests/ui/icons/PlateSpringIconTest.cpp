/*
 * Checks how the plate and spring icons turn their knobs into the medium of a wave field, and that
 * a struck field comes back to rest. The medium tests compare travel time, decay, dispersion and
 * damping through expectMedium. The last test drives both icons through their shared WaveIcon
 * base, with a peak level as the strike and advance as the clock.
 */
#include "ui/icons/PlateIcon.h"
#include "ui/icons/SpringIcon.h"

#include "effects/Plate.h"
#include "support/IconRig.h"

#include <gtest/gtest.h>

#include <map>

namespace tolvar::ui
{
namespace
{
void expectMedium (const WaveIcon::Medium& m, const WaveIcon::Medium& e, const juce::String& label)
{
    EXPECT_NEAR (m.halfPeriod, e.halfPeriod, 1e-4f) << label;
    EXPECT_NEAR (m.decaySeconds, e.decaySeconds, 1e-4f) << label;
    EXPECT_NEAR (m.dispersion, e.dispersion, 1e-6f) << label;
    EXPECT_NEAR (m.highDamping, e.highDamping, 1e-5f) << label;
}

TEST (PlateIcon, TheMediumFollowsThePlatesOwnLossAtOneKilohertz)
{
    for (int model = 0; model < 5; ++model)
        for (float decay : { 0.0f, 0.2f, 0.5f, 0.8f, 0.99f })
        {
            const float loss = PlateEffect::lossDbPerSecond (model, decay, 1000.0f);
            // The time to lose 60 dB, held to 0.6 to 12 s. A loss of 40 dB per second gives 1.5 s,
            // and a third of that, 0.5 s, would be the travel, but model 0 caps it at 0.475.
            const float t = std::clamp (std::min (60.0f, 60.0f / std::max (loss, 1.0f)), 0.6f, 12.0f);
            const float cap = 0.5f * PlateIcon::sizes[(size_t) model] + 0.2f;
            expectMedium (PlateIcon::plateMedium (model, decay), { std::min (t / 3.0f, cap), t, 0.7f, PlateIcon::darks[(size_t) model] },
                          juce::String (model) + " at " + juce::String (decay));
        }

    // The longest decay: 60 s, held at 12 s, and the travel at the model's cap.
    const float caps[] = { 0.475f, 0.5f, 0.575f, 0.425f, 0.525f };
    // A third of 12 s is 4 s, far above any of the caps, so the cap alone decides the travel here.
    for (int model = 0; model < 5; ++model)
        expectMedium (PlateIcon::plateMedium (model, 0.995f), { caps[model], 12.0f, 0.7f, PlateIcon::darks[(size_t) model] },
                      "model " + juce::String (model));
}

TEST (PlateIcon, ModelAndPreDelayFromTheirRawValues)
{
    test::IconRig rig (pid::Plate);
    auto icon = rig.makeAs<PlateIcon>();
    ASSERT_NE (icon, nullptr);
    // The icon reads through a pointer to this local, so each store below shows in the next
    // model() call without a new icon.
    std::atomic<float> plate { 7.3f };
    icon->plateRaw = &plate;
    EXPECT_EQ (icon->model(), 4);
    plate = -2.0f;
    EXPECT_EQ (icon->model(), 0);
    plate = 2.9f;
    // The value is truncated, not rounded, and then held to 0 to 4.
    EXPECT_EQ (icon->model(), 2);
    icon->plateRaw = nullptr;
    EXPECT_EQ (icon->model(), 4);   // no parameter: Classic

    // The knob is held to 0 to 1 and spans a quarter of a second: 0.4 * 0.25 = 0.1.
    for (auto [value, seconds] : { std::pair { 0.4f, 0.1f }, { 1.5f, 0.25f }, { -0.2f, 0.0f } })
    {
        rig.modulate ("preDelay", value);
        EXPECT_NEAR (rig.makeAs<PlateIcon>()->preDelaySeconds(), seconds, 1e-6f) << value;
    }
}

TEST (SpringIcon, TheMediumOfTheSpring)
{
    const struct
    {
        std::map<juce::String, float> values;
        WaveIcon::Medium medium;
    } cases[] = {
        { { { "decay", 2 }, { "tone", 4000 }, { "drip", 0.8f }, { "length", 0.5f } }, { 0.425f, 2.1016f, -0.8f, 0.08f } },
        { { { "decay", 0.3f } }, { 0.2f, 0.6f, -0.8f, 0.08f } },
        { { { "decay", 2 }, { "tone", 1000 } }, { 0.425f, 2.1016f, -0.8f, 0.56f } },
        { { { "tone", 2000 } }, { 0.425f, 2.1016f, -0.8f, 0.24f } },
        { { { "tone", 8000 } }, { 0.425f, 2.1016f, -0.8f, 0.0f } },
    };
    // One rig serves all cases, so values carry over: the cases that set only the tone still use
    // the decay of 2 from the case before. Damping follows 0.08 * (8000 / tone - 1), which gives
    // 0.56 at 1000 Hz and 0 at 8000 Hz.
    test::IconRig rig (pid::Spring);
    for (const auto& c : cases)
    {
        for (const auto& [name, value] : c.values)
            rig.set (name, value);
        expectMedium (rig.makeAs<SpringIcon>()->medium(), c.medium, c.values.begin()->first);
    }
    // Modulation past the ranges: the drip and the tone are held in theirs.
    rig.modulate ("drip", -0.3f);
    rig.modulate ("tone", 9500.0f);
    auto icon = rig.makeAs<SpringIcon>();
    EXPECT_EQ (icon->medium().dispersion, 0.0f);
    EXPECT_EQ (icon->medium().highDamping, 0.0f);
    rig.modulate ("drip", 1.4f);
    rig.modulate ("tone", 400.0f);
    icon = rig.makeAs<SpringIcon>();
    // Dispersion is the drip with its sign turned, after the drip is held to 0 to 1; a tone of 400
    // counts as 1000.
    EXPECT_EQ (icon->medium().dispersion, -1.0f);
    EXPECT_EQ (icon->medium().highDamping, 0.56f);
}

TEST (PlateSpringIcons, AStruckFieldRingsDownAndComesToRest)
{
    for (auto type : { pid::Plate, pid::Spring })
    {
        test::IconRig rig (type);
        auto icon = rig.makeAs<WaveIcon>();
        ASSERT_NE (icon, nullptr);
        EXPECT_FALSE (icon->advance (1.0f / 60.0f)) << type;
        rig.peaks()[0] = -3.0f;
        int frames = 0;
        bool struck = false;
        // The first pass sees the strike and later ones silence. The limit is one minute of
        // frames, so a field that never rests fails.
        while (icon->advance (1.0f / 60.0f) && frames < 60 * 60)
        {
            // Noted during the run, because the field is at rest again once the loop ends.
            struck = struck || ! icon->waveField().resting;
            rig.peaks()[0] = -120.0f;
            ++frames;
        }
        EXPECT_TRUE (struck) << type;
        EXPECT_LT (frames, 60 * 60) << type;
        EXPECT_TRUE (icon->waveField().resting) << type;
        EXPECT_FALSE (icon->advance (1.0f / 60.0f)) << type;
    }
}
} // namespace
} // namespace tolvar::ui
