/*
 * Checks the launch rows that WindowsLaunchRow and LinuxLaunchRow build for each TLauncher, and
 * the text LaunchCommandText shows for a row. A Windows row carries one native parameter text and
 * an empty argument list, a Linux row an argument list and no native text, and both take the
 * folder as working directory. WindowsArguments splits a native text back the way a Windows
 * program would, so the terminal cases can prove the folder and the shell come back as separate
 * arguments. The Linux cases inject a TLinuxDesktop whose path lookup is a fixed list, which
 * decides the terminal chosen.
 */
#include "platform/LaunchRowsUnit.h"

#include <ostream>
#include <string>
#include <tuple>

#include <QDir>

#include <gtest/gtest.h>

namespace {

struct WindowsCase {
    const char* Name;
    TLauncher Launcher;
    const char* Directory;
    const char* Program;
    const char* Parameters;
};

void PrintTo(const WindowsCase& c, std::ostream* os) {
    *os << c.Name;
}

class WindowsLaunchRowTest : public ::testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsLaunchRowTest, StartsTheProgramWithItsParameterTextInTheFolder) {
    const WindowsCase c = GetParam();
    const QString directory = QString::fromUtf8(c.Directory);
    // Each row is built from the launcher and the folder alone, with no lookup of the machine, so
    // the table below holds on any host.
    const TLaunchRow row = WindowsLaunchRow(c.Launcher, directory);
    EXPECT_EQ(row.Program.toStdString(), c.Program);
    // The parameters are compared as one string because Windows hands a program a single
    // command-line text; Arguments must stay empty so the native text is the only source of
    // parameters.
    EXPECT_EQ(row.NativeArguments.toStdString(), c.Parameters);
    EXPECT_TRUE(row.Arguments.isEmpty());
    EXPECT_EQ(row.WorkingDirectory, directory);
}

