/*
 * Works out which plug-in this module is and reads its configuration into one record. build
 * settles on a module file, takes the name and folder from it, finds the text file of that name
 * and passes its lines through splitLine and handleOption to the readers in the options table,
 * which fill the record's fields. A line that can't be used throws a std::string; readLine turns
 * it into an entry of errors and reading goes on. The final checks come after the last line, since
 * they ask which bits of definedOptions are set and which lists are still empty.
 */
#include "TarvelinEnvironment.h"
#include "TarvelinPlatform.h"
#include "TarvelinValueReaders.h"

#include <m_pd.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace
{
    // Compared with the configuration's "compatibility"; versionNumber makes 103 of it.
    constexpr auto pluginVersion = "1.0.3";
    constexpr auto separator = TarvelinPlatform::pathSeparator;

    // Bits of definedOptions, one per single-valued option.
    enum OptionBit
    {
        midiInBit = 0,
        midiOutBit = 1,
        playheadBit = 2,
        midiOnlyBit = 3,
        tailLengthBit = 4,
        latencyBit = 5,
        codeBit = 6,
        imageBit = 7,
        typeBit = 8,
        descriptionBit = 9,
        keyBit = 10,
        compatibilityBit = 11,
        reloadBit = 12,
        paramChangesBit = 13,
        // Marks an option that may stand on many lines. It must never become a shift count, so
        // handleOption deals with it before it makes a mask.
        repeatable = -1
    };

    // Stores no type, as the kind is fixed by the module: it only accepts the matching name or
    // throws the text for the error list.
    void checkType (TarvelinEnvironment& environment, const std::string& type)
    {
        const auto kind = environment.kind;

        if (type == TarvelinModuleKind::getTypeName (TarvelinModuleKind::getOther (kind)))
        {
            // Set before the throw, because readConfiguration still makes the record valid after a
            // failed line; this flag alone then keeps runsPatch() false.
            environment.forOtherModule = true;
            throw std::string ("wrong: ") + TarvelinModuleKind::getTypeName (kind) + " binary expected.";
        }

        if (type != TarvelinModuleKind::getTypeName (kind))
            throw "\"" + type + " \"unknown.";
    }

    // Hosts show every program by its name, and an empty one counts as a fault.
    std::string nameProgram (const std::string& value, size_t number)
    {
        // The number counts from 1 and includes the named programs before it: an empty third
        // "program" line becomes "Program 3".
        return value.empty() ? "Program " + std::to_string (number) : value;
    }

    // One row of the table that drives the reading: a new option needs a row and, unless it is
    // repeatable, a bit of its own.
    struct Option
    {
        const char* word;
        int bit;
        // True when a line counts as defined even if its value is refused. A wrong "type" thus
        // gives its own error without "type not defined." on top, and a second "type" line is
        // refused.
        bool definedBeforeReading;
        // A plain function pointer, so the lambdas in the table can't capture anything; they reach
        // the record through the first argument.
        void (*read) (TarvelinEnvironment&, const std::string& value);
    };

    const Option options[] =
    {
        { "param",         repeatable,       false, [] (auto& e, auto& v) { e.params.push_back (readText (v)); } },
        { "program",       repeatable,       false, [] (auto& e, auto& v) { e.programs.push_back (nameProgram (v, e.programs.size() + 1)); } },
        { "bus",           repeatable,       false, [] (auto& e, auto& v) { e.buses.push_back (readIntegerPair (v)); } },
        { "midiin",        midiInBit,        false, [] (auto& e, auto& v) { e.midiIn = readBoolean (v); } },
        { "midiout",       midiOutBit,       false, [] (auto& e, auto& v) { e.midiOut = readBoolean (v); } },
        { "playhead",      playheadBit,      false, [] (auto& e, auto& v) { e.playhead = readBoolean (v) ? 1 : 0; } },
        { "midionly",      midiOnlyBit,      false, [] (auto& e, auto& v) { e.midiOnly = readBoolean (v); } },
        { "key",           keyBit,           false, [] (auto& e, auto& v) { e.key = readBoolean (v); } },
        { "latency",       latencyBit,       false, [] (auto& e, auto& v) { e.latency = readInteger (v); } },
        { "taillength",    tailLengthBit,    false, [] (auto& e, auto& v) { e.tailLength = readFloat (v); } },
        { "code",          codeBit,          false, [] (auto& e, auto& v) { e.code = readCode (v); } },
        { "image",         imageBit,         false, [] (auto& e, auto& v) { e.image = readText (v); } },
        { "description",   descriptionBit,   false, [] (auto& e, auto& v) { e.description = readText (v); } },
        { "compatibility", compatibilityBit, false, [] (auto& e, auto& v) { e.compatibility = readText (v); } },
        { "reload",        reloadBit,        false, [] (auto& e, auto& v) { e.reload = readBoolean (v); } },
        { "paramchanges",  paramChangesBit,  false, [] (auto& e, auto& v) { e.paramChanges = readBoolean (v); } },
        { "type",          typeBit,          true,  [] (auto& e, auto& v) { checkType (e, readText (v)); } }
    };

    const Option& findOption (const std::string& word)
    {
        // The whole word has to match, capitals included.
        const auto option = std::find_if (std::begin (options), std::end (options),
                                          [&word] (const Option& o) { return word == o.word; });

        if (option == std::end (options))
            throw std::string ("unknown option");

        return *option;
    }

    bool isAcceptableModule (const juce::File& file)
    {
        // exists() holds for folders too, so a module that is a bundle folder can pass.
        return file.getFullPathName().isNotEmpty() && file.exists() && file.hasFileExtension (TarvelinPlatform::moduleExtensions);
    }

    std::string trimEnd (std::string text, const char* characters)
    {
        // When the text holds nothing but these characters, the search gives npos, and npos + 1
        // wraps to 0: ";;" is erased from its start and becomes empty.
        text.erase (text.find_last_not_of (characters) + 1);
        return text;
    }

    // Reads a signed decimal integer after optional white space, then drops it
    // and the character that follows (the dot) from the front of the text.
    std::optional<int32_t> readVersionPart (std::string_view& text)
    {
        const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
        const auto end = text.data() + text.size();
        // The search gives npos for empty or blank text; the minimum turns that into the end,
        // where from_chars finds no number and the part counts as missing.
        auto start = text.data() + std::min (text.find_first_not_of (" \t\n\v\f\r"), text.size());

        // from_chars takes a minus sign but no plus. The plus is skipped only before a digit, so
        // "+1" reads as 1 while "+-1" still fails.
        if (start != end && *start == '+' && start + 1 != end && isDigit (start[1]))
            ++start;

        int32_t part = 0;
        const auto parsed = std::from_chars (start, end, part);

        // Covers a part without digits as well as one that doesn't fit 32 bits.
        if (parsed.ec != std::errc())
            return {};

        // The minimum guards the last part, which no dot follows: "1.0.3" leaves "0.3", then "3",
        // then nothing.
        text.remove_prefix (std::min (text.size(), static_cast<size_t> (parsed.ptr - text.data()) + 1));
        return part;
    }
}

