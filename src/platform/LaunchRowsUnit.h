#pragma once

#include <functional>

#include <QString>
#include <QStringList>

// The external tools a folder can be opened with.
enum TLauncher : quint8 {
    lnPowerShell5InWindowsTerminal,
    lnPowerShell5Classic,
    lnPowerShell7InWindowsTerminal,
    lnPowerShell7Classic,
    lnCmdInWindowsTerminal,
    lnCmdClassic,
    lnGitk,
    lnExplorer
};

// One program start: the program, its arguments and the folder it starts in. Arguments go to the
// program one by one, never through a shell. NativeArguments is the Windows parameter text, handed to
// the program exactly as written (Windows programs parse their own command line).
struct TLaunchRow {
    QString Program;
    QStringList Arguments;
    QString NativeArguments;
    QString WorkingDirectory;
};

// The command a row runs, as text for people (a button's tooltip).
QString LaunchCommandText(const TLaunchRow& aRow);

TLaunchRow WindowsLaunchRow(TLauncher aLauncher, const QString& aDirectory);

// What the Linux rows depend on: $TERMINAL, $SHELL and which programs are on PATH.
struct TLinuxDesktop {
    QString Terminal;
    QString Shell;
    std::function<bool(const QString& aProgram)> IsOnPath;
};

TLinuxDesktop CurrentLinuxDesktop();
TLaunchRow LinuxLaunchRow(TLauncher aLauncher, const QString& aDirectory, const TLinuxDesktop& aDesktop);

// The row of this system for aLauncher at aDirectory.
TLaunchRow LaunchRowForThisSystem(TLauncher aLauncher, const QString& aDirectory);

// Starts the row's program detached: nothing waits for it. False when it could not be started.
bool StartLaunchRow(const TLaunchRow& aRow);
