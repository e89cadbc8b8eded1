#include "TarvelinAudioProcessor.h"
#include "GeneralNotation.h"
#include "TarvelinAudioParameter.h"
#include "TarvelinEnvironment.h"
#include "TarvelinPackedState.h"
#include "TarvelinUtf8.h"
#include "editor/TarvelinEditor.h"

#include <m_pd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <optional>
#include <string_view>

namespace
{
    using Level = TarvelinConsoleLevel;

    /*  Restoring talks to the patch directly: one thread at a time, and no
        block runs meanwhile. The lock comes first, so that only the thread
        that suspended processing resumes it. Already suspended, the host's
        audio thread may hold its lock but leaves the engine alone, so there
        is no waiting.
    */
    class ScopedEngineWork
    {
    public:
        ScopedEngineWork (juce::AudioProcessor& p, juce::CriticalSection& engineWork, TarvelinEngineAccess& access)
            : lock (engineWork), processor (p), suspendsHere (! p.isSuspended())
        {
            if (suspendsHere)
                processor.suspendProcessing (true);

            turn.emplace (access);
        }

        ~ScopedEngineWork()
        {
            turn.reset();

            if (suspendsHere)
                processor.suspendProcessing (false);
        }

    private:
        const juce::ScopedLock lock;
        juce::AudioProcessor& processor;
        const bool suspendsHere;
        std::optional<TarvelinEngineAccess::Turn> turn;

        JUCE_DECLARE_NON_COPYABLE (ScopedEngineWork)
    };

    // However fast other threads queue, a block delivers no more than this
    // many records for each engine tick it lasts: the rest waits for the next
    // blocks, and a flood finds the queue full.
    constexpr size_t recordsPerTick = 64;

    size_t recordsForBlock (int numSamples) noexcept
    {
        return recordsPerTick * (size_t) std::max (1, (numSamples + pd::BlockAdapter::tickSize - 1) / pd::BlockAdapter::tickSize);
    }

    // However short the host's blocks, a save waits this long for one.
    constexpr std::chrono::milliseconds shortestSaveWait { 20 };
    constexpr int blocksWaitedForASave = 4;

    // A reload that no block takes in time swaps on the calling thread, and a
    // block that comes meanwhile is silent: it waits longer, as a person asked for it.
    constexpr std::chrono::milliseconds shortestReloadWait { 500 };

