/*
 * Loads an LV2 module, calls its exported description writer and turns the text it returns into a
 * result, where no text means success.
 */
#include "Lv2BundleDescription.h"

juce::Result Lv2BundleDescription::write (const juce::File& moduleFile, const juce::String& uri)
{
    juce::DynamicLibrary module;

    if (! module.open (moduleFile.getFullPathName()))
        return juce::Result::fail ("Can't load the LV2 module " + moduleFile.getFullPathName());

    using Writer = const char* (*) (const char*);
    const auto writer = reinterpret_cast<Writer> (module.getFunction ("tarvelinWriteLv2Description"));
    // The returned text is copied into a juce::String before close(), since the pointer may not
    // outlive the module.
    const juce::String failure = writer == nullptr ? "it is not a Tarvelin LV2 module"
                                                   : juce::String::fromUTF8 (writer (uri.toRawUTF8()));
    module.close();

    if (failure.isNotEmpty())
        return juce::Result::fail ("Can't describe " + moduleFile.getFullPathName() + ": " + failure);

    return juce::Result::ok();
}
