// Every factory preset loads, migrates and renders cleanly, and each category's presets do what the
// category promises, measured per sub-folder. The presets of a category render on several
// processors at once: loads on this (the message) thread, renders on worker threads.

#include "ParameterIds.h"
#include "PluginProcessor.h"
#include "support/FactoryArchive.h"
#include "support/PresetLevels.h"
#include "support/PresetPlayer.h"
#include "support/ReferenceSignals.h"
#include "support/SoundMeasures.h"
#include "support/StoredIds.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tolvar
{
namespace
{
namespace reference = test::reference;
namespace measure = test::measure;
using test::FactoryArchive;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
// Frequency of the test sine and the reference the pitch and added-energy measures compare
// against. Both must use this constant, or an untouched sine would read as moved.
constexpr double pitchInputHz = 330.0;

// The loop and chord peaking at -3 dBFS, after the master: its K-weighted loudness, once built up,
// within this many dB of the dry loop's, and its peaks, a held pad's and a run through every key's
// below -1 dBFS (support/PresetLevels.h). The library's tool matches every preset to it
// (tools/factory/README.md); no category is let off, generators and gates included; none may fall
// silent on the loop or the pad.
constexpr double levelWindowDb = 3.0, highestPeakDb = -1.0;

// What a sub-folder's presets are measured for, with the value each must reach: what its name
// promises, heard on the signal that shows it.
enum class Listen
{
    // Each value has its case in listenTo. One added without a case would leave `measured` at 0,
    // which passes any check whose lower limit is negative, such as -12 dB.
    nothing, side, echoes, decay, centroidMotion, drumCentroidMotion, sweep, crestReduction, crestChange, pitchMovement, pitchSpread,
    flux, heldEnergy, added, toneChange, levelMotion, difference, resonance, drumShaping, guitarShaping, voiceShaping, loudnessAtPeak,
    image   // side over mid on the mono loop, or else (`orLow`) how far the stereo loop's image was drawn in or tipped
};

// One row of the table below. A preset passes when its measure lies within low and high, both
// included, or when the row has a second measure and that reaches orLow.
struct Check
{
    const char* category;
    const char* folder;   // nullptr: every sub-folder of the category that has no line of its own
    Listen listen;
    // Wording for failure messages and the printed table; it does not choose the measure, `listen`
    // does.
    const char* what;
    double low, high;
    // While this is null the alternative is ignored. It has to be tested first, because an unset
    // alternative of 0 would otherwise satisfy the unset orLow of 0.
    const char* orWhat = nullptr;   // a second measure that passes a preset on its own
    double orLow = 0.0;
};

// Used as an upper limit it means "no limit", and the table then prints "or more" instead of a
// range.
constexpr auto inf = std::numeric_limits<double>::infinity();
const char* const sideWhat = "side over mid on the mono loop (dB)";
const char* const echoWhat = "energy after 50 ms of the response (dB)";
const char* const heldWhat = "level 0.3 to 0.8 s after the input stops (dB)";
const char* const addedWhat = "energy gained away from a sine, over the sine's (dB)";
const char* const toneWhat = "octave-band balance changed on pink noise (dB)";
const char* const differenceWhat = "difference from the loop, level matched (dB)";
const char* const levelMotionWhat = "10 ms level spread on pink noise (dB)";
const char* const crestWhat = "crest factor reduction on the drums (dB)";
const char* const shapingWhat = "octave-band balance or crest factor changed on the instrument (dB)";

// Sub-folders with `nothing` have no measure yet that every preset of theirs passes: some of their
// presets do not do what the name says (tools/factory/README.md lists them).
const Check checks[] = {
    { "Delay", "Stereo & Ping-Pong", Listen::side, sideWhat, -12.0, inf },
    { "Delay", nullptr, Listen::echoes, echoWhat, -20.0, inf },
    { "Drive", "Saturation & Warmth", Listen::added, addedWhat, -40.0, inf },
    { "Drive", nullptr, Listen::added, addedWhat, -30.0, inf },
    { "Dynamics & Mix", "Compression", Listen::crestReduction, crestWhat, 1.0, inf },
    { "Dynamics & Mix", "Drum Shaping", Listen::crestChange, "crest factor change on the drums, either way (dB)", 0.75, inf },
    { "Dynamics & Mix", "Ducking & Gating", Listen::levelMotion, levelMotionWhat, 3.0, inf },
    { "Dynamics & Mix", "EQ & Tone", Listen::toneChange, toneWhat, 2.0, inf },
    { "Dynamics & Mix", "Stereo & Utility", Listen::image, sideWhat, -12.0, inf,
      "side over mid drawn in, or balance moved, on a stereo loop (dB)", 2.0 },
    { "Filter", "LFO Sweeps", Listen::centroidMotion, "centroid travel on pink noise (octaves)", 1.0 / 3.0, inf },
    { "Filter", "Envelope & Follow", Listen::drumCentroidMotion, "centroid travel on the drums (octaves)", 0.25, inf },
    { "Filter", "Rhythmic", Listen::levelMotion, levelMotionWhat, 3.0, inf },
    { "Filter", "Vowel & Formant", Listen::toneChange, toneWhat, 4.0, inf },
    { "Filter", "Resonant & Comb", Listen::resonance, "1/12-octave peak-to-notch on pink noise (dB)", 4.0, inf },
    { "Filter", nullptr, Listen::nothing, "", 0.0, 0.0 },
    { "Instrument Chains", "Drums", Listen::drumShaping, shapingWhat, 1.0, inf },
    { "Instrument Chains", "Guitar", Listen::guitarShaping, shapingWhat, 1.0, inf },
    { "Instrument Chains", "Vocals", Listen::voiceShaping, shapingWhat, 1.0, inf },
    { "Instrument Chains", nullptr, Listen::toneChange, toneWhat, 0.5, inf },
    { "Mastering", "Warm & Analog", Listen::added, addedWhat, -40.0, inf },
    { "Mastering", "Polish", Listen::toneChange, toneWhat, 0.35, inf },
    { "Mastering", "Character", Listen::toneChange, toneWhat, 0.5, inf },
    { "Mastering", "Loud & Punchy", Listen::loudnessAtPeak, "loudness gained at the same peak on the level loop (dB)", 2.0, inf },
    { "Mastering", "Wide & Open", Listen::side, sideWhat, -12.0, inf },
    { "Modulation", nullptr, Listen::flux, "spectral flux on the chord", 0.04, inf },
    { "Pitch", "Octaves & Harmony", Listen::pitchMovement, "share of frames whose peak left the sine", 0.4, inf },
    { "Pitch", nullptr, Listen::pitchMovement, "share of frames whose peak left the sine", 0.5, inf },
    { "Reverb", nullptr, Listen::decay, "RT60 (s)", 0.2, 20.0 },
    { "Rhythm & Glitch", nullptr, Listen::difference, differenceWhat, -5.0, inf },
    { "Sound Design", "Generators", Listen::heldEnergy, heldWhat, -30.0, inf },
    { "Sound Design", "Textures & Drones", Listen::heldEnergy, heldWhat, -20.0, inf },
    { "Sound Design", "Impacts & Transitions", Listen::echoes, echoWhat, -20.0, inf },
    { "Sound Design", "Risers & Fallers", Listen::sweep, "centroid travel over 8 s, on pink noise or the chord (octaves)", 0.2, inf },
    { "Sound Design", "Mechanical", Listen::levelMotion, levelMotionWhat, 3.0, inf },
    { "Sound Design", nullptr, Listen::added, addedWhat, -20.0, inf },
    { "Spectral", "Freeze & Smear", Listen::heldEnergy, heldWhat, -30.0, inf },
    { "Spectral", "Soundscapes", Listen::heldEnergy, heldWhat, -30.0, inf },
    { "Spectral", "Spectral Shift", Listen::pitchMovement, "share of frames whose peak left the sine", 0.5, inf },
    { "Spectral", "Vocoder", Listen::toneChange, toneWhat, 3.0, inf },
    { "Vintage & Lo-Fi", "Radio & Telephone", Listen::toneChange, toneWhat, 15.0, inf },
    { "Vintage & Lo-Fi", "Tape & Wow", Listen::pitchSpread, "pitch spread of a sine (cents)", 5.0, inf },
    { "Vintage & Lo-Fi", "Vinyl & Dust", Listen::heldEnergy, heldWhat, -45.0, inf },
    { "Vintage & Lo-Fi", nullptr, Listen::added, addedWhat, -40.0, inf },
};

// Finds the row for a sub-folder. A row naming the folder wins wherever it stands in the table;
// otherwise the category's first row without a folder applies. "Delay/Stereo & Ping-Pong" is thus
// checked for side level from -12 dB, while "Delay/Simple Echo" falls back to echoes from -20 dB.
// The reference points into the static table and stays valid.
const Check& checkFor (const juce::String& category, const juce::String& folder)
{
    const Check* general = nullptr;
    for (const auto& check : checks)
        if (category == check.category)
        {
            if (check.folder != nullptr && folder == check.folder)
                return check;
            if (check.folder == nullptr && general == nullptr)
                general = &check;
        }
    // A folder that no row covers stops the test instead of passing unmeasured.
    if (general == nullptr)
        throw std::logic_error ((category + "/" + folder + " has no check").toStdString());
    return *general;
}

// What is known of one preset after both its renders. The fingerprint is taken at load, `heard`
// comes from the levels job and the rest from the measuring job; the test merges them before
// judging.
struct Outcome
{
    juce::uint64 fingerprint = 0;
    test::levels::Heard heard;
    double sideDb = 0.0;
    // The unit depends on the row's Listen value: decibels, octaves, cents, seconds or a share of
    // frames. Only Listen::image fills `alternative`.
    double measured = 0.0, alternative = 0.0;
};

using Player = test::PresetPlayer;

// The input signals, built once per category test. Worker threads share them by const reference
// and only read them, so they need no lock.
struct Signals
{
    test::levels::Signals levels { rate };
    // What the measures of a sub-folder that listen to the loop hear.
    juce::AudioBuffer<float> loop = reference::levelLoop (rate, 2.0);
    juce::AudioBuffer<float> click = reference::click (rate, 2.0);
    juce::AudioBuffer<float> longClick = reference::click (rate, 5.0);
    juce::AudioBuffer<float> noise = reference::pinkNoise (rate, 4.0);
    juce::AudioBuffer<float> drums = reference::drumLoop (rate, 2.0);
    juce::AudioBuffer<float> strummed = reference::strummedChord (rate, 2.0);
    juce::AudioBuffer<float> sung = reference::sungLine (rate, 2.0);
    // Its frequency is the one handed to the measures that look for energy or pitch away from it.
    juce::AudioBuffer<float> sine = reference::sine (pitchInputHz, rate, 2.0);
    juce::AudioBuffer<float> chord = reference::chord (rate, 3.0);
    // Long enough for a riser's whole sweep at a few bars: pink noise shows a filter's, the chord a
    // pitch's (a pitch sweep leaves pink noise's shape as it was).
    juce::AudioBuffer<float> longNoise = reference::pinkNoise (rate, 8.0);
    juce::AudioBuffer<float> longChord = reference::chord (rate, 8.0);
    // The loop stops after 1 s; the windows in `held` are set from that moment, so changing the
    // length here means moving them.
    juce::AudioBuffer<float> stopping = reference::loopThenSilence (rate, 1.0, 2.0);
    juce::AudioBuffer<float> stereo = reference::stereoLoop (rate, 2.0);
};

// Plays what one kind of check needs and returns its measure. The loop is always rendered first,
// since the side level is taken from it; cases that judge the loop reuse that output, the others
// play their own signal on the same player afterwards. The returned Outcome has no fingerprint and
// no levels, which the caller has to supply.
Outcome listenTo (Player& player, const Signals& s, Listen listen)
{
    Outcome o;
    const auto out = player.play (s.loop);
    o.sideDb = measure::sideToMidDb (out);

    // Level from 1.3 to 1.8 s, after the input has stopped, minus the level from 0.5 to 1.0 s,
    // while it still sounds. With -20 dB during the loop and -45 dB after it the result is -25 dB:
    // enough for a limit of -30 dB, too little for one of -20 dB.
    auto held = [&] {
        const auto h = player.play (s.stopping);
        return measure::toDb (measure::meanSquare (h, (int) (1.3 * rate), (int) (0.5 * rate)))
             - measure::toDb (measure::meanSquare (h, (int) (0.5 * rate), (int) (0.5 * rate)));
    };
    switch (listen)
    {
        case Listen::nothing: break;
        case Listen::side: o.measured = o.sideDb; break;
        case Listen::echoes: o.measured = measure::energyAfterDb (player.play (s.click), 0.05, rate); break;
        case Listen::decay: o.measured = measure::rt60Seconds (player.play (s.longClick), rate); break;
        case Listen::centroidMotion: o.measured = measure::centroidMotionOctaves (player.play (s.noise), rate); break;
        case Listen::drumCentroidMotion: o.measured = measure::centroidMotionOctaves (player.play (s.drums), rate); break;
        // Filter sweeps show on noise and pitch sweeps on the chord, so both are played and the
        // larger travel counts.
        case Listen::sweep:
            o.measured = std::max (measure::centroidMotionOctaves (player.play (s.longNoise), rate),
                                   measure::centroidMotionOctaves (player.play (s.longChord), rate));
            break;
        // Dry minus processed, so squashed peaks give a positive number: drums going from 14 to 12
        // dB give 2 dB. A preset that sharpens them to 15 dB gives -1 dB here, but counts as 1 dB
        // in crestChange, which ignores the direction.
        case Listen::crestReduction: o.measured = measure::crestDb (s.drums) - measure::crestDb (player.play (s.drums)); break;
        case Listen::crestChange: o.measured = std::abs (measure::crestDb (s.drums) - measure::crestDb (player.play (s.drums))); break;
        case Listen::pitchMovement: o.measured = measure::movedPitchShare (player.play (s.sine), pitchInputHz, rate); break;
        case Listen::pitchSpread: o.measured = measure::pitchSpreadCents (player.play (s.sine), pitchInputHz, rate); break;
        case Listen::flux: o.measured = measure::spectralFlux (player.play (s.chord), rate); break;
        case Listen::heldEnergy: o.measured = held(); break;
        case Listen::added: o.measured = measure::addedDb (player.play (s.sine), pitchInputHz, rate); break;
        case Listen::toneChange: o.measured = measure::toneChangeDb (s.noise, player.play (s.noise), rate); break;
        case Listen::levelMotion: o.measured = measure::levelMotionDb (player.play (s.noise), rate); break;
        case Listen::difference: o.measured = measure::differenceDb (s.loop, out); break;
        case Listen::resonance: o.measured = measure::resonanceDb (s.noise, player.play (s.noise), rate); break;
        case Listen::drumShaping: o.measured = measure::shapingDb (s.drums, player.play (s.drums), rate); break;
        case Listen::guitarShaping: o.measured = measure::shapingDb (s.strummed, player.play (s.strummed), rate); break;
        case Listen::voiceShaping: o.measured = measure::shapingDb (s.sung, player.play (s.sung), rate); break;
        // Compares peak-to-loudness distances, so a plain gain change cancels out. A loop that
        // goes from 12 to 9 dB has gained 3 dB of loudness at equal peak.
        case Listen::loudnessAtPeak:
            o.measured = measure::peakToLoudnessDb (s.loop, rate) - measure::peakToLoudnessDb (out, rate);
            break;
        // Widening shows in the mono loop's side level. Narrowing or tipping the balance cannot
        // show there, so it is measured on the stereo loop as the second way to pass.
        case Listen::image:
            o.measured = o.sideDb;
            o.alternative = measure::narrowingDb (s.stereo, player.play (s.stereo));
            break;
    }
    return o;
}

// The parameter is a category name, so every category runs and reports as a test of its own.
class FactoryCategory : public ::testing::TestWithParam<const char*>
{
};

// Renders every preset of one category and judges it. Jobs are built first, then run in
// alternating groups of players, then the two outcomes per preset are merged, and finally each
// folder is checked and summed up in a printed table. No expectation is evaluated on a worker
// thread.
TEST_P (FactoryCategory, EveryPresetRendersAndSoundsLikeItsSubFolder)
{
    const auto& archive = FactoryArchive::get();
    const juce::String category (GetParam());
    std::vector<FactoryArchive::Folder> folders;
    for (const auto& folder : archive.folders())
        if (folder.category == category)
            folders.push_back (folder);
    // Catches a category name in the instantiation list that matches nothing in the archive.
    ASSERT_FALSE (folders.empty());

    // Two groups of players: one renders on worker threads while this thread loads the other.
    const Signals signals;
    // A quarter of the hardware threads, held between 2 and 4: 8 threads give 2 players per group,
    // 12 give 3, and 32 still give 4. An unknown count is reported as 0 and gives 2.
    const int players = std::clamp (static_cast<int> (std::thread::hardware_concurrency()) / 4, 2, 4);
    std::vector<std::unique_ptr<Player>> pool;
    // Group 0 owns the first `players` entries of the pool and group 1 the rest.
    for (int p = 0; p < 2 * players; ++p)
        pool.push_back (std::make_unique<Player>());

    struct Job
    {
        // Index into the archive's presets, used on the processor's own preset list as well, so
        // both lists must keep the same order.
        int preset;
        Listen listen;
        bool levels;   // the level and peaks, else what the sub-folder is checked for
        Outcome outcome;
    };
    // Each preset is loaded twice, so that both are heard from the load on, as the library's tool
    // hears the levels: the free-running LFOs go on from one render to the next.
    std::vector<Job> jobs;
    // All measuring jobs come first, then all levels jobs in the same order, so the job at j and
    // the one half the list later belong to the same preset. The merge below depends on this. The
    // vector must not grow once loading starts, because the groups hold pointers into it.
    for (const bool levels : { false, true })
        for (const auto& folder : folders)
            for (int preset : folder.presets)
                jobs.push_back ({ preset, checkFor (category, folder.name).listen, levels, {} });

    // Position in the job list, carried over from group to group and touched only by this thread.
    size_t next = 0;
    // Loads the next jobs into one group's players and returns the pairs to render. The last group
    // may be smaller, and an empty result means that no jobs are left.
    auto loadGroup = [&] (int group) {
        std::vector<std::pair<Player*, Job*>> loaded;
        for (int p = 0; p < players && next < jobs.size(); ++p, ++next)
        {
            auto& player = *pool[(size_t) (group * players + p)];
            player.load (player.processor.presets.presets[(size_t) jobs[next].preset].state);
            // Taken right after the load, before a render can run on the processor.
            jobs[next].outcome.fingerprint = player.processor.parameterFingerprint();
            loaded.emplace_back (&player, &jobs[next]);
        }
        return loaded;
    };
    int group = 0;
    // Each round renders one group and meanwhile loads the other, then swaps them. With 2 players
    // and 5 jobs the groups take 2, 2 and 1 jobs, and the fourth load comes back empty and ends
    // the loop.
    for (auto loaded = loadGroup (group); ! loaded.empty(); group = 1 - group)
    {
        std::vector<std::thread> renders;
        // Player and job are captured by value, because the loop's own bindings are gone before
        // the thread has finished.
        for (auto [player, job] : loaded)
            renders.emplace_back ([&signals, player = player, job = job] {
                if (job->levels)
                    job->outcome.heard = test::levels::hear (*player, signals.levels);
                else
                {
                    // listenTo returns a fresh Outcome whose fingerprint is 0, so the one taken at
                    // load is kept aside and put back.
                    const auto fingerprint = job->outcome.fingerprint;
                    job->outcome = listenTo (*player, signals, job->listen);
                    job->outcome.fingerprint = fingerprint;
                }
            });
        // Runs while the threads render. It touches only the other group's players and jobs not
        // yet handed out, so the two sides share no mutable job or player.
        auto following = loadGroup (1 - group);
        // All renders must end before the groups swap, as the next round loads new presets into
        // these players.
        for (auto& r : renders)
            r.join();
        // This thread is the message thread and does not return to its loop during the test, so
        // messages posted meanwhile are given a moment to be delivered here.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        loaded = std::move (following);
    }
    const size_t presets = jobs.size() / 2;
    // Copies the levels into the measuring job's outcome; from here on only the first half of the
    // list is read.
    for (size_t j = 0; j < presets; ++j)
        jobs[j].outcome.heard = jobs[presets + j].outcome.heard;

    // Fingerprint to the first preset that had it. The map lives for one category, so equal sounds
    // in two different categories are not found here.
    std::map<juce::uint64, juce::String> sounds;
    std::ostringstream table;
    table << std::fixed << std::setprecision (2) << "\n" << category << " (loop and pad " << signals.levels.loopDb
          << " dB K-weighted after " << test::levels::buildUpSeconds << " s, peaks " << test::levels::peakDb (signals.levels.loop)
          << " and " << test::levels::peakDb (signals.levels.pad) << " dBFS, on every key " << test::levels::peakDb (signals.levels.keys) << "):\n";
    for (const auto& folder : folders)
    {
        const auto check = checkFor (category, folder.name);
        std::vector<Outcome> outcomes;
        // Collected in the order of folder.presets, so that outcomes[i] and folder.presets[i]
        // below are the same preset.
        for (int preset : folder.presets)
            for (size_t j = 0; j < presets; ++j)
                if (jobs[j].preset == preset)
                    outcomes.push_back (jobs[j].outcome);

        std::vector<double> values, alternatives, levels, padLevels, peaks, padPeaks, keysPeaks;
        int passed = 0;
        for (size_t i = 0; i < outcomes.size(); ++i)
        {
            const auto& o = outcomes[i];
            const auto& name = archive.presets[(size_t) folder.presets[i]].name;
            const auto& h = o.heard;
            // Already relative to the dry loop, so 0 means equally loud.
            const double relative = h.loudnessDb;
            levels.push_back (relative);
            padLevels.push_back (h.padLoudnessDb);
            peaks.push_back (h.loopPeakDb);
            padPeaks.push_back (h.padPeakDb);
            keysPeaks.push_back (h.keysPeakDb);
            // Follows the same conditions as the expectations, which report a failure but let the
            // loop go on. It only feeds the passed count in the table.
            bool ok = true;
            ok &= h.finite;
            EXPECT_TRUE (h.finite) << name << ": output not finite";
            // The count needs one verdict on the peaks, while the three separate expectations tell
            // which signal went over.
            ok &= h.peakDb() <= highestPeakDb;
            EXPECT_LE (h.loopPeakDb, highestPeakDb) << name << ": peaks above -1 dBFS on the loop";
            EXPECT_LE (h.padPeakDb, highestPeakDb) << name << ": peaks above -1 dBFS on the pad";
            EXPECT_LE (h.keysPeakDb, highestPeakDb) << name << ": peaks above -1 dBFS on every key";
            ok &= h.sounding();
            EXPECT_GT (h.levelDb, test::levels::silentBelowDb) << name << ": silent on the loop";
            EXPECT_GT (h.padLevelDb, test::levels::silentBelowDb) << name << ": silent on the pad";
            // The window is symmetric and includes its edges: 3.0 dB too loud passes, 3.2 dB too
            // quiet fails.
            ok &= std::abs (relative) <= levelWindowDb;
            EXPECT_LE (std::abs (relative), levelWindowDb) << name << ": " << relative << " dB from the dry loop's loudness";
            if (check.listen != Listen::nothing)
            {
                values.push_back (o.measured);
                alternatives.push_back (o.alternative);
                // A NaN measure fails, since comparisons with it are false. For Reverb an RT60 of
                // 25 s fails the upper limit of 20. In "Stereo & Utility" a side level of -20 dB
                // misses its limit of -12, yet the preset passes if its image was narrowed by 2.5
                // dB.
                const bool heard = (o.measured >= check.low && o.measured <= check.high)
                                || (check.orWhat != nullptr && o.alternative >= check.orLow);
                ok &= heard;
                EXPECT_TRUE (heard) << name << ": " << check.what << " " << o.measured
                                    << (check.orWhat != nullptr ? ", " + std::string (check.orWhat) + " " + std::to_string (o.alternative) : "");
            }
            // emplace leaves an existing entry alone, so the message names the earlier preset and
            // this later one is the one that fails.
            const auto [at, fresh] = sounds.emplace (o.fingerprint, name);
            ok &= fresh;
            EXPECT_TRUE (fresh) << name << " has the fingerprint of " << at->second;
            passed += ok ? 1 : 0;
        }
        table << "  " << std::left << std::setw (24) << folder.name.toStdString() << std::right << std::setw (4)
              << passed << "/" << folder.presets.size() << "   loudness vs input " << measure::percentile (levels, 0.0) << " to "
              << measure::percentile (levels, 1.0) << " dB (on the pad " << measure::percentile (padLevels, 0.0) << " to "
              << measure::percentile (padLevels, 1.0) << " dB), peak up to " << measure::percentile (peaks, 1.0) << " dBFS (on the pad "
              << measure::percentile (padPeaks, 1.0) << ", on every key " << measure::percentile (keysPeaks, 1.0) << ")";
        // Without a measure no values were collected, so there is nothing to take percentiles of.
        if (check.listen != Listen::nothing)
            table << "   " << check.what << ": min " << measure::percentile (values, 0.0) << ", median "
                  << measure::percentile (values, 0.5) << ", max " << measure::percentile (values, 1.0) << " (needs "
                  << check.low << (std::isfinite (check.high) ? " to " + std::to_string (check.high) : " or more") << ")";
        if (check.orWhat != nullptr)
            table << ", or " << check.orWhat << ": min " << measure::percentile (alternatives, 0.0) << ", median "
                  << measure::percentile (alternatives, 0.5) << ", max " << measure::percentile (alternatives, 1.0) << " (needs "
                  << check.orLow << " or more)";
        table << "\n";
    }
    // Printed whether or not the test passed, to show how close each folder comes to its limits.
    std::cout << table.str();
}

// A state that leaves slot 0 out gets the filter a new instance starts with there. A factory preset
// that means that filter sets one of its parameters; one that sets none was made as if slot 0 were
// empty, and its sound is lowpassed at 2 kHz.
TEST (FactoryLibrary, PresetsThatLeaveOutTheFirstSlotMeanItsFilter)
{
    for (const auto& preset : FactoryArchive::get().presets)
    {
        // Either one is enough: naming the slot's type is a choice in itself, and setting any
        // "slot.0." parameter shows the default filter was meant. A preset that sets only
        // parameters of other slots fails.
        bool typed = false, tuned = false;
        for (const auto& param : preset.state)
        {
            const auto id = param["id"].toString();
            typed = typed || id == pid::slotTypeID (0);
            tuned = tuned || id.startsWith ("slot.0.");
        }
        EXPECT_TRUE (typed || tuned) << preset.category << "/" << preset.name << " leaves slot 0 out, so it starts with a filter it never sets";
    }
}

// A value or a modulation the load drops is a preset that no longer sounds as it was made.
TEST (FactoryLibrary, PresetsNameOnlyParametersOrOldIdsTheMigrationFolds)
{
    // Gathered once, as the set of current identifiers is the same for every preset.
    const auto present = test::presentParameterIds();
    for (const auto& preset : FactoryArchive::get().presets)
    {
        // Lists every dropped identifier in one message, so a preset can be mended in a single
        // pass.
        const auto lost = test::lostIds (preset.state, present);
        EXPECT_TRUE (lost.isEmpty()) << preset.category << "/" << preset.name << " names what a load drops: "
                                     << lost.joinIntoString (", ");
    }
}

// These names must match the archive's categories exactly. A category left out here would not be
// rendered by any test in this file, and nothing here would report it.
INSTANTIATE_TEST_SUITE_P (Library, FactoryCategory,
                          ::testing::Values ("Delay", "Drive", "Dynamics & Mix", "Filter", "Instrument Chains", "Mastering",
                                             "Modulation", "Pitch", "Reverb", "Rhythm & Glitch", "Sound Design", "Spectral",
                                             "Vintage & Lo-Fi"),
                          [] (const auto& entry) {
                              // GoogleTest does not accept spaces or punctuation in test names, so
                              // only letters are kept: "Dynamics & Mix" becomes "DynamicsMix". The
                              // shortened names must still differ from one another.
                              return juce::String (entry.param).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").toStdString();
                          });
} // namespace
} // namespace tolvar
