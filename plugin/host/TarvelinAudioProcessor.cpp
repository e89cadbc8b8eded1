/*
 * Runs a Pd patch as a JUCE plug-in processor, handing the host's calls on to helper members for
 * parameters, MIDI, state, transport and the patch's life. A block first needs a turn on the
 * engine; it then delivers what other threads queued, passes MIDI and parameter values to the
 * patch, runs the DSP and collects the patch's MIDI. Preparing and releasing hold a ScopedWork on
 * the same engineWork, so a block that comes meanwhile gets no turn. A list of live processors,
 * under its own mutex, lets one call reach each instance in the process that shares it.
 */
#include "TarvelinAudioProcessor.h"
#include "BusLayouts.h"
#include "editor/TarvelinEditor.h"

#include <algorithm>
#include <mutex>

namespace
{
    using Level = TarvelinConsoleLevel;

    // However fast other threads queue, a block delivers no more than this
    // many records for each engine tick it lasts: the rest waits for the next
    // blocks, and a flood finds the queue full.
    constexpr size_t recordsPerTick = 64;

    // Rounds the block up to whole ticks. With a tickSize of 64, 512 samples make 8 ticks and 512
    // records, and 65 samples make 2 ticks and 128 records. An empty block still counts as one
    // tick, so the queue moves on even when the host sends no audio.
    size_t recordsForBlock (int numSamples) noexcept
    {
        return recordsPerTick * (size_t) std::max (1, (numSamples + pd::BlockAdapter::tickSize - 1) / pd::BlockAdapter::tickSize);
    }

    // Holds plain pointers and owns nothing: the constructor adds a processor and its destructor
    // takes it out, both under the mutex.
    struct LiveProcessors
    {
        std::mutex mutex;
        std::vector<TarvelinAudioProcessor*> processors;
    };

    LiveProcessors& getLiveProcessors()
    {
        // A local static is built on the first call, and C++ makes that safe when several threads
        // arrive at once, so the list exists before the first processor registers.
        static LiveProcessors live;
        return live;
    }
}

//==============================================================================
TarvelinAudioProcessor::TarvelinAudioProcessor (const TarvelinEnvironment& environmentToUse)
    : juce::AudioProcessor (makeBusesProperties (environmentToUse)),
      environment (environmentToUse)
{
    {
        // The inner braces give the mutex back before the rest of the constructor, which opens no
        // path to the list while holding it.
        auto& live = getLiveProcessors();
        const std::lock_guard<std::mutex> lock (live.mutex);
        live.processors.push_back (this);
    }

    bind ("tarvelin");
    addMessage (Level::normal, std::string ("Tarvelin ") + version + " for Pd " + TarvelinEnvironment::getPdVersion());

    // Configuration errors are told before the early return below, so they are shown even when no
    // patch can run.
    for (const auto& error : environment.errors)
        addMessage (Level::error, "tarvelin " + error);

    if (! environment.runsPatch())
        return;

    // A first preparation with the channels of the main buses alone; prepareEngine does it again
    // with the totals over the buses and the rate and block size the host gives.
    const auto layout = getBusesLayout();
    prepareDsp (layout.getMainInputChannels(), layout.getMainOutputChannels(), getSampleRate(), getBlockSize());
    blockReports.setLatency (getBlockDelay());
    parameters.create (environment.params, environment.paramChanges);
    hostNotifier.start();
}

TarvelinAudioProcessor::~TarvelinAudioProcessor()
{
    // Waits here while forEachLiveProcessor runs on another thread, so its function never gets a
    // processor whose members are already gone.
    auto& live = getLiveProcessors();
    const std::lock_guard<std::mutex> lock (live.mutex);
    live.processors.erase (std::find (live.processors.begin(), live.processors.end(), this));
}

void TarvelinAudioProcessor::forEachLiveProcessor (const std::function<void (TarvelinAudioProcessor&)>& function)
{
    // The mutex stays locked while the function runs. As std::mutex isn't recursive, the function
    // must not create or delete a processor, nor call forEachLiveProcessor again.
    auto& live = getLiveProcessors();
    const std::lock_guard<std::mutex> lock (live.mutex);

    for (auto* processor : live.processors)
        function (*processor);
}

void TarvelinAudioProcessor::logError (const std::string& text)
{
    addMessage (Level::error, text);
}

//==============================================================================
const juce::String TarvelinAudioProcessor::getName() const
{
    // The name is held as UTF-8 bytes; JUCE's constructor from a plain char pointer expects ASCII,
    // so accented letters need fromUTF8.
    return juce::String::fromUTF8 (environment.name.c_str());
}

