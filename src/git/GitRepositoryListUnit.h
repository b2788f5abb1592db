#pragma once

#include <QString>
#include <QStringList>

// The registered git repositories as the settings keep them: each entry is a display name, "|" and a
// folder. A folder may itself hold "|" (Linux allows it), so an entry splits at its first "|"; the name
// is the part before it and may not hold one.

inline const QString REPO_NAME_WITH_BAR = QStringLiteral("Repository names may not contain \"|\".");

// Splits aEntry into its name and folder, both as stored (not trimmed). False, with both empty, for an
// entry without "|".
bool ParseGitEntry(const QString& aEntry, QString& aName, QString& aDirectory);

QString GitEntry(const QString& aName, const QString& aDirectory);

// Whether an entry that parses has the name aName, letter case aside (the user's locale decides).
bool RepoNameTaken(const QStringList& aEntries, const QString& aName);

// Whether an entry that parses registers the folder aFullPath, both made full paths, letter case aside.
bool RepoFolderRegistered(const QStringList& aEntries, const QString& aFullPath);
