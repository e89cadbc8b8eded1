/*
 * Finds the abstraction files a Pd patch needs, directly or through other abstractions. read()
 * splits a file into messages and collects object names, cloned names and declared paths. find()
 * works through a growing list of files, looks each name up in the declared folders and the file's
 * own folder, and queues every new file for the same treatment.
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

            // The backslash and the character after it are kept together, so "a\;b;" is one
            // message, "a\;b". Text after the last semicolon is left out.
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

        return messages;
    }

    bool isPlainName (const juce::String& name)
    {
        // A name with a dollar sign depends on arguments known only when the patch runs, so it
        // can't be looked up as a file.
        return name.isNotEmpty() && ! name.containsChar ('\\') && ! name.containsChar ('$')
                && ! juce::File::isAbsolutePath (name);
    }

    bool isNumber (const juce::String& word)
    {
        return word.isNotEmpty() && word.containsOnly ("0123456789.-+");
    }

    // [clone -s 1 -x voice 8] or [clone 8 voice]: the options, then the count and the name in either order.
    juce::String clonedName (const juce::StringArray& words)
    {
        // Words 0 to 4 are "#X obj X Y clone". For "-s 1 -x voice 8", i goes from 5 to 7 to 8,
        // where "voice" is not a number and so is the name. For "8 voice", word 5 is a number, so
        // the name is word 6.
        int i = 5;

        while (i < words.size() && (words[i] == "-x" || (words[i] == "-s" && i + 1 < words.size())))
            i += words[i] == "-x" ? 1 : 2;

        if (i + 1 >= words.size())
            return {};

        return isNumber (words[i]) ? words[i + 1] : words[i];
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

        if (words.size() >= 5 && words[0] == "#X" && words[1] == "obj" && words[4] == "clone")
            if (const auto name = clonedName (words); isPlainName (name))
                contents.clonedNames.addIfNotAlreadyThere (name);

        if (words.size() >= 2 && words[0] == "#X" && words[1] == "declare")
            for (int i = 2; i + 1 < words.size(); ++i)
                if (words[i] == "-path" && isPlainName (words[i + 1]))
                    contents.declaredPaths.addIfNotAlreadyThere (words[i + 1]);
    }

    return contents;
}

juce::File PatchAbstractions::lookUp (const juce::String& objectName, const juce::Array<juce::File>& folders)
{
    // The first folder that has the file wins, so the order of the folders matters.
    for (const auto& folder : folders)
        if (const auto file = folder.getChildFile (objectName + ".pd"); file.existsAsFile())
            return file;

    return {};
}

PatchAbstractions::Found PatchAbstractions::find (const juce::File& patch)
{
    // A file to read, with the folders its loaders declare.
    struct Loaded
    {
        juce::File file;
        juce::Array<juce::File> declaredAbove;
    };

    Found found;
    std::vector<Loaded> toRead { { patch, {} } };

    for (size_t i = 0; i < toRead.size(); ++i)
    {
        // A copy, because the push_back below may move the vector's elements and leave a reference
        // dangling.
        const auto loaded = toRead[i];
        const auto folder = loaded.file.getParentDirectory();
        const auto contents = read (loaded.file);
        juce::Array<juce::File> declared;

        for (const auto& path : contents.declaredPaths)
            declared.add (folder.getChildFile (path));

        // The file's own declared folders come first, then those of its loaders, and its own
        // folder last.
        declared.addArray (loaded.declaredAbove);
        auto searched = declared;
        searched.add (folder);

        auto names = contents.objectNames;
        names.mergeArray (contents.clonedNames);

        for (const auto& name : names)
        {
            const auto abstraction = lookUp (name, searched);

            // Only clones get a warning; other names without a file, such as Pd's built-in
            // objects, are passed over silently.
            if (abstraction == juce::File() && contents.clonedNames.contains (name))
                found.warnings.add ("Warning: [clone] in " + loaded.file.getFileName() + " loads " + name + ".pd, which is neither beside it "
                                    "nor in a folder it declares: carry it with --with PATH/" + name + ".pd");

            // Skipping the patch itself and files already found makes the loop end even when
            // abstractions load each other.
            if (abstraction == juce::File() || abstraction == patch || found.files.contains (abstraction))
                continue;

            found.files.add (abstraction);
            // Only the declared folders are handed down; the loaded file adds its own folder on
            // its turn. A file loaded from several places keeps the folders of the first.
            toRead.push_back ({ abstraction, declared });
        }
    }

    return found;
}
