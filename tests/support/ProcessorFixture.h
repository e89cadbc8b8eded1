#pragma once

#include "host/TarvelinAudioProcessor.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Holds the callback lock on a thread of its own, as the host does during a block.
class BlockInProgress
{
public:
    explicit BlockInProgress (juce::AudioProcessor& processor)
        : thread ([this, &processor]
                  {
                      const juce::ScopedLock lock (processor.getCallbackLock());
                      held.set_value();
                      released.get_future().wait();
                  })
    {
        held.get_future().wait();
    }

    ~BlockInProgress()  { end(); }

    void end()
    {
        if (! thread.joinable())
            return;

        released.set_value();
        thread.join();
    }

private:
    std::promise<void> held, released;
    std::thread thread;
};

/*  A plug-in called Probe made from a configuration and a patch of tests/processor
    in a folder of its own, as they would lie beside the module, and a
    processor built on it.
*/
class ProcessorFixture : public testing::Test
{
protected:
    using Messages = std::vector<std::pair<uint64_t, std::string>>;

    static constexpr auto validHeader = "code Prob\ntype effect\ncompatibility 1.0.3\n";

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        folder.getChildFile ("Probe.so").replaceWithText ("not a real module");
    }

    void TearDown() override
    {
        processor.reset();
        folder.deleteRecursively();
    }

    /** The configuration text goes after a header that defines code, type and
        compatibility; the patch is a file of tests/processor.
    */
    TarvelinAudioProcessor& load (const std::string& configuration, const std::string& patchFile = "Probe.pd")
    {
        writeFile ("Probe.txt", validHeader + configuration);
        juce::File (TARVELIN_TEST_DIR "/processor/" + patchFile).copyFileTo (folder.getChildFile ("Probe.pd"));
        return loadFolder();
    }

    /** Builds the plug-in from a patch and configuration of tests/module. */
    TarvelinAudioProcessor& loadModuleFixture (const juce::String& name)
    {
        const auto module = juce::File (TARVELIN_TEST_DIR).getChildFile ("module");
        module.getChildFile (name + ".txt").copyFileTo (folder.getChildFile ("Probe.txt"));
        module.getChildFile (name + ".pd").copyFileTo (folder.getChildFile ("Probe.pd"));
        return loadFolder();
    }

    TarvelinAudioProcessor& loadWithoutConfiguration()
    {
        return loadFolder();
    }

    /** Builds the plug-in from whatever the test has written into the folder,
        as a module of that kind would, and opens its patch at once, at 44100
        Hz, for the tests that talk to it before preparing; a fixture that
        plays a host's order sets opensPatchAtOnce to false.
    */
    TarvelinAudioProcessor& loadFolder (TarvelinModuleKind::Kind kind = TarvelinModuleKind::effect)
    {
        processor.reset();
        environment = TarvelinEnvironment::build (folder.getChildFile ("Probe.so"), folder.getChildFile ("missing.so"), kind);
        processor = std::make_unique<TarvelinAudioProcessor> (*environment);

        if (opensPatchAtOnce)
            processor->openPatch();

        return *processor;
    }

    /** Files what the patch printed, then takes every message out of the console. */
    Messages takeConsole()
    {
        processor->dequeuePrints();
        Messages messages;
        const auto all = TarvelinConsoleLevel::all;

        while (processor->getNumberOfMessages (all) > 0)
        {
            const auto message = processor->getMessage (all, 0);
            messages.emplace_back (message.level, message.text);
            processor->removeMessage (all, 0);
        }

        return messages;
    }

    /** The texts of one level only, taking every message out of the console. */
    std::vector<std::string> takeConsole (uint64_t level)
    {
        std::vector<std::string> texts;

        for (const auto& [messageLevel, text] : takeConsole())
            if (messageLevel == level)
                texts.push_back (text);

        return texts;
    }

    std::vector<std::string> takePrinted()  { return takeConsole (TarvelinConsoleLevel::normal); }
    std::vector<std::string> takeErrors()   { return takeConsole (TarvelinConsoleLevel::error); }

    /** Has the patch relay a message to the plug-in, as if it had sent it itself. */
    void sendFromPatch (const std::string& selector, const std::vector<pd::Atom>& atoms)
    {
        processor->sendMessage ("relay", selector, atoms);
        processor->dequeueMessages();
    }

    void writeFile (const std::string& name, const std::string& content) const
    {
        std::ofstream (folder.getChildFile (name).getFullPathName().toStdString(), std::ios::binary) << content;
    }

    std::string path() const  { return folder.getFullPathName().toStdString(); }

    bool opensPatchAtOnce = true;
    juce::File folder { makeTemporaryFolder ("tarvelin-processor") };
    std::optional<TarvelinEnvironment> environment;
    std::unique_ptr<TarvelinAudioProcessor> processor;
};
