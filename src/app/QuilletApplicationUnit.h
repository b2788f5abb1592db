#pragma once

#include <functional>

#include <QApplication>

// Runs aDeliver; an exception that escapes it is shown in a message box with its text and the
// program goes on, the event counting as not handled.
bool DeliverReportingExceptions(const std::function<bool()>& aDeliver);

// The application object: every event goes through DeliverReportingExceptions, so a failure in
// any event handler is reported to the user instead of ending the program.
class TQuilletApplication : public QApplication {
    Q_OBJECT
public:
    TQuilletApplication(int& aArgc, char** aArgv);

    bool notify(QObject* aReceiver, QEvent* aEvent) override;
};
