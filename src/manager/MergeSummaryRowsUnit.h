#pragma once

#include <QColor>
#include <QStringList>

// The rows of the import preview's list: a heading over the names that would be imported, one over
// the conflicting names and one over the skipped names. A, C and S are the sizes of the three lists.
class TMergeSummaryRows {
public:
    TMergeSummaryRows() = default;
    TMergeSummaryRows(int aAdded, int aConflicted, int aSkipped)
        : fAdded(aAdded), fConflicted(aConflicted), fSkipped(aSkipped) {}

    // The texts of every row, headings with their counts.
    static QStringList Rows(const QStringList& aAdded, const QStringList& aConflicted,
                            const QStringList& aSkipped);

    void ClassifyLine(int aIndex, bool& isExisting, bool& isHeading, bool& isImporting, bool& isConflicting,
                      bool& isSkipping) const;
    bool IsHeadingRow(int aIndex) const;
    bool IsImportingRow(int aIndex) const;
    bool IsConflictingRow(int aIndex) const;
    bool IsSkippingRow(int aIndex) const;

    // Green importing, red conflicting, grey skipping, black headings (drawn bold), purple otherwise.
    QColor GetTextColor(int aIndex) const;
    // Names sit 25 pixels in from their headings.
    int GetTextIndent(int aIndex) const;

private:
    int fAdded = 0;
    int fConflicted = 0;
    int fSkipped = 0;
};
