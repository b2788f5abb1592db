/*
 * Runs real programs through GetProcessOutput and checks what comes back: lines from standard
 * output and standard error merged in the order written, split at CR, LF or CRLF, with NUL bytes
 * dropped and text decoded as UTF-8, plus the exit code. Other tests cover output far larger than
 * a pipe, the working directory, an explicit environment, and start failures, which throw EOSError
 * and leave the exit code 0. The command line is split into arguments without a shell, so quotes,
 * $ and * reach the program literally. The commands need sh, printf, yes and head on PATH.
 */
#include "GitTestSupport.h"
#include "core/ExceptionsUnit.h"
#include "git/ProcessHelperUnit.h"

#include <ostream>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct OutputCase {
    const char* Name;
    const char* CommandLine;
    QStringList Lines;
    quint32 ExitCode;
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.Name;
}

class ProcessOutputTest : public ::testing::TestWithParam<OutputCase> {};

// exitCode starts at 12345, so even an expected 0 proves it was written.
TEST_P(ProcessOutputTest, CapturesLinesAndExitCode) {
    const OutputCase c = GetParam();
    quint32 exitCode = 12345;
    const auto lines = GetProcessOutput(QString::fromUtf8(c.CommandLine), QString(), exitCode);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->Items(), c.Lines);
    EXPECT_EQ(exitCode, c.ExitCode);
}

// Decodes UTF-8 literals, so the Utf8 case compares decoded text.
QStringList L(std::initializer_list<const char*> aLines) {
    QStringList result;
    for (const char* line : aLines)
        result.append(QString::fromUtf8(line));
    return result;
}

// "\n\r\n" gives two empty lines: CRLF is one break, and no empty line follows the last break.
// Three quotes inside a quoted argument give one literal quote. A child killed by signal 9 reports
// 128 + 9. cat returning at once shows that the child's input is already at end of file.
INSTANTIATE_TEST_SUITE_P(
    Commands, ProcessOutputTest,
    ::testing::Values(
        OutputCase{"Nothing", "true", {}, 0},
        OutputCase{"CrLfAndEmptyLine", R"(printf "a\r\nb\n\nc\r\n")", L({"a", "b", "", "c"}), 0},
        OutputCase{"CrOnly", R"(printf "x\ry\r")", L({"x", "y"}), 0},
        OutputCase{"NoFinalBreak", "printf last", L({"last"}), 0},
        OutputCase{"OnlyBreaks", R"(printf "\n\r\n")", L({"", ""}), 0},
        OutputCase{"StandardErrorOnly", R"(sh -c "echo fatal: it failed >&2; exit 3")",
                   L({"fatal: it failed"}), 3},
        OutputCase{"BothStreamsInOrder", R"(sh -c "echo 1; echo 2 >&2; echo 3; echo 4 >&2")",
                   L({"1", "2", "3", "4"}), 0},
        OutputCase{"ZeroBytesDroppedNothingLost", R"(printf "a\000b\nc\000\000d\n")", L({"ab", "cd"}), 0},
        OutputCase{"Utf8", R"(printf "gr\303\274n \342\202\254\n")", L({"grün €"}), 0},
        OutputCase{"QuotedArgumentsWithoutShell", R"(printf "%s|%s|%s|%s" "a b" $HOME * "say """hi""")",
                   L({R"(a b|$HOME|*|say "hi")"}), 0},
        OutputCase{"ExitCode255", R"(sh -c "exit 255")", {}, 255},
        OutputCase{"KilledBySignal", R"(sh -c "echo before; kill -9 $$")", L({"before"}), 128 + 9},
        OutputCase{"InputIsAtEndOfFile", R"(sh -c "cat; echo done")", L({"done"}), 0}));

