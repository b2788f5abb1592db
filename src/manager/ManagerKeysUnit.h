#pragma once

#include <QChar>
#include <QString>
#include <Qt>

// The snippet manager's keyboard rules. Every control of the window and the window itself apply
// them, so that they work "anywhere on this form".

enum TManagerKeyAction : quint8 {
    mkNone,     // not ours: the control handles the key
    mkShowHelp, // F1
    mkSelectPrevious,
    mkSelectNext,
    mkSelectSearch, // focus and select the search box's text
    mkClearSearch,  // empty the search box and focus it
};

// The key-down rule for a key and its modifiers (ShiftState). Every action but mkNone consumes the key.
TManagerKeyAction ManagerKeyDown(int aKey, Qt::KeyboardModifiers aShift);

// The key-press rule for a typed character: "/" goes to the search box (mkSelectSearch), CR and LF
// are swallowed (true), anything else passes on.
struct TManagerKeyPress {
    TManagerKeyAction Action = mkNone;
    bool Consumed = false;
};
TManagerKeyPress ManagerKeyPress(QChar aKey);

// The row Up or Down moves the selection to, or -1 when it stays (at either end, or Up with nothing
// selected). aSelected is -1 when nothing is selected.
int ManagerKeyTargetRow(TManagerKeyAction aAction, int aSelected, int aRowCount);

// The text F1 shows: 31 lines, each ended by CR LF.
QString ManagerHelpText();
