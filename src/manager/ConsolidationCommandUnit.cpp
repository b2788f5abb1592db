// The manager's Consolidate command: finds snippets with identical code, lets the user decide pair by
// pair which to keep, then deletes the others after one confirmation and saves once.
#include "gui/StandardDialogsWidgets.h"
#include "manager/DuplicatePairsUnit.h"
#include "manager/SaveAndLockUnit.h"
#include "manager/frmSettingsUnit.h"
#include "store/SnippetsRepositoryUnit.h"

void TfrmSettings::btnConsolidateClick() {
    ConsolidateDuplicateSnippets();
}

void TfrmSettings::ConsolidateDuplicateSnippets() {
    TDuplicatePairWalk walk(ReadAllSnippets(*fSnippetsRepository));
    bool duplicatesFound = false;
    int left = 0;
    int right = 0;
    while (walk.Next(left, right)) {
        duplicatesFound = true;
        const std::optional<TConsolidationSelection> selection =
            fDialogs.ChooseConsolidation(this, walk.At(left), walk.At(right));
        if (selection == csKeepLeft)
            walk.MarkForDeletion(walk.At(right).Name);
        else if (selection == csKeepRight)
            walk.MarkForDeletion(walk.At(left).Name);
    }
    if (!duplicatesFound) {
        ShowStandardMessage(QStringLiteral("No duplicates found."), this);
        return;
    }
    const QStringList& deletions = walk.Deletions();
    if (deletions.isEmpty()) {
        ShowStandardMessage(
            QStringLiteral("Consolidation complete.  No duplicates were selected for removal."), this);
        return;
    }
    QString question = QStringLiteral("The following (") + QString::number(deletions.size()) +
                       QStringLiteral(") snippets will be deleted.  Proceed?\r\n\r\n");
    for (const QString& name : deletions)
        question += name + QStringLiteral("\r\n");
    if (!ConfirmYesNo(question, QStringLiteral("Consolidate Duplicate Snippets"), this)) {
        ShowStandardMessage(QStringLiteral("Consolidation aborted."), this);
        return;
    }
    for (const QString& name : deletions) {
        QString errorMessage;
        if (!fSnippetsRepository->DeleteSnippet(name, errorMessage))
            ShowStandardMessage(errorMessage, this);
    }
    // After a failed save the user has just read why and that the library is locked; a report of
    // a complete consolidation would contradict that.
    if (SaveAndLock(*fSnippetsRepository, this))
        ShowStandardMessage(QStringLiteral("Consolidation complete.  \r\n(") +
                                QString::number(deletions.size()) + QStringLiteral(") duplicates removed."),
                            this);
    ShowSnippets();
}
