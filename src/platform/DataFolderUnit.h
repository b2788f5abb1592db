#pragma once

#include <QString>

// The user's roaming application-data folder: $XDG_DATA_HOME, else ~/.local/share on Linux, the
// roaming AppData folder on Windows. Empty when it cannot be determined.
QString RoamingAppDataFolder();

// RoamingAppDataFolder() joined with "Quillet"; when there is no such folder, the bare relative
// name "Quillet", resolved later against the current directory.
QString QuilletDataFolder();

// aFolder and aName joined with the system's native separator.
QString JoinPath(const QString& aFolder, const QString& aName);
