// The snippet file chooser: its rules, and the dialog on real folders and real git repositories.
#include "GitRepoFixture.h"
#include "GitTestSupport.h"
#include "StandInPrograms.h"
#include "git/BrowseForSnippetFileRulesUnit.h"
#include "git/ShellFunctionsUnit.h"
#include "git/frmBrowseForSnippetFileUnit.h"
#include "gui/StandardDialogsWidgets.h"
#include "settings/SettingsUnit.h"
#include "support/ScopedVariable.h"

#include <functional>
#include <ostream>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// ---------------------------------------------------------------- the rules, on real folders

class ChooserRulesTest : public ::testing::Test {
protected:
    // The tests below compare exact path strings, so the top folder is taken in canonical form,
    // with any symbolic link in the temporary path resolved.
    void SetUp() override {
        ASSERT_TRUE(fDir.isValid());
        fTop = QFileInfo(fDir.path()).canonicalFilePath();
        // The folder name holds a space, so every rule below also runs on a path with a space in
        // it.
        ASSERT_TRUE(QDir().mkpath(Folder()));
        // Opening for writing creates an empty lib.txt, which closes when `file` leaves scope;
        // Current() is never created, so the rules get it only as a fallback text.
        QFile file(File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString Folder() const { return fTop + QStringLiteral("/repo dir"); }
    QString File() const { return Folder() + QStringLiteral("/lib.txt"); }
    QString Current() const { return fTop + QStringLiteral("/current"); }

    // QTemporaryDir deletes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir fDir;
    QString fTop;
};

// Empty and whitespace-only names both give FILE_STATUS_BLANK, and the spaces around an existing
// file are trimmed before the existence check, so "  lib.txt " still reads as an existing file.
TEST_F(ChooserRulesTest, FileStatusLine) {
    EXPECT_EQ(FileStatusText(QString()), FILE_STATUS_BLANK);
    EXPECT_EQ(FileStatusText(QStringLiteral(" \t")), FILE_STATUS_BLANK);
    EXPECT_EQ(FileStatusText(Folder()), QStringLiteral("The specified path is a directory."));
    EXPECT_EQ(FileStatusText(QStringLiteral("  ") + File() + QStringLiteral(" ")),
              QStringLiteral("File already exists."));
    EXPECT_EQ(FileStatusText(Folder() + QStringLiteral("/new.txt")),
              QStringLiteral("The specified file does not exist."));
}

// An empty string from ChosenFileProblem means Ok may proceed, for a new file in an existing
// folder as well as for an existing file.
TEST_F(ChooserRulesTest, OkNeedsANameThatIsNoFolderAndHandsOnTheTrimmedName) {
    EXPECT_EQ(ChosenFileProblem(QString()), QStringLiteral("No filename has been specified."));
    EXPECT_EQ(ChosenFileProblem(QStringLiteral("   ")), QStringLiteral("No filename has been specified."));
    // A leading space and a trailing slash do not hide that the path is a folder.
    EXPECT_EQ(ChosenFileProblem(QStringLiteral(" ") + Folder() + QStringLiteral("/")),
              QStringLiteral("The specified path is a directory."));
    EXPECT_EQ(ChosenFileProblem(Folder() + QStringLiteral("/new.txt")), QString());
    EXPECT_EQ(ChosenFileProblem(File()), QString());
    // ChosenFilename hands on the name with the space and the tab around it removed.
    EXPECT_EQ(ChosenFilename(QStringLiteral(" ") + File() + QStringLiteral(" \t")), File());
}

// A typed folder is used as it is, and a typed file, existing or not, gives its folder;
// "gone/new.txt" falls back to Current() because its folder does not exist.
TEST_F(ChooserRulesTest, BrowseStartsInTheTypedFolderTheTypedFilesFolderOrTheCurrentOne) {
    EXPECT_EQ(BrowseStartFolder(QString(), Current()), Current());
    EXPECT_EQ(BrowseStartFolder(QStringLiteral("  "), Current()), Current());
    EXPECT_EQ(BrowseStartFolder(Folder(), Current()), Folder());
    EXPECT_EQ(BrowseStartFolder(File(), Current()), Folder());
    EXPECT_EQ(BrowseStartFolder(Folder() + QStringLiteral("/new.txt"), Current()), Folder());
    EXPECT_EQ(BrowseStartFolder(fTop + QStringLiteral("/gone/new.txt"), Current()), Current());
}

// With the first argument false, the path is ignored and the current folder is used; otherwise a
// file gives its folder and a missing path gives the current folder.
TEST_F(ChooserRulesTest, BrowseRepoStartsInTheRepositoryOrTheCurrentFolder) {
    EXPECT_EQ(BrowseRepoStartFolder(false, QString(), Current()), Current());
    EXPECT_EQ(BrowseRepoStartFolder(true, Folder(), Current()), Folder());
    EXPECT_EQ(BrowseRepoStartFolder(true, File(), Current()), Folder());
    EXPECT_EQ(BrowseRepoStartFolder(true, fTop + QStringLiteral("/gone"), Current()), Current());
    // FolderWithSeparator trims the text and adds a slash only when none ends it, so "/srv/x/" is
    // left as it is.
    EXPECT_EQ(FolderWithSeparator(QStringLiteral(" /srv/x ")), QStringLiteral("/srv/x/"));
    EXPECT_EQ(FolderWithSeparator(QStringLiteral("/srv/x/")), QStringLiteral("/srv/x/"));
}

// ---------------------------------------------------------------- the dialog on real repositories

// A chooser whose settings register aEntries; the settings file lies in aDataFolder.
struct TChooser {
    // The settings file goes in aDataFolder, and aEntries take the form "name|folder"; they are
    // stored before the dialog is made, and the tests expect the combo box to list them straight
    // after construction.
    TChooser(const QString& aDataFolder, const QStringList& aEntries)
        : Settings(std::make_shared<TSettings>(aDataFolder + QStringLiteral("/UserSettings.ini"))) {
        Settings->GetGitDirectories() = aEntries;
        Dialog = std::make_unique<TfrmBrowseForSnippetFile>(nullptr, Settings, nullptr);
    }
    // A control that is not found records a failure naming it, and null is returned.
    template <class T> T* Find(const char* aName) {
        auto* control = Dialog->findChild<T*>(QString::fromLatin1(aName));
        EXPECT_TRUE(control) << aName;
        return control;
    }
    QComboBox* Repos() { return Find<QComboBox>("cboRepos"); }
    QString Status() { return Find<QLabel>("lblGitStatus")->text(); }
    QLineEdit* FileBox() { return Find<QLineEdit>("txtSelectedFilename"); }
    // Which buttons are enabled: "R" for the repository buttons (all of them or none), "G" for GitK.
    QString Enabled() {
        // There are ten repository buttons; Enabled() reports "R" only when all ten are enabled.
        const char* const repoButtons[] = {"btnOpenInRepo",
                                           "btnUseRepoPath",
                                           "btnCopyRepoPath",
                                           "btnOpenRepoInExplorer",
                                           "btnOpenRepoWithPowerShell7AtWindowsTerminal",
                                           "btnOpenRepoWithPowerShell5AtWindowsTerminal",
                                           "btnOpenRepoWithCmdAtWindowsTerminal",
                                           "btnOpenRepoWithPowerShell7AtConHost",
                                           "btnOpenRepoWithPowerShell5AtConHost",
                                           "btnOpenRepoWithCmdAtConHost"};
        // Counting rather than stopping at the first match lets a partly enabled set show up as
        // "some" instead of passing for all or none.
        int enabled = 0;
        for (const char* name : repoButtons)
            enabled += Find<QPushButton>(name)->isEnabled() ? 1 : 0;
        // For example, ten enabled gives "R", none gives "", three gives "some"; an enabled GitK
        // button then appends "G", so a repository reads "RG".
        QString result = enabled == 10  ? QStringLiteral("R")
                         : enabled == 0 ? QString()
                                        : QStringLiteral("some");
        if (Find<QPushButton>("btnOpenGitRepoWithGitk")->isEnabled())
            result += u'G';
        return result;
    }

    // Members are destroyed in reverse order of declaration, so the dialog goes before the
    // settings it was given.
    std::shared_ptr<ISettings> Settings;
    std::unique_ptr<TfrmBrowseForSnippetFile> Dialog;
};

// One row of the parameterised test: a case name, how to make the folder, the expected git status
// text and the expected Enabled() code.
struct RepoCase {
    const char* Name;
    std::function<QString(RealGitTest&)> MakeFolder; // the registered folder
    QString Status;
    QString Enabled;
};

// Lets googletest print a case by its name when an assertion fails.
void PrintTo(const RepoCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

// RealGitTest supplies the isolated git environment and the repository helpers that the MakeFolder
// functions take.
class ChooserRepoTest : public RealGitTest, public ::testing::WithParamInterface<RepoCase> {};

TEST_P(ChooserRepoTest, SelectingAnEntryShowsItsStateAndEnablesItsButtons) {
    const RepoCase& c = GetParam();
    const QString folder = c.MakeFolder(*this);
    // The chooser gets one registered entry, named "mine", for the folder this case made.
    TChooser chooser(Dir(QStringLiteral("data")), {QStringLiteral("mine|") + folder});
    // The two items are the data folder, listed first, and the registered entry.
    EXPECT_EQ(chooser.Repos()->count(), 2);
    // Nothing is selected at first, so the status reads as for a missing directory and no button
    // is enabled.
    EXPECT_EQ(chooser.Repos()->currentIndex(), -1);
    EXPECT_EQ(chooser.Status(), QStringLiteral("Directory does not exist!"));
    EXPECT_EQ(chooser.Enabled(), QString());
    // Only choosing the entry makes the dialog check the folder and set the status and buttons.
    chooser.Repos()->setCurrentIndex(1);
    EXPECT_EQ(chooser.Status(), c.Status);
    EXPECT_EQ(chooser.Enabled(), c.Enabled);
    // No git failure may have been recorded; if one was, the messages are shown joined by "|".
    EXPECT_TRUE(fMessages.Messages().isEmpty()) << fMessages.Messages().join(u'|').toStdString();
}

// The folder of a repository that is two ahead and one behind its upstream.
QString Diverged(RealGitTest& aTest) {
    // "work" gets one commit, pushed to "remote.git", which its main branch tracks.
    const QString repo = aTest.NewRepoWithRemote();
    const QString clone = aTest.Dir(QStringLiteral("clone"));
    // The clone is a second working copy of the same bare remote; it is used to push a commit that
    // "work" does not have.
    RunGit(clone, {QStringLiteral("clone"), QStringLiteral("-q"), aTest.Dir(QStringLiteral("remote.git")),
                   QStringLiteral(".")});
    // The clone was not made by NewRepo, so it needs its own author settings before it can commit.
    Git(clone, "config user.email x@example.invalid");
    Git(clone, "config user.name X");
    RealGitTest::Commit(clone, QStringLiteral("b.txt"), QStringLiteral("theirs"));
    Git(clone, "push -q");
    // Two commits only in "work" make it two ahead of its upstream.
    RealGitTest::Commit(repo, QStringLiteral("c.txt"), QStringLiteral("mine"));
    RealGitTest::Commit(repo, QStringLiteral("d.txt"), QStringLiteral("mine too"));
    // Without the fetch, origin/main in "work" would not know the clone's commit, and the
    // repository would not be one behind.
    Git(repo, "fetch -q");
    return repo;
}

// The status text the dialog shows for every folder that git treats as a repository.
const QString GIT_REPO = QStringLiteral("This is a Git repo.");

// A plain folder gets the repository buttons but not GitK; every real repository gets both; a
// deleted folder gets neither. The last lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Folders, ChooserRepoTest,
    ::testing::Values(RepoCase{"not_a_repository",
                               [](RealGitTest& t) { return t.Dir(QStringLiteral("plain folder")); },
                               QString(), "R"},
                      RepoCase{"fresh_repository",
                               [](RealGitTest& t) { return t.NewRepo(QStringLiteral("fresh")); }, GIT_REPO,
                               "RG"},
                      RepoCase{"ahead_and_behind_its_upstream", Diverged, GIT_REPO, "RG"},
                      RepoCase{"detached_head",
                               [](RealGitTest& t) {
                                   // A commit is needed first, because checkout --detach needs a
                                   // commit for HEAD to point at.
                                   const QString repo = t.NewRepo(QStringLiteral("detached"));
                                   RealGitTest::Commit(repo, QStringLiteral("a.txt"), QStringLiteral("one"));
                                   Git(repo, "checkout -q --detach");
                                   return repo;
                               },
                               GIT_REPO, "RG"},
                      RepoCase{"merge_stopped_on_both_changed",
                               [](RealGitTest& t) { return t.ConflictedMerge(true); }, GIT_REPO, "RG"},
                      RepoCase{"merge_stopped_on_both_added",
                               [](RealGitTest& t) { return t.ConflictedMerge(false); }, GIT_REPO, "RG"},
                      // Not handed to git at all: it could not even be started in a folder that is gone.
                      RepoCase{"folder_deleted_after_registration",
                               [](RealGitTest& t) {
                                   // The repository is made and then removed, so its path is
                                   // registered but no longer exists when the dialog checks it.
                                   const QString folder = t.NewRepo(QStringLiteral("gone"));
                                   EXPECT_TRUE(QDir(folder).removeRecursively());
                                   return folder;
                               },
                               QStringLiteral("Directory does not exist!"), ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The data folder is item 0, and its text is the data path; selecting it shows no git status,
// enables the repository buttons and leaves GitK off.
TEST_F(RealGitTest, TheDataFolderComesFirstAndUseRepoPathCopyPathAndOkWorkOnTheSelection) {
    const QString data = Dir(QStringLiteral("data"));
    // The registered path has spaces around it; the clipboard check below expects them trimmed.
    TChooser chooser(data, {QStringLiteral("work|  ") + Dir(QStringLiteral("work")) + QStringLiteral(" ")});
    EXPECT_EQ(chooser.Repos()->itemText(0), data);
    chooser.Repos()->setCurrentIndex(0);
    EXPECT_EQ(chooser.Status(), QString());
    EXPECT_EQ(chooser.Enabled(), QStringLiteral("R"));

    // The script records the message boxes and file-dialog requests the dialog makes, and supplies
    // the answers set with Answer().
    TStandardDialogsScript script;
    chooser.Repos()->setCurrentIndex(1);
    chooser.Find<QPushButton>("btnCopyRepoPath")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fTop + QStringLiteral("/work"));
    // Use repo path puts the folder, with a separator at its end, into the file box, so the file
    // status turns to "directory".
    chooser.Find<QPushButton>("btnUseRepoPath")->click();
    EXPECT_EQ(chooser.FileBox()->text(), fTop + QStringLiteral("/work/"));
    EXPECT_EQ(chooser.Find<QLabel>("lblFileStatus")->text(),
              QStringLiteral("The specified path is a directory."));
    // Ok shows the problem as a message and leaves the result Rejected, so the dialog stays open.
    chooser.Find<QPushButton>("btnOk")->click();
    EXPECT_EQ(script.Messages(), QStringList{"The specified path is a directory."});
    EXPECT_EQ(chooser.Dialog->result(), QDialog::Rejected) << "Ok must not close the dialog";

    // The spaces around the new name are trimmed both for the status line and for the name
    // GetFilename returns.
    chooser.FileBox()->setText(QStringLiteral(" ") + fTop + QStringLiteral("/work/new lib.txt "));
    EXPECT_EQ(chooser.Find<QLabel>("lblFileStatus")->text(),
              QStringLiteral("The specified file does not exist."));
    chooser.Find<QPushButton>("btnOk")->click();
    EXPECT_EQ(chooser.Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(chooser.Dialog->GetFilename(), fTop + QStringLiteral("/work/new lib.txt"));
}

TEST_F(RealGitTest, BothBrowseButtonsStartWhereTheyShouldAndFillInTheChosenFile) {
    const QString work = Dir(QStringLiteral("work"));
    TChooser chooser(Dir(QStringLiteral("data")), {QStringLiteral("work|") + work});
    TStandardDialogsScript script;
    // The typed file lies in "work", so the plain browse button starts there.
    chooser.FileBox()->setText(work + QStringLiteral("/lib.txt"));
    // The answers are used in order: the first pick is accepted, and the second, made after the
    // repository is selected, is cancelled.
    script.Answer(true, work + QStringLiteral("/picked.txt"));
    chooser.Find<QPushButton>("btnOpen")->click();
    chooser.Repos()->setCurrentIndex(1);
    script.Answer(false);
    chooser.Find<QPushButton>("btnOpenInRepo")->click();
    // Both browse buttons start in "work": the first because of the typed file, the second because
    // of the selected repository.
    ASSERT_EQ(script.Requests().size(), 2);
    EXPECT_EQ(script.Requests().at(0).Kind, sdOpenFile);
    EXPECT_EQ(script.Requests().at(0).Value, work);
    EXPECT_EQ(script.Requests().at(1).Value, work);
    EXPECT_EQ(chooser.FileBox()->text(), work + QStringLiteral("/picked.txt"))
        << "a cancelled pick changes nothing";
}

TEST_F(RealGitTest, ALauncherStartsItsProgramInTheSelectedFolderAndShowsTheCommandAsTooltip) {
    const QString bin = Dir(QStringLiteral("bin"));
    const QString record = fTop + QStringLiteral("/record.txt");
    // The program written here under the name gitk leaves in record the words it was started with;
    // WaitForRecord reads them back below.
    WriteStandIn(bin, QStringLiteral("gitk"), record);
    // The folder name holds quotes, $( ), and a pipe; if it were handed through a shell, the touch
    // would create "pwned" inside the folder.
    const QString folder = NewRepo(QStringLiteral(R"x(it's a "$(touch pwned)" | repo)x"));
    TChooser chooser(Dir(QStringLiteral("data")), {QStringLiteral("odd|") + folder});
    chooser.Repos()->setCurrentIndex(1);
    auto* gitk = chooser.Find<QPushButton>("btnOpenGitRepoWithGitk");
    EXPECT_EQ(gitk->text(), QStringLiteral("GitK"));
    // The tooltip shows the command line without the folder.
    EXPECT_EQ(gitk->toolTip(), QStringLiteral("gitk --all"));
    const QString explorer = chooser.Find<QPushButton>("btnOpenRepoInExplorer")->toolTip();
    EXPECT_TRUE(explorer.startsWith(QStringLiteral("xdg-open "))) << explorer.toStdString();
    EXPECT_EQ(explorer, TShellFunctions::CommandText(lnExplorer, folder));
    {
        // While gitk is clicked, PATH lists bin first, so the program found is the one written
        // above; the braces end the variable's scope straight after the click.
        const TScopedVariable path("PATH", bin + QStringLiteral(":/usr/bin:/bin"));
        gitk->click();
    }
    // The folder arrives as one argument, unchanged, between the program name and --all.
    EXPECT_EQ(WaitForRecord(record), (QStringList{"gitk", folder, "--all"}));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pwned")));
}

} // namespace
