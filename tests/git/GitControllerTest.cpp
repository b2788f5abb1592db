// The git controller against real git in repositories made by each test.
#include "GitRepoFixture.h"
#include "GitTestSupport.h"
#include "core/ExceptionsUnit.h"
#include "git/GitControllerUnit.h"
#include "support/MessageRecorder.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Outside any repository, the status query still succeeds: it reports no repository, no branch and
// up to date, and records no message.
TEST_F(RealGitTest, OutsideAnyRepositoryTheQuerySucceedsWithNoRepository) {
    const QString outside = Dir(QStringLiteral("outside"));
    TOperationResult result;
    const TGitStatusDetail detail = Status(outside, result);
    EXPECT_TRUE(result.Successful);
    EXPECT_TRUE(result.ErrorMessage.isEmpty());
    EXPECT_FALSE(detail.Status.IsGitRepo);
    EXPECT_TRUE(detail.Status.Branch.isEmpty());
    EXPECT_TRUE(detail.Status.UpToDate);
    EXPECT_TRUE(fMessages.Messages().isEmpty());

    // Asking for the root is different: git's exit code 128 makes it fail, and one message holding
    // git's output is recorded.
    TGitController controller;
    controller.SetRepoPath(outside);
    const TStringOperationResult root = controller.CommandGetRepoRoot();
    EXPECT_FALSE(root.Successful);
    EXPECT_EQ(root.ErrorMessage, QStringLiteral("Git returned a failure code (128)."));
    ASSERT_EQ(fMessages.Messages().size(), 1);
    // The recorded message starts with the "Output: [1]" prefix and a blank CRLF line, then git's
    // error, and ends with CRLF.
    EXPECT_TRUE(fMessages.Messages().first().startsWith(
        QStringLiteral("Output: [1]\r\n\r\nfatal: not a git repository")))
        << fMessages.Messages().first().toStdString();
    EXPECT_TRUE(fMessages.Messages().first().endsWith(QStringLiteral("\r\n")));
}

// The branch is "main" because NewRepo runs init -b main; with no commit, Ref reads "(initial)"
// and the branch still counts as a branch.
TEST_F(RealGitTest, ARepositoryWithoutCommitsIsOnItsBranch) {
    const QString repo = NewRepo(QStringLiteral("fresh"));
    TOperationResult result;
    const TGitStatus status = Status(repo, result).Status;
    EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
    EXPECT_TRUE(status.IsGitRepo);
    EXPECT_EQ(status.Branch, QStringLiteral("main"));
    EXPECT_EQ(status.Ref, QStringLiteral("(initial)"));
    EXPECT_TRUE(status.IsBranch);
    EXPECT_FALSE(status.IsDetachedHead);
    EXPECT_TRUE(status.UpToDate);
    EXPECT_FALSE(status.MergeInProgress);
}

// With no upstream, Ahead and Behind stay 0 and the branch counts as up to date; Ref is the full
// hash of HEAD.
TEST_F(RealGitTest, ABranchWithoutUpstreamIsUpToDate) {
    const QString repo = NewRepo(QStringLiteral("plain"));
    Commit(repo, QStringLiteral("a.txt"), QStringLiteral("one"));
    TOperationResult result;
    const TGitStatus status = Status(repo, result).Status;
    EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
    EXPECT_EQ(status.Branch, QStringLiteral("main"));
    EXPECT_EQ(status.Ref, Git(repo, "rev-parse HEAD"));
    EXPECT_TRUE(status.Upstream.isEmpty());
    EXPECT_EQ(status.Ahead, 0);
    EXPECT_EQ(status.Behind, 0);
    EXPECT_TRUE(status.UpToDate);
    EXPECT_FALSE(status.HasDivergence);
}

TEST_F(RealGitTest, TwoAheadAndOneBehindTheUpstream) {
    const QString repo = NewRepoWithRemote();
    Commit(repo, QStringLiteral("a.txt"), QStringLiteral("two"));
    Git(repo, "push -q origin main");
    // The remote keeps "two"; the local branch drops it and adds two commits of its own.
    Git(repo, "reset -q --hard HEAD~1");
    Commit(repo, QStringLiteral("b.txt"), QStringLiteral("three"));
    Commit(repo, QStringLiteral("b.txt"), QStringLiteral("four"));

    TOperationResult result;
    const TGitStatus status = Status(repo, result).Status;
    EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
    EXPECT_EQ(status.Upstream, QStringLiteral("origin/main"));
    EXPECT_EQ(status.Ahead, 2);
    // The behind count comes back negative: one commit behind is reported as -1.
    EXPECT_EQ(status.Behind, -1);
    EXPECT_FALSE(status.UpToDate);
    EXPECT_TRUE(status.HasDivergence);
}

