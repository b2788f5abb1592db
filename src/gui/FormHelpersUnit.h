#pragma once

class QWidget;

// Places aChildForm so that its centre matches aParentForm's, but never left of or above the
// screen origin, and makes aParentForm's window its parent window (transient parent). Outer window
// sizes count; the child is moved, not shown. Called after a dialog is created and before it is
// shown modally.
void CenterChildForm(const QWidget* aParentForm, QWidget* aChildForm);

class QEvent;

// A form's activation handler runs when the form becomes the program's active window: on first
// showing and when it takes over from another window of the program (a dialog or message box that
// closed). Coming back from another program is no such activation: a user who switched away to
// copy something returns to the form exactly as left.
class TFormActivation {
public:
    // Feed every event of aForm; true when aEvent is an activation its handler must see.
    bool IsFormActivation(const QWidget* aForm, const QEvent* aEvent);

private:
    bool fLostToAnotherProgram = false;
};
