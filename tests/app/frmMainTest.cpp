/*
 * Tests the quick search window end to end through real key clicks on a real snippet store. Each
 * test builds a QuickSearchFixture that writes name and code lines to a temporary file, loads them
 * into a TSnippetsRepository, hands it to a TfrmMain, and shows the form until it is active. The
 * key table runs every KeyCase through the same sequence: type the query, send each key to its
 * target control, then compare closing, selection, clipboard, query text and focus with the case.
 * The other tests drive the parameter dialog from timers, change the store while a hit is listed,
 * and check layout sizes, paint counts, window placement and the help text.
 */
#include "app/frmMainUnit.h"
#include "core/VersionUnit.h"
#include "gui/StandardDialogsWidgets.h"
#include "store/SnippetsRepositoryUnit.h"
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"
#include "template/frmInvokeUnit.h"

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each fixture puts this text on the clipboard before showing the form, so a clipboard still
// holding it proves that nothing was copied.
const QString UNTOUCHED = QStringLiteral("clipboard before the test");

// The quick search window over a real store loaded from a real file, shown and active.
class QuickSearchFixture {
public:
    // aPairs alternates names and codes, one per line, and each line is written with a CRLF
    // ending. Members are built in declaration order, folder first and form last, so the file and
    // store exist before the body runs; destruction runs in reverse, so the folder and its file
    // outlive the form.
    explicit QuickSearchFixture(const QStringList& aPairs) {
        QByteArray content;
        for (const QString& line : aPairs)
            content += line.toUtf8() + "\r\n";
        const QString path = fFolder.filePath(QStringLiteral("snippets.txt"));
        QFile file(path);
        // The store reads the file on construction, so a write that fails here shows up as a
        // failed expectation and an empty library.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        fStore = std::make_shared<TSnippetsRepository>(path);
        Form.SetSnippetRepository(fStore);
        Form.SetAppName(QStringLiteral("Quillet"));
        Form.SetAppVersion(QUILLET_VERSION);
        // The callback counts manager openings, checks that the form passes itself, the shared
        // store and the name and version set above, and then runs WhileManagerIsOpen, if set, so a
        // test can change the store while the manager is open.
        Form.SetShowSnippetManager([this](QWidget* aOwner, const std::shared_ptr<ISnippetsRepository>& aStore,
                                          const QString& aAppName, const QString& aAppVersion) {
            ++ManagerOpenings;
            EXPECT_EQ(aOwner, &Form);
            EXPECT_EQ(aStore, fStore);
            EXPECT_EQ(aAppName, QStringLiteral("Quillet"));
            EXPECT_EQ(aAppVersion, QUILLET_VERSION);
            if (WhileManagerIsOpen)
                WhileManagerIsOpen(*aStore);
        });
        // The clipboard is set before show() so that nothing the form does on activation is mixed
        // up with the marker text.
        QGuiApplication::clipboard()->setText(UNTOUCHED);
        Form.show();
        // Key clicks only behave as they do for a user once the form is the active window, so
        // every test starts from this point.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
    }

    ISnippetsRepository& Store() { return *fStore; }
    void Type(const QString& aText) { QTest::keyClicks(Form.txtSearchText, aText); }
    // Returns the row of the first selected item, or -1 when nothing is selected.
    int Selected() const {
        const QList<QListWidgetItem*> items = Form.lstSearchResults->selectedItems();
        return items.isEmpty() ? -1 : Form.lstSearchResults->row(items.first());
    }
    // Returns the list texts from top to bottom, as the user sees them.
    QStringList Hits() const {
        QStringList names;
        for (int i = 0; i < Form.lstSearchResults->count(); ++i)
            names.append(Form.lstSearchResults->item(i)->text());
        return names;
    }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

    QTemporaryDir fFolder;
    std::shared_ptr<ISnippetsRepository> fStore;
    TfrmMain Form;
    int ManagerOpenings = 0;
    // What the manager does to the library while it is open.
    std::function<void(ISnippetsRepository&)> WhileManagerIsOpen;
};

