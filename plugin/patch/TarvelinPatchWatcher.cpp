#include "TarvelinPatchWatcher.h"
#include "configuration/TarvelinPlatform.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

/*  One timer on the message thread for all the watchers of the module, ticking
    at the shortest interval among them; each polls at its own. It polls under
    the lock that a watcher takes to go.
*/
class TarvelinPatchWatcher::PollTimer  : private juce::Timer
{
public:
    static PollTimer& get()
    {
        static PollTimer timer;   // lives as long as the module; runs only while watchers exist
        return timer;
    }

    void add (TarvelinPatchWatcher& watcher)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        watchers.push_back (&watcher);
        restart();
    }

    void remove (TarvelinPatchWatcher& watcher)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        watchers.erase (std::remove (watchers.begin(), watchers.end(), &watcher), watchers.end());
        restart();
    }

private:
    PollTimer() = default;

    void restart()
    {
        if (watchers.empty())
        {
            stopTimer();
            return;
        }

        const auto shortest = std::min_element (watchers.begin(), watchers.end(),
                                                [] (auto* a, auto* b) { return a->interval < b->interval; });
        startTimer ((*shortest)->interval);
    }

    void timerCallback() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto now = juce::Time::getMillisecondCounter();

        for (auto* watcher : watchers)
        {
            if (now - watcher->lastPoll + (uint32_t) getTimerInterval() / 2 >= (uint32_t) watcher->interval)
            {
                watcher->lastPoll = now;
                watcher->poll();
            }
        }
    }

    std::mutex mutex;
    std::vector<TarvelinPatchWatcher*> watchers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PollTimer)
};

namespace
{
    // The words of a Pd file that may name a file: ";" and "," end records and
    // lists, escaped characters belong to messages, "$" to arguments.
    juce::StringArray readWords (const juce::File& pdFile)
    {
        auto words = juce::StringArray::fromTokens (pdFile.loadFileAsString(), " \t\r\n", {});
        juce::StringArray names;

        for (auto word : words)
        {
            word = word.trimCharactersAtEnd (";,");

            if (word.isNotEmpty() && ! word.containsAnyOf ("\\$") && ! word.containsOnly ("0123456789.-+e") && word.length() < 256)
                names.addIfNotAlreadyThere (word);
        }

        return names;
    }

    // "#X obj 10 20 myabs 3;" names the class myabs.
    juce::StringArray readObjectNames (const juce::File& pdFile)
    {
        juce::StringArray names;

        for (const auto& record : juce::StringArray::fromTokens (pdFile.loadFileAsString(), ";", {}))
        {
            auto words = juce::StringArray::fromTokens (record, " \t\r\n", {});
            words.removeEmptyStrings();

            if (words.size() >= 5 && words[0] == "#X" && words[1] == "obj" && ! words[4].containsAnyOf ("\\$,"))
                names.addIfNotAlreadyThere (words[4]);
        }

        return names;
    }

    class FileList
    {
    public:
        // A known file stays in the list while it is named, also when it is missing: it may come back.
        FileList (const juce::File& patchFileToUse, const juce::File& configurationFileToUse, const juce::Array<juce::File>& knownFiles)
            : folder (patchFileToUse.getParentDirectory()), configurationFile (configurationFileToUse), known (knownFiles)
        {
            files.add (patchFileToUse);
        }

        // Each .pd file of the list is read once, in the order found.
        juce::Array<juce::File> find()
        {
            for (int i = 0; i < files.size() && files.size() < TarvelinPatchWatcher::maximumFiles; ++i)
                if (files[i].hasFileExtension ("pd") && files[i].existsAsFile())
                    addNamedIn (files[i]);

            return files;
        }

    private:
        void addNamedIn (const juce::File& pdFile)
        {
            const juce::File bases[] { pdFile.getParentDirectory(), folder };

            for (const auto& word : readWords (pdFile))
                for (const auto& base : bases)
                    for (const auto& name : { word, word + ".pd" })
                        if (const auto file = base.getChildFile (name); file.existsAsFile() || known.contains (file))
                            add (file);

            for (const auto& name : readObjectNames (pdFile))
                add (pdFile.getParentDirectory().getChildFile (name + ".pd"));
        }

        void add (const juce::File& file)
        {
            if (files.size() < TarvelinPatchWatcher::maximumFiles && file.isAChildOf (folder) && file != configurationFile
                 && ! file.hasFileExtension (TarvelinPlatform::moduleExtensions) && ! file.isDirectory())
                files.addIfNotAlreadyThere (file);
        }

        const juce::File folder, configurationFile;
        const juce::Array<juce::File>& known;
        juce::Array<juce::File> files;
    };
}

