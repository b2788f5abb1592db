#pragma once

#include <QString>

// On X11 and Wayland the program that set the clipboard serves it: its text is gone once the
// program ends. Elsewhere (Windows, macOS, the headless platform) the system keeps it.

// Whether clipboard text lives only as long as this process serves it.
bool ClipboardNeedsOwner();

class QWindow;

// Puts aText on the system clipboard as Unicode text, replacing what was there. On Wayland the
// compositor takes clipboard text only from the window that has the keyboard focus, so when
// aOwnerWindow has just got it back (from a dialog closing over it) this waits a moment for that.
void PutTextOnClipboard(const QString& aText, QWindow* aOwnerWindow = nullptr);

// Returns once no other program can need this process for the clipboard any more: at once where
// the system keeps the clipboard or when this process owns none; otherwise when another program
// takes the clipboard over.
void ServeClipboardUntilTakenOver();
