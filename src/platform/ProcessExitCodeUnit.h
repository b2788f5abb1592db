#pragma once

#include <QProcess>

// The exit code to report for a finished child, as the system's own tools report it. On Unix a child
// ended by a signal (QProcess gives the signal number as its exit code) reports 128 plus the signal
// number, as a shell does. On Windows the code is the process's exit code unchanged, read as
// unsigned, including the status codes with the top bit set.
quint32 ReportedExitCode(QProcess::ExitStatus aExitStatus, int aExitCode);
