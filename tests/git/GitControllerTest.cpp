// The git controller against real git in repositories made by each test.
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

// Sets environment variables for one test and puts the old values back afterwards.
class TEnvironmentOverride {
public:
    ~TEnvironmentOverride() {
        for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }
    void Set(const char* aName, const QString& aValue) {
        Save(aName);
        qputenv(aName, aValue.toLocal8Bit());
    }
    void Unset(const char* aName) {
        Save(aName);
        qunsetenv(aName);
    }

private:
    void Save(const char* aName) {
        fSaved.emplace_back(QByteArray(aName), qEnvironmentVariableIsSet(aName)
                                                   ? std::optional<QByteArray>(qgetenv(aName))
                                                   : std::nullopt);
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> fSaved;
};

// Runs git for the test's own set-up steps; a failing step ends the test with git's output.
QString RunGit(const QString& aDir, const QStringList& aArguments) {
    QProcess git;
    git.setWorkingDirectory(aDir);
    git.setProcessChannelMode(QProcess::MergedChannels);
    git.start(QStringLiteral("git"), aArguments);
    if (!git.waitForFinished(-1) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0)
        throw std::runtime_error(
            QStringLiteral("git %1 failed: %2").arg(aArguments.join(u' '), git.readAll()).toStdString());
    return QString::fromUtf8(git.readAll()).trimmed();
}

// The same for argument texts without spaces inside an argument.
QString Git(const QString& aDir, const char* aArguments) {
    return RunGit(aDir, QString::fromUtf8(aArguments).split(u' '));
}

class RealGitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fRoot.isValid());
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
            << "these tests need git";
        fTop = QFileInfo(fRoot.path()).canonicalFilePath();
        const QString home = Dir(QStringLiteral("home"));
        // Nothing of the machine's or the user's git set-up may reach the repositories made here.
        fEnvironment.Set("HOME", home);
        fEnvironment.Set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
        fEnvironment.Set("GIT_CONFIG_NOSYSTEM", QStringLiteral("1"));
        fEnvironment.Set("GIT_CEILING_DIRECTORIES", fTop);
        for (const char* name :
             {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_OBJECT_DIRECTORY", "GIT_COMMON_DIR",
              "GIT_CONFIG_GLOBAL", "GIT_CONFIG_PARAMETERS", "GIT_CONFIG_COUNT"})
            fEnvironment.Unset(name);
    }

    QString Dir(const QString& aName) {
        const QString path = fTop + u'/' + aName;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    QString NewRepo(const QString& aName) {
        const QString path = Dir(aName);
        Git(path, "init -q -b main");
        RunGit(path, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test Person")});
        Git(path, "config user.email test@example.invalid");
        Git(path, "config commit.gpgsign false");
        return path;
    }

    // A repository with one commit on main, pushed to a bare repository "origin" and tracking it.
    QString NewRepoWithRemote() {
        const QString remote = Dir(QStringLiteral("remote.git"));
        Git(remote, "init -q --bare -b main");
        const QString repo = NewRepo(QStringLiteral("work"));
        RunGit(repo, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote});
        Commit(repo, QStringLiteral("a.txt"), QStringLiteral("one"));
        Git(repo, "push -q -u origin main");
        return repo;
    }

    static void Commit(const QString& aRepo, const QString& aFile, const QString& aText) {
        QFile file(aRepo + u'/' + aFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aText.toUtf8());
        file.close();
        RunGit(aRepo, {QStringLiteral("add"), aFile});
        RunGit(aRepo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), aText});
    }

    // A repository whose main branch and branch "other" changed or added aFile in two different ways,
    // with "other" being merged into main and stopped on the conflict.
    QString ConflictedMerge(bool aFileExistedBefore) {
        const QString repo = NewRepo(QStringLiteral("conflict"));
        Commit(repo, aFileExistedBefore ? QStringLiteral("f.txt") : QStringLiteral("base.txt"),
               QStringLiteral("base"));
        Git(repo, "checkout -q -b other");
        Commit(repo, QStringLiteral("f.txt"), QStringLiteral("theirs"));
        Git(repo, "checkout -q main");
        Commit(repo, QStringLiteral("f.txt"), QStringLiteral("mine"));
        QProcess merge;
        merge.setWorkingDirectory(repo);
        merge.start(QStringLiteral("git"),
                    {QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("other")});
        EXPECT_TRUE(merge.waitForFinished(-1));
        EXPECT_EQ(merge.exitCode(), 1) << "the merge should stop on the conflict";
        return repo;
    }

    TGitStatusDetail Status(const QString& aDir, TOperationResult& aResult) {
        TGitController controller;
        controller.SetRepoPath(aDir);
        TGitStatusDetail detail;
        aResult = controller.GitStatus(detail);
        return detail;
    }

    QTemporaryDir fRoot;
    QString fTop;
    TEnvironmentOverride fEnvironment;
    TMessageRecorder fMessages;
};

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

    TGitController controller;
    controller.SetRepoPath(outside);
    const TStringOperationResult root = controller.CommandGetRepoRoot();
    EXPECT_FALSE(root.Successful);
    EXPECT_EQ(root.ErrorMessage, QStringLiteral("Git returned a failure code (128)."));
    ASSERT_EQ(fMessages.Messages().size(), 1);
    EXPECT_TRUE(fMessages.Messages().first().startsWith(
        QStringLiteral("Output: [1]\r\n\r\nfatal: not a git repository")))
        << fMessages.Messages().first().toStdString();
    EXPECT_TRUE(fMessages.Messages().first().endsWith(QStringLiteral("\r\n")));
}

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
    EXPECT_EQ(status.Branch, QStringLiteral("(detached)"));
    EXPECT_TRUE(status.IsDetachedHead);
    EXPECT_FALSE(status.IsBranch);
    EXPECT_EQ(status.Ref, Git(repo, "rev-parse HEAD"));
}

