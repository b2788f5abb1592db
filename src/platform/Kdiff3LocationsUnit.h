#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Where this system keeps KDiff3: the folders it is installed into, searched before PATH, the
// character that separates PATH's pieces and the program's file name.
struct TKdiff3Locations {
    QStringList InstallFolders;
    QChar PathSeparator;
    QString ProgramName;
};

TKdiff3Locations SystemKdiff3Locations();