    const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const char* tagName)
    {
        for (const auto* child : parent.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (tagName))
                return child;

        return nullptr;
    }

    // The engine counts MIDI channels from 0, hosts from 1.
    int hostChannel (int engineChannel)
    {
        return juce::jlimit (1, 16, engineChannel + 1);
    }

    // Bytes for the patch's MIDI of a block: small blocks return at once what it
    // sent at the start of a tick, over all the blocks that the tick gathers.
    constexpr int midiOutputRoom = 4096;

    // The engine's pitch bend is centred on 0, the host's on 8192.
    constexpr int pitchBendCentre = 8192;

    struct LiveProcessors
    {
        std::mutex mutex;
        std::vector<TarvelinAudioProcessor*> processors;
    };

    LiveProcessors& getLiveProcessors()
    {
        static LiveProcessors live;
        return live;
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

//==============================================================================
TarvelinAudioProcessor::TarvelinAudioProcessor (const TarvelinEnvironment& environmentToUse)
    : juce::AudioProcessor (makeBusesProperties (environmentToUse)),
      environment (environmentToUse),
      programNames (environment.programs)
{
    {
        auto& live = getLiveProcessors();
        const std::lock_guard<std::mutex> lock (live.mutex);
        live.processors.push_back (this);
    }

    bind ("tarvelin");
    addMessage (Level::normal, std::string ("Tarvelin ") + version + " for Pd " + TarvelinEnvironment::getPdVersion());

    for (const auto& error : environment.errors)
        addMessage (Level::error, "tarvelin " + error);

    if (! environment.runsPatch())
        return;

    playheadAtoms.reserve (3);
    playheadAtoms.resize (1);
    midiOutput.ensureSize (midiOutputRoom);

    const auto layout = getBusesLayout();
    prepareDsp (layout.getMainInputChannels(), layout.getMainOutputChannels(), getSampleRate(), getBlockSize());
    updateLatency (getBlockDelay());
    createParameters();
    parameterValues.resize ((size_t) getNumTarvelinParameters());
    keptParameterValues.reserve ((size_t) getNumTarvelinParameters());
    gestureFlags.assign ((size_t) getNumTarvelinParameters(), false);

    if (const auto extra = environment.getPdExtraDirectory(); juce::File (extra).isDirectory())
        addStandardPath (extra);

    loadMessages.openingStarts();
    openPatch (environment.patchDirectory, environment.patchName);
    guiSnapshot->describe (getPatch());
    patchLoadRate = getEngineSampleRate();
    dequeueMessages();
    dequeuePrints();
    loadMessages.openingEnded();
    hostNotifier.start();

    if (environment.reload)
        watchPatchFiles();
}

// What the console says of the files lets an author see what is watched.
void TarvelinAudioProcessor::watchPatchFiles()
{
    const juce::File patchFile (juce::File (environment.patchDirectory).getChildFile (environment.patchName));
    const juce::File configurationFile (environment.configurationFile);
    const auto folder = patchFile.getParentDirectory();

    TarvelinPatchWatcher::Callbacks callbacks;
    callbacks.patchChanged = [this, folder] (const juce::File& changed)
    {
        addMessage (Level::all, "tarvelin " + changed.getRelativePathFrom (folder).toStdString() + " changed");
        reloadPatch();
    };
    callbacks.watching = [this, folder] (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;

        for (const auto& file : files)
            names.add (file.getRelativePathFrom (folder));

        addMessage (Level::all, "tarvelin watching " + names.joinIntoString (", ").toStdString());
    };
    callbacks.configurationChanged = [this, configurationFile]
    {
        addMessage (Level::normal, "tarvelin " + configurationFile.getFileName().toStdString()
                                       + " changed: the host must load the plug-in again to apply it");
    };

    patchWatcher = std::make_unique<TarvelinPatchWatcher> (patchFile, configurationFile, std::move (callbacks));
    patchWatcher->start();
}

TarvelinAudioProcessor::~TarvelinAudioProcessor()
{
    auto& live = getLiveProcessors();
    const std::lock_guard<std::mutex> lock (live.mutex);
    live.processors.erase (std::find (live.processors.begin(), live.processors.end(), this));
}

void TarvelinAudioProcessor::forEachLiveProcessor (const std::function<void (TarvelinAudioProcessor&)>& function)
{
    auto& live = getLiveProcessors();
    const std::lock_guard<std::mutex> lock (live.mutex);

    for (auto* processor : live.processors)
        function (*processor);
}

juce::AudioProcessor::BusesProperties TarvelinAudioProcessor::makeBusesProperties (const TarvelinEnvironment& environment)
{
    const auto& buses = environment.buses;
    BusesProperties properties;

    if (buses.empty())
    {
        const auto [inputs, outputs] = TarvelinEnvironment::getDefaultBus (environment.kind);

        if (inputs > 0)
            properties = properties.withInput ("Input", juce::AudioChannelSet::canonicalChannelSet (inputs), true);

        return properties.withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (outputs), true);
    }

    for (size_t i = 0; i < buses.size(); ++i)
    {
        const auto [inputs, outputs] = buses[i];
        const auto number = juce::String (i + 1);
        const bool enabledByDefault = i == 0;

        // A count of 0 adds no bus but uses up its number; a negative one can't be a bus.
        if (inputs > 0)
            properties = properties.withInput ("Input " + number, juce::AudioChannelSet::canonicalChannelSet (inputs), enabledByDefault);

        if (outputs > 0)
            properties = properties.withOutput ("Ouput " + number, juce::AudioChannelSet::canonicalChannelSet (outputs), enabledByDefault);
    }

    return properties;
}

void TarvelinAudioProcessor::createParameters()
{
    const auto& lines = environment.params;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        try
        {
            addParameter (TarvelinAudioParameter::createFromLine (lines[i]).release());
        }
        catch (const std::string& failure)
        {
            addMessage (Level::error, "tarvelin parameter " + std::to_string (i + 1) + ": " + failure);
        }
    }
}

// Every parameter is one of ours: the processor adds no other kind.
TarvelinAudioParameter& TarvelinAudioProcessor::getTarvelinParameter (int index) const
{
    return *static_cast<TarvelinAudioParameter*> (getParameters().getUnchecked (index));
}

int TarvelinAudioProcessor::getNumTarvelinParameters() const
{
    return getParameters().size();
}

// The host hears the patch late by the configuration's latency and by the
// delay that gathering host blocks into engine ticks adds.
void TarvelinAudioProcessor::updateLatency (int blockDelay)
{
    setLatencySamples (environment.latency + blockDelay);
}

// Bypassed audio is late by the configured latency here and by the block delay in bypassDsp.
void TarvelinAudioProcessor::prepareBypassDelay()
{
    if (! bypassDelay.prepare (getTotalNumInputChannels(), environment.latency))
        logError ("tarvelin latency of " + std::to_string (environment.latency) + " samples: the bypassed audio is delayed by only "
                    + std::to_string (TarvelinBypassDelay::longestDelay) + " samples.");
}

//==============================================================================
const juce::String TarvelinAudioProcessor::getName() const
{
    return juce::String::fromUTF8 (environment.name.c_str());
}

double TarvelinAudioProcessor::getTailLengthSeconds() const  { return environment.tailLength; }
bool TarvelinAudioProcessor::acceptsMidi() const             { return environment.midiIn; }
bool TarvelinAudioProcessor::producesMidi() const            { return environment.midiOut; }
bool TarvelinAudioProcessor::isMidiEffect() const            { return environment.midiOnly; }
bool TarvelinAudioProcessor::hasEditor() const               { return true; }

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
    const std::lock_guard<std::mutex> lock (trackLock);
    return trackName;
}