//==============================================================================
TarvelinPatchWatcher::TarvelinPatchWatcher (const juce::File& patchFileToWatch, const juce::File& configurationFileToWatch,
                                            Callbacks callbacksToUse, int intervalMilliseconds)
    : patchFile (patchFileToWatch),
      configurationFile (configurationFileToWatch),
      callbacks (std::move (callbacksToUse)),
      interval (std::max (1, intervalMilliseconds))
{
}

TarvelinPatchWatcher::~TarvelinPatchWatcher()
{
    if (started)
        PollTimer::get().remove (*this);
}

void TarvelinPatchWatcher::start()
{
    if (started || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    started = true;
    configurationSignature = readSignature (configurationFile);
    configurationContent = readContent (configurationFile);
    findWatchedFiles();
    lastPoll = juce::Time::getMillisecondCounter();
    PollTimer::get().add (*this);
}

juce::Array<juce::File> TarvelinPatchWatcher::findFiles (const juce::File& patch, const juce::File& configuration,
                                                         const juce::Array<juce::File>& known)
{
    return FileList (patch, configuration, known).find();
}

TarvelinPatchWatcher::Signature TarvelinPatchWatcher::readSignature (const juce::File& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto path = fs::u8path (file.getFullPathName().toStdString());
    const auto modified = fs::last_write_time (path, error);

    if (error || ! fs::is_regular_file (path, error))
        return {};

    const auto size = fs::file_size (path, error);
    return { ! error, (int64_t) modified.time_since_epoch().count(), error ? 0 : size };
}

// Files that stay in the list keep what was seen of them, so that no change is lost.
juce::Array<juce::File> TarvelinPatchWatcher::findWatchedFiles()
{
    std::vector<WatchedFile> found;
    juce::Array<juce::File> known, existing;

    for (const auto& file : watched)
        known.add (file.file);

    for (const auto& file : findFiles (patchFile, configurationFile, known))
    {
        const auto previous = std::find_if (watched.begin(), watched.end(), [&file] (const WatchedFile& w) { return w.file == file; });
        const auto signature = readSignature (file);
        found.push_back (previous != watched.end() ? *previous : WatchedFile { file, signature, signature, 0, readContent (file) });

        if (signature.exists)
            existing.add (file);
    }

    watched = std::move (found);
    return existing;
}

void TarvelinPatchWatcher::poll()
{
    ++numPolls;
    watchConfiguration();

    for (auto& file : watched)
    {
        const auto signature = readSignature (file.file);

        if (signature != file.seen)
        {
            file.seen = signature;
            file.quiet = 0;
        }
        else if (file.seen != file.told)
        {
            ++file.quiet;
        }
    }

    if (const auto* changed = findSettledChange(); changed != nullptr && takeChangedContent())
    {
        callbacks.patchChanged (changed->file);
        callbacks.watching (findWatchedFiles());
    }
}

// Files written again as they were (a patch that writes its own data on load,
// a bundle made again) change nothing: a patch that rewrites a file at load
// would otherwise be opened again and again.
bool TarvelinPatchWatcher::takeChangedContent()
{
    bool changed = false;

    for (auto& file : watched)
    {
        if (file.seen == file.told)
            continue;

        const auto content = readContent (file.file);
        changed = changed || ! content.has_value() || content != file.content;
        file.content = content;
        file.told = file.seen;
    }

    return changed;
}

// Larger files are not read: any change of theirs counts.
std::optional<uint64_t> TarvelinPatchWatcher::readContent (const juce::File& file)
{
    juce::MemoryBlock data;

    if (file.getSize() > contentReadLimit || (file.existsAsFile() && ! file.loadFileAsData (data)))
        return {};

    // FNV-1a: enough to tell a file from its former self.
    uint64_t hash = 14695981039346656037ull;

    for (size_t i = 0; i < data.getSize(); ++i)
        hash = (hash ^ (uint8_t) data[i]) * 1099511628211ull;

    return file.existsAsFile() ? hash : 0;
}

// A change is told once every changed file has been quiet long enough.
const TarvelinPatchWatcher::WatchedFile* TarvelinPatchWatcher::findSettledChange()
{
    const WatchedFile* settled = nullptr;

    for (const auto& file : watched)
    {
        if (file.seen == file.told)
            continue;

        if (file.quiet < quietPolls)
            return nullptr;

        if (settled == nullptr)
            settled = &file;
    }

    return settled;
}

void TarvelinPatchWatcher::watchConfiguration()
{
    if (configurationTold || configurationFile == juce::File())
        return;

    const auto signature = readSignature (configurationFile);

    if (signature == configurationSignature)
        return;

    configurationSignature = signature;
    const auto content = readContent (configurationFile);

    if (! content.has_value() || content != configurationContent)
    {
        configurationTold = true;
        callbacks.configurationChanged();
    }
}
