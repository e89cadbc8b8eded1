#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  The classes that a loaded VST3 module's factory declares, read through the
    factory's own interface: JUCE's plug-in descriptions carry only hashes of
    the class IDs, not the IDs themselves.
*/
class ModuleFactory
{
public:
    struct Class
    {
        juce::String category;
        juce::String name;
        juce::String classId;   // 32 upper-case hexadecimal digits
    };

    /** The module must be loaded already; nothing when it isn't or has no factory. */
    static std::vector<Class> readClasses (const juce::File& moduleFile);

    /** A 16-byte VST3 class ID as 32 upper-case hexadecimal digits, as the SDK writes it. */
    static juce::String classIdToText (const char* classId);

    /** What JUCE's VST3 host keeps of a class ID (as classIdToText gives it) in a
        plug-in description's deprecatedUid, and finds the class by.
    */
    static int hashClassId (const juce::String& classIdText);
};