juce::Colour TarvelinAudioProcessor::getTrackColour() const
{
    const std::lock_guard<std::mutex> lock (trackLock);
    return trackColour;
}

bool TarvelinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const int inputs = layout.inputBuses.isEmpty() ? 0 : layout.getMainInputChannels();
    const int outputs = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannels();
    const auto& buses = environment.buses;

    if (buses.empty())
    {
        const auto [maximumInputs, maximumOutputs] = TarvelinEnvironment::getDefaultBus (environment.kind);
        return inputs <= maximumInputs && outputs <= maximumOutputs;
    }

    return std::find (buses.begin(), buses.end(), TarvelinEnvironment::Bus { inputs, outputs }) != buses.end();
}

//==============================================================================
void TarvelinAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock work (engineWork);
    const TarvelinEngineAccess::Turn turn (engineAccess);
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    // A preparation without a rate is no host's rate to hear.
    if (sampleRate >= 1.0 && ! preparedBefore.exchange (true))
        hearHostRateAtLoad (sampleRate, maximumExpectedSamplesPerBlock);

    prepareDsp (numInputs, numOutputs, sampleRate, maximumExpectedSamplesPerBlock);

    if (maximumExpectedSamplesPerBlock < pd::BlockAdapter::tickSize)
        addMessage (Level::all, "DSP block size is inferior to 64 samples implying a delay of "
                                    + std::to_string (getBlockDelay()) + " samples.");

    updateLatency (getBlockDelay());
    prepareBypassDelay();
    describeChannelsToPatch (getEngine());
    dequeueMessages();
    startDsp();
    guisChangedOffBlocks = true;
    blockFaults.rearm();
    prepared = true;
}

/*  The patch was opened before the host's rate was known. When the first
    preparation's rate is another, the patch is opened again at that rate, so
    that what it computes at load ([samplerate~], tables, delays) is right. It
    is given again what the host gave it before, and the parameters keep their
    values; the console forgets what the first opening said, so that each load
    message shows once, as the new rate gives it. An open editor shows the old
    patch's objects: the patch then keeps its rate.
*/
void TarvelinAudioProcessor::hearHostRateAtLoad (double sampleRate, int maximumBlockSize)
{
    const int hostRate = (int) sampleRate;
    const auto kept = loadReplay.finish();

    if (! hasPatch() || hostRate == patchLoadRate)
        return;

    if (getActiveEditor() != nullptr)
    {
        addMessage (Level::normal, "tarvelin the patch keeps the sample rate it was opened at, " + std::to_string (patchLoadRate)
                                       + " Hz: its editor was open when the host first prepared it at " + std::to_string (hostRate) + " Hz");
        return;
    }

    // Called by the preparation, which already holds the engine.
    deliverQueuedMessages();
    keepParameterValues();
    endOpenGestures();

    // The host keeps its values: what the patch sets while it loads again is not told.
    const TarvelinHostNotifier::ScopedSilence silence (hostNotifier);
    loadMessages.forgetOpening();
    closePatch();
    prepareDsp (getTotalNumInputChannels(), getTotalNumOutputChannels(), sampleRate, maximumBlockSize);
    openPatch (environment.patchDirectory, environment.patchName);
    guiSnapshot->describe (getPatch());
    patchLoadRate = getEngineSampleRate();
    addMessage (Level::all, "tarvelin the patch is opened again at the host's sample rate, " + std::to_string (patchLoadRate) + " Hz");
    dequeueMessages();

    if (kept.state != nullptr)
        giveStateToPatch (*kept.state, getEngine());

    if (kept.program > 0)
        sendFloat ("program", (float) kept.program);

    dequeueMessages();
    setKeptParameterValues();
}

//==============================================================================
/*  The new patch opens in an engine of its own beside the running one, gets
    what the old one saves and the parameters' values, and replaces it at the
    start of a block; the old engine is closed here. A patch that cannot be
    opened changes nothing. While no block can run the swap is done here.
*/
void TarvelinAudioProcessor::reloadPatch()
{
    if (! environment.runsPatch())
        return logError ("tarvelin reload: the plug-in runs no patch");

    const juce::ScopedLock work (engineWork);
    auto loaded = loadPatchBeside();
    filePrintFragments (loaded.engine->takeKeptPrints());

    if (! loaded.engine->hasPatch())
        return logError (getName().toStdString() + ": " + environment.patchName + " could not be opened: the patch running is kept");

    const int loadRate = loaded.engine->getEngineSampleRate();

    if (! (blocksRunInRealTime() && reloadHandOver.doInNextBlock (loaded, getBlockWaitLimit (shortestReloadWait))))
    {
        const TarvelinEngineAccess::Turn turn (engineAccess);
        swapInLoadedPatch (loaded);
        guisChangedOffBlocks = true;
    }

    patchLoadRate = loadRate;

    // No reader may be left on the old patch's objects once it closes; the
    // queues have one producer, the new engine's thread.
    rebuildEditor();
    loaded.engine->keepWhatPatchSends();
    loaded.engine->closePatch();
    filePrintFragments (loaded.engine->takeKeptPrints());
    loaded = {};
    addMessage (Level::normal, getName().toStdString() + ": reloaded");
}

