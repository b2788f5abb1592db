// The About dialog: its title and paths, and the repository list saved at once through the settings.
#include "StandInPrograms.h"
#include "git/GitRepositoryListUnit.h"
#include "git/frmAboutUnit.h"
#include "gui/StandardDialogsWidgets.h"
#include "support/DialogScriptChecks.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"
#include "support/ScopedVariable.h"

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// ParseGitEntry splits at the first bar only and keeps the spaces on both sides: " Work | /a|b c "
// gives " Work " and " /a|b c ".
TEST(GitEntryTest, SplitsAtTheFirstBarAndComparesNamesAndFoldersWithoutCase) {
    QString name;
    QString folder;
    EXPECT_TRUE(ParseGitEntry(QStringLiteral(" Work | /a|b c "), name, folder));
    EXPECT_EQ(name, QStringLiteral(" Work "));
    EXPECT_EQ(folder, QStringLiteral(" /a|b c "));
    EXPECT_TRUE(ParseGitEntry(QStringLiteral("|"), name, folder));
    EXPECT_EQ(name + folder, QString());
    EXPECT_FALSE(ParseGitEntry(QStringLiteral("no bar"), name, folder));
    // A failed parse clears both outputs, so values from the earlier call do not remain.
    EXPECT_EQ(name + folder, QString());

    // The lookups skip entries without a bar, ignore case (including "Ä") and do not trim. The
    // folder check also ignores a trailing slash, so "/Srv/Repo/" matches "/srv/repo".
    const QStringList entries = {QStringLiteral("unparsable"), QStringLiteral("Ärger|/Srv/Repo/")};
    EXPECT_TRUE(RepoNameTaken(entries, QStringLiteral("ärger")));
    EXPECT_FALSE(RepoNameTaken(entries, QStringLiteral("ärger ")));
    EXPECT_FALSE(RepoNameTaken(entries, QStringLiteral("unparsable")));
    EXPECT_TRUE(RepoFolderRegistered(entries, QStringLiteral("/srv/repo")));
    // A folder that only shares a prefix with a registered one is not a match.
    EXPECT_FALSE(RepoFolderRegistered(entries, QStringLiteral("/srv/repo2")));
}

// Everything of the settings file but the repository section stays as it is, comments included.
const QByteArray OTHER_SETTINGS = "; my settings\r\n[Window]\r\nLeft=10\r\n\r\n";

// Builds the exact bytes of a settings file: the other settings, then a [GitRepos] section with
// keys repo1, repo2 and so on in list order, each line ending in CRLF. For example, {"a|/x"} ends
// in "[GitRepos]\r\nrepo1=a|/x\r\n". Comparing these bytes with the saved file checks the entries
// and also that nothing else changed.
QByteArray SettingsBytes(const QStringList& aEntries) {
    QByteArray bytes = OTHER_SETTINGS + "[GitRepos]\r\n";
    for (qsizetype i = 0; i < aEntries.size(); ++i)
        bytes += "repo" + QByteArray::number(i + 1) + "=" + aEntries.at(i).toUtf8() + "\r\n";
    return bytes;
}

// One scripted reply to a standard dialog: whether it was accepted and, for text inputs and folder
// pickers, the text it gives back.
struct TAnswer {
    bool Accepted;
    QString Value = QString();
};

// One repository case: the entries in the file, the combo box index to select, the button to
// click, the scripted replies, and what must be seen afterwards.
struct AboutCase {
    const char* Name = "";
    QStringList Entries = {}; // "<tmp>" stands for the test's folder
    // -1 leaves the combo box with no selection.
    int Select = -1;
    // Object name of the button clicked once the dialog is built.
    const char* Button = "";
    std::vector<TAnswer> Answers = {};
    QStringList Questions = {}; // "caption|text|initial value", in order
    // Texts shown in message boxes, in the order they appear.
    QStringList Messages = {};
    QString Error = QString();                              // the error line; empty: hidden
    std::optional<QStringList> EntriesAfter = std::nullopt; // empty: the file is unchanged
    QString Clipboard = QString();                          // checked when not empty
};

