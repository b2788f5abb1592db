/*
 * Tests the snippet code editor and the duplicate-consolidation dialog. Most tests first register
 * a WhenModal callback that works the dialog while a RealManagerDialogs call blocks on it; the
 * callback's click or close then decides what that call returns. Others show a dialog directly and
 * check it while it is on screen. Find looks controls up by objectName. TConsolidateWindow gives
 * the colour and layout tests a shown consolidation dialog holding two snippets with identical
 * code.
 */
#include "manager/ManagerDialogsUnit.h"
#include "manager/frmConsolidateUnit.h"
#include "manager/frmEditUnit.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Looks up a child by objectName and records a non-fatal failure tagged with that name when none
// is found, returning whatever findChild gave back.
template <class T> T* Find(QWidget* aForm, const char* aName) {
    auto* control = aForm->findChild<T*>(QString::fromLatin1(aName));
    EXPECT_TRUE(control) << aName;
    return control;
}

// ---------------------------------------------------------------- the code editor

// Characters that a plain-text conversion would change: a no-break space, a line separator, tabs,
// an empty line and a closing line break.
const QString AWKWARD_CODE = QStringLiteral("\tif (a)\u00a0{\r\n\r\nx\u2028y\t}\r\n");

// Ok without any typing must return the text unchanged, including CR LF pairs, the no-break space
// and the U+2028 line separator.
TEST(CodeEditorTest, ConfirmedUnchangedGivesBackExactlyTheCodeItWasOpenedOn) {
    QString code = AWKWARD_CODE;
    QString heading;
    // The heading is copied out inside the callback because the dialog exists only while EditCode
    // is running; the callback has to be in place before EditCode is called.
    WhenModal<TfrmEdit>([&heading](TfrmEdit* aDialog) {
        heading = Find<QLabel>(aDialog, "lblManageSnippets")->text();
        EXPECT_EQ(aDialog->windowTitle(), QStringLiteral("Edit Snippet"));
        Find<QPushButton>(aDialog, "btnOk")->click();
    });
    QWidget owner;
    // EditCode returns true on Ok and writes the result back through its code reference.
    EXPECT_TRUE(RealManagerDialogs().EditCode(&owner, QStringLiteral("my-snippet"), code));
    EXPECT_EQ(heading, QStringLiteral("Editing [my-snippet]"));
    EXPECT_EQ(code, AWKWARD_CODE);
}

// Text typed before Cancel must not reach the caller: EditCode returns false and the reference
// keeps "kept".
TEST(CodeEditorTest, CancelLeavesTheCode) {
    QString code = QStringLiteral("kept");
    WhenModal<TfrmEdit>([](TfrmEdit* aDialog) {
        QTest::keyClicks(Find<QPlainTextEdit>(aDialog, "memoCode"), QStringLiteral("typed"));
        Find<QPushButton>(aDialog, "btnCancel")->click();
    });
    QWidget owner;
    EXPECT_FALSE(RealManagerDialogs().EditCode(&owner, QStringLiteral("x"), code));
    EXPECT_EQ(code, QStringLiteral("kept"));
}

// Tab types a tab, Enter a line break (it does not press Ok), Ctrl+A selects everything also with
// Shift held, and the memo has the focus once the dialog is up.
TEST(CodeEditorTest, TabEnterAndCtrlAAreTheEditorsKeys) {
    // Shown without a modal loop so that single key presses can be checked while the dialog stays
    // up.
    TfrmEdit dialog;
    dialog.SetCode(QStringLiteral("a"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* memo = Find<QPlainTextEdit>(&dialog, "memoCode");
    EXPECT_EQ(QApplication::focusWidget(), memo);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Tab);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), memo);
    // Code() reports each line break as CR LF, so Tab, Return and keypad Enter after "a", followed
    // by "b", read back as "a\t\r\n\r\nb".
    EXPECT_EQ(dialog.Code(), QStringLiteral("a\t\r\n\r\nb"));
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    // QTextCursor::selectedText gives block breaks as U+2029, so the same text reads back with two
    // of those in place of the CR LF pairs.
    EXPECT_EQ(memo->textCursor().selectedText(), QStringLiteral("a\t\u2029\u2029b"));
}

// ---------------------------------------------------------------- one pair of identical snippets

struct TConsolidateWindow {
    // Both sides get the same CR LF code; the memo shows it with a bare line feed, as the check on
    // memoLeft expects.
    TConsolidateWindow() {
        Dialog.SetLeftSnippet(TSnippet{QStringLiteral("left-one"), QStringLiteral("same\r\ncode")});
        Dialog.SetRightSnippet(TSnippet{QStringLiteral("right-one"), QStringLiteral("same\r\ncode")});
        Dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    }
    // Reads the label's Window background role, which the dialog colours to mark a side as kept or
    // dropped.
    QColor Header(const char* aName) {
        return Find<QLabel>(&Dialog, aName)->palette().color(QPalette::Window);
    }
    // Reads the memo's Text colour role, which the dialog dims on the side being dropped.
    QColor Text(const char* aName) {
        return Find<QPlainTextEdit>(&Dialog, aName)->palette().color(QPalette::Text);
    }