// The caller holds the engine work lock: the old patch saves through a block.
TarvelinAudioProcessor::LoadedPatch TarvelinAudioProcessor::loadPatchBeside()
{
    LoadedPatch loaded { createEngineBeside(), std::make_unique<pd::GuiSnapshot>() };
    auto& newEngine = *loaded.engine;

    if (const auto extra = environment.getPdExtraDirectory(); juce::File (extra).isDirectory())
        newEngine.addStandardPath (extra);

    newEngine.openPatch (environment.patchDirectory, environment.patchName);

    if (! newEngine.hasPatch())
        return loaded;

    loaded.snapshot->describe (getPatch (newEngine));

    // Each engine has its own symbols: those the blocks send are made here, not on the audio thread.
    newEngine.addSymbols ({ "playhead", "playing", "recording", "looping", "edittime", "framerate",
                            "bpm", "lastbar", "timesig", "position", "param" });

    if (preparedBefore)
        describeChannelsToPatch (newEngine);

    if (const int program = programChosen; program > 0)
        newEngine.sendFloat ("program", (float) program);

    juce::XmlElement state ("TarvelinSettings");
    savePatchData (state);
    giveStateToPatch (state, newEngine);

    // The patch opened again at the host's first rate gets the same.
    if (! preparedBefore)
        loadReplay.stateRestored (state);

    std::vector<float> values;
    for (int i = 0; i < getNumTarvelinParameters(); ++i)
        values.push_back (getTarvelinParameter (i).getScaledValue());

    newEngine.sendNumberedFloats ("param", values);
    return loaded;
}

/*  Where the engine runs, at the start of a block: what the old patch said
    and its MIDI still waiting for a later block leave first, its open
    gestures end, and the new engine goes on with its audio stream.
*/
void TarvelinAudioProcessor::swapInLoadedPatch (LoadedPatch& loaded)
{
    dequeueMessages();

    if (environment.midiOut)
        dequeueAllMidiAt (0);

    endOpenGestures();
    loaded.engine = swapEngine (std::move (loaded.engine));
    std::swap (guiSnapshot, loaded.snapshot);
    hearWhatLoadedPatchSaid();
}

// What the new patch sent while it loaded is handled now; its parameters are
// set silently and set back, and its gestures end unseen: the host keeps its values.
void TarvelinAudioProcessor::hearWhatLoadedPatchSaid()
{
    keepParameterValues();
    {
        const TarvelinHostNotifier::ScopedSilence silence (hostNotifier);
        dequeueMessages();
        endOpenGestures();
    }
    setKeptParameterValues();
}

// The editor builds its components again from the new patch's description.
void TarvelinAudioProcessor::rebuildEditor()
{
    if (auto* editor = dynamic_cast<TarvelinEditor*> (getActiveEditor()))
        editor->rebuildFromPatch();
}

// Into room reserved at construction: the audio thread does it too.
void TarvelinAudioProcessor::keepParameterValues()
{
    const auto& parameters = getParameters();
    keptParameterValues.resize ((size_t) parameters.size());

    for (int i = 0; i < parameters.size(); ++i)
        keptParameterValues[(size_t) i] = parameters[i]->getValue();
}

// Only what differs is set again; the host, told nothing of the reopening, still has these values.
void TarvelinAudioProcessor::setKeptParameterValues()
{
    const auto& parameters = getParameters();

    for (size_t i = 0; i < keptParameterValues.size() && i < (size_t) parameters.size(); ++i)
        if (parameters[(int) i]->getValue() != keptParameterValues[i])
            parameters[(int) i]->setValue (keptParameterValues[i]);
}

// The patch that opened a gesture is gone: the host must not wait for its end.
void TarvelinAudioProcessor::endOpenGestures()
{
    for (size_t i = 0; i < gestureFlags.size(); ++i)
    {
        if (gestureFlags[i])
            hostNotifier.endGesture (getTarvelinParameter ((int) i));

        gestureFlags[i] = false;
    }
}

// The channels and buses the host prepared, told to the patch.
void TarvelinAudioProcessor::describeChannelsToPatch (pd::Engine& target)
{
    target.sendMessage ("channels", "inputs", { pd::Atom ((float) getTotalNumInputChannels()) });
    target.sendMessage ("channels", "outputs", { pd::Atom ((float) getTotalNumOutputChannels()) });

    const int numInputBuses = getBusCount (true);
    const int numOutputBuses = getBusCount (false);

    for (int i = 0; i < std::max (numInputBuses, numOutputBuses); ++i)
    {
        if (i < numInputBuses)
            describeBusToPatch (target, *getBus (true, i), "input");

        if (i < numOutputBuses)
            describeBusToPatch (target, *getBus (false, i), "output");
    }
}

