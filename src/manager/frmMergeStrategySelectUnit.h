#pragma once

#include "core/CommonTypesUnit.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

// How an import treats snippets that exist on both sides with different code: keep the library's,
// take the file's, or ask for each one. A new dialog starts on asking.
class TfrmMergeStrategySelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMergeStrategySelect(QWidget* aParent = nullptr);

    TMergeStrategy ConflictBehavior() const { return GetConflictBehavior(); }
    TMergeStrategy GetConflictBehavior() const;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void FormActivate();
    void btnOkClick();

    QRadioButton* radioMine;
    QRadioButton* radioTheirs;
    QRadioButton* radioPrompt;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
