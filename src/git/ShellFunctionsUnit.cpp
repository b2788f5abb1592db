/*
 * Each OpenWith method forwards to Open with its fixed launcher. Open builds the launch row this
 * system uses for that launcher and folder, then starts it. CommandText renders the same row as
 * text, so a tooltip shows exactly what a click would run.
 */
#include "git/ShellFunctionsUnit.h"

void TShellFunctions::Open(TLauncher aLauncher, const QString& aDirectory) {
    StartLaunchRow(LaunchRowForThisSystem(aLauncher, aDirectory));
}

void TShellFunctions::OpenWithPowerShell5InWindowsTerminal(const QString& aDirectory) {
    Open(lnPowerShell5InWindowsTerminal, aDirectory);
}

void TShellFunctions::OpenWithPowerShell5Classic(const QString& aDirectory) {
    Open(lnPowerShell5Classic, aDirectory);
}

void TShellFunctions::OpenWithPowerShell7InWindowsTerminal(const QString& aDirectory) {
    Open(lnPowerShell7InWindowsTerminal, aDirectory);
}

void TShellFunctions::OpenWithPowerShell7Classic(const QString& aDirectory) {
    Open(lnPowerShell7Classic, aDirectory);
}

void TShellFunctions::OpenWithCmdInWindowsTerminal(const QString& aDirectory) {
    Open(lnCmdInWindowsTerminal, aDirectory);
}

void TShellFunctions::OpenWithCmdClassic(const QString& aDirectory) {
    Open(lnCmdClassic, aDirectory);
}

void TShellFunctions::OpenWithGitk(const QString& aDirectory) {
    Open(lnGitk, aDirectory);
}

void TShellFunctions::OpenWithExplorer(const QString& aDirectory) {
    Open(lnExplorer, aDirectory);
}

// Uses the same LaunchRowForThisSystem call as Open, so the text and the started command come from
// one row.
QString TShellFunctions::CommandText(TLauncher aLauncher, const QString& aDirectory) {
    return LaunchCommandText(LaunchRowForThisSystem(aLauncher, aDirectory));
}
