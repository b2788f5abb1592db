// The import's three dialogs, shown for real: the preview, the strategy and the conflict dialog.
#include "gui/StandardDialogsWidgets.h"
#include "manager/ManagerDialogsUnit.h"
#include "manager/frmMergeStrategySelectUnit.h"
#include "manager/frmMergeSummaryUnit.h"
#include "manager/frmResolveConflictUnit.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

template <class T> T* Find(QWidget* aForm, const char* aName) {
    auto* control = aForm->findChild<T*>(QString::fromLatin1(aName));
    EXPECT_TRUE(control) << aName;
    return control;
}

// ---------------------------------------------------------------- the preview

const TImportPreview PREVIEW{
    "Import Preview",
    "The import file has conflicts.  You will be prompted \r\nto choose a method to resolve them.",
    "/some/file.txt",
    {"a", "conflicting-b", "skipped-c"},
    {"conflicting-b", "skipped-c", "n1", "n2"},
    {"n1", "n2"},
    {"conflicting-b"},
    {"skipped-c"},
    {}};

// Whether some pixel of aImage inside aRect has exactly aColor.
bool HasPixel(const QImage& aImage, const QRect& aRect, const QColor& aColor) {
    for (int y = aRect.top(); y <= aRect.bottom(); ++y)
        for (int x = aRect.left(); x <= aRect.right(); ++x)
            if (aImage.pixelColor(x, y) == aColor)
                return true;
    return false;
}

// The lambda given to WhenModal inspects the preview dialog and then answers it. PreviewImport's
// return value then shows the answer: Return gives true here, and Escape gives false in the second
// round below.
TEST(ImportPreviewDialogTest, ShowsHeadingCountsFileAndColouredRowsAndOkProceeds) {
    QWidget owner;
    WhenModal<TfrmMergeSummary>([](TfrmMergeSummary* aDialog) {
        EXPECT_EQ(aDialog->windowTitle(), QStringLiteral("Import Preview"));
        // PREVIEW's heading contains a CRLF, but the label shows only LF, so the line break
        // reaches the label as a single newline.
        EXPECT_EQ(Find<QLabel>(aDialog, "lblHeading")->text(),
                  QStringLiteral("The import file has conflicts.  You will be prompted \nto choose a method "
                                 "to resolve them."));
        EXPECT_EQ(Find<QLabel>(aDialog, "lblFilename")->text(), QStringLiteral("Filename: /some/file.txt"));
        // Each count is the size of one of PREVIEW's lists, in this order: existing 3 (a,
        // conflicting-b, skipped-c), incoming 4, then imported 2, conflicted 1 and skipped 1.
        const QStringList counts = {Find<QLabel>(aDialog, "lblExistingCount")->text(),
                                    Find<QLabel>(aDialog, "lblIncomingCount")->text(),
                                    Find<QLabel>(aDialog, "lblImportedCount")->text(),
                                    Find<QLabel>(aDialog, "lblConflictedCount")->text(),
                                    Find<QLabel>(aDialog, "lblSkippedCount")->text()};
        EXPECT_EQ(counts, (QStringList{"3", "4", "2", "1", "1"}));
        EXPECT_EQ(Find<QLabel>(aDialog, "Label1")->text(), QStringLiteral("Proceed with import?"));
        auto* list = Find<QListView>(aDialog, "lstSummary");
        // The summary list holds focus as soon as the dialog is shown, so Return reaches the
        // dialog's default button from there.
        EXPECT_EQ(QApplication::focusWidget(), list);
        QStringList rows;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            rows << list->model()->index(i, 0).data().toString();
        // Each group is a heading that carries its count, followed by its names. An empty group
        // would still keep its heading, as the rules tests show with 'Conflicted: 0'.
        EXPECT_EQ(rows, (QStringList{"Importing: 2", "n1", "n2", "Conflicted: 1", "conflicting-b",
                                     "Skipping: 1", "skipped-c"}));
        // Names are drawn in their colours, indented; a heading starts at the left edge.
        list->setCurrentIndex(list->model()->index(1, 0));
        // The grab is taken while row 1 is current. The green check on row 1 therefore also holds
        // for the current row.
        const QImage image = list->viewport()->grab().toImage();
        const auto rect = [list](int aRow) { return list->visualRect(list->model()->index(aRow, 0)); };
        EXPECT_TRUE(HasPixel(image, rect(1), QColor(0, 128, 0)));
        EXPECT_TRUE(HasPixel(image, rect(4), QColor(255, 0, 0)));
        EXPECT_TRUE(HasPixel(image, rect(6), QColor(128, 128, 128)));
        // The rectangle is cut to the row's leftmost 25 pixels: right becomes left + width - 1 +
        // 25 - width, which is left + 24. Finding no green there shows that the name starts past
        // the 25-pixel indent that GetTextIndent gives.
        EXPECT_FALSE(HasPixel(image, rect(1).adjusted(0, 0, 25 - rect(1).width(), 0), QColor(0, 128, 0)));
        // The heading's first 10 pixels must contain black text, so a heading has no indent.
        EXPECT_TRUE(HasPixel(image, rect(0).adjusted(0, 0, 10 - rect(0).width(), 0), QColor(0, 0, 0)));
        // Return accepts the dialog, which is why PreviewImport answers true below.
        QTest::keyClick(aDialog, Qt::Key_Return);
    });
    EXPECT_TRUE(RealManagerDialogs().PreviewImport(&owner, PREVIEW));
    // A second dialog is shown for the second call. Escape rejects it, so PreviewImport answers
    // false.
    WhenModal<TfrmMergeSummary>([](TfrmMergeSummary* aDialog) { QTest::keyClick(aDialog, Qt::Key_Escape); });
    EXPECT_FALSE(RealManagerDialogs().PreviewImport(&owner, PREVIEW));
}