// The patch learns the layout a bus was declared with; a disabled bus is left out.
void TarvelinAudioProcessor::describeBusToPatch (pd::Engine& target, const Bus& bus, const char* selector)
{
    if (bus.getCurrentLayout().size() == 0)
        return;

    const auto& layout = bus.getDefaultLayout();
    auto description = layout.getDescription().toLowerCase();

    if (description.contains ("discrete"))
        description = "discrete";

    target.sendMessage ("bus", selector, { pd::Atom ((float) layout.size()),
                                    pd::Atom (description.toStdString()),
                                    pd::Atom (bus.getName().toStdString()) });
}

// What was queued for the blocks is delivered here, now that none comes.
void TarvelinAudioProcessor::releaseResources()
{
    const juce::ScopedLock work (engineWork);
    const TarvelinEngineAccess::Turn turn (engineAccess);
    prepared = false;
    stopDsp();
    deliverQueuedMessages();
}

// What a host asks that the plug-in can't do is said once per preparation:
// in real time off the audio thread, offline at once.
void TarvelinAudioProcessor::reportFault (TarvelinBlockFaults::Fault fault, int first, int second, int third)
{
    if (! blockFaults.raise (fault, first, second, third))
        return;

    if (isNonRealtime())
        tellBlockFaults();
    else
        hostNotifier.faultsFound();
}

void TarvelinAudioProcessor::tellBlockFaults()
{
    for (const auto& text : blockFaults.takeTexts())
        logError (text);
}

//==============================================================================
void TarvelinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;
    const TarvelinHostNotifier::ScopedAudioBlock audioBlock (hostNotifier);
    const int numSamples = buffer.getNumSamples();
    const TarvelinEngineAccess::Turn turn (engineAccess, isNonRealtime());

    // Only a block that comes while another thread works on the engine gets no turn:
    // one played before preparing or during a restore, or after a save no block answered in time.
    if (! turn)
    {
        buffer.clear();
        midiMessages.clear();
        return;
    }

    if (! prepared)
        reportFault (TarvelinBlockFaults::Fault::unpreparedBlock);

    if (numSamples > 0 && buffer.getNumChannels() < std::max (getTotalNumInputChannels(), getTotalNumOutputChannels()))
        reportFault (TarvelinBlockFaults::Fault::missingChannels, buffer.getNumChannels(),
                     getTotalNumInputChannels(), getTotalNumOutputChannels());

    const int numInputs = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    deliverAtBlockStart (numSamples);

    if (environment.playhead != 0)
        sendTransport();

    if (environment.midiIn)
        scheduleHostMidi (midiMessages, numSamples);

    dequeueMessages();
    sendParameters();

    bypassDelay.remember (buffer.getArrayOfReadPointers(), numInputs, numSamples);

    if (processDsp (numSamples, numInputs, buffer.getArrayOfReadPointers(), numOutputs, buffer.getArrayOfWritePointers()))
        reportGrownDelay (numSamples);

    if (environment.midiOut)
    {
        dequeueMidi (numSamples);
        returnPatchMidi (midiMessages);
    }

    guiSnapshot->publish (*this);
}

// A patch opened again, what other threads queued, and a save that waits for a block.
void TarvelinAudioProcessor::deliverAtBlockStart (int numSamples)
{
    serveReload();
    sendQueuedMessages (recordsForBlock (numSamples));
    serveSaveRequest();
}

// A real-time block leaves the host's and the console's news to the message thread.
// The delay is read here, on the thread that changed it.
void TarvelinAudioProcessor::reportGrownDelay (int numSamples)
{
    if (isNonRealtime())
        tellGrownDelay (numSamples, getBlockDelay());
    else
        hostNotifier.delayGrew (numSamples, getBlockDelay());
}

// The host hears of the latency last: it may delete the plug-in when it does.
void TarvelinAudioProcessor::tellGrownDelay (int numSamples, int delay)
{
    addMessage (Level::all, "DSP block size changed to " + std::to_string (numSamples)
                                + " samples, implying a delay of " + std::to_string (delay) + " samples.");
    updateLatency (delay);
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
    const TarvelinEngineAccess::Turn turn (engineAccess, isNonRealtime());

    if (! turn)
    {
        midiMessages.clear();
        return;
    }

    deliverAtBlockStart (numSamples);
    dequeueMessages();
    sendParameters();

    const int numInputs = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    bypassDelay.delay (buffer.getArrayOfWritePointers(), numInputs, numSamples);

    if (bypassDsp (numSamples, numInputs, buffer.getArrayOfReadPointers(), numOutputs, buffer.getArrayOfWritePointers()))
        reportGrownDelay (numSamples);

    passMidiWhileBypassed (midiMessages, buffer.getNumSamples());

    guiSnapshot->publish (*this);
}

