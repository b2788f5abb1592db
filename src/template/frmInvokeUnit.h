#pragma once

#include "gui/FormHelpersUnit.h"

#include <memory>

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TInvocation;

// The modal dialog that asks for the values of a snippet's parameters, one at a time, with a live
// preview of the rendered text. It only changes Value and ValueSize of the invocation's parameters;
// the caller owns the invocation and renders it after OK.
class TfrmInvoke : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInvoke(QWidget* aParent = nullptr);

    TInvocation* Invocation() const { return fInvocation; }
    void SetInvocation(TInvocation* aValue) { fInvocation = aValue; }

    int ParmIndex() const { return fParmIndex; }
    int ParmCount() const { return fParmCount; }

    QWidget* pnlFooter;
    QPushButton* btnCancel;
    QPushButton* btnOk;
    QWidget* pnlMain;
    QWidget* pnlParameters;
    QLabel* lblStatus;
    QLineEdit* editValue;
    QWidget* pnlPreview;
    QPlainTextEdit* memoSnippet;

protected:
    bool event(QEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void FormActivate();
    void SetParmIndex(int aValue);
    void NextIndex();
    void PrevIndex();
    void ShowSnippet();
    void HighlightParameter();
    void ShowStatus();
    void editValueChange();
    bool editValueKeyDown(int aKey, Qt::KeyboardModifiers aShift);
    bool editValueKeyPress(QChar aKey);

    TInvocation* fInvocation = nullptr;
    int fParmCount = 0;
    int fParmIndex = 0;
    QStringList fPreviewLines; // the lines of the last render, as the preview shows them
    TFormActivation fActivation;
};

// A dialog built and laid out ahead, while the window waits for the user: Enter then only shows it,
// and what the toolkit prepares once per program (styles, fonts, text layout) is ready too.
std::unique_ptr<TfrmInvoke> PrepareInvokeDialog();
