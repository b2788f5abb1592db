/*
 * Trims characters at or below U+0020 from both ends of a view or a string by passing
 * IsBlankOrControl to TrimIf.
 */
#include "core/TrimUnit.h"

QStringView TrimBlanks(QStringView aText) {
    return TrimIf(aText, IsBlankOrControl);
}

QString TrimBlanks(const QString& aText) {
    const QStringView trimmed = TrimBlanks(QStringView(aText));
    if (trimmed.size() == aText.size())
        return aText;
    return trimmed.toString();
}
