#pragma once

#include "platform/LaunchRowsUnit.h"

#include <QString>

// Opens an external tool at a folder: a terminal with PowerShell or the command interpreter, gitk, or
// the file manager. The tool runs on its own: nothing waits for it and nothing is reported, also when
// it cannot be started.
class TShellFunctions {
public:
    TShellFunctions() = delete;

    static void OpenWithPowerShell5InWindowsTerminal(const QString& aDirectory);
    static void OpenWithPowerShell5Classic(const QString& aDirectory);
    static void OpenWithPowerShell7InWindowsTerminal(const QString& aDirectory);
    static void OpenWithPowerShell7Classic(const QString& aDirectory);
    static void OpenWithCmdInWindowsTerminal(const QString& aDirectory);
    static void OpenWithCmdClassic(const QString& aDirectory);
    static void OpenWithGitk(const QString& aDirectory);
    static void OpenWithExplorer(const QString& aDirectory);

    // The launcher of a button that stands for one of the above.
    static void Open(TLauncher aLauncher, const QString& aDirectory);

    // The command aLauncher runs for aDirectory on this system, for a button's tooltip.
    static QString CommandText(TLauncher aLauncher, const QString& aDirectory);
};
