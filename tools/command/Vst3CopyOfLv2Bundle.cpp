#include "Vst3CopyOfLv2Bundle.h"
#include "CommandArguments.h"
#include "NewCommand.h"

#include <ModuleChoice.h>

#if defined(__SANITIZE_ADDRESS__)
 #include <sanitizer/lsan_interface.h>
#endif

Vst3CopyOfLv2Bundle::Vst3CopyOfLv2Bundle (const PluginBundle& lv2Bundle)
    : name (lv2Bundle.getName()),
      folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tarvelin-check", {}))
{
    PluginBundle::Sources sources { ModuleChoice::choose (NewCommand::getDefaultModules(), lv2Bundle.getConfigurationFile()),
                                    lv2Bundle.getPatchFile(), lv2Bundle.getConfigurationFile() };

    for (const auto& file : lv2Bundle.getFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
        if (! isTheLv2BundlesOwn (file, lv2Bundle))
            sources.carried.add (file);

    if (const auto made = PluginBundle::create (name, sources, folder, false); made.failed())
    {
        folder.deleteRecursively();
        CommandArguments::fail ("can't check " + lv2Bundle.getFolder().getFullPathName() + ": " + made.getErrorMessage());
    }
}

// A sanitizer build names a module's leaks, and so matches them with its
// suppressions, only while the module's file exists: it looks now.
Vst3CopyOfLv2Bundle::~Vst3CopyOfLv2Bundle()
{
   #if defined(__SANITIZE_ADDRESS__)
    __lsan_do_recoverable_leak_check();
   #endif
    folder.deleteRecursively();
}

juce::File Vst3CopyOfLv2Bundle::getFolder() const
{
    return folder.getChildFile (name + ".vst3");
}

// The module, its description and its resources; the patch and the configuration are given apart.
bool Vst3CopyOfLv2Bundle::isTheLv2BundlesOwn (const juce::File& file, const PluginBundle& lv2Bundle)
{
    return file == lv2Bundle.getModuleFile() || file == lv2Bundle.getPatchFile() || file == lv2Bundle.getConfigurationFile()
           || file == lv2Bundle.getResourcesFolder() || file.hasFileExtension ("ttl");
}
