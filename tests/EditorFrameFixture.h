#pragma once

#include "ProcessorFixture.h"

#include "editor/TarvelinEditor.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

// Runs the processor's blocks on a thread of its own, under the callback lock
// as the host's wrapper does, until it goes.
class AudioRunning
{
public:
    explicit AudioRunning (juce::AudioProcessor& processorToRun)
        : processor (processorToRun)
    {
        processor.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioRunning()
    {
        stopping = true;
        thread.join();
        processor.releaseResources();
    }

    int getNumBlocks() const noexcept  { return numBlocks; }

private:
    static constexpr int blockSize = 64;

    void run()
    {
        const auto channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (std::max (channels, 1), blockSize);
        juce::MidiBuffer midi;

        while (! stopping)
        {
            buffer.clear();
            midi.clear();
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }
            ++numBlocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> stopping { false };
    std::atomic<int> numBlocks { 0 };
    std::thread thread;
};

/*  A plug-in on a patch of tests/editor/frame whose editors are opened and
    closed as the host's wrapper does, always before the processor goes.
    Frame.pd prints what reaches [key], [keyup], "#keyname" and "gui", relays
    "relay" to "tarvelin", and counts into its slider while audio runs.
*/
class EditorFrameFixture : public ProcessorFixture
{
protected:
    void TearDown() override
    {
        close();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ProcessorFixture::TearDown();
    }

    /** The construction's messages are taken. */
    TarvelinAudioProcessor& start (const std::string& configuration = "", const std::string& patch = "Frame.pd")
    {
        load (configuration, "../editor/frame/" + patch);
        takeConsole();
        return *processor;
    }

    /** A patch beside the module, without any configuration file. */
    TarvelinAudioProcessor& startWithoutConfiguration (const std::string& patch)
    {
        juce::File (TARVELIN_TEST_DIR "/editor/frame/" + patch).copyFileTo (folder.getChildFile ("Probe.pd"));
        loadWithoutConfiguration();
        takeConsole();
        return *processor;
    }

    /** Closes the open editor, if any, and opens a new one. */
    TarvelinEditor& open()
    {
        close();
        editor.reset (processor->createEditorIfNeeded());
        auto* opened = dynamic_cast<TarvelinEditor*> (editor.get());

        if (opened == nullptr)
            throw std::runtime_error ("the processor made no TarvelinEditor");

        return *opened;
    }

    void close()
    {
        if (editor == nullptr)
            return;

        processor->editorBeingDeleted (editor.get());
        editor.reset();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
