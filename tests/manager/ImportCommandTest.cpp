// The Import command from the chooser to the save or the discarding reload, on a real store and
// real files; the dialogs answer as each case says.
#include "core/ExceptionsUnit.h"
#include "manager/ManagerTestSupport.h"
#include "manager/MergeSummaryRowsUnit.h"
#include "manager/SaveAndLockUnit.h"
#include "support/DialogScriptChecks.h"

#include <optional>
#include <ostream>
#include <vector>

#include <QDir>

namespace {

const QString LOCKED = QStringLiteral("The repository is locked to protect data.  Saving is not allowed.");
// The preview headings the cases pair with content: NOTHING_NEW when nothing is new, QUICK_LOOK
// when something is new without conflicts, HAS_CONFLICTS when there are both.
const QString NOTHING_NEW = QStringLiteral("There are no new snippets to import from this file.");
const QString HAS_CONFLICTS = QStringLiteral(
    "The import file has conflicts.  You will be prompted \r\nto choose a method to resolve them.");
const QString QUICK_LOOK = QStringLiteral("Here is a quick look at what will be imported.");
// Start of every merge summary, whether it is shown as a message or asked as the save question;
// the counts with indented names follow it.
const QString SUMMARY_HEAD =
    QStringLiteral("Merge completed  successfully.\r\n\r\nSummary:\r\n---- ---- ---- ---- \r\n");

// The library every case starts from, unless it says otherwise.
const QStringList LIBRARY = {"alpha", "A1`~~~A2", "beta", "B"};

// What the chooser returns: the import file, an empty string acting as Cancel, or a path in the
// folder where no file was ever written.
enum TChooser : quint8 { chFile, chCancelled, chMissingFile };
// How the data file is disturbed after the fixture has loaded it: left alone, deleted, or deleted
// and replaced by a folder of the same name so that reading it fails.
enum TDataFile : quint8 { dfKept, dfDeleted, dfFolder };

// One scripted run of Import: the inputs and each dialog's answer, then everything expected
// afterwards; the defaults describe a run with no conflicts where nothing is shown.
struct ImportCase {
    const char* Name = "";
    QStringList Library = LIBRARY;
    QStringList Incoming = {}; // the import file's pairs; the raw text when IncomingText is set
    // Raw bytes for the import file, used instead of Incoming when not empty, so a case can write
    // text that is not a valid snippet file.
    QByteArray IncomingText = QByteArray();
    TChooser Chooser = chFile;
    bool Proceed = true;                                    // the preview's answer
    std::optional<TMergeStrategy> Strategy = std::nullopt;  // the strategy dialog's answer; empty: cancelled
    std::vector<std::optional<TPromptResult>> Answers = {}; // per conflict; empty: the dialog raises
    std::optional<bool> SaveAnswer = std::nullopt;          // "Save Merge Results?"; empty: not asked
    bool Locked = false;
    TDataFile DataFile = dfKept; // what happens to the data file once the manager is open
    // Expected:
    QString Heading = QString(); // empty: no preview
    // Rows built from the preview's added, conflicted and skipped lists, each count line followed
    // by its names.
    QStringList PreviewRows = {};
    bool StrategyAsked = false;
    QStringList Offered = {};  // "mine name|mine code|theirs name|theirs code|existing names"
    QStringList Messages = {}; // one ending in "*" matches a message that starts with the rest
    QString Question = QString();
    // The click must throw EQuilletException, as it does when the conflict dialog fails.
    bool Raises = false;
    QStringList LibraryAfter = {}; // names and codes in the store's order
    QStringList FileAfter = {};    // the data file's pairs; empty: unchanged
};

void PrintTo(const ImportCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class ImportCommandTest : public ::testing::TestWithParam<ImportCase> {};

// Clicks Import once with every dialog stubbed, then checks each dialog's traffic, the messages
// and the question, the store in memory, the data file on disk and the list's row count.
TEST_P(ImportCommandTest, PreviewsAsksMergesReportsAndSavesOrDiscards) {
    const ImportCase& c = GetParam();
    ManagerFixture f(c.Library);
    const QString importFile = f.fFolder.filePath(QStringLiteral("import.txt"));
    WriteBytes(importFile, c.IncomingText.isEmpty() ? SnippetFileBytes(c.Incoming) : c.IncomingText);
    if (c.Locked)
        f.Store->Lock();
    // Removal happens after the fixture has loaded, so the store still holds the library while its
    // file is missing or unreadable.
    if (c.DataFile != dfKept) {
        ASSERT_TRUE(QFile::remove(f.DataFile));
    }
    if (c.DataFile == dfFolder) {
        ASSERT_TRUE(QDir(f.fFolder.path()).mkdir(QStringLiteral("snippets.txt")));
    }
    // Read after any removal, so in the deleted and folder cases this is how ReadBytes sees them,
    // and an empty FileAfter expects exactly that to stay.
    const QByteArray before = ReadBytes(f.DataFile);
    // Queues the Yes or No for the "Save Merge Results?" question; cases without SaveAnswer expect
    // it never to be asked.
    if (c.SaveAnswer)
        f.Script.Answer(*c.SaveAnswer);

    QStringList captions;
    f.Form->Dialogs().ChooseSnippetFile = [&](QWidget* aOwner, const QString& aCaption,
                                              const std::shared_ptr<ISettings>& aSettings,
                                              const std::shared_ptr<ISnippetsRepository>& aStore) {
        EXPECT_EQ(aOwner, f.Form.get());
        EXPECT_TRUE(aSettings);
        EXPECT_EQ(aStore, f.Store);
        captions << aCaption;
        // The missing-file path lies in the fixture's folder but is never written, so the form
        // must report it rather than open it.
        return c.Chooser == chCancelled     ? QString()
               : c.Chooser == chMissingFile ? f.fFolder.filePath(QStringLiteral("gone.txt"))
                                            : importFile;
    };
    QString heading;
    QStringList rows;
    // The preview must list the library's names as they stand before the merge and nothing as
    // replaced; its answer decides whether the merge goes on.
    f.Form->Dialogs().PreviewImport = [&](QWidget* aOwner, const TImportPreview& aPreview) {
        EXPECT_EQ(aOwner, f.Form.get());
        EXPECT_EQ(aPreview.Title, QStringLiteral("Import Preview"));
        EXPECT_EQ(aPreview.Filename, importFile);
        EXPECT_EQ(aPreview.Existing, f.Names());
        EXPECT_TRUE(aPreview.Replaced.isEmpty());
        heading = aPreview.Caption;
        // For only_new_snippets this yields Importing: 1, gamma, Conflicted: 0, Skipping: 1,
        // alpha: Gamma arrives lower-cased, and alpha, whose code matches the library's, is
        // skipped.
        rows = TMergeSummaryRows::Rows(aPreview.Added, aPreview.Conflicted, aPreview.Skipped);
        return c.Proceed;
    };
    bool strategyAsked = false;
    // An empty optional from this stub acts as Cancel; msUnspecified is a separate answer that the
    // form reports as an error.
    f.Form->Dialogs().ChooseMergeStrategy = [&](QWidget*) {
        strategyAsked = true;
        return c.Strategy;
    };
    QStringList offered;
    size_t next = 0;
    // The form gets back a resolver from this stub and calls it once per conflict; each call
    // records what was offered and hands out the next scripted answer, while an empty answer or
    // running out of answers throws as a failing dialog would.
    f.Form->Dialogs().OpenConflictDialog = [&](QWidget* aOwner) -> TResolveConflictFunc {
        EXPECT_EQ(aOwner, f.Form.get());
        return [&](const TImportConflict& aConflict) {
            // In conflict_dialog_raises the first answer renames the existing alpha to alpha-mine,
            // so beta is then offered with the names alpha-mine,beta,alpha; the second answer is
            // empty, the resolver throws, and the library must end as LOADED.
            offered << QStringList{aConflict.MineName, aConflict.MineCode, aConflict.TheirsName,
                                   aConflict.TheirsCode, aConflict.ExistingNames.join(u',')}
                           .join(u'|');
            const std::optional<TPromptResult> answer =
                next < c.Answers.size() ? c.Answers[next++] : std::nullopt;
            if (!answer)
                throw EQuilletException(QStringLiteral("the conflict dialog failed"));
            return *answer;
        };
    };

    // Checks below run after the throw as well, so the dialog traffic up to the failure is still
    // verified.
    if (c.Raises)
        EXPECT_THROW(f.Form->btnImportClick(), EQuilletException);
    else
        f.Form->btnImportClick();

    // The chooser opens exactly once in every case, including the cancelled and missing-file ones.
    EXPECT_EQ(captions, QStringList{"Select Snippet File for Import"});
    // Stays empty in cases where no preview is shown, such as a cancelled chooser, a missing file
    // or a corrupt one.
    EXPECT_EQ(heading, c.Heading);
    EXPECT_EQ(rows, c.PreviewRows);
    EXPECT_EQ(strategyAsked, c.StrategyAsked);
    EXPECT_EQ(offered, c.Offered);
    // Also catches a flow that stopped asking before all scripted conflict answers were used.
    EXPECT_EQ(next, c.Answers.size()) << "answers left unused";
    ExpectMessagesLike(f.Script.Messages(), c.Messages);
    EXPECT_EQ(AskedQuestions(f.Script),
              c.Question.isEmpty() ? QStringList() : QStringList{"Save Merge Results?|" + c.Question + "|"});
    // Every answer queued on the dialog script, such as the save answer, must have been consumed.
    EXPECT_EQ(f.Script.Pending(), 0);
    // An empty LibraryAfter checks nothing when the data file was kept, but for a deleted or
    // replaced one it demands an empty library, as reloaded from what is on disk after declining.
    EXPECT_EQ(f.Library(), c.LibraryAfter.isEmpty() && c.DataFile == dfKept ? f.Library() : c.LibraryAfter);
    // Compares whole file bytes, so FileAfter must list every pair in the store's order, with `~~~
    // where the code holds a line break.
    EXPECT_EQ(ReadBytes(f.DataFile), c.FileAfter.isEmpty() ? before : SnippetFileBytes(c.FileAfter));
    // The list shows the library as it now is.
    EXPECT_EQ(f.List()->model()->rowCount(), f.Names().size());
}

// The library as loaded, codes with CR LF.
const QStringList LOADED = {"alpha", "A1\r\nA2", "beta", "B"};

// Builds a conflict answer; in these cases the new name is given only with the rename resolutions
// and the merged text only with prUseMerged.
TPromptResult Answer(TPromptResolution aResolution, const QString& aNewName = QString(),
                     const QString& aMerged = QString()) {
    return TPromptResult{aResolution, aNewName, aMerged};
}

// Traced for conflicts_and_new_prompted_and_saved: beta and alpha clash with the library and delta
// is new, so the preview shows 1 importing and 2 conflicted. Alpha is offered first with names
// alpha,beta and renamed alpha-theirs; beta is then offered with alpha-theirs among the names and
// replaced by B2. The summary, asked as a question, counts Existing 2, Incoming 3, Added 2,
// Replaced 1, and Yes saves four pairs with alpha-theirs between alpha and beta.
INSTANTIATE_TEST_SUITE_P(
    Flows, ImportCommandTest,
    ::testing::Values(
        ImportCase{.Name = "self_import_skips_everything_without_asking",
                   .Incoming = LIBRARY,
                   .Heading = NOTHING_NEW,
                   .PreviewRows = {"Importing: 0", "Conflicted: 0", "Skipping: 2", "alpha", "beta"},
                   .Messages = {SUMMARY_HEAD + "Existing: 2\r\nIncoming: 2\r\nAdded: 0\r\nReplaced: 0\r\n"
                                               "Skipped: 2\r\n\talpha\r\n\tbeta\r\n\r\n"},
                   .LibraryAfter = LOADED,
                   .FileAfter = LIBRARY},
        ImportCase{.Name = "only_new_snippets",
                   .Incoming = {"Gamma", "G1`~~~G2`~~~", "alpha", "A1`~~~A2"},
                   .Heading = QUICK_LOOK,
                   .PreviewRows = {"Importing: 1", "gamma", "Conflicted: 0", "Skipping: 1", "alpha"},
                   .Messages = {SUMMARY_HEAD + "Existing: 2\r\nIncoming: 2\r\nAdded: 1\r\n\tgamma\r\n\r\n"
                                               "Replaced: 0\r\nSkipped: 1\r\n\talpha\r\n\r\n"},
                   .LibraryAfter = {"alpha", "A1\r\nA2", "beta", "B", "gamma", "G1\r\nG2\r\n"},
                   .FileAfter = {"alpha", "A1`~~~A2", "beta", "B", "gamma", "G1`~~~G2`~~~"}},
        // Conflicts are offered in name order, each with the library's names as they stand then.
        ImportCase{.Name = "conflicts_and_new_prompted_and_saved",
                   .Incoming = {"beta", "B2", "alpha", "X", "delta", "D"},
                   .Strategy = msPrompt,
                   .Answers = {Answer(prRenameIncoming, "alpha-theirs"), Answer(prUseTheirs)},
                   .SaveAnswer = true,
                   .Heading = HAS_CONFLICTS,
                   .PreviewRows = {"Importing: 1", "delta", "Conflicted: 2", "alpha", "beta", "Skipping: 0"},
                   .StrategyAsked = true,
                   .Offered = {"alpha|A1\r\nA2|alpha|X|alpha,beta", "beta|B|beta|B2|alpha,beta,alpha-theirs"},
                   .Question = SUMMARY_HEAD +
                               "Existing: 2\r\nIncoming: 3\r\nAdded: 2\r\n\talpha-theirs\r\n\tdelta\r\n\r\n"
                               "Replaced: 1\r\n\tbeta\r\n\r\nSkipped: 0\r\n",
                   .LibraryAfter = {"alpha", "A1\r\nA2", "alpha-theirs", "X", "beta", "B2", "delta", "D"},
                   .FileAfter = {"alpha", "A1`~~~A2", "alpha-theirs", "X", "beta", "B2", "delta", "D"}},
        // Answered No: everything the merge did, renames included, is gone from memory, and the file
        // is untouched.
        ImportCase{.Name = "conflicts_only_declined",
                   .Incoming = {"alpha", "X"},
                   .Strategy = msPrompt,
                   .Answers = {Answer(prRenameExisting, "alpha-mine")},
                   .SaveAnswer = false,
                   .Heading = NOTHING_NEW,
                   .PreviewRows = {"Importing: 0", "Conflicted: 1", "alpha", "Skipping: 0"},
                   .StrategyAsked = true,
                   .Offered = {"alpha|A1\r\nA2|alpha|X|alpha,beta"},
                   .Question = SUMMARY_HEAD + "Existing: 2\r\nIncoming: 1\r\nAdded: 1\r\n\talpha-mine\r\n\r\n"
                                              "Replaced: 1\r\n\talpha\r\n\r\nSkipped: 0\r\n",
                   .LibraryAfter = LOADED},
        ImportCase{.Name = "merged_text_from_the_dialog",
                   .Incoming = {"beta", "B2"},
                   .Strategy = msPrompt,
                   .Answers = {Answer(prUseMerged, "", "B\r\nB2")},
                   .SaveAnswer = true,
                   .Heading = NOTHING_NEW,
                   .PreviewRows = {"Importing: 0", "Conflicted: 1", "beta", "Skipping: 0"},
                   .StrategyAsked = true,
                   .Offered = {"beta|B|beta|B2|alpha,beta"},
                   .Question = SUMMARY_HEAD + "Existing: 2\r\nIncoming: 1\r\nAdded: 0\r\n"
                                              "Replaced: 1\r\n\tbeta\r\n\r\nSkipped: 0\r\n",
                   .LibraryAfter = {"alpha", "A1\r\nA2", "beta", "B\r\nB2"},
                   .FileAfter = {"alpha", "A1`~~~A2", "beta", "B`~~~B2"}},
        ImportCase{.Name = "into_an_empty_library",
                   .Library = {},
                   .Incoming = {"b", "2", "a", "1"},
                   .Heading = QUICK_LOOK,
                   .PreviewRows = {"Importing: 2", "a", "b", "Conflicted: 0", "Skipping: 0"},
                   .Messages = {SUMMARY_HEAD + "Existing: 0\r\nIncoming: 2\r\nAdded: 2\r\n\ta\r\n\tb\r\n\r\n"
                                               "Replaced: 0\r\nSkipped: 0\r\n"},
                   .LibraryAfter = {"a", "1", "b", "2"},
                   .FileAfter = {"a", "1", "b", "2"}},
        ImportCase{.Name = "strategy_keep_mine",
                   .Incoming = {"alpha", "X", "delta", "D"},
                   .Strategy = msSkip,
                   .Heading = HAS_CONFLICTS,
                   .PreviewRows = {"Importing: 1", "delta", "Conflicted: 1", "alpha", "Skipping: 0"},
                   .StrategyAsked = true,
                   .Messages = {SUMMARY_HEAD + "Existing: 2\r\nIncoming: 2\r\nAdded: 1\r\n\tdelta\r\n\r\n"
                                               "Replaced: 0\r\nSkipped: 1\r\n\talpha\r\n\r\n"},
                   .LibraryAfter = {"alpha", "A1\r\nA2", "beta", "B", "delta", "D"},
                   .FileAfter = {"alpha", "A1`~~~A2", "beta", "B", "delta", "D"}},
        ImportCase{.Name = "strategy_use_theirs",
                   .Incoming = {"alpha", "X", "delta", "D"},
                   .Strategy = msOverwrite,
                   .Heading = HAS_CONFLICTS,
                   .PreviewRows = {"Importing: 1", "delta", "Conflicted: 1", "alpha", "Skipping: 0"},
                   .StrategyAsked = true,
                   .Messages = {SUMMARY_HEAD + "Existing: 2\r\nIncoming: 2\r\nAdded: 1\r\n\tdelta\r\n\r\n"
                                               "Replaced: 1\r\n\talpha\r\n\r\nSkipped: 0\r\n"},
                   .LibraryAfter = {"alpha", "X", "beta", "B", "delta", "D"},
                   .FileAfter = {"alpha", "X", "beta", "B", "delta", "D"}},
        ImportCase{.Name = "strategy_confirmed_without_one",
                   .Incoming = {"alpha", "X"},
                   .Strategy = msUnspecified,
                   .Heading = NOTHING_NEW,
                   .PreviewRows = {"Importing: 0", "Conflicted: 1", "alpha", "Skipping: 0"},
                   .StrategyAsked = true,
                   .Messages = {"Error - no conflict resolution behavior specified."},
                   .LibraryAfter = LOADED},
        ImportCase{.Name = "chooser_cancelled",
                   .Incoming = {"x", "1"},
                   .Chooser = chCancelled,
                   .LibraryAfter = LOADED},
        ImportCase{.Name = "file_not_found",
                   .Chooser = chMissingFile,
                   .Messages = {"File not found (*"},
                   .LibraryAfter = LOADED},
        ImportCase{.Name = "corrupt_file",
                   .IncomingText = "only-a-name\r\n",
                   .Messages = {"Failed to load file (*"},
                   .LibraryAfter = LOADED},
        ImportCase{.Name = "preview_cancelled",
                   .Incoming = {"x", "1"},
                   .Proceed = false,
                   .Heading = QUICK_LOOK,
                   .PreviewRows = {"Importing: 1", "x", "Conflicted: 0", "Skipping: 0"},
                   .LibraryAfter = LOADED},
        ImportCase{.Name = "strategy_cancelled",
                   .Incoming = {"alpha", "X"},
                   .Heading = NOTHING_NEW,
                   .PreviewRows = {"Importing: 0", "Conflicted: 1", "alpha", "Skipping: 0"},
                   .StrategyAsked = true,
                   .LibraryAfter = LOADED},
        // The merge stays in memory, unsaved, and the store is locked.
        ImportCase{.Name = "failing_save_locks",
                   .Incoming = {"gamma", "G"},
                   .Locked = true,
                   .Heading = QUICK_LOOK,
                   .PreviewRows = {"Importing: 1", "gamma", "Conflicted: 0", "Skipping: 0"},
                   .Messages = {SUMMARY_HEAD + "Existing: 2\r\nIncoming: 1\r\nAdded: 1\r\n\tgamma\r\n\r\n"
                                               "Replaced: 0\r\nSkipped: 0\r\n",
                                LOCKED, LOCK_NOTICE},
                   .LibraryAfter = {"alpha", "A1\r\nA2", "beta", "B", "gamma", "G"}},
        // The first conflict was renamed, then the dialog raised: the half-done merge is thrown away.
        ImportCase{.Name = "conflict_dialog_raises",
                   .Incoming = {"alpha", "X", "beta", "B2", "delta", "D"},
                   .Strategy = msPrompt,
                   .Answers = {Answer(prRenameExisting, "alpha-mine"), std::nullopt},
                   .Heading = HAS_CONFLICTS,
                   .PreviewRows = {"Importing: 1", "delta", "Conflicted: 2", "alpha", "beta", "Skipping: 0"},
                   .StrategyAsked = true,
                   .Offered = {"alpha|A1\r\nA2|alpha|X|alpha,beta", "beta|B|beta|B2|alpha-mine,beta,alpha"},
                   .Raises = true,
                   .LibraryAfter = LOADED},
        // Declined while the data file is gone: the library is empty, as on disk, and nothing is written.
        ImportCase{.Name = "declined_without_a_data_file",
                   .Incoming = {"alpha", "X"},
                   .Strategy = msPrompt,
                   .Answers = {Answer(prUseTheirs)},
                   .SaveAnswer = false,
                   .DataFile = dfDeleted,
                   .Heading = NOTHING_NEW,
                   .PreviewRows = {"Importing: 0", "Conflicted: 1", "alpha", "Skipping: 0"},
                   .StrategyAsked = true,
                   .Offered = {"alpha|A1\r\nA2|alpha|X|alpha,beta"},
                   .Question = SUMMARY_HEAD + "Existing: 2\r\nIncoming: 1\r\nAdded: 0\r\n"
                                              "Replaced: 1\r\n\talpha\r\n\r\nSkipped: 0\r\n"},
        // Declined while the data file cannot be read: reported, and the store locked so that the
        // emptied library never overwrites it.
        ImportCase{.Name = "declined_with_an_unreadable_data_file",
                   .Incoming = {"alpha", "X"},
                   .Strategy = msPrompt,
                   .Answers = {Answer(prUseTheirs)},
                   .SaveAnswer = false,
                   .DataFile = dfFolder,
                   .Heading = NOTHING_NEW,
                   .PreviewRows = {"Importing: 0", "Conflicted: 1", "alpha", "Skipping: 0"},
                   .StrategyAsked = true,
                   .Offered = {"alpha|A1\r\nA2|alpha|X|alpha,beta"},
                   .Messages = {"Error loading data - *", LOCK_NOTICE},
                   .Question = SUMMARY_HEAD + "Existing: 2\r\nIncoming: 1\r\nAdded: 0\r\n"
                                              "Replaced: 1\r\n\talpha\r\n\r\nSkipped: 0\r\n"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

} // namespace
