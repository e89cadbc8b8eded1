/*
 * Loads a processor with a stereo bus and one ranged parameter, prepares it, runs one block and
 * prints its console messages.
 */
#include "ProcessorFixture.h"

using Construction = ProcessorFixture;

TEST_F (Construction, Smoke)
{
    auto& p = load ("bus 2 2\nparam -name Gain -min 20 -max 20000\n");
    p.prepareToPlay (48000, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    for (auto& [level, text] : takeConsole())
        std::cout << level << " " << text << "\n";
}
