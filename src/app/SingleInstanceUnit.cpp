#include "app/SingleInstanceUnit.h"

#include "platform/InstanceListenerUnit.h"
#include "platform/WindowActivationUnit.h"

#include <QApplication>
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
    const QString channel = UserInstanceChannelName(fApplicationId);
    switch (ClaimInstanceChannel(channel)) {
    case icClaimed:
        return;
    case icHeldByOtherUser:
        // No copy of ours holds our name: another user took it. Ending here would let any local user
        // lock this one out, so this copy runs without the guard.
        return;
    case icHeldElsewhere:
    case icUnavailable:
        break;
    }
    // Also when the name could not be claimed at all: better no copy than two. The running copy
    // finds its window by fClassName itself; this process ends silently either way.
    fShouldClose = true;
    TInstanceRequest request;
    request.Verb = ACTIVATE_VERB;
    if (const QString token = TakeActivationToken(TOKEN_TIMEOUT_MS); !token.isEmpty())
        request.Fields.insert(TOKEN_FIELD, token.toUtf8());
    SendInstanceRequest(channel, request, REQUEST_TIMEOUT_MS);
}

TActivationServer::TActivationServer(const QString& aClassName, const QString& aApplicationId,
                                     QObject* aParent)
    : QObject(aParent), fClassName(aClassName),
      fListener(new TInstanceListener(UserInstanceChannelName(aApplicationId), this)) {
    connect(fListener, &TInstanceListener::RequestReceived, this, &TActivationServer::ServeRequest);
    connect(fListener, &TInstanceListener::RequestRefused, this, &TActivationServer::RequestRefused);
}

TActivationServer::~TActivationServer() {
    Release();
}

void TActivationServer::MainWindowReady() {
    fMainWindowReady = true;
    if (fPendingActivation) {
        const TInstanceRequest request = *fPendingActivation;
        fPendingActivation.reset();
        BringWindowForward(request);
    }
}

void TActivationServer::Release() {
    fListener->Close();
}

bool TActivationServer::Listening() const {
    return fListener->Listening();
}

void TActivationServer::SetIdleTimeout(int aMilliseconds) {
    fListener->SetIdleTimeout(aMilliseconds);
}

void TActivationServer::ServeRequest(const TInstanceRequest& aRequest) {
    if (aRequest.Verb != ACTIVATE_VERB)
        return;
    if (fMainWindowReady)
        BringWindowForward(aRequest);
    else
        fPendingActivation = aRequest;
    emit ActivationRequested(QString::fromUtf8(aRequest.Fields.value(TOKEN_FIELD)));
}

void TActivationServer::BringWindowForward(const TInstanceRequest& aRequest) {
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
        RequestWindowActivation(target->windowHandle(),
                                QString::fromUtf8(aRequest.Fields.value(TOKEN_FIELD)));
        break;
    }
}
