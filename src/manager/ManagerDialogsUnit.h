#pragma once

#include "core/SnippetUnit.h"

#include <functional>
#include <memory>
#include <optional>

#include <QString>

class ISettings;
class ISnippetsRepository;
class QWidget;

enum TConsolidationSelection : quint8 { csKeepBoth, csKeepLeft, csKeepRight };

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
};

TManagerDialogs RealManagerDialogs();
