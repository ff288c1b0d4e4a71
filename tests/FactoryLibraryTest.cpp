// Every factory preset loads, migrates and renders cleanly, and each category's presets do what the
// category promises, measured per sub-folder. The presets of a category render on several
// processors at once: loads on this (the message) thread, renders on worker threads.

#include "PluginProcessor.h"
#include "support/FactoryArchive.h"
#include "support/ReferenceSignals.h"
#include "support/SoundMeasures.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <iostream>
#include <memory>
#include <sstream>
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
constexpr double pitchInputHz = 330.0;

// The loop and chord after the master: never above 0 dBFS, louder than -60 dBFS, and within this
// window of the input's level.
constexpr double quietestDb = -60.0, windowBelowDb = -20.0, windowAboveDb = 10.0;

// What a sub-folder's presets are measured for, with the value each must reach.
enum class Listen { nothing, echoes, decay, centroidMotion, crestReduction, pitchMovement, flux, heldEnergy };

struct Check
{
    Listen listen;
    const char* what;
    double low, high;
};

Check checkFor (const juce::String& category, const juce::String& folder)
{
    const auto inf = std::numeric_limits<double>::infinity();
    if (category == "Delay")
        return { Listen::echoes, "energy after 50 ms of the response (dB)", -20.0, inf };
    if (category == "Reverb")
        return { Listen::decay, "RT60 (s)", 0.2, 20.0 };
    if (category == "Filter" && folder == "LFO Sweeps")
        return { Listen::centroidMotion, "centroid travel on pink noise (octaves)", 1.0 / 3.0, inf };
    if (category == "Dynamics & Mix" && folder == "Compression")
        return { Listen::crestReduction, "crest factor reduction on the drums (dB)", 1.0, inf };
    if (category == "Pitch")
        return { Listen::pitchMovement, "share of frames whose peak left the sine", 0.5, inf };
    if (category == "Modulation")
        return { Listen::flux, "spectral flux on the chord", 0.04, inf };
    if (category == "Spectral" && folder == "Freeze & Smear")
        return { Listen::heldEnergy, "level 0.3 to 0.8 s after the input stops (dB)", -30.0, inf };
    return { Listen::nothing, "", 0.0, 0.0 };
}

struct Outcome
{
    bool finite = false;
    juce::uint64 fingerprint = 0;
    double peak = 0.0, levelDb = 0.0, inputLevelDb = 0.0;
    double measured = 0.0;
};

// One processor with its own buffers, prepared once.
struct Player
{
    Player()
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        block.setSize (std::max ({ 2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() }), blockSize);
    }

    // Message thread: the preset becomes the sound, migrated, its graph built. (The undoable load
    // around this is the preset manager's, tested with it, and costs half as much again.)
    void load (int index)
    {
        processor.setFullState (processor.presets.presets[(size_t) index].state);
        processor.handleUpdateNowIfNeeded();
    }

    // From a reset processor, as a host plays it.
    juce::AudioBuffer<float> play (const juce::AudioBuffer<float>& input)
    {
        processor.reset();
        juce::AudioBuffer<float> output (2, input.getNumSamples());
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const int n = std::min (blockSize, input.getNumSamples() - start);
            block.setSize (block.getNumChannels(), n, false, false, true);
            block.clear();
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, start, n);
            processor.processBlock (block, midi);
            midi.clear();
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, block, c, 0, n);
        }
        return output;
    }

    TolvarAudioProcessor processor;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
};

struct Signals
{
    juce::AudioBuffer<float> loop = reference::loopAndChord (rate, 2.0);
    juce::AudioBuffer<float> click = reference::click (rate, 2.0);
    juce::AudioBuffer<float> longClick = reference::click (rate, 5.0);
    juce::AudioBuffer<float> noise = reference::pinkNoise (rate, 4.0);
    juce::AudioBuffer<float> drums = reference::drumLoop (rate, 2.0);
    juce::AudioBuffer<float> sine = reference::sine (pitchInputHz, rate, 2.0);
    juce::AudioBuffer<float> chord = reference::chord (rate, 3.0);
    juce::AudioBuffer<float> stopping = reference::loopThenSilence (rate, 1.0, 2.0);
};

Outcome listenTo (Player& player, const Signals& s, Listen listen)
{
    Outcome o;
    const auto out = player.play (s.loop);
    o.finite = measure::allFinite (out);
    o.peak = measure::peak (out);
    o.levelDb = measure::toDb (measure::meanSquare (out));
    o.inputLevelDb = measure::toDb (measure::meanSquare (s.loop));

    switch (listen)
    {
        case Listen::nothing: break;
        case Listen::echoes: o.measured = measure::energyAfterDb (player.play (s.click), 0.05, rate); break;
        case Listen::decay: o.measured = measure::rt60Seconds (player.play (s.longClick), rate); break;
        case Listen::centroidMotion: o.measured = measure::centroidMotionOctaves (player.play (s.noise), rate); break;
        case Listen::crestReduction: o.measured = measure::crestDb (s.drums) - measure::crestDb (player.play (s.drums)); break;
        case Listen::pitchMovement: o.measured = measure::movedPitchShare (player.play (s.sine), pitchInputHz, rate); break;
        case Listen::flux: o.measured = measure::spectralFlux (player.play (s.chord), rate); break;
        case Listen::heldEnergy:
        {
            const auto held = player.play (s.stopping);
            o.measured = measure::toDb (measure::meanSquare (held, (int) (1.3 * rate), (int) (0.5 * rate)))
                       - measure::toDb (measure::meanSquare (held, (int) (0.5 * rate), (int) (0.5 * rate)));
            break;
        }
    }
    return o;
}

