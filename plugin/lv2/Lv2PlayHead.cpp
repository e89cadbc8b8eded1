/*
 * Keeps the host's last known transport and turns it into JUCE's position. Between the host's
 * messages, read's values are carried forward by advance, which must follow each stretch of audio
 * so that getPosition gives the start of the next one. Until a first message has been read there
 * is no position at all.
 */
#include "Lv2PlayHead.h"

#include <lv2/atom/util.h>
#include <lv2/time/time.h>

#include <cmath>

namespace tarvelin
{

Lv2PlayHead::Lv2PlayHead (LV2_URID_Map& map)
{
    const auto urid = [&map] (const char* uri) { return map.map (map.handle, uri); };
    // In the order of the members of Uris, which this fills by position.
    uris = { urid (LV2_ATOM__Float), urid (LV2_ATOM__Double), urid (LV2_ATOM__Int), urid (LV2_ATOM__Long),
             urid (LV2_TIME__Position), urid (LV2_TIME__bar), urid (LV2_TIME__barBeat), urid (LV2_TIME__beatUnit),
             urid (LV2_TIME__beatsPerBar), urid (LV2_TIME__beatsPerMinute), urid (LV2_TIME__frame), urid (LV2_TIME__speed) };
}

double Lv2PlayHead::readNumber (const Uris& u, const LV2_Atom* atom, double otherwise)
{
    if (atom == nullptr)
        return otherwise;

    if (atom->type == u.atomFloat)   return ((const LV2_Atom_Float*) atom)->body;
    if (atom->type == u.atomDouble)  return ((const LV2_Atom_Double*) atom)->body;
    if (atom->type == u.atomInt)     return ((const LV2_Atom_Int*) atom)->body;
    if (atom->type == u.atomLong)    return (double) ((const LV2_Atom_Long*) atom)->body;

    return otherwise;
}

// What the object leaves out stays as it was.
void Lv2PlayHead::read (const LV2_Atom_Object& position)
{
    const LV2_Atom *barAtom = nullptr, *barBeatAtom = nullptr, *beatUnitAtom = nullptr, *beatsPerBarAtom = nullptr,
                   *tempoAtom = nullptr, *frameAtom = nullptr, *speedAtom = nullptr;
    // The getter sets only the pointers of the keys it finds, so the others stay null and
    // readNumber keeps the old value.
    lv2_atom_object_get (&position, uris.bar, &barAtom, uris.barBeat, &barBeatAtom, uris.beatUnit, &beatUnitAtom,
                         uris.beatsPerBar, &beatsPerBarAtom, uris.beatsPerMinute, &tempoAtom, uris.frame, &frameAtom,
                         uris.speed, &speedAtom, 0);

    bar = readNumber (uris, barAtom, bar);
    barBeat = readNumber (uris, barBeatAtom, barBeat);
    // At least 1, as getPosition divides by the beat unit and advance by the beats per bar.
    beatUnit = std::max (1.0, readNumber (uris, beatUnitAtom, beatUnit));
    beatsPerBar = std::max (1.0, readNumber (uris, beatsPerBarAtom, beatsPerBar));
    beatsPerMinute = readNumber (uris, tempoAtom, beatsPerMinute);
    frame = (int64_t) readNumber (uris, frameAtom, (double) frame);
    speed = readNumber (uris, speedAtom, speed);
    known = true;
}

void Lv2PlayHead::advance (int numSamples, double sampleRate)
{
    if (! known || speed == 0.0 || sampleRate <= 0.0)
        return;

    frame += (int64_t) std::llround (numSamples * speed);
    // At 48000 Hz, 120 beats per minute and speed 1, 24000 samples add one beat.
    barBeat += numSamples * speed / sampleRate * beatsPerMinute / 60.0;

    // With 4 beats per bar, beat 4.5 becomes beat 0.5 of the next bar. The floor also serves a
    // negative speed: beat -0.5 becomes beat 3.5 of the bar before.
    if (const auto bars = std::floor (barBeat / beatsPerBar); bars != 0.0)
    {
        bar += bars;
        barBeat -= bars * beatsPerBar;
    }
}

// Positions in quarter notes, as JUCE's hosts give them: a beat is a 1/beatUnit note.
juce::Optional<juce::AudioPlayHead::PositionInfo> Lv2PlayHead::getPosition() const
{
    if (! known)
        return {};

    // In 6/8 a beat is 0.5 quarters: bar 2, beat 3 gives a bar start of 2 * 6 * 0.5 = 6 and a
    // position of (12 + 3) * 0.5 = 7.5. Earlier bars are all taken to have the present length.
    const auto quartersPerBeat = 4.0 / beatUnit;
    PositionInfo info;
    info.setIsPlaying (speed != 0.0);
    info.setBpm (beatsPerMinute * quartersPerBeat);
    info.setTimeSignature (TimeSignature { (int) beatsPerBar, (int) beatUnit });
    info.setPpqPositionOfLastBarStart (bar * beatsPerBar * quartersPerBeat);
    info.setPpqPosition ((bar * beatsPerBar + barBeat) * quartersPerBeat);
    info.setTimeInSamples (frame);
    return info;
}

} // namespace tarvelin
