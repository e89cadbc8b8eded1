#include "WavFile.h"

namespace
{
    constexpr int floatBits = 32;

    // JUCE's WAV writer converts what it is given at once into a block of its
    // own: in pieces, a long file doesn't need a second copy of itself in memory.
    constexpr int samplesPerWrite = 65536;
}

juce::Result WavFile::read (const juce::File& file, Audio& audio)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("Can't read the audio file " + file.getFullPathName());

    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        return juce::Result::fail ("The audio file is too long: " + file.getFullPathName());

    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);

    if (! reader->read (&audio.samples, 0, (int) reader->lengthInSamples, 0, true, true))
        return juce::Result::fail ("Can't read the samples of " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result WavFile::write (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    if (samples.getNumChannels() == 0)
        return juce::Result::fail ("The plug-in has no output channel to write to " + file.getFullPathName());

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (stream->failedToOpen())
        return juce::Result::fail ("Can't write " + file.getFullPathName() + ": " + stream->getStatus().getErrorMessage());

    const std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate,
                                                                                                     (unsigned int) samples.getNumChannels(),
                                                                                                     floatBits, {}, 0));
    if (writer == nullptr)
        return juce::Result::fail ("Can't write a WAV file with " + juce::String (samples.getNumChannels()) + " channels at "
                                   + juce::String (sampleRate) + " Hz");

    stream.release(); // the writer owns the stream now

    for (int start = 0; start < samples.getNumSamples(); start += samplesPerWrite)
        if (! writer->writeFromAudioSampleBuffer (samples, start, std::min (samplesPerWrite, samples.getNumSamples() - start)))
            return juce::Result::fail ("Can't write the samples to " + file.getFullPathName());

    return juce::Result::ok();
}
