/*
 * Constructs the key, mouse and panel managers around one processor, and moves the dialog function
 * on to the panel manager.
 */
#include "TarvelinEditorInteractionManager.h"

#include <utility>

TarvelinEditorInteractionManager::TarvelinEditorInteractionManager (TarvelinAudioProcessor& processor,
                                                                    FileDialog dialog)
    : TarvelinEditorKeyManager (processor),
      TarvelinEditorMouseManager (processor),
      TarvelinEditorPanelManager (processor, std::move (dialog))
{
}
