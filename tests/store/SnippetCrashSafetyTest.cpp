#include "StoreTestSupport.h"
#include "store/helpers/GeneratedLibrary.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

namespace {

using SnippetCrashSafetyTest = StoreFixture;

// A program that saves a large library again and again is killed (SIGKILL) at random moments: the
// data file is then always one whole version, never a mixture or a cut-off one.
TEST_F(SnippetCrashSafetyTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    constexpr int SNIPPETS = 20000;
    constexpr int KILLS = 20;
    const QString path = Path();
    QByteArray versions[2];
    for (int version = 0; version < 2; ++version) {
        auto store = NewStore(Path(QStringLiteral("version%1.txt").arg(version)));
        FillLibrary(*store, SNIPPETS, version);
        ASSERT_TRUE(store->Save().Successful);
        versions[version] = ReadBytes(Path(QStringLiteral("version%1.txt").arg(version)));
    }
    ASSERT_NE(versions[0], versions[1]);
    WriteBytes(path, versions[0]);

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (int kill = 0; kill < KILLS; ++kill) {
        QProcess saver;
        saver.start(QStringLiteral(STORE_SAVE_LOOP_PROGRAM), {path, QString::number(SNIPPETS)});
        ASSERT_TRUE(saver.waitForStarted()) << saver.errorString().toStdString();
        // Killed while it saves, not while it starts: the first save has to be done.
        ASSERT_TRUE(saver.waitForReadyRead(60000)) << saver.readAllStandardError().toStdString();
        QThread::msleep(random.bounded(0, 120));
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished());
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit)
            << "the saver ended by itself: " << saver.readAllStandardError().toStdString();
        const QByteArray onDisk = ReadBytes(path);
        ASSERT_TRUE(onDisk == versions[0] || onDisk == versions[1])
            << "kill " << kill << " (seed " << seed << "): " << onDisk.size() << " bytes, neither version";
    }
}

} // namespace
