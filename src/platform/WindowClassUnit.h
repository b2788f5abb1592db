#pragma once

#include <QString>

class QWindow;

// Gives aWindow the X11 window class (WM_CLASS) aInstanceName / aClassName, by which window managers,
// desktops and a later launch recognise it. Call it before the window is first shown. Does nothing
// on other platforms.
void SetWindowClass(QWindow* aWindow, const QString& aInstanceName, const QString& aClassName);
