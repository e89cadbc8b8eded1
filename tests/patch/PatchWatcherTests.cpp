// The watcher of a patch's files, with real files in a folder of the test's
// own and the real message loop; every wait is for a number of polls.

#include "NamedCases.h"
#include "patch/TarvelinPatchWatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    using Events = std::vector<std::string>;

    // Mine.pd uses the abstraction myabs and reads beat.wav; Other.pd is
    // another plug-in's patch in the same folder, which Mine.pd doesn't name.
    constexpr auto minePatch = "#N canvas 0 50 450 300 12;\n"
                               "#X obj 10 10 myabs;\n"
                               "#X obj 10 40 newabs;\n"
                               "#X msg 10 70 read -resize beat.wav table \\, bang;\n"
                               "#X msg 10 100 read ../outside.wav;\n"
                               "#X obj 10 130 soundfiler;\n"
                               "#X text 10 160 built as Mine.so \\, configured in Mine.txt;\n";

    struct FolderFile
    {
        const char* name;
        const char* text;
    };

    // Mine.pd also names newabs, which has no entry here: its absence at the start is what lets
    // the NewAbstraction case create newabs.pd and expect to be told of it.
    const FolderFile folderFiles[]
    {
        { "Mine.pd",      minePatch },
        { "Mine.txt",     "code Mine\n" },
        { "Mine.so",      "a module" },
        { "myabs.pd",     "#N canvas 0 50 450 300 12;\n#X obj 10 10 inlet;\n" },
        { "beat.wav",     "RIFF" },
        { "notes.txt",    "not named by the patch" },
        { "Other.pd",     "#N canvas 0 50 450 300 12;\n" },
        { "Other.txt",    "code Othr\n" }
    };
}

// Holds the folder, the watcher and the list of what it told. The members are public because the
// lambdas in fileEventCases, which don't belong to the class, change the files and wait through
// them.
class PatchWatcherTest  : public testing::Test
{
public:
    void SetUp() override
    {
        // Creates root as well, the missing parent of folder, so it has to come before outside is
        // written there.
        ASSERT_TRUE (folder.createDirectory().wasOk());
        outside.replaceWithText ("outside");

        for (const auto& file : folderFiles)
            ASSERT_TRUE (folder.getChildFile (file.name).replaceWithText (file.text));
    }

    void TearDown() override
    {
        // The callbacks write to events, which is declared after watcher and so would be destroyed
        // before it: the watcher has to go here, while events still exists. In a test that never
        // called startWatching this does nothing.
        watcher.reset();
        // Both folder and outside lie under root, so one deletion takes everything the test wrote.
        root.deleteRecursively();
    }

    // Turns each callback into a line of text in events, so that a case can compare what was told,
    // and in which order, with a plain list.
    void startWatching()
    {
        TarvelinPatchWatcher::Callbacks callbacks;
        callbacks.patchChanged = [this] (const juce::File& changed) { events.push_back ("changed " + changed.getFileName().toStdString()); };
        // The list of files is dropped: events shows that a new list was told, not what is in it.
        // The files themselves are checked through findFiles.
        callbacks.watching = [this] (const juce::Array<juce::File>&) { events.push_back ("watching"); };
        callbacks.configurationChanged = [this] { events.push_back ("configuration"); };
        watcher = std::make_unique<TarvelinPatchWatcher> (file ("Mine.pd"), file ("Mine.txt"), std::move (callbacks), 5);
        watcher->start();
    }

    juce::File file (const char* name) const  { return folder.getChildFile (name); }

    void append (const char* name, const char* text) const  { file (name).appendText (text); }
    void remove (const char* name) const                    { file (name).deleteFile(); }
    void write (const char* name, const char* text) const   { file (name).replaceWithText (text); }

    // Polls enough for any change made before to have settled and been told.
    bool letItSettle() const
    {
        // The wait is reckoned from the watcher's own quietPolls, so it follows that constant if
        // it changes.
        return waitForPolls (TarvelinPatchWatcher::quietPolls + 2);
    }

