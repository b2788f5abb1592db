#include "app/SingleInstanceUnit.h"

#include "platform/InstanceChannelUnit.h"
#include "platform/WindowActivationUnit.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace {
// A later launch waits this long for the running copy to take its request.
constexpr int REQUEST_TIMEOUT_MS = 2000;
// ... and at most this long for the compositor's activation token (Wayland) before asking without.
constexpr int TOKEN_TIMEOUT_MS = 1000;
} // namespace

TSingleInstance::TSingleInstance(const QString& aClassName, const QString& aApplicationId)
    : fClassName(aClassName), fApplicationId(aApplicationId), fShouldClose(false) {}

void TSingleInstance::EnsureSingleInstance() {
    fShouldClose = false;
    if (ClaimInstanceChannel(fApplicationId) == icClaimed)
        return;
    // Also when the name could not be claimed at all: better no copy than two. The running copy
    // finds its window by fClassName itself; it ignores requests of another user, and this
    // process ends silently either way.
    fShouldClose = true;
    SendActivationRequest(fApplicationId, REQUEST_TIMEOUT_MS, TakeActivationToken(TOKEN_TIMEOUT_MS));
}

TActivationServer::TActivationServer(const QString& aClassName, const QString& aApplicationId,
                                     QObject* aParent)
    : QObject(aParent), fClassName(aClassName), fServer(new QLocalServer(this)) {
    connect(fServer, &QLocalServer::newConnection, this, &TActivationServer::AcceptConnections);
    const qintptr descriptor = TakeInstanceChannelDescriptor();
    if (descriptor >= 0) {
        fServer->listen(descriptor);
    } else {
        fServer->setSocketOptions(QLocalServer::UserAccessOption);
        fServer->listen(aApplicationId);
    }
}

TActivationServer::~TActivationServer() {
    Release();
}

void TActivationServer::Release() {
    fServer->close();
    ReleaseInstanceChannel();
}

bool TActivationServer::Listening() const {
    return fServer->isListening();
}

void TActivationServer::AcceptConnections() {
    while (QLocalSocket* socket = fServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsCurrentUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            emit RequestRefused();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        if (socket->bytesAvailable() > 0)
            ReadRequest(socket);
    }
}

void TActivationServer::ReadRequest(QLocalSocket* aSocket) {
    if (!aSocket->canReadLine()) {
        // A request is one short line; anything longer without one is not ours.
        if (aSocket->bytesAvailable() > MAX_ACTIVATION_REQUEST_LENGTH)
            aSocket->abort();
        return;
    }
    const QByteArray line = aSocket->readLine(MAX_ACTIVATION_REQUEST_LENGTH + 1);
    aSocket->disconnectFromServer();
    QString token;
    if (ParseActivationRequest(line, token))
        BringWindowForward(token);
}

void TActivationServer::BringWindowForward(const QString& aToken) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() != fClassName)
            continue;
        if (window->isMinimized())
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        // A dialog open over it (the invoke dialog, a message box) is where the keys must go.
        QWidget* target = window;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
            modal->raise();
            target = modal;
        }
        RequestWindowActivation(target->windowHandle(), aToken);
        break;
    }
    emit ActivationRequested(aToken);
}
