/*
 * Tests TSettingsRepository loading and saving the user settings file on a real file system.
 * SettingsFixture points XDG_DATA_HOME at a fresh temporary folder, so the repository's file is
 * the one SettingsFile() names. Tests write raw bytes there, Load into an ISettings, change the
 * list from GetGitDirectories, Save, and compare the bytes on disk. The table shows that only
 * [GitRepos] is rewritten, with keys renumbered repo1, repo2 and so on, while other sections,
 * comments, the encoding and the line breaks are kept. Further tests cover a null settings object,
 * an unreadable file, a folder that cannot be made, a read-only mount and an entry that cannot be
 * stored, each leaving the file as it was.
 */
#include "core/ExceptionsUnit.h"
#include "settings/SettingsUnit.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"
#include "support/ScopedVariable.h"
#include "support/TmpfsMount.h"

#include <optional>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The data folder points into a fresh temporary folder.
class SettingsFixture : public ::testing::Test {
protected:
    // Member order matters here: fHome is declared before fXdg, so the temporary folder already
    // exists when its path is handed over for XDG_DATA_HOME.
    SettingsFixture() : fXdg("XDG_DATA_HOME", fHome.path()) {}

    // The paths the repository is expected to use below the data folder. The tests compare against
    // them and do not create them.
    QString DataFolder() const { return fHome.filePath(QStringLiteral("Quillet")); }
    QString SettingsFile() const { return fHome.filePath(QStringLiteral("Quillet/UserSettings.ini")); }

    // Uses a new repository on each call, so every call reads the file from disk again rather than
    // reusing an earlier result.
    std::shared_ptr<ISettings> LoadOk() {
        TSettingsRepository repository;
        std::shared_ptr<ISettings> settings;
        const TOperationResult result = repository.Load(settings);
        EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
        EXPECT_TRUE(result.ErrorMessage.isEmpty());
        return settings;
    }

    // Saves through a throwaway repository, which shows that Save needs no earlier Load on the
    // same instance.
    void SaveOk(const std::shared_ptr<ISettings>& aSettings) {
        const TOperationResult result = TSettingsRepository().Save(aSettings);
        EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
        EXPECT_TRUE(result.ErrorMessage.isEmpty());
    }

    QTemporaryDir fHome;
    TScopedVariable fXdg;
};

// Before is the raw file content, and Loaded is the list expected from it, in order.
struct FileCase {
    const char* Name;
    QByteArray Before;
    QStringList Loaded;
    QByteArray AfterSave; // the file once the loaded list is saved again
};

void PrintTo(const FileCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

// Joins the fixture with value parameters, so each table row runs in its own temporary data
// folder.
class SettingsFileTest : public SettingsFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SettingsFileTest, LoadsEntriesAndSavesOnlyTheirSection) {
    const FileCase& c = GetParam();
    WriteBytes(SettingsFile(), c.Before);
    const std::shared_ptr<ISettings> settings = LoadOk();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetSettingsFilename(), SettingsFile());
    EXPECT_EQ(settings->GetGitDirectories(), c.Loaded);

    // Saving unchanged settings and loading again must give the same list, while AfterSave shows
    // what the rewrite did to the rest of the file.
    SaveOk(settings);
    EXPECT_EQ(ReadBytes(SettingsFile()), c.AfterSave);
    EXPECT_EQ(LoadOk()->GetGitDirectories(), c.Loaded);
}

// Encodes aText as UTF-16 little-endian after a byte order mark: each QChar becomes its low byte,
// then its high byte, so U+03A9 gives A9 03. QString already stores UTF-16, so a character beyond
// U+FFFF comes out as two units.
QByteArray Utf16Le(const QString& aText) {
    QByteArray bytes("\xFF\xFE");
    for (const QChar ch : aText) {
        bytes.append(static_cast<char>(ch.unicode() & 0xFF));
        bytes.append(static_cast<char>(ch.unicode() >> 8));
    }
    return bytes;
}

