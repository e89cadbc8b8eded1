/*
 * Streams a WAV file or silence through a plug-in and writes what comes out, along with the MIDI,
 * state and console asked for. run takes the arguments, opens the inputs, loads and sets up the
 * plug-in, and only then opens the output. render and renderSilence differ just in how blocks are
 * filled; both go through renderStream, which ties the input, OfflineRenderer and the writing
 * thread together. Bad options and unreadable input end with the usage error status, output that
 * can't be written with status 1.
 */
#include "RenderCommand.h"
#include "CommandArguments.h"
#include "PatchLint.h"
#include "ProgressBar.h"

#include <MidiSequenceFile.h>
#include <ReadAheadReader.h>
#include <host/TarvelinConsole.h>
#include <WriteBehindWriter.h>

#include <cmath>
#include <iostream>

namespace
{
    // The upper limit for --block and for each size in --blocks.
    constexpr int maximumBlockSize = 65536;
    // Only the tempo written into the --midi-out file when neither --bpm nor --playing is given;
    // the plug-in doesn't see it.
    constexpr double defaultMidiFileBpm = 120.0;
    // Used for --length without --rate, where no input file gives a rate.
    constexpr double defaultSampleRate = 48000.0;

    // For what the user hands in: a failure counts as a usage error, status 2.
    void failUnless (const juce::Result& result)
    {
        if (result.failed())
            CommandArguments::fail (result.getErrorMessage());
    }

    // For what the tool writes: the command line was fine, so a failure ends with status 1.
    void failToWriteUnless (const juce::Result& result)
    {
        if (result.failed())
            juce::ConsoleApplication::fail ("tarvelin: " + result.getErrorMessage());
    }

    // Unlike the two above, this lets the render go on. It writes to stderr, as the console and
    // the progress bar do.
    void warn (const juce::String& text)
    {
        std::cerr << "tarvelin: " << text << std::endl;
    }
}

juce::ConsoleApplication::Command RenderCommand::create()
{
    return { "render",
             "render BUNDLE IN.wav OUT.wav [options] | render BUNDLE OUT.wav --length SECONDS [options]",
             "Plays IN.wav (or SECONDS of silence) through the plug-in offline and writes OUT.wav",
             "    OUT has the plug-in's output channels, 32-bit float samples, and as many samples\n"
             "    as IN: the latency the plug-in reports once prepared is compensated (silence is\n"
             "    rendered after IN for that long and the first that many samples are dropped),\n"
             "    so OUT lines up with IN. Channels of IN the plug-in has no input for are left\n"
             "    out; inputs IN has no channel for get silence. Renders taking more than two\n"
             "    seconds show a progress bar on stderr.\n"
             "    --length SECONDS     instead of IN.wav, for a plug-in without audio input\n"
             "                         (an instrument): render SECONDS long, at --rate or\n"
             "                         48000 Hz, playing the --midi-in notes\n"
             "    --block N            blocks of N samples (1 to 65536, default 512)\n"
             "    --blocks N,N,...     block sizes used in turn, over and over\n"
             "    --rate R             sample rate to prepare the plug-in at and to write OUT\n"
             "                         with (default IN's; the samples are not resampled)\n"
             "    --set INDEX=VALUE    set parameter INDEX (from 1, as info lists them) before\n"
             "                         rendering; VALUE is read by the plug-in as a text of the\n"
             "                         parameter: a number in its own units, or a list item;\n"
             "                         may be given several times\n"
             "    --program K          choose program K (from 1) before rendering\n"
             "    --midi-in F.mid      MIDI sent to the plug-in at its times (all tracks)\n"
             "    --midi-out F.mid     the plug-in's MIDI, moved earlier by the latency like\n"
             "                         the audio, in one track at the --bpm tempo (or 120)\n"
             "    --state-in F         restore this state block before rendering\n"
             "    --state-out F        save the state block after rendering\n"
             "    --bpm B              give the plug-in a play head at B beats per minute in 4/4\n"
             "    --playing            the play head plays (its position follows the render);\n"
             "                         without it the transport stands at the start\n"
             "    --console            print the whole console on stderr afterwards, not only\n"
             "                         its Fatal and Error messages\n"
             "    --reload-at SECONDS:FILE  at SECONDS of IN, put FILE's content in place of the\n"
             "                         plug-in's patch and wait until the plug-in has opened it\n"
             "                         again: the blocks from the first one starting there on\n"
             "                         play the new patch. May be given several times, in time\n"
             "                         order; the patch file gets its own content back at the end\n"
             "    The state is restored first, then the program chosen, then the parameters set.\n"
             "    Afterwards the console's Fatal and Error messages since the plug-in was loaded\n"
             "    are printed on stderr, one a line.\n",
             run };
}

