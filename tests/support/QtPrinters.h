#pragma once

#include <ostream>

#include <QString>

// Shows QString values as text in GoogleTest's failure output instead of as lists of bytes.
inline void PrintTo(const QString& aText, std::ostream* aStream) {
    *aStream << '"' << aText.toUtf8().toStdString() << '"';
}
