/*
 * Draws a library of presets from a recipe. For each sub-folder, generate picks templates, draws
 * their values into a Sound and their modulation into a tree, then adds extras, a name and a
 * version; store later turns a finished preset into the state of that version. Names, fingerprints
 * of sounds and counts of kept presets are shared by all folders, so keep has to run before
 * generate for its presets to count. Results depend on the order of the random draws: one draw
 * more or less in a stream changes everything after it there.
 */
#include "Generator.h"

#include "Ageing.h"
#include "ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace tolvar::factory
{
namespace
{
    // The stored versions of the library and how many in a hundred presets get each.
    constexpr int versionWeights[][2] = { { 15, 50 }, { 14, 15 }, { 10, 12 }, { 9, 12 }, { 8, 11 } };

    int typeOfKey (const juce::String& key)
    {
        // Types count from 1, because 0 stands for an empty slot; -1 reports an unknown key.
        for (int i = 0; i < pid::numEffectTypes; ++i)
            if (key == pid::effectKeys[(size_t) i])
                return i + 1;
        return -1;
    }

    double drawNumber (const ValueSpec& spec, juce::Random& random)
    {
        const auto& n = spec.numbers;
        switch (spec.kind)
        {
            // A fixed value takes nothing from the random stream, so changing a spec from fixed to
            // another kind shifts all later draws.
            case ValueSpec::Kind::fixed: return n[0];
            case ValueSpec::Kind::range: return n[0] + (n[1] - n[0]) * random.nextDouble();
            // Equal ratios are equally likely: from 20 to 2000, a draw of 0.5 gives 20 * 100^0.5 =
            // 200. Both ends must be non-zero and of the same sign.
            case ValueSpec::Kind::logRange: return n[0] * std::pow (n[1] / n[0], random.nextDouble());
            case ValueSpec::Kind::pick: return n[(size_t) random.nextInt ((int) n.size())];
        }
        return n[0];
    }

    juce::String stepsOf (const juce::String& pattern)
    {
        // The pattern "x.o" becomes "1,0,0.5"; characters other than x and o are silent steps.
        juce::StringArray steps;
        for (auto c : pattern)
            steps.add (c == 'x' ? "1" : c == 'o' ? "0.5" : "0");
        return steps.joinIntoString (",");
    }
} // namespace

juce::String numberText (double value)
{
    // Values within a millionth of a whole number are written without a decimal point. The rest
    // keep a non-zero digit among their six decimals, so the trimming below stops before it
    // reaches the point.
    if (std::abs (value - std::round (value)) < 1e-6)
        return juce::String ((juce::int64) std::llround (value));
    auto text = juce::String (value, 6);
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);
    return text;
}

// As many decimals as the parameter's steps have, so a snapped value reads back as itself.
juce::String valueText (const juce::RangedAudioParameter& parameter, float value)
{
    const auto interval = static_cast<double> (parameter.getNormalisableRange().interval);
    // An interval of 0 means a continuous range, which has no steps to take the decimals from.
    if (interval <= 0.0)
        return numberText (value);
    const int decimals = juce::jlimit (0, 6, static_cast<int> (std::ceil (-std::log10 (interval) - 1e-9)));
    // With a step of 0.1 there is one decimal: the float nearest 1234.1 is 1234.0999756 as a
    // double, and it is written as 1234.1 instead of 1234.099976.
    const double scale = std::pow (10.0, decimals);
    return numberText (std::round (static_cast<double> (value) * scale) / scale);
}

bool Generator::setValue (Sound& sound, const ValueEntry& entry, juce::Random& random, juce::String& problem) const
{
    const auto* parameter = table.find (entry.id);
    if (parameter == nullptr)
    {
        problem = "no parameter " + entry.id;
        return false;
    }
    const auto& range = parameter->getNormalisableRange();
    // Checks the numbers of the spec and not the drawn value, so a recipe with a bad limit fails
    // at once and not only when a draw happens to land outside.
    for (auto v : entry.spec.numbers)
        if (v < range.start - 1e-6 || v > range.end + 1e-6)
        {
            problem = entry.id + ": " + juce::String (v) + " is outside " + juce::String (range.start) + " to " + juce::String (range.end);
            return false;
        }
    // Replaces a value already set for the id, so later entries win over earlier ones.
    sound[entry.id] = table.snap (*parameter, static_cast<float> (drawNumber (entry.spec, random)));
    return true;
}

