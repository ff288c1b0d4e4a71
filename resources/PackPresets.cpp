// Packs the factory preset files into the archive built into the program. Every file must be a
// preset document whose "name" is its file name and whose "category" is its folder path
// (category and sub-folder); anything else stops the build with a message naming the file. Beside the
// archive it writes the list of the entries, one "<Category>/<Sub-folder>/<Name>" a line in program
// order, for the build steps that describe the programs to hosts.

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
bool check (const juce::File& file, const juce::String& entryPath, juce::String& problem)
{
    const auto parts = juce::StringArray::fromTokens (entryPath, "/", {});
    if (parts.size() != 3)
    {
        problem = "must sit in <Category>/<Sub-folder>/";
        return false;
    }
    const auto xml = juce::XmlDocument::parse (file);
    if (xml == nullptr || ! xml->hasTagName ("TolvarPreset") || xml->getFirstChildElement() == nullptr)
    {
        problem = "is not a preset document with a state";
        return false;
    }
    if (xml->getStringAttribute ("name") != file.getFileNameWithoutExtension())
    {
        problem = "has a \"name\" other than its file name";
        return false;
    }
    if (xml->getStringAttribute ("category") != parts[0] + "/" + parts[1])
    {
        problem = "has a \"category\" other than its folder path";
        return false;
    }
    if (! xml->getFirstChildElement()->hasTagName ("TolvarState"))
    {
        problem = "holds no TolvarState";
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: tolvar_pack_presets <preset folder> <archive> <list>\n";
        return 2;
    }
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File archive (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::File list (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));

    juce::StringArray paths;
    for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*.tolvar", juce::File::FollowSymlinks::no))
        paths.add (file.getRelativePathFrom (root).replaceCharacter ('\\', '/'));
    paths.sort (true);

    juce::ZipFile::Builder builder;
    const juce::Time fixedTime (2026, 0, 1, 0, 0);
    for (const auto& path : paths)
    {
        const auto file = root.getChildFile (path);
        juce::String problem;
        if (! check (file, path, problem))
        {
            std::cerr << file.getFullPathName() << ": " << problem << "\n";
            return 1;
        }
        builder.addEntry (new juce::FileInputStream (file), 0, path, fixedTime);
    }

    archive.deleteFile();
    juce::FileOutputStream out (archive);
    if (! out.openedOk() || ! builder.writeToStream (out, nullptr))
    {
        std::cerr << "cannot write " << archive.getFullPathName() << "\n";
        return 1;
    }
    juce::StringArray programs;
    for (const auto& path : paths)
        programs.add (path.upToLastOccurrenceOf (".", false, false));
    if (! list.replaceWithText (programs.joinIntoString ("\n") + "\n", false, false, "\n"))
    {
        std::cerr << "cannot write " << list.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "packed " << paths.size() << " factory presets\n";
    return 0;
}
