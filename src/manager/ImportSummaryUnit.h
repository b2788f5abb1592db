#pragma once

#include "core/CommonTypesUnit.h"

#include <QString>
#include <QStringList>

// The texts the Import command shows around a merge.

// The first aMaxCount of aLines, then "(... plus N more)" when some were left out; every line
// indented by a tab and ended by CR LF.
QString TruncateList(const QStringList& aLines, int aMaxCount);

// The heading of the import preview: whether anything would be added, and whether conflicts will
// ask for a strategy.
QString ImportPreviewHeading(const QStringList& aIncoming, const QStringList& aAdded,
                             const QStringList& aConflicts);

// The report after a merge: its counts, each name list shortened to 20 names.
QString MergeSummaryText(const TMergeResult& aResult, const QStringList& aAdded, const QStringList& aReplaced,
                         const QStringList& aSkipped);
