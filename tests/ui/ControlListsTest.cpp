/*
 * Checks the lists of controls that entriesForSlot builds for each effect type against the
 * parameters of a real processor, and the small filter pictures that some entries draw. One
 * processor is built for the whole suite, and its hidden parameter tree is the reference for ids,
 * parameter kinds and coverage. The lists come from a slot, a type and a wide flag, so the later
 * tests compare lists with each other or with tables of expected fields. The picture tests render
 * an entry's picture and a direct filterGlyph drawing into equal small images and compare the
 * pixels. The last test needs no processor and checks the response curve at points with known
 * decibel values.
 */
#include "PluginProcessor.h"
#include "ui/ControlLists.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tolvar
{
namespace
{
using ui::ControlEntries;
using ui::entriesForSlot;

// The processor is static, so the tests of this suite share one instance and must leave its state
// alone. The tests here only read from it.
class ControlLists : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { processor = new TolvarAudioProcessor(); }
    static void TearDownTestSuite()
    {
        // The pointer is cleared as well, so nothing is left pointing at the deleted processor
        // when the suite ends.
        delete processor;
        processor = nullptr;
    }

    // Dereferences the shared processor, so it may be called only between suite set-up and
    // tear-down.
    static juce::AudioProcessorValueTreeState& tree() { return processor->effectParameters; }

    // The names of every parameter of the hidden tree under a prefix, in creation order.
    static juce::StringArray namesUnder (const juce::String& prefix)
    {
        juce::StringArray names;
        // getParameters returns the base parameter type, which has no paramID, so the cast to
        // RangedAudioParameter is needed before the prefix can be compared. Parameters of other
        // kinds are passed over.
        for (auto* p : tree().processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                if (ranged->paramID.startsWith (prefix))
                    names.add (ranged->paramID.substring (prefix.length()));
        return names;
    }

    static inline TolvarAudioProcessor* processor = nullptr;
};

// Ids contain the slot number, so with a slot other than 0 a list that ignored its slot argument
// would fail the prefix check.
constexpr int slot = 3;

TEST_F (ControlLists, EveryTypeNamesRealParametersOnPagesWithoutGaps)
{
    // The echo chamber shows its wobble depth on the first page and again among the wobble controls.
    const std::map<int, juce::StringArray> allowedTwice { { pid::EchoChamber, { "wobDepth" } } };
    // Parts that promise every parameter a control, and the parameters they leave out.
    std::map<int, juce::StringArray> fullCoverage;
    // These types exempt only "enabled", which the loop below forbids in every list. A type that
    // is absent from the map gets the other checks but no coverage check.
    for (int t : { pid::Comp, pid::Sat, pid::Crush, pid::Utility, pid::Tape, pid::Transient, pid::Gain, pid::Pan,
                   pid::Compress, pid::Gate, pid::MidiCC, pid::Multiband, pid::Wavefolder, pid::Limiter, pid::Clipper,
                   pid::Duck, pid::Overload, pid::Distortion, pid::Loudness, pid::Noise, pid::Magnetic, pid::Wobble,
                   pid::ToneEQ, pid::Pummel, pid::Valve, pid::Slow, pid::Reverse, pid::Varispeed, pid::DubEcho,
                   pid::Spring, pid::Shuffle, pid::Rotary, pid::Vinyl, pid::Octaver, pid::Ensemble })
        fullCoverage[t] = { "enabled" };
    fullCoverage[pid::TwinFilter] = { "enabled", "envelope", "freqMod1", "resMod1", "levelMod1", "freqMod2", "resMod2", "levelMod2" };

    // Types count from 1 here because effectKeys is indexed with type - 1, so type 1 reads entry
    // 0.
    for (int type = 1; type <= pid::numEffectTypes; ++type)
        for (bool wide : { false, true })
        {
            SCOPED_TRACE (juce::String (pid::effectKeys[(size_t) type - 1]) + (wide ? " wide" : " normal"));
            const auto prefix = pid::effectPrefix (slot, (pid::EffectType) type);
            const auto list = entriesForSlot (slot, (pid::EffectType) type, wide);
            // This must be an ASSERT: the page checks after the loop dereference the first and
            // last page, which an empty list would not have.
            ASSERT_FALSE (list.empty());
            std::set<juce::String> seen;
            std::set<int> pages;
            for (const auto& e : list)
            {
                SCOPED_TRACE (e.id);
                // The name is later cut off by prefix length alone, which gives the right name
                // only if the id really starts with the prefix.
                ASSERT_TRUE (e.id.startsWith (prefix));
                auto* parameter = tree().getParameter (e.id);
                ASSERT_NE (parameter, nullptr);
                const bool onOff = dynamic_cast<SnappedBool*> (parameter) != nullptr;
                const bool choice = dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr;
                EXPECT_TRUE (onOff || choice || dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr);
                // An entry with exactly two segments must sit on an on/off parameter; any other
                // segment count passes here.
                EXPECT_TRUE (e.segments.size() != 2 || onOff);
                EXPECT_TRUE (! e.picture || choice);
                // An empty liveValueId means the entry follows no other parameter. A filled one
                // must name an existing choice parameter, since the cast yields null for a missing
                // or different one.
                EXPECT_TRUE (e.liveValueId.isEmpty()
                             || dynamic_cast<juce::AudioParameterChoice*> (tree().getParameter (e.liveValueId)) != nullptr);
                EXPECT_NE (e.id, prefix + "enabled");
                const auto name = e.id.substring (prefix.length());
                const auto twiceOk = allowedTwice.count (type) != 0 && allowedTwice.at (type).contains (name);
                // insert reports false for an id already in the set, so a repeat fails unless the
                // type lists that name in allowedTwice.
                EXPECT_TRUE (seen.insert (e.id).second || twiceOk);
                pages.insert (e.page);
            }
            // The set is sorted and holds each page once, so starting at 0 and ending at size - 1
            // proves there is no gap. Pages 0, 1 and 3 would give size 3 and last page 3 instead
            // of 2, and fail.
            EXPECT_EQ (*pages.begin(), 0);
            EXPECT_EQ (*pages.rbegin(), (int) pages.size() - 1);
            if (auto it = fullCoverage.find (type); it != fullCoverage.end())
            {
                const auto names = namesUnder (prefix);
                // Requires a parameter besides one such as "enabled". If the prefix matched
                // nothing, the loop below would have no names to check and would pass.
                ASSERT_GT (names.size(), 1);
                for (const auto& name : names)
                {
                    EXPECT_TRUE (it->second.contains (name) || seen.count (prefix + name) == 1) << "no control for " << name;
                }
            }
        }
}

// Strips the prefix from each id and keeps list order, so lists of different types can be compared
// by name. An id without the prefix becomes an empty string.
juce::StringArray namesOf (const ControlEntries& list, const juce::String& prefix)
{
    juce::StringArray names;
    for (const auto& e : list)
        names.add (e.id.fromFirstOccurrenceOf (prefix, false, false));
    return names;
}

TEST_F (ControlLists, SharedListsDifferOnlyInTheirKeyAndThePhaserAddsTwo)
{
    const auto names = [] (pid::EffectType t) { return namesOf (entriesForSlot (slot, t, false), pid::effectPrefix (slot, t)); };
    // StringArray equality includes order, so the types of a group must show the same names in the
    // same sequence. Each is compared with the first of its group.
    for (auto group : { std::vector<pid::EffectType> { pid::FilterClean, pid::FilterLadder, pid::FilterDiode, pid::FilterSallenKey, pid::Filter101 },
                        std::vector<pid::EffectType> { pid::LowShelf, pid::Bell, pid::HighShelf },
                        std::vector<pid::EffectType> { pid::Chorus, pid::Flanger } })
        for (auto t : group)
            EXPECT_EQ (names (t), names (group.front()));

    auto modulation = names (pid::Chorus);
    // Both inserts go just before the last name. With six chorus names, "stages" lands at index 5,
    // then "center" at index 6, and the old last name moves to index 7. Swapping the two lines
    // would swap the expected order.
    modulation.insert (modulation.size() - 1, "stages");
    modulation.insert (modulation.size() - 1, "center");
    EXPECT_EQ (names (pid::Phaser), modulation);
    const auto phaser = entriesForSlot (slot, pid::Phaser, false);
    EXPECT_EQ (phaser[5].label, "Stages");
    EXPECT_EQ (phaser[6].label, "Center");
}

TEST_F (ControlLists, WideChangesOnlyFourTypes)
{
    for (int type = 0; type <= pid::numEffectTypes; ++type)
    {
        const auto t = (pid::EffectType) type;
        const auto normal = entriesForSlot (slot, t, false), wide = entriesForSlot (slot, t, true);
        const auto prefix = pid::effectPrefix (slot, t);
        // These four types may rearrange their controls in the wide layout, so they leave the loop
        // after the name comparison.
        const bool changes = t == pid::EQ || t == pid::Multiband || t == pid::EchoChamber || t == pid::Splinter;
        // Sorting removes the order but keeps repeats, so a control shown twice in one layout must
        // be shown twice in the other.
        auto sorted = [&] (const ControlEntries& l) { auto n = namesOf (l, prefix); n.sort (true); return n; };
        EXPECT_EQ (sorted (normal), sorted (wide)) << type;   // the same controls in both layouts
        if (changes)
            continue;
        // The loop indexes both lists with one counter, so a difference in length has to end the
        // test first.
        ASSERT_EQ (normal.size(), wide.size());
        for (size_t i = 0; i < normal.size(); ++i)
        {
            EXPECT_EQ (normal[i].id, wide[i].id);
            EXPECT_EQ (normal[i].label, wide[i].label);
            EXPECT_EQ (normal[i].page, wide[i].page);
            EXPECT_EQ (normal[i].span, wide[i].span);
            EXPECT_EQ (normal[i].newRow, wide[i].newRow);
        }
    }
    EXPECT_TRUE (entriesForSlot (slot, pid::None, true).empty());
}

// A few fields that carry a layout: where the rows break, what sits on which page.
TEST_F (ControlLists, LayoutFieldsOfTheDenseLists)
{
    // One expected control: type, wide and name select the entry, and the remaining fields are
    // compared with it.
    struct Case
    {
        pid::EffectType type;
        bool wide;
        const char* name;
        int page, span;
        bool newRow, stackUnder, comboLabel;
        int indent;
        const char* label;
    };
    // Several controls appear in both layouts to pin what differs. Splinter's duckMode, for
    // example, stays on page 1 but is labelled "Acts on" normally and "Ducking" when wide.
    const Case cases[] = {
        { pid::EQ, false, "character", 0, 1, false, false, true, 0, "Character" },
        { pid::EQ, true, "band2.enabled", 1, 1, true, false, false, 0, "Bell" },
        { pid::EQ, true, "drive", 2, 1, false, false, false, 0, "Drive" },
        { pid::Multiband, false, "lowGain", 0, 1, true, false, false, 1, "Gain" },
        { pid::Multiband, true, "highThreshold", 1, 1, true, false, false, 0, "Thresh" },
        { pid::Multiband, true, "attack", 2, 1, true, false, false, 0, "Attack" },
        { pid::Duck, false, "division", 0, 1, false, true, true, 0, "Division" },
        { pid::EchoChamber, false, "style", 0, 2, false, false, true, 0, "Style" },
        { pid::EchoChamber, true, "mode", 0, 4, false, true, false, 0, "Mode" },
        { pid::EchoChamber, true, "sync", 0, 4, true, false, true, 0, "Sync" },
        { pid::EchoChamber, true, "midGain", 3, 1, false, false, true, 0, "Echo" },   // the bands in one row
        { pid::EchoChamber, false, "midGain", 3, 1, false, false, true, 0, "Echo" },
        { pid::EchoChamber, false, "lowFreq", 3, 1, true, false, true, 0, "Freq" },
        { pid::Splinter, false, "duckMode", 1, 1, false, false, true, 0, "Acts on" },
        { pid::Splinter, true, "duckMode", 1, 1, false, false, true, 0, "Ducking" },
        { pid::Splinter, true, "pitchOfs", 1, 1, false, false, true, 0, "Pitch Ofs" },
        { pid::Plate, false, "eq2Gain", 1, 1, true, false, true, 0, "Gain 2" },
        { pid::Delay, false, "time", 0, 1, true, false, false, 0, "Time" },
    };
    for (const auto& c : cases)
    {
        const auto id = pid::effectPrefix (slot, c.type) + c.name;
        SCOPED_TRACE (id + (c.wide ? " wide" : ""));
        const auto list = entriesForSlot (slot, c.type, c.wide);
        // Takes the first entry with this id, which matters for a control that a list shows more
        // than once.
        const auto it = std::find_if (list.begin(), list.end(), [&] (const auto& e) { return e.id == id; });
        ASSERT_NE (it, list.end());
        EXPECT_EQ (it->page, c.page);
        EXPECT_EQ (it->span, c.span);
        EXPECT_EQ (it->newRow, c.newRow);
        EXPECT_EQ (it->stackUnder, c.stackUnder);
        EXPECT_EQ (it->comboLabel, c.comboLabel);
        EXPECT_EQ (it->indent, c.indent);
        EXPECT_EQ (it->label, c.label);
    }
    const auto plate = entriesForSlot (slot, pid::Plate, false);
    // The "EQ" group ends at entry 14 and entry 15 has no group, so adding or moving a plate
    // control before this point shifts both indexes.
    EXPECT_EQ (plate[15].group, "");
    EXPECT_EQ (plate[14].group, "EQ");
    const auto comb = entriesForSlot (slot, pid::Comb, false);
    EXPECT_EQ (comb[1].segments, juce::StringArray (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")), "+"));
}

// Paints into a cleared, transparent 40 x 24 image, so two results differ only by what the
// callbacks drew.
juce::Image drawn (const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, 40, 24, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

// Compares exact pixel values, alpha included. The loop uses the size of a, so both images must
// have the same size, as all images from drawn do.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

TEST_F (ControlLists, FilterPicturesDrawTheirPassAndFollowTheLiveType)
{
    const auto list = entriesForSlot (0, pid::FilterClean, false);
    // References into list, so the list has to outlive them and the case table that points at
    // them.
    const auto& mode = list[0];
    const auto& slope = list[1];
    // The slope picture needs to know which pass the mode is set to, so it names the mode as its
    // live parameter. The mode picture takes its pass from the item itself and names none.
    EXPECT_EQ (slope.liveValueId, "slot.0.filterclean.mode");
    EXPECT_TRUE (mode.liveValueId.isEmpty());
    const juce::Rectangle<float> area (2, 2, 36, 20);
    const auto glyph = [&] (ui::filterGlyph::Pass pass, int order) {
        return drawn ([&] (juce::Graphics& g) { ui::filterGlyph::draw (g, area, pass, order, juce::Colours::white); });
    };
    const auto picture = [&] (const ui::EffectPanel::ControlEntry& e, int item, float live) {
        return drawn ([&] (juce::Graphics& g) { e.picture (g, area, item, juce::Colours::white, live); });
    };
    struct Case
    {
        const ui::EffectPanel::ControlEntry* entry;
        int item;
        float live;
        ui::filterGlyph::Pass pass;
        int order;
    };
    // In the slope rows, items 0, 1 and 3 draw orders 2, 4 and 8, that is 2 * (item + 1). The live
    // value picks the pass and is held to the list: -1 gives the first, low pass, and 7 the last,
    // band pass.
    const Case cases[] = {
        { &mode, 1, 0.0f, ui::filterGlyph::highPass, 4 },
        { &mode, 9, 0.0f, ui::filterGlyph::bandPass, 4 },     // beyond the list: the last pass
        { &slope, 0, 1.6f, ui::filterGlyph::bandPass, 2 },    // nearest whole live value 2
        { &slope, 3, -1.0f, ui::filterGlyph::lowPass, 8 },
        { &slope, 1, 7.0f, ui::filterGlyph::bandPass, 4 },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (sameImage (picture (*c.entry, c.item, c.live), glyph (c.pass, c.order))) << c.item << " " << c.live;

    // The plate's slopes: the low cut rises, the high cut falls, orders 1, 2, 4.
    const auto plate = entriesForSlot (0, pid::Plate, false);
    EXPECT_TRUE (sameImage (picture (plate[8], 2, 0.0f), glyph (ui::filterGlyph::highPass, 4)));
    // Item -3 lies below the list and draws the first slope, order 1.
    EXPECT_TRUE (sameImage (picture (plate[10], -3, 0.0f), glyph (ui::filterGlyph::lowPass, 1)));
    // Twin filter shapes run low, band, high, reject.
    const auto twin = entriesForSlot (0, pid::TwinFilter, false);
    EXPECT_TRUE (sameImage (picture (twin[8], 1, 0.0f), glyph (ui::filterGlyph::bandPass, 4)));
    // The live value 3 selects the fourth shape, reject, drawn as a notch, and item 2 gives order
    // 6.
    EXPECT_TRUE (sameImage (picture (twin[9], 2, 3.0f), glyph (ui::filterGlyph::notch, 6)));
    EXPECT_EQ (twin[14].liveValueId, "slot.0.twinfilter.shape2");
}

TEST (FilterGlyph, ResponseAtItsLandmarks)
{
    using namespace ui::filterGlyph;
    // The last argument is the frequency relative to the corner or centre, so 1.0 is the corner
    // itself and 1/8 lies three octaves below it.
    EXPECT_NEAR (responseDb (lowPass, 4, 1.0 / 8.0), 0.0, 1.0e-3);
    EXPECT_NEAR (responseDb (lowPass, 4, 1.0), -3.0103, 1.0e-3);
    // The ratio is 2 to the power 1.5. For order 4 it is raised to the 8th power, giving 4096, and
    // -10 * log10 (1 + 4096) is about -36.12 dB.
    EXPECT_NEAR (responseDb (lowPass, 4, 2.828427), -36.12, 0.01);
    EXPECT_NEAR (responseDb (highPass, 2, 1.0), -3.0103, 1.0e-3);
    EXPECT_NEAR (responseDb (bandPass, 4, 1.0), 0.0, 1.0e-3);
    // A full null would be minus infinity in decibels; the curve reads a finite -60 there, which
    // can be drawn.
    EXPECT_NEAR (responseDb (notch, 1, 1.0), -60.0, 1.0e-9);
    // Pass value 7 is answered with the low-pass curve.
    EXPECT_NEAR (responseDb ((Pass) 7, 4, 2.0), responseDb (lowPass, 4, 2.0), 1.0e-12);
    EXPECT_GT (responseDb (twoPeaks, 4, 0.4352753), -1.0);   // a peak 1.2 octaves below the centre
    EXPECT_NEAR (responseDb (band, 4, 1.0), 0.0, 0.01);
}
} // namespace
} // namespace tolvar
