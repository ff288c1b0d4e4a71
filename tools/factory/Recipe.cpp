/*
 * Turns one JSON recipe file into a Recipe, checking each part as it is read and stopping at the
 * first problem. readRecipe parses the text, then hands pieces of the tree to a Reader whose
 * methods build on each other: numbersOf serves value, value serves values, and extras and
 * modulation rest on those. A method that finds a fault leaves its message in the Reader's problem
 * and returns false, and readRecipe uses that string both as its stop flag and as the message it
 * hands back.
 */
#include "Recipe.h"

namespace tolvar::factory
{
namespace
{
    // One Reader lives for one readRecipe call. An empty problem means that everything read so far
    // was accepted.
    struct Reader
    {
        juce::String problem;

        // Keeps only the first message, and always returns false so that callers can fail and
        // return in one statement.
        bool fail (const juce::String& where, const juce::String& what)
        {
            if (problem.isEmpty())
                problem = where + ": " + what;
            return false;
        }

        // Appends to out without clearing it, so a list refused half-way leaves its earlier
        // numbers there. Booleans and strings in a list are refused, and so is an empty list.
        bool numbersOf (const juce::var& list, std::vector<double>& out)
        {
            if (! list.isArray() || list.size() == 0)
                return false;
            for (const auto& item : *list.getArray())
            {
                if (! (item.isDouble() || item.isInt() || item.isInt64()))
                    return false;
                out.push_back (static_cast<double> (item));
            }
            return true;
        }

        bool value (const juce::var& v, ValueSpec& spec, const juce::String& where)
        {
            // A boolean counts as a number here: true becomes 1 and false 0. A missing property is
            // void, matches none of the forms and ends at the last fail, so callers must supply a
            // default for anything optional.
            if (v.isDouble() || v.isInt() || v.isInt64() || v.isBool())
            {
                spec.kind = ValueSpec::Kind::fixed;
                spec.numbers = { static_cast<double> (v) };
                return true;
            }
            if (v.isArray())
            {
                spec.kind = ValueSpec::Kind::range;
                // The size is tested before the elements are indexed. Equal ends are allowed: [3,
                // 3] passes, [5, 2] does not.
                if (numbersOf (v, spec.numbers) && spec.numbers.size() == 2 && spec.numbers[0] <= spec.numbers[1])
                    return true;
                return fail (where, "a range is [low, high]");
            }
            if (auto* object = v.getDynamicObject())
            {
                // An object that has both "log" and "pick" is read as a log range, because this
                // test comes first.
                if (object->hasProperty ("log"))
                {
                    spec.kind = ValueSpec::Kind::logRange;
                    // A logarithm needs a positive low, and the ordering test then makes high
                    // positive too.
                    if (numbersOf (object->getProperty ("log"), spec.numbers) && spec.numbers.size() == 2
                        && spec.numbers[0] > 0.0 && spec.numbers[0] <= spec.numbers[1])
                        return true;
                    return fail (where, "a log range is {\"log\": [low, high]} with low above 0");
                }
                if (object->hasProperty ("pick"))
                {
                    spec.kind = ValueSpec::Kind::pick;
                    // Any list with at least one number will do, in any order, and repeated
                    // numbers stay in it.
                    if (numbersOf (object->getProperty ("pick"), spec.numbers))
                        return true;
                    return fail (where, "a pick is {\"pick\": [values]}");
                }
            }
            return fail (where, "a value is a number, [low, high], {\"log\": [low, high]} or {\"pick\": [...]}");
        }

        // A missing "values" is fine and adds nothing. After a failure, out still holds the
        // entries read before the bad one.
        bool values (const juce::var& v, std::vector<ValueEntry>& out, const juce::String& where)
        {
            if (v.isVoid())
                return true;
            auto* object = v.getDynamicObject();
            if (object == nullptr)
                return fail (where, "\"values\" maps identifiers to values");
            for (const auto& property : object->getProperties())
            {
                ValueEntry entry;
                entry.id = property.name.toString();
                // The place grows on the way down, so a message can read "pads.json Warm extra
                // reverb mix: a range is [low, high]".
                if (! value (property.value, entry.spec, where + " " + entry.id))
                    return false;
                out.push_back (std::move (entry));
            }
            return true;
        }

        // A missing list succeeds and leaves out empty, which readRecipe takes as the sign to use
        // the category's extras.
        bool extras (const juce::var& v, std::vector<Extra>& out, const juce::String& where)
        {
            if (v.isVoid())
                return true;
            if (! v.isArray())
                return fail (where, "\"extras\" is a list of { \"effect\", \"values\" }");
            for (const auto& e : *v.getArray())
            {
                Extra extra;
                extra.effect = e["effect"].toString();
                if (extra.effect.isEmpty())
                    return fail (where, "an extra needs an \"effect\"");
                if (! values (e["values"], extra.values, where + " extra " + extra.effect))
                    return false;
                out.push_back (std::move (extra));
            }
            return true;
        }

        // Accepts one string or a list of them. Anything else gives an empty array and no failure,
        // so callers that need an entry must test for it.
        juce::StringArray strings (const juce::var& v)
        {
            juce::StringArray out;
            if (v.isString())
                out.add (v.toString());
            else if (v.isArray())
                for (const auto& item : *v.getArray())
                    out.add (item.toString());
            return out;
        }