TEST(ProcessOutput, KeepsEveryLineOfALargeOutput) {
    // About 11 MB, far more than a pipe holds, so the child blocks unless it is read while it runs.
    const int count = 655360;
    // Starts at 1, so the expected 0 proves the code was written.
    quint32 exitCode = 1;
    const auto lines =
        GetProcessOutput(QStringLiteral("sh -c \"yes 0123456789abcdef | head -n %1; echo end\"").arg(count),
                         QString(), exitCode);
    EXPECT_EQ(exitCode, 0u);
    const QStringList& items = lines->Items();
    // count + 1 for the "end" line written after head.
    ASSERT_EQ(items.size(), count + 1);
    EXPECT_EQ(items.count(QStringLiteral("0123456789abcdef")), count);
    EXPECT_EQ(items.last(), QStringLiteral("end"));
}

TEST(ProcessOutput, RunsInTheGivenDirectoryOrInheritsTheCurrentOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    quint32 exitCode = 1;
    // pwd -P prints the resolved path, so the expected value goes through canonicalFilePath in
    // case the temporary path holds a symbolic link. An empty directory means the child runs in
    // the test's current directory.
    EXPECT_EQ(GetProcessOutput(QStringLiteral("pwd -P"), dir.path(), exitCode)->Items(),
              QStringList{QFileInfo(dir.path()).canonicalFilePath()});
    EXPECT_EQ(GetProcessOutput(QStringLiteral("pwd -P"), QString(), exitCode)->Items(),
              QStringList{QFileInfo(QDir::currentPath()).canonicalFilePath()});
}

TEST(ProcessOutput, GivesTheChildTheEnvironmentAskedFor) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable is set only in the environment handed to the child, not in this process. So the
    // second call, without an environment, prints just "x".
    environment.insert(QStringLiteral("QUILLET_PROBE"), QStringLiteral("probe value"));
    quint32 exitCode = 1;
    EXPECT_EQ(
        GetProcessOutput(QStringLiteral("sh -c \"echo $QUILLET_PROBE\""), QString(), exitCode, environment)
            ->Items(),
        QStringList{QStringLiteral("probe value")});
    EXPECT_EQ(
        GetProcessOutput(QStringLiteral("sh -c \"echo x$QUILLET_PROBE\""), QString(), exitCode)->Items(),
        QStringList{QStringLiteral("x")});
}

struct StartFailureCase {
    const char* Name;
    const char* CommandLine;
    const char* CurrentDir;
    const char* ExpectedInMessage;
};

void PrintTo(const StartFailureCase& c, std::ostream* os) {
    *os << c.Name;
}

class ProcessStartFailureTest : public ::testing::TestWithParam<StartFailureCase> {};

// exitCode starts at 77, so the expected 0 shows that a failed start resets it.
TEST_P(ProcessStartFailureTest, ThrowsTheSystemsTextAndLeavesExitCodeZero) {
    const StartFailureCase c = GetParam();
    quint32 exitCode = 77;
    try {
        GetProcessOutput(QString::fromUtf8(c.CommandLine), QString::fromUtf8(c.CurrentDir), exitCode);
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.ExpectedInMessage))) << e.what();
    }
    EXPECT_EQ(exitCode, 0u);
}

// The message must name a missing program, or give the system's text for it. Starting "/" gives
// "Permission denied", a missing working directory is named, and a blank command line is reported
// as empty.
INSTANTIATE_TEST_SUITE_P(
    Failures, ProcessStartFailureTest,
    ::testing::Values(
        StartFailureCase{"MissingProgram", "quillet-no-such-program --x", "", "quillet-no-such-program"},
        StartFailureCase{"MissingProgramText", "quillet-no-such-program", "", "No such file or directory"},
        StartFailureCase{"ADirectory", "/", "", "Permission denied"},
        StartFailureCase{"MissingDirectory", "true", "/nonexistent/quillet-dir", "/nonexistent/quillet-dir"},
        StartFailureCase{"EmptyCommandLine", "   ", "", "empty"}));

} // namespace
