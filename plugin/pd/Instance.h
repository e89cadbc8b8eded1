#pragma once

#include "Atom.h"
#include "BlockAdapter.h"
#include "EngineScope.h"
#include "MidiScheduler.h"

#include <concurrentqueue/concurrentqueue.h>
#include <readerwriterqueue/readerwriterqueue.h>

#include <array>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace pd
{

class Patch;

/*  One Pure Data engine instance with its patch.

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
        std::string destination;
        std::string selector;
        std::vector<Atom> list;
    };

    struct message
    {
        std::string destination;
        std::string selector;
        std::vector<Atom> list;
    };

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
    static constexpr size_t atomScratchSize = 512;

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
    [[nodiscard]] EngineScope makeCurrent() const noexcept  { return EngineScope (instance); }

    /** Adds a folder to this instance's standard search path, as Pd's extra
        folder is: the patch's own folder and its declared paths come first.
    */
    void addStandardPath (const std::string& folder);

    void openPatch (const std::string& directory, const std::string& fileName);
    /** Also lets the engine's clocks run out: what the patch leaves to free
        later is freed now, not on the audio thread.
    */
    void closePatch();
    bool hasPatch() const noexcept  { return patch != nullptr; }

    /** A handle on the open patch's objects; it does not touch the engine. */
    Patch getPatch() noexcept;

    /*  Sizes the buffers and chooses the block delay for the host's largest
        block (see BlockAdapter). The audio stays off until startDsp.
    */
    void prepareDsp (int numInputs, int numOutputs, double sampleRate, int maximumBlockSize);
    void startDsp();
    void stopDsp();
    /** The rate the engine runs at now, as [samplerate~] reports it. */
    int getEngineSampleRate() const;

    /** Returns true when the block delay had to grow for this block. */
    bool processDsp (int numSamples, int numInputs, const float* const* inputs,
                     int numOutputs, float* const* outputs);

    /** Instead of processDsp while the host bypasses the plug-in: the engine
        stands still and the input comes out as late as its output would.
    */
    bool bypassDsp (int numSamples, int numInputs, const float* const* inputs,
                    int numOutputs, float* const* outputs) noexcept
    {
        return adapter.passThrough (numSamples, numInputs, inputs, numOutputs, outputs);
    }

    int getBlockDelay() const noexcept  { return adapter.getDelay(); }

    /** Host MIDI at its sample of the coming processDsp block: it reaches the
        patch at the logical time of that sample (see MidiScheduler). Returns
        false when the store of waiting events was full and its oldest event
        reached the patch early.
    */
    bool scheduleMidi (int sampleInBlock, const uint8_t* data, int numBytes);

    /** Host MIDI that waits for its tick reaches the patch now, in order. */
    void dispatchScheduledMidi();

    void sendBang (const std::string& receiver);
    void sendFloat (const std::string& receiver, float value);
    void sendList (const std::string& receiver, const std::vector<Atom>& list);
    void sendMessage (const std::string& receiver, const std::string& selector, const std::vector<Atom>& list);

    /** Sends the list (n, values[n - 1]) to the receiver for every n from 1, as
        sendList would one after the other, but in one engine scope and under
        one engine lock: much cheaper when the lists are many and short.
    */
    void sendNumberedFloats (const std::string& receiver, const std::vector<float>& values);
    void sendNoteOn (int channel, int pitch, int velocity);
    void sendControlChange (int channel, int controller, int value);
    void sendProgramChange (int channel, int value);
    void sendPitchBend (int channel, int value);
    void sendAftertouch (int channel, int value);
    void sendPolyAftertouch (int channel, int pitch, int value);
    void sendMidiByte (int byte);
    void sendSysEx (int byte);
    void sendSysRealTime (int byte);

    void bind (const std::string& name);

    void enqueueMessages (const std::string& receiver, const std::string& selector, std::vector<Atom>&& list);
    void enqueueFloat (t_pd* object, float value);
    void enqueueSymbol (t_pd* object, const std::string& symbol);
    void enqueueList (t_pd* object, std::vector<Atom>&& list);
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

protected:
    /** The sample of the block at which the MIDI being handled leaves. */
    int getMidiSample() const noexcept  { return midiSample; }

    t_pdinstance* getEngineInstance() const noexcept  { return instance; }
    void* getPatchHandle() const noexcept  { return patch; }

private:
    int fillAtomScratch (const std::vector<Atom>& list) noexcept;
    void deliver (dmessage& record);
    dmessage takeSpareOutgoing();
    dmessage takeSpareValueRecord (t_pd* object);
    void queueOutgoing (dmessage&& record);
    template <typename FillList>
    void queueMessage (const char* destination, const char* selector, FillList&& fillList);
    void queueMidi (midievent::Kind kind, int a, int b, int c);
    void deliverMidi (const midievent& event, int sample);

    static void convert (int argc, const t_atom* argv, std::vector<Atom>& list);
    static void callbackBang (void* owner, const char* recv);
    static void callbackFloat (void* owner, const char* recv, float f);
    static void callbackSymbol (void* owner, const char* recv, const char* symbol);
    static void callbackList (void* owner, const char* recv, int argc, t_atom* argv);
    static void callbackMessage (void* owner, const char* recv, const char* selector, int argc, t_atom* argv);
    static void callbackNoteOn (void* owner, int channel, int pitch, int velocity);
    static void callbackControlChange (void* owner, int channel, int controller, int value);
    static void callbackProgramChange (void* owner, int channel, int value);
    static void callbackPitchBend (void* owner, int channel, int value);
    static void callbackAftertouch (void* owner, int channel, int value);
    static void callbackPolyAftertouch (void* owner, int channel, int pitch, int value);
    static void callbackMidiByte (void* owner, int port, int byte);
    static void callbackPrint (void* owner, const char* text);

    t_pdinstance* instance = nullptr;
    void* patch = nullptr;
    std::array<t_atom, atomScratchSize> atomScratch;
    BlockAdapter adapter;
    MidiScheduler scheduler { adapter };
    int midiSample = 0;

    moodycamel::ConcurrentQueue<dmessage> outgoing { queueCapacity };
    moodycamel::ConcurrentQueue<dmessage> spareOutgoing { spareCapacity, 0, deliveringThreads };   // delivered, with their room
    moodycamel::ReaderWriterQueue<message> messages { queueCapacity };
    moodycamel::ReaderWriterQueue<message> spareMessages { spareCapacity };   // handled, with their room
    moodycamel::ReaderWriterQueue<midievent> midi { queueCapacity };
    moodycamel::ReaderWriterQueue<std::string> prints { queueCapacity };
    std::string pendingPrintLine;   // a line whose end has not been printed yet

    std::map<std::string, t_pd*> receivers;
    t_pd* midiReceiver = nullptr;
    t_pd* printReceiver = nullptr;

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;
};

} // namespace pd
