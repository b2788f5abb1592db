// The parsing rules of the status query, fed with hand-written git output instead of running git.
#include "GitTestSupport.h"
#include "core/ExceptionsUnit.h"
#include "git/GitControllerUnit.h"
#include "support/MessageRecorder.h"

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace {

// Canned result of one fake git call. ExitCode defaults to 0, so a case that gives only lines
// stands for a successful run.
struct TFakeOutput {
    QStringList Lines;
    quint32 ExitCode = 0;
};

// Stands in for git: answers the status and the rev-parse command lines and records every call.
class TFakeGit {
public:
    TFakeOutput Status;
    // By default the second command prints a single line with exit code 0, so status queries that
    // go on to rev-parse succeed unless a test replaces this.
    TFakeOutput RevParse{{QStringLiteral("/repo")}, 0};
    // CommandLines and Directories grow together, one entry per call, so the same index in both
    // describes the same call.
    QStringList CommandLines;
    QStringList Directories;

    // The lambda captures this, so this TFakeGit must outlive every controller holding the runner.
    // Any command line without "rev-parse" in it counts as the status query.
    TGitRunner Runner() {
        return [this](const QString& aCommandLine, const QString& aCurrentDir, quint32& aExitCode) {
            CommandLines.append(aCommandLine);
            Directories.append(aCurrentDir);
            const TFakeOutput& output =
                aCommandLine.contains(QStringLiteral("rev-parse")) ? RevParse : Status;
            // The exit code goes out through the reference parameter, as the controller reads it
            // after the call.
            aExitCode = output.ExitCode;
            return std::make_shared<TManagedStringList>(output.Lines);
        };
    }
};

// Every query switches off the command a repository's configuration may name for status queries.
const QString STATUS_COMMAND = QStringLiteral("git -c core.fsmonitor=false status --porcelain=v2 --branch");
// The second command of a status query, and the only command of CommandGetRepoRoot. It also
// switches off fsmonitor.
const QString REV_PARSE_COMMAND = QStringLiteral("git -c core.fsmonitor=false rev-parse --show-toplevel");

// A porcelain v2 unmerged line of type UU whose path holds a space. Only the two letters after "u"
// decide the cases here.
const QString UU_ENTRY =
    QStringLiteral("u UU N... 100644 100644 100644 100644 1111111 2222222 3333333 a file.txt");
// The same layout of type AA, with zero mode and object for the base stage.
const QString AA_ENTRY =
    QStringLiteral("u AA N... 000000 100644 100644 100644 0000000 2222222 3333333 new.txt");

// The tests judge a status record by these thirteen fields only, compared one by one.
bool SameStatus(const TGitStatus& a, const TGitStatus& b) {
    return a.IsGitRepo == b.IsGitRepo && a.Branch == b.Branch && a.Ref == b.Ref && a.Upstream == b.Upstream &&
           a.IsBranch == b.IsBranch && a.IsDetachedHead == b.IsDetachedHead && a.Ahead == b.Ahead &&
           a.Behind == b.Behind && a.HasDivergence == b.HasDivergence && a.UpToDate == b.UpToDate &&
           a.MergeInProgress == b.MergeInProgress && a.ModifiedCount == b.ModifiedCount &&
           a.UntrackedCount == b.UntrackedCount;
}

// Each arg call fills the lowest marker still left. The three-string call fills %2, %3 and %4 at
// once, and the later calls fill %5 to %13 in order.
std::string Describe(const TGitStatus& s) {
    return QStringLiteral("repo=%1 branch=%2 ref=%3 upstream=%4 isBranch=%5 detached=%6 ahead=%7 behind=%8 "
                          "divergence=%9 upToDate=%10 merge=%11 modified=%12 untracked=%13")
        .arg(s.IsGitRepo)
        .arg(s.Branch, s.Ref, s.Upstream)
        .arg(s.IsBranch)
        .arg(s.IsDetachedHead)
        .arg(s.Ahead)
        .arg(s.Behind)
        .arg(s.HasDivergence)
        .arg(s.UpToDate)
        .arg(s.MergeInProgress)
        .arg(s.ModifiedCount)
        .arg(s.UntrackedCount)
        .toStdString();
}

// Starts from the record of a repository on a branch, IsGitRepo and IsBranch both true, and then
// applies the case's change. Each expected record therefore lists only how it differs; Detached,
// for example, turns IsBranch back to false.
TGitStatus Repo(const std::function<void(TGitStatus&)>& aChange) {
    TGitStatus status;
    status.IsGitRepo = true;
    status.IsBranch = true;
    aChange(status);
    return status;
}

// GitRuns is the number of git commands the controller is expected to start: 1 when it stops at
// the status output, 2 when it goes on to rev-parse.
struct ParseCase {
    const char* Name;
    QStringList Lines;
    quint32 ExitCode;
    bool Successful;
    QString ErrorMessage;
    int GitRuns;
    TGitStatus Expected;
};

// Names a failing parameter by its Name in gtest output, instead of the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.Name;
}

