// The conflict dialog's KDiff3 commands, with stand-in scripts in place of KDiff3: they record their
// arguments and the bytes of the files they are given, then behave as each case says.
#include "gui/StandardDialogsWidgets.h"
#include "manager/Kdiff3Unit.h"
#include "manager/frmResolveConflictUnit.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"
#include "support/ScopedVariable.h"

#include <optional>
#include <ostream>

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Codes that end without a line break, one with a character beyond ASCII and a lone LF.
const QString MINE_CODE = QStringLiteral("mine 1\r\nmine \u00e4");
const QString THEIRS_CODE = QStringLiteral("theirs 1\ntheirs 2");

class Kdiff3Fixture : public ::testing::Test {
protected:
    // Members are built in declaration order. TMPDIR is pointed at root/tmp, PATH is emptied so
    // that only the install folder root/bin can supply kdiff3, and the previous install folders
    // are kept so the destructor can restore them.
    Kdiff3Fixture()
        : fTemp("TMPDIR", fRoot.filePath(QStringLiteral("tmp"))), fPath("PATH", QString()),
          fOldFolders(SetKdiff3InstallFolders({fRoot.filePath(QStringLiteral("bin"))})) {
        QDir(fRoot.path()).mkpath(QStringLiteral("tmp"));
        QDir(fRoot.path()).mkpath(QStringLiteral("record"));
        // The dialog is loaded the way a conflict would load it: both sides named "snip", and
        // "snip" as the only existing name.
        Dialog.Reset();
        Dialog.SetMineName(QStringLiteral("snip"));
        Dialog.SetMineCode(MINE_CODE);
        Dialog.SetTheirsName(QStringLiteral("snip"));
        Dialog.SetTheirsCode(THEIRS_CODE);
        Dialog.ExistingNames() = {QStringLiteral("snip")};
        // Shown, so that the checks on isVisible and on repaints below have a real window to work
        // with.
        Dialog.show();
    }
    ~Kdiff3Fixture() override { SetKdiff3InstallFolders(fOldFolders); }

