// Whatever stands at the data file's path instead of a regular file: the store says what it is at
// once, locks, and writes nothing.
#include "StoreTestSupport.h"
#include "core/ExceptionsUnit.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <ostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Opens a named pipe for writing if the test is still waiting after a deadline: a reader blocked in
// open() then goes on, and the test fails instead of hanging.
class TPipeWatchdog {
public:
    explicit TPipeWatchdog(const QString& aPipe)
        : fThread([this, pipe = QFile::encodeName(aPipe)] {
              std::unique_lock<std::mutex> lock(fMutex);
              if (fDone.wait_for(lock, std::chrono::seconds(10), [this] { return fStopped; }))
                  return;
              fFired = true;
              const int descriptor = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (descriptor >= 0)
                  ::close(descriptor);
          }) {}
    ~TPipeWatchdog() {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fStopped = true;
        }
        fDone.notify_all();
        fThread.join();
    }
    bool Fired() {
        std::lock_guard<std::mutex> lock(fMutex);
        return fFired;
    }

private:
    std::mutex fMutex;
    std::condition_variable fDone;
    bool fStopped = false;
    bool fFired = false;
    std::thread fThread;
};

struct SpecialCase {
    const char* Label;
    // Puts the special entry at aPath in aFolder; returns the reason the message gives.
    std::function<QString(const QString& aPath, const QDir& aFolder)> Make;
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << c.Label;
}

// What the entry at a path is, link or not, without following it.
QString EntryShape(const QString& aPath) {
    struct stat entry {};
    if (::lstat(QFile::encodeName(aPath).constData(), &entry) != 0)
        return QStringLiteral("nothing");
    const QFileInfo info(aPath);
    if (info.isSymbolicLink())
        return QStringLiteral("link to ") + info.symLinkTarget();
    return QStringLiteral("mode %1, size %2").arg(entry.st_mode, 0, 8).arg(qlonglong(entry.st_size));
}

class SpecialDataFileTest : public StoreFixture, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialDataFileTest, IsReportedAtOnceLocksTheStoreAndIsLeftAsItIs) {
    const QString path = Path();
    const QString reason = GetParam().Make(path, QDir(fDir.path()));
    const QString shape = EntryShape(path);
    const QStringList before =
        QDir(fDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    std::shared_ptr<ISnippetsRepository> store;
    bool waitedForAWriter = false;
    {
        TPipeWatchdog watchdog(path);
        store = NewStore();
        waitedForAWriter = watchdog.Fired();
    }
    EXPECT_FALSE(waitedForAWriter) << "creating the store blocked until the watchdog opened the pipe";
    EXPECT_EQ(fMessages.Messages(), QStringList{QStringLiteral("Error loading data - Cannot open file (") +
                                                path + QStringLiteral(") - ") + reason});
    EXPECT_EQ(store->Count(), 0);

    QString error;
    ASSERT_TRUE(store->AddSnippet(QStringLiteral("new"), QStringLiteral("code"), error));
    EXPECT_EQ(store->Save().ErrorMessage, LOCKED_MESSAGE);
    QString reloadError;
    EXPECT_THROW(store->Load(reloadError), EOSError);
    EXPECT_EQ(store->Save().ErrorMessage, LOCKED_MESSAGE);

    EXPECT_EQ(EntryShape(path), shape);
    EXPECT_EQ(QDir(fDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
}

QString MakePipe(const QString& aPath, const QDir&) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(aPath).constData(), 0600), 0);
    return QStringLiteral("it is a named pipe, not a regular file");
}

QString MakeLinkToADevice(const QString& aPath, const QDir& aFolder) {
    // A store that wrongly saved through the link would replace the device node, which root may do:
    // root gets a null device of its own to link to.
    QString device = QStringLiteral("/dev/null");
    if (::geteuid() == 0) {
        device = aFolder.filePath(QStringLiteral("null"));
        EXPECT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    EXPECT_TRUE(QFile::link(device, aPath));
    return QStringLiteral("it is a device, not a regular file");
}

QString MakeFolder(const QString& aPath, const QDir&) {
    EXPECT_TRUE(QDir().mkpath(aPath));
    return QStringLiteral("it is a folder, not a regular file");
}

QString MakeLinkThatPointsNowhere(const QString& aPath, const QDir& aFolder) {
    // Its target lies in folders that do not exist, as on a drive that is not mounted.
    const QString target = aFolder.filePath(QStringLiteral("unmounted/Quillet/snippets.txt"));
    EXPECT_TRUE(QFile::link(target, aPath));
    return QStringLiteral("it is a link that points nowhere (%1)").arg(target);
}

QString MakeLinkLoop(const QString& aPath, const QDir& aFolder) {
    const QString other = aFolder.filePath(QStringLiteral("other.txt"));
    EXPECT_TRUE(QFile::link(other, aPath));
    EXPECT_TRUE(QFile::link(aPath, other));
    return EOSError::SystemErrorText(ELOOP);
}

INSTANTIATE_TEST_SUITE_P(Entries, SpecialDataFileTest,
                         ::testing::Values(SpecialCase{"NamedPipe", MakePipe},
                                           SpecialCase{"LinkToADevice", MakeLinkToADevice},
                                           SpecialCase{"Folder", MakeFolder},
                                           SpecialCase{"LinkThatPointsNowhere", MakeLinkThatPointsNowhere},
                                           SpecialCase{"LinkLoop", MakeLinkLoop}));

} // namespace
