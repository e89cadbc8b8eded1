#pragma once

#include "TarvelinAudioParameter.h"
#include "TarvelinConsole.h"
#include "TarvelinHostNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pd/Instance.h>

#include <atomic>
#include <string>
#include <vector>

namespace tarvelin
{

/*  The plug-in's parameters, made from the configuration's "param" lines: the
    values the patch gets on every block, the gestures the patch has open, and
    the values kept while a patch opens. The processor adds no other
    kind of parameter.
*/
class ParameterSet
{
public:
    ParameterSet (juce::AudioProcessor& processor, TarvelinHostNotifier& notifier, Console& console) noexcept;

    /** Adds a parameter for each line; a line that makes none is told in the
        console. With onlyChanges, a block sends the patch only the values
        that changed since the last block.
    */
    void create (const std::vector<std::string>& lines, bool onlyChanges);

    int size() const noexcept;
    const juce::Array<juce::AudioProcessorParameter*>& getAll() const noexcept  { return processor.getParameters(); }

    /** index from 0, below size(). */
    TarvelinAudioParameter& operator[] (int index) const noexcept;

    /** Audio thread: every parameter goes to the patch as the list (number,
        value), all under one engine lock; or, when only changes are sent,
        those whose value changed.
    */
    void sendToPatch (pd::Instance& instance);

    /** Any thread: the next block sends every value, changed or not, as
        after a preparation, a restored state, a program or a reload.
    */
    void sendAllOnNextBlock() noexcept  { allOnNextBlock = true; }

    /** The values in the parameters' own units, in order. */
    std::vector<float> getScaledValues() const;

    /** The value the patch sets reaches the host through the notifier. */
    void setFromPatch (int index, float normalisedValue);

    bool isGestureOpen (int index) const noexcept  { return gestureFlags[(size_t) index]; }
    void beginGestureFromPatch (int index);
    void endGestureFromPatch (int index);

    /** The patch that opened a gesture is gone: the host must not wait for its end. */
    void endOpenGestures();

    /** The host's values, kept while a patch is opened again; into room made by create(). */
    void keepValues();

    /** Only what differs is set again: the host, told nothing of the reopening, still has these values. */
    void setKeptValues();

    /** After the patch's first loading, which the host was told nothing of:
        the values kept before it win over what it set (all of them after a
        restored state, otherwise those the host moved from their defaults)
        and are set back silently, as the host has them; the host hears what
        the patch set of the others.
    */
    void settleValuesAfterFirstLoad (bool stateRestored);

private:
    juce::AudioProcessor& processor;
    TarvelinHostNotifier& notifier;
    Console& console;
    bool onlyChanges = false;
    std::atomic<bool> allOnNextBlock { true };
    std::vector<float> valuesToSend;
    std::vector<float> sentValues;
    std::vector<bool> changed;
    std::vector<float> keptValues;   // normalised
    std::vector<bool> gestureFlags;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSet)
};

} // namespace tarvelin
