/*
 * Drives the manager form's Export and About buttons against a fixture library and real files. The
 * file chooser and the About dialog are replaced by lambdas that check their arguments. Each
 * export case sets up a target, optionally locks the store and queues an answer for the replace
 * question, then clicks Export. It then checks the caption, questions, messages and target bytes,
 * and that the library's own data file and save location are left as they were. Another test
 * unsets the environment so settings cannot load, and the About test checks that settings written
 * during the dialog reach the next Export.
 */
#include "manager/ManagerTestSupport.h"
#include "manager/SaveAndLockUnit.h"
#include "settings/SettingsUnit.h"
#include "support/DialogScriptChecks.h"
#include "support/TmpfsMount.h"

#include <optional>
#include <ostream>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

namespace {

// Name and code pairs for the fixture's library; SnippetFileBytes of this same list is what a
// successful export must leave in the target.
const QStringList LIBRARY = {QStringLiteral("alpha"), QStringLiteral("A1`~~~A2"), QStringLiteral("beta"),
                             QStringLiteral("B")};
// Content placed in a pre-existing target so that a refused, cancelled or failed export can be
// seen to leave it byte for byte.
const QByteArray OLD_FILE = "someone's only copy\r\n";
const QString LOCKED = QStringLiteral("The repository is locked to protect data.  Saving is not allowed.");

// Where the chooser points: a path with no file, one holding OLD_FILE, one holding OLD_FILE on a
// mount made read-only afterwards, or nowhere because the chooser returns an empty string.
enum TTarget : quint8 { tNewFile, tExistingFile, tReadOnlyFolder, tCancelled };

struct ExportCase {
    const char* Name = "";
    TTarget Target = tNewFile;
    bool Locked = false;
    std::optional<bool> Replace = std::nullopt; // the answer to "replace it?"; empty: not asked
    QStringList Messages = {};                  // one ending in "*" matches a message starting with the rest
    bool Written = false;                       // the target holds the library afterwards
    // Whether the store refuses saves once the export is over, checked by a single Save call at
    // the end of the test.
    bool LockedAfter = false;
};

// Lets googletest print a case by its name in test output instead of as raw bytes.
void PrintTo(const ExportCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class ExportTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportTest, WritesTheLibraryOnlyWhereAndWhenItMay) {
    const ExportCase& c = GetParam();
    ManagerFixture f(LIBRARY);
    const QString folder = f.fFolder.filePath(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Only the read-only case mounts, but the object exists in every case so the mount lives until
    // the test ends; where mounting is not possible the case is skipped with the reason, not
    // failed.
    TTmpfsMount mount;
    if (c.Target == tReadOnlyFolder) {
        QString reason;
        if (!mount.Mount(folder, "size=64k", reason))
            GTEST_SKIP() << reason.toStdString();
    }
    const QString target = folder + QStringLiteral("/lib.txt");
    // Every target but a new file gets OLD_FILE, including the cancelled case, so OLD_FILE is the
    // expected content for it as well.
    if (c.Target != tNewFile)
        WriteBytes(target, OLD_FILE);
    if (c.Target == tReadOnlyFolder) {
        // The file is written first and the mount made read-only second, so the target exists, the
        // replace question is asked, and only the write itself fails.
        ASSERT_TRUE(mount.RemountReadOnly());
    }
    if (c.Locked)
        f.Store->Lock();
    // Queues the Yes or No the dialog script gives to the replace question; cases that expect no
    // question queue nothing.
    if (c.Replace)
        f.Script.Answer(*c.Replace);
    QString caption;
    // Stands in for the file dialog: checks it is owned by the form and handed settings and the
    // fixture's own store, records the caption, and returns the target, or an empty string to act
    // as Cancel.
    f.Form->Dialogs().ChooseSnippetFile = [&](QWidget* aOwner, const QString& aCaption,
                                              const std::shared_ptr<ISettings>& aSettings,
                                              const std::shared_ptr<ISnippetsRepository>& aStore) {
        EXPECT_EQ(aOwner, f.Form.get());
        EXPECT_TRUE(aSettings);
        EXPECT_EQ(aStore, f.Store);
        caption = aCaption;
        return c.Target == tCancelled ? QString() : target;
    };
    // Taken before the click to show that the export writes only to the chosen target.
    const QByteArray dataFileBefore = ReadBytes(f.DataFile);

    f.Form->btnExportClick();

    EXPECT_EQ(caption, QStringLiteral("Select Snippet File for Export"));
    // Expected only for cases with a Replace answer; the question names the target after a blank
    // line.
    EXPECT_EQ(AskedQuestions(f.Script),
              c.Replace ? QStringList{QStringLiteral("Export|The file already exists. Replace it?\r\n\r\n") +
                                      target + u'|'}
                        : QStringList());
    ExpectMessagesLike(f.Script.Messages(), c.Messages);
    // Written cases expect the library's bytes; a new-file case that wrote nothing expects the
    // marker ReadBytes gives for a missing file; every other case expects OLD_FILE unchanged.
    const QByteArray expected = c.Written              ? SnippetFileBytes(LIBRARY)
                                : c.Target == tNewFile ? QByteArray("<unreadable>")
                                                       : OLD_FILE;
    EXPECT_EQ(ReadBytes(target), expected);
    // The library's own data file is neither written nor replaced as the place later saves go.
    EXPECT_EQ(ReadBytes(f.DataFile), dataFileBefore);
    EXPECT_EQ(f.Store->LocationText(), f.DataFile);
    // A later save must succeed unless the case expects the store to end up locked, as after the
    // lock refusal or the failed write.
    EXPECT_EQ(f.Store->Save().Successful, !c.LockedAfter);
}

const QString DONE = QStringLiteral("Repository successfully exported.");

// In the read-only case the first message may have any text, which "*" matches, and the lock
// notice follows; while_locked targets a new path, is refused before any question, so no file ever
// appears there.
INSTANTIATE_TEST_SUITE_P(
    Targets, ExportTest,
    ::testing::Values(
        ExportCase{.Name = "to_a_new_file", .Messages = {DONE}, .Written = true},
        ExportCase{.Name = "chooser_cancelled", .Target = tCancelled},
        ExportCase{.Name = "over_a_file_answered_no", .Target = tExistingFile, .Replace = false},
        ExportCase{.Name = "over_a_file_answered_yes",
                   .Target = tExistingFile,
                   .Replace = true,
                   .Messages = {DONE},
                   .Written = true},
        ExportCase{.Name = "into_a_folder_that_cannot_be_written",
                   .Target = tReadOnlyFolder,
                   .Replace = true,
                   .Messages = {"*", LOCK_NOTICE},
                   .LockedAfter = true},
        ExportCase{
            .Name = "while_locked", .Locked = true, .Messages = {LOCKED, LOCK_NOTICE}, .LockedAfter = true}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(ExportTest, WithoutSettingsTheChooserIsNotOpened) {
    // With XDG_DATA_HOME and HOME both unset, the settings cannot be located, so Export must stop
    // before the chooser, which fails the test if it is called.
    const TScopedVariable noDataHome("XDG_DATA_HOME", std::nullopt);
    const TScopedVariable noHome("HOME", std::nullopt);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("snippets.txt"));
    WriteBytes(path, SnippetFileBytes(LIBRARY));
    TStandardDialogsScript script;
    TfrmSettings form(nullptr, std::make_shared<TSnippetsRepository>(path), QStringLiteral("Quillet"),
                      QStringLiteral("1.0"));
    form.Dialogs().ChooseSnippetFile = [](QWidget*, const QString&, const std::shared_ptr<ISettings>&,
                                          const std::shared_ptr<ISnippetsRepository>&) {
        ADD_FAILURE() << "the chooser needs the settings";
        return QString();
    };
    form.btnExportClick();
    const QString failed =
        QStringLiteral("Failed to load settings: Unable to determine the AppData directory.");
    // Exactly two messages are expected, both this same load failure, and nothing else.
    EXPECT_EQ(script.Messages(), (QStringList{failed, failed}));
}

// A repository registered in About is offered by the very next Export.
TEST(AboutButtonTest, HandsTheProgramsNameVersionAndPathsToTheAboutDialogAndReadsItsChanges) {
    ManagerFixture f(LIBRARY);
    QStringList details;
    // Where the settings file is expected under the fixture's folder; the About stub writes a Git
    // repository entry there, as if the user added one in the dialog.
    const QString settingsFile = f.fFolder.filePath(QStringLiteral("xdg/Quillet/UserSettings.ini"));
    f.Form->Dialogs().ShowAbout = [&](QWidget* aOwner, const QString& aAppName, const QString& aAppVersion,
                                      const QString& aDataDirectory, const QString& aDataFilename,
                                      const QString& aExePath) {
        EXPECT_EQ(aOwner, f.Form.get());
        details = {aAppName, aAppVersion, aDataDirectory, aDataFilename, aExePath};
        WriteBytes(settingsFile, "[GitRepos]\r\nrepo1=work|/work\r\n");
    };
    // Clicks the real button found by object name, so its connection to the handler is exercised
    // too.
    f.Form->findChild<QPushButton*>(QStringLiteral("btnAbout"))->click();
    // The dialog gets the name and version the form was built with, the data file's folder and
    // path, and the running test executable's path.
    EXPECT_EQ(details, (QStringList{"Quillet", "1.0", QFileInfo(f.DataFile).absolutePath(), f.DataFile,
                                    QCoreApplication::applicationFilePath()}));
    QStringList offered;
    // The settings handed to the chooser on this Export must already hold the entry written during
    // About.
    f.Form->Dialogs().ChooseSnippetFile = [&](QWidget*, const QString&,
                                              const std::shared_ptr<ISettings>& aSettings,
                                              const std::shared_ptr<ISnippetsRepository>&) {
        offered = aSettings->GetGitDirectories();
        return QString();
    };
    f.Form->btnExportClick();
    EXPECT_EQ(offered, QStringList{"work|/work"});
}

} // namespace
