/*
 * Builds the dialog for choosing a snippet file and keeps its repository controls in step with the
 * combo box selection. The constructor builds the widgets and then fills the combo box, which
 * starts with no item selected. Each change of selection runs RefreshGitStatus. It queries git
 * only when the folder exists, then sets the buttons' enabled state, the status text and the
 * launcher tooltips from the result. Launcher buttons are kept in fLaunchers together with their
 * TLauncher, so enabling and tooltips walk one list. Ok closes the dialog only when
 * ChosenFileProblem reports no problem.
 */
#include "git/frmBrowseForSnippetFileUnit.h"

#include "core/TrimUnit.h"
#include "git/BrowseForSnippetFileRulesUnit.h"
#include "git/ShellFunctionsUnit.h"
#include "gui/FormStyleWidgets.h"
#include "gui/StandardDialogsWidgets.h"
#include "settings/SettingsUnit.h"
#include "store/SnippetsRepositoryUnit.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// BuildForm must run before PopulateGitReposCombobox, because filling the combo ends in
// RefreshGitStatus, which uses cboRepos, the buttons and fGitController; the controller created
// here is reused for every refresh.
TfrmBrowseForSnippetFile::TfrmBrowseForSnippetFile(QWidget* aOwner, std::shared_ptr<ISettings> aSettings,
                                                   std::shared_ptr<ISnippetsRepository> aSnippetsRepository)
    : QDialog(aOwner), fSnippetsRepository(std::move(aSnippetsRepository)), fSettings(std::move(aSettings)),
      fGitController(std::make_unique<TGitController>()) {
    BuildForm();
    PopulateGitReposCombobox();
}

TfrmBrowseForSnippetFile::~TfrmBrowseForSnippetFile() = default;

