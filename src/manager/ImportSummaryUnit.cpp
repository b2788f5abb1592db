/*
 * Builds the CR LF texts of an import: a preview heading chosen from three name lists, and the
 * report after a merge. The report takes its counts from TMergeResult and lists at most
 * LISTED_NAMES names under each of Added, Replaced and Skipped, using TruncateList.
 */
#include "manager/ImportSummaryUnit.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
// The most names any one section of MergeSummaryText lists before the rest are summed up as "plus
// N more".
constexpr int LISTED_NAMES = 20;

// A count line, then the names (when there are any) followed by an empty line.
QString CountWithNames(const QString& aCaption, int aCount, const QStringList& aNames) {
    QString text = aCaption + QString::number(aCount) + CRLF;
    if (!aNames.isEmpty())
        text += TruncateList(aNames, LISTED_NAMES) + CRLF;
    return text;
}

} // namespace

QString TruncateList(const QStringList& aLines, int aMaxCount) {
    // A negative aMaxCount counts as 0, so every line goes into the "more" note. For example, 25
    // names with a maximum of 20 give 20 tab-indented names, then "(... plus 5 more)".
    const qsizetype shown = std::min<qsizetype>(aLines.size(), std::max(aMaxCount, 0));
    QString text;
    for (qsizetype i = 0; i < shown; ++i)
        text += u'\t' + aLines.at(i) + CRLF;
    // The note appears only when lines were left out, so an empty list gives an empty text.
    if (aLines.size() > shown)
        text += QStringLiteral("\t(... plus ") + QString::number(aLines.size() - shown) +
                QStringLiteral(" more)") + CRLF;
    return text;
}

QString ImportPreviewHeading(const QStringList& aIncoming, const QStringList& aAdded,
                             const QStringList& aConflicts) {
    // This is checked before conflicts, so an import with conflicts but no added names still
    // reports that there is nothing to import.
    if (aIncoming.isEmpty() || aAdded.isEmpty())
        return QStringLiteral("There are no new snippets to import from this file.");
    if (!aConflicts.isEmpty())
        return QStringLiteral(
            "The import file has conflicts.  You will be prompted \r\nto choose a method to "
            "resolve them.");
    return QStringLiteral("Here is a quick look at what will be imported.");
}

QString MergeSummaryText(const TMergeResult& aResult, const QStringList& aAdded, const QStringList& aReplaced,
                         const QStringList& aSkipped) {
    // The numbers come from aResult and not from the sizes of the lists, so a count line and the
    // names listed under it are independent inputs.
    return QStringLiteral("Merge completed  successfully.") + CRLF + CRLF + QStringLiteral("Summary:") +
           CRLF + QStringLiteral("---- ---- ---- ---- ") + CRLF + QStringLiteral("Existing: ") +
           QString::number(aResult.ExistingCount) + CRLF + QStringLiteral("Incoming: ") +
           QString::number(aResult.IncomingCount) + CRLF +
           CountWithNames(QStringLiteral("Added: "), aResult.NewCount, aAdded) +
           CountWithNames(QStringLiteral("Replaced: "), aResult.ReplacedCount, aReplaced) +
           CountWithNames(QStringLiteral("Skipped: "), aResult.SkippedCount, aSkipped);
}