void TarvelinAudioProcessor::sendTransport()
{
    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();

    if (! position.hasValue())
        return;

    // What a host leaves out reads as JUCE's defaults: 120 bpm in 4/4, at 0.
    const auto loop = position->getLoopPoints().orFallback (juce::AudioPlayHead::LoopPoints {});
    const auto timeSignature = position->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
    const auto frameRate = position->getFrameRate().orFallback (juce::AudioPlayHead::FrameRate {}).getType();

    sendTransportMessage ("playing",   { position->getIsPlaying() ? 1.0 : 0.0 });
    sendTransportMessage ("recording", { position->getIsRecording() ? 1.0 : 0.0 });
    sendTransportMessage ("looping",   { position->getIsLooping() ? 1.0 : 0.0, loop.ppqStart, loop.ppqEnd });
    sendTransportMessage ("edittime",  { position->getEditOriginTime().orFallback (0.0) });
    sendTransportMessage ("framerate", { (double) frameRate });
    sendTransportMessage ("bpm",       { position->getBpm().orFallback (120.0) });
    sendTransportMessage ("lastbar",   { position->getPpqPositionOfLastBarStart().orFallback (0.0) });
    sendTransportMessage ("timesig",   { (double) timeSignature.numerator, (double) timeSignature.denominator });
    sendTransportMessage ("position",  { position->getPpqPosition().orFallback (0.0),
                                         (double) position->getTimeInSamples().orFallback (0),
                                         position->getTimeInSeconds().orFallback (0.0) });
}

// The atoms stay within the room reserved at construction: no allocation.
void TarvelinAudioProcessor::sendTransportMessage (const char* selector, std::initializer_list<double> values)
{
    playheadAtoms.resize (values.size());
    std::transform (values.begin(), values.end(), playheadAtoms.begin(),
                    [] (double value) { return pd::Atom ((float) value); });
    sendMessage ("playhead", selector, playheadAtoms);
    playheadAtoms.resize (1);
}

// The events wait in the engine layer for the ticks that hold their samples.
void TarvelinAudioProcessor::scheduleHostMidi (const juce::MidiBuffer& hostMidi, int numSamples)
{
    for (const auto metadata : hostMidi)
        if (! scheduleMidi (placeInBlock (metadata, numSamples), metadata.data, metadata.numBytes))
            reportFault (TarvelinBlockFaults::Fault::fullMidiStore);
}

// A host event placed outside its block counts as at the block's nearest end.
int TarvelinAudioProcessor::placeInBlock (const juce::MidiMessageMetadata& event, int numSamples)
{
    const int sample = juce::jlimit (0, std::max (0, numSamples - 1), event.samplePosition);

    if (sample != event.samplePosition)
        reportFault (TarvelinBlockFaults::Fault::misplacedMidi, event.samplePosition, numSamples, sample);

    return sample;
}

/*  With the engine standing still, whatever waits for a tick goes to the patch
    first; then each host event reaches it at once, and what the patch answers
    leaves at the event's sample.
*/
void TarvelinAudioProcessor::passMidiWhileBypassed (juce::MidiBuffer& hostMidi, int numSamples)
{
    dispatchScheduledMidi();

    if (environment.midiOut)
        dequeueAllMidiAt (0);

    if (environment.midiIn)
    {
        for (const auto metadata : hostMidi)
        {
            scheduleMidi (0, metadata.data, metadata.numBytes);
            dispatchScheduledMidi();

            if (environment.midiOut)
                dequeueAllMidiAt (placeInBlock (metadata, numSamples));
        }
    }

    if (environment.midiOut)
        returnPatchMidi (hostMidi);
}

// Every parameter goes to the patch as the list (number, value), all under one engine lock.
void TarvelinAudioProcessor::sendParameters()
{
    for (size_t i = 0; i < parameterValues.size(); ++i)
        parameterValues[i] = getTarvelinParameter ((int) i).getScaledValue();

    sendNumberedFloats ("param", parameterValues);
}

// The patch's MIDI replaces the host's; exchanging buffers keeps both allocations.
void TarvelinAudioProcessor::returnPatchMidi (juce::MidiBuffer& hostMidi)
{
    hostMidi.swapWith (midiOutput);
    midiOutput.clear();
}

//==============================================================================
void TarvelinAudioProcessor::addMidiOutput (const juce::MidiMessage& midiMessage)
{
    midiOutput.addEvent (midiMessage, getMidiSample());
}

void TarvelinAudioProcessor::receiveNoteOn (int channel, int pitch, int velocity)
{
    if (velocity != 0)
        addMidiOutput (juce::MidiMessage::noteOn (hostChannel (channel), pitch, (juce::uint8) velocity));
    else
        addMidiOutput (juce::MidiMessage::noteOff (hostChannel (channel), pitch, (juce::uint8) 0));
}

void TarvelinAudioProcessor::receiveControlChange (int channel, int controller, int value)
{
    addMidiOutput (juce::MidiMessage::controllerEvent (hostChannel (channel), controller, value));
}

void TarvelinAudioProcessor::receiveProgramChange (int channel, int program)
{
    addMidiOutput (juce::MidiMessage::programChange (hostChannel (channel), program));
}

void TarvelinAudioProcessor::receivePitchBend (int channel, int value)
{
    addMidiOutput (juce::MidiMessage::pitchWheel (hostChannel (channel), value + pitchBendCentre));
}

void TarvelinAudioProcessor::receiveAftertouch (int channel, int value)
{
    addMidiOutput (juce::MidiMessage::channelPressureChange (hostChannel (channel), value));
}