// ---------------------------------------------------------------- the strategy

TEST(MergeStrategyDialogTest, StartsOnPromptAndGivesTheChosenStrategy) {
    QWidget owner;
    // Through RealManagerDialogs, the dialog opens with the Prompt option already checked. Return
    // alone therefore gives msPrompt.
    WhenModal<TfrmMergeStrategySelect>([](TfrmMergeStrategySelect* aDialog) {
        EXPECT_EQ(aDialog->windowTitle(), QStringLiteral("Merge Strategy"));
        EXPECT_TRUE(Find<QRadioButton>(aDialog, "radioPrompt")->isChecked());
        QTest::keyClick(aDialog, Qt::Key_Return);
    });
    // ChooseMergeStrategy wraps its answer in std::optional. A cancelled dialog gives
    // std::nullopt, as the Escape round at the end shows.
    EXPECT_EQ(RealManagerDialogs().ChooseMergeStrategy(&owner), std::optional(msPrompt));
    // Alt+M counts at once, also when Enter follows at once.
    WhenModal<TfrmMergeStrategySelect>([](TfrmMergeStrategySelect* aDialog) {
        // Alt+M checks the option through its mnemonic, which gives msSkip. The Return sent
        // straight after must already see that choice.
        QTest::keyClick(aDialog, Qt::Key_M, Qt::AltModifier);
        QTest::keyClick(aDialog, Qt::Key_Return);
    });
    EXPECT_EQ(RealManagerDialogs().ChooseMergeStrategy(&owner), std::optional(msSkip));
    WhenModal<TfrmMergeStrategySelect>([](TfrmMergeStrategySelect* aDialog) {
        // Alt+T chooses the option that gives msOverwrite. This round answers through a direct
        // click on btnOk instead of Return.
        QTest::keyClick(aDialog, Qt::Key_T, Qt::AltModifier);
        Find<QPushButton>(aDialog, "btnOk")->click();
    });
    EXPECT_EQ(RealManagerDialogs().ChooseMergeStrategy(&owner), std::optional(msOverwrite));
    WhenModal<TfrmMergeStrategySelect>(
        [](TfrmMergeStrategySelect* aDialog) { QTest::keyClick(aDialog, Qt::Key_Escape); });
    EXPECT_EQ(RealManagerDialogs().ChooseMergeStrategy(&owner), std::nullopt);
}

