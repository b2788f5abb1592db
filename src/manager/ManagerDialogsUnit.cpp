/*
 * Fills a TManagerDialogs with lambdas that each build a real form, centre it over the owner, run
 * it modally and turn its result into the plain value the manager's commands expect. Every form
 * but one lives on the stack for a single call. The conflict dialog is kept alive by the function
 * OpenConflictDialog returns, so one import run reuses one window for all its conflicts.
 */
#include "manager/ManagerDialogsUnit.h"

#include "git/frmAboutUnit.h"
#include "git/frmBrowseForSnippetFileUnit.h"
#include "gui/FormHelpersUnit.h"
#include "manager/frmConsolidateUnit.h"
#include "manager/frmEditUnit.h"
#include "manager/frmMergeStrategySelectUnit.h"
#include "manager/frmMergeSummaryUnit.h"
#include "manager/frmResolveConflictUnit.h"

#include <memory>

TManagerDialogs RealManagerDialogs() {
    TManagerDialogs dialogs;
    // aCode is written only on Accepted, so after a cancel the caller's text is left as it was.
    dialogs.EditCode = [](QWidget* aOwner, const QString& aName, QString& aCode) {
        TfrmEdit dialog;
        dialog.SetCode(aCode);
        dialog.SetHeading(QStringLiteral("Editing [") + aName + QStringLiteral("]"));
        CenterChildForm(aOwner, &dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        aCode = dialog.Code();
        return true;
    };
    dialogs.ChooseConsolidation = [](QWidget* aOwner, const TSnippet& aLeft,
                                     const TSnippet& aRight) -> std::optional<TConsolidationSelection> {
        TfrmConsolidate dialog;
        dialog.SetLeftSnippet(aLeft);
        dialog.SetRightSnippet(aRight);
        CenterChildForm(aOwner, &dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The dialog is still alive on the stack, so its selection can be read after exec returns.
        return dialog.Selection();
    };
    dialogs.ChooseSnippetFile = [](QWidget* aOwner, const QString& aCaption,
                                   const std::shared_ptr<ISettings>& aSettings,
                                   const std::shared_ptr<ISnippetsRepository>& aSnippetsRepository) {
        TfrmBrowseForSnippetFile dialog(aOwner, aSettings, aSnippetsRepository);
        CenterChildForm(aOwner, &dialog);
        dialog.setWindowTitle(aCaption);
        // Any result other than Accepted gives an empty name, which is how the caller learns the
        // user cancelled.
        return dialog.exec() == QDialog::Accepted ? dialog.GetFilename() : QString();
    };
    dialogs.ShowAbout = [](QWidget* aOwner, const QString& aAppName, const QString& aAppVersion,
                           const QString& aDataDirectory, const QString& aDataFilename,
                           const QString& aExePath) {
        TfrmAbout dialog(aOwner);
        dialog.SetDetails(aAppName, aAppVersion, aDataDirectory, aDataFilename, aExePath);
        CenterChildForm(aOwner, &dialog);
        // The About dialog's result is ignored, because this function returns nothing.
        dialog.exec();
    };
    dialogs.PreviewImport = [](QWidget* aOwner, const TImportPreview& aPreview) {
        TfrmMergeSummary dialog;
        CenterChildForm(aOwner, &dialog);
        dialog.SetDetails(aPreview.Title, aPreview.Caption, aPreview.Filename, aPreview.Existing,
                          aPreview.Incoming, aPreview.Added, aPreview.Conflicted, aPreview.Skipped,
                          aPreview.Replaced);
        // Only Accepted counts as going ahead with the import.
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.ChooseMergeStrategy = [](QWidget* aOwner) -> std::optional<TMergeStrategy> {
        TfrmMergeStrategySelect dialog;
        CenterChildForm(aOwner, &dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.ConflictBehavior();
    };
    dialogs.OpenConflictDialog = [](QWidget* aOwner) -> TResolveConflictFunc {
        // The returned function holds a shared_ptr to the dialog, so the dialog lives as long as
        // any copy of that function and is destroyed with the last copy.
        auto dialog = std::make_shared<TfrmResolveConflict>();
        // The dialog is centred once, when it is created. Later conflicts do not centre it again,
        // so a window the user moved stays where they put it.
        CenterChildForm(aOwner, dialog.get());
        return [dialog](const TImportConflict& aConflict) {
            // Reset runs first because the same dialog serves every conflict, and the previous
            // conflict's state must not carry over.
            dialog->Reset();
            dialog->SetMineName(aConflict.MineName);
            dialog->SetMineCode(aConflict.MineCode);
            dialog->SetTheirsName(aConflict.TheirsName);
            dialog->SetTheirsCode(aConflict.TheirsCode);
            // ExistingNames() returns a reference, so the library's current names are assigned
            // into the dialog directly.
            dialog->ExistingNames() = aConflict.ExistingNames;
            // Closing it answers too: with the option it holds, never one that Ok would refuse.
            dialog->exec();
            return dialog->PromptResult();
        };
    };
    return dialogs;
}
