/*
 * Runs a program synchronously with QProcess, merging its standard output and error into one
 * stream, and returns the collected bytes as lines. A failed start becomes an EOSError naming the
 * program, the folder when one was given, and QProcess's reason. ReportedExitCode turns the exit
 * status and code into the single number handed back.
 */
#include "git/ProcessHelperUnit.h"

#include "core/ExceptionsUnit.h"
#include "core/TextLinesUnit.h"
#include "platform/ProcessExitCodeUnit.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace {

[[noreturn]] void ThrowStartFailure(const QString& aProgram, const QString& aCurrentDir,
                                    const QString& aReason) {
    QString message = QStringLiteral("Cannot start \"%1\"").arg(aProgram);
    // An empty folder means the caller's own directory, so only a given folder is named in the
    // message.
    if (!aCurrentDir.isEmpty())
        message += QStringLiteral(" in \"%1\"").arg(aCurrentDir);
    throw EOSError(message + QStringLiteral(": ") + aReason);
}

} // namespace

std::shared_ptr<IManagedStringList> GetProcessOutput(const QString& CommandLine, const QString& CurrentDir,
                                                     quint32& ExitCode,
                                                     const QProcessEnvironment& aEnvironment) {
    ExitCode = 0;

    QStringList arguments = QProcess::splitCommand(CommandLine);
    if (arguments.isEmpty())
        throw EOSError(QStringLiteral("Cannot start a program: the command line is empty."));
    // The first piece of the split command line is the program; the remaining pieces become its
    // arguments.
    const QString program = arguments.takeFirst();

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A child that reads its input sees end-of-file at once instead of waiting for us for ever.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessEnvironment(aEnvironment);
    if (!CurrentDir.isEmpty())
        process.setWorkingDirectory(CurrentDir);

    process.start(program, arguments, QIODevice::ReadOnly);
    // -1 means no time limit. errorString() supplies QProcess's reason, for instance when the
    // program is not found.
    if (!process.waitForStarted(-1))
        ThrowStartFailure(program, CurrentDir, process.errorString());
    // Collects the whole output while waiting, so a child writing more than a pipe holds never blocks.
    process.waitForFinished(-1);

    ExitCode = ReportedExitCode(process.exitStatus(), process.exitCode());

    QByteArray output = process.readAll();
    // Removed before decoding so that no NUL characters reach the lines.
    output.removeIf([](char c) { return c == '\0'; });
    return std::make_shared<TManagedStringList>(SplitLinesToList(QString::fromLocal8Bit(output)));
}
