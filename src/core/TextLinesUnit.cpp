/*
 * Splits text at CR, LF or CR LF in a single forward scan and returns views into that text.
 * SplitLinesToList copies those views into owned strings.
 */
#include "core/TextLinesUnit.h"

QList<QStringView> SplitLines(QStringView aText) {
    QList<QStringView> lines;
    const qsizetype n = aText.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = aText.at(i);
        if (ch != u'\r' && ch != u'\n')
            continue;
        lines.append(aText.sliced(start, i - start));
        // CR LF is one break, so "a\r\nb" gives the lines "a" and "b", with no empty line between
        // them.
        if (ch == u'\r' && i + 1 < n && aText.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(aText.sliced(start));
    return lines;
}

QStringList SplitLinesToList(QStringView aText) {
    QStringList lines;
    for (const QStringView line : SplitLines(aText))
        lines.append(line.toString());
    return lines;
}
