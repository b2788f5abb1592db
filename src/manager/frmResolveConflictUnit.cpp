/*
 * Shows one snippet's two versions side by side and collects how to resolve them: keep Mine, keep
 * Theirs, rename either one, or use a text merged in KDiff3. The caller calls Reset, sets the
 * names, codes and ExistingNames, then shows the dialog. The first non-spontaneous show runs
 * FormActivate, which centres the splitter, checks Use Mine and fills both rename boxes from the
 * stored names. The five options sit in different containers, so MarkRadioButton keeps exactly one
 * checked. Ok, and closing too, test Choice with ConflictChoiceRefusal; while KDiff3 runs, the
 * dialog is disabled and closing is refused.
 */
#include "manager/frmResolveConflictUnit.h"

#include "gui/FormStyleWidgets.h"
#include "gui/KeyEventsUnit.h"
#include "gui/StandardDialogsWidgets.h"
#include "manager/Kdiff3Unit.h"

#include <exception>

#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Used as the splitter handle width, which CenterTheSplitter reads back through handleWidth when
// it splits the body.
constexpr int SPLITTER_WIDTH = 8;

QRadioButton* CreateOption(const QString& aCaption, const QString& aName, QWidget* aParent) {
    auto* option = new QRadioButton(aCaption, aParent);
    option->setObjectName(aName);
    // The options sit in different containers; MarkRadioButton keeps exactly one checked.
    option->setAutoExclusive(false);
    return option;
}

// The memo is read-only but selectable by mouse and keyboard, so its code can be copied; the event
// filter adds Ctrl+A and keeps Enter.
QPlainTextEdit* CreateMemo(const QString& aName, QWidget* aParent) {
    auto* memo = new QPlainTextEdit(aParent);
    memo->setObjectName(aName);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return memo;
}

// One side of the conflict: a bar with its option above its code.
QWidget* CreateSource(const QString& aName, const QString& aBarName, QRadioButton* aOption,
                      QPlainTextEdit* aMemo, QWidget* aParent) {
    auto* source = new QWidget(aParent);
    source->setObjectName(aName);
    auto* bar = new QWidget(source);
    bar->setObjectName(aBarName);
    // The option was created under the dialog, and here it moves into its own bar.
    aOption->setParent(bar);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->addWidget(aOption);
    aMemo->setParent(source);
    auto* layout = new QVBoxLayout(source);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(aMemo);
    return source;
}

} // namespace

