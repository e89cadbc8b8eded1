/*
 * Shows the processor's editor inside a window the host owns. Opening and closing each run as one
 * call on the message thread, made from the constructor and the destructor.
 */
#include "Lv2Editor.h"

#include "Lv2Features.h"
#include "Lv2MessageThread.h"
#include "host/TarvelinAudioProcessor.h"

namespace tarvelin
{

std::unique_ptr<Lv2Editor> Lv2Editor::create (TarvelinAudioProcessor& processor, const LV2_Feature* const* features)
{
    auto* parent = findLv2Feature<void> (features, LV2_UI__parent);

    if (parent == nullptr)
        return {};

    const auto* resize = findLv2Feature<const LV2UI_Resize> (features, LV2_UI__resize);
    // The constructor is private, so std::make_unique couldn't reach it.
    return std::unique_ptr<Lv2Editor> (new Lv2Editor (processor, parent, resize));
}

Lv2Editor::Lv2Editor (TarvelinAudioProcessor& processorToUse, void* parentWindow, const LV2UI_Resize* resize)
    : processor (processorToUse)
{
    // The lambda refers to this constructor's arguments, so the call must finish before it
    // returns.
    Lv2MessageThread::call ([&] { openOnMessageThread (parentWindow, resize); });
}

Lv2Editor::~Lv2Editor()
{
    Lv2MessageThread::call ([&] { closeOnMessageThread(); });
}

void Lv2Editor::openOnMessageThread (void* parentWindow, const LV2UI_Resize* resize)
{
    editor.reset (processor.createEditorIfNeeded());

    // The object still exists then, with a null widget.
    if (editor == nullptr)
        return;

    editor->setVisible (true);
    editor->addToDesktop (0, parentWindow);

    // The native window exists only after addToDesktop().
    if (auto* peer = editor->getPeer())
        widget = peer->getNativeHandle();

    if (resize != nullptr)
        resize->ui_resize (resize->handle, editor->getWidth(), editor->getHeight());
}

void Lv2Editor::closeOnMessageThread()
{
    editor.reset();
}

} // namespace tarvelin
