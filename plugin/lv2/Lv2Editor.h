#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/ui/ui.h>

#include <memory>

class TarvelinAudioProcessor;

namespace tarvelin
{

/*  The plug-in's editor in an LV2 host's window (an X11 UI): the editor the
    VST3 host shows, made, embedded in the window the host gives (ui:parent)
    and deleted on JUCE's message thread (Lv2MessageThread), which draws it and
    takes its events; the host's own thread only waits for that. The host is
    told the editor's size when it can resize its window (ui:resize).
*/
class Lv2Editor
{
public:
    /** Null when the host gives no window to embed in. */
    static std::unique_ptr<Lv2Editor> create (TarvelinAudioProcessor& processor, const LV2_Feature* const* features);

    ~Lv2Editor();

    /** The editor's own X window, for the host. */
    LV2UI_Widget getWidget() const noexcept  { return widget; }

private:
    Lv2Editor (TarvelinAudioProcessor& processor, void* parentWindow, const LV2UI_Resize* resize);

    void openOnMessageThread (void* parentWindow, const LV2UI_Resize* resize);
    void closeOnMessageThread();

    TarvelinAudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    LV2UI_Widget widget = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2Editor)
};

} // namespace tarvelin
