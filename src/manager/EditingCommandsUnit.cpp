// The manager's single-snippet commands: New, Edit, Rename, Duplicate and Delete. Each asks for what
// it needs, changes the library through the store and saves it at once.
#include "gui/StandardDialogsWidgets.h"
#include "manager/SaveAndLockUnit.h"
#include "manager/SnippetNamesUnit.h"
#include "manager/frmSettingsUnit.h"
#include "store/SnippetsRepositoryUnit.h"

#include <QListView>
#include <QStringListModel>

namespace {

// Shown by Edit and Rename when no row is selected; Duplicate has its own wording.
const QString NO_SELECTION = QStringLiteral("No snippet is selected.");

// For "foo" this gives "A snippet already exists with the name (foo).".
QString ExistsWithName(const QString& aName) {
    return QStringLiteral("A snippet already exists with the name (") + aName + QStringLiteral(").");
}

} // namespace

void TfrmSettings::btnNewClick() {
    QString name;
    // The name starts empty; Cancel leaves the library unchanged.
    if (!InputText(QStringLiteral("New Snippet"), QStringLiteral("Enter a name for this snippet:"), name,
                   this))
        return;
    // A taken name is rejected before the space check, so it gets the "exists" message even if it
    // holds a space.
    if (SnippetNameTaken(*fSnippetsRepository, name)) {
        ShowStandardMessage(ExistsWithName(name), this);
        return;
    }
    if (name.contains(u' ')) {
        ShowStandardMessage(QStringLiteral("Snippet names may not contain spaces."), this);
        return;
    }
    QString errorMessage;
    // The new snippet starts with empty code, filled in by the editor opened below.
    if (!fSnippetsRepository->AddSnippet(name, QString(), errorMessage)) {
        ShowStandardMessage(errorMessage, this);
        return;
    }
    QStringList names;
    fSnippetsRepository->GetAllSnippetNames(names);
    // The list is refilled from the store first, so that the new row exists when it is selected.
    fNamesModel->setStringList(names);
    // The store holds the name normalised (lower-case ASCII, no surrounding blanks): that is the
    // row to open the editor on.
    SelectRowNamed(StoredSnippetName(*fSnippetsRepository, name));
    SetCode(QString());

    // The new snippet is saved before the editor opens, so it stays on disk even if editing is
    // cancelled. After a failed save the editor does not open.
    const TOperationResult saved = TrySave([this] { return fSnippetsRepository->Save(); });
    if (!saved.Successful) {
        ShowStandardMessage(QStringLiteral("Error saving data - ") + saved.ErrorMessage, this);
        return;
    }
    // EditSelectedSnippet returns false on a cancelled edit as well as on a failed store change,
    // and both show this message.
    if (!EditSelectedSnippet())
        ShowStandardMessage(QStringLiteral("Edit failed."), this);
}

void TfrmSettings::btnEditClick() {
    EditSelectedSnippet();
}

bool TfrmSettings::EditSelectedSnippet() {
    // A negative index means no row is selected.
    if (GetSelectedSnippetIndex() < 0) {
        ShowStandardMessage(NO_SELECTION, this);
        return false;
    }
    const QString name = GetSelectedSnippetName();
    QString code = fSnippetsRepository->GetSnippet(name).Code;
    // A cancelled editor returns here, before any change and without refreshing the list.
    if (!fDialogs.EditCode(this, name, code))
        return false;
    bool result = false;
    QString errorMessage;
    if (!fSnippetsRepository->SetSnippet(name, code, errorMessage)) {
        ShowStandardMessage(errorMessage, this);
    } else {
        // The result of SaveAndLock does not change the return value: true means the store took
        // the new code.
        SaveAndLock(*fSnippetsRepository, this);
        result = true;
    }
    // The list is refreshed both after a stored change and after a store error.
    ShowSnippets();
    return result;
}

void TfrmSettings::btnRenameClick() {
    if (GetSelectedSnippetIndex() < 0) {
        ShowStandardMessage(NO_SELECTION, this);
        return;
    }
    const QString currentName = GetSelectedSnippetName();
    // The prompt starts with the current name, for the user to edit.
    QString newName = currentName;
    if (!InputText(QStringLiteral("Rename snippet: ") + currentName, QStringLiteral("New name:"), newName,
                   this))
        return;
    if (SnippetNameTaken(*fSnippetsRepository, newName)) {
        ShowStandardMessage(QStringLiteral("A snippet with that name already exists (") + newName +
                                QStringLiteral(")."),
                            this);
        return;
    }
    // The visible row shows the new name first; once the rename succeeds, ShowSnippets refills the
    // list from the store.
    fNamesModel->setData(fNamesModel->index(GetSelectedSnippetIndex()), newName);
    QString errorMessage;
    if (!fSnippetsRepository->RenameSnippet(currentName, newName, errorMessage)) {
        ShowStandardMessage(errorMessage, this);
        return;
    }
    SaveAndLock(*fSnippetsRepository, this);
    ShowSnippets();
    // The row is found by the name as the store holds it, as in New.
    SelectRowNamed(StoredSnippetName(*fSnippetsRepository, newName));
    ShowSelectedSnippet();
}

void TfrmSettings::btnDuplicateClick() {
    if (GetSelectedSnippetIndex() < 0) {
        ShowStandardMessage(QStringLiteral("No snippet selected."), this);
        return;
    }
    const QString sourceName = GetSelectedSnippetName();
    QString newName = sourceName;
    if (!InputText(QStringLiteral("Duplicate snippet - ") + sourceName, QStringLiteral("New Name: "), newName,
                   this))
        return;
    if (SnippetNameTaken(*fSnippetsRepository, newName)) {
        ShowStandardMessage(ExistsWithName(newName), this);
        return;
    }
    // The source is read before the add, and only its code is copied under the new name.
    const TSnippet source = fSnippetsRepository->GetSnippet(sourceName);
    QString errorMessage;
    if (!fSnippetsRepository->AddSnippet(newName, source.Code, errorMessage)) {
        ShowStandardMessage(errorMessage, this);
        return;
    }
    SaveAndLock(*fSnippetsRepository, this);
    ShowSnippets();
    SelectRowNamed(StoredSnippetName(*fSnippetsRepository, newName));
    ShowSelectedSnippet();
}

void TfrmSettings::btnDeleteClick() {
    // Without a selection, Delete returns without a message, unlike the other commands.
    if (GetSelectedSnippetIndex() < 0)
        return;
    const QString name = GetSelectedSnippetName();
    if (!ConfirmYesNo(QStringLiteral("Are you sure you want to delete this snippet?\r\n\r\n") + name,
                      QStringLiteral("Delete Snippet"), this))
        return;
    QString errorMessage;
    // The library is saved only after a successful delete; the list is refreshed in both cases.
    if (fSnippetsRepository->DeleteSnippet(name, errorMessage))
        SaveAndLock(*fSnippetsRepository, this);
    else
        ShowStandardMessage(errorMessage, this);
    ShowSnippets();
}