//==============================================================================
const TarvelinEnvironment& TarvelinEnvironment::getModuleEnvironment()
{
    // A local static is initialised once, even when several threads make the first call together;
    // the others wait until the record is complete.
    static const TarvelinEnvironment environment = build (juce::File::getSpecialLocation (juce::File::currentExecutableFile),
                                                          juce::File::getSpecialLocation (juce::File::currentApplicationFile));
    return environment;
}

std::string TarvelinEnvironment::getPluginName()                               { return getModuleEnvironment().name; }
const char* TarvelinEnvironment::getPluginNameChars()                          { return getModuleEnvironment().name.c_str(); }
std::string TarvelinEnvironment::getPluginDescription()                        { return getModuleEnvironment().description; }
std::string TarvelinEnvironment::getImageName()                                { return getModuleEnvironment().image; }
std::string TarvelinEnvironment::getPatchName()                                { return getModuleEnvironment().patchName; }
std::string TarvelinEnvironment::getPatchPath()                                { return getModuleEnvironment().patchDirectory; }
bool TarvelinEnvironment::isValid()                                            { return getModuleEnvironment().valid; }
int32_t TarvelinEnvironment::getPluginCode()                                   { return getModuleEnvironment().code; }
bool TarvelinEnvironment::wantsMidiInput()                                     { return getModuleEnvironment().midiIn; }
bool TarvelinEnvironment::wantsMidiOutput()                                    { return getModuleEnvironment().midiOut; }
bool TarvelinEnvironment::wantsKeyboard()                                      { return getModuleEnvironment().key; }
int32_t TarvelinEnvironment::wantsPlayhead()                                   { return getModuleEnvironment().playhead; }
bool TarvelinEnvironment::isMidiOnly()                                         { return getModuleEnvironment().midiOnly; }
float TarvelinEnvironment::getTailLength()                                     { return getModuleEnvironment().tailLength; }
int32_t TarvelinEnvironment::getLatency()                                      { return getModuleEnvironment().latency; }
const std::vector<std::string>& TarvelinEnvironment::getPrograms()             { return getModuleEnvironment().programs; }
const std::vector<std::string>& TarvelinEnvironment::getParams()               { return getModuleEnvironment().params; }
const std::vector<TarvelinEnvironment::Bus>& TarvelinEnvironment::getBuses()   { return getModuleEnvironment().buses; }
const std::vector<std::string>& TarvelinEnvironment::getErrors()               { return getModuleEnvironment().errors; }

