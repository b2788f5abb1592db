#pragma once

#include <QString>

// The rules of the snippet file chooser, apart from its window.

inline const QString FILE_STATUS_BLANK;
inline const QString FILE_STATUS_NOT_FOUND = QStringLiteral("The specified file does not exist.");
inline const QString FILE_STATUS_FOUND = QStringLiteral("File already exists.");
inline const QString FILE_STATUS_ISDIRECTORY = QStringLiteral("The specified path is a directory.");

// The file status line for the text of the file name box.
QString FileStatusText(const QString& aTypedPath);

// Why Ok cannot take the typed path (empty when it can): no name, or a folder. Whether the file
// exists is not asked: an export may name a new one.
QString ChosenFileProblem(const QString& aTypedPath);

// The path Ok hands on: the one that was checked, without surrounding blanks. A name that ends in a
// blank is a different file on Linux, and importing it would find nothing.
QString ChosenFilename(const QString& aTypedPath);

// The folder the file-open dialog of "Browse..." starts in: the typed folder itself, else the folder
// of the typed path, else aCurrentDirectory.
QString BrowseStartFolder(const QString& aTypedPath, const QString& aCurrentDirectory);

// The folder "Browse Repo..." starts in for the selected repository's folder (aSelected false: none
// is selected).
QString BrowseRepoStartFolder(bool aSelected, const QString& aRepoFolder, const QString& aCurrentDirectory);

// aFolder trimmed, ending in the system's path separator: what "Use Repo Path" puts in the box.
QString FolderWithSeparator(const QString& aFolder);

// What the dialog shows for the selected repository: whether its buttons are enabled and the status
// line.
struct TRepoStatusView {
    bool RepoButtonsEnabled = false;
    bool GitButtonsEnabled = false;
    QString StatusText;
};
TRepoStatusView RepoStatusView(bool aSelected, bool aFolderExists, bool aIsGitRepo);