void TarvelinAudioProcessor::receivePolyAftertouch (int channel, int pitch, int value)
{
    addMidiOutput (juce::MidiMessage::aftertouchChange (hostChannel (channel), pitch, value));
}

// Only a status byte can start an event of its own.
void TarvelinAudioProcessor::receiveMidiByte (int, int byte)
{
    if (byte >= 0x80 && byte <= 0xff)
    {
        const auto statusByte = (juce::uint8) byte;
        midiOutput.addEvent (&statusByte, 1, getMidiSample());
    }
}

void TarvelinAudioProcessor::receivePrint (const std::string& line)
{
    addPrintedLine (line);
}

//==============================================================================
/*  While the host processes in real time the next block delivers the queue.
    Otherwise (before preparing, after releasing, while suspended, offline
    between blocks) it is delivered at once when no other thread works on the
    engine. The pump never waits: what it leaves goes with the next block or
    the next pump.
*/
void TarvelinAudioProcessor::processMessages()
{
    const juce::ScopedTryLock work (engineWork);

    if (! work.isLocked() || blocksRunInRealTime())
        return;

    if (const TarvelinEngineAccess::Turn turn (engineAccess, false); turn)
        deliverQueuedMessages();
}

// Suspension changes under the engine-work lock, which the callers hold.
bool TarvelinAudioProcessor::blocksRunInRealTime() const noexcept
{
    return prepared && ! isSuspended() && ! isNonRealtime();
}

// Work on the engine off the blocks leaves new values for the next reader.
void TarvelinAudioProcessor::refreshGuiSnapshot()
{
    if (guisChangedOffBlocks)
    {
        const juce::ScopedTryLock work (engineWork);

        if (work.isLocked() && ! blocksRunInRealTime())
        {
            if (const TarvelinEngineAccess::Turn turn (engineAccess, false); turn)
            {
                guiSnapshot->publish (*this);
                guisChangedOffBlocks = false;
            }
        }
    }

    guiSnapshot->refresh();
}

void TarvelinAudioProcessor::deliverQueuedMessages()
{
    sendQueuedMessages();
    dequeueMessages();
    guisChangedOffBlocks = true;
}

//==============================================================================
void TarvelinAudioProcessor::receiveMessage (const std::string&, const std::string& selector,
                                             const std::vector<pd::Atom>& list)
{
    if (selector == "param")
        handleParameterMessage (list);
    else if (selector == "openpanel" || selector == "savepanel")
        requestPanel (selector, list);
    else if (selector == "save")
        saveFromPatch (list);
    else
        logError ("tarvelin unknow message : " + selector);
}

void TarvelinAudioProcessor::logError (const std::string& text)
{
    addMessage (Level::error, text);
}

void TarvelinAudioProcessor::handleParameterMessage (const std::vector<pd::Atom>& list)
{
    if (list.size() < 2 || ! list[0].isSymbol() || ! list[1].isFloat())
    {
        logError ("tarvelin param error syntax: method index...");
        return;
    }

    // Compared as a float first: a huge index must not overflow the conversion.
    const auto index = std::trunc (list[1].value);
    const int number = (index >= 1.0f && index <= (float) getNumTarvelinParameters()) ? (int) index : 0;
    const auto& method = list[0].symbol;

    if (method == "set")
        setParameterFromPatch (number, list);
    else if (method == "change")
        changeGestureFromPatch (number, list);
    else
        logError ("tarvelin param no method: " + method);
}

// number is the parameter's number from 1, or 0 when there is no such parameter.
void TarvelinAudioProcessor::setParameterFromPatch (int number, const std::vector<pd::Atom>& list)
{
    // An infinite or undefined value would reach the host and the saved state.
    if (list.size() < 3 || ! list[2].isFloat() || ! std::isfinite (list[2].value))
        return logError ("tarvelin parameter set method: wrong argument");

    if (number == 0)
        return logError ("tarvelin parameter set method index: out of range");

    // A finite value can still leave the float range once normalised.
    auto& parameter = getTarvelinParameter (number - 1);
    const auto normalisedValue = parameter.normaliseScaledValue (list[2].value);

    if (! normalisedValue.has_value())
        return logError ("tarvelin parameter set method: wrong argument");

    hostNotifier.setValue (parameter, *normalisedValue);

    if (list.size() > 3)
        logError ("tarvelin parameter set method extra arguments");
}

void TarvelinAudioProcessor::changeGestureFromPatch (int number, const std::vector<pd::Atom>& list)
{
    if (list.size() < 3 || ! list[2].isFloat())
        return logError ("tarvelin parameter change method: wrong argument");

    if (number == 0)
        return logError ("tarvelin parameter change method index: out of range");

    const auto position = (size_t) number - 1;
    auto& parameter = getTarvelinParameter (number - 1);
    const bool opens = list[2].value > FLT_EPSILON;

    if (opens == gestureFlags[position])
        return logError ("tarvelin parameter change " + std::to_string (number) + (opens ? " already started" : " not started"));

    if (opens)
        hostNotifier.beginGesture (parameter);
    else
        hostNotifier.endGesture (parameter);

    gestureFlags[position] = opens;

    if (list.size() > 3)
        logError ("tarvelin parameter change method extra arguments");
}