        // Every part is optional: a missing list of routes, rows or curves leaves its vector
        // empty.
        bool modulation (const juce::var& v, Modulation& out, const juce::String& where)
        {
            if (v.isVoid())
                return true;
            if (! values (v["values"], out.values, where + " modulation"))
                return false;
            if (auto* routes = v["routes"].getArray())
                for (const auto& r : *routes)
                {
                    RouteSpec route;
                    route.source = r["source"].toString();
                    route.dest = r["dest"].toString();
                    if (route.source != "LFO" && route.source != "SlotEnv")
                        return fail (where, "a route's source is \"LFO\" or \"SlotEnv\"");
                    if (route.dest.isEmpty())
                        return fail (where, "a route needs a \"dest\"");
                    // The index falls back to 0, but the amount has no default, so a route without
                    // one is refused.
                    if (! value (r.hasProperty ("index") ? r["index"] : juce::var (0), route.index, where + " route index")
                        || ! value (r["amount"], route.amount, where + " route amount"))
                        return false;
                    out.routes.push_back (std::move (route));
                }
            if (auto* rows = v["rows"].getArray())
                for (const auto& r : *rows)
                {
                    RowSpec row;
                    row.dest = r["dest"].toString();
                    row.division = r.hasProperty ("division") ? static_cast<int> (r["division"]) : 8;
                    row.patterns = strings (r["pattern"]);
                    row.gate = static_cast<bool> (r["gate"]);
                    if (row.dest.isEmpty() || row.patterns.isEmpty())
                        return fail (where, "a sequencer row needs a \"dest\" and a \"pattern\"");
                    // Every pattern is checked, since any of them may be picked. The length test
                    // also catches an empty string, which containsOnly would accept; "x.o.x.o."
                    // passes with 8 steps.
                    for (const auto& pattern : row.patterns)
                        if (pattern.length() < 1 || pattern.length() > 32 || ! pattern.containsOnly ("xo."))
                            return fail (where, "a pattern is 1 to 32 of 'x', 'o' and '.'");
                    if (! value (r.hasProperty ("amount") ? r["amount"] : juce::var (1.0), row.amount, where + " row amount"))
                        return false;
                    out.rows.push_back (std::move (row));
                }
            if (auto* curves = v["curves"].getArray())
                for (const auto& c : *curves)
                {
                    CurveSpec curve;
                    // A missing "envelope" reads as 0, which is in range. The text of the nodes is
                    // not checked here.
                    curve.envelope = static_cast<int> (c["envelope"]);
                    curve.nodes = strings (c["nodes"]);
                    if (curve.nodes.isEmpty() || curve.envelope < 0 || curve.envelope > 17)
                        return fail (where, "a curve needs an \"envelope\" 0 to 17 and \"nodes\"");
                    out.curves.push_back (std::move (curve));
                }
            return true;
        }
    };
} // namespace

// Fills recipe as it reads and appends its sub-folders, so pass in a fresh one and don't use it
// after a failure. On success problem is left empty.
bool readRecipe (const juce::File& file, Recipe& recipe, juce::String& problem)
{
    juce::var root;
    // A file that can't be opened gives empty text, which is refused here or at the category check
    // below.
    const auto parsed = juce::JSON::parse (file.loadFileAsString(), root);
    const auto where = file.getFileName();
    if (parsed.failed())
    {
        problem = where + ": " + parsed.getErrorMessage();
        return false;
    }
    Reader reader;
    recipe.category = root["category"].toString();
    recipe.seed = static_cast<juce::int64> (root["seed"]);
    if (recipe.category.isEmpty())
        return reader.fail (where, "no \"category\""), problem = reader.problem, false;
    // Read before the folders, which fall back on these.
    std::vector<Extra> categoryExtras;
    if (! reader.extras (root["extras"], categoryExtras, where))
        return problem = reader.problem, false;

    if (auto* folders = root["subFolders"].getArray())
        for (const auto& f : *folders)
        {
            SubFolder folder;
            folder.name = f["name"].toString();
            folder.count = static_cast<int> (f["count"]);
            folder.modulated = static_cast<int> (f["modulated"]);
            folder.keep = reader.strings (f["keep"]);
            const auto at = where + " " + folder.name;
            if (auto* lists = f["words"].getArray())
                for (const auto& list : *lists)
                    folder.words.push_back (reader.strings (list));
            if (auto* templates = f["templates"].getArray())
                for (const auto& t : *templates)
                {
                    Template entry;
                    entry.chain = reader.strings (t["chain"]);
                    entry.redraws = reader.strings (t["for"]);
                    if (! reader.values (t["values"], entry.values, at) || ! reader.modulation (t["modulation"], entry.modulation, at))
                        break;
                    folder.templates.push_back (std::move (entry));
                }
            // The folder's extras are read inside this condition. An empty list counts like a
            // missing one and takes the category's.
            if (reader.problem.isEmpty() && reader.extras (f["extras"], folder.extras, at) && folder.extras.empty())
                folder.extras = categoryExtras;
            if (reader.problem.isEmpty())
            {
                // A missing "count" reads as 0 and is refused. With a count of 12, "modulated" may
                // be 0 to 12.
                if (folder.name.isEmpty() || folder.count <= 0 || folder.modulated < 0 || folder.modulated > folder.count)
                    reader.fail (at, "needs a \"name\", a \"count\" above 0 and \"modulated\" within it");
                else if (folder.templates.empty() || folder.words.size() < 2)
                    reader.fail (at, "needs \"templates\" and at least two \"words\" lists");
            }
            if (reader.problem.isNotEmpty())
                break;
            recipe.subFolders.push_back (std::move (folder));
        }
    // Catches a "subFolders" that is missing, empty or not a list, since none of these enters the
    // loop.
    if (reader.problem.isEmpty() && recipe.subFolders.empty())
        reader.fail (where, "no \"subFolders\"");
    problem = reader.problem;
    return problem.isEmpty();
}
} // namespace tolvar::factory
