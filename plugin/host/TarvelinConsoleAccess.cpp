/*
 * Walks the live processors of the module to hand their console messages to a visitor, or to count
 * them and their open editors.
 */
#include "TarvelinConsoleAccess.h"
#include "TarvelinAudioProcessor.h"

void tarvelinVisitConsoles (TarvelinConsoleVisitor visitor, void* context)
{
    int instance = 0;

    TarvelinAudioProcessor::forEachLiveProcessor ([&] (TarvelinAudioProcessor& processor)
    {
        processor.dequeuePrints();
        const auto all = TarvelinConsoleLevel::all;

        // The count is taken afresh each round, as the log may change meanwhile; an index no
        // longer there gives an empty text at level 0.
        for (uint64_t i = 0; i < processor.getNumberOfMessages (all); ++i)
        {
            const auto message = processor.getMessage (all, i);
            // The text belongs to the local copy, so the pointer is good only during the call.
            visitor (context, instance, (int) message.level, message.text.c_str());
        }

        ++instance;
    });
}

void tarvelinCountLiveObjects (int* plugins, int* editors, int* windows)
{
    *plugins = *editors = 0;

    TarvelinAudioProcessor::forEachLiveProcessor ([&] (TarvelinAudioProcessor& processor)
    {
        ++*plugins;

        if (processor.getActiveEditor() != nullptr)
            ++*editors;
    });

    *windows = juce::ComponentPeer::getNumPeers();
}