bool Generator::draw (const SubFolder& folder, const Template& chosen, bool modulated, juce::Random& random,
                      Sound& sound, juce::ValueTree& modulation, juce::String& problem) const
{
    juce::ignoreUnused (folder);
    sound.clear();
    // Every slot gets a type entry, 0 where the key is empty or "-". generate relies on this when
    // it looks through all slots for a twin filter.
    for (int slot = 0; slot < pid::numSlots; ++slot)
    {
        const auto key = chosen.chain[slot];
        const int type = key.isEmpty() || key == "-" ? 0 : typeOfKey (key);
        if (type < 0)
        {
            problem = "no effect type " + key;
            return false;
        }
        sound[pid::slotTypeID (slot)] = static_cast<float> (type);
    }
    for (const auto& entry : chosen.values)
        if (! setValue (sound, entry, random, problem))
            return false;

    // The caller may pass the tree of an earlier attempt or of the preset being redrawn. An
    // unmodulated preset must end with an invalid tree, which is how present knows to append
    // nothing.
    modulation = {};
    if (! modulated)
        return true;
    // These come after the template's plain values and override them where both name the same
    // parameter.
    for (const auto& entry : chosen.modulation.values)
        if (! setValue (sound, entry, random, problem))
            return false;

    modulation = juce::ValueTree ("ModulationState");
    modulation.setProperty ("version", 1, nullptr);
    if (! chosen.modulation.routes.empty())
    {
        juce::ValueTree routes ("Routes");
        for (const auto& spec : chosen.modulation.routes)
        {
            if (table.find (spec.dest) == nullptr)
            {
                problem = "a route to " + spec.dest + ", which is no parameter";
                return false;
            }
            juce::ValueTree route ("Route");
            route.setProperty ("srcKind", spec.source, nullptr);
            route.setProperty ("srcIndex", (int) std::lround (drawNumber (spec.index, random)), nullptr);
            route.setProperty ("dest", spec.dest, nullptr);
            // Rounded to thousandths before it becomes text: 0.12345 is stored as 0.123.
            route.setProperty ("amount", numberText (std::round (drawNumber (spec.amount, random) * 1000.0) / 1000.0), nullptr);
            routes.appendChild (route, nullptr);
        }
        modulation.appendChild (routes, nullptr);
    }
    if (! chosen.modulation.rows.empty())
    {
        juce::ValueTree rows ("Sequencer");
        for (const auto& spec : chosen.modulation.rows)
        {
            if (table.find (spec.dest) == nullptr)
            {
                problem = "a sequencer row for " + spec.dest + ", which is no parameter";
                return false;
            }
            // The length and the steps both come from this one pattern, so they agree. The list
            // must hold at least one.
            const auto pattern = spec.patterns[random.nextInt (spec.patterns.size())];
            juce::ValueTree row ("Row");
            row.setProperty ("dest", spec.dest, nullptr);
            row.setProperty ("length", pattern.length(), nullptr);
            row.setProperty ("division", spec.division, nullptr);
            row.setProperty ("amount", numberText (std::round (drawNumber (spec.amount, random) * 1000.0) / 1000.0), nullptr);
            row.setProperty ("steps", stepsOf (pattern), nullptr);
            if (spec.gate)
                row.setProperty ("gate", true, nullptr);
            rows.appendChild (row, nullptr);
        }
        modulation.appendChild (rows, nullptr);
    }
    if (! chosen.modulation.curves.empty())
    {
        juce::ValueTree curves ("SlotEnvelopes");
        for (const auto& spec : chosen.modulation.curves)
        {
            juce::ValueTree curve ("SlotEnv");
            curve.setProperty ("i", spec.envelope, nullptr);
            curve.setProperty ("nodes", spec.nodes[random.nextInt (spec.nodes.size())], nullptr);
            curves.appendChild (curve, nullptr);
        }
        modulation.appendChild (curves, nullptr);
    }
    return true;
}