class GitStatusParseTest : public ::testing::TestWithParam<ParseCase> {};

// The detail starts with a stale branch and a stale modified file, so every case also checks that
// GitStatus resets both before parsing.
TEST_P(GitStatusParseTest, FillsTheRecordFromTheOutputLines) {
    const ParseCase c = GetParam();
    TFakeGit git;
    git.Status = {c.Lines, c.ExitCode};
    TGitController controller(git.Runner());
    controller.SetRepoPath(QStringLiteral("/some/dir"));
    TGitStatusDetail detail;
    detail.Status.Branch = QStringLiteral("left over");
    detail.ModifiedFiles->Items().append(QStringLiteral("left over"));

    const TOperationResult result = controller.GitStatus(detail);

    EXPECT_EQ(result.Successful, c.Successful);
    EXPECT_EQ(result.ErrorMessage, c.ErrorMessage);
    EXPECT_TRUE(SameStatus(detail.Status, c.Expected))
        << "got      " << Describe(detail.Status) << "\nexpected " << Describe(c.Expected);
    // None of the cases has an ordinary changed or untracked line, so both lists must end empty,
    // and the stale entry must be gone.
    EXPECT_TRUE(detail.ModifiedFiles->Items().isEmpty());
    EXPECT_TRUE(detail.UntrackedFiles->Items().isEmpty());
    // ASSERT, not EXPECT, so first() below never runs on an empty list.
    ASSERT_EQ(git.CommandLines.size(), c.GitRuns);
    EXPECT_EQ(git.CommandLines.first(), STATUS_COMMAND);
    if (c.GitRuns == 2) {
        EXPECT_EQ(git.CommandLines.at(1), REV_PARSE_COMMAND);
    }
    // QStringList(n, s) holds n copies of s, one for each expected run.
    EXPECT_EQ(git.Directories, QStringList(c.GitRuns, QStringLiteral("/some/dir")));
}

// Full-length object id header; it becomes Ref unchanged.
const QString OID = QStringLiteral("# branch.oid 0123456789abcdef0123456789abcdef01234567");
const QString HEAD_MAIN = QStringLiteral("# branch.head main");
const QString UPSTREAM = QStringLiteral("# branch.upstream origin/main");

