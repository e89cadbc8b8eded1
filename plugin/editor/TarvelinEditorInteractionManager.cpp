#include "TarvelinEditorInteractionManager.h"

TarvelinEditorInteractionManager::TarvelinEditorInteractionManager (TarvelinAudioProcessor& processor)
    : TarvelinEditorKeyManager (processor),
      TarvelinEditorMouseManager (processor),
      TarvelinEditorPanelManager (processor)
{
}