// Seven name and code pairs. The codes cover a line break marker, escaped braces, two template
// parameters, an unmatched closing brace, an unclosed opening brace and a plain word.
const QStringList LIBRARY = {
    QStringLiteral("alpha"),       QStringLiteral("first`~~~line"),
    QStringLiteral("alpine"),      QStringLiteral("C:\\path\\{{not\\}}"),
    QStringLiteral("alps"),        QStringLiteral("third"),
    QStringLiteral("beta"),        QStringLiteral("Hello {{name}}, {{ Name }}!"),
    QStringLiteral("broken"),      QStringLiteral("a }} b"),
    QStringLiteral("half-broken"), QStringLiteral("{{x}} then {{y"),
    QStringLiteral("path/to"),     QStringLiteral("slashed"),
};

// ---------------------------------------------------------------- the key table

enum TTarget : quint8 { tSearch, tList, tButton };

// One key press: the control it goes to and the key with its modifiers.
struct TKeyStep {
    TTarget Target;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

// One row of the key table. Any field left at its default means the case expects no change there:
// Clipboard still UNTOUCHED, QueryAfter equal to Query, the focus still in the search box, and no
// manager openings.
struct KeyCase {
    const char* Name;
    QString Query;
    std::vector<TKeyStep> Steps;
    bool Closed;
    int Selected;                                    // -1: none
    std::optional<QString> Clipboard = std::nullopt; // empty: untouched
    std::optional<QString> QueryAfter = std::nullopt;
    TTarget Focus = tSearch;
    int ManagerRequests = 0;
};

// gtest prints a failing parameter through this function, so the report names the case instead of
// dumping its bytes.
void PrintTo(const KeyCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

// tSearch leaves the switch and falls through to the final return, as would any value the switch
// does not list, so the search box is the default target.
QWidget* Control(TfrmMain& aForm, TTarget aTarget) {
    switch (aTarget) {
    case tList:
        return aForm.lstSearchResults;
    case tButton:
        return aForm.btnManageSnippets;
    case tSearch:
        break;
    }
    return aForm.txtSearchText;
}

class KeyTableTest : public ::testing::TestWithParam<KeyCase> {};

// Runs one KeyCase. Once the form has closed, only the close signal, visibility and manager count
// are checked, because selection, query and focus no longer apply to a hidden form.
TEST_P(KeyTableTest, ActsAsTheKeyTableSays) {
    const KeyCase& c = GetParam();
    QuickSearchFixture f(LIBRARY);
    QSignalSpy closed(&f.Form, &TfrmMain::Closed);
    f.Type(c.Query);
    for (const TKeyStep& step : c.Steps) {
        QWidget* target = Control(f.Form, step.Target);
        // The search box already holds the focus from typing; any other target is given the focus
        // first so that the key is pressed in a focused control, as a user's would be.
        if (step.Target != tSearch)
            target->setFocus();
        QTest::keyClick(target, step.Key, step.Modifiers);
    }
    // Closed must be emitted exactly once when the case expects a close, and not at all otherwise.
    EXPECT_EQ(closed.count() == 1, c.Closed);
    EXPECT_EQ(f.Form.isVisible(), !c.Closed);
    EXPECT_EQ(f.ManagerOpenings, c.ManagerRequests);
    if (c.Closed)
        return;
    EXPECT_EQ(f.Selected(), c.Selected);
    EXPECT_EQ(f.Clipboard(), c.Clipboard.value_or(UNTOUCHED));
    EXPECT_EQ(f.Form.txtSearchText->text(), c.QueryAfter.value_or(c.Query));
    // Comparing with QApplication::focusWidget checks where the focus really is, not only which
    // control received the last key.
    EXPECT_EQ(QApplication::focusWidget(), Control(f.Form, c.Focus));
}

const Qt::Key UP = Qt::Key_Up;
const Qt::Key DOWN = Qt::Key_Down;
const Qt::Key ENTER = Qt::Key_Return;
const Qt::Key ESC = Qt::Key_Escape;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    ::testing::Values(
        // "al" finds alpha, alpine, alps and half-broken.
        KeyCase{"up_without_selection_selects_first", "al", {{tSearch, UP}}, false, 0},
        KeyCase{"down_without_selection_selects_first", "al", {{tSearch, DOWN}}, false, 0},
        KeyCase{"down_stops_on_the_last",
                "al",
                {{tSearch, DOWN}, {tSearch, DOWN}, {tSearch, DOWN}, {tSearch, DOWN}, {tSearch, DOWN}},
                false,
                3},
        KeyCase{"up_moves_up_and_stops_on_the_first",
                "al",
                {{tSearch, DOWN}, {tSearch, DOWN}, {tSearch, UP}, {tSearch, UP}},
                false,
                0},
        KeyCase{
            "enter_with_several_hits_and_none_selected_does_nothing", "al", {{tSearch, ENTER}}, false, -1},
        KeyCase{"enter_with_one_hit_invokes_it_unselected", "alps", {{tSearch, ENTER}}, true, -1},
        KeyCase{"enter_with_no_hit_does_nothing", "zzz", {{tSearch, ENTER}}, false, -1},
        KeyCase{"keypad_enter_counts_as_enter",
                "al",
                {{tSearch, DOWN}, {tSearch, Qt::Key_Enter, Qt::KeypadModifier}},
                true,
                -1},
        KeyCase{"ctrl_enter_empties_the_query",
                "al",
                {{tSearch, DOWN}, {tSearch, ENTER, Qt::ControlModifier}},
                false,
                -1,
                std::nullopt,
                QString()},
        KeyCase{"shift_enter_keeps_query_and_list",
                "al",
                {{tSearch, DOWN}, {tSearch, ENTER, Qt::ShiftModifier}},
                false,
                0},
        KeyCase{"ctrl_shift_enter_is_plain_enter",
                "al",
                {{tSearch, ENTER, Qt::ControlModifier | Qt::ShiftModifier}},
                false,
                -1},
        KeyCase{"escape_in_the_search_box_closes", "al", {{tSearch, ESC}}, true, -1},
        KeyCase{"slash_in_the_search_box_is_typed",
                "path",
                {{tSearch, Qt::Key_Slash}},
                false,
                -1,
                std::nullopt,
                QStringLiteral("path/")},
        KeyCase{"escape_in_the_list_closes", "al", {{tSearch, DOWN}, {tList, ESC}}, true, -1},
        KeyCase{"slash_in_the_list_moves_to_the_search_box",
                "al",
                {{tSearch, DOWN}, {tList, Qt::Key_Slash}},
                false,
                -1,
                std::nullopt,
                std::nullopt,
                tSearch},
        KeyCase{"down_in_the_list_without_selection_selects_the_first",
                "al",
                {{tList, DOWN}},
                false,
                0,
                std::nullopt,
                std::nullopt,
                tList},
        KeyCase{"enter_in_the_list_without_selection_does_nothing",
                "al",
                {{tList, ENTER}},
                false,
                -1,
                std::nullopt,
                std::nullopt,
                tList},
        KeyCase{"escape_on_the_button_closes", "al", {{tButton, ESC}}, true, -1},
        KeyCase{"slash_on_the_button_moves_to_the_search_box",
                "al",
                {{tButton, Qt::Key_Slash}},
                false,
                -1,
                std::nullopt,
                std::nullopt,
                tSearch},
        KeyCase{"space_on_the_button_asks_for_the_manager",
                "al",
                {{tButton, Qt::Key_Space}},
                false,
                -1,
                std::nullopt,
                std::nullopt,
                tButton,
                1},
        KeyCase{"enter_on_the_button_asks_for_the_manager",
                "al",
                {{tButton, ENTER}},
                false,
                -1,
                std::nullopt,
                std::nullopt,
                tButton,
                1},
        // Back from the manager the list is searched again, which leaves no hit selected.
        KeyCase{"alt_enter_asks_for_the_manager",
                "al",
                {{tSearch, DOWN}, {tSearch, ENTER, Qt::AltModifier}},
                false,
                -1,
                std::nullopt,
                std::nullopt,
                tSearch,
                1}),
    [](const ::testing::TestParamInfo<KeyCase>& aInfo) { return std::string(aInfo.param.Name); });

// ---------------------------------------------------------------- invoking

TEST(QuickSearchInvoke, EnterOnTheSelectedHitCopiesItsCodeWithCrLfAndBackslashesAndCloses) {
    // The two Downs select alpine, whose code is copied exactly as stored, backslashes and braces
    // included.
    QuickSearchFixture f(LIBRARY);
    f.Type(QStringLiteral("al"));
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Down);
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Down);
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return);
    EXPECT_FALSE(f.Form.isVisible());
    EXPECT_EQ(QuickSearchFixture::Clipboard(), QStringLiteral("C:\\path\\{{not\\}}"));

    // The second fixture repeats the check from inside the list. Down selects the only hit, alpha,
    // and the test expects its line break marker to be copied as CRLF.
    QuickSearchFixture g(LIBRARY);
    g.Type(QStringLiteral("alpha"));
    g.Form.lstSearchResults->setFocus();
    QTest::keyClick(g.Form.lstSearchResults, Qt::Key_Down);
    QTest::keyClick(g.Form.lstSearchResults, Qt::Key_Return);
    EXPECT_FALSE(g.Form.isVisible());
    EXPECT_EQ(QuickSearchFixture::Clipboard(), QStringLiteral("first\r\nline"));
}