// "long|/" plus 2994 characters makes 3000, beyond the 2047 the INI reader keeps. long_value_cut
// therefore loads the first 2047 characters and saves that shortened form.
const QString LONG_PATH = QStringLiteral("long|/") + QString(2994, u'p');

// keys_b_then_a shows the list follows file order, and a save renames the keys to repo1, repo2.
// quoted_and_padded shows the header rewritten as [GitRepos] and only the padded value written in
// quotes. windows_1252 and utf16_le keep their encoding on save. empty_section shows an empty list
// drops the header. lines_that_are_no_keys drops the comment and the plain text.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileTest,
    ::testing::Values(
        FileCase{"plain",
                 "[GitRepos]\r\nrepo1=a|/a\r\nrepo2=b|/b\r\n",
                 {"a|/a", "b|/b"},
                 "[GitRepos]\r\nrepo1=a|/a\r\nrepo2=b|/b\r\n"},
        FileCase{"other_sections_around",
                 "; my settings\r\n[Window]\r\nLeft=10\r\n\r\n[GitRepos]\r\nrepo1=a|/a\r\n; old one\r\n\r\n"
                 "[Other]\r\nkey = \"value\" ; not a comment\r\n",
                 {"a|/a"},
                 "; my settings\r\n[Window]\r\nLeft=10\r\n\r\n[Other]\r\nkey = \"value\" ; not a comment\r\n"
                 "[GitRepos]\r\nrepo1=a|/a\r\n"},
        FileCase{"lf_line_ends",
                 "[x]\ny=1\n[GitRepos]\nrepo1=a|/a\n",
                 {"a|/a"},
                 "[x]\ny=1\n[GitRepos]\nrepo1=a|/a\n"},
        FileCase{"no_final_line_break", "[x]\r\ny=1", {}, "[x]\r\ny=1"},
        FileCase{"utf8_bom",
                 "\xEF\xBB\xBF[GitRepos]\r\nrepo1=Zo\xC3\xAB|/z\xC3\xAB\r\n",
                 {"Zo\u00EB|/z\u00EB"},
                 "\xEF\xBB\xBF[GitRepos]\r\nrepo1=Zo\xC3\xAB|/z\xC3\xAB\r\n"},
        FileCase{"windows_1252",
                 "[x]\r\nname=Caf\xE9\r\n[GitRepos]\r\nrepo1=\x80|/e\r\n",
                 {"\u20AC|/e"},
                 "[x]\r\nname=Caf\xE9\r\n[GitRepos]\r\nrepo1=\x80|/e\r\n"},
        FileCase{"utf16_le",
                 Utf16Le("[x]\r\n[GitRepos]\r\nrepo1=\u03A9|/o\r\n"),
                 {"\u03A9|/o"},
                 Utf16Le("[x]\r\n[GitRepos]\r\nrepo1=\u03A9|/o\r\n")},
        FileCase{"keys_b_then_a",
                 "[GitRepos]\r\nb=second|/b\r\na=first|/a\r\n",
                 {"second|/b", "first|/a"},
                 "[GitRepos]\r\nrepo1=second|/b\r\nrepo2=first|/a\r\n"},
        // A hand-edited file that repeats a key keeps both entries instead of the first one twice.
        FileCase{"duplicate_keys",
                 "[GitRepos]\nrepo1=a|/a\nrepo1=b|/b\n",
                 {"a|/a", "b|/b"},
                 "[GitRepos]\nrepo1=a|/a\nrepo2=b|/b\n"},
        FileCase{"quoted_and_padded",
                 "[gitrepos]\n  REPO1 =  \"  a|/a  \"  \nrepo2='b|/b'\nrepo3 =\tc|/c \n",
                 {"  a|/a  ", "b|/b", "c|/c"},
                 "[GitRepos]\nrepo1=\"  a|/a  \"\nrepo2=b|/b\nrepo3=c|/c\n"},
        FileCase{"long_value_cut",
                 "[GitRepos]\nrepo1=" + LONG_PATH.toUtf8() + "\n",
                 {LONG_PATH.left(2047)},
                 "[GitRepos]\nrepo1=" + LONG_PATH.left(2047).toUtf8() + "\n"},
        FileCase{"empty_section", "[GitRepos]\r\n[Other]\r\nk=v\r\n", {}, "[Other]\r\nk=v\r\n"},
        FileCase{"no_section", "repo1=a|/a\r\n", {}, "repo1=a|/a\r\n"}, FileCase{"empty_file", "", {}, ""},
        FileCase{"lines_that_are_no_keys",
                 "[GitRepos]\n; a|/a\njust text\nrepo9=b|/b\n",
                 {"b|/b"},
                 "[GitRepos]\nrepo1=b|/b\n"}));

