// The manager's Export command: the whole library written to a snippet file the user chooses.
#include "gui/StandardDialogsWidgets.h"
#include "manager/SaveAndLockUnit.h"
#include "manager/frmSettingsUnit.h"
#include "store/SnippetsRepositoryUnit.h"

#include <QFileInfo>

void TfrmSettings::btnExportClick() {
    if (!SettingsLoaded())
        return;
    const QString filename = fDialogs.ChooseSnippetFile(
        this, QStringLiteral("Select Snippet File for Export"), fSettings, fSnippetsRepository);
    if (filename.isEmpty())
        return;
    // Another file of the same name may be somebody's only copy of it.
    if (QFileInfo::exists(filename) &&
        !ConfirmYesNo(QStringLiteral("The file already exists. Replace it?\r\n\r\n") + filename,
                      QStringLiteral("Export"), this))
        return;
    const TOperationResult exported = TrySave([&] { return fSnippetsRepository->SaveToFile(filename); });
    if (LockUnlessSaved(*fSnippetsRepository, exported, this))
        ShowStandardMessage(QStringLiteral("Repository successfully exported."), this);
}
