/*
 * Picks, at compile time, where this build looks for KDiff3.
 */
#include "platform/Kdiff3LocationsUnit.h"

TKdiff3Locations SystemKdiff3Locations() {
#ifdef Q_OS_WIN
    // Folders come in search order, both tried before PATH, which Windows separates with ';'.
    return TKdiff3Locations{
        {QStringLiteral("C:\\Program Files\\kdiff3"), QStringLiteral("C:\\Program Files (x86)\\kdiff3")},
        QChar(u';'),
        QStringLiteral("kdiff3.exe")};
#else
    return TKdiff3Locations{{QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")},
                            QChar(u':'),
                            QStringLiteral("kdiff3")};
#endif
}
