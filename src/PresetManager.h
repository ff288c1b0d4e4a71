#pragma once

#include "SoundRecord.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <mutex>
#include <vector>

namespace tolvar
{
class TolvarAudioProcessor;

// The preset library: the factory presets built into the program followed by the user's own, the
// current preset, the favourites and the Init state. Message thread only, but for programNames().
class PresetManager
{
public:
    struct Preset
    {
        juce::String name;
        juce::String category; // factory: "Category/Sub-folder"; user: "User/" + the file's category
        // Factory: the full state as read, migrated only when applied. User: none; the state is
        // read from the file when it is needed (stateOf), so a library of full files costs nothing
        // until one is loaded.
        juce::ValueTree state;
        bool factory = false;
        juce::String file;     // absolute path of a user preset's file
    };

    // One side of a load in the undo history: the sound and which preset was current.
    struct Shown
    {
        SoundRecord sound;
        juce::String key;
        juce::String name;
    };

    // One preset load as one undo step.
    class LoadAction : public juce::UndoableAction
    {
    public:
        LoadAction (PresetManager& owner, Shown before, const juce::ValueTree& state, int index,
                    const juce::String& unlistedName);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 1000; }

        // "bypass" and "master.bass.solo", which a load never brings back.
        static const juce::StringArray& keptLive();
        // The tree without them. In place.
        static juce::ValueTree soundOnly (juce::ValueTree tree);

    private:
        PresetManager& owner;
        Shown before, after;
        juce::ValueTree state; // emptied by the first perform, so every later perform is a redo
        int index;
        juce::String unlistedName;
    };

    PresetManager (TolvarAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~PresetManager();

    // The user's application data: $XDG_DATA_HOME, else ~/.local/share.
    static juce::File getApplicationDataFolder();
    // "Tolvar9/Presets" in it; created, with the older edition's presets copied in, when missing.
    static juce::File getUserPresetDirectory();
    // "Favourites.txt" beside the user preset folder.
    static juce::File getFavouritesFile();

    // The file a user preset of this name is saved to: always directly inside the user folder,
    // whatever separators, dots or absolute paths the name holds.
    static juce::File userPresetFileFor (const juce::String& name);

    // A preset document's root, or an invalid tree when the text is not an acceptable preset.
    static juce::ValueTree readPresetDocument (const juce::String& text);
    // The same read from a file: invalid when it is missing, no regular file, over the cap or not
    // an acceptable preset.
    static juce::ValueTree readPresetFile (const juce::File& file);
    // The preset's state: a factory preset's as read, a user preset's from its file as it is now;
    // an invalid tree for an invalid index or a file that is gone or unreadable.
    juce::ValueTree stateOf (int index) const;
    // The text of a preset file: XML declaration, CRLF line ends.
    static juce::String presetFileText (const juce::String& name, const juce::String& category,
                                        const juce::ValueTree& state);
    // Replaces the file's content through a temporary file; false when that fails.
    static bool writePresetFile (const juce::File& file, const juce::String& name, const juce::String& category,
                                 const juce::ValueTree& state);

    // The presets of a ZIP of ".tolvar" entries, in entry order; the bytes are not copied.
    static std::vector<Preset> readArchive (const void* data, size_t size);

    // The most a single preset file or archive entry may hold.
    static constexpr juce::int64 maxPresetBytes = 8 * 1024 * 1024;
    // The most one file chosen for import may hold, and the most archive entries it may have;
    // both far above any real library, so only hostile or foreign files meet them.
    static constexpr juce::int64 maxImportFileBytes = 64 * 1024 * 1024;
    static constexpr int maxArchiveEntries = 4096;

    struct ImportCounts
    {
        int imported = 0, alreadyHere = 0, notRead = 0;
        ImportCounts& operator+= (const ImportCounts& other);
    };

    // One user preset's file text, or for several a ZIP of them in folders by category. Counts the
    // presets it holds into `written` when given.
    juce::MemoryBlock exportPresets (const std::vector<int>& indices, int* written = nullptr) const;
    // Adds every preset the file text or ZIP holds that is not here yet to the user folder and
    // the list. Names in the data only ever name files directly inside the user folder.
    ImportCounts importPresets (const void* data, size_t size);
    // The bytes of a file chosen for import: regular files within the cap only, else nothing, so
    // a pipe or device picked in a dialog is never waited on.
    static juce::MemoryBlock readImportFile (const juce::File& file);
    // "Imported N presets, M already here, K not read".
    static juce::String importReport (const ImportCounts& counts);

    // Stores the state as a new user preset named `name` in a file of its own (an existing file is
    // never replaced) and lists it last; its index, or -1 when the file could not be written.
    int addUserPreset (const juce::String& name, const juce::String& category, const juce::ValueTree& state);
    // The processor's whole state now, as a preset stores it.
    juce::ValueTree currentFullState() const;

    void scanUserDirectory();
    void reloadUserPresets();

    bool isFavourite (int index) const;
    void toggleFavourite (int index);

    juce::String makeUniqueName (const juce::String& name) const;
    juce::StringArray getUserCategories() const;
    std::vector<int> getUserPresets (const juce::String& category) const;

    juce::String shownName() const;
    juce::String shownKey() const;

    // A load the host asked for (its program change) is not announced to it as a change of program.
    void loadUndoably (const juce::ValueTree& state, const juce::String& name, int index,
                       const juce::String& unlistedName, bool announce = true);
    // False, and nothing changes, when there is no such preset or its state cannot be read.
    bool loadPreset (int index, bool announce = true);
    void restoreCurrent (const juce::String& key, const juce::String& name);

    // The presets' names for any thread: hosts list them as programs one call per name, hundreds
    // in a row, from threads of their own. A snapshot, renewed whenever the list changes.
    std::shared_ptr<const juce::StringArray> programNames() const;

    std::vector<Preset> presets;
    juce::ValueTree initState;
    int currentIndex = -1;
    juce::String currentName;
    juce::StringArray favourites;

private:
    void restore (const Shown& shown);
    Shown currentShown() const;
    void applyKeepingMasterIfLocked (const juce::ValueTree& state);
    void readFavourites();
    void importDocument (const juce::String& text, ImportCounts& counts);
    void appendUserPresets (const juce::File& folder);
    void publishProgramNames();

    TolvarAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;

    mutable std::mutex programNamesLock;
    std::shared_ptr<const juce::StringArray> publishedProgramNames;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace tolvar