// Drives the invoke dialog once it is up: types aValue into the first parameter, then presses aKey.
// Looks again a little later while the dialog is not there yet, so that a test never hangs in it.
void AnswerInvokeDialog(const QString& aValue, Qt::Key aKey, QString* aStatus, TfrmInvoke** aShown = nullptr,
                        int aAttempts = 500) {
    // The first call runs as soon as the event loop turns; each retry waits 10 ms, so 500 attempts
    // give up after about five seconds instead of leaving the modal dialog open forever. The timer
    // has to be set before the Enter key click, because that click only returns once the modal
    // dialog has closed.
    QTimer::singleShot(aAttempts == 500 ? 0 : 10, [=] {
        // The lambda captures everything by value, because it may run after the caller's own frame
        // has moved on; aStatus and aShown are the only pointers it writes through.
        auto* dialog = qobject_cast<TfrmInvoke*>(QApplication::activeModalWidget());
        // The program's active window, not just active as Qt reports a window whose parent window
        // (the search window) is active: the dialog sets itself up when it is activated.
        if (!dialog || QApplication::activeWindow() != dialog) {
            if (aAttempts > 0)
                AnswerInvokeDialog(aValue, aKey, aStatus, aShown, aAttempts - 1);
            return;
        }
        if (aShown)
            *aShown = dialog;
        *aStatus = dialog->lblStatus->text();
        QTest::keyClicks(dialog->editValue, aValue);
        QTest::keyClick(dialog->editValue, aKey);
    });
}