TfrmResolveConflict::TfrmResolveConflict(QWidget* aParent) : QDialog(aParent) {
    setObjectName(QStringLiteral("frmResolveConflict"));
    setWindowTitle(QStringLiteral("Resolve Merge Conflict"));
    SetFormFontPixels(this, 12);
    setSizeGripEnabled(true);
    setMinimumSize(550, 400);

    auto* pnlHeader = new QWidget(this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    // The fixed height holds the 25-pixel header bar plus the two rename rows under it.
    pnlHeader->setFixedHeight(89);
    // The label stays empty until SetMineName gives it the snippet's name.
    lblSnippetName = CreateHeaderBar(QString(), QStringLiteral("lblSnippetName"), 25, pnlHeader);
    radioRenameMine =
        CreateOption(QStringLiteral("&Rename Mine"), QStringLiteral("radioRenameMine"), pnlHeader);
    txtRenameMine = new QLineEdit(pnlHeader);
    txtRenameMine->setObjectName(QStringLiteral("txtRenameMine"));
    btnResetMine = CreateButton(QStringLiteral("Reset Mine"), QStringLiteral("btnResetMine"), pnlHeader);
    radioRenameTheirs =
        CreateOption(QStringLiteral("Re&name Theirs"), QStringLiteral("radioRenameTheirs"), pnlHeader);
    txtRenameTheirs = new QLineEdit(pnlHeader);
    txtRenameTheirs->setObjectName(QStringLiteral("txtRenameTheirs"));
    btnResetTheirs =
        CreateButton(QStringLiteral("Reset Theirs"), QStringLiteral("btnResetTheirs"), pnlHeader);
    auto* renameLayout = new QGridLayout;
    renameLayout->setContentsMargins(8, 4, 8, 4);
    renameLayout->addWidget(radioRenameMine, 0, 0);
    renameLayout->addWidget(txtRenameMine, 0, 1);
    renameLayout->addWidget(btnResetMine, 0, 2);
    renameLayout->addWidget(radioRenameTheirs, 1, 0);
    renameLayout->addWidget(txtRenameTheirs, 1, 1);
    renameLayout->addWidget(btnResetTheirs, 1, 2);
    // Only the text column stretches, so the rename boxes take all the spare width.
    renameLayout->setColumnStretch(1, 1);
    auto* headerLayout = new QVBoxLayout(pnlHeader);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(lblSnippetName);
    headerLayout->addLayout(renameLayout);

    pnlBody = new QWidget(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    // Neither pane may collapse, so both versions always stay visible.
    Splitter1 = new QSplitter(Qt::Horizontal, pnlBody);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(SPLITTER_WIDTH);
    Splitter1->setChildrenCollapsible(false);
    // These start out under the dialog; CreateSource moves each option into a bar and each memo
    // into its source panel.
    radioUseMine = CreateOption(QStringLiteral("&1 Use Mine"), QStringLiteral("radioUseMine"), this);
    memoMine = CreateMemo(QStringLiteral("memoMine"), this);
    radioUseTheirs = CreateOption(QStringLiteral("&2 Use Theirs"), QStringLiteral("radioUseTheirs"), this);
    memoTheirs = CreateMemo(QStringLiteral("memoTheirs"), this);
    Splitter1->addWidget(CreateSource(QStringLiteral("pnlLeftSource"), QStringLiteral("pnlRenameMine"),
                                      radioUseMine, memoMine, Splitter1));
    Splitter1->addWidget(CreateSource(QStringLiteral("pnlRightSource"), QStringLiteral("pnlRenameTheirs"),
                                      radioUseTheirs, memoTheirs, Splitter1));
    auto* bodyLayout = new QVBoxLayout(pnlBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(Splitter1);

    auto* pnlFooter = new QWidget(this);
    pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
    pnlFooter->setFixedHeight(41);
    btnCompareInKdiff3 =
        CreateButton(QStringLiteral("&Compare in KDiff3"), QStringLiteral("btnCompareInKdiff3"), pnlFooter);
    btnMergeInKdiff3 =
        CreateButton(QStringLiteral("Merge in KDiff&3"), QStringLiteral("btnMergeInKdiff3"), pnlFooter);
    radioUseMerged = CreateOption(QStringLiteral("Use Merged"), QStringLiteral("radioUseMerged"), pnlFooter);
    // Despite the button's name, it only puts the merge result on the clipboard through
    // PreviewMergeResult.
    btnViewMerged =
        CreateButton(QStringLiteral("(Copy to Clipboard)"), QStringLiteral("btnViewMerged"), pnlFooter);
    btnOk = CreateButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"), pnlFooter);
    // Enter presses Ok, except in the memos, whose event filter swallows it.
    btnOk->setDefault(true);
    auto* footerLayout = new QHBoxLayout(pnlFooter);
    footerLayout->setContentsMargins(8, 8, 8, 8);
    footerLayout->addWidget(btnCompareInKdiff3);
    footerLayout->addWidget(btnMergeInKdiff3);
    footerLayout->addWidget(radioUseMerged);
    footerLayout->addWidget(btnViewMerged);
    footerLayout->addStretch();
    footerLayout->addWidget(btnOk);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(pnlHeader);
    formLayout->addWidget(pnlBody, 1);
    formLayout->addWidget(pnlFooter);
    resize(624, 441);

    SetTabOrder({radioRenameMine, txtRenameMine, btnResetMine, radioRenameTheirs, txtRenameTheirs,
                 btnResetTheirs, radioUseMine, memoMine, radioUseTheirs, memoTheirs, btnCompareInKdiff3,
                 btnMergeInKdiff3, radioUseMerged, btnViewMerged, btnOk});

    // Unchecking is not exclusive here, so a click on the checked option unchecks it;
    // MarkRadioButton then checks it again, which leaves exactly one option checked.
    for (QRadioButton* option :
         {radioUseMine, radioUseTheirs, radioRenameMine, radioRenameTheirs, radioUseMerged}) {
        ClickOnMnemonicAtOnce(option);
        connect(option, &QRadioButton::clicked, this, [this, option] { MarkRadioButton(option); });
    }
    memoMine->installEventFilter(this);
    memoTheirs->installEventFilter(this);
    // Reset Mine and Reset Theirs restore the names set through SetMineName and SetTheirsName,
    // undoing any typing.
    connect(btnResetMine, &QPushButton::clicked, this, [this] { txtRenameMine->setText(fMineName); });
    connect(btnResetTheirs, &QPushButton::clicked, this, [this] { txtRenameTheirs->setText(fTheirsName); });
    connect(btnCompareInKdiff3, &QPushButton::clicked, this, &TfrmResolveConflict::btnCompareInKdiff3Click);
    connect(btnMergeInKdiff3, &QPushButton::clicked, this, &TfrmResolveConflict::btnMergeInKdiff3Click);
    connect(btnViewMerged, &QPushButton::clicked, this, &TfrmResolveConflict::PreviewMergeResult);
    connect(btnOk, &QPushButton::clicked, this, &TfrmResolveConflict::btnOkClick);
    // Reset runs last, because it touches the memos and radio buttons built above.
    Reset();
}

// The names and ExistingNames are left as they are; the caller sets them before each conflict.
void TfrmResolveConflict::Reset() {
    SetMineCode(QString());
    SetTheirsCode(QString());
    fMergeResultCode.clear();
    fHasMergeResultCode = false;
    // Use Merged stays disabled until btnMergeInKdiff3Click stores a result.
    radioUseMerged->setEnabled(false);
    MarkRadioButton(radioUseMine);
}

// Mine's name is both the header text and the value that Reset Mine restores.
void TfrmResolveConflict::SetMineName(const QString& aValue) {
    lblSnippetName->setText(aValue);
    fMineName = aValue;
}

// Theirs' name is only stored; it reaches the rename box at the next FormActivate or on Reset
// Theirs.
void TfrmResolveConflict::SetTheirsName(const QString& aValue) {
    fTheirsName = aValue;
}

// The code is kept apart from the memo, because the KDiff3 calls read fMineCode and fTheirsCode.
void TfrmResolveConflict::SetMineCode(const QString& aValue) {
    fMineCode = aValue;
    memoMine->setPlainText(aValue);
}

void TfrmResolveConflict::SetTheirsCode(const QString& aValue) {
    fTheirsCode = aValue;
    memoTheirs->setPlainText(aValue);
}

// The options are tested in order; if none is checked, Option keeps TConflictChoice's default.
// Both rename texts and the merge result are copied whatever option is chosen.
TConflictChoice TfrmResolveConflict::Choice() const {
    TConflictChoice choice;
    if (radioUseMine->isChecked())
        choice.Option = coUseMine;
    else if (radioUseTheirs->isChecked())
        choice.Option = coUseTheirs;
    else if (radioRenameMine->isChecked())
        choice.Option = coRenameMine;
    else if (radioRenameTheirs->isChecked())
        choice.Option = coRenameTheirs;
    else if (radioUseMerged->isChecked())
        choice.Option = coUseMerged;
    choice.RenameMine = txtRenameMine->text();
    choice.RenameTheirs = txtRenameTheirs->text();
    choice.HasMergeResultCode = fHasMergeResultCode;
    choice.MergeResultCode = fMergeResultCode;
    return choice;
}

TPromptResult TfrmResolveConflict::GetPromptResult() const {
    return ConflictPromptResult(Choice());
}

// Every option except the given one is unchecked; a pointer that is not one of the five leaves all
// of them unchecked.
void TfrmResolveConflict::MarkRadioButton(QRadioButton* aSelectedRadioButton) {
    for (QRadioButton* option :
         {radioUseMine, radioUseTheirs, radioRenameMine, radioRenameTheirs, radioUseMerged})
        option->setChecked(option == aSelectedRadioButton);
}

// The right pane gets whatever remains after the left pane and the handle, so the two sizes plus
// the handle add up to the body's width.
void TfrmResolveConflict::CenterTheSplitter() {
    const int left = CenteredLeftPaneWidth(pnlBody->width(), Splitter1->handleWidth());
    Splitter1->setSizes({left, pnlBody->width() - Splitter1->handleWidth() - left});
}

// This copies the stored merge result as it is, whether or not a merge has run since Reset.
void TfrmResolveConflict::PreviewMergeResult() {
    QGuiApplication::clipboard()->setText(fMergeResultCode);
}

void TfrmResolveConflict::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    // Once per showing, before the first key: a message box or KDiff3 closing later activates the
    // dialog again, and the user's choice and typed names must survive that.
    if (!aEvent->spontaneous())
        FormActivate();
}

// Any earlier choice or typed name is discarded here: the dialog always opens on Use Mine, with
// the original names, and the focus on that option.
void TfrmResolveConflict::FormActivate() {
    CenterTheSplitter();
    MarkRadioButton(radioUseMine);
    txtRenameMine->setText(fMineName);
    txtRenameTheirs->setText(fTheirsName);
    radioUseMine->setFocus();
}

// The panes are re-centred on every resize, so a width the user dragged lasts only until the next
// resize.
void TfrmResolveConflict::resizeEvent(QResizeEvent* aEvent) {
    QDialog::resizeEvent(aEvent);
    CenterTheSplitter();
}

void TfrmResolveConflict::closeEvent(QCloseEvent* aEvent) {
    // The dialog is disabled while KDiff3 runs, but a close request still arrives; ignoring it
    // keeps the dialog open until WhileKdiff3Runs returns.
    if (fKdiff3Running) {
        aEvent->ignore();
        return;
    }
    // Closing answers like Ok, but never with an answer Ok would refuse: that one becomes Use Mine.
    if (!ConflictChoiceRefusal(Choice(), fExistingNames).isEmpty())
        MarkRadioButton(radioUseMine);
    QDialog::closeEvent(aEvent);
}

void TfrmResolveConflict::keyPressEvent(QKeyEvent* aEvent) {
    // There is no Cancel: Escape does not close the dialog behind the user's back.
    if (aEvent->key() == Qt::Key_Escape && ShiftState(aEvent) == Qt::NoModifier) {
        aEvent->accept();
        return;
    }
    QDialog::keyPressEvent(aEvent);
}

bool TfrmResolveConflict::eventFilter(QObject* aWatched, QEvent* aEvent) {
    if ((aWatched == memoMine || aWatched == memoTheirs) && aEvent->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<const QKeyEvent*>(aEvent);
        // Only the Control bit is tested, so Ctrl+A with Shift or Alt also selects all of the
        // memo's text.
        if ((ShiftState(keyEvent) & Qt::ControlModifier) && keyEvent->key() == Qt::Key_A) {
            static_cast<QPlainTextEdit*>(aWatched)->selectAll();
            return true;
        }
        // A memo keeps Enter, as a multi-line text does, instead of pressing Ok.
        if (IsEnterKey(keyEvent->key()))
            return true;
    }
    return QDialog::eventFilter(aWatched, aEvent);
}

// A refused choice shows its reason and leaves the dialog open for another choice. An exception
// thrown by the rules or by accept is shown as a form error instead of escaping the click.
void TfrmResolveConflict::btnOkClick() {
    try {
        const QString refusal = ConflictChoiceRefusal(Choice(), fExistingNames);
        if (!refusal.isEmpty()) {
            ShowStandardMessage(refusal, this);
            return;
        }
        accept();
    } catch (const std::exception& e) {
        ShowStandardMessage(QStringLiteral("There is an error on the form: ") + QString::fromUtf8(e.what()),
                            this);
    }
}

// TRestore's destructor re-enables the dialog, clears the flag and restores the focus even when
// aRun throws. The QPointer is null if the focused widget was destroyed in the meantime; focus is
// declared before restore, so the reference outlives it.
void TfrmResolveConflict::WhileKdiff3Runs(const std::function<void()>& aRun) {
    const QPointer<QWidget> focus = focusWidget();
    fKdiff3Running = true;
    setEnabled(false);
    struct TRestore {
        TfrmResolveConflict* Form;
        const QPointer<QWidget>& Focus;
        ~TRestore() {
            Form->setEnabled(true);
            Form->fKdiff3Running = false;
            if (Focus)
                Focus->setFocus();
        }
    } restore{this, focus};
    aRun();
}

// Compare only shows the difference; nothing from it is stored.
void TfrmResolveConflict::btnCompareInKdiff3Click() {
    const TStringOperationResult kdiff3 = FindKdiff3();
    if (!kdiff3.Successful) {
        ShowStandardMessage(kdiff3.ErrorMessage, this);
        return;
    }
    WhileKdiff3Runs([&] { CompareInKdiff3(kdiff3.Value, fMineCode, fTheirsCode, this); });
}

void TfrmResolveConflict::btnMergeInKdiff3Click() {
    const TStringOperationResult kdiff3 = FindKdiff3();
    if (!kdiff3.Successful) {
        ShowStandardMessage(kdiff3.ErrorMessage, this);
        return;
    }
    // An empty result leaves any earlier merge result and the current option as they were.
    std::optional<QString> merged;
    WhileKdiff3Runs([&] { merged = MergeInKdiff3(kdiff3.Value, fMineCode, fTheirsCode, this); });
    if (!merged)
        return;
    // A new merge replaces the old result, enables Use Merged and checks it.
    fMergeResultCode = *merged;
    fHasMergeResultCode = true;
    radioUseMerged->setEnabled(true);
    MarkRadioButton(radioUseMerged);
}