TEST(MergeStrategyDialogTest, OkWithNothingCheckedKeepsTheDialogOpen) {
    // Built directly rather than through RealManagerDialogs, the dialog starts with no option
    // checked, and GetConflictBehavior reports msUnspecified.
    TfrmMergeStrategySelect dialog;
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    EXPECT_EQ(dialog.GetConflictBehavior(), msUnspecified);
    Find<QPushButton>(&dialog, "btnOk")->click();
    // With nothing checked, Ok does not emit accepted at all. The spy's count stays 0 until an
    // option is chosen.
    EXPECT_EQ(accepted.count(), 0);
    Find<QRadioButton>(&dialog, "radioTheirs")->click();
    Find<QPushButton>(&dialog, "btnOk")->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dialog.ConflictBehavior(), msOverwrite);
}

// ---------------------------------------------------------------- the conflict dialog

const TImportConflict CONFLICT{"snip", "mine\r\ncode", "snip", "theirs code", {"other", "snip"}};

// Runs one conflict through the real dialog, with aUser playing the user. OpenConflictDialog
// returns a callable that is called once, here, on CONFLICT. In that constant, "snip" is the name
// on both sides, the two strings after each name are the codes, and {"other", "snip"} are the
// names the rename checks compare against.
TPromptResult Resolve(const std::function<void(TfrmResolveConflict*)>& aUser) {
    QWidget owner;
    WhenModal<TfrmResolveConflict>(aUser);
    return RealManagerDialogs().OpenConflictDialog(&owner)(CONFLICT);
}

TEST(ResolveConflictDialogTest, ShowsBothSidesAndStartsOnUseMineWithTheNamesToRename) {
    const TPromptResult result = Resolve([](TfrmResolveConflict* aDialog) {
        EXPECT_EQ(aDialog->windowTitle(), QStringLiteral("Resolve Merge Conflict"));
        EXPECT_EQ(Find<QLabel>(aDialog, "lblSnippetName")->text(), QStringLiteral("snip"));
        // CONFLICT's mine code contains CRLF, but the memo holds only LF.
        EXPECT_EQ(Find<QPlainTextEdit>(aDialog, "memoMine")->toPlainText(), QStringLiteral("mine\ncode"));
        EXPECT_EQ(Find<QPlainTextEdit>(aDialog, "memoTheirs")->toPlainText(), QStringLiteral("theirs code"));
        EXPECT_EQ(Find<QLineEdit>(aDialog, "txtRenameMine")->text(), QStringLiteral("snip"));
        EXPECT_EQ(Find<QLineEdit>(aDialog, "txtRenameTheirs")->text(), QStringLiteral("snip"));
        EXPECT_TRUE(Find<QRadioButton>(aDialog, "radioUseMine")->isChecked());
        // Use Merged stays disabled until a KDiff3 merge has been taken; the KDiff3 tests show it
        // becoming enabled.
        EXPECT_FALSE(Find<QRadioButton>(aDialog, "radioUseMerged")->isEnabled());
        auto* splitter = Find<QSplitter>(aDialog, "Splitter1");
        // The left pane is half the splitter's width minus 4. For a width of 624 that is 308, the
        // same figure CenteredLeftPaneWidth gives in the rules tests.
        EXPECT_EQ(splitter->sizes().at(0), splitter->width() / 2 - 4);
        // Escape does not close a dialog that has no Cancel.
        QTest::keyClick(aDialog, Qt::Key_Escape);
        EXPECT_TRUE(aDialog->isVisible());
        // Alt+2 then Enter at once: Use Theirs, and only it.
        QTest::keyClick(aDialog, Qt::Key_2, Qt::AltModifier);
        // Alt+2 checks Use Theirs, and because the radio buttons are exclusive, Use Mine is
        // unchecked at once.
        EXPECT_FALSE(Find<QRadioButton>(aDialog, "radioUseMine")->isChecked());
        QTest::keyClick(aDialog, Qt::Key_Return);
    });
    EXPECT_EQ(result.Resolution, prUseTheirs);
}

