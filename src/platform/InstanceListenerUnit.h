#pragma once

#include "platform/InstanceChannelUnit.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;

// Serves the instance channel this process claimed: reads one request line from each connection of
// a process of this user and hands it on; other users' connections are closed unread. It stays up
// under abuse: a connection that sends no complete request within the idle time is closed, and when
// accepting fails (no descriptors left, say) it only pauses and tries again.
class TInstanceListener : public QObject {
    Q_OBJECT
public:
    static constexpr int DEFAULT_IDLE_TIMEOUT_MS = 2000;

    explicit TInstanceListener(const QString& aChannelName, QObject* aParent = nullptr);
    ~TInstanceListener() override;

    bool Listening() const;
    // Stops serving and gives the name up.
    void Close();
    void SetIdleTimeout(int aMilliseconds) { fIdleTimeoutMs = aMilliseconds; }

signals:
    void RequestReceived(const TInstanceRequest& aRequest);
    // A process of another user connected; it was sent away unanswered.
    void RequestRefused();

private:
    void AcceptPending();
    // Hands on the request a connection sent, when it is one.
    void LineReceived(const QByteArray& aLine);
#ifndef Q_OS_LINUX
    void Serve(QLocalSocket* aSocket);
    void ReadRequest(QLocalSocket* aSocket);
#endif

    int fIdleTimeoutMs = DEFAULT_IDLE_TIMEOUT_MS;
    // Linux: the claimed socket, accepted from by hand, since a Qt server closes itself for good at
    // the first failing accept. Elsewhere: a Qt server.
    int fDescriptor = -1;
    QSocketNotifier* fNotifier = nullptr;
#ifndef Q_OS_LINUX
    QLocalServer* fServer = nullptr;
#endif
};
