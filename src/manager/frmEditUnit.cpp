#include "manager/frmEditUnit.h"

#include "gui/FormStyleWidgets.h"
#include "gui/KeyEventsUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>
#include <QVBoxLayout>

QString EditorText(const QPlainTextEdit* aEditor) {
    // The raw text keeps every character as typed; only the paragraph separators between the
    // editor's lines stand for line breaks.
    QString text = aEditor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

TfrmEdit::TfrmEdit(QWidget* aParent) : QDialog(aParent) {
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Edit Snippet"));
    SetFormFontPixels(this, 12);
    setSizeGripEnabled(true);

    lblManageSnippets =
        CreateHeaderBar(QStringLiteral("Editing - "), QStringLiteral("lblManageSnippets"), 20, this);

    auto* pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    memoCode = new QPlainTextEdit(pnlMain);
    memoCode->setObjectName(QStringLiteral("memoCode"));
    memoCode->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoCode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoCode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoCode->setTabChangesFocus(false);

    btnOk = CreateButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"), this);
    btnOk->setDefault(true);
    btnCancel = CreateButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this);
    QWidget* pnlFooter = CreateButtonFooter({btnOk, btnCancel}, pnlMain);

    auto* mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(memoCode);
    mainLayout->addWidget(pnlFooter);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(lblManageSnippets);
    formLayout->addWidget(pnlMain);

    resize(624, 441);
    SetTabOrder({btnCancel, memoCode, btnOk, btnCancel});
    btnCancel->setFocus();

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    memoCode->installEventFilter(this);
}

void TfrmEdit::SetHeading(const QString& aText) {
    lblManageSnippets->setText(aText);
}

void TfrmEdit::SetCode(const QString& aCode) {
    memoCode->setPlainText(aCode);
}

QString TfrmEdit::Code() const {
    return EditorText(memoCode);
}

void TfrmEdit::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    // Set up as the dialog is shown, before it takes any key: the window manager's activation comes
    // later, and keys typed meanwhile would be undone by a set-up run then. Nothing of ours opens over
    // this dialog, so it is shown and activated once.
    if (!aEvent->spontaneous())
        FormActivate();
}

void TfrmEdit::FormActivate() {
    memoCode->setFocus();
}

bool TfrmEdit::eventFilter(QObject* aWatched, QEvent* aEvent) {
    if (aWatched == memoCode && aEvent->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<const QKeyEvent*>(aEvent);
        // Ctrl+A selects everything, also with other modifiers held; the editor still sees the key.
        if ((ShiftState(keyEvent) & Qt::ControlModifier) && keyEvent->key() == Qt::Key_A)
            memoCode->selectAll();
    }
    return QDialog::eventFilter(aWatched, aEvent);
}
