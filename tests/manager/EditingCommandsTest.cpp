/*
 * Table tests for the New, Edit, Rename, Duplicate and Delete commands of the settings form, plus
 * two tests of a save that fails. Each case builds a ManagerFixture from one library and
 * optionally locks the store or makes saving raise. It then selects a snippet, queues answers for
 * the input and yes/no questions, scripts the code editor and runs the command through a member
 * pointer. It compares the questions asked, the messages, what the editor was opened on, the
 * store's library, the data file and the selection. Helper functions build the expected library
 * from the loaded one by appending, removing, replacing and sorting pairs.
 */
#include "manager/ManagerTestSupport.h"
#include "manager/SaveAndLockUnit.h"
#include "support/DialogScriptChecks.h"
#include "support/TmpfsMount.h"

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include <QDir>

namespace {

// The library every case starts from, as its data file holds it.
const QStringList LIBRARY = {
    QStringLiteral("alpha"), QStringLiteral("A1`~~~A2"), QStringLiteral("beta"),
    QStringLiteral("B"),     QStringLiteral("gamma"),    QString(),
    QStringLiteral("ärger"), QStringLiteral("Ä"),
};

// The refusal message expected when a save is attempted while the store is locked.
const QString LOCKED = QStringLiteral("The repository is locked to protect data.  Saving is not allowed.");

// How the store is prepared before the command runs.
enum TStoreState : quint8 {
    ssFresh,      // loaded, saving works
    ssLocked,     // locked by an earlier failure
    ssUnwritable, // the data file's folder has become a file: every save raises
};

// One queued answer: Accepted false cancels the question, and Value is the text typed.
struct TAnswer {
    bool Accepted;
    QString Value;
};

struct CommandCase {
    const char* Name = "";
    // The form member run with no arguments, for example &TfrmSettings::btnNewClick.
    void (TfrmSettings::*Command)() = nullptr;
    QString SelectedBefore = QString(); // empty: nothing selected
    // Queued in order, one per question the command asks; all of them must be used.
    std::vector<TAnswer> Answers = {};
    std::optional<QString> EditorAnswer = std::nullopt; // the editor's text on Ok; empty: cancelled
    TStoreState State = ssFresh;
    // Every question asked, "caption|text|initial value", in order.
    QStringList Questions = {};
    // Every message shown, in order; one ending in "*" matches a message that starts with the rest.
    QStringList Messages = {};
    // The library afterwards, name and code, in the store's order.
    QStringList Library = {};
    // True: the data file must equal SavedBytes(Library); false: its bytes must be unchanged.
    bool Saved = false;
    std::optional<QString> SelectedAfter = std::nullopt; // empty: nothing selected
    // The name and code the editor was opened on, "name|code"; empty: not opened.
    QString EditorOpenedOn = QString();
};

void PrintTo(const CommandCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

// The data file the library as it now stands would be saved as.
QByteArray SavedBytes(QStringList aLibrary) {
    // Pairs up the flat name, code list; a trailing odd element is dropped.
    QList<std::pair<QString, QString>> pairs;
    for (qsizetype i = 0; i + 1 < aLibrary.size(); i += 2)
        pairs.append({aLibrary.at(i), aLibrary.at(i + 1)});
    // stable_sort with QString's operator< compares UTF-16 units, so the order is case-sensitive
    // and ä (U+00E4) sorts after every ASCII letter; equal names keep their input order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList lines;
    for (const auto& [name, code] : pairs)
        lines << name << QString(code).replace(QStringLiteral("\r\n"), QStringLiteral("`~~~"));
    return SnippetFileBytes(lines);
}

class EditingCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(EditingCommandTest, AsksShowsChangesSavesAndSelectsAsDesigned) {
    const CommandCase& c = GetParam();
    // The fixture writes LIBRARY to its data file and loads it; bytesBefore keeps those bytes for
    // the unchanged-file check.
    ManagerFixture f(LIBRARY);
    const QByteArray bytesBefore = ReadBytes(f.DataFile);
    // ssLocked locks through the store. ssUnwritable removes the data file and creates a
    // snippets.txt directory in the fixture's folder, after which saves are expected to raise.
    if (c.State == ssLocked) {
        f.Store->Lock();
    } else if (c.State == ssUnwritable) {
        ASSERT_TRUE(QFile::remove(f.DataFile));
        ASSERT_TRUE(QDir(f.fFolder.path()).mkdir(QStringLiteral("snippets.txt")));
    }
    // An empty SelectedBefore means no click.
    if (!c.SelectedBefore.isEmpty())
        f.Click(c.SelectedBefore);
    for (const TAnswer& answer : c.Answers)
        f.Script.Answer(answer.Accepted, answer.Value);
    QString editorOpenedOn;
    // Records the name and code the editor was opened on. A nullopt EditorAnswer returns false as
    // a cancel; otherwise the code is replaced and true returned.
    f.Form->Dialogs().EditCode = [&](QWidget* aOwner, const QString& aName, QString& aCode) {
        EXPECT_EQ(aOwner, f.Form.get());
        editorOpenedOn = aName + QStringLiteral("|") + aCode;
        if (!c.EditorAnswer)
            return false;
        aCode = *c.EditorAnswer;
        return true;
    };

    (f.Form.get()->*c.Command)();

    EXPECT_EQ(AskedQuestions(f.Script), c.Questions);
    // No answers may be left over: each queued answer must have been asked for.
    EXPECT_EQ(f.Script.Pending(), 0);
    // An expected message ending in * only has to match as a prefix, which covers error texts
    // whose detail varies.
    ExpectMessagesLike(f.Script.Messages(), c.Messages);
    EXPECT_EQ(editorOpenedOn, c.EditorOpenedOn);
    EXPECT_EQ(f.Library(), c.Library);
    // For ssUnwritable the data file was removed, so there are no bytes to compare.
    if (c.State != ssUnwritable) {
        EXPECT_EQ(ReadBytes(f.DataFile), c.Saved ? SavedBytes(c.Library) : bytesBefore);
    }
    const bool selected = f.Form->GetSelectedSnippetIndex() >= 0;
    // The selected name, or nullopt for no selection; a selected empty name is an empty QString,
    // distinct from nullopt.
    EXPECT_EQ(selected ? std::optional(f.SelectedName()) : std::nullopt, c.SelectedAfter);
    // The code pane always shows the selected snippet's code.
    EXPECT_EQ(f.Code(), selected ? f.Store->GetSnippet(f.SelectedName()).Code : QString());
}

// The library after a change, from the loaded (sorted) one.
QStringList Loaded() {
    // LIBRARY as the store holds it after loading: `~~~ is read back as \r\n, and the pairs are
    // already in the order Sorted produces.
    return {QStringLiteral("alpha"), QStringLiteral("A1\r\nA2"), QStringLiteral("beta"),
            QStringLiteral("B"),     QStringLiteral("gamma"),    QString(),
            QStringLiteral("ärger"), QStringLiteral("Ä")};
}

QStringList With(QStringList aLibrary, const QString& aName, const QString& aCode) {
    // Appends the pair at the end; wrap the result in Sorted where the command saves, because a
    // refused save leaves the new pair last.
    return aLibrary << aName << aCode;
}

QStringList Without(QStringList aLibrary, const QString& aName) {
    // Removes the name and the code after it; the name must be present in the list.
    const qsizetype at = aLibrary.indexOf(aName);
    aLibrary.remove(at, 2);
    return aLibrary;
}

QStringList Replaced(QStringList aLibrary, const QString& aName, const QString& aNewName,
                     const QString& aCode) {
    // Keeps the pair where it was; Sorted then moves it if the new name sorts elsewhere.
    const qsizetype at = aLibrary.indexOf(aName);
    aLibrary[at] = aNewName;
    aLibrary[at + 1] = aCode;
    return aLibrary;
}

// After a save the store's lists are in name order; "ärger" sorts after the ASCII names.
QStringList Sorted(const QStringList& aLibrary) {
    // The same ordering as SavedBytes, but keeping \r\n, for comparison with the store's lists.
    QList<std::pair<QString, QString>> pairs;
    for (qsizetype i = 0; i + 1 < aLibrary.size(); i += 2)
        pairs.append({aLibrary.at(i), aLibrary.at(i + 1)});
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList result;
    for (const auto& [name, code] : pairs)
        result << name << code;
    return result;
}

// Questions are recorded as caption|text|initial value; New starts from an empty initial value.
const QString NEW_QUESTION = QStringLiteral("New Snippet|Enter a name for this snippet:|");
const QString NOTICE = LOCK_NOTICE;
// Edit and Rename report this text; Duplicate uses "No snippet selected." instead.
const QString NOT_SELECTED = QStringLiteral("No snippet is selected.");
const QString RENAME_ALPHA = QStringLiteral("Rename snippet: alpha|New name:|alpha");
// The prompt keeps its trailing blank.
const QString DUPLICATE_ALPHA = QStringLiteral("Duplicate snippet - alpha|New Name: |alpha");

// The name follows a blank line, and the question has no initial value.
QString DeleteQuestion(const QString& aName) {
    return QStringLiteral("Delete Snippet|Are you sure you want to delete this snippet?\r\n\r\n") + aName +
           QStringLiteral("|");
}

// Shared name generator: each case's Name becomes its test name.
auto CaseName = [](const auto& aInfo) { return std::string(aInfo.param.Name); };

// The store lowercases names, and turns \tDelta into delta, so the editor opens on delta with
// empty code. ALPHA and Ärger clash with alpha and ärger, and a blank is refused, each before
// anything is added. An empty name is accepted, selected and opened. The new snippet is saved
// before the editor opens: after a cancel it stays with empty code, and when that save raises the
// editor never opens. While locked the new pair stays last and unsorted.
INSTANTIATE_TEST_SUITE_P(
    New, EditingCommandTest,
    ::testing::Values(
        CommandCase{.Name = "adds_saves_and_edits_the_new_snippet",
                    .Command = &TfrmSettings::btnNewClick,
                    .SelectedBefore = "beta",
                    .Answers = {{true, "Delta"}},
                    .EditorAnswer = QStringLiteral("D1\tx\r\n\u00a0D2"),
                    .Questions = {NEW_QUESTION},
                    .Library = Sorted(With(Loaded(), "delta", QStringLiteral("D1\tx\r\n\u00a0D2"))),
                    .Saved = true,
                    .SelectedAfter = "delta",
                    .EditorOpenedOn = "delta|"},
        CommandCase{.Name = "cancelled",
                    .Command = &TfrmSettings::btnNewClick,
                    .SelectedBefore = "beta",
                    .Answers = {{false, ""}},
                    .Questions = {NEW_QUESTION},
                    .Library = Loaded(),
                    .SelectedAfter = "beta"},
        CommandCase{.Name = "a_taken_name_in_other_ascii_case",
                    .Command = &TfrmSettings::btnNewClick,
                    .Answers = {{true, "ALPHA"}},
                    .Questions = {NEW_QUESTION},
                    .Messages = {"A snippet already exists with the name (ALPHA)."},
                    .Library = Loaded()},
        // The store finds "ärger" by "Ärger": a second snippet of that name could never be reached.
        CommandCase{.Name = "a_taken_name_in_other_non_ascii_case",
                    .Command = &TfrmSettings::btnNewClick,
                    .Answers = {{true, "Ärger"}},
                    .Questions = {NEW_QUESTION},
                    .Messages = {"A snippet already exists with the name (Ärger)."},
                    .Library = Loaded()},
        CommandCase{.Name = "a_name_with_a_blank",
                    .Command = &TfrmSettings::btnNewClick,
                    .Answers = {{true, "a b"}},
                    .Questions = {NEW_QUESTION},
                    .Messages = {"Snippet names may not contain spaces."},
                    .Library = Loaded()},
        CommandCase{.Name = "an_empty_name_goes_to_the_store",
                    .Command = &TfrmSettings::btnNewClick,
                    .Answers = {{true, ""}},
                    .EditorAnswer = QStringLiteral("E"),
                    .Questions = {NEW_QUESTION},
                    .Library = Sorted(With(Loaded(), "", "E")),
                    .Saved = true,
                    .SelectedAfter = QString(),
                    .EditorOpenedOn = "|"},
        CommandCase{.Name = "editor_cancelled_keeps_the_empty_snippet",
                    .Command = &TfrmSettings::btnNewClick,
                    .Answers = {{true, "delta"}},
                    .Questions = {NEW_QUESTION},
                    .Messages = {"Edit failed."},
                    .Library = Sorted(With(Loaded(), "delta", "")),
                    .Saved = true,
                    .SelectedAfter = "delta",
                    .EditorOpenedOn = "delta|"},
        // Stored as "delta": the editor opens on that snippet rather than failing to find "\tDelta".
        CommandCase{.Name = "a_name_the_store_normalises",
                    .Command = &TfrmSettings::btnNewClick,
                    .Answers = {{true, "\tDelta"}},
                    .EditorAnswer = QStringLiteral("D"),
                    .Questions = {NEW_QUESTION},
                    .Library = Sorted(With(Loaded(), "delta", "D")),
                    .Saved = true,
                    .SelectedAfter = "delta",
                    .EditorOpenedOn = "delta|"},
        CommandCase{.Name = "save_raises_reports_without_locking_or_editing",
                    .Command = &TfrmSettings::btnNewClick,
                    .Answers = {{true, "delta"}},
                    .EditorAnswer = QStringLiteral("never"),
                    .State = ssUnwritable,
                    .Questions = {NEW_QUESTION},
                    .Messages = {"Error saving data - *"},
                    .Library = Sorted(With(Loaded(), "delta", "")),
                    .SelectedAfter = "delta"},
        CommandCase{.Name = "while_locked",
                    .Command = &TfrmSettings::btnNewClick,
                    .Answers = {{true, "delta"}},
                    .EditorAnswer = QStringLiteral("never"),
                    .State = ssLocked,
                    .Questions = {NEW_QUESTION},
                    .Messages = {"Error saving data - " + LOCKED},
                    .Library = With(Loaded(), "delta", ""),
                    .SelectedAfter = "delta"}),
    CaseName);

// Without a selection the editor is never opened, even though an answer is scripted. The edited
// code replaces the old code in place and is saved exactly, including its trailing \r\n. While
// locked, or when the save raises, the store keeps the new code but the file is not rewritten. The
// failure message is followed by the lock notice; for the raising save, * alone matches the error
// text.
INSTANTIATE_TEST_SUITE_P(Edit, EditingCommandTest,
                         ::testing::Values(CommandCase{.Name = "without_selection",
                                                       .Command = &TfrmSettings::btnEditClick,
                                                       .EditorAnswer = QStringLiteral("x"),
                                                       .Messages = {NOT_SELECTED},
                                                       .Library = Loaded()},
                                           CommandCase{.Name = "confirmed_saves",
                                                       .Command = &TfrmSettings::btnEditClick,
                                                       .SelectedBefore = "alpha",
                                                       .EditorAnswer = QStringLiteral("A1\r\n\r\nA3\r\n"),
                                                       .Library = Replaced(Loaded(), "alpha", "alpha",
                                                                           "A1\r\n\r\nA3\r\n"),
                                                       .Saved = true,
                                                       .SelectedAfter = "alpha",
                                                       .EditorOpenedOn = "alpha|A1\r\nA2"},
                                           CommandCase{.Name = "cancelled",
                                                       .Command = &TfrmSettings::btnEditClick,
                                                       .SelectedBefore = "alpha",
                                                       .Library = Loaded(),
                                                       .SelectedAfter = "alpha",
                                                       .EditorOpenedOn = "alpha|A1\r\nA2"},
                                           CommandCase{.Name = "while_locked",
                                                       .Command = &TfrmSettings::btnEditClick,
                                                       .SelectedBefore = "beta",
                                                       .EditorAnswer = QStringLiteral("B2"),
                                                       .State = ssLocked,
                                                       .Messages = {LOCKED, NOTICE},
                                                       .Library = Replaced(Loaded(), "beta", "beta", "B2"),
                                                       .SelectedAfter = "beta",
                                                       .EditorOpenedOn = "beta|B"},
                                           CommandCase{.Name = "save_raises",
                                                       .Command = &TfrmSettings::btnEditClick,
                                                       .SelectedBefore = "beta",
                                                       .EditorAnswer = QStringLiteral("B2"),
                                                       .State = ssUnwritable,
                                                       .Messages = {"*", NOTICE},
                                                       .Library = Replaced(Loaded(), "beta", "beta", "B2"),
                                                       .SelectedAfter = "beta",
                                                       .EditorOpenedOn = "beta|B"}),
                         CaseName);

// The new name is lowercased as New does, Omega becoming omega, and the list is re-sorted so that
// omega falls before ärger. Renaming to its own name, or to ÄRGER, counts as taken. Unlike New, a
// name with a blank is accepted. When the save raises, the rename still stands in the store and
// the selection follows it.
INSTANTIATE_TEST_SUITE_P(
    Rename, EditingCommandTest,
    ::testing::Values(CommandCase{.Name = "without_selection",
                                  .Command = &TfrmSettings::btnRenameClick,
                                  .Messages = {NOT_SELECTED},
                                  .Library = Loaded()},
                      CommandCase{.Name = "renames_saves_and_selects_the_stored_name",
                                  .Command = &TfrmSettings::btnRenameClick,
                                  .SelectedBefore = "alpha",
                                  .Answers = {{true, "Omega"}},
                                  .Questions = {RENAME_ALPHA},
                                  .Library = Sorted(Replaced(Loaded(), "alpha", "omega", "A1\r\nA2")),
                                  .Saved = true,
                                  .SelectedAfter = "omega"},
                      CommandCase{.Name = "to_its_own_name",
                                  .Command = &TfrmSettings::btnRenameClick,
                                  .SelectedBefore = "alpha",
                                  .Answers = {{true, "alpha"}},
                                  .Questions = {RENAME_ALPHA},
                                  .Messages = {"A snippet with that name already exists (alpha)."},
                                  .Library = Loaded(),
                                  .SelectedAfter = "alpha"},
                      CommandCase{.Name = "to_a_name_taken_in_other_non_ascii_case",
                                  .Command = &TfrmSettings::btnRenameClick,
                                  .SelectedBefore = "alpha",
                                  .Answers = {{true, "ÄRGER"}},
                                  .Questions = {RENAME_ALPHA},
                                  .Messages = {"A snippet with that name already exists (ÄRGER)."},
                                  .Library = Loaded(),
                                  .SelectedAfter = "alpha"},
                      CommandCase{.Name = "a_name_with_a_blank_is_accepted",
                                  .Command = &TfrmSettings::btnRenameClick,
                                  .SelectedBefore = "gamma",
                                  .Answers = {{true, "g h"}},
                                  .Questions = {"Rename snippet: gamma|New name:|gamma"},
                                  .Library = Sorted(Replaced(Loaded(), "gamma", "g h", "")),
                                  .Saved = true,
                                  .SelectedAfter = "g h"},
                      CommandCase{.Name = "cancelled",
                                  .Command = &TfrmSettings::btnRenameClick,
                                  .SelectedBefore = "alpha",
                                  .Answers = {{false, ""}},
                                  .Questions = {RENAME_ALPHA},
                                  .Library = Loaded(),
                                  .SelectedAfter = "alpha"},
                      CommandCase{.Name = "save_raises",
                                  .Command = &TfrmSettings::btnRenameClick,
                                  .SelectedBefore = "alpha",
                                  .Answers = {{true, "omega"}},
                                  .State = ssUnwritable,
                                  .Questions = {RENAME_ALPHA},
                                  .Messages = {"*", NOTICE},
                                  .Library = Sorted(Replaced(Loaded(), "alpha", "omega", "A1\r\nA2")),
                                  .SelectedAfter = "omega"}),
    CaseName);

// The copy takes the selected code unchanged, \r\n included, under the lowercased name. " Beta" is
// refused as taken, but the message echoes it as typed. While locked the copy is kept, last and
// unsorted, and selected.
INSTANTIATE_TEST_SUITE_P(
    Duplicate, EditingCommandTest,
    ::testing::Values(CommandCase{.Name = "without_selection",
                                  .Command = &TfrmSettings::btnDuplicateClick,
                                  .Messages = {"No snippet selected."},
                                  .Library = Loaded()},
                      CommandCase{.Name = "copies_the_code_exactly_and_selects_the_copy",
                                  .Command = &TfrmSettings::btnDuplicateClick,
                                  .SelectedBefore = "alpha",
                                  .Answers = {{true, "Alpha copy"}},
                                  .Questions = {DUPLICATE_ALPHA},
                                  .Library = Sorted(With(Loaded(), "alpha copy", "A1\r\nA2")),
                                  .Saved = true,
                                  .SelectedAfter = "alpha copy"},
                      CommandCase{.Name = "to_a_taken_name",
                                  .Command = &TfrmSettings::btnDuplicateClick,
                                  .SelectedBefore = "alpha",
                                  .Answers = {{true, " Beta"}},
                                  .Questions = {DUPLICATE_ALPHA},
                                  .Messages = {"A snippet already exists with the name ( Beta)."},
                                  .Library = Loaded(),
                                  .SelectedAfter = "alpha"},
                      CommandCase{.Name = "while_locked",
                                  .Command = &TfrmSettings::btnDuplicateClick,
                                  .SelectedBefore = "beta",
                                  .Answers = {{true, "beta2"}},
                                  .State = ssLocked,
                                  .Questions = {"Duplicate snippet - beta|New Name: |beta"},
                                  .Messages = {LOCKED, NOTICE},
                                  .Library = With(Loaded(), "beta2", "B"),
                                  .SelectedAfter = "beta2"}),
    CaseName);

// Without a selection nothing is asked or shown. After a confirmed delete nothing stays selected.
// While locked the snippet leaves the store, but the file still holds it.
INSTANTIATE_TEST_SUITE_P(Delete, EditingCommandTest,
                         ::testing::Values(CommandCase{.Name = "without_selection_says_nothing",
                                                       .Command = &TfrmSettings::btnDeleteClick,
                                                       .Library = Loaded()},
                                           CommandCase{.Name = "answered_no",
                                                       .Command = &TfrmSettings::btnDeleteClick,
                                                       .SelectedBefore = "beta",
                                                       .Answers = {{false, ""}},
                                                       .Questions = {DeleteQuestion("beta")},
                                                       .Library = Loaded(),
                                                       .SelectedAfter = "beta"},
                                           CommandCase{.Name = "answered_yes",
                                                       .Command = &TfrmSettings::btnDeleteClick,
                                                       .SelectedBefore = "beta",
                                                       .Answers = {{true, ""}},
                                                       .Questions = {DeleteQuestion("beta")},
                                                       .Library = Without(Loaded(), "beta"),
                                                       .Saved = true},
                                           CommandCase{.Name = "while_locked",
                                                       .Command = &TfrmSettings::btnDeleteClick,
                                                       .SelectedBefore = "ärger",
                                                       .Answers = {{true, ""}},
                                                       .State = ssLocked,
                                                       .Questions = {DeleteQuestion("ärger")},
                                                       .Messages = {LOCKED, NOTICE},
                                                       .Library = Without(Loaded(), "ärger")}),
                         CaseName);

// A save that raises locks the store like one that fails: nothing is written for the rest of the run.
TEST(SaveAndLockTest, AFailedSaveLocksTheStoreForEveryLaterSave) {
    ManagerFixture f(LIBRARY);
    // Removes the data file and creates a snippets.txt directory in its folder, so the first save
    // raises.
    ASSERT_TRUE(QFile::remove(f.DataFile));
    ASSERT_TRUE(QDir(f.fFolder.path()).mkdir(QStringLiteral("snippets.txt")));
    f.Click(QStringLiteral("beta"));
    f.Form->Dialogs().EditCode = [](QWidget*, const QString&, QString& aCode) {
        aCode = QStringLiteral("B2");
        return true;
    };
    // First edit: the save raises, giving a message that names the data file, followed by the lock
    // notice.
    f.Form->btnEditClick();
    // Removing the directory would let a write succeed again, so the second edit shows that the
    // lock alone now stops it.
    ASSERT_TRUE(QDir(f.fFolder.path()).rmdir(QStringLiteral("snippets.txt")));
    f.Form->btnEditClick();
    const QStringList messages = f.Script.Messages();
    // Four messages: the raised error and the notice from the first edit, then LOCKED and the
    // notice from the second.
    ASSERT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages.at(0).contains(f.DataFile)) << messages.at(0).toStdString();
    EXPECT_EQ(messages.mid(1), (QStringList{LOCK_NOTICE, LOCKED, LOCK_NOTICE}));
    // Nothing recreated the file after the directory was removed.
    EXPECT_FALSE(QFile::exists(f.DataFile));
}

// On a full disk the old file survives whole: nothing is ever half-written.
TEST(SaveAndLockTest, AFullDiskKeepsTheOldFileAndLocks) {
    QTemporaryDir folder;
    // Mounts a 64k tmpfs over the temporary folder, so a large enough save runs out of space.
    TTmpfsMount mount;
    QString reason;
    // Skipped, with the reason Mount reports, where the mount cannot be made.
    if (!mount.Mount(folder.path(), "size=64k", reason))
        GTEST_SKIP() << reason.toStdString();
    // Sets XDG_DATA_HOME to a path inside the mounted folder.
    TScopedVariable dataHome("XDG_DATA_HOME", folder.filePath(QStringLiteral("xdg")));
    const QString path = folder.filePath(QStringLiteral("snippets.txt"));
    WriteBytes(path, SnippetFileBytes(LIBRARY));
    // The store and the form are built by hand on a data file inside the mount.
    auto store = std::make_shared<TSnippetsRepository>(path);
    TStandardDialogsScript script;
    TfrmSettings form(nullptr, store, QStringLiteral("Quillet"), QStringLiteral("1.0"));
    form.ShowSnippets();
    // No click follows: the two expected messages leave no room for "No snippet is selected.", so
    // this search must leave beta selected.
    form.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("=beta"));
    form.Dialogs().EditCode = [](QWidget*, const QString&, QString& aCode) {
        // 200000 x characters need at least 200000 bytes, about three times the 65536 bytes of the
        // mount, so the new file cannot fit.
        aCode = QString(200000, u'x');
        return true;
    };
    form.btnEditClick();
    const QStringList messages = script.Messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(0).contains(path)) << messages.at(0).toStdString();
    EXPECT_EQ(messages.at(1), LOCK_NOTICE);
    // The old bytes are intact: the failed write neither truncated nor partly replaced the file.
    EXPECT_EQ(ReadBytes(path), SnippetFileBytes(LIBRARY));
    // The store stays locked after the failure, so a direct Save also fails.
    EXPECT_FALSE(store->Save().Successful);
}

} // namespace
