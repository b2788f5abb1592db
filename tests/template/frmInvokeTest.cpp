/*
 * Drives the TfrmInvoke dialog with simulated keys over a real TInvocation and reads its widgets:
 * editValue holds the current value, lblStatus the position and inner text, memoSnippet the
 * rendered preview with the current value selected. The fixture loads a snippet, passes the
 * invocation with SetInvocation, shows the dialog and waits until it is active, since activation
 * is what makes the first occurrence current. Typing updates every occurrence sharing a trimmed
 * caseless name and re-renders the preview, Tab and Shift+Tab move between occurrences, and Enter
 * and Escape end the dialog. Further tests cover closing without parameters, the tab-character box
 * and the layout.
 */
#include "gui/StandardDialogsWidgets.h"
#include "template/InvocationUnit.h"
#include "template/frmInvokeUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The dialog over a real invocation, shown and active as the user would meet it.
class InvokeDialogTest : public ::testing::Test {
protected:
    // SetInvocation comes after LoadSnippet and before show; nothing is read until the window is
    // active.
    void Open(const QString& aCode, const QString& aName = QStringLiteral("greeting")) {
        fInvocation.LoadSnippet(TSnippet{aName, aCode});
        fDialog.SetInvocation(&fInvocation);
        fDialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fDialog));
    }

    // The preview shows each CR LF as one break, so its offsets run one unit behind the rendered
    // text for each break before them.
    QString Preview() const { return fDialog.memoSnippet->toPlainText(); }
    // A QTextCursor returns line breaks in its selection as U+2029.
    QString Highlighted() const { return fDialog.memoSnippet->textCursor().selectedText(); }
    int HighlightStart() const { return fDialog.memoSnippet->textCursor().selectionStart(); }
    QString Status() const { return fDialog.lblStatus->text(); }
    QString Field() const { return fDialog.editValue->text(); }
    // True only when the whole value is selected and the field has focus, so the next typing
    // replaces it.
    bool FieldFullySelected() const {
        return fDialog.editValue->selectedText() == fDialog.editValue->text() &&
               fDialog.editValue->hasFocus();
    }
    void Type(const QString& aText) { QTest::keyClicks(fDialog.editValue, aText); }
    // Sends the key to whichever widget has focus, so the tests see where Tab moves it.
    void Key(Qt::Key aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), aKey, aModifiers);
    }

    TInvocation fInvocation;
    TfrmInvoke fDialog;
};

// Status reads (current of total): inner text. After Tab, sender starts at 16: Hello Ann, is 10
// units, the break 1, from and its space 5.
TEST_F(InvokeDialogTest, OpensOnTheFirstParameterWithItsValueSelectedAndHighlighted) {
    Open(QStringLiteral("Hello {{who}},\r\nfrom {{sender}}."));
    EXPECT_EQ(fDialog.windowTitle(), QStringLiteral("Invoke Snippet - greeting"));
    EXPECT_EQ(Status(), QStringLiteral("(1 of 2): who"));
    EXPECT_EQ(Field(), QStringLiteral("who"));
    EXPECT_TRUE(FieldFullySelected());
    EXPECT_EQ(Preview(), QStringLiteral("Hello who,\nfrom sender."));
    EXPECT_EQ(Highlighted(), QStringLiteral("who"));
    EXPECT_EQ(HighlightStart(), 6);

    Type(QStringLiteral("Ann"));
    EXPECT_EQ(Preview(), QStringLiteral("Hello Ann,\nfrom sender."));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Status(), QStringLiteral("(2 of 2): sender"));
    EXPECT_TRUE(FieldFullySelected());
    // The second line starts after a CR LF in the rendered text and after one break in the preview.
    EXPECT_EQ(Highlighted(), QStringLiteral("sender"));
    EXPECT_EQ(HighlightStart(), 16);
}

// name, name and  Name  match after trimming and ignoring case, so one typed value fills all
// three, while the count still counts all four occurrences.
TEST_F(InvokeDialogTest, OccurrencesWithTheSameTrimmedCaselessNameShareOneValue) {
    Open(QStringLiteral("{{name}} and {{name}} or {{ Name }}; {{other}}"));
    Type(QStringLiteral("Bob"));
    EXPECT_EQ(Preview(), QStringLiteral("Bob and Bob or Bob; other"));

    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    // The status shows the occurrence's own untrimmed inner text.
    EXPECT_EQ(Status(), QStringLiteral("(3 of 4):  Name "));
    EXPECT_EQ(Field(), QStringLiteral("Bob"));
    // The third Bob starts at 15 in Bob and Bob or Bob.
    EXPECT_EQ(HighlightStart(), 15);
    Type(QStringLiteral("Eve"));
    EXPECT_EQ(Preview(), QStringLiteral("Eve and Eve or Eve; other"));

    const QList<TInvocationParameter>& parameters = fInvocation.Parameters();
    // The shared value is stored on each matching occurrence, ValueSize with it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parameters[i].Value, QStringLiteral("Eve"));
        EXPECT_EQ(parameters[i].ValueSize, 3);
    }
    EXPECT_EQ(parameters[3].Value, QStringLiteral("other"));
}

