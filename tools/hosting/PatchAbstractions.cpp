/*
 * Collects abstractions by following object names from patch to patch. Each file is split into
 * messages, from which read takes object names and declared paths; lookUp turns a name into a
 * file, and find queues each new file to be read in turn. Nothing is loaded by Pd itself, so names
 * that only Pd could resolve are passed over.
 */
#include "PatchAbstractions.h"

namespace
{
    // A patch file is a list of messages that end with a semicolon Pd did not escape.
    juce::StringArray splitMessages (const juce::String& text)
    {
        juce::StringArray messages;
        juce::String current;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            // The escaped character is copied along with its backslash, so "\;" doesn't end a
            // message.
            if (c == '\\' && ! (p + 1).isEmpty())
            {
                current << juce::String::charToString (c) << juce::String::charToString (*(p + 1));
                ++p;
            }
            else if (c == ';')
            {
                messages.add (current.trim());
                current.clear();
            }
            else
            {
                current << juce::String::charToString (c);
            }
        }

        // Text after the last semicolon is not a complete message and is dropped.
        return messages;
    }

    // A backslash or a dollar sign means the written name differs from the one Pd ends up with, so
    // it can't be looked up as it stands.
    bool isPlainName (const juce::String& name)
    {
        return name.isNotEmpty() && ! name.containsChar ('\\') && ! name.containsChar ('$')
                && ! juce::File::isAbsolutePath (name);
    }
}

PatchAbstractions::Contents PatchAbstractions::read (const juce::File& patchFile)
{
    Contents contents;

    for (const auto& message : splitMessages (patchFile.loadFileAsString()))
    {
        auto words = juce::StringArray::fromTokens (message, " \t\r\n", "");
        words.removeEmptyStrings();

        if (words.size() >= 5 && words[0] == "#X" && words[1] == "obj" && isPlainName (words[4]))
            contents.objectNames.addIfNotAlreadyThere (words[4]);

        // One message can declare several paths; a "-path" with nothing after it is ignored.
        if (words.size() >= 2 && words[0] == "#X" && words[1] == "declare")
            for (int i = 2; i + 1 < words.size(); ++i)
                if (words[i] == "-path" && isPlainName (words[i + 1]))
                    contents.declaredPaths.addIfNotAlreadyThere (words[i + 1]);
    }

    return contents;
}

juce::File PatchAbstractions::lookUp (const juce::String& objectName, const juce::File& folder,
                                      const juce::StringArray& declaredPaths)
{
    // A file beside the patch wins over one of the same name in a declared path.
    if (const auto beside = folder.getChildFile (objectName + ".pd"); beside.existsAsFile())
        return beside;

    for (const auto& path : declaredPaths)
        if (const auto declared = folder.getChildFile (path).getChildFile (objectName + ".pd"); declared.existsAsFile())
            return declared;

    return {};
}

juce::Array<juce::File> PatchAbstractions::find (const juce::File& patch)
{
    const auto root = patch.getParentDirectory();
    juce::Array<juce::File> found;
    juce::Array<juce::File> toRead { patch };

    // The list grows while it is walked, so the loop goes by index and checks the size anew each
    // time.
    for (int i = 0; i < toRead.size(); ++i)
    {
        const auto file = toRead[i];
        const auto contents = read (file);

        for (const auto& name : contents.objectNames)
        {
            const auto abstraction = lookUp (name, file.getParentDirectory(), contents.declaredPaths);

            // Skipping files already found also ends cycles, such as two abstractions that contain
            // each other. A file outside root is neither listed nor read.
            if (abstraction == juce::File() || abstraction == patch || ! abstraction.isAChildOf (root) || found.contains (abstraction))
                continue;

            found.add (abstraction);
            toRead.add (abstraction);
        }
    }

    return found;
}
