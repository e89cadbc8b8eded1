/*
 * Sets up a folder that looks like an installed plug-in. Fuzz.so is only a text file whose path
 * buildEnvironment passes on, so files such as Fuzz.txt must be written beside it before that
 * call.
 */
#include "FuzzModuleFolder.h"

FuzzModuleFolder::FuzzModuleFolder()
    : folder (juce::File::createTempFile ("tarvelin-fuzz"))
{
    folder.createDirectory();
    folder.getChildFile ("Fuzz.so").replaceWithText ("not a real module");
}

FuzzModuleFolder::~FuzzModuleFolder()
{
    folder.deleteRecursively();
}

void FuzzModuleFolder::writeFile (const std::string& fileName, const void* data, size_t size) const
{
    // Rewritten in place: replaceWithData would go through a temporary file,
    // and would delete the file for no data.
    juce::FileOutputStream stream (folder.getChildFile (fileName));
    // JUCE opens an existing file at its end; going back to 0 and truncating there empties it, so
    // a shorter input leaves no old tail.
    stream.setPosition (0);
    stream.truncate();

    if (size > 0)
        stream.write (data, size);
}

void FuzzModuleFolder::copyFile (const juce::File& source, const std::string& fileName) const
{
    source.copyFileTo (folder.getChildFile (fileName));
}

TarvelinEnvironment FuzzModuleFolder::buildEnvironment() const
{
    return TarvelinEnvironment::build (folder.getChildFile ("Fuzz.so"), folder.getChildFile ("missing.so"));
}
