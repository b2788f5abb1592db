#pragma once

#include "core/CommonTypesUnit.h"
#include "core/ManagedStringListUnit.h"

#include <functional>
#include <memory>

#include <QString>

// The directory of a controller that was never pointed anywhere: git runs in the current directory.
inline const QString NO_REPO_SPECIFIED;

struct TGitStatus {
    bool IsGitRepo = false;
    QString Branch;
    QString Ref;
    QString Upstream;
    bool IsBranch = false;
    bool IsDetachedHead = false;
    qint32 Ahead = 0;
    // As git prints it: 0 or negative.
    qint32 Behind = 0;
    bool HasDivergence = false;
    bool UpToDate = true;
    bool MergeInProgress = false;
    qint32 ModifiedCount = 0;
    qint32 UntrackedCount = 0;
};

struct TGitStatusDetail {
    TGitStatus Status;
    std::shared_ptr<IManagedStringList> ModifiedFiles = std::make_shared<TManagedStringList>();
    std::shared_ptr<IManagedStringList> UntrackedFiles = std::make_shared<TManagedStringList>();
};

// Runs one git command line in a directory and returns its output lines and exit code, the way
// GetProcessOutput does.
using TGitRunner = std::function<std::shared_ptr<IManagedStringList>(
    const QString& aCommandLine, const QString& aCurrentDir, quint32& aExitCode)>;

// Asks git about one directory. Every query runs git synchronously; nothing is cached.
class TGitController {
public:
    TGitController();
    // Runs git through aRunner instead of starting real processes.
    explicit TGitController(TGitRunner aRunner);

    void SetRepoPath(const QString& aRepoPath);

    static QString GitExe();
    static TGitStatusDetail CreateDefaultStatusDetail();

    // Top-level directory of the working tree that contains the directory.
    TStringOperationResult CommandGetRepoRoot() const;
    // Whether the directory is in a working tree, its branch, upstream, divergence and unfinished merge.
    // Throws EQuilletException on git output it does not expect.
    TOperationResult GitStatus(TGitStatusDetail& gitStatusDetail) const;

private:
    std::shared_ptr<IManagedStringList> RunGit(const QString& aArguments, quint32& aExitCode) const;

    QString fRepoPath;
    TGitRunner fRunner;
};
