#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

/*  The parameters that the patch set off the message thread, told to the
    host again on it. JUCE's VST3 wrapper passes such a change to the host
    only as an output of the next process call, which hosts such as JUCE's
    own never show as the parameter's value; told on the message thread, it
    is an edit like the editor's.
*/
class TarvelinParameterEcho
{
public:
    TarvelinParameterEcho() = default;

    /** Room for this many parameters; before any other call. */
    void setNumParameters (int numParameters);

    /** Any thread; never waits, never allocates. */
    void markChanged (int index) noexcept;

    /** Message thread: tells the host the current value of every parameter marked since. */
    void echo (const juce::Array<juce::AudioProcessorParameter*>& parameters);

private:
    std::unique_ptr<std::atomic<bool>[]> changed;
    int size = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinParameterEcho)
};