void RenderCommand::run (const juce::ArgumentList& argumentList)
{
    CommandArguments arguments (argumentList);
    // Options are taken before the words, so that a value standing apart from its option, such as
    // the 512 of "--block 512", is gone when the file names are picked.
    const auto options = takeOptions (arguments);
    const auto bundle = arguments.takeWord ("the plug-in bundle (NAME.vst3)");
    std::optional<juce::File> inputFile;

    // With --length there is no IN, so the word after the bundle is already OUT: "render B.vst3
    // out.wav --length 3".
    if (! options.length.has_value())
        inputFile = CommandArguments::resolve (arguments.takeWord ("the input WAV file (or --length SECONDS)"));

    const auto outputFile = CommandArguments::resolve (arguments.takeWord ("the output WAV file"));
    arguments.refuseLeftovers();

    WavReader input;

    if (inputFile.has_value())
        failUnless (input.open (*inputFile));

    // The input's rate may be asked for only after open has succeeded above. --rate wins over it
    // without changing the number of samples, so another rate changes the duration.
    const auto sampleRate = options.sampleRate.value_or (inputFile.has_value() ? input.getSampleRate() : defaultSampleRate);
    const int numSilentSamples = options.length.has_value() ? lengthInSamples (*options.length, sampleRate) : 0;
    juce::MidiMessageSequence midiIn;

    // Read with the render's rate, not IN's own, so that the events stay at their times when
    // --rate differs.
    if (options.midiIn.has_value())
        failUnless (MidiSequenceFile::read (*options.midiIn, sampleRate, midiIn));

    // Destroyed after the plug-in, so that the patch it puts back is not heard.
    std::optional<PatchReloads> reloads;
    const auto plugin = CommandArguments::loadBundle (bundle);
    // Declared before the plug-in to be destroyed after it, but filled only here, because the
    // patch file is known only once the bundle is loaded. That is why it is an optional.
    reloads.emplace (plugin->getBundle().getPatchFile(), readReloads (options.reloads, sampleRate),
                     watchesItsPatch (plugin->getBundle()));
    const auto numInputs = plugin->getInstance().getTotalNumInputChannels();

    // This can't be checked with the other options, since the number of inputs is known only from
    // the loaded plug-in.
    if (options.length.has_value() && numInputs > 0)
        CommandArguments::fail ("--length is for plug-ins without audio input; this one takes "
                                    + juce::String (numInputs) + " channels: give IN.wav");

    // Done before OUT is opened, so a wrong --program, --set or state file ends the tool without
    // touching an existing output file.
    setUpPlugin (*plugin, options);

    // Both files are read and written as the render goes: a long one is never held whole.
    WavWriter output;
    failToWriteUnless (output.open (outputFile, plugin->getInstance().getTotalNumOutputChannels(), sampleRate));
    // The hook holds references to reloads and plugin, which both live until the end of run and so
    // outlast the render.
    const OfflineRenderer::Settings settings { sampleRate, options.blockSizes, options.transport,
                                               [&] (int start) { reloads->beforeBlock (*plugin, start); } };
    const auto result = inputFile.has_value() ? render (*plugin, input, output, midiIn, settings)
                                              : renderSilence (*plugin, numSilentSamples, output, midiIn, settings);

    // The event times are in samples at the render's rate, which is why write needs it. With
    // --playing alone the tempo is the one the transport has by default.
    if (options.midiOut.has_value())
        failToWriteUnless (MidiSequenceFile::write (*options.midiOut, result.midi, sampleRate,
                                                    options.transport.has_value() ? options.transport->bpm : defaultMidiFileBpm));

    // Taken after the render, so the state includes whatever playing and the MIDI have changed in
    // the plug-in.
    if (options.stateOut.has_value())
        saveState (plugin->getInstance(), *options.stateOut);

    // Comes last, so a run that failed earlier ends with its own message and without this listing.
    printConsole (*plugin, options.wholeConsole);
}

