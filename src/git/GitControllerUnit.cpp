#include "git/GitControllerUnit.h"

#include "core/ExceptionsUnit.h"
#include "core/MessagesUnit.h"
#include "core/SimpleJsStringArrayFunctions.h"
#include "git/ProcessHelperUnit.h"

#include <utility>

#include <QLocale>
#include <QProcessEnvironment>

namespace {

const QString NOT_A_REPOSITORY_PREFIX = QStringLiteral("fatal: not a git repository");
const QString OID_PREFIX = QStringLiteral("# branch.oid ");
const QString HEAD_PREFIX = QStringLiteral("# branch.head ");
const QString UPSTREAM_PREFIX = QStringLiteral("# branch.upstream ");
const QString AB_PREFIX = QStringLiteral("# branch.ab ");
const QString UNMERGED_PREFIX = QStringLiteral("u ");
const QString DETACHED_MARKER = QStringLiteral("(detached)");
// The kinds of unmerged entry git documents for its status format: both changed, both added, both
// deleted, and added or deleted by one side only.
const QStringList UNMERGED_CONFLICT_TYPES = {QStringLiteral("UU"), QStringLiteral("AA"), QStringLiteral("DD"),
                                             QStringLiteral("AU"), QStringLiteral("UA"), QStringLiteral("DU"),
                                             QStringLiteral("UD")};

// What an ahead or behind count that is not a number reads as.
constexpr qint32 UNREADABLE_COUNT = 0x7FFFFF;
// An unmerged entry of this many pieces or more carries its conflict type in the second piece.
constexpr qsizetype UNMERGED_ENTRY_MIN_PIECES = 11;

QString FailureCodeMessage(quint32 aExitCode) {
    return QStringLiteral("Git returned a failure code (") + QString::number(aExitCode) +
           QStringLiteral(").");
}

void ShowOutput(const QStringList& aLines) {
    QString text = QStringLiteral("Output: [") + QString::number(aLines.size()) + QStringLiteral("]\r\n\r\n");
    for (const QString& line : aLines)
        text += line + QStringLiteral("\r\n");
    ShowMessage(text);
}

// A signed decimal number with an optional sign; anything else, out of range included, is unreadable.
qint32 ReadCount(const QString& aPiece) {
    const qsizetype digitsStart = aPiece.startsWith(u'+') || aPiece.startsWith(u'-') ? 1 : 0;
    if (digitsStart == aPiece.size())
        return UNREADABLE_COUNT;
    for (qsizetype i = digitsStart; i < aPiece.size(); ++i) {
        const char16_t c = aPiece.at(i).unicode();
        if (c < u'0' || c > u'9')
            return UNREADABLE_COUNT;
    }
    bool ok = false;
    const qint32 value = aPiece.toInt(&ok, 10);
    return ok ? value : UNREADABLE_COUNT;
}

QString RestAfterFirst(const QStringList& aLines, const QString& aPrefix) {
    const TStringOperationResult line =
        First(aLines, [&](const QString& s) { return s.startsWith(aPrefix); });
    return line.Successful ? line.Value.mid(aPrefix.size()) : QString();
}

// git's messages are translated into the user's language, but the one line the status query looks
// for is only recognised in English.
QProcessEnvironment EnglishGitEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

std::shared_ptr<IManagedStringList> RunRealGit(const QString& aCommandLine, const QString& aCurrentDir,
                                               quint32& aExitCode) {
    return GetProcessOutput(aCommandLine, aCurrentDir, aExitCode, EnglishGitEnvironment());
}

} // namespace

TGitController::TGitController() : TGitController(RunRealGit) {}

TGitController::TGitController(TGitRunner aRunner)
    : fRepoPath(NO_REPO_SPECIFIED), fRunner(std::move(aRunner)) {}

void TGitController::SetRepoPath(const QString& aRepoPath) {
    fRepoPath = aRepoPath;
}

QString TGitController::GitExe() {
    return QStringLiteral("git");
}

TGitStatusDetail TGitController::CreateDefaultStatusDetail() {
    return TGitStatusDetail{};
}

