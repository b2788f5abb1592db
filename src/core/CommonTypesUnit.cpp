#include "core/CommonTypesUnit.h"

QString Copy0(const QString& aInputString, int aZeroBasedIndex, int aSize) {
    const qsizetype length = aInputString.size();
    const qsizetype start = aZeroBasedIndex < 0 ? 0 : aZeroBasedIndex;
    if (aSize < 0 || start >= length)
        return QString();
    // Computed in qsizetype so that no start, however large, can overflow.
    const qsizetype available = length - start;
    return aInputString.mid(start, aSize < available ? aSize : available);
}
