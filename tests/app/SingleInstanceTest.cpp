/*
 * Tests that a second launch with the same name and user is told to close and asks the first copy
 * to bring its window forward, and that the request line between them reads back as written. The
 * first copy is a TSingleInstance that claimed the name, plus a TActivationServer listening on it;
 * QSignalSpy on ActivationRequested and RequestRefused shows what the server did with each
 * request. On Linux, further tests work below the channel: they connect raw sockets to its
 * abstract address, fork children that switch to another user or flood the server, and lower the
 * descriptor limit, showing that other users and idle connections do not stop this user's copy.
 */
#include "app/SingleInstanceUnit.h"
#include "platform/InstanceChannelUnit.h"
#include "support/ScopedVariable.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <ostream>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// A name of this test run only, so that neither a running Quillet nor a parallel test interferes.
QString UniqueName() {
    // The pid keeps parallel test processes apart; the counter keeps the tests within one process
    // apart.
    static int counter = 0;
    return QStringLiteral("Global\\QuilletTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Each test window takes this object name, the same string given to the instance and the server.
const QString WINDOW_CLASS = QStringLiteral("TfrmSingleInstanceTest");

TEST(SingleInstance, TheFirstCopyGoesOnAndALaterOneBringsItsMinimisedWindowForward) {
    const QString name = UniqueName();
    TSingleInstance first(WINDOW_CLASS, name);
    first.EnsureSingleInstance();
    ASSERT_FALSE(first.ShouldClose());

    TActivationServer server(WINDOW_CLASS, name);
    ASSERT_TRUE(server.Listening());
    // Until this call a request is held, as ARequestBeforeTheMainWindowIsReadyWaitsForIt shows.
    server.MainWindowReady();
    QSignalSpy requests(&server, &TActivationServer::ActivationRequested);
    QWidget window;
    window.setObjectName(WINDOW_CLASS);
    QWidget decoy; // another top-level window that must stay as it is
    decoy.show();
    window.show();
    // Shown first and then minimised, so there is a real window to restore.
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());

    TSingleInstance second(WINDOW_CLASS, name);
    second.EnsureSingleInstance();
    // The later launch is told to end, and its request then reaches the server.
    EXPECT_TRUE(second.ShouldClose());
    ASSERT_TRUE(requests.wait(5000));
    EXPECT_FALSE(window.isMinimized());
    // Activation can lag behind the request, so the check retries.
    QTRY_VERIFY(window.isActiveWindow());
    EXPECT_FALSE(decoy.isActiveWindow());
}

TEST(SingleInstance, ALaterLaunchHandsOnTheActivationTokenItWasStartedWith) {
    const QString name = UniqueName();
    TSingleInstance first(WINDOW_CLASS, name);
    first.EnsureSingleInstance();
    ASSERT_FALSE(first.ShouldClose());
    TActivationServer server(WINDOW_CLASS, name);
    QSignalSpy requests(&server, &TActivationServer::ActivationRequested);

    // Set only for the second launch, which reads the token and clears it.
    TScopedVariable launcherToken("XDG_ACTIVATION_TOKEN", QStringLiteral("launcher/token-42"));
    TSingleInstance second(WINDOW_CLASS, name);
    second.EnsureSingleInstance();
    EXPECT_TRUE(second.ShouldClose());
    // Spent: a program started later must not inherit it.
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    ASSERT_TRUE(requests.wait(5000));
    // The token arrives unchanged as the signal's first argument.
    EXPECT_EQ(requests.at(0).at(0).toString(), QStringLiteral("launcher/token-42"));
}

TEST(SingleInstance, AReleasedNameCanBeClaimedAgain) {
    const QString name = UniqueName();
    TSingleInstance first(WINDOW_CLASS, name);
    first.EnsureSingleInstance();
    ASSERT_FALSE(first.ShouldClose());
    {
        TActivationServer server(WINDOW_CLASS, name);
        // After Release the name is free even though first still exists: a new instance goes on,
        // and a new server can listen.
        server.Release();
        TSingleInstance afterRelease(WINDOW_CLASS, name);
        afterRelease.EnsureSingleInstance();
        EXPECT_FALSE(afterRelease.ShouldClose());
        TActivationServer next(WINDOW_CLASS, name);
        EXPECT_TRUE(next.Listening());
    }
}

TEST(SingleInstance, ANameThatCannotBeClaimedMeansEnding) {
    // Longer than any local socket address can hold.
    TSingleInstance instance(WINDOW_CLASS, QString(200, QChar(u'x')));
    instance.EnsureSingleInstance();
    // A name that cannot be claimed counts as a reason to close.
    EXPECT_TRUE(instance.ShouldClose());
}

TEST(SingleInstance, ARequestBeforeTheMainWindowIsReadyWaitsForIt) {
    const QString name = UniqueName();
    TSingleInstance first(WINDOW_CLASS, name);
    first.EnsureSingleInstance();
    ASSERT_FALSE(first.ShouldClose());
    TActivationServer server(WINDOW_CLASS, name);
    QSignalSpy requests(&server, &TActivationServer::ActivationRequested);
    // Made, but not yet given its store and caption: start-up shows a message box meanwhile.
    QWidget window;
    window.setObjectName(WINDOW_CLASS);

    TSingleInstance second(WINDOW_CLASS, name);
    second.EnsureSingleInstance();
    EXPECT_TRUE(second.ShouldClose());
    ASSERT_TRUE(requests.wait(5000));
    // Gives a queued activation time to show the window, which it must not do yet.
    QTest::qWait(50);
    EXPECT_FALSE(window.isVisible());

    window.show();
    // Readiness after show delivers the one held request. The count stays 1, so the request is not
    // replayed.
    server.MainWindowReady();
    QTRY_VERIFY(window.isActiveWindow());
    EXPECT_EQ(requests.count(), 1);
}

struct RequestCase {
    const char* Label;
    TInstanceRequest Request;
    QByteArray Line;
};

// Names each case by its label in test output instead of by its bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.Label;
}

class InstanceRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(InstanceRequestTest, GoesOverTheChannelAsOneLineAndReadsBack) {
    const RequestCase& c = GetParam();
    // Both directions are checked: the request formats to the line, and the line parses back to
    // the same verb and fields.
    EXPECT_EQ(FormatInstanceRequest(c.Request), c.Line);
    TInstanceRequest read;
    ASSERT_TRUE(ParseInstanceRequest(c.Line, read));
    EXPECT_EQ(read.Verb, c.Request.Verb);
    EXPECT_EQ(read.Fields, c.Request.Fields);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, InstanceRequestTest,
    ::testing::Values(RequestCase{"Activate", TInstanceRequest{ACTIVATE_VERB, {}}, "activate\n"},
                      RequestCase{"WithFields",
                                  TInstanceRequest{ACTIVATE_VERB, {{"token", "a b=c%\n"}, {"when", "now"}}},
                                  "activate token=a%20b%3Dc%25%0A when=now\n"}));

TEST(InstanceRequest, AnythingElseIsNoRequest) {
    TInstanceRequest request;
    // Rejected in turn: empty, a bare line end, no line end, a leading blank, a capitalised verb,
    // a control byte, an overlong line.
    for (const QByteArray& line :
         {QByteArray(), QByteArray("\n"), QByteArray("activate"), QByteArray(" activate\n"),
          QByteArray("Activate\n"), QByteArray("act\x01vate\n"), QByteArray(2000, 'a') + '\n'})
        EXPECT_FALSE(ParseInstanceRequest(line, request)) << line.toStdString();
    // Pieces that are no field are passed over; a newer launch's fields are kept.
    ASSERT_TRUE(ParseInstanceRequest("activate stray =x token=t\n", request));
    // "stray" has no "=" and "=x" has no name, so both are skipped and the good field is kept.
    EXPECT_EQ(request.Fields, (QMap<QByteArray, QByteArray>{{"token", "t"}}));
}

#ifdef Q_OS_LINUX
// The abstract address of aChannelName, as the channel spells it.
sockaddr_un AbstractAddress(const QString& aChannelName, socklen_t& aLength) {
    // Value-initialised, so sun_path[0] is zero, which marks an abstract name.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = aChannelName.toUtf8();
    std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
    // Counts the family, the leading zero and the name, with no terminating zero: a 10-byte name
    // gives the offset plus 11.
    aLength = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    return address;
}

