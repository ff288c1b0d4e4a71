// Mends the LV2 description that JUCE 7.0.5's helper writes into the bundle (rewritten in place), so
// that it passes lv2_validate against the installed LV2 vocabularies and hosts show what the editor shows:
// dsp.ttl
// - an enumerated parameter declares its minimum and maximum in its own units but gives its scale
//   points normalised values (a choice of 8 runs 0 to 7, its points 0, 0.142857 ... 1), so hosts
//   label the wrong values; the points get the parameter's own values, evenly over the range;
// - the plug-in carries doap's maintainer and release without being a doap:Project, and belongs to
//   no class of plug-in;
// - the maintainer's mail is written as a bare address, a relative IRI; it gets its mailto: scheme;
// - the optional audio inputs, which are the sidechain's, are marked as a sidechain.
// The same parameters keep JUCE's lv2:enumeration, although it is a port property: JUCE's own LV2
// hosting takes a parameter for a list of choices only when it has it.
// manifest.ttl
// - the presets' state property, the program index, is declared nowhere;
// - the presets get their category as a bank, and names that sort in program order; the factory
//   list says which program is which, and any other program (the building user's own presets)
//   does not belong in a shipped bundle.
// ui.ttl
// - ui:noUserResize is a feature, not extension data, and opts:interface the other way round.
// Running it again on a mended bundle changes nothing.

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

bool startsWith (const std::string& text, const std::string& prefix)
{
    return text.compare (0, prefix.size(), prefix) == 0;
}

bool readLines (const std::string& path, Lines& lines)
{
    std::ifstream in (path);
    if (! in)
    {
        std::cerr << "cannot read " << path << "\n";
        return false;
    }
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);
    return true;
}

bool writeLines (const std::string& path, const Lines& lines)
{
    const std::string written = path + ".mended";
    {
        std::ofstream out (written);
        for (const auto& line : lines)
            out << line << "\n";
        if (! out)
        {
            std::cerr << "cannot write " << written << "\n";
            return false;
        }
    }
    if (std::rename (written.c_str(), path.c_str()) != 0)
    {
        std::cerr << "cannot replace " << path << "\n";
        return false;
    }
    return true;
}

// The number after a "\tlv2:minimum " style key, if the line holds that key.
bool readNumber (const std::string& line, const std::string& key, double& value)
{
    if (! startsWith (line, key))
        return false;
    std::istringstream in (line.substr (key.size()));
    return static_cast<bool> (in >> value);
}

// One statement about a parameter: from its "plug:" line to the blank line after it.
void mendScalePoints (Lines& lines, size_t begin, size_t end)
{
    const std::string pointKey = "\t\trdf:value ";
    double minimum = 0.0, maximum = 0.0;
    bool hasMinimum = false, hasMaximum = false;
    std::vector<size_t> points;
    for (size_t i = begin; i < end; ++i)
    {
        hasMinimum = readNumber (lines[i], "\tlv2:minimum ", minimum) || hasMinimum;
        hasMaximum = readNumber (lines[i], "\tlv2:maximum ", maximum) || hasMaximum;
        if (startsWith (lines[i], pointKey))
            points.push_back (i);
    }
    if (! hasMinimum || ! hasMaximum || points.size() < 2)
        return;

    for (size_t k = 0; k < points.size(); ++k)
    {
        const double value = minimum + (maximum - minimum) * static_cast<double> (k) / static_cast<double> (points.size() - 1);
        std::ostringstream out;
        out << pointKey << static_cast<float> (value) << " ;";
        lines[points[k]] = out.str();
    }
}

void mendDsp (Lines& lines)
{
    Lines mended;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (startsWith (lines[i], "plug:"))
        {
            size_t end = i;
            while (end < lines.size() && ! lines[end].empty())
                ++end;
            mendScalePoints (lines, i, end);
        }

        auto& line = lines[i];
        if (line == "\ta lv2:Plugin ;")
            line = "\ta lv2:Plugin , lv2:DelayPlugin , doap:Project ;";
        const std::string mailbox = "\t\tfoaf:mbox <";
        if (startsWith (line, mailbox) && line.find (':', mailbox.size()) == std::string::npos)
            line.insert (mailbox.size(), "mailto:");
        // Only the audio ports of an optional bus carry this property alone.
        if (line == "\t\tlv2:portProperty lv2:connectionOptional ;")
            line = "\t\tlv2:portProperty lv2:connectionOptional , lv2:isSideChain ;";
        mended.push_back (line);
    }
    lines = std::move (mended);
}

void mendUi (Lines& lines)
{
    Lines mended;
    std::string list;
    for (const auto& line : lines)
    {
        if (startsWith (line, "\tlv2:"))
            list = line;
        if ((list == "\tlv2:extensionData" && line == "\t\tui:noUserResize ,")
            || (list == "\tlv2:optionalFeature" && line == "\t\topts:interface ,"))
            continue;
        mended.push_back (line);
    }
    lines = std::move (mended);
}

