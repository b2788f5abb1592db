/*
 * Tests the import's rules as plain functions, with no dialog shown. The texts come out with CRLF
 * line ends, and the name lists inside them are cut to twenty tab-indented lines plus a count of
 * the rest. The preview's row model is checked row by row for heading, colour, indent and kind.
 * The conflict dialog's Ok logic is split into a refusal text and an answer, with name matching
 * that trims blanks and ignores case. The file ends with the KDiff3 support: the program is
 * searched for in the install folders and then on PATH, and text is converted into and out of the
 * files KDiff3 reads and writes.
 */
#include "manager/ImportSummaryUnit.h"
#include "manager/Kdiff3Unit.h"
#include "manager/MergeSummaryRowsUnit.h"
#include "manager/ResolveConflictRulesUnit.h"
#include "manager/SnippetNamesUnit.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"

#include <optional>
#include <ostream>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Numbered(3) gives n1, n2 and n3. A count of 0 gives an empty list.
QStringList Numbered(int aCount) {
    QStringList names;
    for (int i = 1; i <= aCount; ++i)
        names << QStringLiteral("n%1").arg(i);
    return names;
}

// ---------------------------------------------------------------- TruncateList

struct TruncateCase {
    const char* Name;
    int Lines;
    QString Expected;
};

void PrintTo(const TruncateCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

// TabbedLines(1, 2) gives "\tn1\r\n\tn2\r\n", matching how TruncateList renders each name it
// keeps.
QString TabbedLines(int aFrom, int aTo) {
    QString text;
    for (int i = aFrom; i <= aTo; ++i)
        text += QStringLiteral("\tn%1\r\n").arg(i);
    return text;
}

class TruncateListTest : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(TruncateListTest, ShowsTwentyLinesAndCountsTheRest) {
    // With a limit of 20, TruncateList keeps up to twenty lines and then adds "(... plus k more)"
    // with k = count - 20. For 25 names, k is 5.
    EXPECT_EQ(TruncateList(Numbered(GetParam().Lines), 20), GetParam().Expected);
}

// The cases sit on the edges: an empty list gives an empty string, exactly 20 names gives no count
// line, and 21 names gives "plus 1 more".
INSTANTIATE_TEST_SUITE_P(
    Lengths, TruncateListTest,
    ::testing::Values(TruncateCase{"none", 0, QString()}, TruncateCase{"twenty", 20, TabbedLines(1, 20)},
                      TruncateCase{"twenty_one", 21, TabbedLines(1, 20) + "\t(... plus 1 more)\r\n"},
                      TruncateCase{"twenty_five", 25, TabbedLines(1, 20) + "\t(... plus 5 more)\r\n"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// ---------------------------------------------------------------- the summary after a merge

const QString SUMMARY_HEAD =
    QStringLiteral("Merge completed  successfully.\r\n\r\nSummary:\r\n---- ---- ---- ---- \r\n");

TEST(MergeSummaryTextTest, CountsEachListWithItsNamesAndAnEmptyLineAfterThem) {
    // The printed counts come from result, whose fields run existing, incoming, replaced, skipped,
    // added (here 3, 4, 1, 1, 2). The names come from the three lists. A blank line closes each
    // non-empty list.
    const TMergeResult result{true, 3, 4, 1, 1, 2, QStringLiteral("x"), QString()};
    EXPECT_EQ(MergeSummaryText(result, {"a", "x"}, {"b"}, {"c"}),
              SUMMARY_HEAD + "Existing: 3\r\nIncoming: 4\r\nAdded: 2\r\n\ta\r\n\tx\r\n\r\n"
                             "Replaced: 1\r\n\tb\r\n\r\nSkipped: 1\r\n\tc\r\n\r\n");
}

TEST(MergeSummaryTextTest, AnEmptyListHasOnlyItsCountLine) {
    // Added and Replaced are 0 with empty lists, so each is a bare count line with no blank line
    // after it. Skipped lists both names and then a blank line.
    const TMergeResult result{true, 2, 2, 0, 2, 0, QString(), QString()};
    EXPECT_EQ(
        MergeSummaryText(result, {}, {}, {"a", "b"}),
        SUMMARY_HEAD +
            "Existing: 2\r\nIncoming: 2\r\nAdded: 0\r\nReplaced: 0\r\nSkipped: 2\r\n\ta\r\n\tb\r\n\r\n");
}

TEST(MergeSummaryTextTest, TwentyFiveAddedNamesShowTwentyAndTheRestCounted) {
    // Twenty-five added names are rendered through TruncateList: twenty lines, then "(... plus 5
    // more)", then the blank line that closes the list.
    const TMergeResult result{true, 0, 25, 0, 0, 25, QString(), QString()};
    EXPECT_EQ(MergeSummaryText(result, Numbered(25), {}, {}),
              SUMMARY_HEAD + "Existing: 0\r\nIncoming: 25\r\nAdded: 25\r\n" + TabbedLines(1, 20) +
                  "\t(... plus 5 more)\r\n\r\nReplaced: 0\r\nSkipped: 0\r\n");
}

TEST(ImportPreviewHeadingTest, NothingNewBeforeConflictsBeforeTheQuickLook) {
    const QString nothingNew = QStringLiteral("There are no new snippets to import from this file.");
    const QString conflicts = QStringLiteral(
        "The import file has conflicts.  You will be prompted \r\nto choose a method to resolve them.");
    const QString quickLook = QStringLiteral("Here is a quick look at what will be imported.");
    // The third and fourth calls differ only in the last list. A non-empty last list gives the
    // conflict heading, and an empty one gives the quick-look heading. The first two calls show
    // when the nothing-new heading wins.
    EXPECT_EQ(ImportPreviewHeading({}, {}, {}), nothingNew);
    EXPECT_EQ(ImportPreviewHeading({"a"}, {}, {"a"}), nothingNew);
    EXPECT_EQ(ImportPreviewHeading({"a", "b"}, {"b"}, {"a"}), conflicts);
    EXPECT_EQ(ImportPreviewHeading({"a", "b"}, {"b"}, {}), quickLook);
}

// ---------------------------------------------------------------- the preview's rows

const QColor GREEN(0, 128, 0);
const QColor RED(255, 0, 0);
const QColor GREY(128, 128, 128);
const QColor BLACK(0, 0, 0);
const QColor PURPLE(128, 0, 128);

// A = 2, C = 1, S = 1: headings at 0, 3 and 5.
TEST(MergeSummaryRowsTest, HeadingsThenNamesInTheirColoursAndIndents) {
    EXPECT_EQ(TMergeSummaryRows::Rows({"n1", "n2"}, {"c1"}, {"s1"}),
              (QStringList{"Importing: 2", "n1", "n2", "Conflicted: 1", "c1", "Skipping: 1", "s1"}));
    // The constructor takes only the three group sizes (2, 1, 1), so rows 0 to 6 are laid out. Row
    // 7 lies past the end, yet it still gets PURPLE and a 25-pixel indent.
    const TMergeSummaryRows rows(2, 1, 1);
    const QList<QColor> colours = {BLACK, GREEN, GREEN, BLACK, RED, BLACK, GREY, PURPLE};
    const QList<int> indents = {0, 25, 25, 0, 25, 0, 25, 25};
    for (int i = 0; i < colours.size(); ++i) {
        EXPECT_EQ(rows.GetTextColor(i), colours.at(i)) << "row " << i;
        EXPECT_EQ(rows.GetTextIndent(i), indents.at(i)) << "row " << i;
        // existing starts as true to prove that ClassifyLine clears it. The other four flags are
        // left uninitialised because ClassifyLine writes all of them.
        bool existing = true, heading, importing, conflicting, skipping;
        rows.ClassifyLine(i, existing, heading, importing, conflicting, skipping);
        EXPECT_FALSE(existing);
        // Rows 0 to 6 each have exactly one kind. Row 7, past the end, has none.
        EXPECT_EQ(int(heading) + int(importing) + int(conflicting) + int(skipping), i < 7 ? 1 : 0)
            << "row " << i;
    }
}

TEST(MergeSummaryRowsTest, EmptyListsLeaveThreeBlackHeadings) {
    EXPECT_EQ(TMergeSummaryRows::Rows({"n1"}, {}, {}),
              (QStringList{"Importing: 1", "n1", "Conflicted: 0", "Skipping: 0"}));
    // With sizes 1, 0 and 0, rows 2 and 3 are the two empty headings, both black. Row 4 lies past
    // the end, so it is not a skipping row.
    const TMergeSummaryRows rows(1, 0, 0);
    EXPECT_TRUE(rows.IsHeadingRow(2));
    EXPECT_TRUE(rows.IsHeadingRow(3));
    EXPECT_EQ(rows.GetTextColor(2), BLACK);
    EXPECT_EQ(rows.GetTextColor(3), BLACK);
    EXPECT_TRUE(rows.IsImportingRow(1));
    EXPECT_FALSE(rows.IsSkippingRow(4));
}

// ---------------------------------------------------------------- rename targets

struct NameCase {
    const char* Name;
    QString Candidate;
    bool Exists;
};

void PrintTo(const NameCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class NameExistsTest : public ::testing::TestWithParam<NameCase> {};

// The library as the conflict dialog sees it during a merge: normalised names, and a rename target
// taken earlier exactly as typed.
TEST_P(NameExistsTest, ComparesAsTheStoreFindsNames) {
    // "Renamed-Earlier" stands for a rename target taken earlier in the same merge, kept exactly
    // as it was typed.
    const QStringList existing = {"alpha", QStringLiteral("\u00e4rger"), "Renamed-Earlier"};
    EXPECT_EQ(NameExists(existing, GetParam().Candidate), GetParam().Exists);
}

// The cases show what NameExists ignores: leading and trailing blanks and tabs, case (including
// non-ASCII case), and a line break inside the name. An inner blank, or a no-break space, still
// makes a different name.
INSTANTIATE_TEST_SUITE_P(
    Names, NameExistsTest,
    ::testing::Values(NameCase{"same", "alpha", true}, NameCase{"ascii_case", "ALPHA", true},
                      NameCase{"non_ascii_case", QStringLiteral("\u00c4RGER"), true},
                      NameCase{"surrounding_blanks", "  alpha ", true}, NameCase{"tabs", "\talpha\t", true},
                      NameCase{"earlier_rename_in_other_case", "renamed-earlier", true},
                      NameCase{"a_line_break_the_save_drops", "al\npha", true},
                      NameCase{"inner_blank_differs", "al pha", false},
                      NameCase{"no_break_space_is_part_of_a_name", QStringLiteral("alpha\u00a0"), false},
                      NameCase{"fresh", "beta", false}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// ---------------------------------------------------------------- the conflict dialog's answer

struct ChoiceCase {
    const char* Name;
    TConflictChoice Choice;
    QString Refusal;                          // empty: Ok closes the dialog
    // Left empty for refused cases. In those cases ConflictPromptResult is not called at all.
    std::optional<TPromptResult> Result = {}; // the answer when Ok closes it
};

void PrintTo(const ChoiceCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class ConflictChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ConflictChoiceTest, OkRefusesWithTheMessageOrAnswers) {
    const ChoiceCase& c = GetParam();
    // "mine" is on the list, so renaming mine to " MINE" is refused like any other taken name.
    const QStringList existing = {"mine", "other"};
    EXPECT_EQ(ConflictChoiceRefusal(c.Choice, existing), c.Refusal);
    if (c.Result) {
        // ConflictPromptResult is reached only for choices that ConflictChoiceRefusal accepts,
        // which is the same order the dialog's Ok follows.
        const TPromptResult result = ConflictPromptResult(c.Choice);
        EXPECT_EQ(result.Resolution, c.Result->Resolution);
        EXPECT_EQ(result.NewName, c.Result->NewName);
        EXPECT_EQ(result.MergeResultCode, c.Result->MergeResultCode);
    }
}

const QString EMPTY_MINE = QStringLiteral("Please provide a new name for MINE in the edit box.");
const QString EMPTY_THEIRS = QStringLiteral("Please provide a new name for THEIRS in the edit box.");
// TAKEN ends with a space, and the typed name is appended unchanged. " MINE" therefore gives two
// blanks after the colon.
const QString TAKEN = QStringLiteral("A snippet with that name already exists: ");

// Each TConflictChoice sets only the fields its option needs, through designated initialisers.
// Fields left out keep their defaults, such as an empty rename name or no merge code.
INSTANTIATE_TEST_SUITE_P(
    Choices, ConflictChoiceTest,
    ::testing::Values(
        ChoiceCase{"nothing_chosen", {.Option = coNone}, "Please make a selection first."},
        // The rename boxes are not looked at for the other options.
        ChoiceCase{"use_mine",
                   {.Option = coUseMine, .RenameMine = "", .RenameTheirs = "other"},
                   "",
                   TPromptResult{prUseMine, "", ""}},
        ChoiceCase{"use_theirs",
                   {.Option = coUseTheirs, .RenameMine = "mine"},
                   "",
                   TPromptResult{prUseTheirs, "", ""}},
        ChoiceCase{"rename_mine_fresh_as_typed",
                   {.Option = coRenameMine, .RenameMine = " Mine-Old ", .RenameTheirs = "other"},
                   "",
                   TPromptResult{prRenameExisting, " Mine-Old ", ""}},
        ChoiceCase{"rename_mine_blank",
                   {.Option = coRenameMine, .RenameMine = " \t ", .RenameTheirs = "x"},
                   EMPTY_MINE},
        ChoiceCase{"rename_mine_to_its_own_name",
                   {.Option = coRenameMine, .RenameMine = " MINE", .RenameTheirs = "x"},
                   TAKEN + " MINE"},
        ChoiceCase{"rename_theirs_fresh",
                   {.Option = coRenameTheirs, .RenameTheirs = "theirs-2"},
                   "",
                   TPromptResult{prRenameIncoming, "theirs-2", ""}},
        ChoiceCase{"rename_theirs_empty", {.Option = coRenameTheirs, .RenameMine = "x"}, EMPTY_THEIRS},
        ChoiceCase{"rename_theirs_taken",
                   {.Option = coRenameTheirs, .RenameMine = "x", .RenameTheirs = "Other"},
                   TAKEN + "Other"},
        ChoiceCase{"merged_without_a_merge",
                   {.Option = coUseMerged},
                   "There is no merged code to use.  Perform a merge or use a different option."},
        ChoiceCase{"merged",
                   {.Option = coUseMerged, .HasMergeResultCode = true, .MergeResultCode = "a\r\nb"},
                   "",
                   TPromptResult{prUseMerged, "", "a\r\nb"}},
        // An empty merge is a merge all the same.
        ChoiceCase{"merged_empty",
                   {.Option = coUseMerged, .HasMergeResultCode = true},
                   "",
                   TPromptResult{prUseMerged, "", ""}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(ConflictChoiceTest, NoOptionHasNoAnswer) {
    // A default TConflictChoice has no option chosen, and ConflictPromptResult throws for it.
    // Callers must see an empty refusal first.
    EXPECT_THROW(ConflictPromptResult(TConflictChoice{}), std::exception);
}

TEST(ConflictChoiceTest, TheSplitterSitsInTheMiddle) {
    // Both calls give 308: (624 - 8) / 2 and (625 - 9) / 2, which is half of what is left once the
    // handle is taken out.
    EXPECT_EQ(CenteredLeftPaneWidth(624, 8), 308);
    EXPECT_EQ(CenteredLeftPaneWidth(625, 9), 308);
}

// ---------------------------------------------------------------- finding KDiff3

// Folders, each holding what its name says.
class FindKdiff3Test : public ::testing::Test {
protected:
    // install-a is a folder with no program in it, while install-b, path-1 and path-2 each hold an
    // executable kdiff3. folder-named holds a directory called kdiff3, plain-file holds a kdiff3
    // without the execute bit, and empty holds nothing.
    void SetUp() override {
        Make("install-a", false);
        Make("install-b", true);
        Make("path-1", true);
        Make("path-2", true);
        ASSERT_TRUE(QDir(Root()).mkpath(QStringLiteral("folder-named/kdiff3")));
        WriteBytes(Folder("plain-file") + "/kdiff3", "#!/bin/sh\n");
        ASSERT_TRUE(QDir(Root()).mkpath(QStringLiteral("empty")));
    }
    // With aProgram false, only the folder is made. Otherwise a shell script is written and given
    // the owner's execute bit, so it counts as a program that can run.
    void Make(const char* aName, bool aProgram) {
        if (!aProgram) {
            ASSERT_TRUE(QDir(Root()).mkpath(QString::fromLatin1(aName)));
            return;
        }
        const QString program = Folder(aName) + "/kdiff3";
        WriteBytes(program, "#!/bin/sh\n");
        ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    }
    QString Root() const { return fFolder.path(); }
    QString Folder(const char* aName) const { return fFolder.filePath(QString::fromLatin1(aName)); }

    // The temporary folder and everything made under it are removed when the fixture is destroyed.
    QTemporaryDir fFolder;
};

TEST_F(FindKdiff3Test, InstallFoldersComeFirstInTheirOrder) {
    const TStringOperationResult found =
        FindKdiff3({Folder("install-a"), Folder("install-b")}, Folder("path-1"));
    EXPECT_TRUE(found.Successful);
    // install-a has no program, so the search moves on to install-b. path-1, given as PATH, is
    // never reached.
    EXPECT_EQ(found.Value, Folder("install-b") + "/kdiff3");
    EXPECT_EQ(found.ErrorMessage, QString());
}

// A folder without it, an empty piece, a folder named kdiff3, a file that cannot run: all passed
// over for the first piece that holds the program.
TEST_F(FindKdiff3Test, PathIsWalkedInOrderPassingOverWhatCannotRun) {
    // The pieces in order are: empty, an empty piece between the two colons, folder-named,
    // plain-file, path-2 with a trailing slash, and path-1. The result has a single slash before
    // kdiff3, even though path-2 was given with a trailing one.
    const QString path = Folder("empty") + "::" + Folder("folder-named") + ":" + Folder("plain-file") + ":" +
                         Folder("path-2") + "/:" + Folder("path-1");
    const TStringOperationResult found = FindKdiff3({Folder("install-a")}, path);
    EXPECT_TRUE(found.Successful);
    EXPECT_EQ(found.Value, Folder("path-2") + "/kdiff3");
}

TEST_F(FindKdiff3Test, NotFoundKeepsItsDesignedMessage) {
    // Empty pieces at both ends and an empty folder give nothing. Value stays empty and the
    // message is returned as is.
    const TStringOperationResult found = FindKdiff3({Folder("install-a")}, ":" + Folder("empty") + ":");
    EXPECT_FALSE(found.Successful);
    EXPECT_EQ(found.Value, QString());
    EXPECT_EQ(found.ErrorMessage, QStringLiteral("Kdiff3.exe not found"));
}

// ---------------------------------------------------------------- what KDiff3 is given and gives back

TEST(Kdiff3TextTest, InputFilesHoldEachLineWithCrLfInUtf8WithoutAByteOrderMark) {
    // An empty text gives no bytes at all, not even a line break. Otherwise every line ends in
    // CRLF: an existing CRLF is not doubled, and a lone LF or lone CR each become CRLF.
    EXPECT_EQ(Kdiff3InputBytes(QString()), QByteArray());
    EXPECT_EQ(Kdiff3InputBytes(QStringLiteral("a")), QByteArray("a\r\n"));
    EXPECT_EQ(Kdiff3InputBytes(QStringLiteral("a\r\n")), QByteArray("a\r\n"));
    EXPECT_EQ(Kdiff3InputBytes(QStringLiteral("\u00e4\nb\rc\r\n\r\n")),
              QByteArray("\xc3\xa4\r\nb\r\nc\r\n\r\n"));
}

TEST(Kdiff3TextTest, TheMergedTextEndsWithALineBreakOnlyWhenOneSideDid) {
    // MergedCode turns LF into CRLF. It drops the closing break when neither mine nor theirs ended
    // with one, keeps it when either did, never adds one, and leaves an empty merge empty.
    EXPECT_EQ(MergedCode(QStringLiteral("x\ny\n"), QStringLiteral("a"), QStringLiteral("b")),
              QStringLiteral("x\r\ny"));
    EXPECT_EQ(MergedCode(QStringLiteral("x\r\ny\r\n"), QStringLiteral("a\r\n"), QStringLiteral("b")),
              QStringLiteral("x\r\ny\r\n"));
    EXPECT_EQ(MergedCode(QStringLiteral("x\r\ny\r\n"), QStringLiteral("a"), QStringLiteral("b\r\n")),
              QStringLiteral("x\r\ny\r\n"));
    // What KDiff3 wrote without a closing break stays without one.
    EXPECT_EQ(MergedCode(QStringLiteral("x"), QStringLiteral("a\r\n"), QStringLiteral("b\r\n")),
              QStringLiteral("x"));
    EXPECT_EQ(MergedCode(QString(), QStringLiteral("a"), QStringLiteral("b")), QString());
}

} // namespace
