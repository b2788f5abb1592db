/*
 * Serves the instance channel: accepts connections from later launches, refuses those of other
 * users, reads one request line from each and emits it parsed. On Linux it takes over the
 * descriptor claimed earlier and watches it with a socket notifier; each accepted connection gets
 * a reader object, parented to the listener, that deletes itself. Elsewhere a QLocalServer listens
 * on the name itself and its sockets are read with readLine. Close stops listening and releases
 * any claim still held.
 */
#include "platform/InstanceListenerUnit.h"

#include <functional>

#include <QSocketNotifier>
#include <QTimer>

#ifndef Q_OS_LINUX
#include <QLocalServer>
#include <QLocalSocket>
#endif

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
// How long accepting pauses after it failed.
constexpr int ACCEPT_RETRY_MS = 100;

#ifdef Q_OS_LINUX
// One accepted connection, read by hand: a Qt local socket would pull the whole network module into
// every start-up for this one line. Deletes itself once it has its line, the peer went away, it sent
// too much or it stayed idle too long.
class TInstanceConnection : public QObject {
public:
    // Reads at once, since the line may have arrived before the notifier was made; the single-shot
    // timer ends the connection after aIdleTimeoutMs even when the peer sends nothing. The object
    // owns aDescriptor and closes it when destroyed.
    TInstanceConnection(int aDescriptor, int aIdleTimeoutMs, QObject* aParent,
                        std::function<void(const QByteArray&)> aLineReceived)
        : QObject(aParent), fDescriptor(aDescriptor), fLineReceived(std::move(aLineReceived)),
          fNotifier(aDescriptor, QSocketNotifier::Read) {
        connect(&fNotifier, &QSocketNotifier::activated, this, &TInstanceConnection::ReadAvailable);
        QTimer::singleShot(aIdleTimeoutMs, this, &TInstanceConnection::Finish);
        ReadAvailable();
    }
    ~TInstanceConnection() override {
        fNotifier.setEnabled(false);
        ::close(fDescriptor);
    }

private:
    // The descriptor is non-blocking, so the loop drains it and returns at EAGAIN until the
    // notifier fires again.
    void ReadAvailable() {
        if (fFinished)
            return;
        char chunk[1024];
        for (;;) {
            const ssize_t received = ::read(fDescriptor, chunk, sizeof chunk);
            if (received < 0 && errno == EINTR)
                continue;
            if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            // End of stream or a read error: a partial line is dropped.
            if (received <= 0) {
                Finish();
                return;
            }
            fReceived.append(chunk, received);
            const qsizetype end = fReceived.indexOf('\n');
            // 1025 bytes without a line break end the connection with nothing delivered.
            if (end >= 0 || fReceived.size() > MAX_INSTANCE_REQUEST_LINE) {
                // Finish only schedules deletion, so fReceived still holds the line for the
                // callback below.
                Finish();
                // A request is one line; whatever follows it is not read.
                if (end >= 0)
                    fLineReceived(fReceived.left(end + 1));
                return;
            }
        }
    }

    // Runs from the idle timer or the reading, whichever comes first; the flag makes the second
    // call do nothing.
    void Finish() {
        if (fFinished)
            return;
        fFinished = true;
        fNotifier.setEnabled(false);
        deleteLater();
    }

    int fDescriptor;
    std::function<void(const QByteArray&)> fLineReceived;
    QSocketNotifier fNotifier;
    QByteArray fReceived;
    bool fFinished = false;
};
#endif
} // namespace

TInstanceListener::TInstanceListener([[maybe_unused]] const QString& aChannelName, QObject* aParent)
    : QObject(aParent) {
#ifdef Q_OS_LINUX
    // Without a claimed descriptor there is no notifier and Listening() is false.
    fDescriptor = int(TakeInstanceChannelDescriptor());
    if (fDescriptor < 0)
        return;
    fNotifier = new QSocketNotifier(fDescriptor, QSocketNotifier::Read, this);
    connect(fNotifier, &QSocketNotifier::activated, this, &TInstanceListener::AcceptPending);
#else
    fServer = new QLocalServer(this);
    // Only this user may connect to the server.
    fServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(fServer, &QLocalServer::newConnection, this, &TInstanceListener::AcceptPending);
    fServer->listen(aChannelName);
#endif
}

