#pragma once

#include "core/MessagesUnit.h"

#include <QStringList>

// Records every ShowMessage text for as long as it lives, then puts the previous handler back.
class TMessageRecorder {
public:
    TMessageRecorder();
    ~TMessageRecorder();
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;

    const QStringList& Messages() const { return fMessages; }
    void Clear() { fMessages.clear(); }

private:
    QStringList fMessages;
    TMessageHandler fPrevious;
};
