/*
 * Centres one window on another using outer frame sizes, clamping the result to non-negative
 * coordinates.
 */
#include "app/FormHelpersUnit.h"

#include <QWidget>

void CenterChildForm(const QWidget* aParentForm, QWidget* aChildForm) {
    const QRect parent = aParentForm->frameGeometry();
    const QRect child = aChildForm->frameGeometry();
    // For example, a parent at left 100 with width 800 and a child of width 300 gives 100 + 400 −
    // 150 = 350.
    int left = parent.left() + parent.width() / 2 - child.width() / 2;
    if (left < 0)
        left = 0;
    int top = parent.top() + parent.height() / 2 - child.height() / 2;
    if (top < 0)
        top = 0;
    aChildForm->move(left, top);
}
