#pragma once

#include <QString>
#include <QStringList>

// The help texts of the two search windows (F1) share their opening and the list of search prefixes.

// "---- Search Help ---- ", the "/" key, an empty line.
QStringList SearchHelpOpeningLines();

// What a first character of the query does, from "\tPrefix your search..." to the line after FUZZY.
QStringList SearchPrefixHelpLines();

// aLines as one text, each line followed by CR LF.
QString HelpText(const QStringList& aLines);
