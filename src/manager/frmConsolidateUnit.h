#pragma once

#include "core/SnippetUnit.h"
#include "manager/ManagerDialogsUnit.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QWidget;

// One pair of snippets with identical code, side by side: the user keeps both, the left or the right
// one. The side to be deleted is greyed.
class TfrmConsolidate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsolidate(QWidget* aParent = nullptr);

    void SetLeftSnippet(const TSnippet& aValue) { fLeftSnippet = aValue; }
    void SetRightSnippet(const TSnippet& aValue) { fRightSnippet = aValue; }
    TConsolidationSelection Selection() const;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;

private:
    void FormActivate();
    void SizePanes();
    void ShowKeptSides(bool aKeepLeft, bool aKeepRight);

    QRadioButton* radioKeepBoth;
    QRadioButton* radioKeepLeft;
    QRadioButton* radioKeepRight;
    QSplitter* Splitter1;
    QWidget* pnlLeft;
    QLabel* lblLeft;
    QLabel* lblRight;
    QPlainTextEdit* memoLeft;
    QPlainTextEdit* memoRight;
    QPushButton* btnOk;

    TSnippet fLeftSnippet;
    TSnippet fRightSnippet;
};
