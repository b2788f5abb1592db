#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Every standard box and file dialog of the program goes through these functions. A test answers
// them through a TStandardDialogsScript instead of racing a modal window; the program's own
// dialogs are not covered here.
//
// aParent is the window the box belongs to; without one the active window is taken.

// A plain message box titled "Quillet" with one OK button.
void ShowStandardMessage(const QString& aText, QWidget* aParent = nullptr);

// A Yes/No box with aCaption and no icon. True for Yes.
bool ConfirmYesNo(const QString& aText, const QString& aCaption, QWidget* aParent = nullptr);

// A one-line input box. True when confirmed; aValue holds the initial text and receives the answer.
bool InputText(const QString& aCaption, const QString& aPrompt, QString& aValue, QWidget* aParent = nullptr);

// The file-open dialog and its folder-picking mode. Empty when cancelled.
QString ChooseOpenFileName(const QString& aCaption, const QString& aFolder, const QString& aFilter,
                           QWidget* aParent = nullptr);
QString ChooseFolder(const QString& aCaption, const QString& aFolder, QWidget* aParent = nullptr);

enum TStandardDialogKind : quint8 { sdMessage, sdConfirmation, sdInput, sdOpenFile, sdFolder };

struct TStandardDialogRequest {
    TStandardDialogKind Kind = sdMessage;
    QString Caption;
    QString Text;  // message, question or prompt; the filter for a file dialog
    QString Value; // initial value: input text or folder
};

struct TStandardDialogAnswer {
    bool Accepted = false; // OK/Yes; false is Cancel/No
    QString Value;         // input text, file or folder
};

// While one lives, no standard box is shown: every call is recorded and answered from the queue.
// Messages have only an OK button and take no answer. A question that finds the queue empty is
// answered with Cancel/No and counted in Unanswered(), so a test notices a box it did not expect.
class TStandardDialogsScript {
public:
    TStandardDialogsScript();
    ~TStandardDialogsScript();
    TStandardDialogsScript(const TStandardDialogsScript&) = delete;
    TStandardDialogsScript& operator=(const TStandardDialogsScript&) = delete;

    void Answer(bool aAccepted, const QString& aValue = QString());

    const QList<TStandardDialogRequest>& Requests() const { return fRequests; }
    QStringList Messages() const; // texts of the message boxes, in order
    int Unanswered() const { return fUnanswered; }
    int Pending() const { return int(fAnswers.size()); }

    TStandardDialogAnswer Take(const TStandardDialogRequest& aRequest);

private:
    QList<TStandardDialogAnswer> fAnswers;
    QList<TStandardDialogRequest> fRequests;
    int fUnanswered = 0;
    TStandardDialogsScript* fPrevious = nullptr;
};
