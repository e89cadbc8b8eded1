#include "ModuleFactory.h"

// The VST3 SDK's headers are not written for JUCE's warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include "LoadedModule.h"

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

juce::String ModuleFactory::classIdToText (const char* classId)
{
    return juce::String::toHexString (classId, 16, 0).toUpperCase();
}