// The first two cases expect a "fatal: not a git repository" line, anywhere in the output and even
// with exit code 0, to end the query successfully with a blank record and no second git. The line
// is matched case-sensitively: "Fatal:" falls through to the failure-code message, and exit codes
// print unsigned, as in 4294967295. ThreePieces shows that a bad ab line stops parsing with an
// error: Branch, already read, is kept, while the unmerged entry after it is never read.
INSTANTIATE_TEST_SUITE_P(
    Lines, GitStatusParseTest,
    ::testing::Values(
        ParseCase{"NotARepositoryWithFailureCode",
                  {QStringLiteral("fatal: not a git repository (or any of the parent directories): .git")},
                  128,
                  true,
                  QString(),
                  1,
                  TGitStatus{}},
        ParseCase{"NotARepositoryLineAmongOthersWithExitZero",
                  {QStringLiteral("warning: x"), QStringLiteral("fatal: not a git repository: /x/.git")},
                  0,
                  true,
                  QString(),
                  1,
                  TGitStatus{}},
        ParseCase{"NotARepositoryIsCaseSensitive",
                  {QStringLiteral("Fatal: not a git repository")},
                  128,
                  false,
                  QStringLiteral("Git returned a failure code (128)."),
                  1,
                  TGitStatus{}},
        ParseCase{"FailureCodeWithoutTheLine",
                  {HEAD_MAIN},
                  4294967295u,
                  false,
                  QStringLiteral("Git returned a failure code (4294967295)."),
                  1,
                  TGitStatus{}},
        ParseCase{"NoUpstream", {OID, HEAD_MAIN}, 0, true, QString(), 2, Repo([](TGitStatus& s) {
                      // The oid value is copied to Ref as is; without an upstream line the counts
                      // keep their defaults.
                      s.Ref = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
                      s.Branch = QStringLiteral("main");
                  })},
        ParseCase{"FirstHeaderLineWinsAndTheRestIsKeptWhole",
                  {QStringLiteral("# branch.head my branch"), QStringLiteral("# branch.head other")},
                  0,
                  true,
                  QString(),
                  2,
                  Repo([](TGitStatus& s) { s.Branch = QStringLiteral("my branch"); })},
        ParseCase{"TwoAheadOneBehind",
                  {HEAD_MAIN, UPSTREAM, QStringLiteral("# branch.ab +2 -1")},
                  0,
                  true,
                  QString(),
                  2,
                  Repo([](TGitStatus& s) {
                      // "+2 -1" keeps each sign, so Behind is -1. Any nonzero count clears
                      // UpToDate and sets HasDivergence, while "+0 -0" in EvenWithUpstream keeps
                      // the defaults.
                      s.Branch = QStringLiteral("main");
                      s.Upstream = QStringLiteral("origin/main");
                      s.Ahead = 2;
                      s.Behind = -1;
                      s.UpToDate = false;
                      s.HasDivergence = true;
                  })},
        ParseCase{"EvenWithUpstream",
                  {UPSTREAM, QStringLiteral("# branch.ab +0 -0")},
                  0,
                  true,
                  QString(),
                  2,
                  Repo([](TGitStatus& s) { s.Upstream = QStringLiteral("origin/main"); })},
        ParseCase{"PiecesThatAreNotNumbers",
                  {UPSTREAM, QStringLiteral("# branch.ab +x 99999999999")},
                  0,
                  true,
                  QString(),
                  2,
                  Repo([](TGitStatus& s) {
                      // A piece that does not parse as a number, here "+x" and the too-large
                      // 99999999999, gives the fixed value 8388607 for both counts. It still
                      // counts as divergence.
                      s.Upstream = QStringLiteral("origin/main");
                      s.Ahead = 8388607;
                      s.Behind = 8388607;
                      s.UpToDate = false;
                      s.HasDivergence = true;
                  })},
        ParseCase{"EmptyPieceAndHexAreNotNumbers",
                  {QStringLiteral("# branch.ab 0x10 ")},
                  0,
                  true,
                  QString(),
                  2,
                  Repo([](TGitStatus& s) {
                      // "0x10 " splits on its single space into "0x10" and an empty piece. Neither
                      // is a number, so both counts get the fixed value.
                      s.Ahead = 8388607;
                      s.Behind = 8388607;
                      s.UpToDate = false;
                      s.HasDivergence = true;
                  })},
        ParseCase{"ThreePieces",
                  {HEAD_MAIN, QStringLiteral("# branch.ab +1 -2 3"), UU_ENTRY},
                  0,
                  false,
                  QStringLiteral("Error parsing abResult (# branch.ab +1 -2 3)"),
                  1,
                  Repo([](TGitStatus& s) { s.Branch = QStringLiteral("main"); })},
        ParseCase{"TwoSpacesMakeThreePieces",
                  {QStringLiteral("# branch.ab +1  -2")},
                  0,
                  false,
                  QStringLiteral("Error parsing abResult (# branch.ab +1  -2)"),
                  1,
                  Repo([](TGitStatus&) {})},
        ParseCase{"Detached",
                  {QStringLiteral("# branch.oid abc"), QStringLiteral("# branch.head (detached)")},
                  0,
                  true,
                  QString(),
                  2,
                  Repo([](TGitStatus& s) {
                      // The head text stays as Branch, parentheses included, while the flags
                      // switch from branch to detached.
                      s.Ref = QStringLiteral("abc");
                      s.Branch = QStringLiteral("(detached)");
                      s.IsDetachedHead = true;
                      s.IsBranch = false;
                  })},
        ParseCase{"DetachedInCapitals",
                  {QStringLiteral("# branch.head (DETACHED)")},
                  0,
                  true,
                  QString(),
                  2,
                  Repo([](TGitStatus& s) {
                      // The detached marker is recognised whatever its case.
                      s.Branch = QStringLiteral("(DETACHED)");
                      s.IsDetachedHead = true;
                      s.IsBranch = false;
                  })},
        ParseCase{"BothChanged", {HEAD_MAIN, UU_ENTRY}, 0, true, QString(), 2, Repo([](TGitStatus& s) {
                      // An unmerged entry only sets MergeInProgress; its path is not counted as
                      // modified.
                      s.Branch = QStringLiteral("main");
                      s.MergeInProgress = true;
                  })},
        // Every kind of unmerged entry git documents is a merge in progress, whatever its path holds.
        ParseCase{"BothAdded", {HEAD_MAIN, AA_ENTRY}, 0, true, QString(), 2, Repo([](TGitStatus& s) {
                      // The AA line's zero base mode and object do not change the outcome.
                      s.Branch = QStringLiteral("main");
                      s.MergeInProgress = true;
                  })},
        ParseCase{"DeletedByThemWithSpacesInPath",
                  {QStringLiteral(
                      "u UD N... 100644 100644 000000 100644 1111111 2222222 0000000 my long file name.txt")},
                  0,
                  true,
                  QString(),
                  2,
                  Repo([](TGitStatus& s) { s.MergeInProgress = true; })},
        ParseCase{"EveryOtherKind",
                  {QStringLiteral("u DD N... 100644 000000 000000 000000 1111111 0000000 0000000 a"),
                   QStringLiteral("u AU N... 000000 100644 000000 100644 0000000 2222222 0000000 b"),
                   QStringLiteral("u UA N... 000000 000000 100644 100644 0000000 0000000 3333333 c"),
                   QStringLiteral("u DU N... 100644 000000 100644 100644 1111111 0000000 3333333 d")},
                  0,
                  true,
                  QString(),
                  2,
                  Repo([](TGitStatus& s) { s.MergeInProgress = true; })},
        ParseCase{"ShortUnmergedEntryIsNotChecked",
                  {QStringLiteral("u AA too short")},
                  0,
                  true,
                  QString(),
                  2,
                  Repo([](TGitStatus& s) { s.MergeInProgress = true; })}));

