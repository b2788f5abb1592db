/*
 * Lays out the import preview list as three sections, Importing, Conflicted and Skipping, each a
 * count heading followed by its names. It then maps a row index back to its section through the
 * stored counts fAdded, fConflicted and fSkipped, which decide the row's colour and indent.
 * Classification is correct only when those counts match the lists Rows was given.
 */
#include "manager/MergeSummaryRowsUnit.h"

QStringList TMergeSummaryRows::Rows(const QStringList& aAdded, const QStringList& aConflicted,
                                    const QStringList& aSkipped) {
    QStringList rows;
    // The extra 3 is for the section headings.
    rows.reserve(aAdded.size() + aConflicted.size() + aSkipped.size() + 3);
    rows << QStringLiteral("Importing: ") + QString::number(aAdded.size()) << aAdded;
    rows << QStringLiteral("Conflicted: ") + QString::number(aConflicted.size()) << aConflicted;
    rows << QStringLiteral("Skipping: ") + QString::number(aSkipped.size()) << aSkipped;
    return rows;
}

void TMergeSummaryRows::ClassifyLine(int aIndex, bool& isExisting, bool& isHeading, bool& isImporting,
                                     bool& isConflicting, bool& isSkipping) const {
    const int importingHeading = 0;
    // For example, with fAdded 2, fConflicted 1 and fSkipped 3, the headings are at rows 0, 3 and
    // 5. Rows 1–2 are importing, row 4 is conflicting and rows 6–8 are skipping, and row 9 or
    // beyond falls in no section.
    const int conflictsHeading = fAdded + 1;
    const int skippingHeading = fAdded + fConflicted + 2;
    isHeading = aIndex == importingHeading || aIndex == conflictsHeading || aIndex == skippingHeading;
    // isExisting is always false, since this layout has no row for existing snippets.
    isExisting = false;
    isImporting = importingHeading < aIndex && aIndex < conflictsHeading;
    isConflicting = conflictsHeading < aIndex && aIndex < skippingHeading;
    // The upper bound is inclusive so that the last skipped name, at skippingHeading + fSkipped,
    // still counts.
    isSkipping = skippingHeading < aIndex && aIndex <= skippingHeading + fSkipped;
}

bool TMergeSummaryRows::IsHeadingRow(int aIndex) const {
    bool existing, heading, importing, conflicting, skipping;
    ClassifyLine(aIndex, existing, heading, importing, conflicting, skipping);
    return heading;
}

bool TMergeSummaryRows::IsImportingRow(int aIndex) const {
    bool existing, heading, importing, conflicting, skipping;
    ClassifyLine(aIndex, existing, heading, importing, conflicting, skipping);
    return importing;
}

bool TMergeSummaryRows::IsConflictingRow(int aIndex) const {
    bool existing, heading, importing, conflicting, skipping;
    ClassifyLine(aIndex, existing, heading, importing, conflicting, skipping);
    return conflicting;
}

bool TMergeSummaryRows::IsSkippingRow(int aIndex) const {
    bool existing, heading, importing, conflicting, skipping;
    ClassifyLine(aIndex, existing, heading, importing, conflicting, skipping);
    return skipping;
}

// The checks run in order, and an index outside every section falls through to the final colour.
QColor TMergeSummaryRows::GetTextColor(int aIndex) const {
    if (IsImportingRow(aIndex))
        return QColor(0, 128, 0);
    if (IsConflictingRow(aIndex))
        return QColor(255, 0, 0);
    if (IsSkippingRow(aIndex))
        return QColor(128, 128, 128);
    if (IsHeadingRow(aIndex))
        return QColor(0, 0, 0);
    return QColor(128, 0, 128);
}

int TMergeSummaryRows::GetTextIndent(int aIndex) const {
    // Headings sit flush left, while every other row, including one past the end, is indented 25.
    return IsHeadingRow(aIndex) ? 0 : 25;
}