void TfrmBrowseForSnippetFile::BuildForm() {
    setObjectName(QStringLiteral("frmBrowseForSnippetFile"));
    setWindowTitle(QStringLiteral("Select Snippet File"));
    SetFormFontPixels(this, 12);

    auto* GroupBox1 = new QGroupBox(QStringLiteral("Known Repositories"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    cboRepos = new QComboBox(GroupBox1);
    cboRepos->setObjectName(QStringLiteral("cboRepos"));
    cboRepos->setEditable(false);
    lblGitStatus = new QLabel(GroupBox1);
    lblGitStatus->setObjectName(QStringLiteral("lblGitStatus"));
    lblGitStatus->setTextFormat(Qt::PlainText);
    btnOpenInRepo =
        CreateButton(QStringLiteral("Browse Repo..."), QStringLiteral("btnOpenInRepo"), GroupBox1);
    btnUseRepoPath =
        CreateButton(QStringLiteral("Use Repo Path"), QStringLiteral("btnUseRepoPath"), GroupBox1);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(lblGitStatus, 1);
    statusRow->addWidget(btnOpenInRepo);
    statusRow->addWidget(btnUseRepoPath);

    // Creates the button, records it in fLaunchers with its launcher so EnableRepoButtons and
    // RefreshGitStatus reach it, and wires its click to LaunchClick with that launcher captured by
    // value.
    const auto launcher = [this, GroupBox1](const QString& aCaption, const QString& aName,
                                            TLauncher aLauncher) {
        QPushButton* button = CreateButton(aCaption, aName, GroupBox1);
        fLaunchers.append(TLauncherButton{button, aLauncher});
        connect(button, &QPushButton::clicked, this, [this, aLauncher] { LaunchClick(aLauncher); });
        return button;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(launcher(QStringLiteral("PowerShell 7 @ WT"),
                             QStringLiteral("btnOpenRepoWithPowerShell7AtWindowsTerminal"),
                             lnPowerShell7InWindowsTerminal),
                    0, 0);
    grid->addWidget(launcher(QStringLiteral("PowerShell 5 @ WT"),
                             QStringLiteral("btnOpenRepoWithPowerShell5AtWindowsTerminal"),
                             lnPowerShell5InWindowsTerminal),
                    0, 1);
    grid->addWidget(launcher(QStringLiteral("CMD @ WT"),
                             QStringLiteral("btnOpenRepoWithCmdAtWindowsTerminal"), lnCmdInWindowsTerminal),
                    0, 2);
    // Copy Path is made without the launcher helper: it has no TLauncher, so it gets no command
    // tooltip and is enabled through the explicit list in EnableRepoButtons.
    btnCopyRepoPath = CreateButton(QStringLiteral("Copy Path"), QStringLiteral("btnCopyRepoPath"), GroupBox1);
    grid->addWidget(btnCopyRepoPath, 0, 3);
    // The gitk button is kept in a field as well as in fLaunchers because its enabling follows
    // whether the folder is a git working tree, not only whether a folder is selected.
    btnOpenGitRepoWithGitk =
        launcher(QStringLiteral("GitK"), QStringLiteral("btnOpenGitRepoWithGitk"), lnGitk);
    grid->addWidget(btnOpenGitRepoWithGitk, 0, 4);
    grid->addWidget(launcher(QStringLiteral("PowerShell 7 @ CH"),
                             QStringLiteral("btnOpenRepoWithPowerShell7AtConHost"), lnPowerShell7Classic),
                    1, 0);
    grid->addWidget(launcher(QStringLiteral("PowerShell 5 @ CH"),
                             QStringLiteral("btnOpenRepoWithPowerShell5AtConHost"), lnPowerShell5Classic),
                    1, 1);
    grid->addWidget(
        launcher(QStringLiteral("CMD @ CH"), QStringLiteral("btnOpenRepoWithCmdAtConHost"), lnCmdClassic), 1,
        2);
    grid->addWidget(launcher(QStringLiteral("Explorer"), QStringLiteral("btnOpenRepoInExplorer"), lnExplorer),
                    1, 3);

    auto* groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(cboRepos);
    groupLayout->addLayout(statusRow);
    groupLayout->addLayout(grid);

    auto* lblSelectedFile = new QLabel(QStringLiteral("Selected File"), this);
    lblSelectedFile->setObjectName(QStringLiteral("lblSelectedFile"));
    txtSelectedFilename = new QLineEdit(this);
    txtSelectedFilename->setObjectName(QStringLiteral("txtSelectedFilename"));
    btnOpen = CreateButton(QStringLiteral("Browse..."), QStringLiteral("btnOpen"), this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtSelectedFilename, 1);
    fileRow->addWidget(btnOpen);
    lblFileStatus = new QLabel(this);
    lblFileStatus->setObjectName(QStringLiteral("lblFileStatus"));
    lblFileStatus->setTextFormat(Qt::PlainText);

    btnOk = CreateButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"), this);
    btnOk->setDefault(true);
    btnCancel = CreateButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this);
    auto* footer = new QHBoxLayout;
    footer->addWidget(lblFileStatus, 1);
    footer->addWidget(btnOk);
    footer->addWidget(btnCancel);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->addWidget(GroupBox1);
    formLayout->addWidget(lblSelectedFile);
    formLayout->addLayout(fileRow);
    formLayout->addStretch();
    formLayout->addLayout(footer);

    // The tab order runs as the dialog reads: the repositories, their buttons row by row, the file.
    QList<QWidget*> order = {cboRepos, btnOpenInRepo, btnUseRepoPath};
    // The launcher buttons have no fields of their own, so they are found by object name; each
    // name here must match one given to the launcher helper above, or findChild puts a null
    // pointer into the order list.
    for (const char* name :
         {"btnOpenRepoWithPowerShell7AtWindowsTerminal", "btnOpenRepoWithPowerShell5AtWindowsTerminal",
          "btnOpenRepoWithCmdAtWindowsTerminal", "btnCopyRepoPath", "btnOpenGitRepoWithGitk",
          "btnOpenRepoWithPowerShell7AtConHost", "btnOpenRepoWithPowerShell5AtConHost",
          "btnOpenRepoWithCmdAtConHost", "btnOpenRepoInExplorer"})
        order << findChild<QPushButton*>(QString::fromLatin1(name));
    order << txtSelectedFilename << btnOpen << btnOk << btnCancel;
    SetTabOrder(order);
    // Equal minimum and maximum heights leave the dialog resizable in width only.
    resize(624, 273);
    setMinimumHeight(273);
    setMaximumHeight(273);

    connect(cboRepos, &QComboBox::currentIndexChanged, this, &TfrmBrowseForSnippetFile::RefreshGitStatus);
    connect(txtSelectedFilename, &QLineEdit::textChanged, this,
            &TfrmBrowseForSnippetFile::txtSelectedFilenameChange);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmBrowseForSnippetFile::btnOpenClick);
    connect(btnOpenInRepo, &QPushButton::clicked, this, &TfrmBrowseForSnippetFile::btnBrowseRepoClick);
    connect(btnUseRepoPath, &QPushButton::clicked, this, &TfrmBrowseForSnippetFile::btnUseRepoPathClick);
    connect(btnCopyRepoPath, &QPushButton::clicked, this, &TfrmBrowseForSnippetFile::btnCopyRepoPathClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmBrowseForSnippetFile::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmBrowseForSnippetFile::GetFilename() const {
    return ChosenFilename(txtSelectedFilename->text());
}

// Non-spontaneous show events come from show() or exec() within the program, so the file status
// line is reset each time the dialog is opened, but not when the window system merely re-exposes
// it.
void TfrmBrowseForSnippetFile::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    if (!aEvent->spontaneous())
        lblFileStatus->setText(FILE_STATUS_BLANK);
}

void TfrmBrowseForSnippetFile::PopulateGitReposCombobox() {
    // The blocker keeps clear, addItem and setCurrentIndex from each firing currentIndexChanged
    // into RefreshGitStatus; the explicit call at the end refreshes once, for the final state.
    const QSignalBlocker quiet(cboRepos);
    cboRepos->clear();
    // The first item is the folder that holds the settings file, for example /home/u/app for
    // /home/u/app/settings.ini; the registered git directories follow it.
    cboRepos->addItem(QFileInfo(fSettings->GetSettingsFilename()).path());
    cboRepos->addItems(fSettings->GetGitDirectories());
    // Index -1 means no selection, so SelectedFolder returns false until the user picks an item.
    cboRepos->setCurrentIndex(-1);
    RefreshGitStatus();
}

// The folder is cleared first, so a caller that gets false also holds an empty string.
bool TfrmBrowseForSnippetFile::SelectedFolder(QString& aFolder) const {
    aFolder.clear();
    if (cboRepos->currentIndex() < 0)
        return false;
    // The folder is derived from the item text through GetRepoPathFrom rather than taken as it
    // stands.
    aFolder = TSettingsRepository::GetRepoPathFrom(cboRepos->currentText());
    return true;
}

void TfrmBrowseForSnippetFile::RefreshGitStatus() {
    QString folder;
    const bool selected = SelectedFolder(folder);
    // An empty folder counts as missing, so an unselected combo never reaches git.
    const bool exists = !folder.isEmpty() && QFileInfo(folder).isDir();
    // When the folder is missing, RepoStatusView is given these default details.
    TGitStatusDetail detail = TGitController::CreateDefaultStatusDetail();
    // A folder that is gone is not handed to git: git cannot even be started in it.
    if (exists) {
        fGitController->SetRepoPath(folder);
        const TOperationResult status = fGitController->GitStatus(detail);
        // After a failed query the method returns before touching the buttons, label or tooltips,
        // so they keep the state of the previous refresh.
        if (!status.Successful) {
            ShowStandardMessage(QStringLiteral("Error querying Git.exe: ") + status.ErrorMessage, this);
            return;
        }
    }
    const TRepoStatusView view = RepoStatusView(selected, exists, detail.Status.IsGitRepo);
    EnableRepoButtons(view.RepoButtonsEnabled);
    EnableGitRepoButtons(view.GitButtonsEnabled);
    lblGitStatus->setText(view.StatusText);
    // Tooltips show the command for the selected folder even when that folder is missing, and are
    // cleared when nothing is selected.
    for (const TLauncherButton& launcher : fLaunchers)
        launcher.Button->setToolTip(selected ? TShellFunctions::CommandText(launcher.Launcher, folder)
                                             : QString());
}

void TfrmBrowseForSnippetFile::EnableRepoButtons(bool aEnabled) {
    // The gitk button is skipped here because EnableGitRepoButtons alone decides its state.
    for (const TLauncherButton& launcher : fLaunchers)
        if (launcher.Button != btnOpenGitRepoWithGitk)
            launcher.Button->setEnabled(aEnabled);
    for (QPushButton* button : {btnOpenInRepo, btnCopyRepoPath, btnUseRepoPath})
        button->setEnabled(aEnabled);
}

void TfrmBrowseForSnippetFile::EnableGitRepoButtons(bool aEnabled) {
    btnOpenGitRepoWithGitk->setEnabled(aEnabled);
}

void TfrmBrowseForSnippetFile::txtSelectedFilenameChange() {
    lblFileStatus->setText(FileStatusText(txtSelectedFilename->text()));
}

// An empty result means the user cancelled, so the file box is left unchanged; otherwise the
// absolute path is stored, and textChanged updates the status line.
void TfrmBrowseForSnippetFile::OpenFileFrom(const QString& aStartDirectory) {
    const QString chosen = ChooseOpenFileName(QString(), aStartDirectory, QString(), this);
    if (!chosen.isEmpty())
        txtSelectedFilename->setText(QFileInfo(chosen).absoluteFilePath());
}

void TfrmBrowseForSnippetFile::btnOpenClick() {
    // The start folder is derived from the text currently in the box, with the process's current
    // directory passed as well.
    OpenFileFrom(BrowseStartFolder(txtSelectedFilename->text(), QDir::currentPath()));
}

void TfrmBrowseForSnippetFile::btnBrowseRepoClick() {
    QString folder;
    const bool selected = SelectedFolder(folder);
    // Whether a repository is selected is passed along with its folder, since the folder is empty
    // when nothing is selected.
    OpenFileFrom(BrowseRepoStartFolder(selected, folder, QDir::currentPath()));
}

void TfrmBrowseForSnippetFile::btnUseRepoPathClick() {
    QString folder;
    if (SelectedFolder(folder))
        txtSelectedFilename->setText(FolderWithSeparator(folder));
}

void TfrmBrowseForSnippetFile::btnCopyRepoPathClick() {
    QString folder;
    if (!SelectedFolder(folder)) {
        ShowStandardMessage(QStringLiteral("Please select a repo."), this);
        return;
    }
    // The clipboard gets the folder derived by SelectedFolder, not the raw combo text.
    QGuiApplication::clipboard()->setText(folder);
}

void TfrmBrowseForSnippetFile::LaunchClick(TLauncher aLauncher) {
    QString folder;
    if (!SelectedFolder(folder)) {
        ShowStandardMessage(QStringLiteral("Please select a repo."), this);
        return;
    }
    // The same no-selection check as Copy Path is made here, because the launcher buttons can
    // still be clicked whenever RepoStatusView left them enabled.
    TShellFunctions::Open(aLauncher, folder);
}

void TfrmBrowseForSnippetFile::btnOkClick() {
    // Empty text means the name is acceptable; any other text is shown as the message, and the
    // dialog stays open.
    const QString problem = ChosenFileProblem(txtSelectedFilename->text());
    if (!problem.isEmpty()) {
        ShowStandardMessage(problem, this);
        return;
    }
    accept();
}
