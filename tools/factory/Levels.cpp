#include "Levels.h"

#include "ParameterIds.h"
#include "support/PresetLevels.h"

#include <map>
#include <memory>
#include <set>
#include <thread>

namespace tolvar::factory
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int rounds = 8;
    // The ceiling of the limiter the tool adds, and the highest a chain's ending limiter may hold its
    // peaks to with the gain after it.
    constexpr double limiterCeilingDb = -2.0;

    int lastEffect (const Sound& sound)
    {
        for (int slot = pid::numSlots; --slot >= 0;)
            if (const auto type = sound.find (pid::slotTypeID (slot)); type != sound.end() && type->second > 0.5f)
                return slot;
        return -1;
    }

    // The slot of the limiter that ends the chain, or -1.
    int endingLimiter (const Sound& sound)
    {
        const int last = lastEffect (sound);
        return last >= 0 && (int) sound.at (pid::slotTypeID (last)) == pid::Limiter ? last : -1;
    }

    // The slot whose limiter ends the chain: the last effect when it is one, else a new one after it.
    int limiterSlot (Sound& sound, const ParameterTable& table)
    {
        if (const int slot = endingLimiter (sound); slot >= 0)
            return slot;
        const int last = lastEffect (sound);
        if (last + 1 >= pid::numSlots)
            return -1;
        const int slot = last + 1;
        sound[pid::slotTypeID (slot)] = (float) pid::Limiter;
        sound["slot." + juce::String (slot) + ".limiter.ceiling"] = table.snap (*table.find ("slot.0.limiter.ceiling"), (float) limiterCeilingDb);
        return slot;
    }

    double valueOf (const Sound& sound, const ParameterTable& table, const juce::String& id)
    {
        const auto found = sound.find (id);
        return found != sound.end() ? found->second : table.defaultOf (*table.find (id));
    }

    void addTo (Sound& sound, const ParameterTable& table, const juce::String& id, double change)
    {
        const auto* parameter = table.find (id);
        sound[id] = table.snap (*parameter, static_cast<float> (valueOf (sound, table, id) + change));
    }

    // A gain after the limiter that ends the chain lifts the peaks it holds, by as much on any
    // material that drives it to its ceiling, where the signals heard here may not: the limiter's
    // input takes up all gain after it and what would lift its ceiling above the added limiter's.
    // True when the gain moved.
    bool gainIntoLimiter (Sound& sound, const ParameterTable& table)
    {
        const int slot = endingLimiter (sound);
        if (slot < 0)
            return false;
        const auto prefix = "slot." + juce::String (slot) + ".limiter.";
        const auto input = prefix + "input";
        const double allowed = std::min (0.0, limiterCeilingDb - valueOf (sound, table, prefix + "ceiling"));
        const double gain = std::min (valueOf (sound, table, "output_gain") - allowed,
                                      (double) table.find (input)->getNormalisableRange().end - valueOf (sound, table, input));
        if (gain <= 0.005)
            return false;
        addTo (sound, table, input, gain);
        addTo (sound, table, "output_gain", -gain);
        return true;
    }
} // namespace

std::vector<Heard> hear (const std::vector<juce::ValueTree>& states, int jobs, int turn)
{
    const test::levels::Signals signals (rate);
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
                const auto h = test::levels::hear (*player, signals);
                heard[index] = { h.loudnessDb, h.peakDb(), h.sounding() };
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
    // Presets whose renders of one state differ by more than the hundredth the tape's noise moves
    // them: random grains move a peak by a dB or more from one render to the next. Their peaks aim
    // this much lower, and a limiter holds them with no gain after it.
    constexpr double randomRoomDb = 1.0, sameRenderDb = 0.02;
    std::set<size_t> random;
    std::map<size_t, Heard> passedWith;
    auto heldByALimiter = [&] (size_t i) {
        const auto& sound = presets[i].sound;
        return endingLimiter (sound) >= 0 && valueOf (sound, table, "output_gain") <= 0.0;
    };
    auto meetsAim = [&] (size_t i, const Heard& heard) {
        return withinAim (heard) && (random.count (i) == 0 || (heard.peakDb <= peakAimDb - randomRoomDb && heldByALimiter (i)));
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
                if ((round > firstRound || drawn == nullptr) && meetsAim (i, heard[k]) && steady (i, heard[k]))
                {
                    passedWith[i] = heard[k];
                    continue;
                }
                if (! std::isfinite (heard[k].levelDb) || ! std::isfinite (heard[k].peakDb))
                    continue;
                // The peaks leave a little room under the aim, more each round: the next render of a
                // random effect, or of one that carries something over from the sound played
                // before, differs.
                auto& sound = presets[i].sound;
                const double wanted = -heard[k].levelDb;
                const double room = peakAimDb - (random.count (i) > 0 ? randomRoomDb : 0.0) - 0.25 - 0.5 * std::min (round, 2) - heard[k].peakDb;
                const double change = std::min (wanted, room);
                addTo (sound, table, "output_gain", change);
                expected[i] = { heard[k].levelDb + change, heard[k].peakDb + change };
                // Short of the aim by its peaks, still outside it after two rounds or not steady (a
                // render that differs each time, as noise does): a limiter holds the peaks.
                if (wanted > room + levelAimDb * 0.5 || round >= 2 || ! steady (i, heard[k]) || random.count (i) > 0)
                    if (const int slot = limiterSlot (sound, table); slot >= 0)
                    {
                        const auto input = "slot." + juce::String (slot) + ".limiter.input";
                        addTo (sound, table, input, std::max (0.0, wanted - room));
                        expected.erase (i);
                    }
                if (gainIntoLimiter (sound, table))
                    expected.erase (i);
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
    // their last render (a random effect) go round again.
    matched = hearSome (all, 1);
    for (int again = 0; again < 3; ++again)
    {
        std::vector<size_t> open;
        for (auto i : all)
        {
            const auto last = passedWith.find (i);
            if (last != passedWith.end()
                && (std::abs (last->second.levelDb - matched[i].levelDb) > sameRenderDb
                    || std::abs (last->second.peakDb - matched[i].peakDb) > sameRenderDb))
                random.insert (i);
            if (! meetsAim (i, matched[i]) || ! steady (i, matched[i]))
                open.push_back (i);
        }
        passedWith.clear();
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
