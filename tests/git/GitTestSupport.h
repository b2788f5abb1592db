#pragma once

#include <ostream>

#include <QString>

// Readable strings in failure messages of the git tests.
inline void PrintTo(const QString& aString, std::ostream* aStream) {
    *aStream << '"' << aString.toStdString() << '"';
}
