#include "Instance.h"

#include "libpd_multi.h"

#include <z_libpd.h>

namespace pd
{

Instance::Instance()
{
    {
        const ScopedNumericLocale numericLocale;
        libpd_multi_setup();
    }

    instance = libpd_new_instance();
    const auto scope = makeCurrent();
    midiReceiver = libpd_multi_midi_create (this, callbackNoteOn, callbackControlChange, callbackProgramChange,
                                            callbackPitchBend, callbackAftertouch, callbackPolyAftertouch,
                                            callbackMidiByte);
    printReceiver = libpd_multi_print_create (this, callbackPrint);
    adapter.prepare (0, 0, BlockAdapter::tickSize);
    scheduler.prepare();
}

// Every receiver is unbound while its engine instance still exists, so that
// nothing the engine does while it is freed can reach this object.
Instance::~Instance()
{
    const auto scope = makeCurrent();
    if (patch != nullptr)
        libpd_closefile (patch);

    for (auto& [name, receiver] : receivers)
        if (receiver != nullptr)
            pd_free (receiver);

    for (auto* receiver : { midiReceiver, printReceiver })
        if (receiver != nullptr)
            pd_free (receiver);

    libpd_multi_clear_standard_path();
    libpd_free_instance (instance);
}

void Instance::receiveNoteOn (int, int, int) {}
void Instance::receiveControlChange (int, int, int) {}
void Instance::receiveProgramChange (int, int) {}
void Instance::receivePitchBend (int, int) {}
void Instance::receiveAftertouch (int, int) {}
void Instance::receivePolyAftertouch (int, int, int) {}
void Instance::receiveMidiByte (int, int) {}
void Instance::receivePrint (const std::string&) {}
void Instance::receiveBang (const std::string&) {}
void Instance::receiveFloat (const std::string&, float) {}
void Instance::receiveSymbol (const std::string&, const std::string&) {}
void Instance::receiveList (const std::string&, const std::vector<Atom>&) {}
void Instance::receiveMessage (const std::string&, const std::string&, const std::vector<Atom>&) {}
void Instance::processMessages() {}

//==============================================================================
void Instance::addStandardPath (const std::string& folder)
{
    const auto scope = makeCurrent();
    libpd_multi_add_standard_path (folder.c_str());
}

void Instance::openPatch (const std::string& directory, const std::string& fileName)
{
    const auto scope = makeCurrent();
    patch = libpd_openfile (fileName.c_str(), directory.c_str());
}

void Instance::closePatch()
{
    if (patch == nullptr)
        return;

    const auto scope = makeCurrent();
    libpd_closefile (patch);
    libpd_multi_run_out_clocks();
    patch = nullptr;
}

//==============================================================================
void Instance::prepareDsp (int numInputs, int numOutputs, double sampleRate, int maximumBlockSize)
{
    adapter.prepare (numInputs, numOutputs, maximumBlockSize);
    const auto scope = makeCurrent();
    libpd_init_audio (numInputs, numOutputs, static_cast<int> (sampleRate));
    scheduler.prepare();
}

void Instance::startDsp()
{
    sendMessage ("pd", "dsp", { Atom (1.0f) });
}

void Instance::stopDsp()
{
    sendMessage ("pd", "dsp", { Atom (0.0f) });
}

int Instance::getEngineSampleRate() const
{
    const auto scope = makeCurrent();
    return static_cast<int> (sys_getsr());
}

bool Instance::processDsp (int numSamples, int numInputs, const float* const* inputs,
                           int numOutputs, float* const* outputs)
{
    const auto scope = makeCurrent();
    const bool grew = adapter.process (numSamples, numInputs, inputs, numOutputs, outputs,
                                       [this] (const float* input, float* output) { scheduler.runTick (input, output); });
    scheduler.endBlock (numSamples);
    return grew;
}

bool Instance::scheduleMidi (int sampleInBlock, const uint8_t* data, int numBytes)
{
    const auto scope = makeCurrent();
    return scheduler.add (sampleInBlock, data, numBytes);
}

void Instance::dispatchScheduledMidi()
{
    const auto scope = makeCurrent();
    scheduler.dispatchWaiting();
}

//==============================================================================
// Lists longer than the scratch are cut: the engine gets their first atoms.
int Instance::fillAtomScratch (const std::vector<Atom>& list) noexcept
{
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

void Instance::sendBang (const std::string& receiver)
{
    const auto scope = makeCurrent();
    libpd_bang (receiver.c_str());
}

void Instance::sendFloat (const std::string& receiver, float value)
{
    const auto scope = makeCurrent();
    libpd_float (receiver.c_str(), value);
}

void Instance::sendList (const std::string& receiver, const std::vector<Atom>& list)
{
    const auto scope = makeCurrent();
    const int count = fillAtomScratch (list);
    libpd_list (receiver.c_str(), count, atomScratch.data());
}

void Instance::sendMessage (const std::string& receiver, const std::string& selector, const std::vector<Atom>& list)
{
    const auto scope = makeCurrent();
    const int count = fillAtomScratch (list);
    libpd_message (receiver.c_str(), selector.c_str(), count, atomScratch.data());
}

void Instance::sendNumberedFloats (const std::string& receiver, const std::vector<float>& values)
{
    if (values.empty())
        return;

    const auto scope = makeCurrent();
    sys_lock();
    auto* const name = gensym (receiver.c_str());

    for (size_t i = 0; i < values.size(); ++i)
    {
        // Looked up for every list: the patch may bind or unbind the name meanwhile.
        if (name->s_thing == nullptr)
            continue;

        SETFLOAT (&atomScratch[0], static_cast<t_float> (i + 1));
        SETFLOAT (&atomScratch[1], values[i]);
        pd_list (name->s_thing, &s_list, 2, atomScratch.data());
    }

    sys_unlock();
}

void Instance::sendNoteOn (int channel, int pitch, int velocity)
{
    const auto scope = makeCurrent();
    libpd_noteon (channel, pitch, velocity);
}

void Instance::sendControlChange (int channel, int controller, int value)
{
    const auto scope = makeCurrent();
    libpd_controlchange (channel, controller, value);
}

void Instance::sendProgramChange (int channel, int value)
{
    const auto scope = makeCurrent();
    libpd_programchange (channel, value);
}

void Instance::sendPitchBend (int channel, int value)
{
    const auto scope = makeCurrent();
    libpd_pitchbend (channel, value);
}

void Instance::sendAftertouch (int channel, int value)
{
    const auto scope = makeCurrent();
    libpd_aftertouch (channel, value);
}

void Instance::sendPolyAftertouch (int channel, int pitch, int value)
{
    const auto scope = makeCurrent();
    libpd_polyaftertouch (channel, pitch, value);
}

void Instance::sendMidiByte (int byte)
{
    const auto scope = makeCurrent();
    libpd_midibyte (0, byte);
}

void Instance::sendSysEx (int byte)
{
    const auto scope = makeCurrent();
    libpd_sysex (0, byte);
}

void Instance::sendSysRealTime (int byte)
{
    const auto scope = makeCurrent();
    libpd_sysrealtime (0, byte);
}

//==============================================================================
void Instance::bind (const std::string& name)
{
    if (receivers.count (name) != 0)
        return;

    const auto scope = makeCurrent();
    receivers[name] = libpd_multi_receiver_create (this, name.c_str(), callbackBang, callbackFloat,
                                                   callbackSymbol, callbackList, callbackMessage);
}

void Instance::enqueueMessages (const std::string& receiver, const std::string& selector, std::vector<Atom>&& list)
{
    auto record = takeSpareOutgoing();
    record.object = nullptr;
    record.destination.assign (receiver);
    record.selector.assign (selector);
    record.list = std::move (list);
    queueOutgoing (std::move (record));
}

void Instance::enqueueFloat (t_pd* object, float value)
{
    auto record = takeSpareValueRecord (object);
    record.list.front().setFloat (value);
    queueOutgoing (std::move (record));
}

void Instance::enqueueSymbol (t_pd* object, const std::string& symbol)
{
    auto record = takeSpareValueRecord (object);
    record.list.front().setSymbol (symbol.c_str());
    queueOutgoing (std::move (record));
}

// A list goes to the object whole, as its inlet would get it.
void Instance::enqueueList (t_pd* object, std::vector<Atom>&& list)
{
    auto record = takeSpareOutgoing();
    record.object = object;
    record.destination.clear();
    record.selector.assign ("list");
    record.list = std::move (list);
    queueOutgoing (std::move (record));
}

/*  A delivered record goes back to the queueing threads with the room of its
    texts and list: what they allocate is freed on their side, not on the
    thread that delivers, which is mostly the audio thread.
*/
Instance::dmessage Instance::takeSpareOutgoing()
{
    dmessage record;
    spareOutgoing.try_dequeue (record);
    return record;
}

// A record with room for the one atom of an object's value.
Instance::dmessage Instance::takeSpareValueRecord (t_pd* object)
{
    auto record = takeSpareOutgoing();
    record.object = object;
    record.destination.clear();
    record.selector.clear();
    record.list.resize (1);
    return record;
}

void Instance::queueOutgoing (dmessage&& record)
{
    outgoing.try_enqueue (std::move (record));
    processMessages();
}

void Instance::sendQueuedMessages (size_t maximumRecords)
{
    dmessage record;
    if (maximumRecords == 0 || ! outgoing.try_dequeue (record))
        return;

    const auto scope = makeCurrent();
    do
    {
        deliver (record);
        spareOutgoing.try_enqueue (std::move (record));
    }
    while (--maximumRecords > 0 && outgoing.try_dequeue (record));
}

void Instance::deliver (dmessage& record)
{
    if (record.object != nullptr && record.selector == "list")
    {
        const int count = fillAtomScratch (record.list);
        sys_lock();
        pd_list (record.object, &s_list, count, atomScratch.data());
        sys_unlock();
        return;
    }

    if (record.object != nullptr && ! record.list.empty())
    {
        const auto& value = record.list.front();
        sys_lock();
        if (value.isFloat())
            pd_float (record.object, value.value);
        else
            pd_symbol (record.object, gensym (value.symbol.c_str()));
        sys_unlock();
        return;
    }

    const int count = fillAtomScratch (record.list);
    libpd_message (record.destination.c_str(), record.selector.c_str(), count, atomScratch.data());
}

//==============================================================================
void Instance::dequeueMessages()
{
    message record;
    while (messages.try_dequeue (record))
    {
        if (record.selector == "bang")
            receiveBang (record.destination);
        else if (record.selector == "float")
            receiveFloat (record.destination, record.list.empty() ? 0.0f : record.list.front().value);
        else if (record.selector == "symbol")
            receiveSymbol (record.destination, record.list.empty() ? std::string() : record.list.front().symbol);
        else if (record.selector == "list")
            receiveList (record.destination, record.list);
        else
            receiveMessage (record.destination, record.selector, record.list);

        spareMessages.try_enqueue (std::move (record));
    }
}

// The queue is in time order, so the first event that leaves later holds back the rest.
void Instance::dequeueMidi (int numSamples)
{
    if (midi.peek() == nullptr)
        return;

    const auto scope = makeCurrent();
    while (const auto* event = midi.peek())
    {
        const auto sample = scheduler.hostSampleOf (event->time);

        if (sample >= numSamples)
            return;

        deliverMidi (*event, (int) std::max<int64_t> (0, sample));
        midi.pop();
    }
}

void Instance::dequeueAllMidiAt (int sample)
{
    midievent event;
    while (midi.try_dequeue (event))
        deliverMidi (event, sample);
}

void Instance::deliverMidi (const midievent& event, int sample)
{
    midiSample = sample;

    switch (event.kind)
    {
        case midievent::noteOn:          receiveNoteOn (event.a, event.b, event.c); break;
        case midievent::controlChange:   receiveControlChange (event.a, event.b, event.c); break;
        case midievent::programChange:   receiveProgramChange (event.a, event.b); break;
        case midievent::pitchBend:       receivePitchBend (event.a, event.b); break;
        case midievent::channelPressure: receiveAftertouch (event.a, event.b); break;
        case midievent::polyPressure:    receivePolyAftertouch (event.a, event.b, event.c); break;
        case midievent::midiByte:        receiveMidiByte (event.a, event.b); break;
        default: break;
    }
}

// A line is complete at a fragment that ends with a line feed; its trailing
// line feeds and blanks are dropped. A line still waiting for its end is kept
// for the next call, since the engine may be printing the rest right now.
void Instance::dequeuePrints()
{
    std::string fragment;
    while (prints.try_dequeue (fragment))
    {
        if (fragment.empty() || fragment.back() != '\n')
        {
            pendingPrintLine += fragment;
            continue;
        }

        const auto end = fragment.find_last_not_of ("\n ");
        pendingPrintLine.append (fragment, 0, end == std::string::npos ? 0 : end + 1);
        receivePrint (pendingPrintLine);
        pendingPrintLine.clear();
    }
}

//==============================================================================
// Atoms of other kinds become the float 0.
void Instance::convert (int argc, const t_atom* argv, std::vector<Atom>& list)
{
    list.resize (static_cast<size_t> (std::max (0, argc)));
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (argv[i].a_type == A_SYMBOL)
            list[i].setSymbol (atom_getsymbol (&argv[i])->s_name);
        else
            list[i].setFloat (argv[i].a_type == A_FLOAT ? atom_getfloat (&argv[i]) : 0.0f);
    }
}

/*  A record that has been handled comes back with the room of its texts and
    list, so that a patch that talks to the plug-in on every block makes the
    engine allocate nothing once it runs.
*/
template <typename FillList>
void Instance::queueMessage (const char* destination, const char* selector, FillList&& fillList)
{
    message record;
    spareMessages.try_dequeue (record);
    record.destination.assign (destination);
    record.selector.assign (selector);
    fillList (record.list);
    messages.try_enqueue (std::move (record));
}

void Instance::queueMidi (midievent::Kind kind, int a, int b, int c)
{
    midi.try_enqueue ({ kind, a, b, c, clock_getlogicaltime() });
}

static Instance& owning (void* owner)  { return *static_cast<Instance*> (owner); }

void Instance::callbackBang (void* owner, const char* recv)
{
    owning (owner).queueMessage (recv, "bang", [] (std::vector<Atom>& list) { list.clear(); });
}

void Instance::callbackFloat (void* owner, const char* recv, float f)
{
    owning (owner).queueMessage (recv, "float", [f] (std::vector<Atom>& list)
    {
        list.resize (1);
        list.front().setFloat (f);
    });
}

void Instance::callbackSymbol (void* owner, const char* recv, const char* symbol)
{
    owning (owner).queueMessage (recv, "symbol", [symbol] (std::vector<Atom>& list)
    {
        list.resize (1);
        list.front().setSymbol (symbol);
    });
}

void Instance::callbackList (void* owner, const char* recv, int argc, t_atom* argv)
{
    owning (owner).queueMessage (recv, "list", [argc, argv] (std::vector<Atom>& list) { convert (argc, argv, list); });
}

void Instance::callbackMessage (void* owner, const char* recv, const char* selector, int argc, t_atom* argv)
{
    owning (owner).queueMessage (recv, selector, [argc, argv] (std::vector<Atom>& list) { convert (argc, argv, list); });
}

void Instance::callbackNoteOn (void* owner, int channel, int pitch, int velocity)
{
    owning (owner).queueMidi (midievent::noteOn, channel, pitch, velocity);
}

void Instance::callbackControlChange (void* owner, int channel, int controller, int value)
{
    owning (owner).queueMidi (midievent::controlChange, channel, controller, value);
}

void Instance::callbackProgramChange (void* owner, int channel, int value)
{
    owning (owner).queueMidi (midievent::programChange, channel, value, 0);
}

void Instance::callbackPitchBend (void* owner, int channel, int value)
{
    owning (owner).queueMidi (midievent::pitchBend, channel, value, 0);
}

void Instance::callbackAftertouch (void* owner, int channel, int value)
{
    owning (owner).queueMidi (midievent::channelPressure, channel, value, 0);
}

void Instance::callbackPolyAftertouch (void* owner, int channel, int pitch, int value)
{
    owning (owner).queueMidi (midievent::polyPressure, channel, pitch, value);
}

void Instance::callbackMidiByte (void* owner, int port, int byte)
{
    owning (owner).queueMidi (midievent::midiByte, port, byte, 0);
}

void Instance::callbackPrint (void* owner, const char* text)
{
    owning (owner).prints.try_enqueue (std::string (text));
}

} // namespace pd
