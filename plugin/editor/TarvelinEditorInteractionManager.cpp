#include "TarvelinEditorInteractionManager.h"

TarvelinEditorInteractionManager::TarvelinEditorInteractionManager (TarvelinAudioProcessor& processor,
                                                                    const TarvelinEnvironment& environment)
    : TarvelinEditorKeyManager (processor, environment),
      TarvelinEditorMouseManager (processor),
      TarvelinEditorPanelManager (processor)
{
}
