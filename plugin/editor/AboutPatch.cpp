/*
 * Chooses the panel's text and hands it to the shared panel setup. The default constructor
 * delegates with the text cached by getModuleText, which runs makeText on the module's
 * environment; the other constructor shows whatever text it is given.
 */
#include "AboutPatch.h"
#include "AboutTarvelin.h"
#include "configuration/TarvelinEnvironment.h"
#include "configuration/TarvelinPlatform.h"
#include "configuration/TarvelinUtf8.h"

namespace
{
    constexpr auto shellName = "Tarvelin";

    constexpr auto shellText = "Hey! Are you in a hurry? You're not supposed to use the plugin like this! "
                               "The Tarvelin plugin is a meta plugins. It means that the plugin of the "
                               "Tarvelin distribution can't be directly loaded in a digital audio workstation "
                               "but must be used to generate new plugins associated with Pure Data patches "
                               "that will be loadable in the digital audio workstations. Please Read the "
                               "documentation to generate your first plugins.";

    constexpr auto noDocumentationText = "No documentation provided for this patch.";
}

//==============================================================================
AboutPatch::AboutPatch()
    : AboutPatch (getModuleText())
{
}

AboutPatch::AboutPatch (const juce::String& text)
{
    setUpAboutPanel (*this, text);
}

juce::String AboutPatch::makeText (const TarvelinEnvironment& environment)
{
    // Tested before the description, so the bare shell shows its warning even when a description
    // is set.
    if (environment.name == shellName)
        return shellText;

    if (environment.description.empty())
        return noDocumentationText;

    const juce::File file (toJuceString (environment.patchDirectory + TarvelinPlatform::pathSeparator + environment.description));
    return file.exists() ? file.loadFileAsString() : toJuceString (environment.description);
}

const juce::String& AboutPatch::getModuleText()
{
    // Initialised by the first call, by one thread only if several arrive together. Later edits to
    // the description file don't show until the module is loaded again.
    static const juce::String text = makeText (TarvelinEnvironment::getModuleEnvironment());
    return text;
}