// Output lines of a status query that exits with 0 and is expected to throw.
struct ThrowCase {
    const char* Name;
    QStringList Lines;
    QString Message;
};

void PrintTo(const ThrowCase& c, std::ostream* os) {
    *os << c.Name;
}

class GitStatusThrowTest : public ::testing::TestWithParam<ThrowCase> {};

// Here GitStatus must throw EQuilletException rather than return a failed result. IsGitRepo is
// already true when it throws, so the caller is left with a partly filled record.
TEST_P(GitStatusThrowTest, RaisesTheMessageAndRunsNoSecondGit) {
    const ThrowCase c = GetParam();
    TFakeGit git;
    git.Status = {c.Lines, 0};
    TGitController controller(git.Runner());
    TGitStatusDetail detail;
    try {
        controller.GitStatus(detail);
        // Reached only if GitStatus returned normally.
        FAIL() << "no exception";
    } catch (const EQuilletException& e) {
        EXPECT_EQ(e.Message(), c.Message);
    }
    // A throw during parsing must come before rev-parse is started.
    EXPECT_EQ(git.CommandLines, QStringList{STATUS_COMMAND});
    EXPECT_TRUE(detail.Status.IsGitRepo);
}

// An upstream header without a branch.ab line is an error. Types are checked per entry, so an
// unknown XY after a valid UU still throws.
INSTANTIATE_TEST_SUITE_P(
    Lines, GitStatusThrowTest,
    ::testing::Values(
        ThrowCase{"UpstreamWithoutAheadBehind",
                  {HEAD_MAIN, UPSTREAM},
                  QStringLiteral("There is no branch.ab found but determined upstream was not a blank "
                                 "string.  What happened?")},
        ThrowCase{"UnknownConflictType",
                  {HEAD_MAIN, UU_ENTRY,
                   QStringLiteral("u XY N... 100644 100644 100644 100644 1111111 2222222 3333333 x.txt")},
                  QStringLiteral("Unexpected _ConflictType_ \"XY\".  Expected \"UU\".")}));

