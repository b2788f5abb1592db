/*
 * Shows a dialog that walks the user through a snippet's parameters one at a time, with a preview
 * of the rendered text. Activation reaches FormActivate, which either closes at once or selects
 * the first parameter. From then on, each change in the value field is written into every
 * occurrence sharing that parameter's key, the invocation is rendered again, and the current value
 * is highlighted in the preview. Tab and Shift+Tab, caught by an event filter on the value field,
 * cycle through the parameters. The dialog borrows the TInvocation given by SetInvocation and
 * changes only Value and ValueSize of its parameters.
 */
#include "template/frmInvokeUnit.h"

#include "core/TrimUnit.h"
#include "gui/StandardDialogsWidgets.h"
#include "template/InvocationUnit.h"

#include <limits>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Occurrences are the same parameter when their inner texts agree without surrounding white space
// (anything at or below a space) and without case.
QString ParameterKey(const QString& aName) {
    // Example: " Name " and "name" both give "name".
    return QLocale::system().toLower(TrimBlanks(aName));
}

// The preview's document has one character per line break where the rendered text has CR LF;
// aRenderedIndex counts the rendered text's characters.
int DocumentPosition(const QStringList& aLines, int aRenderedIndex) {
    int rendered = 0;
    int document = 0;
    // Keeps two running offsets. Each line adds its length to both, and the break after it adds 2
    // to the rendered count and 1 to the document one. Example: for "ab\r\ncd", rendered index 4
    // passes the first line (rendered 4, document 3) and lands in the second at 3 + 0 = 3, the "c"
    // of "ab\ncd".
    for (const QString& line : aLines) {
        const int length = int(line.size());
        if (aRenderedIndex <= rendered + length)
            return document + (aRenderedIndex - rendered);
        rendered += length + 2;
        document += length + 1;
        // In that example, index 3 (the LF) maps to 2, as index 2 (the CR) does: both halves of a
        // break land at the end of the line before it.
        if (aRenderedIndex < rendered) // inside a line break
            return document - 1;
    }
    // Past the last line, document - 1 is the length of the joined text, so the position is its
    // end. An empty list gives 0.
    return document > 0 ? document - 1 : 0;
}

} // namespace

TfrmInvoke::TfrmInvoke(QWidget* aParent) : QDialog(aParent) {
    setObjectName(QStringLiteral("frmInvoke"));
    setWindowTitle(QStringLiteral("Invoke Snippet"));
    QFont formFont = QApplication::font();
    formFont.setPointSize(9);
    setFont(formFont);

    pnlMain = new QWidget(this);
    pnlParameters = new QWidget(pnlMain);
    pnlParameters->setFixedHeight(57);
    lblStatus = new QLabel(QStringLiteral("(No Parameters)"), pnlParameters);
    // Parameter names go into this label; plain text keeps markup in a name from being rendered.
    lblStatus->setTextFormat(Qt::PlainText);
    editValue = new QLineEdit(pnlParameters);
    // A value is as long as the user makes it: the line edit would cut it at 32,767 characters.
    editValue->setMaxLength(std::numeric_limits<int>::max());
    auto* parametersLayout = new QVBoxLayout(pnlParameters);
    parametersLayout->setContentsMargins(8, 6, 8, 6);
    parametersLayout->addWidget(lblStatus);
    parametersLayout->addWidget(editValue);

    pnlPreview = new QWidget(pnlMain);
    memoSnippet = new QPlainTextEdit(pnlPreview);
    memoSnippet->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoSnippet->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoSnippet->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets Tab leave the preview instead of inserting a tab there.
    memoSnippet->setTabChangesFocus(true);
    // The highlight has to stay visible while the user types in the value field.
    QPalette memoPalette = memoSnippet->palette();
    memoPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         memoPalette.color(QPalette::Active, QPalette::Highlight));
    memoPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         memoPalette.color(QPalette::Active, QPalette::HighlightedText));
    memoSnippet->setPalette(memoPalette);
    auto* previewLayout = new QVBoxLayout(pnlPreview);
    previewLayout->setContentsMargins(8, 0, 8, 0);
    previewLayout->addWidget(memoSnippet);

    auto* mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(pnlParameters);
    // The preview takes whatever height the fixed parameter panel leaves.
    mainLayout->addWidget(pnlPreview, 1);

    pnlFooter = new QWidget(this);
    pnlFooter->setFixedHeight(41);
    btnOk = new QPushButton(QStringLiteral("&Ok"), pnlFooter);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), pnlFooter);
    btnOk->setDefault(true);
    auto* footerLayout = new QHBoxLayout(pnlFooter);
    footerLayout->setContentsMargins(8, 8, 8, 8);
    footerLayout->addStretch(1);
    footerLayout->addWidget(btnOk);
    footerLayout->addWidget(btnCancel);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(pnlMain, 1);
    formLayout->addWidget(pnlFooter);

    // Focus cycles Cancel, OK, value field, preview.
    setTabOrder(btnCancel, btnOk);
    setTabOrder(btnOk, editValue);
    setTabOrder(editValue, memoSnippet);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(editValue, &QLineEdit::textChanged, this, &TfrmInvoke::editValueChange);
    // Key presses in the value field and the preview pass through eventFilter before the widgets
    // see them.
    editValue->installEventFilter(this);
    memoSnippet->installEventFilter(this);

    resize(624, 441);
}

