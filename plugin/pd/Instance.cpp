#include "Instance.h"

#include "libpd_multi.h"

#include <z_libpd.h>

namespace pd
{

Instance::Instance()
    : engine (std::make_unique<Engine> (*this, lastGeneration, false))
{
}

Instance::~Instance() = default;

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
std::unique_ptr<Engine> Instance::createEngineBeside()
{
    auto beside = std::make_unique<Engine> (*this, ++lastGeneration, true);
    beside->bindLike (*engine);
    beside->prepareLike (*engine);
    return beside;
}

std::unique_ptr<Engine> Instance::swapEngine (std::unique_ptr<Engine> incoming) noexcept
{
    incoming->continueStreamOf (*engine);
    std::swap (engine, incoming);
    currentGeneration = engine->getGeneration();
    engine->sendToOwner();
    return incoming;
}

//==============================================================================
void Instance::enqueueMessages (const std::string& receiver, const std::string& selector, std::vector<Atom>&& list)
{
    auto record = takeSpareOutgoing();
    record.object = nullptr;
    record.destination.assign (receiver);
    record.selector.assign (selector);
    record.list = std::move (list);
    queueOutgoing (std::move (record));
}

void Instance::enqueueFloat (t_pd* object, float value, uint32_t generation)
{
    auto record = takeSpareValueRecord (object, generation);
    record.list.front().setFloat (value);
    queueOutgoing (std::move (record));
}

void Instance::enqueueSymbol (t_pd* object, const std::string& symbol, uint32_t generation)
{
    auto record = takeSpareValueRecord (object, generation);
    record.list.front().setSymbol (symbol.c_str());
    queueOutgoing (std::move (record));
}

// A list goes to the object whole, as its inlet would get it.
void Instance::enqueueList (t_pd* object, std::vector<Atom>&& list, uint32_t generation)
{
    auto record = takeSpareOutgoing();
    record.object = object;
    record.generation = generation;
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
Instance::dmessage Instance::takeSpareValueRecord (t_pd* object, uint32_t generation)
{
    auto record = takeSpareOutgoing();
    record.object = object;
    record.generation = generation;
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
        // A record for an object of a patch that is gone names nothing any more.
        if (record.object == nullptr || record.generation == engine->getGeneration())
            engine->deliver (record.object, record.destination, record.selector, record.list);

        spareOutgoing.try_enqueue (std::move (record));
    }
    while (--maximumRecords > 0 && outgoing.try_dequeue (record));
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
        const auto sample = engine->hostSampleOf (event->time);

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
        filePrintFragment (fragment);
}

void Instance::filePrintFragments (std::vector<std::string> fragments)
{
    for (const auto& fragment : fragments)
        filePrintFragment (fragment);
}

void Instance::filePrintFragment (const std::string& fragment)
{
    if (fragment.empty() || fragment.back() != '\n')
    {
        pendingPrintLine += fragment;
        return;
    }

    const auto end = fragment.find_last_not_of ("\n ");
    pendingPrintLine.append (fragment, 0, end == std::string::npos ? 0 : end + 1);
    receivePrint (pendingPrintLine);
    pendingPrintLine.clear();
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

} // namespace pd
