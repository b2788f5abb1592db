/*
 * Drives the snippet manager window through ManagerFixture, which runs a real repository on a
 * temporary file. The parameterised cases each type text into the search box and then send keys to
 * named controls in order. After that, every case compares the scripted messages, whether the
 * window closed with Ok, the selection, the code pane, the search box text, its selection and
 * caret, and the focused control. The plain tests cover the help text, the captions and tab order,
 * refilling the list on ShowSnippets and startup without a settings folder.
 */
#include "manager/ManagerKeysUnit.h"
#include "manager/ManagerTestSupport.h"

#include <optional>
#include <ostream>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

// "gamma" stands last and inside "beta-gamma": a search for the clicked name would jump back there.
const QStringList LIBRARY = {
    QStringLiteral("alpha"),      QStringLiteral("A"), QStringLiteral("alpine"), QStringLiteral("P1`~~~P2"),
    QStringLiteral("beta-gamma"), QStringLiteral("B"), QStringLiteral("gamma"),  QStringLiteral("G"),
};

// One key press, sent to a control after that control has been given the focus.
struct TKeyStep {
    const char* Control; // objectName of the control the key goes to
    // Held as int so that the UP, DOWN and ENTER shorthands fit; the test casts it to Qt::Key
    // before sending.
    int Key;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

// The defaults describe a window nobody has touched: no selection, an empty search box with the
// focus, no messages and not closed. A case sets only the fields that differ, and its designated
// initialisers must keep the declared field order.
struct KeyCase {
    const char* Name = "";
    QString Typed = QString(); // typed into the search box first
    std::vector<TKeyStep> Steps = {};
    // Compared with the selected name as an optional, so nullopt stands for no selected row.
    std::optional<QString> Selected = std::nullopt; // empty: no row selected
    QString SearchText = QString();
    const char* Focus = "txtSearch";
    QString SearchSelection = QString(); // the search box's selected text
    int Caret = -1;                      // the search box's cursor position; -1: not checked
    bool Closed = false;                 // closed with Ok
    QStringList Messages = {};
};

// Makes gtest print a failing case by its name instead of as a raw byte dump of the struct.
void PrintTo(const KeyCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class ManagerKeyTest : public ::testing::TestWithParam<KeyCase> {};

// Each step focuses its control before the key press, so the key is handled the way it would be
// when that control has the focus.
TEST_P(ManagerKeyTest, ActsAsTheKeyTablesSay) {
    const KeyCase& c = GetParam();
    ManagerFixture f(LIBRARY);
    f.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.Form.get()));
    QTest::keyClicks(f.SearchBox(), c.Typed);
    for (const TKeyStep& step : c.Steps) {
        auto* control = f.Form->findChild<QWidget*>(QString::fromLatin1(step.Control));
        ASSERT_TRUE(control) << step.Control;
        control->setFocus();
        QTest::keyClick(control, Qt::Key(step.Key), step.Modifiers);
    }
    EXPECT_EQ(f.Script.Messages(), c.Messages);
    // Closed counts only when the window is hidden and its result is Accepted; once it is closed,
    // the remaining checks have no window to inspect, so the test stops there.
    EXPECT_EQ(!f.Form->isVisible() && f.Form->result() == QDialog::Accepted, c.Closed);
    if (c.Closed)
        return;
    const bool selected = f.Form->GetSelectedSnippetIndex() >= 0;
    EXPECT_EQ(selected ? std::optional(f.SelectedName()) : std::nullopt, c.Selected);
    // Whatever is selected, the code pane must show that snippet's stored code, and it must be
    // empty when there is no selection.
    EXPECT_EQ(f.Code(), selected ? f.Store->GetSnippet(f.SelectedName()).Code : QString());
    EXPECT_EQ(f.SearchBox()->text(), c.SearchText);
    EXPECT_EQ(f.SearchBox()->selectedText(), c.SearchSelection);
    // A Caret of -1 skips this check for the cases where the position is not of interest.
    if (c.Caret >= 0) {
        EXPECT_EQ(f.SearchBox()->cursorPosition(), c.Caret);
    }
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.Focus));
}