// An instrument plays: it takes nothing in unless its configuration asks.
TarvelinEnvironment::Bus TarvelinEnvironment::getDefaultBus (TarvelinModuleKind::Kind kind)
{
    // Inputs come first: {0, 2} for an instrument, {2, 2} otherwise.
    return { kind == TarvelinModuleKind::instrument ? 0 : 2, 2 };
}

std::string TarvelinEnvironment::getPdVersion()
{
    return std::to_string (PD_MAJOR_VERSION) + "." + std::to_string (PD_MINOR_VERSION) + "." + std::to_string (PD_BUGFIX_VERSION);
}

//==============================================================================
TarvelinEnvironment TarvelinEnvironment::build (const juce::File& moduleFile, const juce::File& fallbackFile,
                                                TarvelinModuleKind::Kind kind)
{
    TarvelinEnvironment environment;
    environment.kind = kind;

    if (environment.localisePlugin (moduleFile, fallbackFile))
    {
        // When no file is found, the return below skips the final checks, so programs and buses
        // stay empty and the errors are those of the search alone.
        const auto configuration = environment.findConfiguration();

        // Without a configuration file there is nothing to complete.
        if (! configuration.has_value())
            return environment;

        environment.configurationFile = configuration->getFullPathName().toStdString();
        environment.readConfiguration (*configuration);
    }

    // Also reached when no module file was acceptable or the configuration couldn't be read: the
    // record still gets its default program and bus.
    environment.runFinalChecks();
    return environment;
}

bool TarvelinEnvironment::localisePlugin (const juce::File& moduleFile, const juce::File& fallbackFile)
{
    if (isAcceptableModule (moduleFile))
    {
        takeModule (moduleFile);
        return true;
    }

    errors.push_back ("can't localize the plugin: ");
    errors.push_back (moduleFile.getFullPathName().toStdString());

    if (isAcceptableModule (fallbackFile))
    {
        // Localising is the first step of build, so the list holds only the two entries about the
        // module file, which no longer matter once the fallback serves.
        errors.clear();
        takeModule (fallbackFile);
        return true;
    }

    errors.push_back (fallbackFile.getFullPathName().toStdString());
    return false;
}

void TarvelinEnvironment::takeModule (const juce::File& moduleFile)
{
    // Only the last extension goes: "Echo.vst3" gives the name "Echo" and the patch "Echo.pd".
    name = moduleFile.getFileNameWithoutExtension().toStdString();
    pluginDirectory = moduleFile.getParentDirectory().getFullPathName().toStdString();
    patchName = name + ".pd";
    patchDirectory = pluginDirectory;
}

std::string TarvelinEnvironment::getPdExtraDirectory() const
{
    // The folder is empty when no module was localised, and juce::File expects an absolute path.
    if (! juce::File::isAbsolutePath (pluginDirectory))
        return {};

    const juce::File folder (pluginDirectory);
    // A module folder "/p/Echo.vst3/Contents/MacOS" leads to its sibling
    // "/p/Echo.vst3/Contents/Resources", while "/p/Echo.lv2" has the folder inside itself.
    const auto resources = folder.hasFileExtension ("lv2") ? folder.getChildFile ("Resources") : folder.getSiblingFile ("Resources");
    return resources.getChildFile ("extra").getFullPathName().toStdString();
}

std::optional<juce::File> TarvelinEnvironment::findConfiguration()
{
    // For a module "Echo" in "/p" these are "/p/Echo.txt" and "/p/Echo/Echo.txt"; the first that
    // exists wins. Both are reported only if neither does.
    const std::string candidates[] { patchDirectory + separator + name + ".txt",
                                     patchDirectory + separator + name + separator + name + ".txt" };

    for (const auto& candidate : candidates)
        if (juce::File (candidate).exists())
            return juce::File (candidate);

    for (const auto& candidate : candidates)
        errors.push_back ("can't find the configuration file \"" + candidate + "\"");

    return {};
}

void TarvelinEnvironment::readConfiguration (const juce::File& file)
{
    juce::FileInputStream stream (file);

    // A directory opens on POSIX systems but can't be read.
    if (stream.failedToOpen() || file.isDirectory())
    {
        errors.push_back ("can't open the stream \"" + patchDirectory + separator + "\"");
        return;
    }

    // Read to its end rather than to the size the file claims, which may be 0
    // for a file that has more; a failed read is no empty configuration.
    juce::MemoryOutputStream content;

    // A read of 0 bytes ends the loop. That happens at the end of the file and after a failure
    // alike, so the status has to be asked afterwards.
    for (char chunk[4096]; const auto numRead = stream.read (chunk, (int) sizeof (chunk));)
        content.write (chunk, (size_t) numRead);

    if (stream.getStatus().failed())
    {
        errors.push_back ("can't read the configuration file \"" + file.getFullPathName().toStdString() + "\": "
                            + stream.getStatus().getErrorMessage().toStdString());
        return;
    }

    // The false makes the stream read content's memory in place, so content must outlive it and
    // stay unchanged meanwhile.
    juce::MemoryInputStream lines (content.getData(), content.getDataSize(), false);

    while (! lines.isExhausted())
        readLine (lines.readNextLine().toStdString());

    // Says that the file was read, not that its lines were right: refused lines are in errors, and
    // the fields they meant to set keep their values.
    valid = true;
}

