/*
 * Wraps every event delivery so that an escaping exception appears in a standard message box
 * instead of leaving the event loop.
 */
#include "app/QuilletApplicationUnit.h"

#include "gui/StandardDialogsWidgets.h"

#include <exception>

bool DeliverReportingExceptions(const std::function<bool()>& aDeliver) {
    try {
        return aDeliver();
    } catch (const std::exception& e) {
        ShowStandardMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowStandardMessage(QStringLiteral("Unknown error."));
    }
    // After an exception has been reported, the event counts as not handled.
    return false;
}

TQuilletApplication::TQuilletApplication(int& aArgc, char** aArgv) : QApplication(aArgc, aArgv) {}

bool TQuilletApplication::notify(QObject* aReceiver, QEvent* aEvent) {
    return DeliverReportingExceptions([&] { return QApplication::notify(aReceiver, aEvent); });
}
