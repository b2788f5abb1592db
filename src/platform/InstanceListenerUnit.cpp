#include "platform/InstanceListenerUnit.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
// How long accepting pauses after it failed.
constexpr int ACCEPT_RETRY_MS = 100;
} // namespace

TInstanceListener::TInstanceListener([[maybe_unused]] const QString& aChannelName, QObject* aParent)
    : QObject(aParent) {
#ifdef Q_OS_LINUX
    fDescriptor = int(TakeInstanceChannelDescriptor());
    if (fDescriptor < 0)
        return;
    fNotifier = new QSocketNotifier(fDescriptor, QSocketNotifier::Read, this);
    connect(fNotifier, &QSocketNotifier::activated, this, &TInstanceListener::AcceptPending);
#else
    fServer = new QLocalServer(this);
    fServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(fServer, &QLocalServer::newConnection, this, &TInstanceListener::AcceptPending);
    fServer->listen(aChannelName);
#endif
}

TInstanceListener::~TInstanceListener() {
    Close();
}

bool TInstanceListener::Listening() const {
    return fNotifier || (fServer && fServer->isListening());
}

void TInstanceListener::Close() {
    delete fNotifier;
    fNotifier = nullptr;
#ifdef Q_OS_LINUX
    if (fDescriptor >= 0)
        ::close(fDescriptor);
    fDescriptor = -1;
#endif
    if (fServer)
        fServer->close();
    ReleaseInstanceChannel();
}

void TInstanceListener::AcceptPending() {
#ifdef Q_OS_LINUX
    while (fNotifier) {
        const int connection = ::accept4(fDescriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors or memory: the connection waits in the queue while idle ones are
            // closed; the listening socket stays.
            fNotifier->setEnabled(false);
            QTimer::singleShot(ACCEPT_RETRY_MS, this, [this] {
                if (fNotifier)
                    fNotifier->setEnabled(true);
            });
            return;
        }
        if (!PeerIsCurrentUser(connection)) {
            ::close(connection);
            emit RequestRefused();
            continue;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(connection)) {
            ::close(connection);
            delete socket;
            continue;
        }
        Serve(socket);
    }
#else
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

void TInstanceListener::Serve(QLocalSocket* aSocket) {
    connect(aSocket, &QLocalSocket::disconnected, aSocket, &QObject::deleteLater);
    connect(aSocket, &QLocalSocket::readyRead, this, [this, aSocket] { ReadRequest(aSocket); });
    QTimer::singleShot(fIdleTimeoutMs, aSocket, [aSocket] {
        aSocket->abort();
        aSocket->deleteLater();
    });
    if (aSocket->bytesAvailable() > 0)
        ReadRequest(aSocket);
}

void TInstanceListener::ReadRequest(QLocalSocket* aSocket) {
    if (!aSocket->canReadLine()) {
        if (aSocket->bytesAvailable() > MAX_INSTANCE_REQUEST_LINE) {
            aSocket->abort();
            aSocket->deleteLater();
        }
        return;
    }
    const QByteArray line = aSocket->readLine(MAX_INSTANCE_REQUEST_LINE + 1);
    aSocket->disconnectFromServer();
    aSocket->deleteLater();
    TInstanceRequest request;
    if (ParseInstanceRequest(line, request))
        emit RequestReceived(request);
}
