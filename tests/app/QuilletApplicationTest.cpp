#include "app/QuilletApplicationUnit.h"
#include "core/ExceptionsUnit.h"
#include "platform/StandardDialogsWidgets.h"

#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A widget whose key handler fails on F2 and counts every other key.
class TFailingWidget : public QWidget {
public:
    int Handled = 0;

protected:
    void keyPressEvent(QKeyEvent* aEvent) override {
        if (aEvent->key() == Qt::Key_F2)
            throw EQuilletException(QStringLiteral("Something went wrong in a handler."));
        ++Handled;
    }
};

bool Deliver(QWidget& aWidget, Qt::Key aKey) {
    QKeyEvent event(QEvent::KeyPress, aKey, Qt::NoModifier);
    return DeliverReportingExceptions([&] { return QApplication::sendEvent(&aWidget, &event); });
}

TEST(ApplicationErrorHandler, ShowsWhatEscapedAHandlerAndTheProgramGoesOn) {
    TStandardDialogsScript script;
    TFailingWidget widget;
    EXPECT_TRUE(Deliver(widget, Qt::Key_A));
    EXPECT_FALSE(Deliver(widget, Qt::Key_F2));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("Something went wrong in a handler.")});
    EXPECT_TRUE(Deliver(widget, Qt::Key_B));
    EXPECT_EQ(widget.Handled, 2);
}

TEST(ApplicationErrorHandler, AnythingThrownThatIsNoExceptionClassIsStillReported) {
    TStandardDialogsScript script;
    EXPECT_FALSE(DeliverReportingExceptions([]() -> bool { throw 42; }));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("Unknown error.")});
}

} // namespace
