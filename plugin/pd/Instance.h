#pragma once

#include "Engine.h"

#include <concurrentqueue/concurrentqueue.h>
#include <readerwriterqueue/readerwriterqueue.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace pd
{

class Patch;

/*  One Pure Data engine instance with its patch (an Engine, which a patch
    opened again replaces: see createEngineBeside and swapEngine).

    Immediate sends reach the engine before they return. Everything the engine
    sends back (messages to bound names, MIDI, printed text) is queued and
    handed to the virtual receive handlers by the dequeue calls; other threads
    queue values and messages towards the engine with the enqueue calls.

    processDsp, the immediate sends and sendQueuedMessages share the atom
    scratch and the sample buffers: the owner must not run them at the same
    time on one instance.
*/
class Instance
{
public:
    struct dmessage
    {
        t_pd* object = nullptr;   // when set, a value for this very object
        uint32_t generation = 0;  // of the engine whose patch holds the object
        std::string destination;
        std::string selector;
        std::vector<Atom> list;
    };

    using message = Engine::Message;

    struct midievent
    {
        enum Kind : int32_t
        {
            noteOn, controlChange, programChange, pitchBend,
            channelPressure, polyPressure, midiByte
        };

        int32_t kind;
        int32_t a, b, c;
        double time;   // the engine's logical time when the patch sent it
    };

    static constexpr size_t queueCapacity = 4096;
    // Handled records wait to be used again, so that the queues' traffic keeps
    // the heap out of the audio thread; this many threads can give them back
    // without allocating (a thread's first record back registers it).
    static constexpr size_t spareCapacity = 1024;
    static constexpr size_t deliveringThreads = 4;
    static constexpr size_t atomScratchSize = Engine::atomScratchSize;

    Instance();
    virtual ~Instance();

    virtual void receiveNoteOn (int channel, int pitch, int velocity);
    virtual void receiveControlChange (int channel, int controller, int value);
    virtual void receiveProgramChange (int channel, int program);
    virtual void receivePitchBend (int channel, int value);
    virtual void receiveAftertouch (int channel, int value);
    virtual void receivePolyAftertouch (int channel, int pitch, int value);
    virtual void receiveMidiByte (int port, int byte);
    virtual void receivePrint (const std::string& line);
    virtual void receiveBang (const std::string& destination);
    virtual void receiveFloat (const std::string& destination, float value);
    virtual void receiveSymbol (const std::string& destination, const std::string& symbol);
    virtual void receiveList (const std::string& destination, const std::vector<Atom>& list);
    virtual void receiveMessage (const std::string& destination, const std::string& selector, const std::vector<Atom>& list);
    virtual void processMessages();

    /** Makes this engine instance current on the calling thread until the scope ends. */
    [[nodiscard]] EngineScope makeCurrent() const noexcept  { return engine->makeCurrent(); }

    /** Adds a folder to this instance's standard search path, as Pd's extra
        folder is: the patch's own folder and its declared paths come first.
    */
    void addStandardPath (const std::string& folder)  { engine->addStandardPath (folder); }

    void openPatch (const std::string& directory, const std::string& fileName)  { engine->openPatch (directory, fileName); }
    /** Also lets the engine's clocks run out: what the patch leaves to free
        later is freed now, not on the audio thread.
    */
    void closePatch()  { engine->closePatch(); }
    bool hasPatch() const noexcept  { return engine->hasPatch(); }

    /** A handle on the open patch's objects; it does not touch the engine. */
    Patch getPatch() noexcept;
    /** The same for an engine loaded beside the running one. */
    Patch getPatch (const Engine& patchEngine) noexcept;

    /*  Sizes the buffers and chooses the block delay for the host's largest
        block (see BlockAdapter). The audio stays off until startDsp.
    */
    void prepareDsp (int numInputs, int numOutputs, double sampleRate, int maximumBlockSize)
    {
        engine->prepareDsp (numInputs, numOutputs, sampleRate, maximumBlockSize);
    }

    void startDsp()  { engine->startDsp(); }
    void stopDsp()   { engine->stopDsp(); }
    /** The rate the engine runs at now, as [samplerate~] reports it. */
    int getEngineSampleRate() const  { return engine->getEngineSampleRate(); }

    /** Returns true when the block delay had to grow for this block. The
        listener, when there is one, hears of each tick before it runs.
    */
    bool processDsp (int numSamples, int numInputs, const float* const* inputs,
                     int numOutputs, float* const* outputs, TickListener* listener = nullptr)
    {
        return engine->processDsp (numSamples, numInputs, inputs, numOutputs, outputs, listener);
    }

    /** Instead of processDsp while the host bypasses the plug-in: the engine
        stands still and the input comes out as late as its output would.
    */
    bool bypassDsp (int numSamples, int numInputs, const float* const* inputs,
                    int numOutputs, float* const* outputs) noexcept
    {
        return engine->bypassDsp (numSamples, numInputs, inputs, numOutputs, outputs);
    }

    int getBlockDelay() const noexcept  { return engine->getBlockDelay(); }

    /** Host MIDI at its sample of the coming processDsp block: it reaches the
        patch at the logical time of that sample (see MidiScheduler). Returns
        false when the store of waiting events was full and its oldest event
        reached the patch early.
    */
    bool scheduleMidi (int sampleInBlock, const uint8_t* data, int numBytes)  { return engine->scheduleMidi (sampleInBlock, data, numBytes); }

    /** Host MIDI that waits for its tick reaches the patch now, in order. */
    void dispatchScheduledMidi()  { engine->dispatchScheduledMidi(); }

    void sendBang (const std::string& receiver)                          { engine->sendBang (receiver); }
    void sendFloat (const std::string& receiver, float value)            { engine->sendFloat (receiver, value); }
    void sendList (const std::string& receiver, const std::vector<Atom>& list)  { engine->sendList (receiver, list); }
    void sendMessage (const std::string& receiver, const std::string& selector, const std::vector<Atom>& list)
    {
        engine->sendMessage (receiver, selector, list);
    }

    /** Sends the list (n, values[n - 1]) to the receiver for every n from 1, as
        sendList would one after the other, but in one engine scope and under
        one engine lock: much cheaper when the lists are many and short. With
        only (as many flags as values), just the lists it flags.
    */
    void sendNumberedFloats (const std::string& receiver, const std::vector<float>& values, const std::vector<bool>* only = nullptr)
    {
        engine->sendNumberedFloats (receiver, values, only);
    }

    /** Sends the messages to the receiver in turn, in one engine scope and under one engine lock. */
    void sendFloatMessages (const char* receiver, const Engine::FloatMessage* floatMessages, size_t numMessages)
    {
        engine->sendFloatMessages (receiver, floatMessages, numMessages);
    }

    void sendNoteOn (int channel, int pitch, int velocity)               { engine->sendNoteOn (channel, pitch, velocity); }
    void sendControlChange (int channel, int controller, int value)      { engine->sendControlChange (channel, controller, value); }
    void sendProgramChange (int channel, int value)                      { engine->sendProgramChange (channel, value); }
    void sendPitchBend (int channel, int value)                          { engine->sendPitchBend (channel, value); }
    void sendAftertouch (int channel, int value)                         { engine->sendAftertouch (channel, value); }
    void sendPolyAftertouch (int channel, int pitch, int value)          { engine->sendPolyAftertouch (channel, pitch, value); }
    void sendMidiByte (int byte)                                         { engine->sendMidiByte (byte); }
    void sendSysEx (int byte)                                            { engine->sendSysEx (byte); }
    void sendSysRealTime (int byte)                                      { engine->sendSysRealTime (byte); }

    void bind (const std::string& name)  { engine->bind (name); }

    //==============================================================================
    /** A new engine beside the running one, made on the calling thread while
        the running one may play: the same names bound, channels, rate, largest
        block and DSP state. What its patch sends stays in it until swapEngine.
    */
    std::unique_ptr<Engine> createEngineBeside();

    /** At a block start, on the thread that runs the engine (or with no block
        running): the incoming engine goes on with the audio stream and
        replaces the running one, which is returned. Records queued for the
        old patch's objects are dropped from now on. No allocation.
    */
    std::unique_ptr<Engine> swapEngine (std::unique_ptr<Engine> incoming) noexcept;

    /** The engine running now; on its thread, or with no block running. */
    Engine& getEngine() noexcept  { return *engine; }

    void enqueueMessages (const std::string& receiver, const std::string& selector, std::vector<Atom>&& list);
    /** A value for an object of the running engine's patch. */
    void enqueueFloat (t_pd* object, float value)                     { enqueueFloat (object, value, currentGeneration.load()); }
    void enqueueSymbol (t_pd* object, const std::string& symbol)      { enqueueSymbol (object, symbol, currentGeneration.load()); }
    void enqueueList (t_pd* object, std::vector<Atom>&& list)         { enqueueList (object, std::move (list), currentGeneration.load()); }

    /** A value for an object of the patch of the engine of that generation:
        dropped if another engine runs when it is delivered.
    */
    void enqueueFloat (t_pd* object, float value, uint32_t generation);
    void enqueueSymbol (t_pd* object, const std::string& symbol, uint32_t generation);
    void enqueueList (t_pd* object, std::vector<Atom>&& list, uint32_t generation);
    /** Delivers the queued records, at most the given number: the rest waits. */
    void sendQueuedMessages (size_t maximumRecords = std::numeric_limits<size_t>::max());

    void dequeueMessages();

    /** Hands the MIDI handlers what the patch sent that leaves within the
        last processDsp block of numSamples; later MIDI waits in the queue.
    */
    void dequeueMidi (int numSamples);

    /** Hands the MIDI handlers everything the patch sent, all at one sample. */
    void dequeueAllMidiAt (int sample);
    void dequeuePrints();

    /** Files printed fragments that did not come through the queue, as dequeuePrints does. */
    void filePrintFragments (std::vector<std::string> fragments);

protected:
    /** The sample of the block at which the MIDI being handled leaves. */
    int getMidiSample() const noexcept  { return midiSample; }

    t_pdinstance* getEngineInstance() const noexcept  { return engine->getEngineInstance(); }
    void* getPatchHandle() const noexcept  { return engine->getPatchHandle(); }

private:
    friend class Engine;

    dmessage takeSpareOutgoing();
    dmessage takeSpareValueRecord (t_pd* object, uint32_t generation);
    void queueOutgoing (dmessage&& record);
    void deliverMidi (const midievent& event, int sample);
    void filePrintFragment (const std::string& fragment);

    static void convert (int argc, const t_atom* argv, std::vector<Atom>& list);

    int midiSample = 0;

    moodycamel::ConcurrentQueue<dmessage> outgoing { queueCapacity };
    moodycamel::ConcurrentQueue<dmessage> spareOutgoing { spareCapacity, 0, deliveringThreads };   // delivered, with their room
    moodycamel::ReaderWriterQueue<message> messages { queueCapacity };
    moodycamel::ReaderWriterQueue<message> spareMessages { spareCapacity };   // handled, with their room
    moodycamel::ReaderWriterQueue<midievent> midi { queueCapacity };
    moodycamel::ReaderWriterQueue<std::string> prints { queueCapacity };
    std::string pendingPrintLine;   // a line whose end has not been printed yet

    std::atomic<uint32_t> currentGeneration { 1 };
    uint32_t lastGeneration = 1;   // the newest engine's, running or not; where engines are created
    std::unique_ptr<Engine> engine;   // after the queues: its receivers are freed before them

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;
};

} // namespace pd
