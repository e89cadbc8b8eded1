/*
 * Runs one libpd instance on behalf of the Instance that owns it. Methods that call into libpd
 * first make that instance current, since libpd and Pd functions act on whichever instance is
 * current. Audio goes through the adapter, which cuts host blocks into ticks, and the scheduler,
 * which runs each tick. Messages to the patch are built in the shared atomScratch. What the patch
 * sends comes back through the static callbacks into the owner's queues, or, while keeping is set,
 * into keptMessages and keptPrints until they are collected.
 */
#include "Engine.h"
#include "Instance.h"

#include "libpd_multi.h"

#include <z_libpd.h>

namespace pd
{

Engine::Engine (Instance& ownerToUse, uint32_t generationToUse, bool keepsWhatPatchSends)
    : owner (ownerToUse), generation (generationToUse), keeping (keepsWhatPatchSends)
{
    {
        // The numeric locale is held for the setup call alone: the braces end it before the
        // instance is made.
        const ScopedNumericLocale numericLocale;
        libpd_multi_setup();
    }

    instance = libpd_new_instance();
    // The receivers below have to be created with the new instance current, so that they bind in
    // it and not in another engine's.
    const auto scope = makeCurrent();
    midiReceiver = libpd_multi_midi_create (this, callbackNoteOn, callbackControlChange, callbackProgramChange,
                                            callbackPitchBend, callbackAftertouch, callbackPolyAftertouch,
                                            callbackMidiByte);
    printReceiver = libpd_multi_print_create (this, callbackPrint);
    // With no channels and a largest block of one tick the delay is 0; prepareDsp() replaces this
    // once the host's real format is known.
    adapter.prepare (0, 0, BlockAdapter::tickSize);
    scheduler.prepare();
}

// Every receiver is unbound while its engine instance still exists, so that
// nothing the engine does while it is freed can reach this object.
Engine::~Engine()
{
    // Held to the end, because closing the patch and freeing receivers both act on the current
    // instance. The patch goes first, while the receivers it may still send to exist.
    const auto scope = makeCurrent();
    if (patch != nullptr)
        libpd_closefile (patch);

    // An entry can hold null, since bind() stores whatever the creation returned.
    for (auto& [name, receiver] : receivers)
        if (receiver != nullptr)
            pd_free (receiver);

    for (auto* receiver : { midiReceiver, printReceiver })
        if (receiver != nullptr)
            pd_free (receiver);

    libpd_multi_clear_standard_path();
    libpd_multi_free_instance (instance);
}

//==============================================================================
void Engine::addStandardPath (const std::string& folder)
{
    const auto scope = makeCurrent();
    libpd_multi_add_standard_path (folder.c_str());
}

void Engine::openPatch (const std::string& directory, const std::string& fileName)
{
    const auto scope = makeCurrent();
    // The result is kept as it comes; closePatch() and the destructor both test it for null.
    patch = libpd_multi_openfile (fileName.c_str(), directory.c_str());
}

void Engine::closePatch()
{
    // Makes a second call, or a call with no patch open, do nothing.
    if (patch == nullptr)
        return;

    const auto scope = makeCurrent();
    libpd_closefile (patch);
    libpd_multi_run_out_clocks();
    patch = nullptr;
}

//==============================================================================
void Engine::prepareDsp (int numInputs, int numOutputs, double sampleRate, int maximumBlockSize)
{
    // The running flag is carried over from the old preparation: setDsp() alone changes it, and
    // prepareLike() reads it from the other engine.
    preparation = { numInputs, numOutputs, sampleRate, maximumBlockSize, preparation.dspRunning };
    adapter.prepare (numInputs, numOutputs, maximumBlockSize);
    const auto scope = makeCurrent();
    // The rate is cut to a whole number here and again in setDsp(), so that both calls give the
    // engine the same one: 44100.5 becomes 44100.
    libpd_multi_init_audio (numInputs, numOutputs, static_cast<int> (sampleRate));
    scheduler.prepare();
}

void Engine::prepareLike (const Engine& other)
{
    const auto& p = other.preparation;
    prepareDsp (p.numInputs, p.numOutputs, p.sampleRate, p.maximumBlockSize);

    // Starting comes after prepareDsp(), because setDsp() takes its channels and rate from the
    // preparation just stored. An engine already running is not stopped when the other one is not.
    if (p.dspRunning)
        startDsp();
}

void Engine::startDsp()
{
    setDsp (true);
}

void Engine::stopDsp()
{
    setDsp (false);
}

void Engine::setDsp (bool on)
{
    const auto& p = preparation;
    const auto scope = makeCurrent();
    libpd_multi_set_dsp (on ? 1 : 0, p.numInputs, p.numOutputs, static_cast<int> (p.sampleRate));
    preparation.dspRunning = on;
}

int Engine::getEngineSampleRate() const
{
    const auto scope = makeCurrent();
    // Asks the engine itself, so the answer can differ from the rate kept in preparation.
    return static_cast<int> (sys_getsr());
}

bool Engine::processDsp (int numSamples, int numInputs, const float* const* inputs,
                         int numOutputs, float* const* outputs, TickListener* listener)
{
    const auto scope = makeCurrent();
    // The lambda runs once per completed tick, so not at all in some blocks and several times in
    // others. With blocks of 100 samples, a delay that serves them and nothing gathered, the first
    // block completes one tick and leaves 36 samples; the second makes 136, which is two ticks
    // with 8 left.
    const bool grew = adapter.process (numSamples, numInputs, inputs, numOutputs, outputs,
                                       [this, listener] (const float* input, float* output)
                                       {
                                           // The listener comes before the tick, so that what it
                                           // sends to the engine is already there when the tick is
                                           // computed.
                                           if (listener != nullptr)
                                               listener->tickStarts (scheduler.nextTickInBlock());

                                           scheduler.runTick (input, output);
                                       });
    // Comes after the last tick of the block, since the listener's positions above are asked for
    // within the current block.
    scheduler.endBlock (numSamples);
    return grew;
}

void Engine::continueStreamOf (Engine& previous) noexcept
{
    // The adapter must go first: getTickFill() on the next line then gives the input taken over
    // from the previous engine. If that one had gathered 36 samples, the scheduler is told 36.
    // Both engines must be prepared for the same channels.
    adapter.continueFrom (previous.adapter);
    scheduler.continueStreamOf (previous.scheduler, adapter.getTickFill());
}

bool Engine::scheduleMidi (int sampleInBlock, const uint8_t* data, int numBytes)
{
    const auto scope = makeCurrent();
    return scheduler.add (sampleInBlock, data, numBytes);
}

void Engine::dispatchScheduledMidi()
{
    const auto scope = makeCurrent();
    scheduler.dispatchWaiting();
}

//==============================================================================
// Lists longer than the scratch are cut: the engine gets their first atoms.
int Engine::fillAtomScratch (const std::vector<Atom>& list) noexcept
{
    // The scratch has a fixed size and is overwritten by each send, so its contents hold only
    // until the next one.
    const auto count = std::min (list.size(), atomScratch.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (list[i].isFloat())
            libpd_set_float (&atomScratch[i], list[i].value);
        else
            libpd_set_symbol (&atomScratch[i], list[i].symbol.c_str());
    }
    return static_cast<int> (count);
}

// When nothing in the patch is bound to the name, libpd sends nothing, and its result saying so is
// not passed on.
void Engine::sendBang (const std::string& receiver)
{
    const auto scope = makeCurrent();
    libpd_bang (receiver.c_str());
}

void Engine::sendFloat (const std::string& receiver, float value)
{
    const auto scope = makeCurrent();
    libpd_float (receiver.c_str(), value);
}

void Engine::sendList (const std::string& receiver, const std::vector<Atom>& list)
{
    const auto scope = makeCurrent();
    const int count = fillAtomScratch (list);
    libpd_list (receiver.c_str(), count, atomScratch.data());
}

void Engine::sendMessage (const std::string& receiver, const std::string& selector, const std::vector<Atom>& list)
{
    const auto scope = makeCurrent();
    const int count = fillAtomScratch (list);
    libpd_message (receiver.c_str(), selector.c_str(), count, atomScratch.data());
}

// Sends each value as a two-atom list of its number, counted from 1, and the value. With values
// 0.5 and 0.25 and only set to false and true, a single list goes out: 2 0.25. When given, only
// must be at least as long as values.
void Engine::sendNumberedFloats (const std::string& receiver, const std::vector<float>& values, const std::vector<bool>* only)
{
    if (values.empty())
        return;

    const auto scope = makeCurrent();
    // The calls below are Pd's own and take no lock themselves, unlike libpd's sending functions,
    // so it is taken here, once for the whole batch.
    sys_lock();
    auto* const name = gensym (receiver.c_str());

    for (size_t i = 0; i < values.size(); ++i)
    {
        // Looked up for every list: the patch may bind or unbind the name meanwhile.
        if (name->s_thing == nullptr || (only != nullptr && ! (*only)[i]))
            continue;

        SETFLOAT (&atomScratch[0], static_cast<t_float> (i + 1));
        SETFLOAT (&atomScratch[1], values[i]);
        pd_list (name->s_thing, &s_list, 2, atomScratch.data());
    }

    sys_unlock();
}

void Engine::sendFloatMessages (const char* receiver, const FloatMessage* messages, size_t numMessages)
{
    const auto scope = makeCurrent();
    sys_lock();
    auto* const name = gensym (receiver);

    for (size_t i = 0; i < numMessages; ++i)
    {
        // Looked up for every message: the patch may bind or unbind the name meanwhile.
        if (name->s_thing == nullptr)
            continue;

        const auto& message = messages[i];
        // Keeps a count larger than the message's own array from reading past its end.
        const auto numValues = std::min (message.numValues, (int) message.values.size());

        for (int v = 0; v < numValues; ++v)
            SETFLOAT (&atomScratch[(size_t) v], message.values[(size_t) v]);

        pd_typedmess (name->s_thing, gensym (message.selector), numValues, atomScratch.data());
    }

    sys_unlock();
}

// A note is ended by velocity 0, as libpd has no separate call for it. Channels count from 0.
void Engine::sendNoteOn (int channel, int pitch, int velocity)
{
    const auto scope = makeCurrent();
    libpd_noteon (channel, pitch, velocity);
}

void Engine::sendControlChange (int channel, int controller, int value)
{
    const auto scope = makeCurrent();
    libpd_controlchange (channel, controller, value);
}

void Engine::sendProgramChange (int channel, int value)
{
    const auto scope = makeCurrent();
    libpd_programchange (channel, value);
}

// libpd takes bends centred on 0, from -8192 to 8191, and refuses values outside that range.
void Engine::sendPitchBend (int channel, int value)
{
    const auto scope = makeCurrent();
    libpd_pitchbend (channel, value);
}

void Engine::sendAftertouch (int channel, int value)
{
    const auto scope = makeCurrent();
    libpd_aftertouch (channel, value);
}

void Engine::sendPolyAftertouch (int channel, int pitch, int value)
{
    const auto scope = makeCurrent();
    libpd_polyaftertouch (channel, pitch, value);
}

void Engine::sendMidiByte (int byte)
{
    const auto scope = makeCurrent();
    libpd_midibyte (0, byte);
}

// Takes one byte of the message per call, on port 0, so a whole message needs its bytes sent in
// order.
void Engine::sendSysEx (int byte)
{
    const auto scope = makeCurrent();
    libpd_sysex (0, byte);
}

void Engine::sendSysRealTime (int byte)
{
    const auto scope = makeCurrent();
    libpd_sysrealtime (0, byte);
}

//==============================================================================
void Engine::bind (const std::string& name)
{
    // A second receiver under the same name would report each of the patch's messages twice.
    if (receivers.count (name) != 0)
        return;

    const auto scope = makeCurrent();
    receivers[name] = libpd_multi_receiver_create (this, name.c_str(), callbackBang, callbackFloat,
                                                   callbackSymbol, callbackList, callbackMessage);
}

void Engine::addSymbols (std::initializer_list<const char*> names)
{
    const auto scope = makeCurrent();
    sys_lock();

    // gensym() creates a symbol that does not exist yet. Once it does, later lookups, such as
    // those in sendFloatMessages(), find it instead of allocating.
    for (const auto* name : names)
        gensym (name);

    sys_unlock();
}

void Engine::bindLike (const Engine& other)
{
    // Only the names are taken over: each receiver is created anew in this engine's instance.
    // Names bound here already stay as they are.
    for (const auto& entry : other.receivers)
        bind (entry.first);
}

void Engine::deliver (t_pd* object, const std::string& destination, const std::string& selector, const std::vector<Atom>& list)
{
    // With an object at hand the list goes to it directly, without reaching others bound to the
    // same name. An empty list is still sent as a list of no atoms.
    if (object != nullptr && selector == "list")
    {
        const int count = fillAtomScratch (list);
        sys_lock();
        pd_list (object, &s_list, count, atomScratch.data());
        sys_unlock();
        return;
    }

    // Other selectors with arguments reach the object as their first atom alone: "float" with 0.5
    // becomes pd_float() with 0.5.
    if (object != nullptr && ! list.empty())
    {
        const auto& value = list.front();
        sys_lock();
        if (value.isFloat())
            pd_float (object, value.value);
        else
            pd_symbol (object, gensym (value.symbol.c_str()));
        sys_unlock();
        return;
    }

    // Left are messages without an object and those without arguments, such as a bang; they go by
    // name to whatever is bound to the destination.
    const int count = fillAtomScratch (list);
    libpd_message (destination.c_str(), selector.c_str(), count, atomScratch.data());
}

std::vector<std::string> Engine::takeKeptPrints()
{
    // Leaves an empty vector behind, so each print is handed out once.
    return std::exchange (keptPrints, {});
}

void Engine::sendToOwner() noexcept
{
    // From here on new messages go straight to the owner's queue, and the kept ones follow in the
    // order they were sent. No lock guards this, so the engine must not be calling back meanwhile.
    // Kept prints are not forwarded: takeKeptPrints() fetches them.
    keeping = false;

    for (auto& record : keptMessages)
        owner.messages.try_enqueue (std::move (record));

    keptMessages.clear();
}

//==============================================================================
/*  A record that has been handled comes back with the room of its texts and
    list, so that a patch that talks to the plug-in on every block makes the
    engine allocate nothing once it runs.
*/
template <typename FillList>
void Engine::receiveMessage (const char* destination, const char* selector, FillList&& fillList)
{
    Message record;

    // When no spare is waiting the record stays empty, and its texts and list get their room anew.
    if (! keeping)
        owner.spareMessages.try_dequeue (record);

    record.destination.assign (destination);
    record.selector.assign (selector);
    // A reused list still holds its former atoms, so each filler has to replace or clear them all.
    fillList (record.list);

    if (keeping)
        keptMessages.push_back (std::move (record));
    else
        owner.messages.try_enqueue (std::move (record));
}

// What a kept patch sends as MIDI has no block to leave in: it is dropped.
void Engine::receiveMidi (int kind, int a, int b, int c)
{
    // The logical time is taken now, while the engine is at the moment of sending, because the
    // queue is read later.
    if (! keeping)
        owner.midi.try_enqueue ({ kind, a, b, c, clock_getlogicaltime() });
}

// The pointer is the this given when the receiver was created, so an engine must keep its address
// for as long as its receivers exist.
static Engine& owning (void* owner)  { return *static_cast<Engine*> (owner); }

void Engine::callbackBang (void* owner, const char* recv)
{
    owning (owner).receiveMessage (recv, "bang", [] (std::vector<Atom>& list) { list.clear(); });
}

void Engine::callbackFloat (void* owner, const char* recv, float f)
{
    owning (owner).receiveMessage (recv, "float", [f] (std::vector<Atom>& list)
    {
        // Resizing, rather than clearing first, keeps a reused first atom and the room of its
        // text.
        list.resize (1);
        list.front().setFloat (f);
    });
}

void Engine::callbackSymbol (void* owner, const char* recv, const char* symbol)
{
    owning (owner).receiveMessage (recv, "symbol", [symbol] (std::vector<Atom>& list)
    {
        list.resize (1);
        // Copies the text, so the record does not depend on the engine's string after the
        // callback.
        list.front().setSymbol (symbol);
    });
}

void Engine::callbackList (void* owner, const char* recv, int argc, t_atom* argv)
{
    owning (owner).receiveMessage (recv, "list", [argc, argv] (std::vector<Atom>& list) { Instance::convert (argc, argv, list); });
}

void Engine::callbackMessage (void* owner, const char* recv, const char* selector, int argc, t_atom* argv)
{
    // Here the selector is the patch's own word, where the callbacks above give a fixed one.
    owning (owner).receiveMessage (recv, selector, [argc, argv] (std::vector<Atom>& list) { Instance::convert (argc, argv, list); });
}

void Engine::callbackNoteOn (void* owner, int channel, int pitch, int velocity)
{
    owning (owner).receiveMidi (Instance::midievent::noteOn, channel, pitch, velocity);
}

void Engine::callbackControlChange (void* owner, int channel, int controller, int value)
{
    owning (owner).receiveMidi (Instance::midievent::controlChange, channel, controller, value);
}

void Engine::callbackProgramChange (void* owner, int channel, int value)
{
    // Events with one value leave the last field at 0; the kind tells the reader how many fields
    // count.
    owning (owner).receiveMidi (Instance::midievent::programChange, channel, value, 0);
}

void Engine::callbackPitchBend (void* owner, int channel, int value)
{
    owning (owner).receiveMidi (Instance::midievent::pitchBend, channel, value, 0);
}

void Engine::callbackAftertouch (void* owner, int channel, int value)
{
    owning (owner).receiveMidi (Instance::midievent::channelPressure, channel, value, 0);
}

void Engine::callbackPolyAftertouch (void* owner, int channel, int pitch, int value)
{
    owning (owner).receiveMidi (Instance::midievent::polyPressure, channel, pitch, value);
}

void Engine::callbackMidiByte (void* owner, int port, int byte)
{
    // The first field holds the port here, not a channel.
    owning (owner).receiveMidi (Instance::midievent::midiByte, port, byte, 0);
}

void Engine::callbackPrint (void* owner, const char* text)
{
    auto& engine = owning (owner);

    // Either way the text is copied into a string of its own before the callback returns.
    if (engine.keeping)
        engine.keptPrints.emplace_back (text);
    else
        engine.owner.prints.try_enqueue (std::string (text));
}

} // namespace pd
