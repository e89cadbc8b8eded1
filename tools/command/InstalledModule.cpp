#include "InstalledModule.h"

namespace
{
    // JUCE takes the program's path from argv[0], which is a bare name when
    // the shell found the tool through PATH; Linux tells the real one.
    juce::File getExecutableFile()
    {
       #if JUCE_LINUX
        if (const juce::File self ("/proc/self/exe"); self.isSymbolicLink())
            return self.getLinkedTarget();
       #endif

        return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    }
}

juce::File InstalledModule::locate (const juce::File& builtModuleFile)
{
    // NAME.vst3/Contents/<machine>/NAME.so, or NAME.lv2/NAME.so
    const auto folder = builtModuleFile.getParentDirectory();
    const auto bundleName = folder.hasFileExtension ("lv2") ? folder.getFileName() : folder.getParentDirectory().getParentDirectory().getFileName();
    const auto installed = getExecutableFile().getParentDirectory().getSiblingFile ("lib").getChildFile ("tarvelin").getChildFile (bundleName);

    return installed.isDirectory() ? installed : builtModuleFile;
}
