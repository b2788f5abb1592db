#include "app/SingleInstanceUnit.h"
#include "platform/InstanceChannelUnit.h"
#include "support/ScopedVariable.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// A name of this test run only, so that neither a running Quillet nor a parallel test interferes.
QString UniqueName() {
    static int counter = 0;
    return QStringLiteral("Global\\QuilletTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

const QString WINDOW_CLASS = QStringLiteral("TfrmSingleInstanceTest");

TEST(SingleInstance, TheFirstCopyGoesOnAndALaterOneBringsItsMinimisedWindowForward) {
    const QString name = UniqueName();
    TSingleInstance first(WINDOW_CLASS, name);
    first.EnsureSingleInstance();
    ASSERT_FALSE(first.ShouldClose());

    TActivationServer server(WINDOW_CLASS, name);
    ASSERT_TRUE(server.Listening());
    QSignalSpy requests(&server, &TActivationServer::ActivationRequested);
    QWidget window;
    window.setObjectName(WINDOW_CLASS);
    QWidget decoy; // another top-level window that must stay as it is
    decoy.show();
    window.show();
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());

    TSingleInstance second(WINDOW_CLASS, name);
    second.EnsureSingleInstance();
    EXPECT_TRUE(second.ShouldClose());
    ASSERT_TRUE(requests.wait(5000));
    EXPECT_FALSE(window.isMinimized());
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

    TScopedVariable launcherToken("XDG_ACTIVATION_TOKEN", QStringLiteral("launcher/token-42"));
    TSingleInstance second(WINDOW_CLASS, name);
    second.EnsureSingleInstance();
    EXPECT_TRUE(second.ShouldClose());
    // Spent: a program started later must not inherit it.
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    ASSERT_TRUE(requests.wait(5000));
    EXPECT_EQ(requests.at(0).at(0).toString(), QStringLiteral("launcher/token-42"));
}

TEST(SingleInstance, AReleasedNameCanBeClaimedAgain) {
    const QString name = UniqueName();
    TSingleInstance first(WINDOW_CLASS, name);
    first.EnsureSingleInstance();
    ASSERT_FALSE(first.ShouldClose());
    {
        TActivationServer server(WINDOW_CLASS, name);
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
    EXPECT_TRUE(instance.ShouldClose());
}

#ifdef Q_OS_LINUX
// Runs aRequest in a child process that has given up root for another user's identity.
int RunAsOtherUser(const QString& aName) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(SendActivationRequest(aName, 2000) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstance, ARequestFromAnotherUserIsIgnored) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const QString name = UniqueName();
    TSingleInstance first(WINDOW_CLASS, name);
    first.EnsureSingleInstance();
    ASSERT_FALSE(first.ShouldClose());
    TActivationServer server(WINDOW_CLASS, name);
    QSignalSpy requests(&server, &TActivationServer::ActivationRequested);
    QSignalSpy refusals(&server, &TActivationServer::RequestRefused);
    QWidget window;
    window.setObjectName(WINDOW_CLASS);
    window.show();
    window.showMinimized();

    ASSERT_EQ(RunAsOtherUser(name), 0); // delivered, but not obeyed
    ASSERT_TRUE(refusals.wait(5000));
    EXPECT_EQ(requests.count(), 0);
    EXPECT_TRUE(window.isMinimized());

    ASSERT_TRUE(SendActivationRequest(name, 2000));
    ASSERT_TRUE(requests.wait(5000));
    EXPECT_EQ(refusals.count(), 1);
    EXPECT_FALSE(window.isMinimized());
}

TEST(SingleInstance, AKilledHolderLeavesTheNameFree) {
    const QString name = UniqueName();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        const bool claimed = ClaimInstanceChannel(name) == icClaimed;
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
    EXPECT_TRUE(whileHeld.ShouldClose());

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    TSingleInstance afterKill(WINDOW_CLASS, name);
    afterKill.EnsureSingleInstance();
    EXPECT_FALSE(afterKill.ShouldClose());
    ReleaseInstanceChannel();
}
#endif

} // namespace