// The default first CR LF second is highlighted with U+2029 between its lines; confirmed unedited,
// it must still render with its CR LF.
TEST_F(InvokeDialogTest, ADefaultSpanningLinesSurvivesConfirmingUnchanged) {
    Open(QStringLiteral("<{{first\r\nsecond}}>\r\n{{x}}"));
    EXPECT_EQ(Highlighted(), QStringLiteral("first\u2029second"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Highlighted(), QStringLiteral("x"));
    EXPECT_EQ(HighlightStart(), 15); // two line breaks before it, one character each in the preview
    Key(Qt::Key_Return);
    EXPECT_EQ(fDialog.result(), QDialog::Accepted);
    EXPECT_EQ(fInvocation.RenderToString(), QStringLiteral("<first\r\nsecond>\r\nx"));
}

// 100000 characters exceed QLineEdit's default maxLength of 32767, so the field holds them all
// only with that limit lifted; value and Value share the pasted text.
TEST_F(InvokeDialogTest, APastedValueOfAnyLengthIsCopiedWhole) {
    Open(QStringLiteral("<{{value}}> and again <{{ Value }}>"));
    QString value;
    for (int i = 0; value.size() < 100000; ++i)
        value += QString::number(i % 10);
    QGuiApplication::clipboard()->setText(value);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Field().size(), value.size());
    Key(Qt::Key_Return);
    EXPECT_EQ(fDialog.result(), QDialog::Accepted);
    EXPECT_EQ(fInvocation.RenderToString(), u'<' + value + QStringLiteral("> and again <") + value + u'>');
}

// Shift+Tab from the first occurrence wraps to the last, Tab from the last to the first; Ctrl
// never changes the direction, and focus stays in editValue.
TEST_F(InvokeDialogTest, TabAndShiftTabWrapAroundAndNeverLeaveTheField) {
    Open(QStringLiteral("{{a}} {{b}} {{c}}"));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Status(), QStringLiteral("(3 of 3): c"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Status(), QStringLiteral("(1 of 3): a"));
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Status(), QStringLiteral("(2 of 3): b"));
    // Shift decides, whatever else is held.
    Key(Qt::Key_Tab, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Status(), QStringLiteral("(1 of 3): a"));
    EXPECT_TRUE(fDialog.editValue->hasFocus());
    EXPECT_EQ(Field(), QStringLiteral("a"));
}

// With one occurrence, Tab and Shift+Tab stay on it but select the whole value again after
// deselect cleared it.
TEST_F(InvokeDialogTest, ASingleParameterStaysCurrentAndIsSelectedAgain) {
    Open(QStringLiteral("x = {{value}};"));
    Type(QStringLiteral("42"));
    fDialog.editValue->deselect();
    Key(Qt::Key_Tab);
    EXPECT_EQ(Status(), QStringLiteral("(1 of 1): value"));
    EXPECT_TRUE(FieldFullySelected());
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(FieldFullySelected());
    EXPECT_EQ(Field(), QStringLiteral("42"));
}

// Clearing the field leaves an empty selection at 1, between a and b, where x's value sits.
TEST_F(InvokeDialogTest, AnEmptyValueRendersAsNothingWithAnEmptyHighlightInItsPlace) {
    Open(QStringLiteral("a{{x}}b {{y}}"));
    fDialog.editValue->clear();
    EXPECT_EQ(Preview(), QStringLiteral("ab y"));
    EXPECT_EQ(Highlighted(), QString());
    EXPECT_EQ(HighlightStart(), 1);
    EXPECT_EQ(fInvocation.RenderToString(), QStringLiteral("ab y"));
}

// While script lives, it collects the text of each standard box shown, so the test checks for TAB;
// the value b is unchanged.
TEST_F(InvokeDialogTest, ATypedTabCharacterShowsTheTabBoxAndIsNotInserted) {
    Open(QStringLiteral("{{a}} {{b}}"));
    TStandardDialogsScript script;
    Key(Qt::Key_Tab); // to the second parameter
    QTest::keyClick(fDialog.editValue, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("TAB")});
    EXPECT_EQ(Field(), QStringLiteral("b"));
}

TEST_F(InvokeDialogTest, AfterTheTabBoxClosesTheFirstParameterIsCurrentAgainWithValuesKept) {
    Open(QStringLiteral("{{a}} {{b}}"));
    Type(QStringLiteral("one"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("two"));
    // A real box this time: its closing is what activates the dialog again.
    bool boxSeen = false;
    // Runs inside the event loop the box starts: it notes whether the modal widget is the TAB
    // message box and closes it with Return.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        boxSeen = qobject_cast<QMessageBox*>(box) &&
                  static_cast<QMessageBox*>(box)->text() == QStringLiteral("TAB");
        if (box)
            QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(fDialog.editValue, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(boxSeen);
    // The headless platform has no window manager to hand the activation back; do its part.
    fDialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fDialog));
    // QTRY_COMPARE keeps processing events until the status matches or time runs out, since the
    // status follows the activation.
    QTRY_COMPARE(Status(), QStringLiteral("(1 of 2): a"));
    EXPECT_EQ(Field(), QStringLiteral("one"));
    EXPECT_TRUE(FieldFullySelected());
    EXPECT_EQ(Preview(), QStringLiteral("one two"));
}