    TfrmConsolidate Dialog;
};

const QColor GREEN(0, 128, 0);
const QColor GREY(128, 128, 128);

TEST(ConsolidateDialogTest, ActivationNamesBothSidesAndStartsOnKeepBoth) {
    TConsolidateWindow w;
    EXPECT_EQ(w.Dialog.windowTitle(), QStringLiteral("Consolidate Duplicate Snippets"));
    EXPECT_EQ(Find<QLabel>(&w.Dialog, "lblLeft")->text(), QStringLiteral("LEFT - left-one"));
    EXPECT_EQ(Find<QLabel>(&w.Dialog, "lblRight")->text(), QStringLiteral("RIGHT - right-one"));
    EXPECT_EQ(Find<QRadioButton>(&w.Dialog, "radioKeepBoth")->text(), QStringLiteral("(&1) Keep BOTH"));
    EXPECT_EQ(Find<QRadioButton>(&w.Dialog, "radioKeepLeft")->text(),
              QStringLiteral("(&2) Keep LEFT (left-one)"));
    EXPECT_EQ(Find<QRadioButton>(&w.Dialog, "radioKeepRight")->text(),
              QStringLiteral("(&3) Keep RIGHT (right-one)"));
    EXPECT_EQ(Find<QPlainTextEdit>(&w.Dialog, "memoLeft")->toPlainText(), QStringLiteral("same\ncode"));
    EXPECT_TRUE(Find<QRadioButton>(&w.Dialog, "radioKeepBoth")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Find<QRadioButton>(&w.Dialog, "radioKeepBoth"));
    EXPECT_EQ(w.Dialog.Selection(), csKeepBoth);
    EXPECT_EQ(w.Header("lblLeft"), GREEN);
    EXPECT_EQ(w.Header("lblRight"), GREEN);
    // The panes share the width equally, also after a resize.
    auto* splitter = Find<QSplitter>(&w.Dialog, "Splitter1");
    // The first pane gets the dialog width less 8, halved: after the resize to 801 that is (801 -
    // 8) / 2 = 396.
    EXPECT_EQ(splitter->sizes().at(0), (w.Dialog.width() - 8) / 2);
    w.Dialog.resize(801, 500);
    EXPECT_EQ(splitter->sizes().at(0), (801 - 8) / 2);
}

// Greyed means the application palette's Disabled text colour, and normal means its Active text
// colour, so the expected colours follow the running style.
TEST(ConsolidateDialogTest, TheSideToBeDeletedIsGreyed) {
    TConsolidateWindow w;
    const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::Text);
    const QColor greyed = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    Find<QRadioButton>(&w.Dialog, "radioKeepLeft")->click();
    EXPECT_EQ(w.Dialog.Selection(), csKeepLeft);
    EXPECT_EQ(w.Header("lblLeft"), GREEN);
    EXPECT_EQ(w.Header("lblRight"), GREY);
    EXPECT_EQ(w.Text("memoLeft"), normal);
    EXPECT_EQ(w.Text("memoRight"), greyed);
    Find<QRadioButton>(&w.Dialog, "radioKeepRight")->click();
    EXPECT_EQ(w.Dialog.Selection(), csKeepRight);
    EXPECT_EQ(w.Header("lblLeft"), GREY);
    EXPECT_EQ(w.Header("lblRight"), GREEN);
    EXPECT_EQ(w.Text("memoLeft"), greyed);
    EXPECT_EQ(w.Text("memoRight"), normal);
}

TEST(ConsolidateDialogTest, OkGivesTheChoiceAndTheCloseBoxNone) {
    QWidget owner;
    const TSnippet snippet{QStringLiteral("s"), QStringLiteral("c")};
    // Alt+3 counts at once, also when Enter follows before a mnemonic's usual click would.
    WhenModal<TfrmConsolidate>([](TfrmConsolidate* aDialog) {
        // The "(&3)" mnemonic on radioKeepRight makes Alt+3 select it, and the Return that follows
        // accepts the dialog with that choice already made.
        QTest::keyClick(aDialog, Qt::Key_3, Qt::AltModifier);
        QTest::keyClick(aDialog, Qt::Key_Return);
    });
    EXPECT_EQ(RealManagerDialogs().ChooseConsolidation(&owner, snippet, snippet), std::optional(csKeepRight));
    WhenModal<TfrmConsolidate>([](TfrmConsolidate* aDialog) {
        Find<QRadioButton>(aDialog, "radioKeepLeft")->click();
        // Closing the window instead of pressing Ok discards the radio choice, so
        // ChooseConsolidation gives nullopt.
        aDialog->close();
    });
    EXPECT_EQ(RealManagerDialogs().ChooseConsolidation(&owner, snippet, snippet), std::nullopt);
}

} // namespace
