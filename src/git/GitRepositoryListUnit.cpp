/*
 * Reads and writes the "name|folder" entries of the repository list and answers whether a name or
 * a folder is already registered. Both checks compare in lower case as the system locale lowers
 * letters.
 */
#include "git/GitRepositoryListUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

bool ParseGitEntry(const QString& aEntry, QString& aName, QString& aDirectory) {
    aName.clear();
    aDirectory.clear();
    // Only the first bar splits: "Work|/srv/a|b" gives the name "Work" and the folder "/srv/a|b".
    const qsizetype bar = aEntry.indexOf(u'|');
    if (bar < 0)
        return false;
    aName = aEntry.left(bar);
    aDirectory = aEntry.mid(bar + 1);
    return true;
}

QString GitEntry(const QString& aName, const QString& aDirectory) {
    return aName + u'|' + aDirectory;
}

bool RepoNameTaken(const QStringList& aEntries, const QString& aName) {
    const QLocale locale = QLocale::system();
    const QString wanted = locale.toLower(aName);
    QString name;
    QString directory;
    for (const QString& entry : aEntries)
        if (ParseGitEntry(entry, name, directory) && locale.toLower(name) == wanted)
            return true;
    return false;
}

bool RepoFolderRegistered(const QStringList& aEntries, const QString& aFullPath) {
    const QLocale locale = QLocale::system();
    const QString wanted = locale.toLower(QDir::cleanPath(aFullPath));
    QString name;
    QString directory;
    for (const QString& entry : aEntries)
        if (ParseGitEntry(entry, name, directory) && !directory.isEmpty() &&
            locale.toLower(QDir::cleanPath(QFileInfo(directory).absoluteFilePath())) == wanted)
            return true;
    return false;
}
