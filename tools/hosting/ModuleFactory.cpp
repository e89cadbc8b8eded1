#include "ModuleFactory.h"

// The VST3 SDK's headers are not written for JUCE's warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include "LoadedModule.h"

#include <cstring>

namespace
{
    using GetFactoryFunction = Steinberg::IPluginFactory* (PLUGIN_API*) ();

    Steinberg::IPluginFactory* getFactory (const LoadedModule& module)
    {
        const auto getPluginFactory = module.findFunction<GetFactoryFunction> ("GetPluginFactory");
        return getPluginFactory != nullptr ? getPluginFactory() : nullptr;
    }
}

std::vector<ModuleFactory::Class> ModuleFactory::readClasses (const juce::File& moduleFile)
{
    const LoadedModule module (moduleFile);
    std::vector<Class> classes;

    if (auto* factory = getFactory (module))
    {
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info {};

            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk)
                classes.push_back ({ juce::String::fromUTF8 (info.category, (int) strnlen (info.category, sizeof (info.category))),
                                     juce::String::fromUTF8 (info.name, (int) strnlen (info.name, sizeof (info.name))),
                                     classIdToText (info.cid) });
        }

        factory->release();
    }

    return classes;
}

// The SDK's own text of the ID: on Windows the 16 bytes are laid out as a COM
// GUID (the first three fields little-endian), and the text is the same as on
// other systems.
juce::String ModuleFactory::classIdToText (const char* classId)
{
    Steinberg::TUID bytes {};
    std::memcpy (bytes, classId, sizeof (bytes));
    Steinberg::char8 text[33] {};
    Steinberg::FUID::fromTUID (bytes).toString (text);
    return juce::String (text);
}

// A hash over the ID's bytes as the (signed) chars of a TUID.
int ModuleFactory::hashClassId (const juce::String& classIdText)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (classIdText);
    juce::uint32 hash = 0;

    for (size_t i = 0; i < bytes.getSize(); ++i)
        hash = hash * 31 + (juce::uint32) static_cast<char> (bytes[i]);

    return (int) hash;
}
