#include "platform/LaunchRowsUnit.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// aText as one double-quoted argument of a Windows command line. Backslashes are literal except right
// before a quote, where two stand for one and an odd one makes the quote text: so those before the
// closing quote (a folder ending in a backslash, C:\ say) are doubled, or that quote would become
// part of the folder and the argument would swallow the rest of the line.
QString WindowsQuotedArgument(const QString& aText) {
    QString result = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : aText) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        result += QString(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        backslashes = 0;
        result += c;
    }
    return result + QString(2 * backslashes, u'\\') + u'"';
}

QString WindowsTerminalStart(const QString& aDirectory) {
    return QStringLiteral("-d ") + WindowsQuotedArgument(aDirectory) + u' ';
}

// A PowerShell single-quoted string is taken literally, so $(...) in a folder name stays text. Its
// quote characters (the typographic ones count too) are written twice inside it.
QString PowerShellLiteral(const QString& aText) {
    QString result = QStringLiteral("'");
    for (const QChar c : aText) {
        result += c;
        if (c == u'\'' || c == u'\u2018' || c == u'\u2019' || c == u'\u201A' || c == u'\u201B')
            result += c;
    }
    return result + QStringLiteral("'");
}

QString LinuxTerminal(const TLinuxDesktop& aDesktop) {
    if (!aDesktop.Terminal.isEmpty())
        return aDesktop.Terminal;
    for (const char* candidate :
         {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}) {
        const QString program = QString::fromLatin1(candidate);
        if (aDesktop.IsOnPath && aDesktop.IsOnPath(program))
            return program;
    }
    // Nothing found: the start fails quietly, as a missing program does.
    return QStringLiteral("xterm");
}

QString LinuxShell(const TLinuxDesktop& aDesktop) {
    return aDesktop.Shell.isEmpty() ? QStringLiteral("/bin/sh") : aDesktop.Shell;
}

// Quoted only where a reader would otherwise misread where an argument ends.
QString ReadableArgument(const QString& aArgument) {
    static const QString plain = QStringLiteral("@%+=:,./-_");
    bool needsQuotes = aArgument.isEmpty();
    for (const QChar c : aArgument) {
        if (!(c.isLetterOrNumber() || plain.contains(c)))
            needsQuotes = true;
    }
    if (!needsQuotes)
        return aArgument;
    QString quoted = aArgument;
    quoted.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

QString LaunchCommandText(const TLaunchRow& aRow) {
    QString text = aRow.Program;
    for (const QString& argument : aRow.Arguments)
        text += u' ' + ReadableArgument(argument);
    if (!aRow.NativeArguments.isEmpty())
        text += u' ' + aRow.NativeArguments;
    return text;
}

TLaunchRow WindowsLaunchRow(TLauncher aLauncher, const QString& aDirectory) {
    TLaunchRow row;
    row.WorkingDirectory = aDirectory;
    switch (aLauncher) {
    case lnPowerShell5InWindowsTerminal:
        row.Program = QStringLiteral("wt.exe");
        row.NativeArguments = WindowsTerminalStart(aDirectory) +
                              QStringLiteral("powershell.exe -NoExit -Command \"Set-Location -LiteralPath ") +
                              PowerShellLiteral(aDirectory) + QStringLiteral("\"");
        break;
    case lnPowerShell5Classic:
        row.Program = QStringLiteral("powershell.exe");
        break;
    case lnPowerShell7InWindowsTerminal:
        row.Program = QStringLiteral("wt.exe");
        row.NativeArguments = WindowsTerminalStart(aDirectory) + QStringLiteral("pwsh.exe -NoExit");
        break;
    case lnPowerShell7Classic:
        row.Program = QStringLiteral("pwsh.exe");
        break;
    case lnCmdInWindowsTerminal:
        row.Program = QStringLiteral("wt.exe");
        row.NativeArguments = WindowsTerminalStart(aDirectory) + QStringLiteral("cmd.exe /k ");
        break;
    case lnCmdClassic:
        row.Program = QStringLiteral("cmd.exe");
        row.NativeArguments = QStringLiteral("/k ver");
        break;
    case lnGitk:
        row.Program = QStringLiteral("gitk");
        row.NativeArguments = QStringLiteral("--all");
        break;
    case lnExplorer:
        row.Program = QStringLiteral("Explorer.exe");
        row.NativeArguments = aDirectory;
        break;
    }
    return row;
}

TLinuxDesktop CurrentLinuxDesktop() {
    TLinuxDesktop desktop;
    desktop.Terminal = qEnvironmentVariable("TERMINAL");
    desktop.Shell = qEnvironmentVariable("SHELL");
    desktop.IsOnPath = [](const QString& aProgram) {
        return !QStandardPaths::findExecutable(aProgram).isEmpty();
    };
    return desktop;
}

TLaunchRow LinuxLaunchRow(TLauncher aLauncher, const QString& aDirectory, const TLinuxDesktop& aDesktop) {
    const QString pwsh = QStringLiteral("pwsh");
    const QString classicTerminal = QStringLiteral("xterm");
    const QString execute = QStringLiteral("-e");
    TLaunchRow row;
    row.WorkingDirectory = aDirectory;
    switch (aLauncher) {
    case lnPowerShell5InWindowsTerminal:
    case lnPowerShell7InWindowsTerminal:
        row.Program = LinuxTerminal(aDesktop);
        row.Arguments = {execute, pwsh};
        break;
    case lnPowerShell5Classic:
    case lnPowerShell7Classic:
        row.Program = classicTerminal;
        row.Arguments = {execute, pwsh};
        break;
    case lnCmdInWindowsTerminal:
        row.Program = LinuxTerminal(aDesktop);
        row.Arguments = {execute, LinuxShell(aDesktop)};
        break;
    case lnCmdClassic:
        row.Program = classicTerminal;
        row.Arguments = {execute, LinuxShell(aDesktop)};
        break;
    case lnGitk:
        row.Program = QStringLiteral("gitk");
        row.Arguments = {QStringLiteral("--all")};
        break;
    case lnExplorer:
        row.Program = QStringLiteral("xdg-open");
        // Absolute, since the program starts inside the folder already; this also keeps a folder
        // named like an option from being read as one.
        row.Arguments = {
            QFileInfo(aDirectory.isEmpty() ? QStringLiteral(".") : aDirectory).absoluteFilePath()};
        break;
    }
    return row;
}

TLaunchRow LaunchRowForThisSystem(TLauncher aLauncher, const QString& aDirectory) {
#ifdef Q_OS_WIN
    return WindowsLaunchRow(aLauncher, aDirectory);
#else
    return LinuxLaunchRow(aLauncher, aDirectory, CurrentLinuxDesktop());
#endif
}

bool StartLaunchRow(const TLaunchRow& aRow) {
    QProcess process;
    process.setProgram(aRow.Program);
    process.setArguments(aRow.Arguments);
#ifdef Q_OS_WIN
    process.setNativeArguments(aRow.NativeArguments);
#endif
    process.setWorkingDirectory(aRow.WorkingDirectory);
    return process.startDetached();
}
