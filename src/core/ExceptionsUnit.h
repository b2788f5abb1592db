#pragma once

#include <stdexcept>

#include <QString>

// The program's own exception: programming errors and output it does not expect.
// what() is the message text as the user sees it, in UTF-8.
class EQuilletException : public std::runtime_error {
public:
    explicit EQuilletException(const QString& aMessage);
    QString Message() const { return QString::fromUtf8(what()); }
};

// A failure reported by the operating system (a file that cannot be read or written, a program
// that cannot be started). The message carries the system's own text and what it concerned.
class EOSError : public EQuilletException {
public:
    EOSError(const QString& aMessage, int aErrorCode = 0);
    int ErrorCode() const { return fErrorCode; }

    // The system's text for errno value aErrorCode.
    static QString SystemErrorText(int aErrorCode);

private:
    int fErrorCode;
};