// From the load on: the patch opened again at the render's rate reports its load again.
void RenderCommand::printConsole (const HostedPlugin& plugin, bool wholeConsole)
{
    // Lower levels are graver, so the comparison lets through Error and what lies below it;
    // --console lets through everything.
    for (const auto& message : plugin.readConsole())
        if (wholeConsole || message.level <= (int) TarvelinConsoleLevel::error)
            std::cerr << message.levelName << ": " << message.text << "\n";

    std::cerr.flush();
}

OfflineRenderer::Result RenderCommand::render (HostedPlugin& plugin, WavReader& input, WavWriter& output,
                                               const juce::MidiMessageSequence& midiIn, OfflineRenderer::Settings settings)
{
    const auto numInputs = plugin.getInstance().getTotalNumInputChannels();

    // A mismatch is no error: with a stereo IN and a mono plug-in the second channel is left out,
    // and the other way round the second input stays silent.
    if (input.getNumChannels() != numInputs)
        warn ("IN has " + juce::String (input.getNumChannels()) + " channels, the plug-in takes " + juce::String (numInputs));

    // The input file is read on a thread of its own while the plug-in renders.
    ReadAheadReader reader (input, numInputs);

    // The callback refers to the local reader, which is fine because renderStream returns only
    // when the render is over.
    return renderStream (plugin, input.getNumSamples(),
                         [&reader] (juce::AudioBuffer<float>& block, int numChannels, int start, int count)
                         {
                             // A read that fails halfway ends the tool from within the render, as
                             // unreadable input.
                             failUnless (reader.read (block, numChannels, start, count));
                         },
                         output, midiIn, std::move (settings));
}

// The blocks come clear: silence needs no reading.
OfflineRenderer::Result RenderCommand::renderSilence (HostedPlugin& plugin, int numSamples, WavWriter& output,
                                                      const juce::MidiMessageSequence& midiIn, OfflineRenderer::Settings settings)
{
    return renderStream (plugin, numSamples, [] (juce::AudioBuffer<float>&, int, int, int) {},
                         output, midiIn, std::move (settings));
}

int RenderCommand::lengthInSamples (double seconds, double sampleRate)
{
    // Rounded to the nearest sample: 2.5 s at 48000 Hz gives 120000, while 0.00001 s gives 0.48,
    // thus 0, and is refused.
    const auto numSamples = std::round (seconds * sampleRate);

    // Compared while still a double, since converting a value beyond int's range would be
    // undefined. The upper limit is about 44739 s at 48000 Hz.
    if (numSamples < 1.0 || numSamples > (double) std::numeric_limits<int>::max())
        CommandArguments::fail ("--length " + juce::String (seconds) + " s at " + juce::String (sampleRate)
                                    + " Hz is not a length the render can have");

    return (int) numSamples;
}

