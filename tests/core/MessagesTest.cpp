/*
 * Checks that ShowMessage goes to whichever handler is installed. A scoped TMessageRecorder takes
 * messages over while it lives, and the earlier handler gets them again afterwards. It also checks
 * that EOSError keeps non-ASCII message text along with its error code.
 */
#include "core/ExceptionsUnit.h"
#include "core/MessagesUnit.h"
#include "support/MessageRecorder.h"

#include <cerrno>

#include <gtest/gtest.h>

TEST(Messages, GoToTheInstalledHandlerAndTheOldOneComesBack) {
    QStringList outer;
    // SetMessageHandler returns the handler it replaced, so the test can put that one back at the
    // end.
    const TMessageHandler before = SetMessageHandler([&](const QString& m) { outer.append(m); });
    {
        TMessageRecorder recorder;
        ShowMessage(QStringLiteral("inner é"));
        EXPECT_EQ(recorder.Messages(), QStringList{QStringLiteral("inner é")});
    }
    // Once the recorder's scope has ended, messages reach the outer handler again.
    ShowMessage(QStringLiteral("outer"));
    EXPECT_EQ(outer, QStringList{QStringLiteral("outer")});
    SetMessageHandler(before);
}

TEST(Exceptions, CarryTheMessageTextIncludingNonAscii) {
    try {
        throw EOSError(QStringLiteral("Cannot open \"/tmp/ü\": ") + EOSError::SystemErrorText(ENOENT),
                       ENOENT);
    } catch (const EQuilletException& e) {
        // Caught through the base type, Message still holds the full text, including the system
        // error text.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot open \"/tmp/ü\": No such file or directory"));
        EXPECT_EQ(dynamic_cast<const EOSError&>(e).ErrorCode(), ENOENT);
    }
}
