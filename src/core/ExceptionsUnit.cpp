/*
 * Builds the program's exceptions: the message reaches std::runtime_error as UTF-8 through
 * toStdString.
 */
#include "core/ExceptionsUnit.h"

#include <cstring>

EQuilletException::EQuilletException(const QString& aMessage) : std::runtime_error(aMessage.toStdString()) {}

EOSError::EOSError(const QString& aMessage, int aErrorCode)
    : EQuilletException(aMessage), fErrorCode(aErrorCode) {}

// The text std::strerror gives is read in the local 8-bit encoding.
QString EOSError::SystemErrorText(int aErrorCode) {
    return QString::fromLocal8Bit(std::strerror(aErrorCode));
}
