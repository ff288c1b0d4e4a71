// Mends the LV2 description that JUCE 7.0.5's helper writes (dsp.ttl, rewritten in place):
// - an enumerated parameter declares its minimum and maximum in its own units but gives its scale
//   points normalised values (a choice of 8 runs 0 to 7, its points 0, 0.142857 ... 1), so hosts
//   label the wrong values; the points get the parameter's own values, evenly over the range;
// - the maintainer's mail is written as a bare address, a relative IRI; it gets its mailto: scheme.
// Running it again on a mended file changes nothing.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
bool startsWith (const std::string& text, const std::string& prefix)
{
    return text.compare (0, prefix.size(), prefix) == 0;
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
void mendScalePoints (std::vector<std::string>& lines, size_t begin, size_t end)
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

void mendMailbox (std::string& line)
{
    const std::string key = "\t\tfoaf:mbox <";
    if (startsWith (line, key) && line.find (':', key.size()) == std::string::npos)
        line.insert (key.size(), "mailto:");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <bundle>/dsp.ttl\n";
        return 2;
    }
    const std::string path = argv[1];
    std::vector<std::string> lines;
    {
        std::ifstream in (path);
        if (! in)
        {
            std::cerr << "cannot read " << path << "\n";
            return 1;
        }
        for (std::string line; std::getline (in, line);)
            lines.push_back (line);
    }

    for (size_t i = 0; i < lines.size(); ++i)
    {
        mendMailbox (lines[i]);
        if (! startsWith (lines[i], "plug:"))
            continue;
        size_t end = i;
        while (end < lines.size() && ! lines[end].empty())
            ++end;
        mendScalePoints (lines, i, end);
        i = end;
    }

    const std::string written = path + ".mended";
    {
        std::ofstream out (written);
        for (const auto& line : lines)
            out << line << "\n";
        if (! out)
        {
            std::cerr << "cannot write " << written << "\n";
            return 1;
        }
    }
    if (std::rename (written.c_str(), path.c_str()) != 0)
    {
        std::cerr << "cannot replace " << path << "\n";
        return 1;
    }
    return 0;
}