// Shorthands that keep the case table short.
const int UP = Qt::Key_Up;
const int DOWN = Qt::Key_Down;
const int ENTER = Qt::Key_Return;

// Worked examples: "gam" selects beta-gamma, the first match in list order, even though gamma is
// an exact match. With "=gamma", gamma is selected, a plain Down keeps it, and Ctrl+Up from btnNew
// moves to beta-gamma and writes that name into the search box. The test name is built from Name,
// so each Name must be a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(
    Keys, ManagerKeyTest,
    ::testing::Values(
        KeyCase{.Name = "typing_jumps_to_the_first_match",
                .Typed = "ine",
                .Selected = "alpine",
                .SearchText = "ine"},
        KeyCase{.Name = "the_first_match_in_list_order",
                .Typed = "gam",
                .Selected = "beta-gamma",
                .SearchText = "gam"},
        KeyCase{
            .Name = "prefixes_count", .Typed = "<gamma", .Selected = "beta-gamma", .SearchText = "<gamma"},
        KeyCase{.Name = "no_match_clears", .Typed = "zzz", .SearchText = "zzz"},
        KeyCase{.Name = "down_without_selection_selects_the_first_row",
                .Steps = {{"txtSearch", DOWN}},
                .Selected = "alpha",
                .SearchText = "alpha"},
        KeyCase{.Name = "down_from_the_code_pane_writes_the_name_without_searching",
                .Typed = "gam",
                .Steps = {{"memoCode", DOWN}},
                .Selected = "gamma",
                .SearchText = "gamma",
                .Focus = "memoCode"},
        KeyCase{.Name = "down_on_the_last_row_stays",
                .Typed = "=gamma",
                .Steps = {{"lstSnippetNames", DOWN}, {"lstSnippetNames", DOWN, Qt::ShiftModifier}},
                .Selected = "gamma",
                .SearchText = "=gamma",
                .Focus = "lstSnippetNames"},
        KeyCase{.Name = "up_moves_up_from_any_control_with_any_modifiers",
                .Typed = "=gamma",
                .Steps = {{"btnNew", UP, Qt::ControlModifier}},
                .Selected = "beta-gamma",
                .SearchText = "beta-gamma",
                .Focus = "btnNew"},
        KeyCase{.Name = "up_without_selection_leaves_the_caret",
                .Typed = "zzz",
                .Steps = {{"txtSearch", Qt::Key_Left}, {"txtSearch", UP}},
                .SearchText = "zzz",
                .Caret = 2},
        KeyCase{.Name = "up_on_the_first_row_stays",
                .Typed = "alpha",
                .Steps = {{"txtSearch", UP}},
                .Selected = "alpha",
                .SearchText = "alpha",
                .Caret = 5},
        KeyCase{.Name = "ctrl_enter_empties_the_search_box_and_the_selection",
                .Typed = "ine",
                .Steps = {{"lstSnippetNames", ENTER, Qt::ControlModifier}}},
        KeyCase{.Name = "ctrl_keypad_enter_is_the_same",
                .Typed = "ine",
                .Steps = {{"memoCode", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}}},
        KeyCase{.Name = "shift_enter_selects_the_search_text",
                .Typed = "ine",
                .Steps = {{"lstSnippetNames", ENTER, Qt::ShiftModifier}},
                .Selected = "alpine",
                .SearchText = "ine",
                .SearchSelection = "ine"},
        KeyCase{.Name = "ctrl_shift_enter_is_neither",
                .Typed = "ine",
                .Steps = {{"txtSearch", ENTER, Qt::ControlModifier | Qt::ShiftModifier}},
                .Selected = "alpine",
                .SearchText = "ine",
                .Caret = 3},
        KeyCase{.Name = "slash_goes_to_the_search_box_and_is_never_typed",
                .Typed = "ine/",
                .Steps = {{"btnDelete", Qt::Key_Slash}},
                .Selected = "alpine",
                .SearchText = "ine",
                .SearchSelection = "ine"},
        KeyCase{.Name = "end_in_the_list_writes_the_name_without_jumping_to_an_earlier_match",
                .Steps = {{"lstSnippetNames", Qt::Key_End}},
                .Selected = "gamma",
                .SearchText = "gamma",
                .Focus = "lstSnippetNames"},
        KeyCase{.Name = "enter_in_the_search_box_closes_with_ok",
                .Typed = "ine",
                .Steps = {{"txtSearch", ENTER}},
                .Closed = true},
        KeyCase{.Name = "keypad_enter_in_the_list_closes_with_ok",
                .Steps = {{"lstSnippetNames", Qt::Key_Enter, Qt::KeypadModifier}},
                .Closed = true},
        KeyCase{.Name = "escape_closes_with_ok", .Steps = {{"memoCode", Qt::Key_Escape}}, .Closed = true},
        KeyCase{.Name = "enter_in_the_code_pane_does_nothing",
                .Typed = "ine",
                .Steps = {{"memoCode", ENTER}},
                .Selected = "alpine",
                .SearchText = "ine",
                .Focus = "memoCode"},
        KeyCase{.Name = "enter_on_a_command_button_runs_it",
                .Steps = {{"btnEdit", ENTER}},
                .Focus = "btnEdit",
                .Messages = {"No snippet is selected."}},
        KeyCase{.Name = "f1_shows_the_help_from_any_control",
                .Typed = "ine",
                .Steps = {{"btnAbout", Qt::Key_F1, Qt::AltModifier}},
                .Selected = "alpine",
                .SearchText = "ine",
                .Focus = "btnAbout",
                .Messages = {ManagerHelpText()}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Thirty-one lines, each ended by CR LF, so splitting on CR LF gives 32 pieces and the last one is
// empty.
TEST(ManagerWindowTest, HelpTextIsTheThirtyOneDesignedLines) {
    const QString text = ManagerHelpText();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 32); // the last break ends the text
    EXPECT_EQ(lines.last(), QString());
    // The trailing space after the heading belongs to the text, just as the trailing spaces on the
    // Delete and Import lines do.
    EXPECT_EQ(lines.at(0), QStringLiteral("---- Search Help ---- "));
    EXPECT_EQ(lines.at(8),
              QStringLiteral("\t                Supports partial and out-of-order matching. Splits by "
                             "\"-\", \"_\", \" \"."));
    EXPECT_EQ(lines.at(15),
              QStringLiteral("\t                The \"|\" prefix is ignored, taking the place of the "
                             "control prefix so other characters are treated as text."));
    EXPECT_EQ(lines.at(17), QStringLiteral("\t                "));
    EXPECT_EQ(lines.at(18), QString());
    EXPECT_EQ(lines.at(19), QStringLiteral("---- Actions Help ----"));
    EXPECT_EQ(lines.at(23),
              QStringLiteral("\tDuplicate - Create a copy of the specified snippet.  You will be "
                             "prompted for a new name."));
    EXPECT_EQ(lines.at(24),
              QStringLiteral("\tDelete - Remove the selected snippet and its code from the repo.  "));
    EXPECT_EQ(lines.at(26), QStringLiteral("\tImport - Load snippets from a snippets backup file which was "
                                           "previously "));
    EXPECT_EQ(lines.at(30),
              QStringLiteral("\tExport - Write the snippets database to a snippets backup file of "
                             "your choosing."));
}

TEST(ManagerWindowTest, CaptionsTabOrderAndTheWholeLibraryListed) {
    ManagerFixture f(LIBRARY);
    f.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.Form.get()));
    EXPECT_EQ(f.Form->windowTitle(), QStringLiteral("Snippet Manager"));
    EXPECT_EQ(f.SearchBox()->placeholderText(), QStringLiteral("Press \"/\" to search..."));
    // LIBRARY holds four name and code pairs, so the list shows four rows.
    EXPECT_EQ(f.List()->model()->rowCount(), 4);
    EXPECT_TRUE(f.CodePane()->isReadOnly());
    for (const char* bar : {"lblSnippets", "lblActions", "lblCode"})
        EXPECT_TRUE(f.Form->findChild<QWidget*>(QString::fromLatin1(bar))) << bar;

    const std::vector<std::pair<const char*, const char*>> buttons = {{"btnNew", "&New..."},
                                                                      {"btnEdit", "&Edit"},
                                                                      {"btnRename", "&Rename"},
                                                                      {"btnDuplicate", "D&uplicate"},
                                                                      {"btnDelete", "&Delete"},
                                                                      {"btnImport", "&Import"},
                                                                      {"btnExport", "E&xport"},
                                                                      {"btnAbout", "&About"},
                                                                      {"btnConsolidate", "&Consolidate"},
                                                                      {"btnOk", "&Ok"}};
    // The focus order starts with the search box, the list and the code pane, followed by the
    // buttons in the order listed above.
    QStringList expectedOrder = {"txtSearch", "lstSnippetNames", "memoCode"};
    for (const auto& [name, caption] : buttons) {
        auto* button = f.Form->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        expectedOrder << QString::fromLatin1(name);
    }
    // The search box has the focus at the start; Tab walks the rest and comes back to it.
    QStringList order;
    // The loop runs one more time than there are controls, so the last Tab must bring the focus
    // back to the search box.
    for (int i = 0; i <= expectedOrder.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        order << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(order, expectedOrder + QStringList{"txtSearch"});
}

