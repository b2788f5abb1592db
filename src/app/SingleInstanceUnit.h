#pragma once

#include "platform/InstanceChannelUnit.h"

#include <optional>

#include <QObject>
#include <QString>

class TInstanceListener;

// The check that keeps one copy per user. A first copy claims aApplicationId's name for its user and
// keeps it after this object is gone; a later copy asks the first one to bring its window forward,
// handing on an activation token where the session needs one (Wayland), and must end.
class TSingleInstance {
public:
    TSingleInstance(const QString& aClassName, const QString& aApplicationId);

    void EnsureSingleInstance();
    bool ShouldClose() const { return fShouldClose; }

private:
    QString fClassName;
    QString fApplicationId;
    bool fShouldClose;
};

// Serves the requests of later launches for the first copy: a request from a process of the same
// user restores (if minimised), raises and activates the top-level window named aClassName, with
// the activation token the request carries (Wayland), once the main window is ready; any other
// connection is dropped unanswered. Needs the application object.
class TActivationServer : public QObject {
    Q_OBJECT
public:
    TActivationServer(const QString& aClassName, const QString& aApplicationId, QObject* aParent = nullptr);
    ~TActivationServer() override;

    // The main window is set up and shown. A request that came earlier (while a message box of the
    // start-up was open, say) is served now; before, the window would show half made.
    void MainWindowReady();
    // Gives the name up: later launches start normally from now on.
    void Release();
    bool Listening() const;
    // How long a connection may stay without sending a complete request.
    void SetIdleTimeout(int aMilliseconds);

signals:
    // aToken: the activation token the request carried, if any.
    void ActivationRequested(const QString& aToken);
    // A process of another user connected; it was sent away unanswered.
    void RequestRefused();

private:
    void ServeRequest(const TInstanceRequest& aRequest);
    void BringWindowForward(const TInstanceRequest& aRequest);

    QString fClassName;
    TInstanceListener* fListener = nullptr;
    bool fMainWindowReady = false;
    std::optional<TInstanceRequest> fPendingActivation;
};
