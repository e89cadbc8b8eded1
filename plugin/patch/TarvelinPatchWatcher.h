#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/*  Watches the files a patch is made of, on the message thread, and tells
    when they have changed and then stayed unchanged for a while (an editor
    may write a file in several steps).

    The files watched: the patch file, and every file of the patch's folder
    (or below it) that a watched .pd file names by a word of its text, as it
    is or with ".pd" appended: abstractions beside the patch ([myabs] is
    myabs.pd), data files ("read -resize beat.wav"). An object box's name is
    watched as name.pd even before that file exists, so that a new
    abstraction is heard once it is written. Never module files, never the
    configuration file, never files outside the patch's folder, and at most
    maximumFiles of them. The list is found again after every change. A file
    that disappears is a change, and so is its return (it stays watched while
    a watched .pd file names it); a file written again as it was is none.

    The configuration file is watched apart: its first change of content is
    told once, and it is not watched afterwards.

    Watchers poll from one timer of the module, under a lock that a watcher
    takes to go: one may be destroyed on any thread, never while it polls.
*/
class TarvelinPatchWatcher
{
public:
    struct Callbacks
    {
        /** A watched file changed and has settled; the list is found again after this returns. */
        std::function<void (const juce::File& changed)> patchChanged;
        /** The list was found again after a change: the existing files watched. */
        std::function<void (const juce::Array<juce::File>& watched)> watching;
        /** The configuration file changed: told once. */
        std::function<void()> configurationChanged;
    };

    TarvelinPatchWatcher (const juce::File& patchFile, const juce::File& configurationFile, Callbacks callbacks,
                          int intervalMilliseconds = defaultInterval);
    ~TarvelinPatchWatcher();

    /** Finds the files and starts polling; nothing happens without a message manager. */
    void start();

    /** How many times the files have been looked at since start(). */
    int getNumPolls() const noexcept  { return numPolls; }

    /** The files of the patch to watch as they are now, the patch file first;
        a known file is kept while it is named, also when it is missing.
    */
    static juce::Array<juce::File> findFiles (const juce::File& patchFile, const juce::File& configurationFile,
                                              const juce::Array<juce::File>& known = {});

    /** Polls that must find nothing changed before a change is told. */
    static constexpr int quietPolls = 2;
    static constexpr int defaultInterval = 500;
    static constexpr int maximumFiles = 256;
    /** Files up to this size are read to tell a real change from one written again as it was. */
    static constexpr int64_t contentReadLimit = 1 << 20;

private:
    class PollTimer;

    struct Signature
    {
        bool exists = false;
        int64_t modified = 0;
        uintmax_t size = 0;

        bool operator== (const Signature& other) const noexcept
        {
            return exists == other.exists && modified == other.modified && size == other.size;
        }

        bool operator!= (const Signature& other) const noexcept  { return ! operator== (other); }
    };

    struct WatchedFile
    {
        juce::File file;
        Signature told, seen;   // when last told (or found), at the last poll
        int quiet = 0;          // polls in a row that saw the same as before
        std::optional<uint64_t> content;   // when last told, if it was read
    };

    void poll();
    static Signature readSignature (const juce::File& file);
    juce::Array<juce::File> findWatchedFiles();
    const WatchedFile* findSettledChange();
    bool takeChangedContent();
    static std::optional<uint64_t> readContent (const juce::File& file);
    void watchConfiguration();

    const juce::File patchFile, configurationFile;
    const Callbacks callbacks;
    const int interval;
    std::vector<WatchedFile> watched;
    Signature configurationSignature;
    std::optional<uint64_t> configurationContent;
    bool configurationTold = false, started = false;
    int numPolls = 0;
    uint32_t lastPoll = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinPatchWatcher)
};
