#include "ModuleFactory.h"

// The VST3 SDK's headers are not written for JUCE's warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <dlfcn.h>

namespace
{
    using GetFactoryFunction = Steinberg::IPluginFactory* (PLUGIN_API*) ();

    // Holds a reference on a module that is already loaded.
    class LoadedModule
    {
    public:
        explicit LoadedModule (const juce::File& file)
            : handle (dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD))
        {
        }

        ~LoadedModule()
        {
            if (handle != nullptr)
                dlclose (handle);
        }

        Steinberg::IPluginFactory* getFactory() const
        {
            const auto getFactory = handle != nullptr ? reinterpret_cast<GetFactoryFunction> (dlsym (handle, "GetPluginFactory"))
                                                      : nullptr;
            return getFactory != nullptr ? getFactory() : nullptr;
        }

    private:
        void* handle;

        JUCE_DECLARE_NON_COPYABLE (LoadedModule)
    };
}

std::vector<ModuleFactory::Class> ModuleFactory::readClasses (const juce::File& moduleFile)
{
    const LoadedModule module (moduleFile);
    std::vector<Class> classes;

    if (auto* factory = module.getFactory())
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

juce::String ModuleFactory::classIdToText (const char* classId)
{
    return juce::String::toHexString (classId, 16, 0).toUpperCase();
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
