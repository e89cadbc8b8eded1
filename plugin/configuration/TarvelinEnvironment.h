#pragma once

#include "TarvelinModuleKind.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/*  Which plug-in this copy of the module is: its name comes from the module
    file's name, its patch and configuration file lie beside the module.

    The process-wide record is built on the first call of any static getter
    (the module's static initialisation asks for the plug-in code) and is
    read-only afterwards, so the getters may be called from any thread.
    Problems never escape: they become entries of the error list, and
    isValid() tells whether a configuration file was read at all.
*/
class TarvelinEnvironment
{
public:
    /** Numbers of input and output channels of one bus. */
    using Bus = std::pair<int32_t, int32_t>;

    //==============================================================================
    static std::string getPluginName();
    /** The name as characters that stay valid for the module's life. */
    static const char* getPluginNameChars();
    static std::string getPluginDescription();
    static std::string getImageName();
    static std::string getPatchName();
    static std::string getPatchPath();
    /** The linked engine's version, as "major.minor.bugfix". */
    static std::string getPdVersion();
    static bool isValid();
    static int32_t getPluginCode();
    static bool wantsMidiInput();
    static bool wantsMidiOutput();
    static bool wantsKeyboard();
    static int32_t wantsPlayhead();
    static bool isMidiOnly();
    static float getTailLength();
    static int32_t getLatency();
    static const std::vector<std::string>& getPrograms();
    static const std::vector<std::string>& getParams();
    static const std::vector<Bus>& getBuses();
    static const std::vector<std::string>& getErrors();

    /** The record of the running module, built on first use. */
    static const TarvelinEnvironment& getModuleEnvironment();

    //==============================================================================
    /** Builds a record for the given module file, or for the fallback file when
        the module file can't be used, as a module of the given kind reads it.
        The process-wide record is built from the running module and the host
        application.
    */
    static TarvelinEnvironment build (const juce::File& moduleFile, const juce::File& fallbackFile,
                                      TarvelinModuleKind::Kind kind = TarvelinModuleKind::get());

    /** The bus of a module of this kind whose configuration declares none. */
    static Bus getDefaultBus (TarvelinModuleKind::Kind kind);

    /** Whether the processor opens the patch: a configuration was read, and it is for this module. */
    bool runsPatch() const noexcept  { return valid && ! forOtherModule; }

    /** Splits a configuration line into its option word and its value, both
        without the trailing semicolons; only spaces separate.
    */
    static std::pair<std::string, std::string> splitLine (const std::string& line);

    /** Reads "major.minor.bug" as major * 100 + minor * 10 + bug, or nothing
        when a part is missing or out of range.
    */
    static std::optional<int64_t> versionNumber (const std::string& version);

    /** Where a bundle keeps Pd's extra abstractions: Contents/Resources/extra,
        beside the folder of the module; in a flat LV2 bundle (NAME.lv2, the
        module in it), its Resources/extra. Empty without a module folder.
    */
    std::string getPdExtraDirectory() const;

    //==============================================================================
    std::string name { "Tarvelin" };
    std::string pluginDirectory;
    std::string description;
    int32_t code = 0x4B707139; // 'Kpq9'
    std::string compatibility;
    std::string patchName { "Tarvelin.pd" };
    std::string patchDirectory;
    std::string image;
    /** The configuration file read, empty when none was found. */
    std::string configurationFile;
    bool valid = false;
    uint32_t definedOptions = 0;
    bool midiIn = false;
    bool midiOut = false;
    bool key = false;
    int32_t playhead = 0;
    bool midiOnly = false;
    float tailLength = 0.0f;
    int32_t latency = 0;
    /** Whether the plug-in opens its patch again when the patch's files change. */
    bool reload = true;
    /** Whether the patch gets a parameter's value only when it changed, rather than at every block. */
    bool paramChanges = false;
    std::vector<std::string> programs;
    /** Whether "program" lines named the programs, rather than the one "Default". */
    bool programsNamed = false;
    std::vector<std::string> params;
    std::vector<Bus> buses;
    std::vector<std::string> errors;
    TarvelinModuleKind::Kind kind = TarvelinModuleKind::effect;
    /** The configuration's "type" names the other module: no patch runs. */
    bool forOtherModule = false;

private:
    TarvelinEnvironment() = default;

    bool localisePlugin (const juce::File& moduleFile, const juce::File& fallbackFile);
    void takeModule (const juce::File& moduleFile);
    std::optional<juce::File> findConfiguration();
    void readConfiguration (const juce::File& file);
    void readLine (const std::string& line);
    void handleOption (const std::string& word, const std::string& value);
    void runFinalChecks();
    void checkCompatibility();
    bool isDefined (int bit) const noexcept;
};
