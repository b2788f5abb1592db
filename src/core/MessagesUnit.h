#pragma once

#include <functional>

#include <QString>

// Messages raised by code that has no window of its own (the store's load error, template parse
// errors, git output) go through one replaceable handler: the program shows a message box, tests
// record the texts.
using TMessageHandler = std::function<void(const QString& aMessage)>;

void ShowMessage(const QString& aMessage);

// Installs aHandler and returns the one it replaces. An empty handler restores the default, which
// writes the message to standard error.
TMessageHandler SetMessageHandler(TMessageHandler aHandler);
