/*
 * Creates a plug-in from a VST3 bundle and then answers questions about the running instance.
 * load() first tries createWithoutScanning() and falls back to JUCE's own scan. The constructor
 * and destructor keep a process-wide list of live instances, and an instance's position in that
 * list selects its console in the module. The other queries fetch the instance's component and ask
 * it for further VST3 interfaces, giving an empty or fallback answer when one is missing.
 */
#include "HostedPlugin.h"

// The VST3 SDK's headers are not written for JUCE's warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace
{
    // The hosted instances in creation order, to find each one's console.
    std::vector<const HostedPlugin*>& getLiveInstances()
    {
        // Nothing locks this list, so every constructor, destructor and console reading must run
        // on the same thread.
        static std::vector<const HostedPlugin*> live;
        return live;
    }

    struct ComponentFinder  : public juce::ExtensionsVisitor
    {
        // The pointer is borrowed: no reference is added here, so callers must not release it or
        // keep it longer than the instance.
        void visitVST3Client (const VST3Client& client) override  { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };
}

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundleFolder, juce::String& error)
{
    const PluginBundle bundle (bundleFolder);

    if (! bundleFolder.exists() || ! bundle.getModuleFile().existsAsFile())
    {
        error = "No plug-in bundle at " + bundleFolder.getFullPathName() + " (no module " + bundle.getModuleFile().getFullPathName() + ")";
        return {};
    }

    juce::VST3PluginFormat format;
    // A null result is not a failure yet: its reason is dropped, and the scan below gets its turn.
    auto instance = createWithoutScanning (format, bundle);
    juce::PluginDescription description;

    if (instance != nullptr)
    {
        description = instance->getPluginDescription();
    }
    else
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle.getFileForHosts().getFullPathName());

        if (types.isEmpty())
        {
            error = "No VST3 plug-in in " + bundleFolder.getFullPathName();
            return {};
        }

        // When the scan finds several types, only the first one is loaded.
        description = *types[0];
        instance = format.createInstanceFromDescription (description, defaultSampleRate, defaultBlockSize, error);

        if (instance == nullptr)
            return {};
    }

    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<HostedPlugin> (new HostedPlugin (bundle, description, std::move (instance)));
}

// JUCE's scan for the module's classes makes and initialises a plug-in of each
// one only to describe it (for Tarvelin, loading the patch and starting the
// module's message thread once more). JUCE finds a class by its name and a hash
// of its ID, which the factory gives without making anything; the plug-in made
// then describes itself the same way. The first request, for no class, only
// has JUCE load the module (which it keeps loaded), so that its factory can be read.
std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::createWithoutScanning (juce::VST3PluginFormat& format, const PluginBundle& bundle)
{
    juce::PluginDescription description;
    description.pluginFormatName = format.getName();
    description.fileOrIdentifier = bundle.getFileForHosts().getFullPathName();
    juce::String ignored;

    // Null is the expected outcome here. If JUCE does make an instance, it is destroyed at once
    // and load() goes on to the scan.
    if (format.createInstanceFromDescription (description, defaultSampleRate, defaultBlockSize, ignored) != nullptr)
        return {};

    for (const auto& type : ModuleFactory::readClasses (bundle.getModuleFile()))
    {
        if (type.category == kVstAudioEffectClass)
        {
            description.name = type.name.trim();
            description.deprecatedUid = ModuleFactory::hashClassId (type.classId);
            // Only the first audio effect class is tried. If JUCE can't make it, the null goes
            // back to load(), which then scans.
            return format.createInstanceFromDescription (description, defaultSampleRate, defaultBlockSize, ignored);
        }
    }

    return {};
}

// The console is initialised last, after the instance: it only takes a reference on a module that
// is already loaded. Members are destroyed in reverse order, so that reference is given up before
// the instance goes.
HostedPlugin::HostedPlugin (const PluginBundle& bundleToUse, const juce::PluginDescription& descriptionToUse,
                            std::unique_ptr<juce::AudioPluginInstance> instanceToUse)
    : bundle (bundleToUse),
      description (descriptionToUse),
      instance (std::move (instanceToUse)),
      console (bundle.getModuleFile())
{
    getLiveInstances().push_back (this);
}

