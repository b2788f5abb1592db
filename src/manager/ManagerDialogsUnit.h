#pragma once

#include "core/CommonTypesUnit.h"
#include "core/SnippetUnit.h"

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

class ISettings;
class ISnippetsRepository;
class QWidget;

enum TConsolidationSelection : quint8 { csKeepBoth, csKeepLeft, csKeepRight };

// What the import preview shows.
struct TImportPreview {
    QString Title;
    QString Caption; // the heading
    QString Filename;
    QStringList Existing;
    QStringList Incoming;
    QStringList Added;
    QStringList Conflicted;
    QStringList Skipped;
    QStringList Replaced;
};

// One conflict of an import as the conflict dialog is given it.
struct TImportConflict {
    QString MineName;
    QString MineCode;
    QString TheirsName;
    QString TheirsCode;
    QStringList ExistingNames; // the library's names as they stand now
};

// The conflict dialog of one import run: asked once per conflict, the same dialog each time, so that
// its size and place stay as the user left them.
using TResolveConflictFunc = std::function<TPromptResult(const TImportConflict& aConflict)>;

// The manager's own dialogs, as its commands reach them. Each function shows its dialog centred over
// aOwner, modally, and returns what the user decided; the defaults are the real dialogs, and tests
// put their own answers in place so that a command's whole flow runs without a window.
struct TManagerDialogs {
    // The code editor, opened on aCode for the snippet aName. True when confirmed; aCode then holds
    // the edited text with CR LF line breaks.
    std::function<bool(QWidget* aOwner, const QString& aName, QString& aCode)> EditCode;

    // One pair of identical snippets. Empty when the dialog was closed without Ok.
    std::function<std::optional<TConsolidationSelection>(QWidget* aOwner, const TSnippet& aLeft,
                                                         const TSnippet& aRight)>
        ChooseConsolidation;

    // The snippet file chooser with aCaption, listing the data folder and aSettings' repositories. The
    // chosen file, or empty when the user cancelled.
    std::function<QString(QWidget* aOwner, const QString& aCaption,
                          const std::shared_ptr<ISettings>& aSettings,
                          const std::shared_ptr<ISnippetsRepository>& aSnippetsRepository)>
        ChooseSnippetFile;

    // The About dialog with the program's name and version and the three paths.
    std::function<void(QWidget* aOwner, const QString& aAppName, const QString& aAppVersion,
                       const QString& aDataDirectory, const QString& aDataFilename, const QString& aExePath)>
        ShowAbout;

    // The import preview. True when the user proceeds.
    std::function<bool(QWidget* aOwner, const TImportPreview& aPreview)> PreviewImport;

    // The merge strategy. Empty when cancelled; msUnspecified when confirmed without one.
    std::function<std::optional<TMergeStrategy>(QWidget* aOwner)> ChooseMergeStrategy;

    // Creates the conflict dialog for one import run.
    std::function<TResolveConflictFunc(QWidget* aOwner)> OpenConflictDialog;
};

TManagerDialogs RealManagerDialogs();