double TarvelinAudioProcessor::getTailLengthSeconds() const  { return environment.tailLength; }
bool TarvelinAudioProcessor::acceptsMidi() const             { return environment.midiIn; }
bool TarvelinAudioProcessor::producesMidi() const            { return environment.midiOut; }
bool TarvelinAudioProcessor::isMidiEffect() const            { return environment.midiOnly; }
bool TarvelinAudioProcessor::hasEditor() const               { return true; }

// An editor made before the patch opens opens it on its first tick
// (PatchLife::refreshGuiSnapshot), not here under JUCE's editor lock.
juce::AudioProcessorEditor* TarvelinAudioProcessor::createEditor()
{
    return new TarvelinEditor (*this);
}

void TarvelinAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    const std::lock_guard<std::mutex> lock (trackLock);
    trackName = properties.name;
    trackColour = properties.colour;
}

juce::String TarvelinAudioProcessor::getTrackName() const
{
    // The lock covers the copy that is returned: a juce::String may not be read while another
    // thread assigns to it.
    const std::lock_guard<std::mutex> lock (trackLock);
    return trackName;
}

juce::Colour TarvelinAudioProcessor::getTrackColour() const
{
    const std::lock_guard<std::mutex> lock (trackLock);
    return trackColour;
}

juce::AudioProcessor::BusesProperties TarvelinAudioProcessor::makeBusesProperties (const TarvelinEnvironment& environment)
{
    // Called from the base class's initialiser, before the environment member is built, so it must
    // work from its argument and touch no member.
    const auto& buses = environment.buses;
    BusesProperties properties;

    if (buses.empty())
    {
        const auto [inputs, outputs] = TarvelinEnvironment::getDefaultBus (environment.kind);

        // withInput and withOutput return a changed copy, so the result has to be assigned back or
        // the bus is lost.
        if (inputs > 0)
            properties = properties.withInput ("Input", juce::AudioChannelSet::canonicalChannelSet (inputs), true);

        return properties.withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (outputs), true);
    }

    for (size_t i = 0; i < buses.size(); ++i)
    {
        const auto [inputs, outputs] = buses[i];
        const auto number = juce::String (i + 1);
        // Only the first entry starts enabled, whatever it holds: with the entries 0/2 and 2/2,
        // the input of the second is the first input bus there is, yet it starts disabled until
        // the host enables it.
        const bool enabledByDefault = i == 0;

        // A count of 0 adds no bus but uses up its number; a negative one can't be a bus.
        if (inputs > 0)
            properties = properties.withInput ("Input " + number, juce::AudioChannelSet::canonicalChannelSet (inputs), enabledByDefault);

        if (outputs > 0)
            properties = properties.withOutput ("Ouput " + number, juce::AudioChannelSet::canonicalChannelSet (outputs), enabledByDefault);
    }

    return properties;
}

bool TarvelinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return tarvelin::BusLayouts::isSupported (environment, layout);
}

//==============================================================================
// The files are watched from outside the engine's lock, which a reload takes.
void TarvelinAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepareEngine (sampleRate, maximumExpectedSamplesPerBlock);
    patchLife.watchFilesOnceOpen();
}

void TarvelinAudioProcessor::prepareEngine (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Held until this method returns, which is why the file watching is left to prepareToPlay,
    // after the call.
    const tarvelin::EngineWork::ScopedWork work (engineWork);
    patchLife.preparing (sampleRate, maximumExpectedSamplesPerBlock);
    transport.prepare (sampleRate);
    prepareDsp (getTotalNumInputChannels(), getTotalNumOutputChannels(), sampleRate, maximumExpectedSamplesPerBlock);

    if (maximumExpectedSamplesPerBlock < pd::BlockAdapter::tickSize)
        addMessage (Level::all, "DSP block size is inferior to 64 samples implying a delay of "
                                    + std::to_string (getBlockDelay()) + " samples.");

    // Read only after prepareDsp, which has just been given the new block size, so that the host
    // hears of the delay that now applies.
    blockReports.setLatency (getBlockDelay());
    prepareBypassDelay();
    tarvelin::BusLayouts::describeToPatch (*this, getEngine());
    dequeueMessages();
    startDsp();
    engineWork.noteWorkOffBlocks();
    blockReports.rearm();
    // Only asks for the values: sendToPatch, in the next block, does the sending.
    parameters.sendAllOnNextBlock();
    // Comes last, so that the engine counts as prepared only once the steps above are done; until
    // then processBlock reports a block as unprepared.
    engineWork.setPrepared (true);
}

// Bypassed audio is late by the configured latency here and by the block delay in bypassDsp.
void TarvelinAudioProcessor::prepareBypassDelay()
{
    // A false result means the latency is above longestDelay. Bypassing still works with the
    // shorter delay, so this is reported and preparing goes on.
    if (! bypassDelay.prepare (getTotalNumInputChannels(), environment.latency))
        logError ("tarvelin latency of " + std::to_string (environment.latency) + " samples: the bypassed audio is delayed by only "
                    + std::to_string (TarvelinBypassDelay::longestDelay) + " samples.");
}

