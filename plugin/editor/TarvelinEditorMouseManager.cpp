/*
 * Both edition calls go through one function, which wraps the state in a single float atom and
 * leaves it in the processor's message queue.
 */
#include "TarvelinEditorMouseManager.h"
#include "host/TarvelinAudioProcessor.h"

TarvelinEditorMouseManager::TarvelinEditorMouseManager (TarvelinAudioProcessor& processorToUse) noexcept
    : processor (processorToUse)
{
}

void TarvelinEditorMouseManager::startEdition()  { sendMouse (1.0f); }
void TarvelinEditorMouseManager::stopEdition()   { sendMouse (0.0f); }

void TarvelinEditorMouseManager::sendMouse (float state)
{
    processor.enqueueMessages ("gui", "mouse", { pd::Atom (state) });
}