// Folders shared by several cases: one with spaces, one with an apostrophe, and one whose name
// holds PowerShell's $(...) syntax, which must reach the shell as literal text.
#define SPACES R"(C:\My Snippets\repo one)"
#define QUOTE R"(C:\it's here)"
#define SUBEXPRESSION R"(C:\x\$(Remove-Item -Recurse C:\data))"

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowsLaunchRowTest,
    ::testing::Values(
        WindowsCase{
            "Ps5TerminalSpaces", lnPowerShell5InWindowsTerminal, SPACES, "wt.exe",
            R"(-d "C:\My Snippets\repo one" powershell.exe -NoExit -Command "Set-Location -LiteralPath 'C:\My Snippets\repo one'")"},
        WindowsCase{
            "Ps5TerminalQuote", lnPowerShell5InWindowsTerminal, QUOTE, "wt.exe",
            R"(-d "C:\it's here" powershell.exe -NoExit -Command "Set-Location -LiteralPath 'C:\it''s here'")"},
        WindowsCase{"Ps5TerminalTypographicQuote", lnPowerShell5InWindowsTerminal, "C:\\Bob\u2019s", "wt.exe",
                    "-d \"C:\\Bob\u2019s\" powershell.exe -NoExit -Command \"Set-Location -LiteralPath "
                    "'C:\\Bob\u2019\u2019s'\""},
        WindowsCase{
            "Ps5TerminalSubexpression", lnPowerShell5InWindowsTerminal, SUBEXPRESSION, "wt.exe",
            R"x(-d "C:\x\$(Remove-Item -Recurse C:\data)" powershell.exe -NoExit -Command "Set-Location -LiteralPath 'C:\x\$(Remove-Item -Recurse C:\data)'")x"},
        WindowsCase{"Ps5Classic", lnPowerShell5Classic, SPACES, "powershell.exe", ""},
        WindowsCase{"Ps7TerminalSpaces", lnPowerShell7InWindowsTerminal, SPACES, "wt.exe",
                    R"(-d "C:\My Snippets\repo one" pwsh.exe -NoExit)"},
        WindowsCase{"Ps7TerminalSubexpression", lnPowerShell7InWindowsTerminal, SUBEXPRESSION, "wt.exe",
                    R"x(-d "C:\x\$(Remove-Item -Recurse C:\data)" pwsh.exe -NoExit)x"},
        WindowsCase{"Ps7Classic", lnPowerShell7Classic, SPACES, "pwsh.exe", ""},
        WindowsCase{"CmdTerminalSpaces", lnCmdInWindowsTerminal, SPACES, "wt.exe",
                    R"(-d "C:\My Snippets\repo one" cmd.exe /k )"},
        WindowsCase{"CmdTerminalQuote", lnCmdInWindowsTerminal, QUOTE, "wt.exe",
                    R"(-d "C:\it's here" cmd.exe /k )"},
        WindowsCase{"CmdClassic", lnCmdClassic, SPACES, "cmd.exe", "/k ver"},
        WindowsCase{"Gitk", lnGitk, SPACES, "gitk", "--all"},
        WindowsCase{"Ps5TerminalDriveRoot", lnPowerShell5InWindowsTerminal, R"(C:\)", "wt.exe",
                    R"(-d "C:\\" powershell.exe -NoExit -Command "Set-Location -LiteralPath 'C:\'")"},
        WindowsCase{"Ps7TerminalTrailingBackslash", lnPowerShell7InWindowsTerminal, R"(D:\work\)", "wt.exe",
                    R"(-d "D:\work\\" pwsh.exe -NoExit)"},
        WindowsCase{"CmdTerminalShareRoot", lnCmdInWindowsTerminal, R"(\\server\share\)", "wt.exe",
                    R"(-d "\\server\share\\" cmd.exe /k )"},
        WindowsCase{"ExplorerUnquoted", lnExplorer, SPACES, "Explorer.exe", SPACES},
        WindowsCase{"ExplorerQuote", lnExplorer, QUOTE, "Explorer.exe", QUOTE}));

// A Windows program's own reading of its command line into arguments: white space separates them
// outside quotes; backslashes are literal unless a quote follows, where 2n of them give n and the
// quote opens or closes, and 2n + 1 give n and a literal quote.
QStringList WindowsArguments(const QString& aCommandLine) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    // Walks the text once, growing current and closing it into arguments; quoted says whether
    // white space is part of the argument.
    for (qsizetype i = 0; i < aCommandLine.size(); ++i) {
        const QChar c = aCommandLine.at(i);
        if (c == u'\\') {
            qsizetype n = 0;
            // Counts the run of backslashes and leaves i on the first character after it.
            while (i < aCommandLine.size() && aCommandLine.at(i) == u'\\') {
                ++n;
                ++i;
            }
            inArgument = true;
            // Only a quote after the run makes backslashes special: \\" with n = 2 gives one
            // backslash and toggles quoting, while \\\" with n = 3 gives one backslash and a
            // literal quote. Either way the quote is consumed when the loop steps past it.
            if (i < aCommandLine.size() && aCommandLine.at(i) == u'"') {
                current += QString(n / 2, u'\\');
                if (n % 2 == 1)
                    current += u'"';
                else
                    quoted = !quoted;
            } else {
                current += QString(n, u'\\');
                // Steps back so the loop's increment lands on the character after the run, which
                // is then read by the other branches.
                --i;
            }
        } else if (c == u'"') {
            // A quote alone starts an argument, so a bare pair of quotes yields an empty argument.
            inArgument = true;
            quoted = !quoted;
        } else if ((c == u' ' || c == u'\t') && !quoted) {
            // White space ends an argument only when one was started, so a run of spaces adds no
            // empty arguments.
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            current += c;
        }
    }
    // Keeps the last argument, which no white space follows.
    if (inArgument)
        arguments.append(current);
    return arguments;
}

struct TerminalCase {
    const char* Name;
    TLauncher Launcher;
    const char* Shell;
};

void PrintTo(const TerminalCase& c, std::ostream* os) {
    *os << c.Name;
}

// Each instance pairs one terminal launcher with one folder, so every folder is tried with every
// shell.
class WindowsTerminalStartTest
    : public ::testing::TestWithParam<std::tuple<TerminalCase, const char* /* folder */>> {};

// However the folder ends, Windows Terminal reads it back as its start folder, and the shell to run
// stays the next argument.
TEST_P(WindowsTerminalStartTest, ReadsBackTheFolderAndThenTheShell) {
    const auto& [terminal, folder] = GetParam();
    const QString directory = QString::fromUtf8(folder);
    const QStringList arguments =
        WindowsArguments(WindowsLaunchRow(terminal.Launcher, directory).NativeArguments);
    // Stops the case before at() reads past the end; the joined list shows how the text was
    // actually split.
    ASSERT_GE(arguments.size(), 3) << arguments.join(u'|').toStdString();
    EXPECT_EQ(arguments.at(0), QStringLiteral("-d"));
    // A trailing backslash that escaped the closing quote would merge the shell name into this
    // argument, so an exact match shows the folder ended where it should.
    EXPECT_EQ(arguments.at(1), directory);
    EXPECT_EQ(arguments.at(2), QString::fromUtf8(terminal.Shell));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, WindowsTerminalStartTest,
    ::testing::Combine(::testing::Values(TerminalCase{"Ps5", lnPowerShell5InWindowsTerminal,
                                                      "powershell.exe"},
                                         TerminalCase{"Ps7", lnPowerShell7InWindowsTerminal, "pwsh.exe"},
                                         TerminalCase{"Cmd", lnCmdInWindowsTerminal, "cmd.exe"}),
                       ::testing::Values(R"(C:\)", R"(D:\work\)", R"(D:\work\\)", R"(\\server\share\)",
                                         SPACES, R"(C:\a b\)")),
    [](const ::testing::TestParamInfo<WindowsTerminalStartTest::ParamType>& aInfo) {
        // Test names may hold only letters, digits and underscores, so the name uses the terminal
        // label and the running index rather than the folder, whose backslashes and spaces are not
        // allowed.
        return std::string(std::get<0>(aInfo.param).Name) + "_" + std::to_string(aInfo.index);
    });

// One Linux expectation: Terminal and Shell fill the desktop, OnPath lists the names the fake
// lookup reports as present, and Program and Arguments are the expected row.
struct LinuxCase {
    const char* Name;
    TLauncher Launcher;
    const char* Terminal;
    const char* Shell;
    QStringList OnPath;
    const char* Program;
    QStringList Arguments;
};

void PrintTo(const LinuxCase& c, std::ostream* os) {
    *os << c.Name;
}

class LinuxLaunchRowTest : public ::testing::TestWithParam<LinuxCase> {};

// A folder with an apostrophe, double quotes, $(...) and backticks; it may appear only as the
// working directory or as one whole argument, never inside a shell line.
const QString FOLDER = QStringLiteral(R"x(/home/u/it's a "$(rm -rf ~)" `x` dir)x");

TEST_P(LinuxLaunchRowTest, PassesTheFolderOnlyAsWorkingDirectoryOrAsOneArgument) {
    const LinuxCase c = GetParam();
    TLinuxDesktop desktop;
    desktop.Terminal = QString::fromUtf8(c.Terminal);
    desktop.Shell = QString::fromUtf8(c.Shell);
    const QStringList onPath = c.OnPath;
    // The lookup captures its own copy of the list, so the terminal chosen depends on the case and
    // not on what the test machine has installed.
    desktop.IsOnPath = [onPath](const QString& p) { return onPath.contains(p); };

    const TLaunchRow row = LinuxLaunchRow(c.Launcher, FOLDER, desktop);
    EXPECT_EQ(row.Program.toStdString(), c.Program);
    EXPECT_EQ(row.Arguments, c.Arguments);
    EXPECT_TRUE(row.NativeArguments.isEmpty());
    // Every Linux launcher is expected to set the folder as working directory, the file manager
    // included.
    EXPECT_EQ(row.WorkingDirectory, FOLDER);
}

const QString E = QStringLiteral("-e");
const QString PWSH = QStringLiteral("pwsh");

// The cases expect the Terminal setting to win, then x-terminal-emulator ahead of xterm,
// gnome-terminal ahead of konsole, and konsole ahead of xfce4-terminal and xterm, with xterm when
// nothing is found. Classic launchers ignore the setting and take xterm. PowerShell launchers run
// pwsh whatever the Shell is, and cmd launchers run the Shell, or /bin/sh when it is empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, LinuxLaunchRowTest,
    ::testing::Values(
        LinuxCase{"TerminalVariableWins",
                  lnPowerShell5InWindowsTerminal,
                  "kitty",
                  "/bin/zsh",
                  {QStringLiteral("x-terminal-emulator")},
                  "kitty",
                  {E, PWSH}},
        LinuxCase{"DebianAlternativeNext",
                  lnPowerShell7InWindowsTerminal,
                  "",
                  "",
                  {QStringLiteral("xterm"), QStringLiteral("x-terminal-emulator")},
                  "x-terminal-emulator",
                  {E, PWSH}},
        LinuxCase{"FirstKnownTerminalInOrder",
                  lnCmdInWindowsTerminal,
                  "",
                  "/bin/zsh",
                  {QStringLiteral("xterm"), QStringLiteral("xfce4-terminal"), QStringLiteral("konsole")},
                  "konsole",
                  {E, QStringLiteral("/bin/zsh")}},
        LinuxCase{"GnomeBeforeTheOthers",
                  lnCmdInWindowsTerminal,
                  "",
                  "/bin/bash",
                  {QStringLiteral("konsole"), QStringLiteral("gnome-terminal")},
                  "gnome-terminal",
                  {E, QStringLiteral("/bin/bash")}},
        LinuxCase{
            "NoTerminalNoShell", lnCmdInWindowsTerminal, "", "", {}, "xterm", {E, QStringLiteral("/bin/sh")}},
        LinuxCase{"Ps5Classic", lnPowerShell5Classic, "kitty", "", {}, "xterm", {E, PWSH}},
        LinuxCase{"Ps7Classic", lnPowerShell7Classic, "kitty", "", {}, "xterm", {E, PWSH}},
        LinuxCase{"CmdClassic",
                  lnCmdClassic,
                  "kitty",
                  "/usr/bin/fish",
                  {},
                  "xterm",
                  {E, QStringLiteral("/usr/bin/fish")}},
        LinuxCase{"Gitk", lnGitk, "", "", {}, "gitk", {QStringLiteral("--all")}},
        LinuxCase{"FileManager", lnExplorer, "", "", {}, "xdg-open", {FOLDER}}));

