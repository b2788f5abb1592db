#include "app/QuilletApplicationUnit.h"
#include "core/ExceptionsUnit.h"
#include "gui/StandardDialogsWidgets.h"

#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

namespace {

const QEvent::Type FAILING_EVENT = QEvent::Type(QEvent::User + 1);
const QEvent::Type WORKING_EVENT = QEvent::Type(QEvent::User + 2);

// An object whose handler fails on one kind of event and counts the other.
class TFailingHandler : public QObject {
public:
    int Handled = 0;

    bool event(QEvent* aEvent) override {
        if (aEvent->type() == FAILING_EVENT)
            throw EQuilletException(QStringLiteral("Something went wrong in a handler."));
        if (aEvent->type() == WORKING_EVENT) {
            ++Handled;
            return true;
        }
        return QObject::event(aEvent);
    }
};

// Qt's widget event paths are built without exception clean-up, so a plain object's event is
// what travels here; the program's handler wraps every delivery the same way.
bool Deliver(QObject& aReceiver, QEvent::Type aType) {
    QEvent event(aType);
    return DeliverReportingExceptions([&] { return QCoreApplication::sendEvent(&aReceiver, &event); });
}

TEST(ApplicationErrorHandler, ShowsWhatEscapedAHandlerAndTheProgramGoesOn) {
    TStandardDialogsScript script;
    TFailingHandler receiver;
    EXPECT_TRUE(Deliver(receiver, WORKING_EVENT));
    EXPECT_FALSE(Deliver(receiver, FAILING_EVENT));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("Something went wrong in a handler.")});
    EXPECT_TRUE(Deliver(receiver, WORKING_EVENT));
    EXPECT_EQ(receiver.Handled, 2);
}

TEST(ApplicationErrorHandler, AnythingThrownThatIsNoExceptionClassIsStillReported) {
    TStandardDialogsScript script;
    EXPECT_FALSE(DeliverReportingExceptions([]() -> bool { throw 42; }));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("Unknown error.")});
}

} // namespace
