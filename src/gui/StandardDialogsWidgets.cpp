/*
 * Sends every standard box through one check. While a TStandardDialogsScript lives, the call
 * becomes a request that Take records and answers from the script's queue; otherwise the real Qt
 * dialog runs modally. Scripts stack through ActiveScript and fPrevious, so the newest live one
 * answers. Message and Yes/No boxes use a subclass that copies their whole content on Ctrl+C.
 */
#include "gui/StandardDialogsWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

TStandardDialogsScript*& ActiveScript() {
    // The pointer lives in a function-local static and is reached only through this reference, so
    // constructor and destructor can swap it in and out.
    static TStandardDialogsScript* script = nullptr;
    return script;
}

QWidget* OwnerOf(QWidget* aParent) {
    // With no parent and no active window, the box is shown without an owner.
    return aParent ? aParent : QApplication::activeWindow();
}

// A message box whose whole content Ctrl+C copies, as the system boxes of Windows do, so that an
// error can be pasted into a report.
class TCopyableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* aEvent) override {
        if (aEvent->matches(QKeySequence::Copy)) {
            const QString rule = QStringLiteral("---------------------------\n");
            QStringList buttonTexts;
            for (QAbstractButton* button : buttons())
                buttonTexts.append(button->text().remove(QChar(u'&')));
            // The copied text runs: rule, title, rule, message, rule, button captions three spaces
            // apart, rule.
            QGuiApplication::clipboard()->setText(
                rule + windowTitle() + QChar(u'\n') + rule + text() + QChar(u'\n') + rule +
                buttonTexts.join(QStringLiteral("   ")) + QChar(u'\n') + rule);
            // The copy key stops here; every other key gets the box's normal handling.
            return;
        }
        QMessageBox::keyPressEvent(aEvent);
    }
};

} // namespace

TStandardDialogsScript::TStandardDialogsScript() : fPrevious(ActiveScript()) {
    // The destructor puts back the previous script, so scripts must be destroyed in the reverse
    // order of their creation.
    ActiveScript() = this;
}

TStandardDialogsScript::~TStandardDialogsScript() {
    ActiveScript() = fPrevious;
}

void TStandardDialogsScript::Answer(bool aAccepted, const QString& aValue) {
    fAnswers.append(TStandardDialogAnswer{aAccepted, aValue});
}

QStringList TStandardDialogsScript::Messages() const {
    QStringList texts;
    for (const TStandardDialogRequest& request : fRequests)
        if (request.Kind == sdMessage)
            texts.append(request.Text);
    return texts;
}

TStandardDialogAnswer TStandardDialogsScript::Take(const TStandardDialogRequest& aRequest) {
    fRequests.append(aRequest);
    // Messages are recorded and accepted without using a queued answer, so queued answers stay for
    // the questions.
    if (aRequest.Kind == sdMessage)
        return TStandardDialogAnswer{true, QString()};
    if (fAnswers.isEmpty()) {
        ++fUnanswered;
        // A default answer: Accepted false and an empty Value, read as Cancel or No.
        return TStandardDialogAnswer{};
    }
    // Answers are used first in, first out. Answer(true, "x") then Answer(false) makes the first
    // question get "x" and the second Cancel.
    return fAnswers.takeFirst();
}

void ShowStandardMessage(const QString& aText, QWidget* aParent) {
    if (TStandardDialogsScript* script = ActiveScript()) {
        // Recorded with the title the real box would show; no window appears.
        script->Take(TStandardDialogRequest{sdMessage, QStringLiteral("Quillet"), aText, QString()});
        return;
    }
    TCopyableMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillet"), aText, QMessageBox::Ok,
                            OwnerOf(aParent));
    // Texts such as the search help hold tabs and quotes and must never be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool ConfirmYesNo(const QString& aText, const QString& aCaption, QWidget* aParent) {
    if (TStandardDialogsScript* script = ActiveScript())
        return script->Take(TStandardDialogRequest{sdConfirmation, aCaption, aText, QString()}).Accepted;
    TCopyableMessageBox box(QMessageBox::NoIcon, aCaption, aText, QMessageBox::Yes | QMessageBox::No,
                            OwnerOf(aParent));
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

bool InputText(const QString& aCaption, const QString& aPrompt, QString& aValue, QWidget* aParent) {
    if (TStandardDialogsScript* script = ActiveScript()) {
        const TStandardDialogAnswer answer =
            script->Take(TStandardDialogRequest{sdInput, aCaption, aPrompt, aValue});
        // On Cancel, aValue keeps its initial text, as on the real dialog's path below.
        if (answer.Accepted)
            aValue = answer.Value;
        return answer.Accepted;
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(OwnerOf(aParent), aCaption, aPrompt, QLineEdit::Normal, aValue, &ok);
    if (ok)
        aValue = text;
    return ok;
}

QString ChooseOpenFileName(const QString& aCaption, const QString& aFolder, const QString& aFilter,
                           QWidget* aParent) {
    if (TStandardDialogsScript* script = ActiveScript()) {
        const TStandardDialogAnswer answer =
            script->Take(TStandardDialogRequest{sdOpenFile, aCaption, aFilter, aFolder});
        // Cancel gives an empty string, the same as a cancelled real dialog.
        return answer.Accepted ? answer.Value : QString();
    }
    return QFileDialog::getOpenFileName(OwnerOf(aParent), aCaption, aFolder, aFilter);
}

QString ChooseFolder(const QString& aCaption, const QString& aFolder, QWidget* aParent) {
    if (TStandardDialogsScript* script = ActiveScript()) {
        const TStandardDialogAnswer answer =
            script->Take(TStandardDialogRequest{sdFolder, aCaption, QString(), aFolder});
        return answer.Accepted ? answer.Value : QString();
    }
    return QFileDialog::getExistingDirectory(OwnerOf(aParent), aCaption, aFolder);
}