// A plain connection to aChannelName, with none of the channel's own checks; -1 when refused.
int RawConnect(const QString& aChannelName, int aTimeoutMs = 2000) {
    socklen_t length = 0;
    const sockaddr_un address = AbstractAddress(aChannelName, length);
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Example: 2000 ms gives {2 s, 0 µs} and 1500 gives {1 s, 500000 µs}. On a Unix socket the
    // send timeout also limits how long connect waits on a full queue, so a listener that stops
    // accepting shows as -1.
    const timeval timeout{aTimeoutMs / 1000, (aTimeoutMs % 1000) * 1000};
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// fork(), the child keeping of this process's descriptors only the standard ones and aKeep: a copy
// of the listening socket would keep the name taken after this process closed it.
pid_t ForkChild(std::initializer_list<int> aKeep = {}) {
    const pid_t child = fork();
    if (child == 0) {
        // Descriptors 3 to 4095 are closed without checking whether they are open, except those in
        // aKeep. The parent keeps all of its own.
        for (int descriptor = 3; descriptor < 4096; ++descriptor)
            if (std::find(aKeep.begin(), aKeep.end(), descriptor) == aKeep.end())
                close(descriptor);
    }
    return child;
}

// Runs aWork in a child process that has given up root for another user's identity; its result
// comes back through a pipe. Given aChild, the child then waits, keeping what it holds, until
// killed, and aChild receives its id.
char RunAsOtherUser(const std::function<char()>& aWork, pid_t* aChild = nullptr) {
    int result[2];
    if (pipe(result) != 0)
        return '?';
    // Only the pipe's write end survives in the child.
    const pid_t child = ForkChild({result[1]});
    if (child == 0) {
        char answer = 'u';
        // The group goes first, because setgid would be refused once the user id is dropped. The
        // answer 'u' reports that the switch failed.
        if (setgid(65534) == 0 && setuid(65534) == 0)
            answer = aWork();
        (void)!write(result[1], &answer, 1);
        // A waiting child keeps its sockets open until a TChildGuard kills it.
        if (aChild)
            for (;;)
                pause();
        _exit(0);
    }
    // With the parent's write end closed, read returns at end of file if the child dies without
    // writing, leaving '?'.
    close(result[1]);
    char answer = '?';
    (void)!read(result[0], &answer, 1);
    close(result[0]);
    if (aChild)
        *aChild = child;
    else
        waitpid(child, nullptr, 0);
    return answer;
}

// Ends a child that keeps waiting.
struct TChildGuard {
    pid_t Child = 0;
    ~TChildGuard() {
        if (Child > 0) {
            // SIGKILL cannot be caught, so it ends the pause loop; waitpid then reaps the child.
            kill(Child, SIGKILL);
            waitpid(Child, nullptr, 0);
        }
    }
};

// Switching to another user needs root; without it the test is skipped, not failed.
#define SKIP_UNLESS_ROOT()                                                                                   \
    if (geteuid() != 0)                                                                                      \
    GTEST_SKIP() << "needs root to act as another user"

TEST(SingleInstance, ARequestFromAnotherUserIsIgnored) {
    SKIP_UNLESS_ROOT();
    const QString name = UniqueName();
    TSingleInstance first(WINDOW_CLASS, name);
    first.EnsureSingleInstance();
    ASSERT_FALSE(first.ShouldClose());
    TActivationServer server(WINDOW_CLASS, name);
    server.MainWindowReady();
    QSignalSpy requests(&server, &TActivationServer::ActivationRequested);
    QSignalSpy refusals(&server, &TActivationServer::RequestRefused);
    QWidget window;
    window.setObjectName(WINDOW_CLASS);
    window.show();
    window.showMinimized();

    // This user's channel, which the other user connects to directly.
    const QString channel = UserInstanceChannelName(name);
    const char delivered = RunAsOtherUser([&channel] {
        const int descriptor = RawConnect(channel);
        const QByteArray line = FormatInstanceRequest(TInstanceRequest{ACTIVATE_VERB, {}});
        // A well-formed activate line, so only the sender's identity can cause the refusal.
        const bool written = descriptor >= 0 && write(descriptor, line.constData(), size_t(line.size())) > 0;
        close(descriptor);
        return written ? 'y' : 'n';
    });
    ASSERT_EQ(delivered, 'y'); // delivered, but not obeyed
    ASSERT_TRUE(refusals.wait(5000));
    EXPECT_EQ(requests.count(), 0);
    // Refused: no request was signalled, and the window stays minimised.
    EXPECT_TRUE(window.isMinimized());

    // A launch by this user afterwards is obeyed, and the refusal is not counted again.
    TSingleInstance second(WINDOW_CLASS, name);
    second.EnsureSingleInstance();
    ASSERT_TRUE(requests.wait(5000));
    EXPECT_EQ(refusals.count(), 1);
    EXPECT_FALSE(window.isMinimized());
}

// Another user's copy, running or lingering for the clipboard, is no copy of ours.
TEST(SingleInstance, TwoUsersRunTheirOwnCopiesSideBySide) {
    SKIP_UNLESS_ROOT();
    const QString name = UniqueName();
    TChildGuard other;
    // The other user's copy claims the same name and stays running; 'y' means it was not told to
    // close.
    ASSERT_EQ(RunAsOtherUser(
                  [&name] {
                      TSingleInstance instance(WINDOW_CLASS, name);
                      instance.EnsureSingleInstance();
                      return instance.ShouldClose() ? 'n' : 'y';
                  },
                  &other.Child),
              'y');

    // This user's claim succeeds while the other copy still holds its own.
    TSingleInstance first(WINDOW_CLASS, name);
    first.EnsureSingleInstance();
    ASSERT_FALSE(first.ShouldClose());
    TActivationServer server(WINDOW_CLASS, name);
    server.MainWindowReady();
    QSignalSpy requests(&server, &TActivationServer::ActivationRequested);
    QWidget window;
    window.setObjectName(WINDOW_CLASS);
    window.show();
    window.showMinimized();

    // A second launch of this user still finds this user's copy.
    TSingleInstance second(WINDOW_CLASS, name);
    second.EnsureSingleInstance();
    EXPECT_TRUE(second.ShouldClose());
    ASSERT_TRUE(requests.wait(5000));
    EXPECT_FALSE(window.isMinimized());
}

// Any user can bind an abstract name, this user's too: that must not stop this user's copy.
TEST(SingleInstance, ANameTakenInAdvanceByAnotherUserLocksNoOneOut) {
    SKIP_UNLESS_ROOT();
    const QString name = UniqueName();
    const QString channel = UserInstanceChannelName(name);
    // A squatter that listens and one that only binds.
    for (const bool listens : {true, false}) {
        // Declared inside the loop, so each squatter is killed before the next pass binds the name
        // again.
        TChildGuard squatter;
        ASSERT_EQ(RunAsOtherUser(
                      [&channel, listens] {
                          socklen_t length = 0;
                          const sockaddr_un address = AbstractAddress(channel, length);
                          const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
                          const bool bound =
                              bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                              (!listens || listen(descriptor, 4) == 0);
                          return bound ? 'y' : 'n';
                      },
                      &squatter.Child),
                  'y');
        // The name is taken, and the claim tells that apart from a copy of this user holding it.
        ASSERT_EQ(ClaimInstanceChannel(channel), icHeldByOtherUser);

        TSingleInstance instance(WINDOW_CLASS, name);
        instance.EnsureSingleInstance();
        // Still not told to close, whether the squatter listens or not.
        EXPECT_FALSE(instance.ShouldClose()) << (listens ? "listening" : "bound only");
    }
}

// Lowers this process's limit of open descriptors to a few more than it uses, for as long as it
// lives.
class TDescriptorLimit {
public:
    explicit TDescriptorLimit(int aSpare) {
        getrlimit(RLIMIT_NOFILE, &fOld);
        // Only the soft limit drops. The hard limit stays, so Restore can raise the soft limit
        // again. Example: 40 open and 24 spare give a soft limit of 64.
        const rlimit low{rlim_t(OpenDescriptors() + aSpare), fOld.rlim_max};
        setrlimit(RLIMIT_NOFILE, &low);
    }
    ~TDescriptorLimit() { Restore(); }
    void Restore() const { setrlimit(RLIMIT_NOFILE, &fOld); }
    static int OpenDescriptors() {
        // Counts the entries of /proc/self/fd, the descriptors open now.
        return int(
            QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
    }

private:
    rlimit fOld{};
};

// Runs aWork in a child process with the descriptor limit put back; its exit code.
int RunInChild(const TDescriptorLimit& aLimit, const std::function<int()>& aWork, int aTimeoutMs) {
    const pid_t child = ForkChild();
    if (child == 0) {
        // Restored first, so the child's work is not held to the parent's low limit.
        aLimit.Restore();
        _exit(aWork());
    }
    // The parent serves requests meanwhile.
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    // Polls instead of blocking, processing events for up to 20 ms a round, so the server in this
    // process can answer the child. A child still running past aTimeoutMs is killed, and -1 is
    // returned.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (clock.elapsed() > aTimeoutMs) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // -1 as well when the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Idle connections of this user, more than the copy has descriptors for: it closes them and goes on
// serving, and a launch afterwards still raises its window.
TEST(SingleInstance, AFloodOfIdleConnectionsLeavesTheFirstCopyServing) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers check types and memory through descriptors of their own, which this "
                    "test uses up on purpose (they report false errors then); the plain build runs it";
#endif
    const QString name = UniqueName();
    TSingleInstance first(WINDOW_CLASS, name);
    first.EnsureSingleInstance();
    ASSERT_FALSE(first.ShouldClose());
    TActivationServer server(WINDOW_CLASS, name);
    // Idle connections are dropped after 200 ms. With about 24 spare descriptors against 300
    // connections, the server has to drop idle ones to keep accepting.
    server.SetIdleTimeout(200);
    server.MainWindowReady();
    QSignalSpy requests(&server, &TActivationServer::ActivationRequested);
    QWidget window;
    window.setObjectName(WINDOW_CLASS);
    window.show();
    window.showMinimized();

    constexpr int SPARE = 24;
    constexpr int FLOOD = 300;
    TDescriptorLimit limit(SPARE);
    const QString channel = UserInstanceChannelName(name);
    int flood[2];
    ASSERT_EQ(pipe(flood), 0);
    TChildGuard flooder;
    // The flooder keeps only the pipe's write end.
    flooder.Child = ForkChild({flood[1]});
    if (flooder.Child == 0) {
        // The lowered limit applies to this process only, not to the flooder.
        limit.Restore();
        // Each connection stays open and silent. One that is not taken within seconds means the
        // copy stopped accepting.
        int connected = 0;
        while (connected < FLOOD && RawConnect(channel, 5000) >= 0)
            ++connected;
        (void)!write(flood[1], &connected, sizeof connected);
        for (;;)
            pause();
    }
    close(flood[1]);
    int connected = 0;
    QElapsedTimer clock;
    clock.start();
    pollfd done{flood[0], POLLIN, 0};
    // A poll with zero wait checks the pipe, while events are processed so the server accepts and
    // drops connections meanwhile, for at most 60 s.
    while (poll(&done, 1, 0) == 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(read(flood[0], &connected, sizeof connected), ssize_t(sizeof connected))
        << "the flood never ended";
    close(flood[0]);
    // Every one of the 300 connections was accepted within the 5 s each RawConnect allows.
    EXPECT_EQ(connected, FLOOD) << "the first copy stopped taking connections";
    EXPECT_EQ(requests.count(), 0);
    EXPECT_TRUE(server.Listening());

    // The second launch runs in a child with the full limit, while this process, still at the low
    // limit, serves it.
    const int launch = RunInChild(
        limit,
        [&name] {
            TSingleInstance second(WINDOW_CLASS, name);
            second.EnsureSingleInstance();
            return second.ShouldClose() ? 0 : 1;
        },
        30000);
    EXPECT_EQ(launch, 0) << "the second launch did not find the first copy";
    // Allows up to 10 s for the request to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 10000);
    EXPECT_FALSE(window.isMinimized());
}

TEST(SingleInstance, AKilledHolderLeavesTheNameFree) {
    const QString name = UniqueName();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = ForkChild({ready[1]});
    if (child == 0) {
        // Claims the channel directly, with no server behind it.
        const bool claimed = ClaimInstanceChannel(UserInstanceChannelName(name)) == icClaimed;
        const char answer = claimed ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');

    TSingleInstance whileHeld(WINDOW_CLASS, name);
    whileHeld.EnsureSingleInstance();
    // While the child lives, the name counts as held.
    EXPECT_TRUE(whileHeld.ShouldClose());

    // Killing the child closes its socket, and an abstract name lasts only as long as a socket
    // bound to it.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    TSingleInstance afterKill(WINDOW_CLASS, name);
    afterKill.EnsureSingleInstance();
    // The name is free again.
    EXPECT_FALSE(afterKill.ShouldClose());
    ReleaseInstanceChannel();
}
#endif

} // namespace
