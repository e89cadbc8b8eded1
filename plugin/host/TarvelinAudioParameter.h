#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

/*  A host parameter declared by a "param" line of the configuration file.

    The host sees a normalised value from 0 to 1, the patch a value from the
    minimum to the maximum. A numeric parameter spans a range, continuous or
    in numberOfSteps values; a list parameter has one step per text of its
    list. A parameter with a single value (one step, one text, or the minimum
    equal to the maximum), or with a span too wide for a float, stays at
    normalised 0 and at its minimum, so the host, the patch and the saved
    state never see NaN or infinity. A logarithmic range (both ends above 0)
    maps the normalised value to equal ratios, its steps too.
*/
class TarvelinAudioParameter : public juce::AudioProcessorParameter
{
public:
    /** A numeric parameter; a stepCount of 0 or less makes it continuous.
        A logarithmic range needs both ends above 0, or it stays linear.
    */
    TarvelinAudioParameter (const juce::String& parameterName, const juce::String& unitLabel,
                            float minimumValue, float maximumValue, float defaultScaledValue,
                            int32_t stepCount, bool automatableByHost, bool metaParameter,
                            bool logarithmicRange = false);

    /** A list parameter from 0 to the last element's index. */
    TarvelinAudioParameter (const juce::String& parameterName, const juce::String& unitLabel,
                            const juce::StringArray& listElements, int defaultIndex,
                            bool automatableByHost, bool metaParameter);

    //==============================================================================
    float getValue() const override;
    /** Stores the value, brought down to a step when the parameter has steps.
        A value that would be infinite or undefined, in either unit, is ignored.
    */
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    /** A text that names no element of a list gives a value below 0. */
    float getValueForText (const juce::String& text) const override;
    bool isOrientationInverted() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;

    //==============================================================================
    /** The value in the patch's units, without snapping. */
    float getScaledValue() const noexcept;

    /** Sets a value given in the patch's units and tells the host the
        normalised value before snapping; it isn't limited to 0..1. Returns
        false, changing nothing, for a value that setValue would ignore.
    */
    bool setScaledValueNotifyingHost (float scaledValue);

    /** The normalised value of a value in the patch's units, as setScaledValueNotifyingHost
        computes it; nothing for a value that setValue would ignore.
    */
    std::optional<float> normaliseScaledValue (float scaledValue) const;

    /** The span in the patch's units, for a host that describes parameters so. */
    struct Range
    {
        float minimum, maximum, defaultValue;
        int32_t numberOfSteps;   // 0 or less when continuous
        bool logarithmic;
        juce::StringArray elements;   // a list's texts
    };

    Range getRange() const;

    //==============================================================================
    /** Reads the options of a "param" line ("-name Gain -min 0") into a map
        from option name to value text; throws the error text as a std::string.
    */
    static std::map<std::string, std::string> parseOptions (const std::string& text);

    /** Splits the value of the option "list" at its slashes; throws the error
        text as a std::string.
    */
    static juce::StringArray splitList (const std::string& value);

    /** Builds the parameter that the options of a "param" line declare;
        throws the error text as a std::string.
    */
    static std::unique_ptr<TarvelinAudioParameter> createFromLine (const std::string& options);

    /** The same; a mistake that still makes a parameter (-log 1 on a range
        that reaches 0) is told in complaint instead.
    */
    static std::unique_ptr<TarvelinAudioParameter> createFromLine (const std::string& options, std::string& complaint);


    //==============================================================================
    /** Appends a "params" child holding the normalised value of every
        parameter of this class, named by its position counted from 1.
    */
    static void writeValuesToXml (juce::XmlElement& state,
                                  const juce::Array<juce::AudioProcessorParameter*>& parameters);

    /** Restores what writeValuesToXml stored, without notifying the host.
        Missing or unusable values leave their parameters unchanged.
    */
    static void readValuesFromXml (const juce::XmlElement& state,
                                   const juce::Array<juce::AudioProcessorParameter*>& parameters);

private:
    bool isList() const noexcept;
    bool hasRange() const noexcept  { return ranged; }
    static bool spansARange (float minimum, float maximum, int32_t numberOfSteps) noexcept;
    float toNormalised (float scaledValue) const noexcept;
    float toScaled (float normalisedValue) const noexcept;
    float snapToStep (float x) const noexcept;
    bool isUsable (float normalisedValue) const noexcept;
    juce::String getElementText (float normalisedValue) const;
    juce::String getNumberText (float normalisedValue) const;

    // Written by the host and the patch, read by the audio thread.
    std::atomic<float> value { 0.0f };
    juce::String name;
    juce::String label;
    float minimum;
    float maximum;
    float defaultValue;
    int32_t numberOfSteps;
    bool logarithmic;
    bool ranged;   // hasRange(), which the audio thread asks for every parameter on every block
    bool automatable;
    bool meta;
    juce::StringArray elements;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinAudioParameter)
};
