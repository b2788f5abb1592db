/*
 * Finds the KDiff3 program and runs it on two snippet codes, either to show a comparison or to
 * take back a merged text. Each run writes the codes as CR LF UTF-8 files into a new temporary
 * folder. It then starts KDiff3 on those paths and waits in a local event loop. Afterwards it
 * deletes the files and the folder, both after a normal run and before rethrowing an exception.
 * MergeInKdiff3 reads the output only after a normal exit with code 0, and MergedCode then decides
 * whether the text keeps a closing line break. The install folders searched are process-wide state
 * that SetKdiff3InstallFolders swaps.
 */
#include "manager/Kdiff3Unit.h"

#include "core/ExceptionsUnit.h"
#include "core/TextLinesUnit.h"
#include "gui/StandardDialogsWidgets.h"
#include "platform/DataFolderUnit.h"
#include "platform/Kdiff3LocationsUnit.h"
#include "platform/ProcessExitCodeUnit.h"
#include "platform/TextFileUnit.h"

#include <utility>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString CRLF = QStringLiteral("\r\n");
// This value stays in TKdiff3Exit when KDiff3 did not end by itself, so a failed run never reads
// as exit code 0.
constexpr int EXIT_CODE_UNSET = 0x7FFFF;

QStringList& InstallFolders() {
    // The folders are read from the system once, on first use. They are held in a function-local
    // static so that SetKdiff3InstallFolders can replace them and every later FindKdiff3 call sees
    // the change.
    static QStringList folders = SystemKdiff3Locations().InstallFolders;
    return folders;
}

bool IsProgram(const QString& aPath) {
    const QFileInfo info(aPath);
    // A folder, or a file that cannot be executed, with the program's name is passed over.
    return info.isFile() && info.isExecutable();
}

bool EndsWithLineBreak(const QString& aText) {
    return aText.endsWith(u'\n') || aText.endsWith(u'\r');
}

// A folder of the system's temporary folder that only the user can enter, for one KDiff3 run.
class TKdiff3Folder {
public:
    // QTemporaryDir fills in the trailing X's itself. An invalid folder means creation failed, and
    // that throws before any file is written.
    TKdiff3Folder() : fFolder(QDir::tempPath() + QStringLiteral("/quillet-kdiff3-XXXXXX")) {
        if (!fFolder.isValid())
            throw EOSError(QStringLiteral("Failed to create a temporary folder (") + QDir::tempPath() +
                           QStringLiteral(") - ") + fFolder.errorString());
    }

    QString FilePath(const QString& aName) const { return fFolder.filePath(aName); }

    // Deletes each (label, path) in turn, reporting one that stays, then the folder with anything
    // else KDiff3 left there, such as the backup it makes of an output file.
    void Remove(const QList<std::pair<QString, QString>>& aFiles, QWidget* aOwner) {
        for (const auto& [label, path] : aFiles) {
            const QFileInfo info(path);
            // A dangling symbolic link does not exist as far as exists() can tell, yet it still
            // sits in the folder, so it is removed too. A file that is already gone is not
            // reported.
            if ((info.exists() || info.isSymLink()) && !QFile::remove(path))
                ShowStandardMessage(QStringLiteral("Failed to delete temp file (") + label +
                                        QStringLiteral("): \r\n") + path,
                                    aOwner);
        }
        // The folder is removed recursively, which also takes whatever else KDiff3 wrote there.
        if (!fFolder.remove())
            ShowStandardMessage(QStringLiteral("Failed to delete temp folder: \r\n") + fFolder.path(),
                                aOwner);
    }

private:
    QTemporaryDir fFolder;
};

