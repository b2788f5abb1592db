#pragma once

#include "core/ManagedStringListUnit.h"

#include <memory>

#include <QProcessEnvironment>
#include <QString>

// Runs CommandLine (program first, split like a command line but never handed to a shell) in
// CurrentDir (empty: the caller's current directory), waits for it to exit without any time limit,
// and returns what it wrote to standard output and standard error, in the order written, as lines.
// Lines end at CR LF, CR or LF; a final line break adds no empty line. The output is read in the
// system's 8-bit encoding; zero bytes in it are dropped.
//
// ExitCode is 0 on entry, then the child's exit code; a child ended by a signal reports 128 plus the
// signal number, as a shell does. A program that cannot be started throws EOSError and leaves
// ExitCode at 0. The child gets aEnvironment, which inherits the caller's environment by default.
std::shared_ptr<IManagedStringList> GetProcessOutput(
    const QString& CommandLine, const QString& CurrentDir, quint32& ExitCode,
    const QProcessEnvironment& aEnvironment = QProcessEnvironment(QProcessEnvironment::InheritFromParent));