// Switching to another program and back is no activation of the dialog: the current parameter and
// what was typed stay, so a value copied elsewhere is pasted where the user left off.
TEST_F(InvokeDialogTest, ComingBackFromAnotherProgramKeepsTheCurrentParameter) {
    Open(QStringLiteral("{{a}} {{b}} {{c}}"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("tw"));
    // Deactivating and reactivating without a box in between leaves b current, so the o typed next
    // completes two.
    QApplication::setActiveWindow(nullptr);
    ASSERT_FALSE(fDialog.isActiveWindow());
    QApplication::setActiveWindow(&fDialog);
    ASSERT_TRUE(fDialog.isActiveWindow());
    EXPECT_EQ(Status(), QStringLiteral("(2 of 3): b"));
    Type(QStringLiteral("o"));
    EXPECT_EQ(Preview(), QStringLiteral("a two c"));
}

// The Escape check uses a second dialog over its own invocation because the first is already
// closed.
TEST_F(InvokeDialogTest, EnterInTheFieldConfirmsAndEscapeCancels) {
    Open(QStringLiteral("{{a}}"));
    Type(QStringLiteral("v"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(fDialog.isVisible());
    EXPECT_EQ(fDialog.result(), QDialog::Accepted);
    EXPECT_EQ(fInvocation.RenderToString(), QStringLiteral("v"));

    TInvocation other;
    other.LoadSnippet(TSnippet{QStringLiteral("n"), QStringLiteral("{{a}}")});
    TfrmInvoke dialog;
    dialog.SetInvocation(&other);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.editValue, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Escape in the preview leaves the dialog open, and text typed there survives only until the next
// render rebuilds the preview.
TEST_F(InvokeDialogTest, ThePreviewKeepsEscapeAndWhatIsTypedThereIsLostAtTheNextRender) {
    Open(QStringLiteral("say {{it}}"));
    fDialog.memoSnippet->setFocus();
    QTest::keyClick(fDialog.memoSnippet, Qt::Key_Escape);
    EXPECT_TRUE(fDialog.isVisible());
    QTest::keyClicks(fDialog.memoSnippet, QStringLiteral("junk"));
    EXPECT_NE(Preview(), QStringLiteral("say it"));
    fDialog.editValue->setFocus();
    // selectAll makes hi replace the value rather than join it.
    fDialog.editValue->selectAll();
    Type(QStringLiteral("hi"));
    EXPECT_EQ(Preview(), QStringLiteral("say hi"));
    EXPECT_EQ(fInvocation.RenderToString(), QStringLiteral("say hi"));
}

// The empty dialog must end Rejected before the fallback fires; the parameterless one must end
// Accepted, which the fallback reject cannot produce, so the dialog closed itself.
TEST(InvokeDialogActivation, ClosesAtOnceWithoutInvocationOrWithoutParameters) {
    TfrmInvoke empty;
    QTimer::singleShot(5000, &empty, &QDialog::reject); // only if activation never came
    EXPECT_EQ(empty.exec(), QDialog::Rejected);
    EXPECT_EQ(empty.lblStatus->text(), QStringLiteral("(No Parameters)"));

    TInvocation plain;
    plain.LoadSnippet(TSnippet{QStringLiteral("plain"), QStringLiteral("no parameters here")});
    TfrmInvoke dialog;
    dialog.SetInvocation(&plain);
    QTimer::singleShot(5000, &dialog, &QDialog::reject);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

// Caption, button texts, default button and sizes, checked on a dialog that is never shown.
TEST(InvokeDialogLayout, KeepsItsControlsCaptionsAndSizes) {
    TfrmInvoke dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Invoke Snippet"));
    EXPECT_EQ(dialog.size(), QSize(624, 441));
    EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("&Cancel"));
    EXPECT_TRUE(dialog.btnOk->isDefault());
    EXPECT_EQ(dialog.pnlFooter->height(), 41);
    EXPECT_EQ(dialog.pnlParameters->height(), 57);
}

// Outside editValue, Tab follows the focus chain Cancel, Ok, field, and from the preview it goes
// to Cancel without inserting anything, as the unchanged preview a shows.
TEST_F(InvokeDialogTest, TabOutsideTheFieldMovesTheFocusFooterFirst) {
    Open(QStringLiteral("{{a}}"));
    fDialog.btnCancel->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fDialog.btnOk);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fDialog.editValue);
    fDialog.memoSnippet->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fDialog.btnCancel);
    EXPECT_EQ(Preview(), QStringLiteral("a"));
}

} // namespace
