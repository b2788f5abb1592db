#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The check that keeps one copy per machine. A first copy claims aApplicationId and keeps it after
// this object is gone; a later copy asks the first one to bring its window forward, handing on an
// activation token where the session needs one (Wayland), and must end.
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
// the activation token the request carries (Wayland); any other connection is dropped unanswered.
// Needs the application object.
class TActivationServer : public QObject {
    Q_OBJECT
public:
    TActivationServer(const QString& aClassName, const QString& aApplicationId, QObject* aParent = nullptr);
    ~TActivationServer() override;

    // Gives the name up: later launches start normally from now on.
    void Release();
    bool Listening() const;

signals:
    void ActivationRequested(const QString& aToken);
    // A process of another user connected; it was sent away unanswered.
    void RequestRefused();

private:
    void AcceptConnections();
    void ReadRequest(QLocalSocket* aSocket);
    void BringWindowForward(const QString& aToken);

    QString fClassName;
    QLocalServer* fServer = nullptr;
};
