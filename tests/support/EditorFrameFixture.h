#pragma once

#include "AudioRunning.h"
#include "ProcessorFixture.h"

#include "editor/TarvelinEditor.h"

#include <memory>
#include <stdexcept>
#include <string>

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

    /** The patch with an effect's configuration, loaded by a module of another kind. */
    TarvelinAudioProcessor& startInModule (TarvelinModuleKind::Kind kind, const std::string& patch)
    {
        writeFile ("Probe.txt", validHeader);
        juce::File (TARVELIN_TEST_DIR "/editor/frame/" + patch).copyFileTo (folder.getChildFile ("Probe.pd"));
        loadFolder (kind);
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