void Generator::keep (const juce::String& folder, const juce::String& name, bool modulated)
{
    // Reserves the name, regardless of case, so that drawName will not give it out again.
    names.insert (name.toLowerCase());
    // The key must be the category and folder joined by "/", the form in which generate looks it
    // up.
    keptModulated[folder] += modulated ? 1 : 0;
}

double Generator::defaultOf (const juce::String& id) const
{
    const auto* parameter = table.find (id);
    // NaN equals nothing, so migratesBackTo rejects a state with a PARAM that the table does not
    // know.
    return parameter != nullptr ? (double) table.defaultOf (*parameter) : std::nan ("");
}

juce::ValueTree Generator::storedState (const Sound& sound) const
{
    std::vector<std::pair<int, juce::String>> order;
    // Only values away from their default are written. Every id in the sound must be in the table,
    // as the result of find is used unchecked.
    for (const auto& [id, value] : sound)
        if (std::abs (value - table.defaultOf (*table.find (id))) > 1e-6f * std::max (1.0f, std::abs (value)))
            order.emplace_back (table.indexOf (id), id);
    // Sorting by table index gives equal sounds the same PARAM order, and so the same XML, which
    // generate uses as their fingerprint.
    std::sort (order.begin(), order.end());

    juce::ValueTree state ("TolvarState");
    for (const auto& [index, id] : order)
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        param.setProperty ("value", valueText (*table.find (id), sound.at (id)), nullptr);
        state.appendChild (param, nullptr);
    }
    return state;
}

juce::String Generator::drawName (const SubFolder& folder, juce::Random& random, bool distinctWords)
{
    for (int attempt = 0; attempt < 400; ++attempt)
    {
        juce::StringArray words;
        for (const auto& list : folder.words)
            if (! list.isEmpty())
                words.add (list[random.nextInt (list.size())]);
        // An empty string in a word list makes that word optional; it is dropped here so that it
        // leaves no double space.
        words.removeEmptyStrings();
        const auto name = words.joinIntoString (" ");
        // The insert has to come last: it reserves the name, and a candidate rejected for being
        // empty or repeating a word must not be reserved.
        if (name.isNotEmpty() && ! (distinctWords && repeatsWord (name)) && names.insert (name.toLowerCase()).second)
            return name;
    }
    return {};
}

int Generator::drawVersion (juce::Random& random) const
{
    // The weights add up to 100, so r picks one row: 70 loses 50, then 15, and the remaining 5 is
    // below 12, which gives version 10.
    int r = random.nextInt (100);
    for (const auto& [version, weight] : versionWeights)
    {
        if (r < weight)
            return version;
        r -= weight;
    }
    return 15;
}

bool Generator::addExtra (const Extra& extra, int slot, Sound& sound, juce::Random& random, juce::String& problem) const
{
    const int type = typeOfKey (extra.effect);
    if (type < 0 || slot >= pid::numSlots)
    {
        problem = type < 0 ? "no effect type " + extra.effect : "no slot left for " + extra.effect;
        return false;
    }
    sound[pid::slotTypeID (slot)] = static_cast<float> (type);
    for (auto entry : extra.values)
    {
        // The entry is a copy, so "@" stays in the recipe and the same extra can go into another
        // slot next time. For slot 3 it becomes "3".
        entry.id = entry.id.replace ("@", juce::String (slot));
        if (! setValue (sound, entry, random, problem))
            return false;
    }
    return true;
}

juce::String chainOf (const Sound& sound)
{
    juce::StringArray parts;
    for (int slot = 0; slot < pid::numSlots; ++slot)
    {
        const auto found = sound.find (pid::slotTypeID (slot));
        const int type = found == sound.end() ? 0 : (int) found->second;
        // Undoes the offset of typeOfKey: type 1 is the first key.
        parts.add (type > 0 ? juce::String (pid::effectKeys[(size_t) type - 1]) : "-");
    }
    auto chain = parts.joinIntoString (" ");
    for (const auto& [id, value] : sound)
        if (id.startsWith ("route.") || (id.startsWith ("split.") && id.endsWith (".mode")))
            chain << " " << id << "=" << numberText (value);
    return chain;
}