void WriteNewFile(const QString& aPath, const QByteArray& aBytes) {
    QFile file(aPath);
    // NewOnly makes the open fail when the path already exists, so an earlier file is never
    // overwritten. A short write or a failed flush also throws.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(aBytes) != aBytes.size() ||
        !file.flush())
        throw EOSError(QStringLiteral("Failed to write temp file (") + QDir::toNativeSeparators(aPath) +
                       QStringLiteral(") - ") + file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

struct TKdiff3Exit {
    // Stays false after a start failure or a crash exit.
    bool Normal = false; // started and ended by itself
    int ExitCode = EXIT_CODE_UNSET;
};

// Runs KDiff3 and waits for it in an event loop that repaints but takes no input. A start failure
// or a killed KDiff3 is reported.
TKdiff3Exit RunKdiff3(const QString& aProgram, const QStringList& aArguments, QWidget* aOwner) {
    QProcess process;
    process.setProgram(aProgram);
    process.setArguments(aArguments);
    // All three streams go to the null device, so KDiff3 reads end-of-file and its output goes to
    // no pipe.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only FailedToStart ends the wait here. For a process that did start, finished is what quits
    // the loop.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError aError) {
        if (aError == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    // The loop is entered only while the process is starting or running. A process already not
    // running would send no further signal to quit it.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    TKdiff3Exit result;
    // The three outcomes are exclusive: a start failure, a crash, or a normal end whose exit code
    // is kept.
    if (process.error() == QProcess::FailedToStart) {
        ShowStandardMessage(QStringLiteral("Failed to start KDiff3 (") + aProgram + QStringLiteral("): ") +
                                process.errorString(),
                            aOwner);
    } else if (process.exitStatus() == QProcess::CrashExit) {
        ShowStandardMessage(QStringLiteral("KDiff3 ended abnormally (exit code ") +
                                QString::number(ReportedExitCode(process.exitStatus(), process.exitCode())) +
                                QStringLiteral("); nothing was taken from it."),
                            aOwner);
    } else {
        result.Normal = true;
        result.ExitCode = process.exitCode();
    }
    return result;
}

} // namespace

// Install folders come first, then each non-empty PATH piece in order, and the first executable
// candidate wins. For example, with folders {A} and the PATH text "B;;C" split on ';', the
// candidates are A, B and C joined with the program name.
TStringOperationResult FindKdiff3(const QStringList& aInstallFolders, const QString& aPath) {
    const TKdiff3Locations system = SystemKdiff3Locations();
    // The failing result is prepared up front and returned unchanged when no candidate qualifies.
    TStringOperationResult result{false, QString(), QStringLiteral("Kdiff3.exe not found")};
    QStringList candidates;
    for (const QString& folder : aInstallFolders)
        candidates.append(JoinPath(folder, system.ProgramName));
    for (const QString& piece : aPath.split(system.PathSeparator))
        if (!piece.isEmpty())
            candidates.append(JoinPath(piece, system.ProgramName));
    for (const QString& candidate : candidates)
        if (IsProgram(candidate))
            return TStringOperationResult{true, candidate, QString()};
    return result;
}

TStringOperationResult FindKdiff3() {
    return FindKdiff3(InstallFolders(), qEnvironmentVariable("PATH"));
}

QStringList SetKdiff3InstallFolders(const QStringList& aFolders) {
    // The previous list is returned so that a caller can put it back later.
    return std::exchange(InstallFolders(), aFolders);
}

QStringList Kdiff3CompareArguments(const QString& aMineFile, const QString& aTheirsFile) {
    // --L1 and --L2 label the two panes Mine and Theirs rather than with the temporary file names.
    return {aMineFile,
            aTheirsFile,
            QStringLiteral("--L1"),
            QStringLiteral("Mine"),
            QStringLiteral("--L2"),
            QStringLiteral("Theirs")};
}

QStringList Kdiff3MergeArguments(const QString& aMineFile, const QString& aTheirsFile,
                                 const QString& aOutputFile) {
    // -m asks for a merge and -o names the file the merge is saved to.
    return {aMineFile,
            aTheirsFile,
            QStringLiteral("-m"),
            QStringLiteral("-o"),
            aOutputFile,
            QStringLiteral("--L1"),
            QStringLiteral("Mine"),
            QStringLiteral("--L2"),
            QStringLiteral("Theirs")};
}

QByteArray Kdiff3InputBytes(const QString& aCode) {
    QString text;
    text.reserve(aCode.size() + 2);
    // Every line is rejoined with CR LF, so mixed line breaks come out uniform and the last line
    // always ends with one, e.g. "a\nb" becomes "a\r\nb\r\n".
    for (const QStringView line : SplitLines(aCode)) {
        text += line;
        text += CRLF;
    }
    return text.toUtf8();
}

QString MergedCode(const QString& aOutput, const QString& aMineCode, const QString& aTheirsCode) {
    // Joining leaves no break after the last line. For example, an output "x\r\ny\r\n" with mine
    // "x\r\ny" and theirs "x" gives "x\r\ny", and if either side had ended in a break it gives
    // "x\r\ny\r\n".
    QString code = SplitLinesToList(aOutput).join(CRLF);
    if (EndsWithLineBreak(aOutput) && (EndsWithLineBreak(aMineCode) || EndsWithLineBreak(aTheirsCode)))
        code += CRLF;
    return code;
}

void CompareInKdiff3(const QString& aProgram, const QString& aMineCode, const QString& aTheirsCode,
                     QWidget* aOwner) {
    // The folder is constructed outside the try, so a creation failure throws before there is
    // anything to remove.
    TKdiff3Folder folder;
    const QString mine = folder.FilePath(QStringLiteral("mine.txt"));
    const QString theirs = folder.FilePath(QStringLiteral("theirs.txt"));
    const QList<std::pair<QString, QString>> files = {{QStringLiteral("Mine"), mine},
                                                      {QStringLiteral("Theirs"), theirs}};
    try {
        WriteNewFile(mine, Kdiff3InputBytes(aMineCode));
        WriteNewFile(theirs, Kdiff3InputBytes(aTheirsCode));
        // The exit of a compare run is not used, since RunKdiff3 already reported any start
        // failure or crash.
        RunKdiff3(aProgram, Kdiff3CompareArguments(mine, theirs), aOwner);
    } catch (...) {
        folder.Remove(files, aOwner);
        throw;
    }
    folder.Remove(files, aOwner);
}

std::optional<QString> MergeInKdiff3(const QString& aProgram, const QString& aMineCode,
                                     const QString& aTheirsCode, QWidget* aOwner) {
    TKdiff3Folder folder;
    const QString mine = folder.FilePath(QStringLiteral("mine.txt"));
    const QString theirs = folder.FilePath(QStringLiteral("theirs.txt"));
    const QString output = folder.FilePath(QStringLiteral("merged.txt"));
    const QList<std::pair<QString, QString>> files = {{QStringLiteral("Mine"), mine},
                                                      {QStringLiteral("Theirs"), theirs},
                                                      {QStringLiteral("MergeResult"), output}};
    // Stays empty unless the output is read below.
    std::optional<QString> merged;
    try {
        WriteNewFile(mine, Kdiff3InputBytes(aMineCode));
        WriteNewFile(theirs, Kdiff3InputBytes(aTheirsCode));
        const TKdiff3Exit exit = RunKdiff3(aProgram, Kdiff3MergeArguments(mine, theirs, output), aOwner);
        // KDiff3 ends with 0 only when it saved the merge; a stand-in that says 0 and wrote nothing has
        // no merge to give either.
        if (exit.Normal && exit.ExitCode == 0 && QFileInfo(output).isFile())
            merged = MergedCode(ReadTextFile(output).Text, aMineCode, aTheirsCode);
    } catch (...) {
        folder.Remove(files, aOwner);
        throw;
    }
    // The output is read before this removal deletes it.
    folder.Remove(files, aOwner);
    return merged;
}
