#pragma once

#include "git/GitControllerUnit.h"
#include "platform/LaunchRowsUnit.h"

#include <memory>

#include <QDialog>
#include <QList>

class ISettings;
class ISnippetsRepository;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog in which the user names the snippet file to import from or export to. Besides the file
// name box it lists the data folder and the registered git repositories, tells whether the selected
// folder exists and is a git working tree, and opens terminals, gitk or the file manager there.
class TfrmBrowseForSnippetFile : public QDialog {
    Q_OBJECT
public:
    TfrmBrowseForSnippetFile(QWidget* aOwner, std::shared_ptr<ISettings> aSettings,
                             std::shared_ptr<ISnippetsRepository> aSnippetsRepository);
    ~TfrmBrowseForSnippetFile() override;

    // The file Ok accepted, without surrounding blanks.
    QString GetFilename() const;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    struct TLauncherButton {
        QPushButton* Button;
        TLauncher Launcher;
    };

    void BuildForm();
    void PopulateGitReposCombobox();
    void RefreshGitStatus();
    void EnableRepoButtons(bool aEnabled);
    void EnableGitRepoButtons(bool aEnabled);
    // The selected item's folder, or nothing when no item is selected.
    bool SelectedFolder(QString& aFolder) const;
    void OpenFileFrom(const QString& aStartDirectory);
    void txtSelectedFilenameChange();
    void btnOpenClick();
    void btnBrowseRepoClick();
    void btnUseRepoPathClick();
    void btnCopyRepoPathClick();
    void btnOkClick();
    void LaunchClick(TLauncher aLauncher);

    std::shared_ptr<ISnippetsRepository> fSnippetsRepository;
    std::shared_ptr<ISettings> fSettings;
    std::unique_ptr<TGitController> fGitController;

    QComboBox* cboRepos;
    QLabel* lblGitStatus;
    QPushButton* btnOpenInRepo;
    QPushButton* btnUseRepoPath;
    QPushButton* btnCopyRepoPath;
    QPushButton* btnOpenGitRepoWithGitk;
    QList<TLauncherButton> fLaunchers;
    QLineEdit* txtSelectedFilename;
    QPushButton* btnOpen;
    QLabel* lblFileStatus;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
