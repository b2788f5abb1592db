#include "platform/DataFolderUnit.h"

#include <QDir>
#include <QStandardPaths>

QString RoamingAppDataFolder() {
#ifdef Q_OS_WIN
    // GenericDataLocation is the roaming AppData folder on Windows.
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
#else
    // Read by hand rather than through QStandardPaths, which falls back to a guess (or warns) where
    // the variables are missing; a relative XDG_DATA_HOME is invalid and ignored.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::toNativeSeparators(QDir::cleanPath(xdg));
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return QString();
    return QDir::toNativeSeparators(QDir::cleanPath(home + QStringLiteral("/.local/share")));
#endif
}

QString JoinPath(const QString& aFolder, const QString& aName) {
    if (aFolder.isEmpty())
        return aName;
    if (aFolder.endsWith(QDir::separator()))
        return aFolder + aName;
    return aFolder + QDir::separator() + aName;
}

QString QuilletDataFolder() {
    return JoinPath(RoamingAppDataFolder(), QStringLiteral("Quillet"));
}
