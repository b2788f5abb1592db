#pragma once

#include <QString>

class QWindow;

// On Wayland a program gives one of its windows the keyboard only by showing the compositor an
// activation token, and a program in the background cannot get a token that counts for itself.
// So a later launch brings the running copy forward by handing it a token of its own.

// A token that lets another program of this session bring its window forward: the one this process
// was started with (launchers pass it in XDG_ACTIVATION_TOKEN; it is taken out of the environment),
// else a new one from the compositor. Empty outside a Wayland session, when the compositor offers
// no activation, or when it did not answer within aTimeoutMs.
QString TakeActivationToken(int aTimeoutMs);

// Asks for aWindow to get the keyboard, showing aToken to the compositor where that is the way to
// ask (Wayland); elsewhere, or without a token, as Qt asks by itself.
void RequestWindowActivation(QWindow* aWindow, const QString& aToken);

// Qt 6.4's Wayland plugin asks the compositor to activate the focus window whenever the focus moves
// inside the program, with a token it fetches first, so the request lands moments later. A dialog
// opened right after another closed (the snippet name box, then the code editor) has the keyboard
// by then and loses it to the window behind. The compositor gives a newly shown window the keyboard
// unasked, so on Wayland the program stops asking on every move of the focus. Call it once the
// application object exists.
void StopActivationOnFocusChange();
