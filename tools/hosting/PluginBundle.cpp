/*
 * Lays out a plug-in bundle on disk and makes new ones by copying. The bundle's state is one path;
 * the module's place follows from it, and the patch, the configuration and the resources folder
 * are found from the module's place. create runs both checks before it touches the disk, then
 * copies the module, patch and configuration, then the resources, then the abstractions and
 * carried files, and describes an LV2 bundle last. When one of these copies or the description
 * fails, the half-made bundle is deleted and the reason returned.
 */
#include "PluginBundle.h"
#include "Lv2BundleDescription.h"
#include "PatchAbstractions.h"

#include <algorithm>

#if JUCE_WINDOWS
namespace
{
    // The folder for this machine's modules, named as VST3 hosts look for it.
    juce::String getModuleFolderName()  { return "x86_64-win"; }

    constexpr auto moduleExtension = ".vst3";

    // JUCE 7.0.5's VST3 hosting on Windows loads the module file, not the bundle.
    constexpr bool hostsLoadTheModuleFile = true;
}
#else
 #include <sys/utsname.h>

namespace
{
    // The machine is that of the running system, not read from the module: uname's "aarch64" gives
    // "aarch64-linux". If uname fails, "x86_64-linux" is used.
    juce::String getModuleFolderName()
    {
        struct utsname system {};
        return juce::String (uname (&system) == 0 ? system.machine : "x86_64") + "-linux";
    }

    constexpr auto moduleExtension = ".so";
    constexpr bool hostsLoadTheModuleFile = false;
}
#endif