    // A stand-in that records what it was given, then runs aBehaviour ($5 is the output file of a
    // merge).
    void StandIn(const QString& aBehaviour, const QByteArray& aInterpreter = "#!/bin/sh") {
        // The script is written to root/bin, the install folder set in the constructor. It sets
        // its own PATH, because the test's PATH is empty. It records each argument on its own
        // line, the octal mode of the folder holding $1, and copies of $1 and $2, then runs
        // aBehaviour. A bad aInterpreter makes it impossible to start.
        const QString program = fRoot.filePath(QStringLiteral("bin/kdiff3"));
        WriteBytes(program, aInterpreter + "\nrec='" + Record(QString()).toUtf8() +
                                "'\n"
                                "PATH=/usr/bin:/bin\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$rec/args\"; done\n"
                                "stat -c %a \"$(dirname \"$1\")\" > \"$rec/mode\"\n"
                                "cp \"$1\" \"$rec/mine\"; cp \"$2\" \"$rec/theirs\"\n" +
                                aBehaviour.toUtf8() + "\n");
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    }
    QString Record(const QString& aName) const { return fRoot.filePath(QStringLiteral("record/") + aName); }
    QStringList Arguments() const {
        // Reads one argument per line. With SkipEmptyParts, an empty argument would not appear in
        // the list.
        return QString::fromUtf8(ReadBytes(Record(QStringLiteral("args")))).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList LeftInTemp() const {
        // Hidden entries are included, so any dot-file left behind in the temporary folder is
        // caught too.
        return QDir(fRoot.filePath(QStringLiteral("tmp")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QString TempFolder() const { return fRoot.filePath(QStringLiteral("tmp")); }
    // This Find just returns null on a miss. Unlike the dialog tests' helper, it records no
    // failure.
    template <class T> T* Find(const char* aName) { return Dialog.findChild<T*>(QString::fromLatin1(aName)); }

    QTemporaryDir fRoot;
    TScopedVariable fTemp;
    TScopedVariable fPath;
    QStringList fOldFolders;
    TStandardDialogsScript Script;
    TfrmResolveConflict Dialog;
};

// ---------------------------------------------------------------- merge: what KDiff3 does

struct MergeCase {
    const char* Name;
    QString Behaviour;
    std::optional<QString> Merged; // the dialog's merge afterwards; empty: none taken
    QString Message = QString();   // the start of the one message shown; empty: none
};

void PrintTo(const MergeCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class Kdiff3MergeTest : public Kdiff3Fixture, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(Kdiff3MergeTest, PassesTheFilesTakesOnlyASavedMergeAndLeavesNothingBehind) {
    const MergeCase& c = GetParam();
    StandIn(c.Behaviour);

    Find<QPushButton>("btnMergeInKdiff3")->click();

    const QStringList arguments = Arguments();
    // The nine arguments are: the mine file, the theirs file, -m, -o, the output file, then the
    // labels --L1 Mine and --L2 Theirs. Arguments 0, 1 and 4 share one folder.
    ASSERT_EQ(arguments.size(), 9);
    const QString folder = QFileInfo(arguments.at(0)).absolutePath();
    EXPECT_TRUE(folder.startsWith(TempFolder() + QStringLiteral("/quillet-kdiff3-"))) << folder.toStdString();
    EXPECT_EQ(arguments.mid(2, 2), (QStringList{"-m", "-o"}));
    EXPECT_EQ(arguments.mid(5), (QStringList{"--L1", "Mine", "--L2", "Theirs"}));
    for (int i : {1, 4}) {
        EXPECT_EQ(QFileInfo(arguments.at(i)).absolutePath(), folder);
    }
    // The folder holding the files has mode 700, so only its owner can read it.
    EXPECT_EQ(ReadBytes(Record(QStringLiteral("mode"))), QByteArray("700\n"));
    // Both input files arrive with CRLF line ends, a closing CRLF and UTF-8 text, as
    // Kdiff3InputBytes produces them.
    EXPECT_EQ(ReadBytes(Record(QStringLiteral("mine"))), QByteArray("mine 1\r\nmine \xc3\xa4\r\n"));
    EXPECT_EQ(ReadBytes(Record(QStringLiteral("theirs"))), QByteArray("theirs 1\r\ntheirs 2\r\n"));
    // The temporary folder is empty afterwards, which includes the .orig backup made in the
    // "saved" case.
    EXPECT_EQ(LeftInTemp(), QStringList());

    EXPECT_EQ(Find<QRadioButton>("radioUseMerged")->isEnabled(), c.Merged.has_value());
    const TPromptResult result = Dialog.PromptResult();
    if (c.Merged) {
        EXPECT_EQ(result.Resolution, prUseMerged);
        EXPECT_EQ(result.MergeResultCode, *c.Merged);
    } else {
        // When no merge is taken, the dialog's answer stays the initial Use Mine.
        EXPECT_EQ(result.Resolution, prUseMine);
    }
    const QStringList messages = Script.Messages();
    // Each case shows at most one message. Only the killed case shows any at all.
    ASSERT_EQ(messages.size(), c.Message.isEmpty() ? 0 : 1) << messages.join(" / ").toStdString();
    if (!c.Message.isEmpty()) {
        EXPECT_TRUE(messages.at(0).startsWith(c.Message)) << messages.at(0).toStdString();
    }
}

// Writing the output and exiting 0 counts as saved. A byte order mark is stripped, and LF becomes
// CRLF. Exit 1 with a written file, or exit 0 with no file, takes nothing and shows no message.
// The killed case expects a message that names exit code 137.
INSTANTIATE_TEST_SUITE_P(
    Behaviours, Kdiff3MergeTest,
    ::testing::Values(
        // Neither side ended with a line break, so the merge does not gain one. The backup KDiff3
        // makes of an output file goes with the folder.
        MergeCase{"saved",
                  "printf 'merged \\303\\244\\r\\nline\\r\\n' > \"$5\"; printf old > \"$5.orig\"; exit 0",
                  QStringLiteral("merged \u00e4\r\nline")},
        MergeCase{"saved_with_a_byte_order_mark_and_lf", "printf '\\357\\273\\277a\\nb\\n' > \"$5\"; exit 0",
                  QStringLiteral("a\r\nb")},
        MergeCase{"quit_without_saving", "printf 'half' > \"$5\"; exit 1", std::nullopt},
        MergeCase{"exit_0_without_writing", "exit 0", std::nullopt},
        MergeCase{"killed", "printf 'half' > \"$5\"; kill -9 $$", std::nullopt,
                  "KDiff3 ended abnormally (exit code 137)"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(Kdiff3Fixture, AKdiff3ThatCannotStartIsReportedAndNoFileStays) {
    // An interpreter path that does not exist keeps the script from starting. The message then
    // names the program's full path.
    StandIn("exit 0", "#!/nonexistent/interpreter");
    Find<QPushButton>("btnMergeInKdiff3")->click();
    ASSERT_EQ(Script.Messages().size(), 1);
    EXPECT_TRUE(Script.Messages().at(0).startsWith(QStringLiteral("Failed to start KDiff3 (") +
                                                   fRoot.filePath(QStringLiteral("bin/kdiff3")) + "): "))
        << Script.Messages().at(0).toStdString();
    EXPECT_FALSE(Find<QRadioButton>("radioUseMerged")->isEnabled());
    EXPECT_EQ(LeftInTemp(), QStringList());
}

TEST_F(Kdiff3Fixture, NotFoundShowsTheDesignedMessageAndMakesNoFile) {
    // No script is written and PATH is empty, so both buttons report the same message, and neither
    // creates a temporary file.
    Find<QPushButton>("btnCompareInKdiff3")->click();
    Find<QPushButton>("btnMergeInKdiff3")->click();
    EXPECT_EQ(Script.Messages(), (QStringList{"Kdiff3.exe not found", "Kdiff3.exe not found"}));
    EXPECT_EQ(LeftInTemp(), QStringList());
}

// A second merge replaces the first; one that is not saved keeps it.
TEST_F(Kdiff3Fixture, EachSavedMergeReplacesTheLastAndAnUnsavedOneKeepsIt) {
    StandIn("printf 'first\\r\\n' > \"$5\"; exit 0");
    Find<QPushButton>("btnMergeInKdiff3")->click();
    // The second merge writes its file but exits 1, so "first" is kept. Switching to Use Mine and
    // back then shows that Use Merged is still enabled.
    StandIn("printf 'second\\r\\n' > \"$5\"; exit 1");
    Find<QPushButton>("btnMergeInKdiff3")->click();
    Find<QRadioButton>("radioUseMine")->click();
    Find<QRadioButton>("radioUseMerged")->click();
    EXPECT_EQ(Dialog.PromptResult().MergeResultCode, QStringLiteral("first"));
    StandIn("printf 'third\\r\\n' > \"$5\"; exit 0");
    Find<QPushButton>("btnMergeInKdiff3")->click();
    EXPECT_EQ(Dialog.PromptResult().MergeResultCode, QStringLiteral("third"));
    // Reset throws away the merge that was taken. Use Merged is disabled again, and the answer
    // returns to Use Mine.
    Dialog.Reset();
    EXPECT_FALSE(Find<QRadioButton>("radioUseMerged")->isEnabled());
    EXPECT_EQ(Dialog.PromptResult().Resolution, prUseMine);
}

TEST_F(Kdiff3Fixture, CompareGetsBothFilesAndNoOutputAndTakesNothing) {
    StandIn("exit 0");
    Find<QPushButton>("btnCompareInKdiff3")->click();
    const QStringList arguments = Arguments();
    // Compare passes only the two files and the labels: no -m, no -o and no output file. Use
    // Merged therefore stays disabled.
    ASSERT_EQ(arguments.size(), 6);
    EXPECT_EQ(arguments.mid(2), (QStringList{"--L1", "Mine", "--L2", "Theirs"}));
    EXPECT_EQ(ReadBytes(Record(QStringLiteral("mine"))), QByteArray("mine 1\r\nmine \xc3\xa4\r\n"));
    EXPECT_EQ(ReadBytes(Record(QStringLiteral("theirs"))), QByteArray("theirs 1\r\ntheirs 2\r\n"));
    EXPECT_EQ(LeftInTemp(), QStringList());
    EXPECT_FALSE(Find<QRadioButton>("radioUseMerged")->isEnabled());
    EXPECT_EQ(Script.Messages(), QStringList());
}

// While KDiff3 runs the dialog takes no input and cannot be closed, yet it repaints; the wait has
// no time-out.
TEST_F(Kdiff3Fixture, WhileKdiff3RunsTheDialogIsDisabledRepaintsAndStaysOpen) {
    // The script loops until the test writes the flag file. The click cannot return before then,
    // so the timer below has to fire while the click is still waiting.
    StandIn("while [ ! -e \"$rec/flag\" ]; do sleep 0.02; done; printf 'late\\r\\n' > \"$5\"; exit 0");
    struct TProbe : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* aEvent) override {
            if (aEvent->type() == QEvent::Paint)
                ++Paints;
            return false;
        }
    } probe;
    Dialog.installEventFilter(&probe);
    bool checked = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The first tick that does anything is the one after the script has copied the mine file,
        // meaning KDiff3 is running. The 10-second limit stops the test from hanging if that copy
        // never appears.
        if (!QFileInfo::exists(Record(QStringLiteral("mine"))) && clock.elapsed() < 10000)
            return;
        // While KDiff3 runs, the dialog is disabled and ignores close(). The paint count is reset
        // and a repaint is requested, to see whether paints still get through.
        if (!checked) {
            checked = true;
            EXPECT_FALSE(Dialog.isEnabled());
            Dialog.close();
            EXPECT_TRUE(Dialog.isVisible());
            probe.Paints = 0;
            Dialog.update();
            return;
        }
        if (probe.Paints == 0 && clock.elapsed() < 10000)
            return;
        EXPECT_GT(probe.Paints, 0);
        poll.stop();
        // Once a paint has been seen, or the time limit has passed, the flag lets the script write
        // "late" and exit 0.
        WriteBytes(Record(QStringLiteral("flag")), "");
    });
    poll.start(10);
    Find<QPushButton>("btnMergeInKdiff3")->click();
    // checked being true proves that the timer fired during the click's wait, so the dialog kept
    // processing events while KDiff3 ran.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(Dialog.isEnabled());
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(Dialog.PromptResult().MergeResultCode, QStringLiteral("late"));
    EXPECT_EQ(LeftInTemp(), QStringList());
}

} // namespace