// The part both kinds of render share. readInput gets the block, the number of channels, the start
// sample and the count, and has to fill the block or leave it clear.
OfflineRenderer::Result RenderCommand::renderStream (HostedPlugin& plugin, int numSamples,
                                                     std::function<void (juce::AudioBuffer<float>&, int, int, int)> readInput,
                                                     WavWriter& output, const juce::MidiMessageSequence& midiIn,
                                                     OfflineRenderer::Settings settings)
{
    // The output file is written on a thread of its own while the plug-in renders.
    WriteBehindWriter writer (output, plugin.getInstance().getTotalNumOutputChannels());
    // Each rendered piece goes to the writer as it comes. blockOffset says where in the block the
    // wanted samples begin; the position in the output is not needed, because the writer takes the
    // pieces in order.
    const OfflineRenderer::Stream stream { numSamples, std::move (readInput),
                                           [&writer] (const juce::AudioBuffer<float>& block, int blockOffset, int, int count)
                                           {
                                               failToWriteUnless (writer.write (block, blockOffset, count));
                                           } };

    OfflineRenderer renderer (plugin, std::move (settings));
    ProgressBar progress ("rendering");
    auto result = renderer.render (stream, midiIn, [&progress] (double fraction) { progress.show (fraction); });
    // The writing runs on its own thread, so the render can be over while samples still wait.
    // Checking the result of finish keeps a late write error from passing as success.
    failToWriteUnless (writer.finish());

    // The alignment rests on the latency known as result.latency; a later change is reported but
    // not corrected, so the part after it may be shifted against IN.
    if (result.latencyAtEnd != result.latency)
        warn ("the plug-in's latency changed from " + juce::String (result.latency) + " to "
                  + juce::String (result.latencyAtEnd) + " samples during the render; OUT is aligned for "
                  + juce::String (result.latency));

    return result;
}

// Takes every option of the command and checks what can be checked without the plug-in. The
// program number and the parameter settings are tested against the plug-in later, in setUpPlugin.
RenderCommand::Options RenderCommand::takeOptions (CommandArguments& arguments)
{
    Options options;
    options.blockSizes = takeBlockSizes (arguments);

    if (const auto length = arguments.takeOption ("--length"))
        options.length = CommandArguments::parsePositiveNumber (*length, "--length");

    if (const auto rate = arguments.takeOption ("--rate"))
        options.sampleRate = CommandArguments::parsePositiveNumber (*rate, "--rate");

    options.parameterSettings = arguments.takeRepeatedOption ("--set");

    // Only the lower limit means something here; the number of programs is not known before the
    // plug-in is loaded.
    if (const auto program = arguments.takeOption ("--program"))
        options.program = CommandArguments::parseInteger (*program, "--program", 1, std::numeric_limits<int>::max());

    options.midiIn = takeFile (arguments, "--midi-in");
    options.midiOut = takeFile (arguments, "--midi-out");
    options.stateIn = takeFile (arguments, "--state-in");
    options.stateOut = takeFile (arguments, "--state-out");
    options.transport = takeTransport (arguments);
    options.wholeConsole = arguments.takeFlag ("--console");
    // Kept as text for now: turning seconds into samples needs the sample rate, which may come
    // from IN.
    options.reloads = arguments.takeRepeatedOption ("--reload-at");
    return options;
}

std::vector<int> RenderCommand::takeBlockSizes (CommandArguments& arguments)
{
    const auto single = arguments.takeOption ("--block");
    const auto list = arguments.takeOption ("--blocks");

    if (single.has_value() && list.has_value())
        CommandArguments::fail ("--block and --blocks can't be used together");

    std::vector<int> sizes;

    // One size is treated as a list of one, and with neither option the default size is that list.
    // "--blocks 64,256" gives 64 and 256; spaces around a size are ignored, and each must lie
    // between 1 and maximumBlockSize.
    for (const auto& size : juce::StringArray::fromTokens (list.value_or (single.value_or (juce::String (HostedPlugin::defaultBlockSize))), ",", {}))
        sizes.push_back (CommandArguments::parseInteger (size.trim(), "a block size", 1, maximumBlockSize));

    return sizes;
}

std::optional<RenderPlayHead::Transport> RenderCommand::takeTransport (CommandArguments& arguments)
{
    const auto bpm = arguments.takeOption ("--bpm");
    const bool playing = arguments.takeFlag ("--playing");

    // Nothing means the plug-in gets no play head at all, which differs from a play head that
    // stands still. Either option alone is enough to give it one.
    if (! bpm.has_value() && ! playing)
        return {};

    RenderPlayHead::Transport transport;
    transport.playing = playing;

    if (bpm.has_value())
        transport.bpm = CommandArguments::parsePositiveNumber (*bpm, "--bpm");

    return transport;
}

