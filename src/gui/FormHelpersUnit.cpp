#include "gui/FormHelpersUnit.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

void CenterChildForm(const QWidget* aParentForm, QWidget* aChildForm) {
    const QRect parent = aParentForm->frameGeometry();
    const QRect child = aChildForm->frameGeometry();
    int left = parent.left() + parent.width() / 2 - child.width() / 2;
    if (left < 0)
        left = 0;
    int top = parent.top() + parent.height() / 2 - child.height() / 2;
    if (top < 0)
        top = 0;
    aChildForm->move(left, top);
    // Where the window system places windows itself (Wayland), naming the opener as the dialog's
    // parent window is what keeps the dialog over it; window managers also keep it above the opener.
    if (QWindow* parentWindow = aParentForm->window()->windowHandle()) {
        aChildForm->winId();
        aChildForm->windowHandle()->setTransientParent(parentWindow);
    }
}

bool TFormActivation::IsFormActivation(const QWidget* aForm, const QEvent* aEvent) {
    if (aEvent->type() == QEvent::WindowDeactivate) {
        // A window of the program taking over is either already active or, while the window
        // manager has yet to hand it the focus, the modal window just opened over this one.
        const QWidget* active = QApplication::activeWindow();
        const QWidget* modal = QApplication::activeModalWidget();
        fLostToAnotherProgram = (!active || active == aForm) && (!modal || modal == aForm);
        return false;
    }
    if (aEvent->type() != QEvent::WindowActivate)
        return false;
    const bool fromWithin = !fLostToAnotherProgram;
    fLostToAnotherProgram = false;
    return fromWithin;
}