TEST_F(RealGitTest, AMergeStoppedOnAFileBothSidesChangedIsInProgress) {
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
    const QString repo = NewRepo(QStringLiteral("top level ü"));
    const QString sub = Dir(QStringLiteral("top level ü/sub/deeper"));
    TGitController controller;
    controller.SetRepoPath(sub);
    const TStringOperationResult root = controller.CommandGetRepoRoot();
    EXPECT_TRUE(root.Successful) << root.ErrorMessage.toStdString();
    EXPECT_EQ(root.Value, repo);
    EXPECT_TRUE(root.ErrorMessage.isEmpty());

    TOperationResult result;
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
    const TGitStatus inRepo = Status(NO_REPO_SPECIFIED, result).Status;
    ASSERT_TRUE(QDir::setCurrent(outside));
    const TGitStatus inOutside = Status(NO_REPO_SPECIFIED, result).Status;
    QDir::setCurrent(before);

    EXPECT_TRUE(inRepo.IsGitRepo);
    EXPECT_EQ(inRepo.Branch, QStringLiteral("main"));
    EXPECT_FALSE(inOutside.IsGitRepo);
    EXPECT_TRUE(result.Successful);
}

TEST_F(RealGitTest, GitAnswersInEnglishWhateverTheUsersLanguage) {
    const QString outside = Dir(QStringLiteral("outside"));
    fEnvironment.Set("LC_ALL", QStringLiteral("C.UTF-8"));
    fEnvironment.Set("LANGUAGE", QStringLiteral("de"));
    QProcess plain;
    plain.setWorkingDirectory(outside);
    plain.setProcessChannelMode(QProcess::MergedChannels);
    plain.start(QStringLiteral("git"), {QStringLiteral("status")});
    ASSERT_TRUE(plain.waitForFinished(-1));
    if (QString::fromUtf8(plain.readAll()).startsWith(QStringLiteral("fatal: not a git repository")))
        GTEST_SKIP()
            << "git on this machine does not speak German, so the language cannot be shown to matter";

    TOperationResult result;
    EXPECT_FALSE(Status(outside, result).Status.IsGitRepo);
    EXPECT_TRUE(result.Successful) << result.ErrorMessage.toStdString();
}

TEST_F(RealGitTest, GitThatCannotBeStartedRaisesTheSystemsError) {
    const QString outside = Dir(QStringLiteral("outside"));
    fEnvironment.Set("PATH", Dir(QStringLiteral("empty-bin")));
    TOperationResult result;
    try {
        Status(outside, result);
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"git\""))) << e.what();
    }
    TGitController controller;
    controller.SetRepoPath(outside);
    EXPECT_THROW(controller.CommandGetRepoRoot(), EOSError);
    EXPECT_TRUE(fMessages.Messages().isEmpty());
}

} // namespace
