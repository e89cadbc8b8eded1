/*
 * Sets up a resizable floating window with a native title bar, which closing takes off the desktop
 * without deleting it.
 */
#include "TarvelinEditorWindow.h"

TarvelinEditorWindow::TarvelinEditorWindow()
    : juce::DocumentWindow ({}, juce::Colours::lightgrey, juce::DocumentWindow::closeButton, false)
{
    setAlwaysOnTop (true);
    setUsingNativeTitleBar (true);
    setBounds (50, 50, 300, 370);
    setResizable (true, true);
    setDropShadowEnabled (true);
    // The window is not on the desktop yet, so this only lets it show once it is added.
    setVisible (true);
    setWantsKeyboardFocus (true);
}

void TarvelinEditorWindow::closeButtonPressed()
{
    removeFromDesktop();
}