// The parameter dialog that the window has built ahead, if any.
TfrmInvoke* PreparedInvokeDialog() {
    // The window builds its dialog ahead of time and keeps it hidden, so the only TfrmInvoke that
    // is a top-level widget and not visible is that prepared dialog.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<TfrmInvoke*>(widget); dialog && !dialog->isVisible())
            return dialog;
    return nullptr;
}

// The window builds the parameter dialog while it waits for the first key, and Enter shows that
// one; keys typed before it is built get one built then. Either way the parameters are asked for.
TEST(QuickSearchInvoke, ParametersAreAskedForAndTheRenderedTextIsCopied) {
    // false presses keys at once, before the dialog is prepared; true first waits for
    // PreparedInvokeDialog to appear, so both ways of building the dialog are covered.
    for (const bool waited : {false, true}) {
        SCOPED_TRACE(waited ? "typed after the window waited" : "typed at once");
        QuickSearchFixture f(LIBRARY);
        if (waited) {
            EXPECT_TRUE(QTest::qWaitFor([] { return PreparedInvokeDialog() != nullptr; }));
        }
        TfrmInvoke* const prepared = PreparedInvokeDialog();
        // Right after show() no dialog is prepared yet; after the wait there must be one.
        EXPECT_EQ(prepared != nullptr, waited);
        QString status;
        TfrmInvoke* shown = nullptr;
        f.Type(QStringLiteral("beta"));
        // The timer is set before Enter, which blocks in the modal dialog until the timer answers
        // it.
        AnswerInvokeDialog(QStringLiteral("Ann"), Qt::Key_Return, &status, &shown);
        QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return);
        EXPECT_EQ(status, QStringLiteral("(1 of 2): name"));
        if (prepared) {
            // When a dialog was prepared ahead, Enter must show that same object rather than build
            // a new one.
            EXPECT_EQ(shown, prepared);
        }
        EXPECT_FALSE(f.Form.isVisible());
        // The status counts 2 parameters, yet the single answer "Ann" ends up in both places in
        // the result.
        EXPECT_EQ(QuickSearchFixture::Clipboard(), QStringLiteral("Hello Ann, Ann!"));
    }
}