std::string literal (const std::string& text)
{
    std::string quoted = "\"";
    for (const auto c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

struct FactoryPreset
{
    std::string name, category;
};

// The factory list: one "<Category>/<Sub-folder>/<Name>" a line, in program order.
bool readFactoryList (const std::string& path, std::vector<FactoryPreset>& presets)
{
    Lines lines;
    if (! readLines (path, lines))
        return false;
    for (const auto& line : lines)
    {
        const auto slash = line.rfind ('/');
        if (slash == std::string::npos)
        {
            std::cerr << path << ": no category in \"" << line << "\"\n";
            return false;
        }
        presets.push_back ({ line.substr (slash + 1), line.substr (0, slash) });
    }
    return true;
}

// The manifest's statements, each the lines up to a blank one.
std::vector<Lines> statementsOf (const Lines& lines)
{
    std::vector<Lines> statements (1);
    for (const auto& line : lines)
    {
        if (line.empty())
        {
            if (! statements.back().empty())
                statements.emplace_back();
            continue;
        }
        statements.back().push_back (line);
    }
    if (statements.back().empty())
        statements.pop_back();
    return statements;
}

bool mendManifest (Lines& lines, const std::string& pluginUri, const std::vector<FactoryPreset>& factory)
{
    const auto subject = [&] (const std::string& name) { return "<" + pluginUri + ":" + name + ">"; };
    const auto program = subject ("Program");
    const auto presetPrefix = "<" + pluginUri + ":preset", bankPrefix = "<" + pluginUri + ":bank";
    const auto ownSubject = [&] (const Lines& statement) {
        return startsWith (statement.front(), presetPrefix) || startsWith (statement.front(), bankPrefix)
               || statement.front() == program;
    };

    Lines mended;
    std::vector<std::string> labels;
    bool hasRdfPrefix = false;
    for (const auto& statement : statementsOf (lines))
    {
        if (startsWith (statement.front(), presetPrefix))
            for (const auto& line : statement)
                if (startsWith (line, "\trdfs:label \""))
                    labels.push_back (line.substr (13, line.size() - 13 - 3));
        if (ownSubject (statement))
            continue;
        for (const auto& line : statement)
            hasRdfPrefix = hasRdfPrefix || startsWith (line, "@prefix rdf: ");
        if (! mended.empty() && ! startsWith (statement.front(), "@prefix"))
            mended.emplace_back();
        mended.insert (mended.end(), statement.begin(), statement.end());
    }

    // The program list begins with the factory presets; what follows them came from the building machine.
    if (labels.size() < factory.size())
    {
        std::cerr << "the manifest has " << labels.size() << " presets, the factory list " << factory.size() << "\n";
        return false;
    }
    for (size_t i = 0; i < factory.size(); ++i)
        if (labels[i] != factory[i].name)
        {
            std::cerr << "program " << i << " is \"" << labels[i] << "\", the factory list has \"" << factory[i].name << "\"\n";
            return false;
        }

    if (! hasRdfPrefix)
        mended.insert (mended.begin(), "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .");
    const auto add = [&] (std::initializer_list<std::string> statement) {
        mended.emplace_back();
        mended.insert (mended.end(), statement);
    };
    add ({ program, "\ta rdf:Property ;", "\trdfs:label \"program\" ;",
           "\trdfs:comment \"The index of the program a preset loads.\" ;", "\trdfs:range xsd:int ." });

    // Numbered to the width of the largest number, so that the names sort as the numbers do.
    const auto numbered = [&] (const std::string& kind, size_t number, size_t count) {
        std::ostringstream name;
        name << kind << std::setw (static_cast<int> (std::to_string (count).size())) << std::setfill ('0') << number;
        return subject (name.str());
    };
    std::set<std::string> categories;
    for (const auto& preset : factory)
        categories.insert (preset.category);
    std::map<std::string, std::string> banks;
    for (const auto& preset : factory)
        if (banks.count (preset.category) == 0)
        {
            const auto bank = numbered ("bank", banks.size() + 1, categories.size());
            banks[preset.category] = bank;
            add ({ bank, "\ta pset:Bank ;", "\trdfs:label " + literal (preset.category) + " ." });
        }
    for (size_t i = 0; i < factory.size(); ++i)
        add ({ numbered ("preset", i + 1, factory.size()), "\ta pset:Preset ;", "\tlv2:appliesTo <" + pluginUri + "> ;",
               "\trdfs:label " + literal (factory[i].name) + " ;", "\tpset:bank " + banks[factory[i].category] + " ;",
               "\tstate:state [ " + program + " \"" + std::to_string (i) + "\"^^xsd:int ; ] ." });
    lines = std::move (mended);
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: " << argv[0] << " <bundle> <plug-in URI> <factory preset list>\n";
        return 2;
    }
    const std::string bundle = argv[1], pluginUri = argv[2];
    std::vector<FactoryPreset> factory;
    if (! readFactoryList (argv[3], factory))
        return 1;

    Lines dsp, manifest, ui;
    if (! readLines (bundle + "/dsp.ttl", dsp) || ! readLines (bundle + "/manifest.ttl", manifest)
        || ! readLines (bundle + "/ui.ttl", ui))
        return 1;
    mendDsp (dsp);
    mendUi (ui);
    if (! mendManifest (manifest, pluginUri, factory))
        return 1;
    return writeLines (bundle + "/dsp.ttl", dsp) && writeLines (bundle + "/manifest.ttl", manifest)
                   && writeLines (bundle + "/ui.ttl", ui)
               ? 0
               : 1;
}
