#pragma once

class QWidget;

// Places aChildForm so that its centre matches aParentForm's, but never left of or above the
// screen origin. Outer window sizes count; the child is moved, not shown. Called after a dialog is
// created and before it is shown modally.
void CenterChildForm(const QWidget* aParentForm, QWidget* aChildForm);