// What was queued for the blocks is delivered here, now that none comes.
void TarvelinAudioProcessor::releaseResources()
{
    const tarvelin::EngineWork::ScopedWork work (engineWork);
    // The flag falls before the DSP stops, the reverse of prepareEngine, where it rises after
    // startDsp.
    engineWork.setPrepared (false);
    stopDsp();
    engineWork.deliverQueuedMessages();
}

//==============================================================================
void TarvelinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Treats denormal numbers as zero until the method returns; the fading tail of a filter or
    // reverb would otherwise slow the processor down badly.
    const juce::ScopedNoDenormals noDenormals;
    const TarvelinHostNotifier::ScopedAudioBlock audioBlock (hostNotifier);
    const int numSamples = buffer.getNumSamples();
    // The turn lasts until the method returns, so the whole block has the engine to itself.
    const TarvelinEngineAccess::Turn turn (engineWork.getAccess(), isNonRealtime());

    // Only a block that comes while another thread works on the engine gets no turn:
    // one played before preparing or during a restore, or after a save no block answered in time.
    if (! turn)
    {
        // The buffer still holds the host's input and midiMessages its events; left as they are,
        // both would go out as the plug-in's output.
        buffer.clear();
        midiMessages.clear();
        return;
    }

    if (! engineWork.isPrepared())
        blockReports.fault (TarvelinBlockFaults::Fault::unpreparedBlock);

    // Inputs and outputs share one buffer, so it needs the larger count, not the sum: 2 inputs and
    // 6 outputs take 6 channels. An empty block is let off. The block is played even after this
    // report, with the channel counts below limited to what the buffer has.
    if (numSamples > 0 && buffer.getNumChannels() < std::max (getTotalNumInputChannels(), getTotalNumOutputChannels()))
        blockReports.fault (TarvelinBlockFaults::Fault::missingChannels, buffer.getNumChannels(),
                            getTotalNumInputChannels(), getTotalNumOutputChannels());

    const int numInputs = clearOutputsWithoutInput (buffer);
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    deliverAtBlockStart (numSamples);

    auto* const tickListener = environment.playhead != 0 ? &transport : nullptr;

    // The host's play head is valid only during the block callback, so its position is read here,
    // before the DSP runs with transport as its tick listener.
    if (tickListener != nullptr)
        transport.read (getPlayHead());

    // One MIDI buffer serves both ways, so the host's events are taken out before sendToHost, at
    // the end, puts the patch's in.
    midiRoute.receiveFromHost (midiMessages, numSamples);
    dequeueMessages();
    parameters.sendToPatch (*this);
    // Must come before processDsp, which writes its outputs over the same channels. Remembering
    // the input during normal play gives processBlockBypassed earlier audio to start from when the
    // host switches over.
    bypassDelay.remember (buffer.getArrayOfReadPointers(), numInputs, numSamples);

    // True means that the delay has grown during this block, so the new one is reported.
    if (processDsp (numSamples, numInputs, buffer.getArrayOfReadPointers(), numOutputs, buffer.getArrayOfWritePointers(), tickListener))
        blockReports.delayGrew (numSamples, getBlockDelay());

    midiRoute.sendToHost (midiMessages, numSamples);
    patchLife.publishGuiSnapshot();
}

/*  The engine stands still; the patch's messages and MIDI still flow. The
    input comes out on the channels the patch would get it on, as late as the
    reported latency, so that switching bypass moves no audio in time.
*/
void TarvelinAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;
    const TarvelinHostNotifier::ScopedAudioBlock audioBlock (hostNotifier);
    const int numSamples = buffer.getNumSamples();
    const TarvelinEngineAccess::Turn turn (engineWork.getAccess(), isNonRealtime());

    if (! turn)
    {
        // Unlike processBlock, the audio is left alone here: the buffer holds the input, which is
        // what bypassing lets through.
        midiMessages.clear();
        return;
    }

    deliverAtBlockStart (numSamples);
    dequeueMessages();
    parameters.sendToPatch (*this);

    const int numInputs = clearOutputsWithoutInput (buffer);
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    // Delays the buffer in place before bypassDsp reads it, so the two delays add up: a configured
    // latency of 100 samples and a block delay of 64 make the input 164 samples late.
    bypassDelay.delay (buffer.getArrayOfWritePointers(), numInputs, numSamples);

    if (bypassDsp (numSamples, numInputs, buffer.getArrayOfReadPointers(), numOutputs, buffer.getArrayOfWritePointers()))
        blockReports.delayGrew (numSamples, getBlockDelay());

    midiRoute.passWhileBypassed (midiMessages, numSamples);
    patchLife.publishGuiSnapshot();
}