// A relative folder such as -rf comes out made absolute against the current folder, so xdg-open
// cannot read it as an option; an empty folder gives the current folder itself.
TEST(LinuxLaunchRow, TheFileManagerGetsAnAbsoluteFolderSoNoneReadsAsAnOption) {
    const TLinuxDesktop desktop;
    EXPECT_EQ(LinuxLaunchRow(lnExplorer, QStringLiteral("-rf"), desktop).Arguments,
              QStringList{QDir::current().absoluteFilePath(QStringLiteral("-rf"))});
    EXPECT_EQ(LinuxLaunchRow(lnExplorer, QString(), desktop).Arguments, QStringList{QDir::currentPath()});
}

// The shown Linux text quotes an argument in single quotes, writing an apostrophe as '\'' and
// leaving plain words bare. The Windows text is the program followed by its native parameters, or
// the program alone when those are empty.
TEST(LaunchCommandText, ShowsTheCommandAsItRuns) {
    TLinuxDesktop desktop;
    desktop.Shell = QStringLiteral("/bin/bash");
    EXPECT_EQ(LaunchCommandText(LinuxLaunchRow(lnExplorer, QStringLiteral("/home/u/it's here"), desktop)),
              QStringLiteral(R"(xdg-open '/home/u/it'\''s here')"));
    EXPECT_EQ(LaunchCommandText(LinuxLaunchRow(lnCmdClassic, QStringLiteral("/x"), desktop)),
              QStringLiteral("xterm -e /bin/bash"));
    EXPECT_EQ(LaunchCommandText(WindowsLaunchRow(lnPowerShell7InWindowsTerminal, QStringLiteral(SPACES))),
              QStringLiteral(R"(wt.exe -d "C:\My Snippets\repo one" pwsh.exe -NoExit)"));
    EXPECT_EQ(LaunchCommandText(WindowsLaunchRow(lnPowerShell5Classic, QStringLiteral(SPACES))),
              QStringLiteral("powershell.exe"));
}

} // namespace
