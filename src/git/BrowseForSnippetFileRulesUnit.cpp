/*
 * Rules of the snippet file chooser, kept apart from its window. The path functions trim the typed
 * text with TrimBlanks and ask QFileInfo about it. RepoStatusView turns three flags into button
 * states and a status line. No state is kept between calls.
 */
#include "git/BrowseForSnippetFileRulesUnit.h"

#include "core/TrimUnit.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A text names an existing folder once its surrounding blanks are gone.
bool IsExistingFolder(const QString& aText) {
    const QString path = TrimBlanks(aText);
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString FileStatusText(const QString& aTypedPath) {
    const QString path = TrimBlanks(aTypedPath);
    if (path.isEmpty())
        return FILE_STATUS_BLANK;
    const QFileInfo file(path);
    // Folders are tested before existence because a folder also exists, so a folder gets the
    // directory status rather than "File already exists.".
    if (file.isDir())
        return FILE_STATUS_ISDIRECTORY;
    if (file.exists())
        return FILE_STATUS_FOUND;
    return FILE_STATUS_NOT_FOUND;
}

QString ChosenFileProblem(const QString& aTypedPath) {
    const QString path = TrimBlanks(aTypedPath);
    QString problem;
    if (path.isEmpty())
        problem = QStringLiteral("No filename has been specified.");
    // An empty path is never an existing folder, so this never overwrites the "No filename"
    // problem.
    if (IsExistingFolder(path))
        problem = QStringLiteral("The specified path is a directory.");
    return problem;
}

QString ChosenFilename(const QString& aTypedPath) {
    return TrimBlanks(aTypedPath);
}

QString BrowseStartFolder(const QString& aTypedPath, const QString& aCurrentDirectory) {
    QString parent = aCurrentDirectory;
    if (!TrimBlanks(aTypedPath).isEmpty()) {
        // The folder part of the untrimmed path: "docs/a.txt" gives "docs", a bare "a.txt" gives
        // ".". A folder part that is not a directory is dropped, leaving aCurrentDirectory as the
        // fallback.
        const QString folder = QFileInfo(aTypedPath).path();
        parent = QFileInfo(folder).isDir() ? folder : QString();
    }
    if (IsExistingFolder(aTypedPath))
        return aTypedPath;
    if (IsExistingFolder(parent))
        return parent;
    return aCurrentDirectory;
}

QString BrowseRepoStartFolder(bool aSelected, const QString& aRepoFolder, const QString& aCurrentDirectory) {
    const QString candidate = aSelected ? aRepoFolder : aCurrentDirectory;
    const QString trimmed = TrimBlanks(candidate);
    // For an existing path, parent is its containing folder. For a missing one, parent is the
    // candidate itself, which IsExistingFolder rejects twice, so aCurrentDirectory is returned.
    const QString parent =
        !trimmed.isEmpty() && QFileInfo::exists(trimmed) ? QFileInfo(candidate).path() : candidate;
    if (IsExistingFolder(candidate))
        return candidate;
    if (IsExistingFolder(parent))
        return parent;
    return aCurrentDirectory;
}

QString FolderWithSeparator(const QString& aFolder) {
    QString folder = TrimBlanks(aFolder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

TRepoStatusView RepoStatusView(bool aSelected, bool aFolderExists, bool aIsGitRepo) {
    TRepoStatusView view;
    view.RepoButtonsEnabled = aSelected && aFolderExists;
    view.GitButtonsEnabled = aSelected && aIsGitRepo;
    // A missing folder is reported before the git check. An existing folder that is no repository
    // leaves the status line empty.
    if (!aFolderExists)
        view.StatusText = QStringLiteral("Directory does not exist!");
    else if (aIsGitRepo)
        view.StatusText = QStringLiteral("This is a Git repo.");
    return view;
}