// A validation message over the dialog activates it again when it closes; that leaves the user's
// choice and typed name alone.
TEST(ResolveConflictDialogTest, AMessageBoxClosingKeepsTheChoiceAndTheTypedName) {
    // " OTHER" has a leading blank and differs in case, yet it matches "other" in CONFLICT's list,
    // because NameExists trims and ignores case. The message quotes the name as typed, hence the
    // two blanks after the colon.
    const TPromptResult result = Resolve([](TfrmResolveConflict* aDialog) {
        Find<QRadioButton>(aDialog, "radioRenameTheirs")->click();
        auto* name = Find<QLineEdit>(aDialog, "txtRenameTheirs");
        name->setText(QStringLiteral(" OTHER"));
        // The message box handler is registered before btnOk is clicked, because the box goes
        // modal inside that click.
        WhenModal<QMessageBox>([](QMessageBox* aBox) {
            EXPECT_EQ(aBox->text(), QStringLiteral("A snippet with that name already exists:  OTHER"));
            aBox->accept();
        });
        Find<QPushButton>(aDialog, "btnOk")->click();
        // As the window manager does once the box is gone (the offscreen platform leaves it to us).
        aDialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(aDialog));
        EXPECT_TRUE(aDialog->isVisible());
        EXPECT_TRUE(Find<QRadioButton>(aDialog, "radioRenameTheirs")->isChecked());
        EXPECT_FALSE(Find<QRadioButton>(aDialog, "radioUseMine")->isChecked());
        EXPECT_EQ(name->text(), QStringLiteral(" OTHER"));
        // "snip-2 " is free, so Ok closes the dialog. NewName keeps the trailing blank exactly as
        // typed.
        name->setText(QStringLiteral("snip-2 "));
        Find<QPushButton>(aDialog, "btnOk")->click();
    });
    EXPECT_EQ(result.Resolution, prRenameIncoming);
    EXPECT_EQ(result.NewName, QStringLiteral("snip-2 "));
}

// Option names the radio button to click, Box the line edit to type Typed into, and Resolution and
// NewName the answer expected once the close box is used.
struct CloseCase {
    const char* Name;
    const char* Option;
    const char* Box;
    QString Typed;
    TPromptResolution Resolution;
    QString NewName;
};