// Loading with no file gives an empty list and creates nothing. The first save creates the folder
// and the file with LF breaks and UTF-8 without a byte order mark, and it quotes the entry that
// ends in a blank.
TEST_F(SettingsFixture, FirstStartCreatesNothingUntilTheFirstSave) {
    std::shared_ptr<ISettings> settings = LoadOk();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->GetGitDirectories().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DataFolder()));

    settings->GetGitDirectories() << QStringLiteral("Mine|/home/me/src") << QStringLiteral("Zoë | /srv/zoë ");
    SaveOk(settings);
    EXPECT_EQ(ReadBytes(SettingsFile()),
              QByteArray("[GitRepos]\nrepo1=Mine|/home/me/src\nrepo2=\"Zo\xC3\xAB | /srv/zo\xC3\xAB \"\n"));
    EXPECT_EQ(LoadOk()->GetGitDirectories(), settings->GetGitDirectories());
}

// The file holds a byte that is not UTF-8 and loads in a single-byte code page. Omega has no code
// in that page, so the save rewrites the whole file as UTF-8 with a byte order mark, converting
// Café as well.
TEST_F(SettingsFixture, AnEntryTheCodePageLacksTurnsTheFileIntoUtf8) {
    WriteBytes(SettingsFile(), "[x]\r\nname=Caf\xE9\r\n");
    const std::shared_ptr<ISettings> settings = LoadOk();
    settings->GetGitDirectories() << QStringLiteral("\u03A9|/o");
    SaveOk(settings);
    EXPECT_EQ(ReadBytes(SettingsFile()),
              QByteArray("\xEF\xBB\xBF[x]\r\nname=Caf\xC3\xA9\r\n[GitRepos]\r\nrepo1=\xCE\xA9|/o\r\n"));
}

// Two loads give separate objects: removing an entry from first leaves second with three. The save
// renumbers the remaining entries without gaps. Saving an empty list when the file holds only that
// section leaves no bytes.
TEST_F(SettingsFixture, EachLoadIsIndependentAndSavesRenumber) {
    WriteBytes(SettingsFile(), "[GitRepos]\r\nrepo1=a|/a\r\nrepo2=b|/b\r\nrepo3=c|/c\r\n");
    const std::shared_ptr<ISettings> first = LoadOk();
    const std::shared_ptr<ISettings> second = LoadOk();
    first->GetGitDirectories().removeAt(1);
    EXPECT_EQ(second->GetGitDirectories().size(), 3);
    SaveOk(first);
    EXPECT_EQ(ReadBytes(SettingsFile()), QByteArray("[GitRepos]\r\nrepo1=a|/a\r\nrepo2=c|/c\r\n"));

    first->GetGitDirectories().clear();
    SaveOk(first);
    EXPECT_EQ(ReadBytes(SettingsFile()), QByteArray());
    EXPECT_TRUE(LoadOk()->GetGitDirectories().isEmpty());
}