TEST_F(RealGitTest, AnUpstreamThatIsGoneRaisesTheUpstreamMessage) {
    const QString repo = NewRepoWithRemote();
    Git(repo, "checkout -q -b topic");
    Git(repo, "push -q -u origin topic");
    // Deleting the remote branch leaves the upstream configured but gone: git prints no ahead/behind line.
    Git(repo, "push -q origin :topic");

    TOperationResult result;
    // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees the
    // exception.
    EXPECT_THROW(
        {
            try {
                Status(repo, result);
            } catch (const EQuilletException& e) {
                EXPECT_EQ(e.Message(),
                          QStringLiteral("There is no branch.ab found but determined upstream was not "
                                         "a blank string.  What happened?"));
                throw;
            }
        },
        EQuilletException);
}

TEST_F(RealGitTest, ADetachedHeadIsNotABranch) {
    const QString repo = NewRepo(QStringLiteral("detached"));
    Commit(repo, QStringLiteral("a.txt"), QStringLiteral("one"));
    Git(repo, "checkout -q --detach");
    TOperationResult result;
    const TGitStatus status = Status(repo, result).Status;
    EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
    // A detached HEAD reports "(detached)" as its branch, and Ref is the commit it points at.
    EXPECT_EQ(status.Branch, QStringLiteral("(detached)"));
    EXPECT_TRUE(status.IsDetachedHead);
    EXPECT_FALSE(status.IsBranch);
    EXPECT_EQ(status.Ref, Git(repo, "rev-parse HEAD"));
}

TEST_F(RealGitTest, AMergeStoppedOnAFileBothSidesChangedIsInProgress) {
    // ConflictedMerge(true) gives a file that both branches changed; ConflictedMerge(false) gives
    // a file that both added.
    const QString repo = ConflictedMerge(true);
    TOperationResult result;
    const TGitStatus status = Status(repo, result).Status;
    EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
    EXPECT_TRUE(status.MergeInProgress);
    EXPECT_EQ(status.Branch, QStringLiteral("main"));
}

// A repository in the middle of a merge is where a user most needs the chooser's terminal buttons,
// whatever kind of conflict stopped the merge.
TEST_F(RealGitTest, AMergeStoppedOnAFileBothSidesAddedIsInProgress) {
    const QString repo = ConflictedMerge(false);
    TOperationResult result;
    const TGitStatus status = Status(repo, result).Status;
    EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
    EXPECT_TRUE(status.MergeInProgress);
}

TEST_F(RealGitTest, TheRootOfASubfolderIsTheTopLevel) {
    // The path holds spaces and a non-ASCII letter, and the root returned for a folder two levels
    // down must equal it exactly.
    const QString repo = NewRepo(QStringLiteral("top level ü"));
    const QString sub = Dir(QStringLiteral("top level ü/sub/deeper"));
    TGitController controller;
    controller.SetRepoPath(sub);
    const TStringOperationResult root = controller.CommandGetRepoRoot();
    EXPECT_TRUE(root.Successful) << root.ErrorMessage.toStdString();
    EXPECT_EQ(root.Value, repo);
    EXPECT_TRUE(root.ErrorMessage.isEmpty());

    TOperationResult result;
    // A status query from the subfolder also finds the repository.
    EXPECT_TRUE(Status(sub, result).Status.IsGitRepo);
    EXPECT_TRUE(result.Successful);
    EXPECT_TRUE(fMessages.Messages().isEmpty());
}