TEST(QuickSearchInvoke, CancellingTheDialogLeavesTheClipboardAndStillCloses) {
    QuickSearchFixture f(LIBRARY);
    QSignalSpy closed(&f.Form, &TfrmMain::Closed);
    QString status;
    f.Type(QStringLiteral("beta"));
    AnswerInvokeDialog(QStringLiteral("Ann"), Qt::Key_Escape, &status);
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return);
    // A non-empty status proves that the dialog really appeared before Escape cancelled it.
    EXPECT_FALSE(status.isEmpty());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(QuickSearchFixture::Clipboard(), UNTOUCHED);
}

TEST(QuickSearchInvoke, ATemplateErrorIsShownAndTheCodeIsCopiedUnrendered) {
    // The recorder is created before the fixture, so it is in place before the form can show any
    // message.
    TMessageRecorder messages;
    QuickSearchFixture f(LIBRARY);
    // "=" asks for an exact name match, so the only hit is broken, whose code "a }} b" has a
    // closing brace without an opening one.
    f.Type(QStringLiteral("=broken"));
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return);
    EXPECT_EQ(messages.Messages(),
              QStringList{QStringLiteral("Parse error - }} found with no matching {{ (row 1, col3).")});
    EXPECT_EQ(QuickSearchFixture::Clipboard(), QStringLiteral("a }} b"));
}

TEST(QuickSearchInvoke, TheParametersFoundBeforeATemplateErrorAreStillAskedFor) {
    TMessageRecorder messages;
    QuickSearchFixture f(LIBRARY);
    QString status;
    // half-broken's code has one complete parameter, x, followed by an unclosed "{{y". The error
    // is reported, x is still asked for, and the unclosed part is copied as it is.
    f.Type(QStringLiteral("half"));
    AnswerInvokeDialog(QStringLiteral("1"), Qt::Key_Return, &status);
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return);
    EXPECT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(status, QStringLiteral("(1 of 1): x"));
    EXPECT_EQ(QuickSearchFixture::Clipboard(), QStringLiteral("1 then {{y"));
}

TEST(QuickSearchInvoke, AHitThatWasDeletedMeanwhileCopiesEmptyText) {
    QuickSearchFixture f(LIBRARY);
    f.Type(QStringLiteral("alps"));
    QString error;
    // The hit stays listed after the delete because the list is not searched again; Enter on it
    // then copies empty text and still closes the form.
    ASSERT_TRUE(f.Store().DeleteSnippet(QStringLiteral("alps"), error));
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return);
    EXPECT_FALSE(f.Form.isVisible());
    EXPECT_EQ(QuickSearchFixture::Clipboard(), QString());
}

// A hand-edited library may hold two names that the store treats as one; both show, and each copies
// its own code.
TEST(QuickSearchInvoke, EachOfTwoNamesTheStoreTreatsAsOneCopiesItsOwnCode) {
    // Names "Foo" and "  foo " both appear as "foo" in the hits; one Down picks row 0 and two
    // Downs pick row 1.
    const QStringList library{QStringLiteral("Foo"), QStringLiteral("first"), QStringLiteral("  foo "),
                              QStringLiteral("second")};
    for (const int row : {0, 1}) {
        QuickSearchFixture f(library);
        f.Type(QStringLiteral("foo"));
        ASSERT_EQ(f.Hits(), (QStringList{QStringLiteral("foo"), QStringLiteral("foo")}));
        for (int i = 0; i <= row; ++i)
            QTest::keyClick(f.Form.txtSearchText, Qt::Key_Down);
        QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return);
        EXPECT_EQ(QuickSearchFixture::Clipboard(),
                  row == 0 ? QStringLiteral("first") : QStringLiteral("second"));
    }
}

TEST(QuickSearchInvoke, AHitThatMovedMeanwhileIsStillTheOneCopied) {
    QuickSearchFixture f(LIBRARY);
    // "alp" lists alpha, alpine and alps. Up selects row 0, and two Downs move to row 2, which is
    // alps.
    f.Type(QStringLiteral("alp"));
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Up);
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Down);
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Down);
    ASSERT_EQ(f.Selected(), 2);
    // A snippet before it goes: the one picked now stands a position earlier in the store.
    QString error;
    ASSERT_TRUE(f.Store().DeleteSnippet(QStringLiteral("alpha"), error));
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return);
    // After the delete, alps is still the hit copied, and its code is "third", even though its
    // position in the store has changed.
    EXPECT_EQ(QuickSearchFixture::Clipboard(), QStringLiteral("third"));
}