bool TfrmInvoke::event(QEvent* aEvent) {
    // The base class handles the event first, so FormActivate runs only after the dialog has
    // processed its own activation.
    const bool result = QDialog::event(aEvent);
    if (fActivation.IsFormActivation(this, aEvent))
        FormActivate();
    return result;
}

bool TfrmInvoke::eventFilter(QObject* aWatched, QEvent* aEvent) {
    if (aEvent->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(aEvent);
        if (aWatched == editValue) {
            // Tab and Backtab are consumed here, so they never move focus out of the value field.
            if (editValueKeyDown(keyEvent->key(), keyEvent->modifiers()))
                return true;
            // A tab that arrives by another key, such as Ctrl+I, is caught by its typed text.
            const bool typedTab =
                keyEvent->text() == QLatin1String("\t") ||
                (keyEvent->key() == Qt::Key_I && (keyEvent->modifiers() & Qt::ControlModifier));
            if (typedTab && editValueKeyPress(QChar(u'\t')))
                return true;
        } else if (aWatched == memoSnippet && keyEvent->key() == Qt::Key_Escape) {
            // The preview keeps Escape: it does not cancel the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(aWatched, aEvent);
}

void TfrmInvoke::FormActivate() {
    if (!fInvocation) {
        // With no invocation there is nothing to ask. With no parameters the dialog closes as
        // accepted, so the caller goes on at once.
        reject();
        return;
    }
    if (fInvocation->Parameters().isEmpty()) {
        accept();
        return;
    }
    setWindowTitle(QStringLiteral("Invoke Snippet - ") + fInvocation->SnippetName());
    // Fixed at activation; the wrap in NextIndex and PrevIndex depends on it.
    fParmCount = int(fInvocation->Parameters().size());
    SetParmIndex(0);
}

void TfrmInvoke::SetParmIndex(int aValue) {
    // Set before setText, because setText can raise textChanged, and editValueChange writes into
    // the parameter at fParmIndex and its twins.
    fParmIndex = aValue;
    editValue->setText(fInvocation->Parameters().at(fParmIndex).Value);
    ShowSnippet();
    ShowStatus();
    // Scrolls the preview to the selection that ShowSnippet just made.
    memoSnippet->ensureCursorVisible();
    editValue->setFocus();
    // Typing then replaces the current value instead of adding to it.
    editValue->selectAll();
}

void TfrmInvoke::NextIndex() {
    // Wraps: with 3 parameters, index 2 goes to 0. editValueKeyDown, the only caller of NextIndex
    // and PrevIndex, returns before calling them when fParmCount is 0, which keeps the modulo off
    // zero.
    SetParmIndex((fParmIndex + 1) % fParmCount);
}

void TfrmInvoke::PrevIndex() {
    SetParmIndex(fParmIndex - 1 < 0 ? fParmCount - 1 : fParmIndex - 1);
}

void TfrmInvoke::ShowSnippet() {
    // The preview joins the lines with LF. fPreviewLines is kept so that HighlightParameter can
    // map rendered positions onto the preview's document.
    fInvocation->RenderToList(fPreviewLines);
    memoSnippet->setPlainText(fPreviewLines.join(QChar(u'\n')));
    // Must follow setPlainText, which replaces the document and its cursor.
    HighlightParameter();
}

void TfrmInvoke::HighlightParameter() {
    const TInvocationParameter& parameter = fInvocation->Parameters().at(fParmIndex);
    // RenderedIndex was just rewritten by the render in ShowSnippet.
    const int start = DocumentPosition(fPreviewLines, parameter.RenderedIndex);
    const int end = DocumentPosition(fPreviewLines, parameter.RenderedIndex + parameter.ValueSize);
    QTextCursor cursor(memoSnippet->document());
    cursor.setPosition(start);
    // Anchored at the start, so the selection spans the value. An empty value gives an empty
    // selection at its place.
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    memoSnippet->setTextCursor(cursor);
}

void TfrmInvoke::ShowStatus() {
    // Example: "(2 of 5): " followed by the parameter's inner text as written.
    lblStatus->setText(QStringLiteral("(") + QString::number(fParmIndex + 1) + QStringLiteral(" of ") +
                       QString::number(fParmCount) + QStringLiteral("): ") +
                       fInvocation->Parameters().at(fParmIndex).OriginalValue);
}

void TfrmInvoke::editValueChange() {
    if (!fInvocation || fParmIndex < 0 || fParmIndex >= fInvocation->Parameters().size())
        return;
    QList<TInvocationParameter>& parameters = fInvocation->Parameters();
    // Occurrences whose keys match change together: "{{Name}}" and "{{ name }}" receive the same
    // value.
    const QString key = ParameterKey(parameters.at(fParmIndex).OriginalValue);
    const QString value = editValue->text();
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (ParameterKey(parameters.at(i).OriginalValue) != key)
            continue;
        // Copy, change and write back, as the list holds copies. ValueSize is set with Value
        // because rendered positions are computed from it.
        TInvocationParameter parameter = parameters.at(i);
        parameter.Value = value;
        parameter.ValueSize = int(value.size());
        parameters[i] = parameter;
    }
    // Re-renders so that the preview and the highlight follow each keystroke.
    ShowSnippet();
    ShowStatus();
}

bool TfrmInvoke::editValueKeyDown(int aKey, Qt::KeyboardModifiers aShift) {
    if (aKey != Qt::Key_Tab && aKey != Qt::Key_Backtab)
        return false;
    // Still consumed, so Tab never moves focus, even with nothing to cycle.
    if (!fInvocation || fParmCount == 0)
        return true;
    // Shift+Tab can arrive either as Backtab or as Tab with Shift held.
    if (aKey == Qt::Key_Backtab || (aShift & Qt::ShiftModifier))
        PrevIndex();
    else
        NextIndex();
    return true;
}

bool TfrmInvoke::editValueKeyPress(QChar aKey) {
    if (aKey != QChar(u'\t'))
        return false;
    // The tab goes into no value; the filter drops it, and a message saying TAB is shown instead.
    ShowStandardMessage(QStringLiteral("TAB"), this);
    return true;
}

std::unique_ptr<TfrmInvoke> PrepareInvokeDialog() {
    auto dialog = std::make_unique<TfrmInvoke>();
    // Style and layout geometry are computed now rather than at the first show.
    dialog->ensurePolished();
    dialog->layout()->activate();
    return dialog;
}
