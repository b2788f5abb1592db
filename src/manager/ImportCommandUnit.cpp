// The manager's Import command: a preview of what a snippet file would change, a strategy for the
// snippets both sides hold with different code, a decision per conflict when the user wants to be
// asked, a summary, and then the merged library is saved, or thrown away by reloading it from disk.
#include "gui/StandardDialogsWidgets.h"
#include "manager/ImportSummaryUnit.h"
#include "manager/SaveAndLockUnit.h"
#include "manager/frmSettingsUnit.h"
#include "platform/TextFileUnit.h"
#include "store/SnippetsRepositoryUnit.h"

#include <exception>

#include <QFileInfo>

void TfrmSettings::btnImportClick() {
    if (!SettingsLoaded())
        return;
    const QString filename = fDialogs.ChooseSnippetFile(
        this, QStringLiteral("Select Snippet File for Import"), fSettings, fSnippetsRepository);
    if (filename.isEmpty())
        return;
    if (!QFileInfo::exists(filename)) {
        ShowStandardMessage(QStringLiteral("File not found (") + filename + QStringLiteral(")"), this);
        return;
    }
    ImportFile(filename);
    ShowSnippets();
}

void TfrmSettings::ImportFile(const QString& aFilename) {
    QStringList existing;
    QStringList incoming;
    QStringList added;
    QStringList skipped;
    QStringList conflicts;
    QStringList replaced;
    fSnippetsRepository->GetAllSnippetNames(existing);
    const TOperationResult preview =
        fSnippetsRepository->GenerateImportPreview(aFilename, incoming, skipped, added, conflicts);
    if (!preview.Successful) {
        ShowStandardMessage(preview.ErrorMessage, this);
        return;
    }
    const TImportPreview details{QStringLiteral("Import Preview"),
                                 ImportPreviewHeading(incoming, added, conflicts),
                                 aFilename,
                                 existing,
                                 incoming,
                                 added,
                                 conflicts,
                                 skipped,
                                 replaced};
    if (!fDialogs.PreviewImport(this, details))
        return;

    TMergeStrategy strategy = msSkip;
    if (!conflicts.isEmpty()) {
        const std::optional<TMergeStrategy> chosen = fDialogs.ChooseMergeStrategy(this);
        if (!chosen)
            return;
        if (*chosen == msUnspecified) {
            ShowStandardMessage(QStringLiteral("Error - no conflict resolution behavior specified."), this);
            return;
        }
        strategy = *chosen;
    }

    // Only a merge that asks has conflicts to show.
    TConflictPromptFunc prompt;
    if (strategy == msPrompt)
        prompt = [this, resolve = fDialogs.OpenConflictDialog(this)](
                     const QString&, const QString& aMineName, const QString& aMineCode,
                     const QString& aTheirsName, const QString& aTheirsCode) {
            TImportConflict conflict{aMineName, aMineCode, aTheirsName, aTheirsCode, QStringList()};
            fSnippetsRepository->GetAllSnippetNames(conflict.ExistingNames);
            return resolve(conflict);
        };
    TMergeResult result;
    try {
        result = fSnippetsRepository->MergeFromFile(aFilename, strategy, prompt, skipped, replaced, added);
    } catch (...) {
        // A merge that stopped half-way must never reach the disk through a later save.
        ReloadLibrary();
        throw;
    }
    if (!result.Successful) {
        ShowStandardMessage(QStringLiteral("Error:\r\n\r\n") + result.ErrorMessage, this);
        return;
    }

    const QString summary = MergeSummaryText(result, added, replaced, skipped);
    bool save = true;
    if (strategy == msPrompt)
        save = ConfirmYesNo(summary, QStringLiteral("Save Merge Results?"), this);
    else
        ShowStandardMessage(summary, this);
    if (save)
        SaveAndLock(*fSnippetsRepository, this);
    else
        ReloadLibrary();
}

void TfrmSettings::ReloadLibrary() {
    QString errorMessage;
    bool loaded = false;
    try {
        loaded = fSnippetsRepository->Load(errorMessage);
    } catch (const std::exception& e) {
        // Without a data file the library is empty on disk, and the failed load has emptied it.
        if (!PathIsTaken(fSnippetsRepository->LocationText()))
            return;
        errorMessage = QString::fromUtf8(e.what());
    }
    // The library in memory is no longer the one on disk: it must never be saved over it.
    if (!loaded)
        LockUnlessSaved(*fSnippetsRepository,
                        TOperationResult{false, QStringLiteral("Error loading data - ") + errorMessage},
                        this);
}
