/*
 * Keeps one message handler in a function-local static shared by the whole process; ShowMessage
 * calls it, and writes the message to standard error while it is empty.
 */
#include "core/MessagesUnit.h"

#include <utility>

#include <QTextStream>

namespace {

void WriteToStandardError(const QString& aMessage) {
    QTextStream err(stderr);
    err << aMessage << Qt::endl;
}

TMessageHandler& CurrentHandler() {
    static TMessageHandler handler;
    return handler;
}

} // namespace

void ShowMessage(const QString& aMessage) {
    // Copied so that a handler may replace itself while it runs.
    const TMessageHandler handler = CurrentHandler();
    if (handler)
        handler(aMessage);
    else
        WriteToStandardError(aMessage);
}

// Returns the handler it replaces, so a caller such as a test can put it back afterwards.
TMessageHandler SetMessageHandler(TMessageHandler aHandler) {
    return std::exchange(CurrentHandler(), std::move(aHandler));
}
