#include "TarvelinEditorInteractionManager.h"

#include <utility>

TarvelinEditorInteractionManager::TarvelinEditorInteractionManager (TarvelinAudioProcessor& processor,
                                                                    FileDialog fileDialog)
    : TarvelinEditorKeyManager (processor),
      TarvelinEditorMouseManager (processor),
      TarvelinEditorPanelManager (processor, std::move (fileDialog))
{
}
