#pragma once

#include "configuration/TarvelinEnvironment.h"

#include <string>

/*  A temporary folder holding a module file called Fuzz.so, where the fuzz
    inputs put the files that lie beside a plug-in. Removed with the object.
*/
class FuzzModuleFolder
{
public:
    FuzzModuleFolder();
    ~FuzzModuleFolder();

    void writeFile (const std::string& fileName, const void* data, size_t size) const;
    void copyFile (const juce::File& source, const std::string& fileName) const;

    /** What the module would read from the folder when it is loaded. */
    TarvelinEnvironment buildEnvironment() const;

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (FuzzModuleFolder)
};
