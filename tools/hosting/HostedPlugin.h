#pragma once

#include "ConsoleMessage.h"
#include "ModuleConsole.h"
#include "ModuleFactory.h"
#include "PluginBundle.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/*  One plug-in instance of a bundle, loaded through JUCE's VST3 hosting, so that
    everything asked of it goes through the module's VST3 interfaces. Loading,
    processing and state need no display.

    Its console is the one at its position among the live plug-ins of its
    module: the module lists them in creation order, and so does this class
    for the instances it hosts (each hosted instance makes one plug-in).
    Hosted plug-ins are made, used and deleted on the message thread.
*/
class HostedPlugin
{
public:
    static constexpr double defaultSampleRate = 48000.0;
    static constexpr int defaultBlockSize = 512;

    /** Loads the plug-in of a bundle folder; nullptr, with the reason, when it can't. */
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundleFolder, juce::String& error);
    ~HostedPlugin();

    juce::AudioPluginInstance& getInstance() const noexcept  { return *instance; }
    const PluginBundle& getBundle() const noexcept           { return bundle; }
    const juce::PluginDescription& getDescription() const noexcept  { return description; }

    /** False when the module has no console access (not a Tarvelin module). */
    bool hasConsole() const noexcept  { return console.isAvailable(); }

    /** What the patch has printed so far and the plug-in's own messages, at every level. */
    std::vector<ConsoleMessage> readConsole() const;

    /** What the plug-in's module has alive now, this plug-in included. */
    ModuleConsole::LiveObjects countModuleObjects() const  { return console.countLiveObjects(); }

    /** The classes the module's factory declares. */
    std::vector<ModuleFactory::Class> readFactoryClasses() const;

    /** The edit controller's class ID, as the instance's component names it. */
    juce::String getControllerClassId() const;

    /** The program names the module declares in its program list, also when
        there is only one (JUCE's host lists programs only when there are several).
    */
    juce::StringArray readProgramNames() const;

    /** The latency the module reports now, asked of its audio processor. JUCE's
        host reads it before activating the plug-in, which is when the module sets
        it, and catches up only through the message loop.
    */
    int readModuleLatency() const;

    /** Prepares, plays one block of silence and releases, so that whatever the
        patch reports when audio starts is in its console.
    */
    void playSilentBlock (double sampleRate = defaultSampleRate, int blockSize = defaultBlockSize);

    /** Runs the message loop until the module's message-thread news for the
        host (values its patch set as it opened, a latency that grew in a
        block, the patch's gestures), delivered by a timer every 10 ms, have
        had their turn: JUCE calls due timers in order, so a timer of a longer
        period fires only after it.
    */
    static void letTheModuleTellTheHost();

private:
    HostedPlugin (const PluginBundle&, const juce::PluginDescription&, std::unique_ptr<juce::AudioPluginInstance>);

    /** The bundle's first audio effect class, made and initialised once; nullptr when that can't be done. */
    static std::unique_ptr<juce::AudioPluginInstance> createWithoutScanning (juce::VST3PluginFormat& format, const PluginBundle& bundle);

    int getConsolePosition() const;
    Steinberg::Vst::IComponent* getComponent() const;

    PluginBundle bundle;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    ModuleConsole console;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPlugin)
};
