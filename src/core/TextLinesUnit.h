#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

// The lines of aText as every text list of the program sees them: CR LF, a lone LF and a lone CR
// each end a line; a last line without a break still counts, and the break after the last line
// starts no further line. The views point into aText.
QList<QStringView> SplitLines(QStringView aText);

// SplitLines as owned strings.
QStringList SplitLinesToList(QStringView aText);
