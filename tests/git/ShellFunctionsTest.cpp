// The launchers start real programs: stand-ins on PATH that write down how they were started.
#include "GitTestSupport.h"
#include "StandInPrograms.h"
#include "git/ShellFunctionsUnit.h"
#include "support/ScopedVariable.h"

#include <functional>
#include <optional>
#include <ostream>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct LaunchCase {
    const char* Name;
    std::function<void(const QString&)> Open;
    std::optional<QString> Terminal;
    QStringList Record; // program name, then its arguments; the folder stands for itself
};

void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.Name;
}

const QString FOLDER_MARK = QStringLiteral("<folder>");

class ObservedLaunchTest : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(ObservedLaunchTest, StartsTheProgramInTheFolderWithTheFolderUntouched) {
    const LaunchCase c = GetParam();
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString topPath = QFileInfo(top.path()).canonicalFilePath();
    const QString bin = topPath + QStringLiteral("/bin");
    const QString folder = topPath + QStringLiteral(R"x(/it's a "$(touch pwned)" `touch pwned` dir)x");
    const QString record = topPath + QStringLiteral("/record.txt");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"xdg-open", "gitk", "xterm", "x-terminal-emulator", "my-terminal"})
        WriteStandIn(bin, QString::fromLatin1(name), record);

    {
        // Only the stand-ins can be found, so no real program of this machine is started.
        const TScopedVariable path("PATH", bin);
        const TScopedVariable terminal("TERMINAL", c.Terminal);
        // A shell path with a space checks that it arrives as a single argument.
        const TScopedVariable shell("SHELL", QStringLiteral("/bin/my shell"));
        // The variables are restored as this scope ends, so the launched program must have taken
        // them when it started.
        c.Open(folder);
    }

    QStringList expected = c.Record;
    expected.insert(1, folder);
    expected.replaceInStrings(FOLDER_MARK, folder);
    // Waits up to 30 seconds, as a launcher may return before its program has written anything.
    EXPECT_EQ(WaitForRecord(record), expected);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pwned")));
    EXPECT_FALSE(QFile::exists(topPath + QStringLiteral("/pwned")));
}

// The TERMINAL launcher runs $TERMINAL -e $SHELL. With TERMINAL absent, PowerShell goes through
// x-terminal-emulator, while the classic launcher uses xterm even with TERMINAL set. gitk gets the
// folder only as its working directory.
INSTANTIATE_TEST_SUITE_P(
    Launchers, ObservedLaunchTest,
    ::testing::Values(
        LaunchCase{"FileManager",
                   TShellFunctions::OpenWithExplorer,
                   std::nullopt,
                   {QStringLiteral("xdg-open"), FOLDER_MARK}},
        LaunchCase{"Gitk",
                   TShellFunctions::OpenWithGitk,
                   std::nullopt,
                   {QStringLiteral("gitk"), QStringLiteral("--all")}},
        LaunchCase{"ShellInTheTerminalVariable",
                   TShellFunctions::OpenWithCmdInWindowsTerminal,
                   QStringLiteral("my-terminal"),
                   {QStringLiteral("my-terminal"), QStringLiteral("-e"), QStringLiteral("/bin/my shell")}},
        LaunchCase{"PowerShellInTheDesktopsTerminal",
                   TShellFunctions::OpenWithPowerShell7InWindowsTerminal,
                   std::nullopt,
                   {QStringLiteral("x-terminal-emulator"), QStringLiteral("-e"), QStringLiteral("pwsh")}},
        LaunchCase{"ShellInAClassicTerminal",
                   TShellFunctions::OpenWithCmdClassic,
                   QStringLiteral("my-terminal"),
                   {QStringLiteral("xterm"), QStringLiteral("-e"), QStringLiteral("/bin/my shell")}}));

// With nothing on PATH, neither a missing program nor a missing folder may throw.
TEST(ShellFunctions, AMissingProgramIsNotReported) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const TScopedVariable path("PATH", empty.path());
    EXPECT_NO_THROW(TShellFunctions::OpenWithGitk(empty.path()));
    EXPECT_NO_THROW(TShellFunctions::OpenWithExplorer(empty.path() + QStringLiteral("/missing")));
}

TEST(ShellFunctions, TheCommandTextIsThisSystemsRow) {
    const TScopedVariable shell("SHELL", QStringLiteral("/bin/bash"));
    // The classic shell's text must match what LaunchCommandText builds from this system's row.
    // For gitk the text leaves out the folder.
    EXPECT_EQ(TShellFunctions::CommandText(lnCmdClassic, QStringLiteral("/tmp")),
              LaunchCommandText(LaunchRowForThisSystem(lnCmdClassic, QStringLiteral("/tmp"))));
    EXPECT_EQ(TShellFunctions::CommandText(lnGitk, QStringLiteral("/tmp")), QStringLiteral("gitk --all"));
}

} // namespace
