#pragma once

#include "core/CommonTypesUnit.h"
#include "platform/LaunchRowsUnit.h"

#include <memory>

#include <QDialog>
#include <QList>

class ISettings;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The About dialog of the snippet manager: the program's name and version, the paths of its files
// with copy buttons, tools opened in the data folder, and the list of registered git repositories,
// saved after every change.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog's own copy of the settings; a failure shows on the error line.
    explicit TfrmAbout(QWidget* aOwner = nullptr);
    ~TfrmAbout() override;

    void SetDetails(const QString& aAppName, const QString& aAppVersion, const QString& aDataDirectory,
                    const QString& aDataFilename, const QString& aExePath);

    QString AppName() const { return fAppName; }
    QString AppVersion() const { return fAppVersion; }
    QString DataDirectory() const { return fDataDirectory; }
    QString DataFilename() const { return fDataFilename; }

    void btnAddGitRepoClick();
    void btnDeleteGitRepoClick();
    void btnCopyGitRepoClick();

private:
    void BuildForm();
    void FormCreate();
    void ShowError(const QString& aErrorText);
    void ClearError();
    void EnableRepoButtons(bool aEnabled);
    // Each repository launcher's tooltip: the command it runs for the selected repository.
    void ShowRepoCommands();
    TStringOperationResult ParseSelectedGitRepoDirectory();
    // Saves the settings; on success the combo box shows the list anew, with nothing selected.
    void SaveRepositories();
    void CopyPath(const QLineEdit* aPath, const QString& aMessage);
    void OpenDataFolderWith(TLauncher aLauncher);
    void OpenRepositoryWith(TLauncher aLauncher);

    QString fAppName;
    QString fAppVersion;
    QString fDataDirectory;
    QString fDataFilename;
    QString fExePath;
    std::shared_ptr<ISettings> fSettings;

    QLabel* lblApplication;
    QLabel* lblCopyright;
    QLineEdit* txtExeDirectory;
    QLineEdit* txtDataFilename;
    QLineEdit* txtDataDirectory;
    QComboBox* cboGitRepositories;
    QPushButton* btnAddGitRepo;
    QPushButton* btnCopyGitRepo;
    QPushButton* btnDeleteGitRepo;
    struct TLauncherButton {
        QPushButton* Button;
        TLauncher Launcher;
    };
    QList<TLauncherButton> fDataLaunchers;
    QList<TLauncherButton> fRepoLaunchers;
    QLabel* lblError;
    QPushButton* btnOk;
};
