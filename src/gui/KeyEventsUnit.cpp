/*
 * Turns Qt key events into the two values the forms' key handlers use: the modifier set and the
 * typed character. It also makes a button's mnemonic click at once, by filtering that button's
 * shortcut events.
 */
#include "gui/KeyEventsUnit.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QShortcutEvent>

namespace {

class TImmediateMnemonic : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
        // An ambiguous shortcut, one letter shared by several buttons, is left to the button's own
        // handling.
        if (aEvent->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(aEvent)->isAmbiguous())
            return false;
        auto* button = static_cast<QAbstractButton*>(aWatched);
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        // Returning true consumes the event, so the button's own delayed click never runs.
        return true;
    }
};

} // namespace

Qt::KeyboardModifiers ShiftState(const QKeyEvent* aEvent) {
    return aEvent->modifiers() &
           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

QChar TypedCharacter(const QKeyEvent* aEvent) {
    switch (aEvent->key()) {
    case Qt::Key_Escape:
        return QChar(0x1B);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Tab:
        return QChar(u'\t');
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = ShiftState(aEvent);
    // Ctrl+C has key Key_C, so Key_C - Key_A + 1 gives 3, the control code of C; with Alt also
    // held, the key falls through to its text.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && aEvent->key() >= Qt::Key_A &&
        aEvent->key() <= Qt::Key_Z)
        return QChar(aEvent->key() - Qt::Key_A + 1);
    const QString text = aEvent->text();
    // A key that types nothing, such as a bare modifier or a function key, gives empty text and so
    // a null character.
    return text.isEmpty() ? QChar() : text.at(0);
}

void ClickOnMnemonicAtOnce(QAbstractButton* aButton) {
    aButton->installEventFilter(new TImmediateMnemonic(aButton));
}
