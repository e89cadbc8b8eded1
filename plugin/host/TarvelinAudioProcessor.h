#pragma once

#include "BlockReports.h"
#include "EngineWork.h"
#include "ParameterSet.h"
#include "ProgramList.h"
#include "TarvelinBypassDelay.h"
#include "TarvelinConsole.h"
#include "TarvelinHostNotifier.h"
#include "configuration/TarvelinEnvironment.h"
#include "messages/MidiRoute.h"
#include "messages/PatchMessages.h"
#include "messages/Transport.h"
#include "patch/PatchLife.h"
#include "state/PatchState.h"
#include "state/TarvelinLoadReplay.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pd/GuiSnapshot.h>
#include <pd/Instance.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

/*  The plug-in as the host sees it: one engine instance running the patch
    beside the module, with the buses, parameters and programs that the
    configuration declares, and the console where problems are written.

    The processor answers the host and wires its parts together: the patch's
    life (PatchLife), the state (PatchState), the transport, MIDI both ways
    and the patch's messages to "tarvelin", the parameters and programs, and
    who may talk to the engine when (EngineWork).

    While the host processes in real time only the audio thread talks to the
    engine: other threads queue their messages for the next block, states are
    saved at the start of a block, and the editor reads what the block
    publishes. The pump delivers at once only while no block can run.
*/
class TarvelinAudioProcessor  : public juce::AudioProcessor,
                                public pd::Instance,
                                public TarvelinConsole<4>
{
public:
    using PanelRequest = tarvelin::PatchMessages::PanelRequest;

    /** The environment is the module's; tests give one of their own. It must
        outlive the processor.
    */
    explicit TarvelinAudioProcessor (const TarvelinEnvironment& environment);
    ~TarvelinAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void updateTrackProperties (const TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    //==============================================================================
    void receiveNoteOn (int channel, int pitch, int velocity) override;
    void receiveControlChange (int channel, int controller, int value) override;
    void receiveProgramChange (int channel, int program) override;
    void receivePitchBend (int channel, int value) override;
    void receiveAftertouch (int channel, int value) override;
    void receivePolyAftertouch (int channel, int pitch, int value) override;
    void receiveMidiByte (int port, int byte) override;
    void receivePrint (const std::string& line) override;
    void receiveMessage (const std::string& destination, const std::string& selector,
                         const std::vector<pd::Atom>& list) override;
    void processMessages() override;

    //==============================================================================
    /** Takes the oldest file panel the patch asked for; false when none waits. */
    bool dequeuePanelRequest (PanelRequest& request);

    /** What the editor shows of the patch, published by the engine's thread. */
    pd::GuiSnapshot& getGuiSnapshot() noexcept  { return patchLife.getGuiSnapshot(); }

    /** Opens the patch now, at the engine's rate, unless it is open: for an
        owner that talks to the patch before the host first prepares the
        plug-in (the editor and a save do so themselves). Not under the
        engine work lock.
    */
    void openPatch();

    /** Message thread. Opens the patch file again in a new engine instance and
        swaps it in; the configuration is not read again. */
    void reloadPatch();

    /** Message thread: takes the newest published values; when other threads
        have worked on the engine while no block can run, publishes them first.
    */
    void refreshGuiSnapshot();

    /** The configuration this plug-in was made from. */
    const TarvelinEnvironment& getEnvironment() const noexcept  { return environment; }

    juce::String getTrackName() const;
    juce::Colour getTrackColour() const;

    /** Calls the function with every processor of this module that exists now. */
    static void forEachLiveProcessor (const std::function<void (TarvelinAudioProcessor&)>& function);

    static constexpr auto version = "1.0.3";

private:
    static BusesProperties makeBusesProperties (const TarvelinEnvironment& environment);

    void prepareEngine (double sampleRate, int maximumBlockSize);
    void prepareBypassDelay();
    int clearOutputsWithoutInput (juce::AudioBuffer<float>& buffer);
    void deliverAtBlockStart (int numSamples);
    void logError (const std::string& text);

    //==============================================================================
    const TarvelinEnvironment& environment;
    TarvelinBypassDelay bypassDelay;
    juce::String trackName;
    juce::Colour trackColour;
    mutable std::mutex trackLock;   // the host writes the track's properties on its own threads

    tarvelin::EngineWork engineWork { *this, *this };
    TarvelinLoadReplay loadReplay;
    tarvelin::ProgramList programs { environment.programs, environment.programsNamed, *this, loadReplay };
    tarvelin::BlockReports blockReports { *this, hostNotifier, *this, environment.latency };
    tarvelin::ParameterSet parameters { *this, hostNotifier, *this };
    tarvelin::PatchState patchState { *this, engineWork, parameters, loadReplay, *this,
                                      [this] { patchLife.openEarly (tarvelin::PatchLife::Need::save); } };
    tarvelin::PatchMessages patchMessages { parameters, patchState, *this };
    tarvelin::Transport transport { *this };
    tarvelin::MidiRoute midiRoute { *this, environment, blockReports };

    // Near the end, so that it stops telling the host before what it reads goes.
    TarvelinHostNotifier hostNotifier { *this, [this] (int grownBlockSize, int delay) { blockReports.tellGrownDelay (grownBlockSize, delay); },
                                        [this] { blockReports.tellFaults(); } };

    // Last, so that it goes first, with the watcher that may reload.
    tarvelin::PatchLife patchLife { { *this, *this, *this, environment, engineWork, parameters, programs,
                                      patchState, loadReplay, midiRoute, hostNotifier } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinAudioProcessor)
};