namespace
{
    // Compares the whole part before the first dot, ignoring case and trailing spaces: "nul.v2"
    // and "Com1 .x" are reserved, "console" is not. An extension doesn't free such a name on
    // Windows, so appending ".vst3" wouldn't help.
    bool isReservedOnWindows (const juce::String& name)
    {
        static const juce::StringArray deviceNames { "CON", "PRN", "AUX", "NUL",
                                                     "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
                                                     "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };

        return deviceNames.contains (name.upToFirstOccurrenceOf (".", false, false).trimEnd(), true);
    }

    constexpr int maximumFileNameBytes = 255;
    constexpr auto forbiddenCharacters = "/\\:*?\"<>|";
}

// Only keeps the path; nothing has to exist yet. create relies on this to ask a bundle for its
// places before making it.
PluginBundle::PluginBundle (const juce::File& bundleFolder)  : folder (bundleFolder)
{
}

juce::String PluginBundle::getName() const
{
    // Drops only the last extension, so "My.Synth.vst3" is named "My.Synth".
    return folder.getFileNameWithoutExtension();
}

juce::File PluginBundle::getModuleFile() const
{
    // The one place where the layout depends on the disk: an existing file is a module on its own.
    // A path where nothing exists yet gets the bundle layout.
    if (folder.existsAsFile())
        return folder;

    if (isLv2())
        return folder.getChildFile (getName() + ".so");

    return folder.getChildFile ("Contents").getChildFile (getModuleFolderName()).getChildFile (getName() + moduleExtension);
}

juce::File PluginBundle::getFileForHosts() const
{
    return hostsLoadTheModuleFile && ! isLv2() ? getModuleFile() : folder;
}

juce::File PluginBundle::getPatchFile() const
{
    // Only the last extension is replaced, so a dot within the name survives: "My.Synth.so" leads
    // to "My.Synth.pd".
    return getModuleFile().withFileExtension ("pd");
}

juce::File PluginBundle::getConfigurationFile() const
{
    return getModuleFile().withFileExtension ("txt");
}

juce::File PluginBundle::findModuleFile (const juce::File& bundleOrModule)
{
    // A path that doesn't exist comes back unchanged, so checkSources can name it in its message.
    return bundleOrModule.isDirectory() ? PluginBundle (bundleOrModule).getModuleFile() : bundleOrModule;
}

juce::Result PluginBundle::checkName (const juce::String& name)
{
    const auto refuse = [&name] (const juce::String& reason)
    {
        return juce::Result::fail ("\"" + name + "\" can't be a plug-in name: " + reason);
    };

    if (name.isEmpty())
        return juce::Result::fail ("The plug-in name is empty");

    for (auto character : name)
    {
        // The space, 0x20, passes here; it is refused only at either end of the name, further
        // down.
        if (character < 0x20 || character == 0x7f)
            return refuse ("it contains a control character");

        if (juce::String (forbiddenCharacters).containsChar (character))
            return refuse ("the character " + juce::String::charToString (character) + " is not allowed in file names");
    }

    if (name.startsWithChar (' ') || name.endsWithChar (' '))
        return refuse ("it begins or ends with a space");

    if (name.startsWithChar ('.'))
        return refuse ("it begins with a dot (a hidden file, or . or ..)");

    if (name.endsWithChar ('.'))
        return refuse ("it ends with a dot, which Windows drops");

    if (isReservedOnWindows (name))
        return refuse ("it is a device name on Windows");

    // The limit counts UTF-8 bytes, not characters. ".vst3" takes 5, which leaves 250 for the
    // name, or 125 letters such as "é". The other extensions used here are shorter, so this check
    // covers them too.
    if ((int) (name + ".vst3").getNumBytesAsUTF8() > maximumFileNameBytes)
        return refuse ("the bundle's file name would be longer than " + juce::String (maximumFileNameBytes) + " bytes");

    return juce::Result::ok();
}

// Stops at the first missing source. Carried entries may be files or folders; the module, once
// found in its bundle, the patch and the configuration must be files.
juce::Result PluginBundle::checkSources (const Sources& sources)
{
    const auto module = findModuleFile (sources.module);

    for (const auto& carried : sources.carried)
        if (! carried.exists())
            return juce::Result::fail ("Can't find " + carried.getFullPathName() + " to carry along");

    if (! module.existsAsFile())
        return juce::Result::fail ("Can't find the module " + module.getFullPathName());

    if (! sources.patch.existsAsFile())
        return juce::Result::fail ("Can't find the patch " + sources.patch.getFullPathName());

    if (! sources.configuration.existsAsFile())
        return juce::Result::fail ("Can't find the configuration " + sources.configuration.getFullPathName());

    return juce::Result::ok();
}

juce::Result PluginBundle::copyFile (const juce::File& source, const juce::File& destination)
{
    if (! source.copyFileTo (destination))
        return juce::Result::fail ("Can't copy " + source.getFullPathName() + " to " + destination.getFullPathName());

    return juce::Result::ok();
}

juce::Result PluginBundle::create (const juce::String& name, const Sources& sources,
                                   const juce::File& intoFolder, bool replaceExisting, juce::StringArray* warnings, Format format)
{
    juce::StringArray found;

    if (auto result = checkName (name); result.failed())
        return result;

    if (auto result = checkSources (sources); result.failed())
        return result;

    const PluginBundle bundle (intoFolder.getChildFile (name + getExtension (format)));
    const auto sourceModule = findModuleFile (sources.module);

    if (bundle.folder.exists())
    {
        if (! replaceExisting)
            return juce::Result::fail (bundle.folder.getFullPathName() + " already exists; it is replaced only when asked");

        // Removing the old bundle would take the module with it before it could be copied.
        if (sourceModule.isAChildOf (bundle.folder))
            return juce::Result::fail ("The module to copy lies in the bundle to replace, " + bundle.folder.getFullPathName());

        // The old bundle goes as a whole, so none of its files linger among the new ones.
        if (! bundle.folder.deleteRecursively())
            return juce::Result::fail ("Can't remove the existing " + bundle.folder.getFullPathName());
    }

    // Makes the folders above as well; the patch and the configuration go into this same folder.
    if (auto result = bundle.getModuleFile().getParentDirectory().createDirectory(); result.failed())
        return juce::Result::fail ("Can't make " + bundle.folder.getFullPathName() + ": " + result.getErrorMessage());

    // The copies take the bundle's name: "main.pd" copied into "Bass.vst3" becomes "Bass.pd".
    for (const auto& [source, destination] : { std::pair (sourceModule, bundle.getModuleFile()),
                                               std::pair (sources.patch, bundle.getPatchFile()),
                                               std::pair (sources.configuration, bundle.getConfigurationFile()) })
    {
        if (auto result = copyFile (source, destination); result.failed())
        {
            bundle.folder.deleteRecursively();
            return result;
        }
    }

    // From here each step runs only if those before it succeeded, and the single check at the end
    // cleans up for all of them.
    auto copied = copyResources (sourceModule, bundle);

    if (copied.wasOk())
        copied = copyPatchFiles (sources, bundle, found);

    bundle.getModuleFile().setExecutePermission (true);

    // Has to follow the copying, since it is given the module at its new place.
    if (copied.wasOk() && bundle.isLv2())
        copied = Lv2BundleDescription::write (bundle.getModuleFile(), sources.uri);

    // Passed on even when a copy failed, so the caller sees them beside the error.
    if (warnings != nullptr)
        warnings->addArray (found);

    if (copied.failed())
    {
        bundle.folder.deleteRecursively();
        return copied;
    }

    return juce::Result::ok();
}

juce::File PluginBundle::getResourcesFolder() const
{
    return getResourcesBeside (getModuleFile());
}

// The parent folder's extension decides: "A.lv2/A.so" gives "A.lv2/Resources", while
// "A.vst3/Contents/x86_64-linux/A.so" goes one level up, to "A.vst3/Contents/Resources".
juce::File PluginBundle::getResourcesBeside (const juce::File& moduleFile)
{
    const auto folder = moduleFile.getParentDirectory();
    return folder.hasFileExtension ("lv2") ? folder.getChildFile ("Resources") : folder.getSiblingFile ("Resources");
}

// What the module's bundle carries beside the module (Pd's extra abstractions)
// goes into the new bundle too; a module without a bundle has none.
juce::Result PluginBundle::copyResources (const juce::File& sourceModule, const PluginBundle& bundle)
{
    const auto resources = getResourcesBeside (sourceModule);

    if (! resources.isDirectory())
        return juce::Result::ok();

    // Source and destination each follow their own layout, so a VST3 module's resources also find
    // their place in an LV2 bundle.
    if (! resources.copyDirectoryTo (bundle.getResourcesFolder()))
        return juce::Result::fail ("Can't copy " + resources.getFullPathName() + " to " + bundle.getResourcesFolder().getFullPathName());

    return juce::Result::ok();
}

juce::Result PluginBundle::copyPatchFiles (const Sources& sources, const PluginBundle& bundle, juce::StringArray& warnings)
{
    // Abstractions go first, so a carried file meant for the same place overwrites the copy.
    if (auto result = copyAbstractions (sources, bundle, warnings); result.failed())
        return result;

    const auto patchFolder = sources.patch.getParentDirectory();
    const auto bundlePatchFolder = bundle.getPatchFile().getParentDirectory();

    for (const auto& file : sources.carried)
    {
        // With the patch in "/p", "/p/samples/a.wav" goes to "samples/a.wav" beside the bundled
        // patch, and "/other/b.wav" to "b.wav".
        const auto place = file.isAChildOf (patchFolder) ? file.getRelativePathFrom (patchFolder) : file.getFileName();

        if (auto result = copyFileOrFolder (file, bundlePatchFolder.getChildFile (place)); result.failed())
            return result;
    }

    return juce::Result::ok();
}

// At their places relative to the patch, also above its folder while that
// stays inside the bundle; one that would lie outside is told, unless carried.
juce::Result PluginBundle::copyAbstractions (const Sources& sources, const PluginBundle& bundle, juce::StringArray& warnings)
{
    const auto patchFolder = sources.patch.getParentDirectory();
    const auto bundlePatchFolder = bundle.getPatchFile().getParentDirectory();
    const auto abstractions = PatchAbstractions::find (sources.patch);
    warnings.addArray (abstractions.warnings);

    const auto isCarried = [&sources] (const juce::File& file)
    {
        // A file counts as carried when it is listed itself or lies anywhere below a listed
        // folder.
        return std::any_of (sources.carried.begin(), sources.carried.end(),
                            [&file] (const juce::File& carried) { return file == carried || file.isAChildOf (carried); });
    };

    for (const auto& file : abstractions.files)
    {
        // The relative path may climb. In a VST3 bundle the patch lies two folders deep, so
        // "../lib/x.pd" lands in "Contents/lib" and "../../x.pd" still inside the bundle, but
        // "../../../x.pd" outside. An LV2 bundle holds the patch at its top, so a single ".."
        // already leaves it.
        const auto place = bundlePatchFolder.getChildFile (file.getRelativePathFrom (patchFolder));

        if (place.isAChildOf (bundle.folder))
        {
            if (auto result = copyFileOrFolder (file, place); result.failed())
                return result;
        }
        else if (! isCarried (file))
        {
            // Only a warning: the bundle is still made, without this file.
            warnings.add ("Warning: the patch loads " + file.getFullPathName() + ", whose place would lie outside the bundle: "
                          "carry it with --with " + file.getFullPathName());
        }
    }

    return juce::Result::ok();
}

juce::Result PluginBundle::copyFileOrFolder (const juce::File& source, const juce::File& destination)
{
    // The place may lie in subfolders that the bundle doesn't have yet.
    if (auto result = destination.getParentDirectory().createDirectory(); result.failed())
        return juce::Result::fail ("Can't make " + destination.getParentDirectory().getFullPathName() + ": " + result.getErrorMessage());

    // A folder already at the destination is merged into, so abstractions copied there earlier
    // stay unless a file of the same name replaces them.
    if (source.isDirectory())
        return source.copyDirectoryTo (destination) ? juce::Result::ok()
                                                    : juce::Result::fail ("Can't copy " + source.getFullPathName() + " to " + destination.getFullPathName());

    return copyFile (source, destination);
}