// With no file and an empty list, Save succeeds without creating the file.
TEST_F(SettingsFixture, AnEmptyListNeedsNoFile) {
    const std::shared_ptr<ISettings> settings = LoadOk();
    SaveOk(settings);
    EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
}

// A null settings pointer fails with a fixed message before any folder is created.
TEST_F(SettingsFixture, SaveWithoutSettingsFails) {
    const TOperationResult result = TSettingsRepository().Save(nullptr);
    EXPECT_FALSE(result.Successful);
    EXPECT_EQ(result.ErrorMessage, QStringLiteral("Cannot save settings because no settings were provided."));
    EXPECT_FALSE(QFileInfo::exists(DataFolder()));
}

// Load fails with a message that starts with the quoted path and goes on with a reason, yet it
// still hands out an empty settings object. A later Save fails as well, and the directory is left
// in place.
TEST_F(SettingsFixture, AnUnreadableFileStillGivesASettingsObject) {
    // A folder where the file should be cannot be read, not even by root.
    ASSERT_TRUE(QDir().mkpath(SettingsFile()));
    TSettingsRepository repository;
    std::shared_ptr<ISettings> settings;
    const TOperationResult result = repository.Load(settings);
    EXPECT_FALSE(result.Successful);
    const QString prefix = QStringLiteral("Unable to load settings from \"%1\": ").arg(SettingsFile());
    EXPECT_TRUE(result.ErrorMessage.startsWith(prefix)) << result.ErrorMessage.toStdString();
    // Requires some reason after the prefix without fixing the system's wording.
    EXPECT_GT(result.ErrorMessage.size(), prefix.size());
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->GetGitDirectories().isEmpty());

    // Nor is a file that cannot be read replaced by a save.
    settings->GetGitDirectories() << QStringLiteral("a|/a");
    EXPECT_FALSE(TSettingsRepository().Save(settings).Successful);
    EXPECT_TRUE(QFileInfo(SettingsFile()).isDir());
}

TEST_F(SettingsFixture, SaveIntoAFolderThatCannotBeMadeReportsAndKeepsTheList) {
    // The data folder would have to live below a regular file: no one can create it.
    const QString blocker = fHome.filePath(QStringLiteral("blocker"));
    WriteBytes(blocker, "not a folder");
    // This override lives inside the fixture's one and points the data folder below the regular
    // file, only for the rest of this test.
    TScopedVariable xdg("XDG_DATA_HOME", blocker);
    const QString settingsFile = blocker + QStringLiteral("/Quillet/UserSettings.ini");

    TSettingsRepository repository;
    std::shared_ptr<ISettings> settings;
    ASSERT_TRUE(repository.Load(settings).Successful);
    settings->GetGitDirectories() << QStringLiteral("a|/a") << QStringLiteral("b|/b");
    const TOperationResult result = repository.Save(settings);
    EXPECT_FALSE(result.Successful);
    const QString prefix = QStringLiteral("Unable to save settings to \"%1\": ").arg(settingsFile);
    EXPECT_TRUE(result.ErrorMessage.startsWith(prefix)) << result.ErrorMessage.toStdString();
    // The system's reason reaches the message, and the list in memory keeps both entries after the
    // failed save.
    EXPECT_TRUE(result.ErrorMessage.contains(QStringLiteral("Not a directory")))
        << result.ErrorMessage.toStdString();
    EXPECT_EQ(settings->GetGitDirectories(), (QStringList{"a|/a", "b|/b"}));
    EXPECT_EQ(ReadBytes(blocker), QByteArray("not a folder"));
}

