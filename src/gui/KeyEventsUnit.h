#pragma once

#include <QChar>
#include <Qt>

class QKeyEvent;

// Our forms handle a key press in two steps, as the key-down and key-press handlers of the forms'
// rules: first the key with its modifiers, then the character it types.

// The modifiers that make a key combination: Shift, Ctrl, Alt and Meta. The keypad flag is left out,
// so that the keypad's Enter is the same key as Return.
Qt::KeyboardModifiers ShiftState(const QKeyEvent* aEvent);

// The character a key types, as the key-press handlers see it: Enter, Escape and Tab as their
// control characters, Ctrl plus a letter as the letter's control code, anything else as typed; a
// null character when the key types nothing.
QChar TypedCharacter(const QKeyEvent* aEvent);

inline bool IsEnterKey(int aKey) {
    return aKey == Qt::Key_Return || aKey == Qt::Key_Enter;
}

class QAbstractButton;

// Alt plus a button's underlined letter normally clicks it a moment later, after showing it pressed.
// An option chosen that way must count at once: the Enter that often follows within that moment would
// otherwise confirm the dialog with the old choice. With this, the letter clicks aButton immediately.
void ClickOnMnemonicAtOnce(QAbstractButton* aButton);