TInstanceListener::~TInstanceListener() {
    Close();
}

bool TInstanceListener::Listening() const {
#ifdef Q_OS_LINUX
    return fNotifier != nullptr;
#else
    return fServer && fServer->isListening();
#endif
}

// The notifier goes first, so a running accept loop or a pending retry timer sees fNotifier null
// and stops; a second call finds nothing left to close.
void TInstanceListener::Close() {
    delete fNotifier;
    fNotifier = nullptr;
#ifdef Q_OS_LINUX
    if (fDescriptor >= 0)
        ::close(fDescriptor);
    fDescriptor = -1;
#endif
#ifndef Q_OS_LINUX
    if (fServer)
        fServer->close();
#endif
    ReleaseInstanceChannel();
}

void TInstanceListener::AcceptPending() {
#ifdef Q_OS_LINUX
    while (fNotifier) {
        // Accepted sockets are non-blocking for TInstanceConnection's read loop.
        const int connection = ::accept4(fDescriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors or memory: the connection waits in the queue while idle ones are
            // closed; the listening socket stays.
            fNotifier->setEnabled(false);
            // The timer is bound to this object and checks fNotifier, since Close may have run in
            // the meantime.
            QTimer::singleShot(ACCEPT_RETRY_MS, this, [this] {
                if (fNotifier)
                    fNotifier->setEnabled(true);
            });
            return;
        }
        // Another user's connection is closed before any byte of it is read.
        if (!PeerIsCurrentUser(connection)) {
            ::close(connection);
            emit RequestRefused();
            continue;
        }
        // The reader is a child of the listener, so any still alive go with it.
        new TInstanceConnection(connection, fIdleTimeoutMs, this,
                                [this](const QByteArray& aLine) { LineReceived(aLine); });
    }
#else
    // Takes every pending connection, as one signal may stand for several.
    while (QLocalSocket* socket = fServer->nextPendingConnection()) {
        if (!PeerIsCurrentUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            emit RequestRefused();
            continue;
        }
        Serve(socket);
    }
#endif
}

#ifndef Q_OS_LINUX
void TInstanceListener::Serve(QLocalSocket* aSocket) {
    // A socket ends by disconnecting, by the idle timer or after its line is read; bytes already
    // waiting are read at once, as readyRead may have fired before the connection was made.
    connect(aSocket, &QLocalSocket::disconnected, aSocket, &QObject::deleteLater);
    connect(aSocket, &QLocalSocket::readyRead, this, [this, aSocket] { ReadRequest(aSocket); });
    // Bound to aSocket, so the timer is dropped when the socket goes first.
    QTimer::singleShot(fIdleTimeoutMs, aSocket, [aSocket] {
        aSocket->abort();
        aSocket->deleteLater();
    });
    if (aSocket->bytesAvailable() > 0)
        ReadRequest(aSocket);
}

void TInstanceListener::ReadRequest(QLocalSocket* aSocket) {
    if (!aSocket->canReadLine()) {
        // More than the limit without a line break closes the connection; less waits for more
        // data.
        if (aSocket->bytesAvailable() > MAX_INSTANCE_REQUEST_LINE) {
            aSocket->abort();
            aSocket->deleteLater();
        }
        return;
    }
    // Capped just above the limit, so an overlong line reaches ParseInstanceRequest too long or
    // without its break and is rejected there.
    const QByteArray line = aSocket->readLine(MAX_INSTANCE_REQUEST_LINE + 1);
    // One request per connection; anything after the line is ignored.
    aSocket->disconnectFromServer();
    aSocket->deleteLater();
    LineReceived(line);
}
#endif

// Lines that are not requests are dropped without a signal.
void TInstanceListener::LineReceived(const QByteArray& aLine) {
    TInstanceRequest request;
    if (ParseInstanceRequest(aLine, request))
        emit RequestReceived(request);
}
