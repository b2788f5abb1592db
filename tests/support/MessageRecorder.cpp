/*
 * Swaps in a handler that records each message, and restores the previous one on destruction.
 */
#include "support/MessageRecorder.h"

TMessageRecorder::TMessageRecorder() {
    fPrevious = SetMessageHandler([this](const QString& aMessage) { fMessages.append(aMessage); });
}

TMessageRecorder::~TMessageRecorder() {
    SetMessageHandler(fPrevious);
}
