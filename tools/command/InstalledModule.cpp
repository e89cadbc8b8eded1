/*
 * Looks for an installed copy of a built module, starting from the running program's own place.
 */
#include "InstalledModule.h"

juce::File InstalledModule::locate (const juce::File& builtModuleFile)
{
    // NAME.vst3/Contents/<machine>/NAME.so
    const auto bundleName = builtModuleFile.getParentDirectory().getParentDirectory().getParentDirectory().getFileName();
    const auto installed = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory().getSiblingFile ("lib").getChildFile ("tarvelin").getChildFile (bundleName);

    // Gives a bundle folder when installed but a module file otherwise, so callers must accept
    // either.
    return installed.isDirectory() ? installed : builtModuleFile;
}
