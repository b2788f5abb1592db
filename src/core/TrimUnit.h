#pragma once

#include <QString>
#include <QStringView>

// aText without the characters at either end for which aIsBlank holds.
template <class TPredicate> QStringView TrimIf(QStringView aText, TPredicate aIsBlank) {
    qsizetype begin = 0;
    qsizetype end = aText.size();
    while (begin < end && aIsBlank(aText[begin]))
        ++begin;
    while (end > begin && aIsBlank(aText[end - 1]))
        --end;
    return aText.sliced(begin, end - begin);
}

// The program's one notion of surrounding blanks, used for names, paths and typed text alike: every
// character at or below U+0020 is removed from both ends. Unlike QString::trimmed() this removes
// control characters and keeps non-ASCII spaces (a no-break space is part of a name).
inline bool IsBlankOrControl(QChar aChar) {
    return aChar.unicode() <= 0x20;
}

QStringView TrimBlanks(QStringView aText);
// A string with nothing to trim, the common case, shares its data instead of copying it.
QString TrimBlanks(const QString& aText);
