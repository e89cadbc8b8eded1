#pragma once

#include "Atom.h"
#include "BlockAdapter.h"
#include "EngineScope.h"
#include "MidiScheduler.h"
#include "TickListener.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace pd
{

class Instance;

/*  One libpd engine instance with its patch, the objects that receive for
    its owner, the block adapter and the MIDI scheduler: what an Instance
    swaps when it runs a patch opened again.

    What the patch sends goes to the owner's queues, from the thread that
    runs the engine. An engine loaded beside a running one keeps what its
    patch sends instead (the owner's queues have one producer, the running
    engine's thread), until the owner takes it over.
*/
class Engine
{
public:
    struct Message
    {
        std::string destination;
        std::string selector;
        std::vector<Atom> list;
    };

    /** A message of a few numbers, for sendFloatMessages. */
    struct FloatMessage
    {
        const char* selector = "";
        int numValues = 0;
        std::array<float, 3> values {};
    };

    static constexpr size_t atomScratchSize = 512;

    /** keepsWhatPatchSends: for an engine loaded while another one runs. */
    Engine (Instance& owner, uint32_t generation, bool keepsWhatPatchSends);
    ~Engine();

    [[nodiscard]] EngineScope makeCurrent() const noexcept  { return EngineScope (instance); }

    /** Tells apart the engines an owner has run, for records that name one engine's objects. */
    uint32_t getGeneration() const noexcept  { return generation; }

    void addStandardPath (const std::string& folder);
    void openPatch (const std::string& directory, const std::string& fileName);
    void closePatch();
    bool hasPatch() const noexcept  { return patch != nullptr; }
    void* getPatchHandle() const noexcept  { return patch; }
    t_pdinstance* getEngineInstance() const noexcept  { return instance; }

    void prepareDsp (int numInputs, int numOutputs, double sampleRate, int maximumBlockSize);
    /** The same channels, rate, largest block and DSP state as the other engine. */
    void prepareLike (const Engine& other);
    void startDsp();
    void stopDsp();
    int getEngineSampleRate() const;

    /** The listener, when there is one, hears of each tick before it runs. */
    bool processDsp (int numSamples, int numInputs, const float* const* inputs,
                     int numOutputs, float* const* outputs, TickListener* listener);

    bool bypassDsp (int numSamples, int numInputs, const float* const* inputs,
                    int numOutputs, float* const* outputs) noexcept
    {
        return adapter.passThrough (numSamples, numInputs, inputs, numOutputs, outputs);
    }

    int getBlockDelay() const noexcept  { return adapter.getDelay(); }

    /** Takes over the audio stream of the engine it replaces, at a block
        start: its block delay, the tick being gathered, the output not yet
        delivered, and the host MIDI still waiting for its tick. No allocation.
    */
    void continueStreamOf (Engine& previous) noexcept;

    bool scheduleMidi (int sampleInBlock, const uint8_t* data, int numBytes);
    void dispatchScheduledMidi();
    int64_t hostSampleOf (double logicalTime) const noexcept  { return scheduler.hostSampleOf (logicalTime); }

    void sendBang (const std::string& receiver);
    void sendFloat (const std::string& receiver, float value);
    void sendList (const std::string& receiver, const std::vector<Atom>& list);
    void sendMessage (const std::string& receiver, const std::string& selector, const std::vector<Atom>& list);
    void sendNumberedFloats (const std::string& receiver, const std::vector<float>& values, const std::vector<bool>* only = nullptr);
    void sendFloatMessages (const char* receiver, const FloatMessage* messages, size_t numMessages);
    void sendNoteOn (int channel, int pitch, int velocity);
    void sendControlChange (int channel, int controller, int value);
    void sendProgramChange (int channel, int value);
    void sendPitchBend (int channel, int value);
    void sendAftertouch (int channel, int value);
    void sendPolyAftertouch (int channel, int pitch, int value);
    void sendMidiByte (int byte);
    void sendSysEx (int byte);
    void sendSysRealTime (int byte);

    /** Makes the symbols in this engine's table, so that sending them later allocates nothing. */
    void addSymbols (std::initializer_list<const char*> names);

    void bind (const std::string& name);
    /** Binds every name the other engine has bound. */
    void bindLike (const Engine& other);

    /** A value or a list for one object of the patch, or a message to a name; the engine is current. */
    void deliver (t_pd* object, const std::string& destination, const std::string& selector, const std::vector<Atom>& list);

    /** What the patch sent while it was kept: the printed fragments, in order. */
    std::vector<std::string> takeKeptPrints();

    /** From now on the patch sends to the owner's queues; what it sent while
        kept is moved into them (no allocation). On the thread that runs it.
    */
    void sendToOwner() noexcept;

    /** For an engine that was replaced: what its patch sends while it closes stays here. */
    void keepWhatPatchSends() noexcept  { keeping = true; }

private:
    void setDsp (bool on);
    int fillAtomScratch (const std::vector<Atom>& list) noexcept;
    template <typename FillList>
    void receiveMessage (const char* destination, const char* selector, FillList&& fillList);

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
    void receiveMidi (int kind, int a, int b, int c);

    Instance& owner;
    const uint32_t generation;
    bool keeping;   // what the patch sends stays here; only the thread running the engine reads it

    t_pdinstance* instance = nullptr;
    void* patch = nullptr;
    std::array<t_atom, atomScratchSize> atomScratch;
    BlockAdapter adapter;
    MidiScheduler scheduler { adapter };

    struct Preparation
    {
        int numInputs = 0, numOutputs = 0;
        double sampleRate = 0.0;
        int maximumBlockSize = BlockAdapter::tickSize;
        bool dspRunning = false;
    };

    Preparation preparation;

    std::map<std::string, t_pd*> receivers;
    t_pd* midiReceiver = nullptr;
    t_pd* printReceiver = nullptr;

    std::vector<Message> keptMessages;
    std::vector<std::string> keptPrints;

    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;
};

} // namespace pd