// Every activation refills the list and keeps the selection by exact name, so changes made meanwhile
// show up; a name that now differs in letter case is another snippet.
TEST(ManagerWindowTest, ActivationRefillsAndReselectsByExactName) {
    ManagerFixture f(LIBRARY);
    f.Click(QStringLiteral("beta-gamma"));
    QString error;
    // The snippets are added to the store behind the window's back and saved, and only the next
    // ShowSnippets shows them.
    ASSERT_TRUE(f.Store->AddSnippet(QStringLiteral("aardvark"), QStringLiteral("new"), error));
    ASSERT_TRUE(f.Store->AddSnippet(QStringLiteral("über"), QStringLiteral("U"), error));
    ASSERT_TRUE(f.Store->Save().Successful);
    f.Form->ShowSnippets();
    // aardvark now sorts first, so beta-gamma's row moves, yet the selection below still follows
    // it by name.
    EXPECT_EQ(f.Names().first(), QStringLiteral("aardvark"));
    EXPECT_EQ(f.List()->model()->rowCount(), 6);
    EXPECT_EQ(f.SelectedName(), QStringLiteral("beta-gamma"));
    EXPECT_EQ(f.Code(), QStringLiteral("B"));
    f.Click(QStringLiteral("über"));
    // After renaming to "Über", the name differs only in letter case, yet ShowSnippets finds no
    // exact match, leaving index -1 and an empty code pane.
    ASSERT_TRUE(f.Store->RenameSnippet(QStringLiteral("über"), QStringLiteral("Über"), error));
    f.Form->ShowSnippets();
    EXPECT_EQ(f.Form->GetSelectedSnippetIndex(), -1);
    EXPECT_EQ(f.Code(), QString());
}