// Mounts a small tmpfs over the data folder, skipping the test when mounting is not possible. It
// writes the file, then remounts read-only. The save must fail with the path in its message, the
// list in memory keeps its new entry, and the bytes on disk stay as before.
TEST_F(SettingsFixture, SaveOnAReadOnlyFileSystemLeavesTheFileAlone) {
    ASSERT_TRUE(QDir().mkpath(DataFolder()));
    TTmpfsMount mount;
    QString reason;
    if (!mount.Mount(DataFolder(), "size=64k", reason))
        GTEST_SKIP() << reason.toStdString();
    const QByteArray before("[Other]\r\nk=v\r\n[GitRepos]\r\nrepo1=a|/a\r\n");
    WriteBytes(SettingsFile(), before);
    ASSERT_TRUE(mount.RemountReadOnly());

    const std::shared_ptr<ISettings> settings = LoadOk();
    settings->GetGitDirectories() << QStringLiteral("b|/b");
    const TOperationResult result = TSettingsRepository().Save(settings);
    EXPECT_FALSE(result.Successful);
    EXPECT_TRUE(result.ErrorMessage.startsWith(
        QStringLiteral("Unable to save settings to \"%1\": ").arg(SettingsFile())))
        << result.ErrorMessage.toStdString();
    EXPECT_EQ(settings->GetGitDirectories(), (QStringList{"a|/a", "b|/b"}));
    EXPECT_EQ(ReadBytes(SettingsFile()), before);
}

// The added entry contains line breaks, which TIniFile refuses in a value. Save reports the
// failure with the path, and the file keeps its old bytes instead of a partial rewrite.
TEST_F(SettingsFixture, AnEntryTheFileCannotHoldFailsTheSaveWithoutWriting) {
    WriteBytes(SettingsFile(), "[GitRepos]\nrepo1=a|/a\n");
    const std::shared_ptr<ISettings> settings = LoadOk();
    settings->GetGitDirectories() << QStringLiteral("b|/b\n[Evil]\nx=1");
    const TOperationResult result = TSettingsRepository().Save(settings);
    EXPECT_FALSE(result.Successful);
    EXPECT_TRUE(result.ErrorMessage.startsWith(
        QStringLiteral("Unable to save settings to \"%1\": ").arg(SettingsFile())));
    EXPECT_EQ(ReadBytes(SettingsFile()), QByteArray("[GitRepos]\nrepo1=a|/a\n"));
}

// With XDG_DATA_HOME and HOME both given no value, there is no data folder, so the constructor
// must throw EOSError. Reaching FAIL means it did not throw.
TEST(SettingsRepository, NeedsADataFolder) {
    TScopedVariable xdg("XDG_DATA_HOME", std::nullopt);
    TScopedVariable home("HOME", std::nullopt);
    try {
        TSettingsRepository repository;
        FAIL() << "no error without a data folder";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to determine the AppData directory."));
    }
}

struct RepoPathCase {
    const char* Name;
    QString Entry;
    QString Path;
};

void PrintTo(const RepoPathCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class RepoPathTest : public ::testing::TestWithParam<RepoPathCase> {};

// GetRepoPathFrom takes the text after the first '|', or all of it when there is none, then trims
// blanks and control characters at both ends. Tab, newline, 0x01 and 0x1F go, while a no-break
// space stays.
TEST_P(RepoPathTest, TakesTheFolderPart) {
    EXPECT_EQ(TSettingsRepository::GetRepoPathFrom(GetParam().Entry), GetParam().Path);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RepoPathTest,
    ::testing::Values(RepoPathCase{"name_and_folder", "Mine|/home/me/src", "/home/me/src"},
                      RepoPathCase{"blanks_around_folder", "Mine|  /a b/c \t", "/a b/c"},
                      RepoPathCase{"second_bar_kept", "a|/x|y", "/x|y"},
                      RepoPathCase{"no_bar", "  /just/a/folder ", "/just/a/folder"},
                      RepoPathCase{"nothing_after_bar", "name|", ""},
                      RepoPathCase{"control_characters", "n|\x01/f\x1F\n", "/f"},
                      RepoPathCase{"other_spaces_stay", "n|\u00A0/f\u00A0", "\u00A0/f\u00A0"},
                      RepoPathCase{"empty", "", ""}));

} // namespace
