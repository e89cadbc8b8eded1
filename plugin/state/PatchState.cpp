#include "PatchState.h"

#include "TarvelinPackedState.h"
#include "configuration/GeneralNotation.h"
#include "configuration/TarvelinUtf8.h"

#include <m_pd.h>

#include <algorithm>
#include <string_view>

namespace tarvelin
{

namespace
{
    // However short the host's blocks, a save waits this long for one.
    constexpr std::chrono::milliseconds shortestSaveWait { 20 };

    const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const char* tagName)
    {
        for (const auto* child : parent.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (tagName))
                return child;

        return nullptr;
    }

    // Pure Data puts a backslash before these when it prints a symbol.
    bool isEscapedByEngine (std::string_view text, size_t i) noexcept
    {
        const auto c = text[i];
        return c == ';' || c == ',' || c == '\\' || c == ' '
            || (c == '$' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9');
    }

    /*  The length of the longest start of the text that Pure Data 0.53.1 can
        print: it writes past its buffer when a symbol that needs escaping is
        longer, escaped, than MAXPDSTRING - 2. Never inside a UTF-8 sequence.
    */
    size_t printableLength (std::string_view text) noexcept
    {
        constexpr size_t room = MAXPDSTRING - 2;
        bool escapes = false;
        size_t escapedLength = 0, fits = 0;

        for (size_t i = 0; i < text.size(); ++i)
        {
            escapes = escapes || isEscapedByEngine (text, i);
            escapedLength += isEscapedByEngine (text, i) ? 2u : 1u;

            if (escapedLength <= room)
                fits = i + 1;
        }

        if (! escapes)
            return text.size();

        while (fits > 0 && fits < text.size() && (static_cast<unsigned char> (text[fits]) & 0xc0) == 0x80)
            --fits;

        return fits;
    }
}

PatchState::PatchState (pd::Instance& instanceToUse, EngineWork& workToUse, ParameterSet& parametersToUse,
                        TarvelinLoadReplay& replayToUse, Console& consoleToUse, std::function<void()> openPatchToUse)
    : instance (instanceToUse), work (workToUse), parameters (parametersToUse), replay (replayToUse), console (consoleToUse),
      openPatch (std::move (openPatchToUse))
{
}

void PatchState::save (juce::MemoryBlock& destData)
{
    juce::XmlElement state (tagName);
    TarvelinAudioParameter::writeValuesToXml (state, parameters.getAll());

    {
        const juce::ScopedLock lock (work.getLock());

        if (! saveRestoredPatchData (state))
        {
            if (replay.isKeeping())
                openPatch();

            savePatchData (state);
        }
    }

    juce::AudioProcessor::copyXmlToBinary (state, destData);
}

void PatchState::savePatchData (juce::XmlElement& state)
{
    if (! (work.blocksRunInRealTime() && saveHandOver.doInNextBlock (state, work.getBlockWaitLimit (shortestSaveWait))))
    {
        const TarvelinEngineAccess::Turn turn (work.getAccess());
        askPatchToSave (state);
    }
}

/*  Before the patch opens, what the host restored answers for it, so that a
    host that saves at once (as VST3 hosts do to give the state to the
    controller) opens no patch. A program chosen since needs the patch.
*/
bool PatchState::saveRestoredPatchData (juce::XmlElement& state)
{
    if (! replay.canAnswerSave())
        return false;

    const auto* restored = replay.getState();

    if (const auto* patchData = restored != nullptr ? findChildIgnoringCase (*restored, "patch") : nullptr)
        state.addChildElement (new juce::XmlElement (*patchData));

    return true;
}

// The patch answers the bang with "save" messages, handled right away.
void PatchState::askPatchToSave (juce::XmlElement& state)
{
    const juce::ScopedValueSetter<juce::XmlElement*> saving (stateBeingSaved, &state, nullptr);
    instance.sendBang ("save");
    instance.dequeueMessages();
}

void PatchState::saveOnBlock (juce::XmlElement& state)
{
    askPatchToSave (state);
    saveHandOver.finish();
}

void PatchState::saveFromPatch (const std::vector<pd::Atom>& list)
{
    if (stateBeingSaved == nullptr)
        return logError ("tarvelin save method should be called after plugin save notification.");

    auto* patchData = stateBeingSaved->getChildByName ("patch");

    if (patchData == nullptr)
        patchData = stateBeingSaved->createNewChildElement ("patch");

    auto* entry = patchData->createNewChildElement ("list" + juce::String (patchData->getNumChildElements() + 1));

    for (size_t k = 1; k <= list.size(); ++k)
    {
        const auto& atom = list[k - 1];

        if (atom.isFloat())
            entry->setAttribute ("float" + juce::String (k), juce::String (formatGeneral (atom.value, 20)));
        else
            entry->setAttribute ("string" + juce::String (k), toJuceString (atom.symbol));
    }
}

//==============================================================================
void PatchState::restore (const void* data, int sizeInBytes)
{
    const EngineWork::ScopedSuspension suspension (work);
    work.noteWorkOffBlocks();
    const auto mended = TarvelinPackedState::mend (data, sizeInBytes);
    const auto state = mended.has_value() ? juce::AudioProcessor::getXmlFromBinary (mended->getData(), (int) mended->getSize())
                                          : juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    // A patch still to open gets the state once it is open.
    if (state == nullptr || ! state->getTagName().equalsIgnoreCase (tagName))
    {
        if (! replay.stateRestored (juce::XmlElement (tagName)))
            instance.sendBang ("load");

        return;
    }

    TarvelinAudioParameter::readValuesFromXml (*state, parameters.getAll());

    if (! replay.stateRestored (*state))
        giveToPatch (*state, instance.getEngine());
}

/*  A list longer than the engine takes in one message is cut; reading
    attributes by position costs more the further they are, so the rest is not
    even read.
*/
void PatchState::giveToPatch (const juce::XmlElement& state, pd::Engine& target)
{
    const auto* patchData = findChildIgnoringCase (state, "patch");

    if (patchData == nullptr || patchData->getNumChildElements() == 0)
    {
        target.sendBang ("load");
        return;
    }

    std::vector<pd::Atom> atoms;

    for (const auto* entry : patchData->getChildIterator())
    {
        const int numAtoms = std::min (entry->getNumAttributes(), (int) pd::Instance::atomScratchSize);
        atoms.clear();

        for (int i = 0; i < numAtoms; ++i)
        {
            const auto name = entry->getAttributeName (i);

            if (name.startsWith ("float"))
                atoms.emplace_back ((float) entry->getAttributeValue (i).getDoubleValue());
            else if (name.startsWith ("string"))
                atoms.emplace_back (cutToPrintable (entry->getAttributeValue (i).toStdString()));
            else
                atoms.emplace_back ("unknown");
        }

        target.sendList ("load", atoms);
    }
}

// A saved text the engine could not print safely is cut, and the cut logged.
std::string PatchState::cutToPrintable (std::string text)
{
    const auto length = printableLength (text);

    if (length < text.size())
    {
        logError ("tarvelin load: a saved text of " + std::to_string (text.size()) + " bytes is cut to "
                  + std::to_string (length) + " bytes");
        text.resize (length);
    }

    return text;
}

void PatchState::logError (const std::string& text)
{
    console.addMessage (TarvelinConsoleLevel::error, text);
}

} // namespace tarvelin