class FactoryCategory : public ::testing::TestWithParam<const char*>
{
};

TEST_P (FactoryCategory, EveryPresetRendersAndSoundsLikeItsSubFolder)
{
    const auto& archive = FactoryArchive::get();
    const juce::String category (GetParam());
    std::vector<FactoryArchive::Folder> folders;
    for (const auto& folder : archive.folders())
        if (folder.category == category)
            folders.push_back (folder);
    ASSERT_FALSE (folders.empty());

    // Two groups of players: one renders on worker threads while this thread loads the other.
    const Signals signals;
    const int players = std::clamp (static_cast<int> (std::thread::hardware_concurrency()) / 4, 2, 4);
    std::vector<std::unique_ptr<Player>> pool;
    for (int p = 0; p < 2 * players; ++p)
        pool.push_back (std::make_unique<Player>());

    struct Job
    {
        int preset;
        Listen listen;
        Outcome outcome;
    };
    std::vector<Job> jobs;
    for (const auto& folder : folders)
        for (int preset : folder.presets)
            jobs.push_back ({ preset, checkFor (category, folder.name).listen, {} });

    size_t next = 0;
    auto loadGroup = [&] (int group) {
        std::vector<std::pair<Player*, Job*>> loaded;
        for (int p = 0; p < players && next < jobs.size(); ++p, ++next)
        {
            auto& player = *pool[(size_t) (group * players + p)];
            player.load (jobs[next].preset);
            jobs[next].outcome.fingerprint = player.processor.parameterFingerprint();
            loaded.emplace_back (&player, &jobs[next]);
        }
        return loaded;
    };
    int group = 0;
    for (auto loaded = loadGroup (group); ! loaded.empty(); group = 1 - group)
    {
        std::vector<std::thread> renders;
        for (auto [player, job] : loaded)
            renders.emplace_back ([&signals, player = player, job = job] {
                const auto fingerprint = job->outcome.fingerprint;
                job->outcome = listenTo (*player, signals, job->listen);
                job->outcome.fingerprint = fingerprint;
            });
        auto following = loadGroup (1 - group);
        for (auto& r : renders)
            r.join();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        loaded = std::move (following);
    }

    std::map<juce::uint64, juce::String> sounds;
    std::ostringstream table;
    table << std::fixed << std::setprecision (2) << "\n" << category << " (input " << measure::toDb (measure::meanSquare (signals.loop))
          << " dBFS RMS, peak " << 20.0 * std::log10 (measure::peak (signals.loop)) << " dBFS):\n";
    for (const auto& folder : folders)
    {
        const auto check = checkFor (category, folder.name);
        std::vector<Outcome> outcomes;
        for (int preset : folder.presets)
            for (const auto& job : jobs)
                if (job.preset == preset)
                    outcomes.push_back (job.outcome);

        std::vector<double> values, levels, peaks;
        int passed = 0;
        for (size_t i = 0; i < outcomes.size(); ++i)
        {
            const auto& o = outcomes[i];
            const auto& name = archive.presets[(size_t) folder.presets[i]].name;
            const double relative = o.levelDb - o.inputLevelDb;
            levels.push_back (relative);
            peaks.push_back (20.0 * std::log10 (std::max (o.peak, 1e-10)));
            bool ok = true;
            ok &= o.finite;
            EXPECT_TRUE (o.finite) << name << ": output not finite";
            ok &= o.peak <= 1.0;
            EXPECT_LE (o.peak, 1.0) << name << ": above 0 dBFS";
            ok &= o.levelDb > quietestDb;
            EXPECT_GT (o.levelDb, quietestDb) << name << ": silent";
            ok &= relative >= windowBelowDb && relative <= windowAboveDb;
            EXPECT_TRUE (relative >= windowBelowDb && relative <= windowAboveDb) << name << ": " << relative << " dB from the input";
            if (check.listen != Listen::nothing)
            {
                values.push_back (o.measured);
                const bool heard = o.measured >= check.low && o.measured <= check.high;
                ok &= heard;
                EXPECT_TRUE (heard) << name << ": " << check.what << " " << o.measured;
            }
            const auto [at, fresh] = sounds.emplace (o.fingerprint, name);
            ok &= fresh;
            EXPECT_TRUE (fresh) << name << " has the fingerprint of " << at->second;
            passed += ok ? 1 : 0;
        }
        table << "  " << std::left << std::setw (24) << folder.name.toStdString() << std::right << std::setw (4)
              << passed << "/" << folder.presets.size() << "   level vs input " << measure::percentile (levels, 0.0) << " to "
              << measure::percentile (levels, 1.0) << " dB, peak up to " << measure::percentile (peaks, 1.0) << " dBFS";
        if (check.listen != Listen::nothing)
            table << "   " << check.what << ": min " << measure::percentile (values, 0.0) << ", median "
                  << measure::percentile (values, 0.5) << ", max " << measure::percentile (values, 1.0) << " (needs "
                  << check.low << (std::isfinite (check.high) ? " to " + std::to_string (check.high) : " or more") << ")";
        table << "\n";
    }
    std::cout << table.str();
}

INSTANTIATE_TEST_SUITE_P (Library, FactoryCategory,
                          ::testing::Values ("Delay", "Drive", "Dynamics & Mix", "Filter", "Instrument Chains", "Mastering",
                                             "Modulation", "Pitch", "Reverb", "Rhythm & Glitch", "Sound Design", "Spectral",
                                             "Vintage & Lo-Fi"),
                          [] (const auto& entry) {
                              return juce::String (entry.param).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").toStdString();
                          });
} // namespace
} // namespace tolvar
