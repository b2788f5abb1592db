#pragma once

// Real git in repositories made by each test, isolated from the machine's and the user's git set-up.
#include "core/CommonTypesUnit.h"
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
inline QString RunGit(const QString& aDir, const QStringList& aArguments) {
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
inline QString Git(const QString& aDir, const char* aArguments) {
    return RunGit(aDir, QString::fromUtf8(aArguments).split(u' '));
}

// Its helpers are public so that tables of cases can make their repositories with them.
class RealGitTest : public ::testing::Test {
public:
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
