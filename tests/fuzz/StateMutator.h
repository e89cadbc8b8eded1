#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <random>

/*  Mutates the state inputs of the state target (see fuzz::restoreState) as
    states: the XML text of an input in XML form is read, one element of it
    changed the way a damaged or foreign state would differ (values out of
    range or not numbers, missing or extra attributes and lists, other tag
    names, texts that are not UTF-8) and written back. Other inputs, and half
    of the time, get libFuzzer's own mutations.
*/
class StateMutator
{
public:
    explicit StateMutator (unsigned int seed);

    /** Mutates the input in place; returns its new size, at most maxSize. */
    size_t mutate (uint8_t* data, size_t size, size_t maxSize);

private:
    std::unique_ptr<juce::XmlElement> readXml (const uint8_t* data, size_t size) const;
    void mutateElement (juce::XmlElement& element);
    juce::XmlElement& pickElement (juce::XmlElement& root);
    juce::String pickAttributeName (const juce::XmlElement& element);
    juce::String pickValue();
    int pick (int count);

    std::minstd_rand random;

    JUCE_DECLARE_NON_COPYABLE (StateMutator)
};
