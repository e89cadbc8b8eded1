#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

namespace tarvelin
{

/*  The host's transport as LV2 hosts give it: a time:Position object when
    something changes (or every block, in some hosts). What it said is kept
    between blocks and, while it plays, advanced by each block's length at its
    tempo and speed, so that the patch hears a transport at every block.
    Audio thread only.
*/
class Lv2PlayHead  : public juce::AudioPlayHead
{
public:
    explicit Lv2PlayHead (LV2_URID_Map& map);

    /** A time:Position object from the control port. */
    void read (const LV2_Atom_Object& position);

    /** After a block of this many samples at this rate. */
    void advance (int numSamples, double sampleRate);

    juce::Optional<PositionInfo> getPosition() const override;

private:
    struct Uris
    {
        LV2_URID atomFloat, atomDouble, atomInt, atomLong, position, bar, barBeat, beatUnit, beatsPerBar, beatsPerMinute, frame, speed;
    };

    static double readNumber (const Uris& uris, const LV2_Atom* atom, double otherwise);

    Uris uris;
    bool known = false;
    double bar = 0.0, barBeat = 0.0, beatUnit = 4.0, beatsPerBar = 4.0, beatsPerMinute = 120.0, speed = 0.0;
    int64_t frame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2PlayHead)
};

} // namespace tarvelin