std::optional<juce::File> RenderCommand::takeFile (CommandArguments& arguments, juce::StringRef option)
{
    if (const auto path = arguments.takeOption (option))
        return CommandArguments::resolve (*path);

    return {};
}

// Returns the reloads in the order given, which must already be time order because PatchReloads
// relies on it.
std::vector<PatchReloads::Reload> RenderCommand::readReloads (const juce::StringArray& reloads, double sampleRate)
{
    std::vector<PatchReloads::Reload> read;

    for (const auto& reload : reloads)
    {
        if (! reload.containsChar (':'))
            CommandArguments::fail ("--reload-at " + reload + ": SECONDS:FILE expected");

        // Split at the first colon only, so the path may hold further ones: "1.5:a:b.pd" means 1.5
        // seconds and the file a:b.pd.
        const auto seconds = reload.upToFirstOccurrenceOf (":", false, false);
        // "0" is handled apart because the parser is for positive numbers, yet a reload at the
        // very start is allowed.
        const auto time = seconds == "0" ? 0.0 : CommandArguments::parsePositiveNumber (seconds, "--reload-at");
        // 1.5 s at 48000 Hz becomes sample 72000. Times beyond int's range are held at its maximum
        // before the conversion, which would otherwise be undefined.
        const auto sample = (int) std::min (std::round (time * sampleRate), (double) std::numeric_limits<int>::max());
        const auto file = CommandArguments::resolve (reload.fromFirstOccurrenceOf (":", false, false));

        if (! file.existsAsFile())
            CommandArguments::fail ("--reload-at " + reload + ": no file " + file.getFullPathName());

        // Equal times pass: two reloads may fall on the same sample and keep their order.
        if (! read.empty() && sample < read.back().sample)
            CommandArguments::fail ("--reload-at " + reload + ": the reloads must be given in time order");

        read.push_back ({ sample, file });
    }

    return read;
}

// The configuration's "reload 0" turns the plug-in's watching off.
bool RenderCommand::watchesItsPatch (const PluginBundle& bundle)
{
    juce::StringArray configuration;
    bundle.getConfigurationFile().readLines (configuration);
    // Without a readable "reload" line the plug-in is taken to watch its patch, so the render
    // waits for each reload to be noticed.
    return PatchLint::readSwitch (configuration, "reload").value_or (true);
}

// The order matters: a restored state can replace program and parameters, and a program can
// replace parameters, so the more particular choice comes later and wins.
void RenderCommand::setUpPlugin (HostedPlugin& plugin, const Options& options)
{
    auto& instance = plugin.getInstance();

    if (options.stateIn.has_value())
    {
        juce::MemoryBlock state;

        if (! options.stateIn->loadFileAsData (state))
            CommandArguments::fail ("can't read the state file " + options.stateIn->getFullPathName());

        instance.setStateInformation (state.getData(), (int) state.getSize());
    }

    // JUCE's host lists programs only when there are several: the module's list counts them.
    if (options.program.has_value())
    {
        // The option counts from 1 and JUCE from 0: with 4 programs "--program 4" picks index 3,
        // and 5 is refused. The lower limit was checked when the option was taken.
        if (const auto count = plugin.readProgramNames().size(); *options.program > count)
            CommandArguments::fail ("--program " + juce::String (*options.program) + ": the plug-in has "
                                        + juce::String (count) + (count == 1 ? " program" : " programs"));

        instance.setCurrentProgram (*options.program - 1);
    }

    // Applied in the order given, so when an INDEX is set twice the later value is applied last.
    for (const auto& setting : options.parameterSettings)
        CommandArguments::setParameter (instance, setting);
}

void RenderCommand::saveState (juce::AudioPluginInstance& instance, const juce::File& file)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);

    // The state comes from the plug-in and only the writing can fail here, hence status 1 and not
    // the usage error.
    if (! file.replaceWithData (state.getData(), state.getSize()))
        juce::ConsoleApplication::fail ("tarvelin: can't write the state file " + file.getFullPathName());
}