TEST(QuickSearchManager, ClosingTheManagerSearchesAgainSoNoStaleHitIsCopied) {
    QuickSearchFixture f(LIBRARY);
    f.Type(QStringLiteral("alp"));
    ASSERT_EQ(f.Hits(), (QStringList{"alpha", "alpine", "alps"}));
    f.WhileManagerIsOpen = [](ISnippetsRepository& aStore) {
        QString error;
        EXPECT_TRUE(aStore.RenameSnippet(QStringLiteral("alpine"), QStringLiteral("mountain"), error));
        EXPECT_TRUE(aStore.DeleteSnippet(QStringLiteral("alps"), error));
    };
    // Alt+Enter opens the manager, and the callback renames alpine and deletes alps while it is
    // open.
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(f.ManagerOpenings, 1);
    EXPECT_EQ(f.Hits(), QStringList{"alpha"});
    // The list is searched again after the manager closes, leaving one hit: 31 + 1 * 15 + 4 + 8 =
    // 58 pixels.
    EXPECT_EQ(f.Form.height(), 31 + 1 * 15 + 4 + 8);
    EXPECT_EQ(QApplication::focusWidget(), f.Form.txtSearchText);
    // One hit left: Enter copies it, not the snippet that stood first before.
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return);
    EXPECT_EQ(QuickSearchFixture::Clipboard(), QStringLiteral("first\r\nline"));
}

// ---------------------------------------------------------------- layout and looks

TEST(QuickSearchLayout, TheWindowGrowsAndShrinksWithTheHits) {
    // Sixty extra snippets, many-00 to many-59, push the hit count past the list's limit.
    QStringList pairs = LIBRARY;
    for (int i = 0; i < 60; ++i)
        pairs << QStringLiteral("many-%1").arg(i, 2, 10, QChar(u'0')) << QStringLiteral("code");
    QuickSearchFixture f(pairs);
    QListWidget* list = f.Form.lstSearchResults;
    // The layout works as follows: the search box spans y 8 to 31; every row adds 15 pixels; the
    // list frame adds 4; the bottom margin adds 8. With no hits the height is 31 + 4 + 8 = 43.
    EXPECT_EQ(f.Form.txtSearchText->y(), 8);
    EXPECT_EQ(f.Form.txtSearchText->height(), 23);
    EXPECT_EQ(f.Form.height(), 43);
    EXPECT_EQ(list->height(), 4);

    f.Type(QStringLiteral("alp"));
    ASSERT_EQ(f.Hits(),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("alpine"), QStringLiteral("alps")}));
    EXPECT_EQ(list->y(), 31);
    // Three hits give 3 * 15 + 4 = 49 for the list and 31 + 49 + 8 = 88 for the form.
    EXPECT_EQ(list->height(), 49);
    EXPECT_EQ(f.Form.height(), 88);
    // Whole rows only, and every hit in view.
    EXPECT_GE(list->viewport()->height(), 3 * 15);
    // The last row ends exactly at the bottom of the third 15-pixel row, so no row is cut off and
    // nothing scrolls.
    EXPECT_EQ(list->visualItemRect(list->item(2)).bottom(), 3 * 15 - 1);

    // keyClicks adds to the query, making it "alpzz", which finds nothing; the form then shrinks
    // back to 43.
    f.Type(QStringLiteral("zz"));
    EXPECT_EQ(f.Form.height(), 43);

    f.Form.txtSearchText->setText(QStringLiteral(">many"));
    EXPECT_EQ(list->count(), 51); // the limit of 50, plus the one the search hands back beyond it
    // 31 + 51 * 15 + 4 + 8 = 813 pixels. No hit is selected, and the list stays enabled even
    // though it is full.
    EXPECT_EQ(f.Form.height(), 31 + 51 * 15 + 4 + 8);
    EXPECT_EQ(f.Selected(), -1);
    EXPECT_TRUE(list->isEnabled());
}

// Counts the paints a widget gets.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* aWidget) { aWidget->installEventFilter(this); }
    // Counts Paint events and returns false, so every event still reaches the widget.
    bool eventFilter(QObject*, QEvent* aEvent) override {
        Paints += aEvent->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int Paints = 0;
};