void TarvelinAudioProcessor::requestPanel (const std::string& kind, const std::vector<pd::Atom>& list)
{
    if (list.empty())
    {
        panelRequests.try_enqueue ({ kind, {} });
        return;
    }

    if (! list[0].isSymbol())
        return;

    panelRequests.try_enqueue ({ kind, list[0].symbol });

    if (list.size() > 1)
        logError ("tarvelin " + kind + " method extra arguments");
}

bool TarvelinAudioProcessor::dequeuePanelRequest (PanelRequest& request)
{
    return panelRequests.try_dequeue (request);
}

//==============================================================================
/*  While blocks run, the next one asks the patch, so that the audio goes on;
    when none comes in time, or none can, this thread asks it.
*/
void TarvelinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement state ("TarvelinSettings");
    TarvelinAudioParameter::writeValuesToXml (state, getParameters());

    {
        const juce::ScopedLock work (engineWork);
        savePatchData (state);
    }

    copyXmlToBinary (state, destData);
}

// The caller holds the engine work lock.
void TarvelinAudioProcessor::savePatchData (juce::XmlElement& state)
{
    if (! (blocksRunInRealTime() && saveHandOver.doInNextBlock (state, getBlockWaitLimit (shortestSaveWait))))
    {
        const TarvelinEngineAccess::Turn turn (engineAccess);
        askPatchToSave (state);
    }
}

// The patch answers the bang with "save" messages, handled right away.
void TarvelinAudioProcessor::askPatchToSave (juce::XmlElement& state)
{
    const juce::ScopedValueSetter<juce::XmlElement*> saving (stateBeingSaved, &state, nullptr);
    sendBang ("save");
    dequeueMessages();
}

// The audio thread's part of a save: it runs at the start of a block.
void TarvelinAudioProcessor::serveSaveRequest()
{
    if (auto* state = saveHandOver.take())
    {
        askPatchToSave (*state);
        saveHandOver.finish();
    }
}

// The audio thread's part of a reload: it runs at the start of a block.
void TarvelinAudioProcessor::serveReload()
{
    if (auto* loaded = reloadHandOver.take())
    {
        swapInLoadedPatch (*loaded);
        reloadHandOver.finish();
    }
}

std::chrono::microseconds TarvelinAudioProcessor::getBlockWaitLimit (std::chrono::milliseconds shortest) const
{
    const auto blockPeriod = std::chrono::duration<double> (getBlockSize() / std::max (1.0, getSampleRate()));
    return std::max<std::chrono::microseconds> (shortest,
                                                std::chrono::duration_cast<std::chrono::microseconds> (blockPeriod * blocksWaitedForASave));
}

void TarvelinAudioProcessor::saveFromPatch (const std::vector<pd::Atom>& list)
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

void TarvelinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const ScopedEngineWork work (*this, engineWork, engineAccess);
    guisChangedOffBlocks = true;
    const auto mended = TarvelinPackedState::mend (data, sizeInBytes);
    const auto state = mended.has_value() ? getXmlFromBinary (mended->getData(), (int) mended->getSize())
                                          : getXmlFromBinary (data, sizeInBytes);

    if (state == nullptr || ! state->getTagName().equalsIgnoreCase ("TarvelinSettings"))
    {
        loadReplay.stateRestored (juce::XmlElement ("TarvelinSettings"));
        sendBang ("load");
        return;
    }

    TarvelinAudioParameter::readValuesFromXml (*state, getParameters());
    loadReplay.stateRestored (*state);
    giveStateToPatch (*state, getEngine());
}

/*  Each saved list goes back to the patch in its order. A list longer than
    the engine takes in one message is cut; reading attributes by position
    costs more the further they are, so the rest is not even read.
*/
void TarvelinAudioProcessor::giveStateToPatch (const juce::XmlElement& state, pd::Engine& target)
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
        const int numAtoms = std::min (entry->getNumAttributes(), (int) atomScratchSize);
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
std::string TarvelinAudioProcessor::cutToPrintable (std::string text)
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

//==============================================================================
int TarvelinAudioProcessor::getNumPrograms()
{
    return (int) programNames.size();
}

int TarvelinAudioProcessor::getCurrentProgram()
{
    return currentProgram;
}

void TarvelinAudioProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;

    currentProgram = index;
    programChosen = index + 1;
    loadReplay.programChosen (index + 1);

    // Queued, as a host may choose programs on its audio thread: the pump or
    // the next block delivers it.
    enqueueMessages ("program", "float", { pd::Atom ((float) (index + 1)) });
}

const juce::String TarvelinAudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};

    return toJuceString (programNames[(size_t) index]);
}

void TarvelinAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (index >= 0 && index < getNumPrograms())
        programNames[(size_t) index] = newName.toStdString();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarvelinAudioProcessor (TarvelinEnvironment::getModuleEnvironment());
}