// Outputs beyond the inputs start silent; returns the number of inputs the block has.
int TarvelinAudioProcessor::clearOutputsWithoutInput (juce::AudioBuffer<float>& buffer)
{
    // With 2 inputs, 4 outputs and a buffer of 4 channels, channels 2 and 3 are cleared; with a
    // buffer of 3, only channel 2 is. JUCE doesn't promise silence in channels beyond the inputs,
    // so the patch or the host could otherwise get leftovers.
    const int numInputs = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    return numInputs;
}

// A patch opened again, what other threads queued, and a save that waits for a block.
void TarvelinAudioProcessor::deliverAtBlockStart (int numSamples)
{
    // The order matters: a reload comes first so that queued messages reach the newly opened
    // patch, and the save comes last so that it sees what those messages changed.
    patchLife.serveReload();
    sendQueuedMessages (recordsForBlock (numSamples));
    patchState.serveSaveRequest();
}

//==============================================================================
void TarvelinAudioProcessor::receiveNoteOn (int channel, int pitch, int velocity)
{
    // getMidiSample is asked at the moment the patch sends the event, so that each event keeps its
    // own time within the block; the MIDI callbacks below do the same.
    midiRoute.noteOn (channel, pitch, velocity, getMidiSample());
}

void TarvelinAudioProcessor::receiveControlChange (int channel, int controller, int value)
{
    midiRoute.controlChange (channel, controller, value, getMidiSample());
}

void TarvelinAudioProcessor::receiveProgramChange (int channel, int program)
{
    midiRoute.programChange (channel, program, getMidiSample());
}

void TarvelinAudioProcessor::receivePitchBend (int channel, int value)
{
    midiRoute.pitchBend (channel, value, getMidiSample());
}

void TarvelinAudioProcessor::receiveAftertouch (int channel, int value)
{
    midiRoute.aftertouch (channel, value, getMidiSample());
}

void TarvelinAudioProcessor::receivePolyAftertouch (int channel, int pitch, int value)
{
    midiRoute.polyAftertouch (channel, pitch, value, getMidiSample());
}

void TarvelinAudioProcessor::receiveMidiByte (int, int byte)
{
    // The port, the unnamed first argument, is dropped: bytes for different ports join one stream.
    midiRoute.midiByte (byte, getMidiSample());
}

void TarvelinAudioProcessor::receivePrint (const std::string& line)
{
    addPrintedLine (line);
}

void TarvelinAudioProcessor::receiveMessage (const std::string&, const std::string& selector, const std::vector<pd::Atom>& list)
{
    // The receiver's name is dropped, so the selector and the list alone decide what a message
    // does.
    patchMessages.receive (selector, list);
}

/*  While the host processes in real time the next block delivers the queue.
    Otherwise (before preparing, after releasing, while suspended, offline
    between blocks) it is delivered at once when no other thread works on the
    engine.
*/
void TarvelinAudioProcessor::processMessages()
{
    engineWork.deliverWhenNoBlockRuns();
}

bool TarvelinAudioProcessor::dequeuePanelRequest (PanelRequest& request)
{
    return patchMessages.dequeuePanelRequest (request);
}

void TarvelinAudioProcessor::refreshGuiSnapshot()
{
    patchLife.refreshGuiSnapshot();
}

void TarvelinAudioProcessor::openPatch()
{
    patchLife.openEarly (tarvelin::PatchLife::Need::owner);
    patchLife.watchFilesOnceOpen();
}

void TarvelinAudioProcessor::reloadPatch()
{
    patchLife.reload();
}

//==============================================================================
void TarvelinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    patchState.save (destData);
}

void TarvelinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    patchState.restore (data, sizeInBytes);
    // Asked for after the restore: a block that came in between would otherwise send the old
    // values and use up the request.
    parameters.sendAllOnNextBlock();
}

int TarvelinAudioProcessor::getNumPrograms()                                  { return programs.size(); }
int TarvelinAudioProcessor::getCurrentProgram()                               { return programs.getCurrent(); }
// The program is chosen first for the same reason, so the next block sends the values that hold
// after the change.
void TarvelinAudioProcessor::setCurrentProgram (int index)                    { programs.choose (index); parameters.sendAllOnNextBlock(); }
const juce::String TarvelinAudioProcessor::getProgramName (int index)         { return programs.getName (index); }
void TarvelinAudioProcessor::changeProgramName (int index, const juce::String& newName)  { programs.rename (index, newName); }

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's plug-in wrapper calls this for each instance and owns the processor it gets back.
    return new TarvelinAudioProcessor (TarvelinEnvironment::getModuleEnvironment());
}