// Each keystroke repaints the result list once, whether the hits grow, shrink or stay as many.
TEST(QuickSearchLayout, EachKeystrokePaintsTheResultListOnce) {
    QStringList pairs = LIBRARY;
    for (int i = 0; i < 60; ++i)
        pairs << QStringLiteral("many-%1").arg(i, 2, 10, QChar(u'0')) << QStringLiteral("code");
    QuickSearchFixture f(pairs);
    // The counter watches the viewport, since that is where the list's rows are painted.
    TPaintCounter counter(f.Form.lstSearchResults->viewport());
    for (const QChar key : QStringLiteral("many-0a")) {
        // The first wait lets earlier updates finish painting before the count is reset; the
        // second gives this keystroke's repaint time to happen.
        QTest::qWait(50);
        counter.Paints = 0;
        // Each character is sent as a Latin-1 key, so "many-0a" is typed one key at a time and the
        // hit count grows, shrinks and stays the same along the way.
        QTest::keyClick(f.Form.txtSearchText, key.toLatin1());
        QTest::qWait(50);
        EXPECT_EQ(counter.Paints, 1) << "after " << f.Form.txtSearchText->text().toStdString();
    }
}

TEST(QuickSearchLayout, CaptionControlsAndPlacement) {
    QuickSearchFixture f(LIBRARY);
    EXPECT_EQ(f.Form.windowTitle(), QStringLiteral("Quillet (v") + QUILLET_VERSION + QStringLiteral(")"));
    EXPECT_EQ(f.Form.objectName(), QStringLiteral("TfrmMain"));
    EXPECT_EQ(f.Form.width(), 386);
    EXPECT_EQ(f.Form.txtSearchText->placeholderText(), QStringLiteral("Press \"/\" to search..."));
    EXPECT_EQ(f.Form.btnManageSnippets->text(), QStringLiteral("[ + ]"));
    EXPECT_EQ(f.Form.btnManageSnippets->toolTip(), QStringLiteral("Manage Snippets"));
    EXPECT_EQ(f.Form.btnManageSnippets->size(), QSize(26, 25));
    EXPECT_EQ(f.Form.actionOpenSettings->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Return));
    EXPECT_EQ(QApplication::focusWidget(), f.Form.txtSearchText);

    // Placement is checked from a known off-centre position, so the result cannot come from where
    // the window happened to open.
    f.Form.move(3, 400);
    f.Form.PlaceWindow();
    const int monitorWidth = f.Form.screen()->geometry().width();
    EXPECT_EQ(f.Form.frameGeometry().top(), 50);
    // PlaceWindow puts the frame's top 50 pixels below the screen's top edge and centres it across
    // the screen's width; for example, a 1920-pixel screen and a 400-pixel frame give a left edge
    // of 760.
    EXPECT_EQ(f.Form.frameGeometry().left(), (monitorWidth - f.Form.frameGeometry().width()) / 2);
}

// Only an activation from within the program places the window again; coming back from another
// program leaves it where the user put it.
TEST(QuickSearchLayout, ComingBackFromAnotherProgramDoesNotMoveTheWindow) {
    QuickSearchFixture f(LIBRARY);
    f.Form.move(3, 400);
    // The form is deactivated and then activated again with no activation from inside the program,
    // so it must stay at (3, 400).
    QApplication::setActiveWindow(nullptr);
    ASSERT_FALSE(f.Form.isActiveWindow());
    QApplication::setActiveWindow(&f.Form);
    ASSERT_TRUE(f.Form.isActiveWindow());
    EXPECT_EQ(f.Form.frameGeometry().topLeft(), QPoint(3, 400));
}

TEST(QuickSearchLayout, GainingTheFocusClearsTheListSelection) {
    QuickSearchFixture f(LIBRARY);
    f.Type(QStringLiteral("al"));
    // Down is pressed in the list so that the selection is made while the list, not the search
    // box, holds the focus.
    f.Form.lstSearchResults->setFocus();
    QTest::keyClick(f.Form.lstSearchResults, Qt::Key_Down);
    ASSERT_EQ(f.Selected(), 0);
    // Moving the focus from the list back to the search box clears the selection.
    f.Form.txtSearchText->setFocus();
    EXPECT_EQ(f.Selected(), -1);
}