std::shared_ptr<IManagedStringList> TGitController::RunGit(const QString& aArguments,
                                                           quint32& aExitCode) const {
    // A repository's own configuration may name a command for git to run on a status query
    // (core.fsmonitor): in a folder unpacked from someone else's archive, that is their code.
    return fRunner(GitExe() + QStringLiteral(" -c core.fsmonitor=false ") + aArguments, fRepoPath, aExitCode);
}

TStringOperationResult TGitController::CommandGetRepoRoot() const {
    TStringOperationResult result;
    quint32 exitCode = 0;
    const auto output = RunGit(QStringLiteral("rev-parse --show-toplevel"), exitCode);
    const QStringList& lines = output->Items();
    result.Successful = exitCode == 0;
    if (exitCode == 0 && lines.size() == 1) {
        result.Value = lines.first();
    } else if (exitCode == 0) {
        result.ErrorMessage = QStringLiteral("Git returned unexpected output.");
        ShowOutput(lines);
        result.Successful = false;
    } else {
        result.ErrorMessage = FailureCodeMessage(exitCode);
        ShowOutput(lines);
    }
    return result;
}

TOperationResult TGitController::GitStatus(TGitStatusDetail& gitStatusDetail) const {
    TOperationResult result;
    result.Successful = true;
    gitStatusDetail = CreateDefaultStatusDetail();
    TGitStatus& status = gitStatusDetail.Status;

    quint32 exitCode = 0;
    const auto output = RunGit(QStringLiteral("status --porcelain=v2 --branch"), exitCode);
    const QStringList& lines = output->Items();

    const bool notARepository =
        First(lines, [](const QString& s) { return s.startsWith(NOT_A_REPOSITORY_PREFIX); }).Successful;
    if (exitCode != 0 && !notARepository) {
        result.Successful = false;
        result.ErrorMessage = FailureCodeMessage(exitCode);
        return result;
    }
    if (notARepository) {
        status.IsGitRepo = false;
        return result;
    }
    status.IsGitRepo = true;

    status.Ref = RestAfterFirst(lines, OID_PREFIX);
    status.Branch = RestAfterFirst(lines, HEAD_PREFIX);
    status.Upstream = RestAfterFirst(lines, UPSTREAM_PREFIX);
    status.IsDetachedHead = QLocale::system().toLower(status.Branch).contains(DETACHED_MARKER);
    status.IsBranch = !status.IsDetachedHead;

    const TStringOperationResult abLine =
        First(lines, [](const QString& s) { return s.startsWith(AB_PREFIX); });
    if (abLine.Successful) {
        const QStringList pieces = abLine.Value.mid(AB_PREFIX.size()).split(u' ');
        if (pieces.size() != 2) {
            result.Successful = false;
            result.ErrorMessage =
                QStringLiteral("Error parsing abResult (") + abLine.Value + QStringLiteral(")");
            return result;
        }
        status.Ahead = ReadCount(pieces.at(0));
        status.Behind = ReadCount(pieces.at(1));
        status.UpToDate = status.Ahead == 0 && status.Behind == 0;
        status.HasDivergence = status.Ahead != 0 || status.Behind != 0;
    } else {
        if (!status.Upstream.isEmpty())
            throw EQuilletException(
                QStringLiteral("There is no branch.ab found but determined upstream was not a "
                               "blank string.  What happened?"));
        status.Ahead = 0;
        status.Behind = 0;
        status.UpToDate = true;
    }

    for (const QString& line : lines) {
        if (!line.startsWith(UNMERGED_PREFIX))
            continue;
        const QStringList pieces = line.split(u' ');
        // Every kind of conflict means a merge is under way; only a line git does not document is a
        // surprise.
        if (pieces.size() >= UNMERGED_ENTRY_MIN_PIECES && !UNMERGED_CONFLICT_TYPES.contains(pieces.at(1)))
            throw EQuilletException(QStringLiteral("Unexpected _ConflictType_ \"") + pieces.at(1) +
                                    QStringLiteral("\".  Expected \"UU\"."));
        status.MergeInProgress = true;
    }

    const TStringOperationResult root = CommandGetRepoRoot();
    if (!root.Successful) {
        result.Successful = false;
        result.ErrorMessage = root.ErrorMessage;
    }
    return result;
}