bool repeatsWord (const juce::String& name)
{
    juce::StringArray words;
    words.addTokens (name.toLowerCase(), " ", "");
    words.removeEmptyStrings();
    for (int i = 0; i < words.size(); ++i)
        for (int j = i + 1; j < words.size(); ++j)
            if (words[i] == words[j]
                || (words[i].length() >= 4 && words[j].length() >= 4 && words[i].substring (0, 4) == words[j].substring (0, 4)))
                return true;
    return false;
}

juce::ValueTree Generator::present (const GeneratedPreset& preset) const
{
    auto state = storedState (preset.sound);
    // A tree node can have only one parent, so the state gets a copy and the preset's own
    // modulation stays free for the next call.
    if (preset.modulation.isValid())
        state.appendChild (preset.modulation.createCopy(), nullptr);
    return state;
}

void Generator::store (GeneratedPreset& preset) const
{
    const auto now = present (preset);
    for (;;)
    {
        // Each round starts from a new copy, because a failed ageing may leave its tree partly
        // rewritten.
        auto stored = now.createCopy();
        if (preset.version == 15
            || (ageState (stored, preset.version)
                && migratesBackTo (stored, preset.version, now, [this] (const juce::String& id) { return defaultOf (id); })))
        {
            stored.setProperty ("stateVersion", preset.version, nullptr);
            preset.state = stored;
            return;
        }
        // Moves to the next newer version when this one cannot hold the sound: 8, 9, 10, 14, 15.
        // Version 15 is accepted without ageing, so the loop ends.
        preset.version = preset.version < 9 ? 9 : preset.version < 10 ? 10 : preset.version < 14 ? 14 : 15;
    }
}

