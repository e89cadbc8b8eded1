#include "WavWriter.h"

namespace
{
    constexpr int floatBits = 32;

    // JUCE's WAV writer converts what it is given at once into a block of its
    // own: in pieces, a long file doesn't need a second copy of itself in memory.
    constexpr int samplesPerWrite = 65536;
}

juce::Result WavWriter::open (const juce::File& fileToWrite, int numChannels, double sampleRate)
{
    file = fileToWrite;

    if (numChannels == 0)
        return juce::Result::fail ("The plug-in has no output channel to write to " + file.getFullPathName());

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (stream->failedToOpen())
        return juce::Result::fail ("Can't write " + file.getFullPathName() + ": " + stream->getStatus().getErrorMessage());

    writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, floatBits, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("Can't write a WAV file with " + juce::String (numChannels) + " channels at "
                                   + juce::String (sampleRate) + " Hz");

    stream.release(); // the writer owns the stream now
    return juce::Result::ok();
}

juce::Result WavWriter::write (const juce::AudioBuffer<float>& block, int offset, int count)
{
    for (int done = 0; done < count; done += samplesPerWrite)
        if (! writer->writeFromAudioSampleBuffer (block, offset + done, std::min (samplesPerWrite, count - done)))
            return juce::Result::fail ("Can't write the samples to " + file.getFullPathName());

    return juce::Result::ok();
}
