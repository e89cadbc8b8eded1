#pragma once

#include "TarvelinEditorKeyManager.h"
#include "TarvelinEditorMouseManager.h"
#include "TarvelinEditorPanelManager.h"

/*  The editor's traffic to the patch that is not the value of one object:
    keys, the start and end of editions, and the answers of file dialogs.
*/
class TarvelinEditorInteractionManager  : public TarvelinEditorKeyManager,
                                          public TarvelinEditorMouseManager,
                                          public TarvelinEditorPanelManager
{
public:
    explicit TarvelinEditorInteractionManager (TarvelinAudioProcessor& processor, FileDialog fileDialog = showNativeDialog);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinEditorInteractionManager)
};
