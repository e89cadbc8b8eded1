#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace tarvelin
{

/*  What an LV2 bundle's description records of the configuration it was
    written from: a fingerprint of its bytes (64-bit FNV-1a, in hex), so that
    the module and the tool can tell a configuration changed since. The
    manifest holds it on a comment line of its own.
*/
struct ConfigurationFingerprint
{
    static constexpr const char* manifestLineStart = "# tarvelin: the configuration's fingerprint ";

    static std::string of (const juce::File& configuration)
    {
        juce::MemoryBlock bytes;
        configuration.loadFileAsData (bytes);
        uint64_t hash = 0xcbf29ce484222325ull;

        for (size_t i = 0; i < bytes.getSize(); ++i)
            hash = (hash ^ (uint8_t) bytes[i]) * 0x100000001b3ull;

        return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16).toStdString();
    }

    /** The fingerprint the manifest records, or nothing. */
    static std::string readFromManifest (const juce::File& manifest)
    {
        juce::StringArray lines;
        manifest.readLines (lines);

        for (const auto& line : lines)
            if (line.startsWith (manifestLineStart))
                return line.fromFirstOccurrenceOf (manifestLineStart, false, false).trim().toStdString();

        return {};
    }

    /** What the console and check say when the configuration changed since. */
    static juce::String describeChange (const juce::File& configuration)
    {
        return configuration.getFileName() + " changed after the LV2 bundle was made: hosts still see the ports and "
               "parameters it had; make the bundle again (tarvelin new --format lv2)";
    }

    /** Whether the bundle's description was written from the configuration as it is now. */
    static bool matches (const juce::File& manifest, const juce::File& configuration)
    {
        return readFromManifest (manifest) == of (configuration);
    }
};

} // namespace tarvelin
