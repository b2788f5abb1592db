#pragma once

#include "gui/FormHelpersUnit.h"
#include "manager/ManagerDialogsUnit.h"
#include "manager/ManagerKeysUnit.h"

#include <memory>

#include <QDialog>
#include <QString>

class ISettings;
class ISnippetsRepository;
class QKeyEvent;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;

// The snippet manager: every snippet name of the library in a list, the selected snippet's code
// beside it, a search box that jumps to the first matching name, and the commands that change the
// library. Every command saves at once; the window itself keeps no snippet data.
class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    // A settings file that cannot be loaded is reported; the manager still opens on the store, and
    // only the commands that need the settings go without.
    TfrmSettings(QWidget* aOwner, std::shared_ptr<ISnippetsRepository> aSnippetsRepository,
                 const QString& aAppName, const QString& aAppVersion);
    ~TfrmSettings() override;

    QString AppName() const { return fAppName; }
    QString AppVersion() const { return fAppVersion; }

    // The dialogs the commands open; tests put their own answers here.
    TManagerDialogs& Dialogs() { return fDialogs; }

    void ShowSnippets();
    void ShowSelectedSnippet();
    int GetSelectedSnippetIndex() const;
    QString GetSelectedSnippetName() const;

    // The commands, as their buttons run them.
    void btnNewClick();
    void btnEditClick();
    bool EditSelectedSnippet();
    void btnRenameClick();
    void btnDuplicateClick();
    void btnDeleteClick();
    void btnConsolidateClick();
    void ConsolidateDuplicateSnippets();
    void btnImportClick();
    void btnExportClick();
    void btnAboutClick();

protected:
    bool event(QEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    void BuildForm();
    void FormActivate();
    void txtSearchChange();
    void lstSnippetNamesClick();
    // The key rules of every control; true when the key was consumed.
    bool HandleGlobalKeyDowns(int aKey, Qt::KeyboardModifiers aShift);
    bool HandleGlobalKeyPresses(QChar aKey);
    // Both rules and the window's own keys (Esc, Enter) for one key event; aKeepsEnter for a control
    // that takes Enter itself.
    bool HandleKey(const QKeyEvent* aEvent, bool aKeepsEnter);
    void RunKeyAction(TManagerKeyAction aAction);
    // Selects aRow (or nothing, with -1) without counting as the user's own selection.
    void SelectRow(int aRow);
    // Selects the first row whose text equals aName exactly; nothing when there is none.
    void SelectRowNamed(const QString& aName);
    // Writes the selected name into the search box without searching for it.
    void WriteSelectedNameToSearchBox();
    void SetCode(const QString& aCode);
    // Import from a chosen file that exists: from the preview to the save or the discarding reload.
    void ImportFile(const QString& aFilename);
    // Throws a merge away by loading the library from its file again. A library that then fails to
    // load is reported and the store locked, so that what is left in memory never overwrites the file.
    void ReloadLibrary();
    // Reads the settings file anew; false, with the reason kept, when it cannot be read.
    bool LoadSettings();
    // Whether the settings are there for the file chooser; when they are not, says why.
    bool SettingsLoaded();

    QString fAppName;
    QString fAppVersion;
    std::shared_ptr<ISettings> fSettings;
    QString fSettingsError; // why fSettings is missing
    std::shared_ptr<ISnippetsRepository> fSnippetsRepository;
    bool fSuspendNameNavigation = false;
    // True while the program itself changes the list's selection, which is no click of the user's.
    bool fSelectingByProgram = false;
    TManagerDialogs fDialogs;
    TFormActivation fActivation;

    QLineEdit* txtSearch;
    QListView* lstSnippetNames;
    QStringListModel* fNamesModel;
    QPlainTextEdit* memoCode;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnRename;
    QPushButton* btnDuplicate;
    QPushButton* btnDelete;
    QPushButton* btnConsolidate;
    QPushButton* btnImport;
    QPushButton* btnExport;
    QPushButton* btnAbout;
    QPushButton* btnOk;
};