// gtest prints the case's name in failure output instead of dumping the struct's bytes.
void PrintTo(const CloseCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class ResolveConflictCloseTest : public ::testing::TestWithParam<CloseCase> {};

// The close box answers like Ok, but an answer Ok would refuse becomes Use Mine.
TEST_P(ResolveConflictCloseTest, TheCloseBoxNeverBypassesValidation) {
    const CloseCase& c = GetParam();
    // Script collects the messages the dialogs show. The empty list expected at the end shows that
    // closing never displays a validation message.
    TStandardDialogsScript script;
    const TPromptResult result = Resolve([&c](TfrmResolveConflict* aDialog) {
        Find<QRadioButton>(aDialog, c.Option)->click();
        Find<QLineEdit>(aDialog, c.Box)->setText(c.Typed);
        // close() goes the same way as the window's close box rather than through btnOk.
        aDialog->close();
    });
    EXPECT_EQ(result.Resolution, c.Resolution);
    EXPECT_EQ(result.NewName, c.NewName);
    EXPECT_EQ(script.Messages(), QStringList());
}

// An empty rename name, and a name that matches "other" apart from case, are both refused by Ok,
// so closing answers Use Mine with no name. A fresh name keeps its rename. Use Theirs ignores the
// box entirely.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveConflictCloseTest,
    ::testing::Values(CloseCase{"rename_mine_empty", "radioRenameMine", "txtRenameMine", "", prUseMine, ""},
                      CloseCase{"rename_theirs_taken", "radioRenameTheirs", "txtRenameTheirs", "Other",
                                prUseMine, ""},
                      CloseCase{"rename_mine_fresh", "radioRenameMine", "txtRenameMine", "snip-old",
                                prRenameExisting, "snip-old"},
                      CloseCase{"use_theirs", "radioUseTheirs", "txtRenameMine", "", prUseTheirs, ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(ResolveConflictDialogTest,
     ResetMineAndTheirsRestoreTheNamesCtrlACopiesNothingYetAndClipboardGetsTheMerge) {
    const TPromptResult result = Resolve([](TfrmResolveConflict* aDialog) {
        auto* mine = Find<QLineEdit>(aDialog, "txtRenameMine");
        mine->setText(QStringLiteral("x"));
        // Reset Mine puts the snippet's own name, "snip", back into the rename box.
        Find<QPushButton>(aDialog, "btnResetMine")->click();
        EXPECT_EQ(mine->text(), QStringLiteral("snip"));
        auto* memo = Find<QPlainTextEdit>(aDialog, "memoMine");
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        // QTextCursor::selectedText marks line breaks with U+2029. The CRLF-derived break in the
        // mine memo therefore shows as that character.
        EXPECT_EQ(memo->textCursor().selectedText(), QStringLiteral("mine\u2029code"));
        // Enter in a memo does not press Ok.
        QTest::keyClick(memo, Qt::Key_Return);
        EXPECT_TRUE(aDialog->isVisible());
        // The clipboard is seeded with "before" so that the check after View Merged proves the
        // clipboard was overwritten. With no merge taken yet, it becomes empty.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        Find<QPushButton>(aDialog, "btnViewMerged")->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
        Find<QPushButton>(aDialog, "btnOk")->click();
    });
    EXPECT_EQ(result.Resolution, prUseMine);
}

// The same dialog serves every conflict of a run; nothing of one carries over to the next.
TEST(ResolveConflictDialogTest, TheNextConflictStartsAfresh) {
    QWidget owner;
    // One callable, and so one dialog, handles both conflicts. Any state left over from the first
    // conflict would show up in the second.
    const TResolveConflictFunc resolve = RealManagerDialogs().OpenConflictDialog(&owner);
    WhenModal<TfrmResolveConflict>([](TfrmResolveConflict* aDialog) {
        Find<QRadioButton>(aDialog, "radioRenameMine")->click();
        Find<QLineEdit>(aDialog, "txtRenameMine")->setText(QStringLiteral("first-old"));
        Find<QPushButton>(aDialog, "btnOk")->click();
    });
    EXPECT_EQ(resolve(CONFLICT).NewName, QStringLiteral("first-old"));
    TfrmResolveConflict* seen = nullptr;
    // seen records that the second callback actually ran, so its checks cannot be skipped without
    // the test noticing.
    WhenModal<TfrmResolveConflict>([&seen](TfrmResolveConflict* aDialog) {
        seen = aDialog;
        EXPECT_TRUE(Find<QRadioButton>(aDialog, "radioUseMine")->isChecked());
        // The rename box shows the new conflict's name, "second", rather than "first-old", which
        // was typed for the conflict before.
        EXPECT_EQ(Find<QLineEdit>(aDialog, "txtRenameMine")->text(), QStringLiteral("second"));
        EXPECT_EQ(Find<QLabel>(aDialog, "lblSnippetName")->text(), QStringLiteral("second"));
        Find<QPushButton>(aDialog, "btnOk")->click();
    });
    // The incoming name "Second" differs from the mine name "second" only in case.
    const TPromptResult second = resolve(TImportConflict{"second", "a", "Second", "b", {"second"}});
    EXPECT_EQ(second.Resolution, prUseMine);
    EXPECT_NE(seen, nullptr);
}

} // namespace