// Prints only the case name, so a failure points at its case.
void PrintTo(const AboutCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class AboutRepositoryTest : public ::testing::TestWithParam<AboutCase> {};

TEST_P(AboutRepositoryTest, ChangesTheListAndSavesItAtOnce) {
    const AboutCase& c = GetParam();
    QTemporaryDir folder;
    // Resolved with canonicalFilePath, so every expected path uses the same form of the folder.
    const QString tmp = QFileInfo(folder.path()).canonicalFilePath();
    // Replaces "<tmp>" in each text with the folder. The list is taken by value, so the case's own
    // list is left as it is.
    const auto expand = [&tmp](QStringList aTexts) {
        return aTexts.replaceInStrings(QStringLiteral("<tmp>"), tmp);
    };
    // Real folders for the picker answers, including one with a bar in its name, which works only
    // because an entry is split at its first bar.
    for (const char* name : {"alpha", "beta", "with|bar"})
        ASSERT_TRUE(QDir().mkpath(tmp + u'/' + QString::fromLatin1(name)));
    // Points the data home at the temporary folder for this scope, so the dialog reads and writes
    // the settings file below.
    const TScopedVariable dataHome("XDG_DATA_HOME", tmp + QStringLiteral("/xdg"));
    const QString settingsFile = tmp + QStringLiteral("/xdg/Quillet/UserSettings.ini");
    WriteBytes(settingsFile, SettingsBytes(expand(c.Entries)));
    // Kept so that cases without EntriesAfter can be shown to leave the file unchanged byte for
    // byte.
    const QByteArray before = ReadBytes(settingsFile);

    TfrmAbout about;
    auto* repositories = about.findChild<QComboBox*>(QStringLiteral("cboGitRepositories"));
    // Each entry, parsable or not, must show as one item in the combo box.
    ASSERT_EQ(repositories->count(), c.Entries.size());
    repositories->setCurrentIndex(c.Select);
    TStandardDialogsScript script;
    // Replies are queued in the order the dialogs are expected, and Pending must be 0 below, so
    // every reply gets used.
    for (const TAnswer& answer : c.Answers)
        script.Answer(answer.Accepted, expand({answer.Value}).first());
    // A known text is set first, so a copy that did not happen shows "before" rather than some
    // earlier text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    about.findChild<QPushButton*>(QString::fromLatin1(c.Button))->click();

    EXPECT_EQ(AskedQuestions(script), expand(c.Questions));
    EXPECT_EQ(script.Messages(), c.Messages);
    EXPECT_EQ(script.Pending(), 0);
    auto* error = about.findChild<QLabel*>(QStringLiteral("lblError"));
    // A hidden error line counts as empty, which matches Error's default.
    EXPECT_EQ(error->isVisibleTo(&about) ? error->text() : QString(), c.Error);
    // With EntriesAfter, the file must equal what SettingsBytes makes from that list. So the save
    // numbers the repo keys again from 1 and keeps the other settings.
    EXPECT_EQ(ReadBytes(settingsFile), c.EntriesAfter ? SettingsBytes(expand(*c.EntriesAfter)) : before);
    if (c.EntriesAfter) {
        // After a save the combo box shows the new list with nothing selected, and the delete
        // button is disabled again.
        QStringList shown;
        for (int i = 0; i < repositories->count(); ++i)
            shown << repositories->itemText(i);
        EXPECT_EQ(shown, expand(*c.EntriesAfter));
        EXPECT_EQ(repositories->currentIndex(), -1);
        EXPECT_FALSE(about.findChild<QPushButton*>(QStringLiteral("btnDeleteGitRepo"))->isEnabled());
    }
    if (!c.Clipboard.isEmpty()) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expand({c.Clipboard}).first());
    }
}

// Two valid entries, each pointing at a folder the test creates.
const QStringList TWO = {"alpha|<tmp>/alpha", "beta|<tmp>/beta"};
// Questions are written as caption|text|initial value, and these have an empty initial value,
// hence the trailing bar.
const QString ADD_AGAIN =
    QStringLiteral("Confirm|The specified Git directory is already in the list.  Add anyway?|");
const QString ASK_NAME = QStringLiteral("Add Git Repo|Enter the name for this Git repository:|");
const QString ASK_FOLDER = QStringLiteral("Select your Git Directory||");

// The question shows the name and path split from the selected entry, and an unparsable entry
// gives empty ones.
QString DeleteQuestion(const QString& aName, const QString& aPath) {
    return QStringLiteral("Confirm Delete|Are you sure you want to remove this Git repository from the "
                          "list?\r\n\r\nName:\r\n") +
           aName + QStringLiteral("\r\n\r\nPath: ") + aPath + u'|';
}

