/*
 * Turns a finished child's status into the exit code that shell tools would show.
 */
#include "platform/ProcessExitCodeUnit.h"

quint32 ReportedExitCode(QProcess::ExitStatus aExitStatus, int aExitCode) {
    const quint32 code = static_cast<quint32>(aExitCode);
#ifdef Q_OS_WIN
    Q_UNUSED(aExitStatus);
    return code;
#else
    constexpr quint32 SIGNAL_EXIT_BASE = 128;
    // A child killed by signal 9 reports 128 + 9 = 137.
    return aExitStatus == QProcess::CrashExit ? SIGNAL_EXIT_BASE + code : code;
#endif
}