bool Generator::generate (const Recipe& recipe, std::vector<GeneratedPreset>& out, juce::String& problem)
{
    for (size_t f = 0; f < recipe.subFolders.size(); ++f)
    {
        const auto& folder = recipe.subFolders[f];
        const auto where = recipe.category + "/" + folder.name + ": ";
        // Each folder has its own stream, seeded by its position, so draws in one do not shift
        // those of another. Reordering the folders does change them.
        juce::Random random (recipe.seed * 1000 + (juce::int64) f);
        // The extras and the names drawn again draw from a stream of their own, so that the
        // presets of the main stream keep their draws, and their names, whatever the extras are.
        juce::Random variation (recipe.seed * 1000 + (juce::int64) f + 0x5eed0000);
        std::map<const Template*, int> uses;
        std::vector<int> variants;

        std::vector<const Template*> all, withModulation;
        for (const auto& t : folder.templates)
        {
            // Templates that redraw named presets stay out of the main draw and are used at the
            // end of the folder.
            if (! t.redraws.isEmpty())
                continue;
            all.push_back (&t);
            if (! t.modulation.empty())
                withModulation.push_back (&t);
        }
        // Kept presets count towards both totals: with 20 presets of which 5 are kept, and 6
        // modulated of which 2 are kept, 15 are made and the first 4 of them are modulated.
        const int made = folder.count - folder.keep.size();
        const int toModulate = folder.modulated - keptModulated[recipe.category + "/" + folder.name];
        if (made < 0 || toModulate < 0 || toModulate > made || (toModulate > 0 && withModulation.empty()) || all.empty())
        {
            problem = where + "the kept presets do not fit its counts, or it has modulated presets but no template that modulates";
            return false;
        }

        for (int i = 0; i < made; ++i)
        {
            const bool modulated = i < toModulate;
            const auto& pool = modulated ? withModulation : all;
            Sound sound;
            juce::ValueTree modulation;
            const Template* chosen = nullptr;
            bool fresh = false;
            for (int attempt = 0; attempt < 200 && ! fresh; ++attempt)
            {
                chosen = pool[(size_t) random.nextInt ((int) pool.size())];
                if (! draw (folder, *chosen, modulated, random, sound, modulation, problem))
                {
                    problem = where + problem;
                    return false;
                }
                // The fingerprint covers the sound without its modulation, so two presets that
                // differ only in their routes count as the same. It is shared by all folders.
                fresh = fingerprints.insert (storedState (sound).toXmlString()).second;
            }
            if (! fresh)
            {
                problem = where + "the ranges give too few different sounds";
                return false;
            }

            // Each template goes through the folder's extras in turn: without one, then with each.
            const int variant = uses[chosen]++ % ((int) folder.extras.size() + 1);
            // Remembered by position among the presets made here, so that a redraw can add the
            // same extra again.
            variants.push_back (variant);
            if (variant > 0)
            {
                // The extra takes the slot right after the template's chain, so a chain that fills
                // every slot cannot have one.
                if (! addExtra (folder.extras[(size_t) variant - 1], chosen->chain.size(), sound, variation, problem))
                {
                    problem = where + problem;
                    return false;
                }
                // The extra has changed the sound, so this form is recorded too, to keep later
                // draws off it.
                fingerprints.insert (storedState (sound).toXmlString());
            }

            GeneratedPreset preset;
            preset.name = drawName (folder, random, false);
            if (preset.name.isEmpty())
            {
                problem = where + "the words give too few different names";
                return false;
            }
            preset.category = recipe.category + "/" + folder.name;
            preset.modulated = modulated;
            preset.chain = chainOf (sound);

            bool twin = false;   // the old twin filter's conversion reads the version: keep them present
            for (int slot = 0; slot < pid::numSlots; ++slot)
                twin = twin || (int) sound[pid::slotTypeID (slot)] == pid::TwinFilter;
            // A twin filter takes no version draw from the stream.
            preset.version = twin ? 15 : drawVersion (random);
            // The sound is given away here, so the chain text and the twin check have to come
            // before.
            preset.sound = std::move (sound);
            preset.modulation = modulation;
            out.push_back (std::move (preset));
        }

        // Names that repeat a word are drawn again once the folder's own draws have taken theirs, so
        // that a new name cannot take one that a later preset drew before.
        for (auto p = out.end() - made; p != out.end(); ++p)
            if (repeatsWord (p->name))
                if ((p->name = drawName (folder, variation, true)).isEmpty())
                {
                    problem = where + "the words give too few different names";
                    return false;
                }

        // The presets a template is "for" keep their names, versions and modulation and take their
        // sound from it, drawn from a stream of their own, so every other preset keeps its draw.
        juce::Random redrawn (recipe.seed * 1000 + (juce::int64) f + 0x7ed00000);
        for (const auto& t : folder.templates)
            for (const auto& name : t.redraws)
            {
                // Looks only among the presets made for this folder, after repeated words were
                // replaced, so a template must give the final name.
                auto p = std::find_if (out.end() - made, out.end(), [&] (const auto& q) { return q.name == name; });
                // An unmodulated preset may use a template with modulation, which draw then
                // ignores; the reverse would leave a modulated preset with nothing to modulate.
                if (p == out.end() || (p->modulated && t.modulation.empty()))
                {
                    problem = where + (p == out.end() ? "no drawn preset is named " + name : name + " is modulated, its template is not");
                    return false;
                }
                bool fresh = false;
                for (int attempt = 0; attempt < 200 && ! fresh; ++attempt)
                {
                    if (! draw (folder, t, p->modulated, redrawn, p->sound, p->modulation, problem))
                    {
                        problem = where + problem;
                        return false;
                    }
                    fresh = fingerprints.insert (storedState (p->sound).toXmlString()).second;
                }
                // The distance from the folder's first made preset is its index in variants.
                const int variant = variants[(size_t) (p - (out.end() - made))];
                if (! fresh || (variant > 0 && ! addExtra (folder.extras[(size_t) variant - 1], t.chain.size(), p->sound, redrawn, problem)))
                {
                    problem = where + (fresh ? problem : name + " has no sound of its own left");
                    return false;
                }
                // The chain text still describes the replaced sound and has to be built again.
                p->chain = chainOf (p->sound);
                for (int slot = 0; slot < pid::numSlots; ++slot)
                    if ((int) p->sound[pid::slotTypeID (slot)] == pid::TwinFilter)
                        p->version = 15;
            }
    }
    return true;
}
} // namespace tolvar::factory