// The status output parses, but rev-parse then exits with 128. The query fails with that code, and
// Branch keeps the value already parsed.
TEST(GitStatus, ASecondGitThatFailsMakesTheQueryFailAndShowsItsOutput) {
    TMessageRecorder messages;
    TFakeGit git;
    git.Status = {{HEAD_MAIN}, 0};
    git.RevParse = {{QStringLiteral("fatal: something else"), QStringLiteral("hint: x")}, 128};
    TGitController controller(git.Runner());
    TGitStatusDetail detail;

    const TOperationResult result = controller.GitStatus(detail);

    EXPECT_FALSE(result.Successful);
    EXPECT_EQ(result.ErrorMessage, QStringLiteral("Git returned a failure code (128)."));
    // The recorded message holds the line count in brackets, a blank line, then every output line
    // followed by CRLF.
    EXPECT_EQ(messages.Messages(),
              QStringList{QStringLiteral("Output: [2]\r\n\r\nfatal: something else\r\nhint: x\r\n")});
    EXPECT_EQ(detail.Status.Branch, QStringLiteral("main"));
    EXPECT_EQ(git.CommandLines, (QStringList{STATUS_COMMAND, REV_PARSE_COMMAND}));
}

// Messages lists what the message recorder must have caught, in order.
struct RootCase {
    const char* Name;
    TFakeOutput Output;
    TStringOperationResult Expected;
    QStringList Messages;
};

void PrintTo(const RootCase& c, std::ostream* os) {
    *os << c.Name;
}

class RepoRootTest : public ::testing::TestWithParam<RootCase> {};

// Without SetRepoPath the only command runs with NO_REPO_SPECIFIED as its directory.
TEST_P(RepoRootTest, AcceptsExactlyOneLineFromASuccessfulGit) {
    const RootCase c = GetParam();
    TMessageRecorder messages;
    TFakeGit git;
    git.RevParse = c.Output;
    TGitController controller(git.Runner());

    const TStringOperationResult result = controller.CommandGetRepoRoot();

    EXPECT_EQ(result.Successful, c.Expected.Successful);
    EXPECT_EQ(result.Value, c.Expected.Value);
    EXPECT_EQ(result.ErrorMessage, c.Expected.ErrorMessage);
    EXPECT_EQ(messages.Messages(), c.Messages);
    EXPECT_EQ(git.CommandLines, QStringList{REV_PARSE_COMMAND});
    EXPECT_EQ(git.Directories, QStringList{NO_REPO_SPECIFIED});
}

// Only exactly one output line from a zero exit is accepted. No line, or two lines even if the
// second is blank, gives "unexpected output". Exit code 2147483648 prints unsigned, and every
// failing case reports the output through a message.
INSTANTIATE_TEST_SUITE_P(
    Outputs, RepoRootTest,
    ::testing::Values(RootCase{"OneLine",
                               {{QStringLiteral("/top level")}, 0},
                               {true, QStringLiteral("/top level"), QString()},
                               {}},
                      RootCase{"NoLine",
                               {{}, 0},
                               {false, QString(), QStringLiteral("Git returned unexpected output.")},
                               {QStringLiteral("Output: [0]\r\n\r\n")}},
                      RootCase{"TwoLines",
                               {{QStringLiteral("/a"), QString()}, 0},
                               {false, QString(), QStringLiteral("Git returned unexpected output.")},
                               {QStringLiteral("Output: [2]\r\n\r\n/a\r\n\r\n")}},
                      RootCase{
                          "FailureCode",
                          {{QStringLiteral("/a")}, 2147483648u},
                          {false, QString(), QStringLiteral("Git returned a failure code (2147483648).")},
                          {QStringLiteral("Output: [1]\r\n\r\n/a\r\n")}}));

TEST(GitController, StartsWithoutADirectoryAndDefaultsAreAsDocumented) {
    // The directory a controller starts with is the empty string.
    EXPECT_TRUE(NO_REPO_SPECIFIED.isEmpty());
    EXPECT_EQ(TGitController::GitExe(), QStringLiteral("git"));
    const TGitStatusDetail detail = TGitController::CreateDefaultStatusDetail();
    EXPECT_TRUE(SameStatus(detail.Status, TGitStatus{}));
    // A fresh record is up to date and not on a branch, the base Repo() turns into a branch
    // record.
    EXPECT_TRUE(detail.Status.UpToDate);
    EXPECT_FALSE(detail.Status.IsBranch);
    ASSERT_TRUE(detail.ModifiedFiles && detail.UntrackedFiles);
    // Two separate list objects, so adding to one cannot show up in the other.
    EXPECT_NE(detail.ModifiedFiles, detail.UntrackedFiles);
    EXPECT_TRUE(detail.ModifiedFiles->Items().isEmpty() && detail.UntrackedFiles->Items().isEmpty());
}

} // namespace