// With both XDG_DATA_HOME and HOME unset, the settings folder cannot be found. The constructor
// reports this as a message, and searching and deleting still work.
TEST(ManagerWindowTest, SettingsThatCannotBeLoadedAreReportedAndTheManagerStillWorks) {
    TScopedVariable noDataHome("XDG_DATA_HOME", std::nullopt);
    TScopedVariable noHome("HOME", std::nullopt);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("snippets.txt"));
    WriteBytes(path, SnippetFileBytes(LIBRARY));
    auto store = std::make_shared<TSnippetsRepository>(path);
    TStandardDialogsScript script;
    TfrmSettings form(nullptr, store, QStringLiteral("Quillet"), QStringLiteral("1.0"));
    EXPECT_EQ(script.Messages(),
              QStringList{"Failed to load settings: Unable to determine the AppData directory."});
    form.ShowSnippets();
    // Setting the text alone, with no key press, is enough to move the selection to the first
    // match.
    form.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("ine"));
    EXPECT_EQ(form.GetSelectedSnippetName(), QStringLiteral("alpine"));
    // The script answers yes before the delete, which then rewrites the data file without the
    // alpine pair.
    script.Answer(true);
    form.btnDeleteClick();
    EXPECT_EQ(ReadBytes(path), SnippetFileBytes({"alpha", "A", "beta-gamma", "B", "gamma", "G"}));
}

} // namespace
