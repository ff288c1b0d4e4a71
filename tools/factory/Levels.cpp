#include "Levels.h"

#include "ParameterIds.h"
#include "support/PresetPlayer.h"
#include "support/ReferenceSignals.h"
#include "support/SoundMeasures.h"

#include <map>
#include <memory>
#include <thread>

namespace tolvar::factory
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int rounds = 8;

    // The slot whose limiter ends the chain: the last effect when it is one, else a new one after it.
    int limiterSlot (Sound& sound, const ParameterTable& table)
    {
        int last = -1;
        for (int slot = 0; slot < pid::numSlots; ++slot)
            if (sound[pid::slotTypeID (slot)] > 0.5f)
                last = slot;
        if (last >= 0 && (int) sound[pid::slotTypeID (last)] == pid::Limiter)
            return last;
        if (last + 1 >= pid::numSlots)
            return -1;
        const int slot = last + 1;
        sound[pid::slotTypeID (slot)] = (float) pid::Limiter;
        sound["slot." + juce::String (slot) + ".limiter.ceiling"] = table.snap (*table.find ("slot.0.limiter.ceiling"), -2.0f);
        return slot;
    }

    void addTo (Sound& sound, const ParameterTable& table, const juce::String& id, double change)
    {
        const auto* parameter = table.find (id);
        const auto found = sound.find (id);
        const double now = found != sound.end() ? found->second : table.defaultOf (*parameter);
        sound[id] = table.snap (*parameter, static_cast<float> (now + change));
    }
} // namespace

std::vector<Heard> hear (const std::vector<juce::ValueTree>& states, int jobs, int turn)
{
    const auto loop = test::reference::levelLoop (rate, 2.0);
    const double dryDb = test::measure::kWeightedDb (loop, rate);
    std::vector<std::unique_ptr<test::PresetPlayer>> players;
    for (int p = 0; p < 2 * jobs; ++p)
        players.push_back (std::make_unique<test::PresetPlayer> (rate));

    std::vector<Heard> heard (states.size());
    size_t next = 0;
    auto loadGroup = [&] (int group) {
        std::vector<std::pair<test::PresetPlayer*, size_t>> loaded;
        for (int p = 0; p < jobs && next < states.size(); ++p, ++next)
        {
            auto* player = players[(size_t) (group * jobs + (p + turn) % jobs)].get();
            player->load (states[next]);
            loaded.emplace_back (player, next);
        }
        return loaded;
    };
    int group = 0;
    for (auto loaded = loadGroup (group); ! loaded.empty(); group = 1 - group)
    {
        std::vector<std::thread> plays;
        for (auto [player, index] : loaded)
            plays.emplace_back ([&, player = player, index = index] {
                const auto out = player->play (loop);
                heard[index] = { test::measure::kWeightedDb (out, rate) - dryDb,
                                 20.0 * std::log10 (std::max (1e-10, test::measure::peak (out))) };
            });
        auto following = loadGroup (1 - group);
        for (auto& p : plays)
            p.join();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        loaded = std::move (following);
    }
    return heard;
}

std::vector<Heard> matchLevels (std::vector<GeneratedPreset>& presets, const Generator& generator,
                                const ParameterTable& table, int jobs, std::vector<Heard>& matched)
{
    auto hearSome = [&] (const std::vector<size_t>& which, int turn = 0) {
        std::vector<juce::ValueTree> states;
        // Heard as stored and read back from its text, so that the migration on load is heard too, as
        // the library test hears it.
        for (auto i : which)
        {
            generator.store (presets[i]);
            states.push_back (juce::ValueTree::fromXml (presets[i].state.toXmlString()));
        }
        return hear (states, jobs, turn);
    };
    // What the next render of a preset whose gain alone changed should give: a preset that then
    // gives something else is not steady (random, or changing with how long it has played).
    std::map<size_t, Heard> expected;
    auto steady = [&] (size_t i, const Heard& heard) {
        const auto e = expected.find (i);
        return e == expected.end()
            || (std::abs (e->second.levelDb - heard.levelDb) < 0.3 && std::abs (e->second.peakDb - heard.peakDb) < 0.3);
    };
    // Adjusts the presets in `open` until a render after the last change meets the aim.
    auto settle = [&] (std::vector<size_t> open, int firstRound, std::vector<Heard>* drawn) {
        for (int round = firstRound; round < firstRound + rounds && ! open.empty(); ++round)
        {
            const auto heard = hearSome (open);
            std::vector<size_t> still;
            for (size_t k = 0; k < open.size(); ++k)
            {
                const auto i = open[k];
                if (drawn != nullptr && round == firstRound)
                    drawn->push_back (heard[k]);
                if ((round > firstRound || drawn == nullptr) && withinAim (heard[k]) && steady (i, heard[k]))
                    continue;
                if (! std::isfinite (heard[k].levelDb) || ! std::isfinite (heard[k].peakDb))
                    continue;
                // The peaks leave a little room under the aim, more each round: the next render of a
                // random effect, or of one that carries something over from the sound played
                // before, differs.
                auto& sound = presets[i].sound;
                const double wanted = -heard[k].levelDb, room = peakAimDb - 0.25 - 0.5 * std::min (round, 2) - heard[k].peakDb;
                const double change = std::min (wanted, room);
                addTo (sound, table, "output_gain", change);
                expected[i] = { heard[k].levelDb + change, heard[k].peakDb + change };
                // Short of the aim by its peaks, still outside it after two rounds or not steady (a
                // render that differs each time, as noise does): a limiter holds the peaks.
                if (wanted > room + levelAimDb * 0.5 || round >= 2 || ! steady (i, heard[k]))
                    if (const int slot = limiterSlot (sound, table); slot >= 0)
                    {
                        addTo (sound, table, "slot." + juce::String (slot) + ".limiter.input", std::max (0.0, wanted - room));
                        expected.erase (i);
                    }
                still.push_back (i);
            }
            open = std::move (still);
        }
    };

    std::vector<size_t> all (presets.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    std::vector<Heard> drawn;
    settle (all, 0, &drawn);
    // Heard once more as they are now, each on another player than before: those that differ from
    // their last render (a random effect seeded by its instance) go round again.
    matched = hearSome (all, 1);
    for (int again = 0; again < 3; ++again)
    {
        std::vector<size_t> open;
        for (auto i : all)
            if (! withinAim (matched[i]) || ! steady (i, matched[i]))
                open.push_back (i);
        if (open.empty())
            break;
        settle (open, 2, nullptr);
        const auto heard = hearSome (open);
        for (size_t k = 0; k < open.size(); ++k)
            matched[open[k]] = heard[k];
    }
    return drawn;
}
} // namespace tolvar::factory