// Only the focus moving to the search box from another control clears the selection; the window
// getting the focus back after a message box closed over it does not.
TEST(QuickSearchLayout, TheSelectionSurvivesAMessageBox) {
    QuickSearchFixture f(LIBRARY);
    f.Type(QStringLiteral("al"));
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Down);
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Down);
    ASSERT_EQ(f.Selected(), 1);
    bool boxSeen = false;
    // The timer fires inside the message box's modal loop, records that the box is a QMessageBox,
    // and closes it with Return.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        boxSeen = qobject_cast<QMessageBox*>(box) != nullptr;
        if (box)
            QTest::keyClick(box, Qt::Key_Return);
    });
    // F1 opens the help message box, and the click returns only after the timer has closed it.
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_F1);
    ASSERT_TRUE(boxSeen);
    // The headless platform has no window manager to hand the activation back; do its part.
    f.Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.Form));
    ASSERT_EQ(QApplication::focusWidget(), f.Form.txtSearchText);
    EXPECT_EQ(f.Selected(), 1);
    // Row 1 is alpine, so Enter copies its code, proving that the selection survived the message
    // box.
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_Return);
    EXPECT_EQ(QuickSearchFixture::Clipboard(), QStringLiteral("C:\\path\\{{not\\}}"));
}

// ---------------------------------------------------------------- help

// Written out piece by piece, so that every tab and space is counted.
QString ExpectedHelpText() {
    // The list has 20 lines, and joining them with CRLF plus a final CRLF gives 20 line breaks,
    // the count the test checks.
    const QString tab = QStringLiteral("\t");
    const QString s8(8, QChar(u' '));
    const QString s16(16, QChar(u' '));
    const QStringList lines = {
        QStringLiteral("---- Search Help ---- "),
        tab + QStringLiteral("Press the \"/\" key anywhere on this form to enter the search box."),
        QString(),
        tab + QStringLiteral(
                  "Press UP and DOWN arrows to navigate the snippet names in the search results list."),
        QString(),
        tab + QStringLiteral(
                  "Press ENTER on the highlighted snippet to invoke it if it's parameterized or to copy "
                  "it to the clipboard."),
        QString(),
        tab +
            QStringLiteral("Prefix your search with these special characters to change the search behavior:"),
        tab + s8 + QStringLiteral("TEXT  - CONTAINS search"),
        tab + s8 + QStringLiteral("#TEXT - CAMEL HUMPS search"),
        tab + s16 +
            QStringLiteral("Supports partial and out-of-order matching. Splits by \"-\", \"_\", \" \"."),
        tab + s16 +
            QStringLiteral("Example: \"#for para\" will match on snippet \"cs-foreach-loop-parallel\"."),
        tab + s8 + QStringLiteral("=TEXT - EXACT search."),
        tab + s8 + QStringLiteral(">TEXT - STARTS WITH search"),
        tab + s8 + QStringLiteral("<TEXT - ENDS WITH search"),
        tab + s8 + QStringLiteral("|TEXT - ESCAPED search"),
        tab + s16 +
            QStringLiteral("Use this if your actual search text starts with \">\" or \"<\" or \"=\"."),
        tab + s16 +
            QStringLiteral("The \"|\" prefix is ignored, taking the place of the control prefix so other "
                           "characters are treated as text."),
        tab + s8 + QStringLiteral("?TEXT - FUZZY search"),
        tab + s16,
    };
    // Each line, the last one included, ends in CRLF, so the text ends with a line break.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

TEST(QuickSearchHelp, F1ShowsTheHelpTextCharacterForCharacter) {
    QuickSearchFixture f(LIBRARY);
    // The dialogs script records the message the form shows instead of opening a real box, so F1
    // returns at once.
    TStandardDialogsScript script;
    f.Type(QStringLiteral("al"));
    QTest::keyClick(f.Form.txtSearchText, Qt::Key_F1);
    ASSERT_EQ(script.Messages().size(), 1);
    const QString shown = script.Messages().first();
    const QString expected = ExpectedHelpText();
    EXPECT_EQ(shown.count(QStringLiteral("\r\n")), 20);
    // The comparison goes character by character and stops at the first mismatch, so a failure
    // reports its position; the length check afterwards catches text that is missing from, or
    // added to, the end.
    for (qsizetype i = 0; i < qMin(shown.size(), expected.size()); ++i)
        ASSERT_EQ(shown.at(i), expected.at(i)) << "first difference at character " << i;
    EXPECT_EQ(shown.size(), expected.size());
    // The help leaves the form open and the query unchanged.
    EXPECT_TRUE(f.Form.isVisible());
    EXPECT_EQ(f.Form.txtSearchText->text(), QStringLiteral("al"));
}

} // namespace