HostedPlugin::~HostedPlugin()
{
    auto& live = getLiveInstances();
    // Erasing keeps the order of the rest, so every later instance moves down by one.
    live.erase (std::find (live.begin(), live.end(), this));
}

int HostedPlugin::getConsolePosition() const
{
    const auto& live = getLiveInstances();
    const auto isOfThisModule = [this] (const HostedPlugin* other)
    {
        return other->bundle.getModuleFile() == bundle.getModuleFile();
    };

    // Counts the instances of the same module that stand before this one. With A1, B1, A2 in the
    // list, where A and B are modules, A2 has A1 and B1 before it; only A1 matches, so its
    // position is 1.
    return (int) std::count_if (live.begin(), std::find (live.begin(), live.end(), this), isOfThisModule);
}

std::vector<ConsoleMessage> HostedPlugin::readConsole() const
{
    // The position is worked out at each reading, because it changes when an older instance of the
    // module is deleted.
    return console.read (getConsolePosition());
}

std::vector<ModuleFactory::Class> HostedPlugin::readFactoryClasses() const
{
    return ModuleFactory::readClasses (bundle.getModuleFile());
}

Steinberg::Vst::IComponent* HostedPlugin::getComponent() const
{
    ComponentFinder finder;
    instance->getExtensions (finder);
    return finder.component;
}

juce::String HostedPlugin::getControllerClassId() const
{
    Steinberg::TUID classId {};

    if (auto* component = getComponent(); component != nullptr && component->getControllerClassId (classId) == Steinberg::kResultOk)
        return ModuleFactory::classIdToText (classId);

    return {};
}

juce::StringArray HostedPlugin::readProgramNames() const
{
    auto* component = getComponent();
    Steinberg::Vst::IUnitInfo* units = nullptr;
    juce::StringArray names;

    // A successful queryInterface adds a reference, which the release() at the end gives back.
    // This early return is taken when no interface was obtained, so it has nothing to release.
    if (component == nullptr
         || component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk
         || units == nullptr)
        return names;

    Steinberg::Vst::ProgramListInfo list {};

    // Only the first program list is read; a module without one gives no names.
    if (units->getProgramListCount() > 0 && units->getProgramListInfo (0, list) == Steinberg::kResultOk)
    {
        for (Steinberg::int32 i = 0; i < list.programCount; ++i)
        {
            // Cleared for each program, so a name the module doesn't fill in becomes an empty
            // entry and the later names keep their program numbers as indexes.
            Steinberg::Vst::String128 name {};
            units->getProgramName (list.id, i, name);
            names.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
        }
    }

    units->release();
    return names;
}

int HostedPlugin::readModuleLatency() const
{
    auto* component = getComponent();
    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    // Without an audio processor to ask, the answer is the latency JUCE holds for the instance.
    if (component == nullptr
         || component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk
         || processor == nullptr)
        return instance->getLatencySamples();

    const auto latency = (int) processor->getLatencySamples();
    processor->release();
    return latency;
}

void HostedPlugin::letTheModuleTellTheHost()
{
    // If the deadline passes first, the timer is still running when this local object goes;
    // juce::Timer's destructor stops it.
    struct Marker  : juce::Timer
    {
        bool fired = false;
        void timerCallback() override  { fired = true; stopTimer(); }
    } marker;

    marker.startTimer (25);

    // Bounded: a console program's timers may never fire on another system.
    for (const auto deadline = juce::Time::getMillisecondCounter() + 1000;
         ! marker.fired && juce::Time::getMillisecondCounter() < deadline;)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

void HostedPlugin::playSilentBlock (double sampleRate, int blockSize)
{
    instance->prepareToPlay (sampleRate, blockSize);
    // processBlock() reads the inputs from and writes the outputs to the same buffer, so it needs
    // the larger channel count: 0 inputs and 2 outputs take 2 channels. The samples start out
    // uninitialised, hence the clear().
    juce::AudioBuffer<float> silence (std::max (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), blockSize);
    silence.clear();
    juce::MidiBuffer noMidi;
    instance->processBlock (silence, noMidi);
    instance->releaseResources();
}
