#pragma once

#include <juce_core/juce_core.h>

/*  A plug-in as it lies on disk: NAME.vst3/Contents/<machine>-linux/NAME.so
    (NAME.vst3/Contents/x86_64-win/NAME.vst3 on Windows) with NAME.pd and
    NAME.txt beside the module; or, on Windows, the module file NAME.vst3 alone
    with the patch and the configuration beside it; or, for LV2, the flat
    bundle NAME.lv2 holding NAME.so, NAME.pd, NAME.txt and its description. The module takes its name
    from its file name, so a renamed real copy of a bundle is another plug-in;
    a link would not be (the system loads one module per file).
*/
class PluginBundle
{
public:
    /** The files a new bundle is made from. */
    struct Sources
    {
        juce::File module;          // a bundle folder or the module file inside one
        juce::File patch;
        juce::File configuration;
        juce::Array<juce::File> carried {};     // files and folders the patch reads at run time
        juce::String uri {};                    // LV2: the plug-in's URI; empty, the one made from its code and name
    };

    enum class Format { vst3, lv2 };

    static juce::String getExtension (Format format)  { return format == Format::lv2 ? ".lv2" : ".vst3"; }

    /** A bundle folder, or a module file on its own. */
    explicit PluginBundle (const juce::File& bundleFolder);

    juce::String getName() const;
    const juce::File& getFolder() const noexcept  { return folder; }
    juce::File getModuleFile() const;

    /** What JUCE's VST3 hosting is given to load the plug-in. */
    juce::File getFileForHosts() const;
    juce::File getPatchFile() const;
    juce::File getConfigurationFile() const;
    /** Contents/Resources (in an LV2 bundle, Resources), which holds Pd's extra abstractions. */
    juce::File getResourcesFolder() const;

    bool isLv2() const  { return folder.hasFileExtension ("lv2"); }

    /** Fails with the reason when the name can't be a plug-in's: it must make a
        file name that is valid on Linux and on Windows.
    */
    static juce::Result checkName (const juce::String& name);

    /** Fails, naming the file, when one of the sources is missing. */
    static juce::Result checkSources (const Sources& sources);

    /** Makes NAME.vst3 (or NAME.lv2) in the folder from copies of the sources;
        an LV2 bundle gets its description from its module. An existing
        bundle of that name is refused, or replaced when replaceExisting is true.
        The abstractions the patch loads go at their places relative to it
        (PatchAbstractions), also above its folder while that lies inside the
        bundle; the carried files and folders at their places when they lie
        in its folder, otherwise by their name beside it. What can't be found
        or placed is added to the warnings, one a line.
    */
    static juce::Result create (const juce::String& name, const Sources& sources,
                                const juce::File& intoFolder, bool replaceExisting,
                                juce::StringArray* warnings = nullptr, Format format = Format::vst3);

private:
    /** The module file of a bundle folder; a module file is returned as it is. */
    static juce::File findModuleFile (const juce::File& bundleOrModule);
    static juce::Result copyFile (const juce::File& source, const juce::File& destination);
    static juce::File getResourcesBeside (const juce::File& moduleFile);
    static juce::Result copyResources (const juce::File& sourceModule, const PluginBundle& bundle);
    static juce::Result copyPatchFiles (const Sources& sources, const PluginBundle& bundle, juce::StringArray& warnings);
    static juce::Result copyAbstractions (const Sources& sources, const PluginBundle& bundle, juce::StringArray& warnings);
    static juce::Result copyFileOrFolder (const juce::File& source, const juce::File& destination);

    juce::File folder;

    JUCE_LEAK_DETECTOR (PluginBundle)
};
