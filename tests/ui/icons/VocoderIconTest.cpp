#include "effects/VocoderCore.h"
#include "ui/icons/VocoderIcon.h"

#include "icons/IconTypeRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr float frame = 1.0f / 60.0f;

TEST (VocoderIcon, FourPackedFloatsUnpackIntoSixteenLevels)
{
    std::array<int, 16> codes {};
    for (size_t b = 0; b < codes.size(); ++b)
        codes[b] = (int) (b * 4);   // 0, 4, ... 60
    const auto packed = VocoderCore::packColumns (codes);
    EXPECT_EQ (VocoderCore::unpackColumns (packed), codes);
    const auto levels = VocoderIcon::decode (packed);
    for (size_t b = 0; b < 16; ++b)
        EXPECT_NEAR (levels[b], std::clamp ((float) (codes[b] - 12) / 36.0f, 0.0f, 1.0f), 1e-6f) << b;

    // The top value is exact in a float: all four fields at 63.
    for (float top : VocoderIcon::decode ({ 16777215.0f, 16777215.0f, 16777215.0f, 16777215.0f }))
        EXPECT_EQ (top, 1.0f);
    EXPECT_EQ (VocoderCore::unpackColumns ({ 16777215.0f, 0.0f, 0.0f, 0.0f })[3], 63);
    // Out of range or not a number: clamped first.
    const auto odd = VocoderCore::unpackColumns ({ 1.0e9f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 48.0f });
    EXPECT_EQ (odd[0], 63);
    EXPECT_EQ (odd[4], 0);
    EXPECT_EQ (odd[8], 0);
    EXPECT_EQ (odd[12], 48);
}

TEST (VocoderIcon, BarCountsAndTheShiftedPattern)
{
    struct Case
    {
        float choice;
        int bars;
    };
    for (auto c : { Case { 0, 8 }, Case { 1, 12 }, Case { 2, 16 }, Case { 3, 16 }, Case { 4, 16 }, Case { -2, 8 }, Case { 9, 16 } })
        EXPECT_EQ (VocoderIcon::barCount (c.choice), c.bars) << c.choice;

    // +12 semitones over 120 Hz to 7.5 kHz (5.97 octaves) moves 16 bars' pattern 2.68 bars right.
    VocoderIcon::Levels levels {};
    levels[0] = 1.0f;
    const float shift = 16.0f / std::log2 (7500.0f / 120.0f);
    EXPECT_EQ (VocoderIcon::barLevel (levels, 16, 0, shift), 0.0f);
    EXPECT_EQ (VocoderIcon::barLevel (levels, 16, 1, shift), 0.0f);
    EXPECT_NEAR (VocoderIcon::barLevel (levels, 16, 2, shift), 0.318f, 1e-3f);
    EXPECT_EQ (VocoderIcon::barLevel (levels, 16, 0, 0.0f), 1.0f);
    EXPECT_EQ (VocoderIcon::barLevel (levels, 16, 15, -20.0f), 0.0f);   // shifted out of the bands: stubs
}

TEST (VocoderIcon, BarsFollowTheLiveFeedAndCrossfadeTheirCount)
{
    test::IconTypeRig rig ({ pid::Vocoder });
    rig.set (pid::Vocoder, "bands", 0.0f);
    auto icon = rig.make (pid::Vocoder);
    auto& vocoder = dynamic_cast<VocoderIcon&> (*icon);
    EXPECT_EQ (vocoder.count.to, 8);
    EXPECT_FALSE (vocoder.advance (frame));   // no feed has moved yet

    std::array<int, 16> codes {};
    codes.fill (48);
    const auto packed = VocoderCore::packColumns (codes);
    for (int k = 0; k < 4; ++k)
        rig.readouts().set (k, packed[(size_t) k]);
    EXPECT_TRUE (vocoder.advance (frame));
    for (int i = 0; i < 14; ++i)
        vocoder.advance (frame);
    for (float level : vocoder.levels)
        EXPECT_NEAR (level, 1.0f, 1e-6f);
    // Unchanged for 16 frames: the bars drop to their stubs.
    vocoder.advance (frame);
    EXPECT_EQ (vocoder.levels[0], 1.0f);
    EXPECT_TRUE (vocoder.advance (frame));
    EXPECT_LT (vocoder.levels[0], 1.0f);
    test::settle (vocoder);
    for (float level : vocoder.levels)
        EXPECT_EQ (level, 0.0f);

    rig.set (pid::Vocoder, "bands", 2.0f);
    EXPECT_TRUE (vocoder.advance (frame));
    EXPECT_EQ (vocoder.count.from, 8);
    EXPECT_EQ (vocoder.count.to, 16);
    EXPECT_EQ (test::settle (vocoder), 9);   // 160 ms at 60 frames a second

    // Slot 9 has no feed: stubs only, never live.
    auto lost = rig.make (pid::Vocoder, 9);
    EXPECT_FALSE (lost->advance (frame));
}
} // namespace
} // namespace tolvar::ui