// Add asks for a name, then a folder, and then asks whether to add anyway, but only when the
// folder is already listed (a trailing slash still counts). It stops at the first refusal. A taken
// name, matched without regard to case, or a name containing a bar is rejected with a message. A
// saved folder may itself contain bars.
INSTANTIATE_TEST_SUITE_P(
    Add, AboutRepositoryTest,
    ::testing::Values(AboutCase{.Name = "new_name_and_folder",
                                .Entries = TWO,
                                .Button = "btnAddGitRepo",
                                .Answers = {{true, "gamma"}, {true, "<tmp>/with|bar"}},
                                .Questions = {ASK_NAME, ASK_FOLDER},
                                .EntriesAfter = TWO + QStringList{"gamma|<tmp>/with|bar"}},
                      AboutCase{
                          .Name = "name_cancelled",
                          .Entries = TWO,
                          .Button = "btnAddGitRepo",
                          .Answers = {{false}},
                          .Questions = {ASK_NAME},
                      },
                      // An empty path from a cancelled folder picker adds nothing and saves nothing.
                      AboutCase{
                          .Name = "folder_picker_cancelled",
                          .Entries = TWO,
                          .Button = "btnAddGitRepo",
                          .Answers = {{true, "gamma"}, {false}},
                          .Questions = {ASK_NAME, ASK_FOLDER},
                      },
                      AboutCase{.Name = "name_taken_in_other_case",
                                .Entries = TWO,
                                .Button = "btnAddGitRepo",
                                .Answers = {{true, "ALPHA"}},
                                .Questions = {ASK_NAME},
                                .Messages = {"A repo already exists with the name: ALPHA"}},
                      AboutCase{.Name = "name_with_a_bar",
                                .Entries = TWO,
                                .Button = "btnAddGitRepo",
                                .Answers = {{true, "a|b"}},
                                .Questions = {ASK_NAME},
                                .Messages = {"Repository names may not contain \"|\"."}},
                      AboutCase{.Name = "folder_registered_answered_no",
                                .Entries = TWO,
                                .Button = "btnAddGitRepo",
                                .Answers = {{true, "gamma"}, {true, "<tmp>/beta/"}, {false}},
                                .Questions = {ASK_NAME, ASK_FOLDER, ADD_AGAIN}},
                      AboutCase{.Name = "folder_registered_answered_yes",
                                .Entries = TWO,
                                .Button = "btnAddGitRepo",
                                .Answers = {{true, "gamma"}, {true, "<tmp>/beta"}, {true}},
                                .Questions = {ASK_NAME, ASK_FOLDER, ADD_AGAIN},
                                .EntriesAfter = TWO + QStringList{"gamma|<tmp>/beta"}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Delete and copy act on the selected index, not on a name lookup. An unparsable entry can still
// be deleted, while copy and the launcher report it on the error line. Copy puts the folder on the
// clipboard untrimmed, and a folder made only of spaces is refused with a message. A refused
// delete leaves the file unchanged.
INSTANTIATE_TEST_SUITE_P(DeleteAndCopy, AboutRepositoryTest,
                         ::testing::Values(
                             // The selected one goes, not the first entry of the same name.
                             AboutCase{.Name = "delete_the_second_of_two_with_one_name",
                                       .Entries = {"same|<tmp>/alpha", "same|<tmp>/beta"},
                                       .Select = 1,
                                       .Button = "btnDeleteGitRepo",
                                       .Answers = {{true}},
                                       .Questions = {DeleteQuestion("same", "<tmp>/beta")},
                                       .EntriesAfter = QStringList{"same|<tmp>/alpha"}},
                             AboutCase{.Name = "delete_after_an_unparsable_entry",
                                       .Entries = {"unparsable", "alpha|<tmp>/alpha"},
                                       .Select = 1,
                                       .Button = "btnDeleteGitRepo",
                                       .Answers = {{true}},
                                       .Questions = {DeleteQuestion("alpha", "<tmp>/alpha")},
                                       .EntriesAfter = QStringList{"unparsable"}},
                             AboutCase{.Name = "delete_the_unparsable_entry",
                                       .Entries = {"unparsable", "alpha|<tmp>/alpha"},
                                       .Select = 0,
                                       .Button = "btnDeleteGitRepo",
                                       .Answers = {{true}},
                                       .Questions = {DeleteQuestion("", "")},
                                       .EntriesAfter = QStringList{"alpha|<tmp>/alpha"}},
                             AboutCase{.Name = "delete_answered_no",
                                       .Entries = TWO,
                                       .Select = 0,
                                       .Button = "btnDeleteGitRepo",
                                       .Answers = {{false}},
                                       .Questions = {DeleteQuestion("alpha", "<tmp>/alpha")}},
                             AboutCase{.Name = "copy_puts_the_folder_untrimmed_on_the_clipboard",
                                       .Entries = {"bar|  <tmp>/with|bar"},
                                       .Select = 0,
                                       .Button = "btnCopyGitRepo",
                                       .Clipboard = "  <tmp>/with|bar"},
                             AboutCase{.Name = "copy_an_unparsable_entry",
                                       .Entries = {"unparsable"},
                                       .Select = 0,
                                       .Button = "btnCopyGitRepo",
                                       .Error = "Error extracting Git repo directory."},
                             AboutCase{.Name = "copy_an_entry_without_folder",
                                       .Entries = {"name|  "},
                                       .Select = 0,
                                       .Button = "btnCopyGitRepo",
                                       .Messages = {"Could not parse the path from the selected Git repo."}},
                             AboutCase{.Name = "launcher_on_an_unparsable_entry",
                                       .Entries = {"unparsable"},
                                       .Select = 0,
                                       .Button = "btnGitRepoOpenWithExplorer",
                                       .Error = "Error parsing Git Repo."}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// SetDetails takes a name, a version, the data folder, the data file and the executable. The label
// joins them as "<name> v<version> (64-bit)".
TEST(AboutTest, TitlePathsAndTheirCopyPanels) {
    QTemporaryDir folder;
    const TScopedVariable dataHome("XDG_DATA_HOME", folder.path());
    TfrmAbout about;
    about.SetDetails(QStringLiteral("Quillet"), QStringLiteral("1.12a"), QStringLiteral("/data/Quillet"),
                     QStringLiteral("/data/Quillet/snippets.txt"), QStringLiteral("/usr/bin/quillet"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblApplication"))->text(),
              QStringLiteral("Quillet v1.12a (64-bit)"));
    EXPECT_EQ(about.findChild<QLineEdit*>(QStringLiteral("txtDataFilename"))->text(),
              QStringLiteral("/data/Quillet/snippets.txt"));
    // With no repository selected, copy is disabled while add stays available.
    EXPECT_FALSE(about.findChild<QPushButton*>(QStringLiteral("btnCopyGitRepo"))->isEnabled());
    EXPECT_TRUE(about.findChild<QPushButton*>(QStringLiteral("btnAddGitRepo"))->isEnabled());
    EXPECT_EQ(about.findChild<QPushButton*>(QStringLiteral("btnOpenWithGitk"))->toolTip(),
              QStringLiteral("gitk --all"));

    // The script here only records the message that each copy shows.
    TStandardDialogsScript script;
    const struct {
        const char* Panel;
        QString Copied;
        QString Message;
    } panels[] = {{"pnlCopyExeDirectory", "/usr/bin/quillet", "Copied EXE path to clipboard."},
                  {"pnlCopySnippetsFilename", "/data/Quillet/snippets.txt", "Copied filename to clipboard."},
                  {"pnlCopySnippetsDirectory", "/data/Quillet", "Copied snippet directory to clipboard."}};
    // Each panel must put its own path from SetDetails on the clipboard. The executable panel
    // copies the full executable path.
    for (const auto& panel : panels) {
        auto* widget = about.findChild<QWidget*>(QString::fromLatin1(panel.Panel));
        ASSERT_TRUE(widget) << panel.Panel;
        // A click on the panel's label counts as a click on the panel.
        QWidget* label = widget->childAt(widget->rect().center().x() + 8, widget->rect().center().y());
        // The point just right of the centre is meant to hit the label, and if no child is there
        // the panel itself is clicked.
        QTest::mouseClick(label ? label : widget, Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), panel.Copied);
    }
    // One message per panel, in the order the panels were clicked.
    EXPECT_EQ(script.Messages(),
              (QStringList{"Copied EXE path to clipboard.", "Copied filename to clipboard.",
                           "Copied snippet directory to clipboard."}));
}

// The dialog is driven from the keyboard: it starts on the first path and Tab goes down the form.
TEST(AboutTest, TheFocusStartsOnTheFirstPathAndTabWalksTheFormInReadingOrder) {
    QTemporaryDir folder;
    const TScopedVariable dataHome("XDG_DATA_HOME", folder.path());
    TfrmAbout about;
    about.show();
    // Focus and Tab work only in an active window, so the test waits for one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    QStringList order;
    // Fourteen steps cover the whole expected order, from the first path to the OK button.
    for (int i = 0; i < 14; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        order << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // With nothing selected, the repository buttons other than add are not in the order.
    EXPECT_EQ(
        order,
        (QStringList{"txtExeDirectory", "txtDataFilename", "txtDataDirectory",
                     "btnOpenWithPowerShell7AtWindowsTerminal", "btnOpenWithPowerShell5AtWindowsTerminal",
                     "btnOpenWithCmdAtWindowsTerminal", "btnOpenWithGitk", "btnOpenWithPowerShell7AtConHost",
                     "btnOpenWithPowerShell5AtConHost", "btnOpenWithCmdAtConhost", "cmdOpenWithExplorer",
                     "cboGitRepositories", "btnAddGitRepo", "btnOk"}));
}

// A folder at the settings file's path makes the file unreadable. The error line must name that
// path, and add must then be refused, so the file is never saved over.
TEST(AboutTest, SettingsThatCannotBeReadShowOnTheErrorLineAndAreNeverSavedOver) {
    QTemporaryDir folder;
    const TScopedVariable dataHome("XDG_DATA_HOME", folder.path());
    const QString settingsFile = folder.filePath(QStringLiteral("Quillet/UserSettings.ini"));
    ASSERT_TRUE(QDir().mkpath(settingsFile)); // a folder where the file should be
    TfrmAbout about;
    auto* error = about.findChild<QLabel*>(QStringLiteral("lblError"));
    EXPECT_TRUE(error->isVisibleTo(&about));
    EXPECT_TRUE(error->text().contains(settingsFile)) << error->text().toStdString();
    TStandardDialogsScript script;
    about.findChild<QPushButton*>(QStringLiteral("btnAddGitRepo"))->click();
    // No dialog opens at all, because the add is refused before a name is asked for.
    EXPECT_TRUE(script.Requests().isEmpty());
    EXPECT_EQ(error->text(),
              QStringLiteral("The settings could not be loaded, so no repository can be added."));
}

// The launcher runs xdg-open, found on PATH, for the selected folder. A folder name with a quote,
// spaces and a bar checks that the path is passed whole.
TEST(AboutTest, ARepositoryLauncherStartsItsProgramInTheSelectedFolder) {
    QTemporaryDir folder;
    const QString tmp = QFileInfo(folder.path()).canonicalFilePath();
    const QString repo = tmp + QStringLiteral("/it's a | repo");
    ASSERT_TRUE(QDir().mkpath(repo));
    ASSERT_TRUE(QDir().mkpath(tmp + QStringLiteral("/bin")));
    // Writes an xdg-open into bin, and its runs are read back from record.txt below.
    WriteStandIn(tmp + QStringLiteral("/bin"), QStringLiteral("xdg-open"),
                 tmp + QStringLiteral("/record.txt"));
    const TScopedVariable dataHome("XDG_DATA_HOME", tmp + QStringLiteral("/xdg"));
    // One entry whose folder itself contains a bar, so it is read correctly only by splitting at
    // the first bar.
    WriteBytes(tmp + QStringLiteral("/xdg/Quillet/UserSettings.ini"), SettingsBytes({"odd|" + repo}));
    TfrmAbout about;
    about.findChild<QComboBox*>(QStringLiteral("cboGitRepositories"))->setCurrentIndex(0);
    auto* explorer = about.findChild<QPushButton*>(QStringLiteral("btnGitRepoOpenWithExplorer"));
    EXPECT_TRUE(explorer->isEnabled());
    // The tooltip shows the command, starting with the program name.
    EXPECT_TRUE(explorer->toolTip().startsWith(QStringLiteral("xdg-open ")))
        << explorer->toolTip().toStdString();
    {
        // PATH is changed only around the click, so the program is found in bin and the old PATH
        // comes back right after.
        const TScopedVariable path("PATH", tmp + QStringLiteral("/bin"));
        explorer->click();
    }
    // The record is waited for because the program runs apart from the test. It must list the
    // program name and then the folder twice, with the quote, spaces and bar intact.
    EXPECT_EQ(WaitForRecord(tmp + QStringLiteral("/record.txt")), (QStringList{"xdg-open", repo, repo}));
}

} // namespace