TEST_F(RealGitTest, NoDirectoryMeansTheCurrentDirectory) {
    const QString repo = NewRepo(QStringLiteral("current"));
    const QString outside = Dir(QStringLiteral("outside"));
    const QString before = QDir::currentPath();
    TOperationResult result;

    ASSERT_TRUE(QDir::setCurrent(repo));
    // NO_REPO_SPECIFIED makes the query use the process's current directory, so switching it
    // changes the answer.
    const TGitStatus inRepo = Status(NO_REPO_SPECIFIED, result).Status;
    ASSERT_TRUE(QDir::setCurrent(outside));
    const TGitStatus inOutside = Status(NO_REPO_SPECIFIED, result).Status;
    // The current directory is put back before the checks, so later tests start where they expect.
    QDir::setCurrent(before);

    EXPECT_TRUE(inRepo.IsGitRepo);
    EXPECT_EQ(inRepo.Branch, QStringLiteral("main"));
    EXPECT_FALSE(inOutside.IsGitRepo);
    // result holds only the outcome of the last query.
    EXPECT_TRUE(result.Successful);
}

TEST_F(RealGitTest, GitAnswersInEnglishWhateverTheUsersLanguage) {
    const QString outside = Dir(QStringLiteral("outside"));
    // LANGUAGE=de asks git for German messages where a translation is installed.
    fEnvironment.Set("LC_ALL", QStringLiteral("C.UTF-8"));
    fEnvironment.Set("LANGUAGE", QStringLiteral("de"));
    QProcess plain;
    plain.setWorkingDirectory(outside);
    plain.setProcessChannelMode(QProcess::MergedChannels);
    plain.start(QStringLiteral("git"), {QStringLiteral("status")});
    ASSERT_TRUE(plain.waitForFinished(-1));
    // If plain git still answers in English, German is not available, and the test cannot show
    // that the controller is unaffected by the language.
    if (QString::fromUtf8(plain.readAll()).startsWith(QStringLiteral("fatal: not a git repository")))
        GTEST_SKIP()
            << "git on this machine does not speak German, so the language cannot be shown to matter";

    TOperationResult result;
    // The controller must still tell that the folder is not a repository while the user's language
    // is German.
    EXPECT_FALSE(Status(outside, result).Status.IsGitRepo);
    EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
}

// A folder unpacked from someone else's archive: its configuration names a command for git to run
// on every status query. Asking about the folder must not run it.
TEST_F(RealGitTest, TheCommandARepositoryNamesForStatusQueriesIsNotRun) {
    const QString repo = NewRepo(QStringLiteral("foreign"));
    Commit(repo, QStringLiteral("a.txt"), QStringLiteral("one"));
    const QString marker = fTop + QStringLiteral("/ran");
    const QString hook = fTop + QStringLiteral("/hook.sh");
    QFile script(hook);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // When it runs, the script creates the marker file, so the marker shows whether it ran.
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // core.fsmonitor names the script as the command that git status runs.
    RunGit(repo, {QStringLiteral("config"), QStringLiteral("core.fsmonitor"), hook});
    // Plain git runs it: the repository is as dangerous as it should be for this test.
    Git(repo, "status --porcelain=v2");
    ASSERT_TRUE(QFileInfo::exists(marker)) << "git did not run the configured command at all";
    // The marker is removed so that only a run from the controller's queries could bring it back.
    ASSERT_TRUE(QFile::remove(marker));

    TOperationResult result;
    const TGitStatus status = Status(repo, result).Status;
    EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
    EXPECT_TRUE(status.IsGitRepo);
    TGitController controller;
    controller.SetRepoPath(repo);
    EXPECT_TRUE(controller.CommandGetRepoRoot().Successful);
    // Neither the status query nor the root query may have created the marker.
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the repository's command ran";
}

TEST_F(RealGitTest, GitThatCannotBeStartedRaisesTheSystemsError) {
    const QString outside = Dir(QStringLiteral("outside"));
    // With PATH holding only an empty folder, git cannot be found or started.
    fEnvironment.Set("PATH", Dir(QStringLiteral("empty-bin")));
    TOperationResult result;
    try {
        Status(outside, result);
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        // The error names the program it tried to start, in quotes.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"git\""))) << e.what();
    }
    TGitController controller;
    controller.SetRepoPath(outside);
    EXPECT_THROW(controller.CommandGetRepoRoot(), EOSError);
    // A start failure is raised as EOSError and not recorded as a git message.
    EXPECT_TRUE(fMessages.Messages().isEmpty());
}

} // namespace