    // Counts from the polls already made, not from zero, so it can be called repeatedly in one
    // test. False means that 20 seconds went by without enough polls, which callers turn into a
    // failure instead of hanging.
    bool waitForPolls (int count) const
    {
        const auto target = watcher->getNumPolls() + count;
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;

        while (watcher->getNumPolls() < target)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            // Messages are dispatched here in slices of 5 ms, on the test's own thread, so the
            // callbacks' writes to events need no lock.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    // Declared first, so JUCE's message manager exists before the watcher and is still there when
    // the other members are destroyed.
    const juce::ScopedJuceInitialiser_GUI runtime;
    // The Uuid keeps test processes running at the same time out of each other's files.
    const juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tarvelin-watch-test-" + juce::Uuid().toString()) };
    const juce::File folder { root.getChildFile ("plugins") };
    // One level above folder, which is where the patch's "../outside.wav" leads.
    const juce::File outside { root.getChildFile ("outside.wav") };
    std::unique_ptr<TarvelinPatchWatcher> watcher;
    Events events;
};

TEST_F (PatchWatcherTest, WatchesThePatchAndTheFilesItNamesInItsFolderOnly)
{
    // Array equality also compares the order: the patch, then the named files that exist, then
    // names without a file yet. inlet.pd comes from the text of myabs.pd, so abstractions are
    // searched too. Mine.so and Mine.txt stand in the patch's comment and yet are not in the list.
    const auto watched = TarvelinPatchWatcher::findFiles (file ("Mine.pd"), file ("Mine.txt"));
    EXPECT_EQ (watched, (juce::Array<juce::File> { file ("Mine.pd"), file ("myabs.pd"), file ("beat.wav"),
                                                   file ("newabs.pd"), file ("soundfiler.pd"), file ("inlet.pd") }));
}

//==============================================================================
struct FileEventCase
{
    const char* name;
    std::function<void (PatchWatcherTest&)> act;
    // The whole list in order; an empty one means that no callback may come.
    Events told;
};

// GoogleTest finds this by its name and prints the case's name in a failure instead of the raw
// bytes of the struct.
void PrintTo (const FileEventCase& c, std::ostream* os) { *os << c.name; }

class PatchWatcherEvents : public PatchWatcherTest, public testing::WithParamInterface<FileEventCase> {};

const FileEventCase fileEventCases[]
{
    { "PatchChanged",       [] (auto& t) { t.append ("Mine.pd", "#X obj 10 160 f;\n"); },
                            { "changed Mine.pd", "watching" } },
    { "ChangedInTwoSteps",  [] (auto& t)
                            {
                                t.append ("Mine.pd", "#X obj 10 160");
                                // One poll between the two writes is too short for the first to
                                // settle, so both are expected as one change.
                                ASSERT_TRUE (t.waitForPolls (1));
                                t.append ("Mine.pd", " f;\n");
                            },
                            { "changed Mine.pd", "watching" } },
    { "AbstractionChanged", [] (auto& t) { t.append ("myabs.pd", "#X obj 10 40 outlet;\n"); },
                            { "changed myabs.pd", "watching" } },
    { "DataFileChanged",    [] (auto& t) { t.append ("beat.wav", "data"); },
                            { "changed beat.wav", "watching" } },
    { "Removed",            [] (auto& t) { t.remove ("myabs.pd"); },
                            { "changed myabs.pd", "watching" } },
    { "ComeBack",           [] (auto& t)
                            {
                                t.remove ("beat.wav");
                                // Without this wait the removal and the new file could settle as a
                                // single change, and the second pair of events would be missing.
                                ASSERT_TRUE (t.letItSettle());
                                t.write ("beat.wav", "RIFF again");
                            },
                            { "changed beat.wav", "watching", "changed beat.wav", "watching" } },
    { "NewAbstraction",     [] (auto& t) { t.write ("newabs.pd", "#N canvas 0 50 450 300 12;\n"); },
                            { "changed newabs.pd", "watching" } },
    { "NewlyNamedFile",     [] (auto& t)
                            {
                                t.append ("Mine.pd", "#X msg 10 190 read notes.txt;\n");
                                // notes.txt is watched only once the changed patch has been told
                                // and read again, so its own change has to wait for that.
                                ASSERT_TRUE (t.letItSettle());
                                t.append ("notes.txt", " now");
                            },
                            { "changed Mine.pd", "watching", "changed notes.txt", "watching" } },
    { "RewrittenAsItWas",   [] (auto& t) { t.write ("myabs.pd", "#N canvas 0 50 450 300 12;\n#X obj 10 10 inlet;\n"); }, {} },
    { "UnrelatedFile",      [] (auto& t) { t.append ("notes.txt", " still"); }, {} },
    { "FileOutside",        [] (auto& t) { t.outside.appendText ("more"); }, {} },
    { "OtherPluginsPatch",  [] (auto& t) { t.append ("Other.pd", "#X obj 10 10 f;\n"); t.append ("Other.txt", "type effect\n"); }, {} },
    { "Module",             [] (auto& t) { t.append ("Mine.so", " rebuilt"); }, {} },
    { "ConfigurationRewrittenAsItWas", [] (auto& t) { t.write ("Mine.txt", "code Mine\n"); }, {} },
    { "ConfigurationTwice", [] (auto& t)
                            {
                                t.append ("Mine.txt", "type effect\n");
                                // Both changes settle separately, yet one "configuration" is
                                // expected: unlike a patch file, the configuration is told once
                                // for the watcher's life here.
                                ASSERT_TRUE (t.letItSettle());
                                t.append ("Mine.txt", "compatibility 1.0.3\n");
                            },
                            { "configuration" } }
};

TEST_P (PatchWatcherEvents, TellEachSettledChangeOnce)
{
    startWatching();
    // Lets the watcher poll the untouched files before the case changes them. No expected list has
    // an event for the start itself.
    ASSERT_TRUE (waitForPolls (1));

    GetParam().act (*this);
    ASSERT_TRUE (letItSettle());
    // Compares the full list, so a change told twice fails just as a missing one does.
    EXPECT_EQ (events, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P (Files, PatchWatcherEvents, testing::ValuesIn (fileEventCases), nameOf<FileEventCase>);