void TarvelinEnvironment::readLine (const std::string& line)
{
    const auto [word, value] = splitLine (line);

    // Skips blank lines, and also a line of semicolons alone, whose word is empty after trimming.
    if (word.empty())
        return;

    try
    {
        // Only std::string is caught below, so the option readers have to throw that type; a
        // thrown character literal would pass this handler and leave build.
        handleOption (word, value);
    }
    catch (const std::string& error)
    {
        errors.push_back (word + " " + error);
    }
}

void TarvelinEnvironment::handleOption (const std::string& word, const std::string& value)
{
    const auto& option = findOption (word);

    if (option.bit == repeatable)
    {
        option.read (*this, value);
        return;
    }

    const auto bit = 1u << option.bit;

    // The first line that was read properly stands; a later one only adds an error such as
    // "latency already defined".
    if (isDefined (option.bit))
        throw std::string ("already defined");

    if (option.definedBeforeReading)
        definedOptions |= bit;

    // A reader that throws leaves the bit below unset, so a later line may still define the
    // option. After a refused "code" and no better one, the final checks add "code not defined."
    // as well.
    option.read (*this, value);
    definedOptions |= bit;
}

bool TarvelinEnvironment::isDefined (int bit) const noexcept
{
    return (definedOptions & (1u << bit)) != 0;
}

void TarvelinEnvironment::runFinalChecks()
{
    if (! isDefined (codeBit))
        errors.push_back ("code not defined.");

    if (! isDefined (typeBit))
        errors.push_back ("type not defined.");

    checkCompatibility();

    // Has to be noted before "Default" is added, after which the list is never empty.
    programsNamed = ! programs.empty();

    if (! programsNamed)
        programs.emplace_back ("Default");

    if (buses.empty())
        buses.push_back (getDefaultBus (kind));
}

void TarvelinEnvironment::checkCompatibility()
{
    if (! isDefined (compatibilityBit))
    {
        errors.push_back ("compatibility not defined.");
        return;
    }

    const auto patchVersion = versionNumber (compatibility);
    const auto ownVersion = versionNumber (pluginVersion);

    // An older or equal patch version passes: with 103 as its own number, "1.0.2" gives 102 and is
    // accepted, "1.1.0" gives 110 and is reported. The error doesn't stop the patch, as
    // runsPatch() doesn't look at the list.
    if (! patchVersion.has_value() || ! ownVersion.has_value())
        errors.push_back ("compatibility version wrong syntax, should be \"major.minor.bug\".");
    else if (*patchVersion > *ownVersion)
        errors.push_back ("patch has been created for a newer version of the plugin v" + compatibility);
}

//==============================================================================
std::pair<std::string, std::string> TarvelinEnvironment::splitLine (const std::string& line)
{
    const auto wordStart = line.find_first_not_of (' ');

    if (wordStart == std::string::npos)
        return {};

    const auto wordEnd = line.find (' ', wordStart);

    // A word alone, such as "midiin;", loses its semicolons here and gets an empty value, which is
    // left to the option's reader to judge.
    if (wordEnd == std::string::npos)
        return { trimEnd (line.substr (wordStart), ";"), {} };

    auto word = line.substr (wordStart, wordEnd - wordStart);
    const auto valueStart = line.find_first_not_of (' ', wordEnd);

    if (valueStart == std::string::npos)
        return { std::move (word), {} };

    // Spaces and semicolons go in any mixture from the end only: "param  a b ; ;" gives "param"
    // and "a b", with the space inside kept.
    return { std::move (word), trimEnd (line.substr (valueStart), "; ") };
}

std::optional<int64_t> TarvelinEnvironment::versionNumber (const std::string& version)
{
    std::string_view rest (version);
    int64_t number = 0;

    // The weights are 64 bits wide because a part may be as large as 2147483647, and a hundred
    // times that doesn't fit 32 bits. "1.0.3" adds up as 100 + 0 + 3 = 103; "1.2" fails at its
    // third part, when nothing is left to read.
    for (const int64_t weight : { 100, 10, 1 })
    {
        const auto part = readVersionPart (rest);

        if (! part.has_value())
            return {};

        number += weight * *part;
    }

    return number;
}
