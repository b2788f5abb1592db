/*
 * An About dialog that shows the program's title, its build width and three copyable paths. It
 * offers launcher buttons that open tools at the data folder or at a selected registered git
 * repository, and it edits the repository list kept in the user settings. The constructor builds
 * every widget, then FormCreate loads the settings and fills the combo box. SetDetails supplies
 * the paths, the title and the data-folder tooltips; until then they are empty. Each change to the
 * list goes into the settings object, is saved, and only a successful save reloads the combo box.
 */
#include "git/frmAboutUnit.h"

#include "core/TrimUnit.h"
#include "git/GitRepositoryListUnit.h"
#include "git/ShellFunctionsUnit.h"
#include "gui/FormStyleWidgets.h"
#include "gui/StandardDialogsWidgets.h"
#include "settings/SettingsUnit.h"

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A panel that acts as one button: a click on it, its picture or its label runs aAction.
class TCopyPanel : public QFrame {
public:
    // The panel keeps its action for the life of the frame. Its two labels ignore the mouse
    // (below), so every click lands on the frame itself.
    TCopyPanel(const QString& aName, std::function<void()> aAction, QWidget* aParent)
        : QFrame(aParent), fAction(std::move(aAction)) {
        setObjectName(aName);
        setAutoFillBackground(true);
        QPalette silver = palette();
        silver.setColor(QPalette::Window, QColor(192, 192, 192));
        setPalette(silver);
        setCursor(Qt::PointingHandCursor);
        auto* picture = new QLabel(this);
        picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16));
        auto* label = new QLabel(QStringLiteral("Copy"), this);
        // Transparent to the mouse so that presses on the picture or the caption reach this
        // frame's mouseReleaseEvent.
        for (QLabel* child : {picture, label})
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 2, 6, 2);
        layout->addWidget(picture);
        layout->addWidget(label);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* aEvent) override {
        // Fires only for a left-button release that is still inside the panel, so dragging off
        // after pressing cancels the click.
        if (aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint()))
            fAction();
    }

private:
    std::function<void()> fAction;
};

// The program's picture: a quill's nib over a page, drawn rather than loaded so that it needs no
// image format plugin.
QPixmap ProgramPicture() {
    // Filled transparent first because a new QPixmap's contents are undefined; otherwise they
    // would show outside the rounded corners.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient page(0, 0, 0, 64);
    page.setColorAt(0, QColor(0x3b, 0x4b, 0x6b));
    page.setColorAt(1, QColor(0x1f, 0x29, 0x40));
    painter.setBrush(page);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.setBrush(QColor(0xff, 0xf8, 0xe6));
    // Five corners inside the 64-pixel square, with the point at lower left (14, 52) and the broad
    // end toward the upper right.
    const QPointF nib[] = {{46, 10}, {54, 18}, {24, 48}, {14, 52}, {18, 42}};
    painter.drawPolygon(nib, int(std::size(nib)));
    return picture;
}

// Read-only, frameless and painted in the button colour, so a path reads like plain text yet can
// still be selected and scrolled.
QLineEdit* CreatePathBox(const QString& aName, QWidget* aParent) {
    auto* box = new QLineEdit(aParent);
    box->setObjectName(aName);
    box->setReadOnly(true);
    box->setFrame(false);
    QPalette face = box->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    box->setPalette(face);
    return box;
}

QLabel* CreateSectionBar(const QString& aText, const QString& aName, QWidget* aParent) {
    QLabel* bar = CreateHeaderBar(aText, aName, 20, aParent);
    QFont bold = bar->font();
    bold.setBold(true);
    bar->setFont(bold);
    return bar;
}

} // namespace

// BuildForm must run first, because FormCreate fills and enables widgets that BuildForm creates.
TfrmAbout::TfrmAbout(QWidget* aOwner) : QDialog(aOwner) {
    BuildForm();
    FormCreate();
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::BuildForm() {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    SetFormFontPixels(this, 12);

    auto* imgApplication = new QLabel(this);
    imgApplication->setObjectName(QStringLiteral("imgApplication"));
    imgApplication->setPixmap(ProgramPicture());
    lblApplication = new QLabel(this);
    lblApplication->setObjectName(QStringLiteral("lblApplication"));
    lblApplication->setTextFormat(Qt::PlainText);
    QFont large = lblApplication->font();
    large.setPixelSize(20);
    large.setBold(true);
    lblApplication->setFont(large);
    lblCopyright = new QLabel(this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->setTextFormat(Qt::PlainText);
    auto* titles = new QVBoxLayout;
    titles->addWidget(lblApplication);
    titles->addWidget(lblCopyright);
    auto* header = new QHBoxLayout;
    header->addWidget(imgApplication);
    header->addLayout(titles, 1);

    txtExeDirectory = CreatePathBox(QStringLiteral("txtExeDirectory"), this);
    txtDataFilename = CreatePathBox(QStringLiteral("txtDataFilename"), this);
    txtDataDirectory = CreatePathBox(QStringLiteral("txtDataDirectory"), this);
    auto* paths = new QGridLayout;
    // Puts one caption, one path box and one Copy panel on a grid row. The panel's action holds
    // copies of the box pointer and the message, and copies whatever text the box holds at click
    // time.
    const auto pathRow = [this, paths](int aRow, const QString& aCaption, QLineEdit* aBox,
                                       const QString& aPanel, const QString& aMessage) {
        paths->addWidget(new QLabel(aCaption, this), aRow, 0);
        paths->addWidget(aBox, aRow, 1);
        paths->addWidget(new TCopyPanel(
                             aPanel, [this, aBox, aMessage] { CopyPath(aBox, aMessage); }, this),
                         aRow, 2);
    };
    pathRow(0, QStringLiteral("EXE path:"), txtExeDirectory, QStringLiteral("pnlCopyExeDirectory"),
            QStringLiteral("Copied EXE path to clipboard."));
    pathRow(1, QStringLiteral("Snippets filename:"), txtDataFilename,
            QStringLiteral("pnlCopySnippetsFilename"), QStringLiteral("Copied filename to clipboard."));
    pathRow(2, QStringLiteral("Snippets directory:"), txtDataDirectory,
            QStringLiteral("pnlCopySnippetsDirectory"),
            QStringLiteral("Copied snippet directory to clipboard."));
    // Only the path column stretches, so the captions and Copy panels keep their natural width.
    paths->setColumnStretch(1, 1);

    // A grid of launcher buttons; aRepository says whether they act on the selected repository or on
    // the data folder.
    const auto launcherGrid = [this](const QList<std::tuple<QString, QString, TLauncher>>& aButtons,
                                     bool aRepository) {
        auto* grid = new QGridLayout;
        int index = 0;
        for (const auto& [caption, name, launcher] : aButtons) {
            QPushButton* button = CreateButton(caption, name, this);
            // A plain variable for the lambda to capture, since lambdas before C++20 cannot
            // capture a structured binding. Each button is recorded with its launcher so that
            // tooltips, enabling and the tab order can reach it later.
            const TLauncher which = launcher;
            if (aRepository) {
                fRepoLaunchers.append(TLauncherButton{button, which});
                // The launcher is captured by value, so each button opens its own tool at the
                // folder of whichever entry is selected when it is clicked.
                connect(button, &QPushButton::clicked, this, [this, which] { OpenRepositoryWith(which); });
            } else {
                fDataLaunchers.append(TLauncherButton{button, which});
                connect(button, &QPushButton::clicked, this, [this, which] { OpenDataFolderWith(which); });
            }
            // Buttons fill rows of four from left to right: index 5 lands at row 1, column 1, and
            // the eighth button, index 7, at row 1, column 3.
            grid->addWidget(button, index / 4, index % 4);
            ++index;
        }
        return grid;
    };
    // Built before the repository grid, so fDataLaunchers holds its eight buttons in the order
    // listed here.
    QGridLayout* dataLaunchers = launcherGrid(
        {{QStringLiteral("PowerShell 7 @ WT"), QStringLiteral("btnOpenWithPowerShell7AtWindowsTerminal"),
          lnPowerShell7InWindowsTerminal},
         {QStringLiteral("PowerShell 5 @ WT"), QStringLiteral("btnOpenWithPowerShell5AtWindowsTerminal"),
          lnPowerShell5InWindowsTerminal},
         {QStringLiteral("CMD @ WT"), QStringLiteral("btnOpenWithCmdAtWindowsTerminal"),
          lnCmdInWindowsTerminal},
         {QStringLiteral("GitK"), QStringLiteral("btnOpenWithGitk"), lnGitk},
         {QStringLiteral("PowerShell 7 @ CH"), QStringLiteral("btnOpenWithPowerShell7AtConHost"),
          lnPowerShell7Classic},
         {QStringLiteral("PowerShell 5 @ CH"), QStringLiteral("btnOpenWithPowerShell5AtConHost"),
          lnPowerShell5Classic},
         {QStringLiteral("CMD @ CH"), QStringLiteral("btnOpenWithCmdAtConhost"), lnCmdClassic},
         {QStringLiteral("Explorer"), QStringLiteral("cmdOpenWithExplorer"), lnExplorer}},
        false);

    cboGitRepositories = new QComboBox(this);
    cboGitRepositories->setObjectName(QStringLiteral("cboGitRepositories"));
    btnAddGitRepo = CreateButton(QStringLiteral("Add"), QStringLiteral("btnAddGitRepo"), this);
    btnCopyGitRepo = CreateButton(QStringLiteral("Copy"), QStringLiteral("btnCopyGitRepo"), this);
    btnDeleteGitRepo = CreateButton(QStringLiteral("Delete"), QStringLiteral("btnDeleteGitRepo"), this);
    auto* repoButtons = new QVBoxLayout;
    repoButtons->addWidget(btnAddGitRepo);
    repoButtons->addWidget(btnCopyGitRepo);
    repoButtons->addWidget(btnDeleteGitRepo);
    auto* repositories = new QHBoxLayout;
    repositories->addWidget(new QLabel(QStringLiteral("Git Repositories"), this), 0, Qt::AlignTop);
    repositories->addWidget(cboGitRepositories, 1, Qt::AlignTop);
    repositories->addLayout(repoButtons);
    // The same captions and launchers as the data-folder grid, but these buttons act on the
    // selected repository's folder and are enabled only while an entry is selected.
    QGridLayout* repoLaunchers = launcherGrid(
        {{QStringLiteral("PowerShell 7 @ WT"),
          QStringLiteral("btnGitRepoOpenWithPowerShell7AtWindowsTerminal"), lnPowerShell7InWindowsTerminal},
         {QStringLiteral("PowerShell 5 @ WT"),
          QStringLiteral("btnGitRepoOpenWithPowerShell5AtWindowsTerminal"), lnPowerShell5InWindowsTerminal},
         {QStringLiteral("CMD @ WT"), QStringLiteral("btnGitRepoOpenWithCmdAtWindowsTerminal"),
          lnCmdInWindowsTerminal},
         {QStringLiteral("GitK"), QStringLiteral("btnGitRepoOpenWithGitK"), lnGitk},
         {QStringLiteral("PowerShell 7 @ CH"), QStringLiteral("btnGitRepoOpenWithPowerShell7AtConHost"),
          lnPowerShell7Classic},
         {QStringLiteral("PowerShell 5 @ CH"), QStringLiteral("btnGitRepoOpenWithPowerShell5AtConHost"),
          lnPowerShell5Classic},
         {QStringLiteral("CMD @ CH"), QStringLiteral("btnGitRepoOpenWithCmdAtConHost"), lnCmdClassic},
         {QStringLiteral("Explorer"), QStringLiteral("btnGitRepoOpenWithExplorer"), lnExplorer}},
        true);

    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("Bevel1"));
    separator->setFrameShape(QFrame::HLine);
    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setTextFormat(Qt::PlainText);
    lblError->setAutoFillBackground(true);
    QPalette salmon = lblError->palette();
    salmon.setColor(QPalette::Window, QColor(250, 128, 114));
    lblError->setPalette(salmon);
    // Hidden until ShowError, so the footer shows only Ok while there is nothing to report.
    lblError->hide();
    btnOk = CreateButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"), this);
    btnOk->setDefault(true);
    auto* footer = new QHBoxLayout;
    footer->addWidget(lblError, 1);
    footer->addStretch();
    footer->addWidget(btnOk);

    auto* form = new QVBoxLayout(this);
    form->addLayout(header);
    form->addWidget(CreateSectionBar(QStringLiteral("Paths"), QStringLiteral("Label2"), this));
    form->addLayout(paths);
    form->addWidget(new QLabel(QStringLiteral("Open With:"), this));
    form->addLayout(dataLaunchers);
    form->addWidget(CreateSectionBar(QStringLiteral("Git"), QStringLiteral("Label6"), this));
    form->addLayout(repositories);
    form->addWidget(new QLabel(QStringLiteral("Open With:"), this));
    form->addLayout(repoLaunchers);
    form->addStretch();
    form->addWidget(separator);
    form->addLayout(footer);
    // The layout is fitted into 640 by 576 pixels and the dialog cannot be resized.
    setFixedSize(640, 576);

    // The tab order runs as the dialog reads, from the first path down to Ok.
    QList<QWidget*> order = {txtExeDirectory, txtDataFilename, txtDataDirectory};
    for (const TLauncherButton& launcher : fDataLaunchers)
        order << launcher.Button;
    order << cboGitRepositories << btnAddGitRepo << btnCopyGitRepo << btnDeleteGitRepo;
    for (const TLauncherButton& launcher : fRepoLaunchers)
        order << launcher.Button;
    order << btnOk;
    // The list is built after both grids so it can walk fDataLaunchers and fRepoLaunchers, which
    // launcherGrid filled in button order.
    SetTabOrder(order);
    txtExeDirectory->setFocus();

    // Selecting an entry enables the repository buttons and refreshes their tooltips. An index of
    // -1 leaves enabling alone but still clears the tooltips through ShowRepoCommands.
    connect(cboGitRepositories, &QComboBox::currentIndexChanged, this, [this](int aIndex) {
        if (aIndex >= 0)
            EnableRepoButtons(true);
        ShowRepoCommands();
    });
    connect(btnAddGitRepo, &QPushButton::clicked, this, &TfrmAbout::btnAddGitRepoClick);
    connect(btnCopyGitRepo, &QPushButton::clicked, this, &TfrmAbout::btnCopyGitRepoClick);
    connect(btnDeleteGitRepo, &QPushButton::clicked, this, &TfrmAbout::btnDeleteGitRepoClick);
    // Enter presses Ok (or the button that has the focus); Escape closes the dialog as well, and
    // nothing reads how it was closed.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmAbout::FormCreate() {
    // A failed load empties fSettings, and the add and delete handlers check for that before
    // touching the list. The error is shown and the repository buttons are disabled.
    const TOperationResult loaded = LoadUserSettings(fSettings);
    if (!loaded.Successful) {
        ShowError(loaded.ErrorMessage);
        fSettings.reset();
        EnableRepoButtons(false);
        return;
    }
    cboGitRepositories->addItems(fSettings->GetGitDirectories());
    // addItems on an empty box selects index 0. Resetting to -1 means no entry starts selected, so
    // the EnableRepoButtons call below leaves the repository buttons disabled until the user picks
    // one.
    cboGitRepositories->setCurrentIndex(-1);
    EnableRepoButtons(cboGitRepositories->count() > 0);
}

void TfrmAbout::SetDetails(const QString& aAppName, const QString& aAppVersion, const QString& aDataDirectory,
                           const QString& aDataFilename, const QString& aExePath) {
    fAppName = aAppName;
    fAppVersion = aAppVersion;
    fDataDirectory = aDataDirectory;
    fDataFilename = aDataFilename;
    fExePath = aExePath;
    txtDataDirectory->setText(fDataDirectory);
    txtDataFilename->setText(fDataFilename);
    txtExeDirectory->setText(fExePath);
    // The width of the program as built, which is what the title line reports.
    const QString bits = QString::number(QT_POINTER_SIZE * 8) + QStringLiteral("-bit");
    lblApplication->setText(fAppName + QStringLiteral(" v") + fAppVersion + QStringLiteral(" (") + bits +
                            QStringLiteral(")"));
    lblCopyright->setText(
        QStringLiteral("Your code snippets, one hotkey away.\nKeyboard first, in every window."));
    // Only the data-folder buttons get tooltips here. The repository buttons get theirs from
    // ShowRepoCommands once an entry is selected.
    for (const TLauncherButton& launcher : fDataLaunchers)
        launcher.Button->setToolTip(TShellFunctions::CommandText(launcher.Launcher, fDataDirectory));
}

void TfrmAbout::ShowError(const QString& aErrorText) {
    lblError->setText(aErrorText);
    lblError->show();
}

void TfrmAbout::ClearError() {
    lblError->clear();
    lblError->hide();
}

void TfrmAbout::EnableRepoButtons(bool aEnabled) {
    // A selection in the combo box is required as well, so passing true with nothing selected
    // still disables the buttons. Add is never touched here.
    const bool enabled = aEnabled && cboGitRepositories->currentIndex() >= 0;
    for (const TLauncherButton& launcher : fRepoLaunchers)
        launcher.Button->setEnabled(enabled);
    btnDeleteGitRepo->setEnabled(enabled);
    btnCopyGitRepo->setEnabled(enabled);
}

void TfrmAbout::ShowRepoCommands() {
    QString name;
    QString directory;
    // Tooltips show the command for the selected entry's folder. With no selection, or an entry
    // without "|", every repository tooltip is cleared.
    const bool parsed = cboGitRepositories->currentIndex() >= 0 &&
                        ParseGitEntry(cboGitRepositories->currentText(), name, directory);
    for (const TLauncherButton& launcher : fRepoLaunchers)
        launcher.Button->setToolTip(parsed ? TShellFunctions::CommandText(launcher.Launcher, directory)
                                           : QString());
}

// Besides returning the error, this also shows it in the footer. A caller's later ShowError
// replaces that text, because the label holds only the last message.
TStringOperationResult TfrmAbout::ParseSelectedGitRepoDirectory() {
    TStringOperationResult result{true, QString(), QString()};
    if (cboGitRepositories->currentIndex() < 0) {
        result.Successful = false;
        result.ErrorMessage = QStringLiteral("No git repo selected.");
        ShowError(result.ErrorMessage);
        return result;
    }
    QString name;
    QString directory;
    if (ParseGitEntry(cboGitRepositories->currentText(), name, directory)) {
        result.Value = directory;
    } else {
        result.Successful = false;
        result.ErrorMessage = QStringLiteral("Error parsing Git entry: ") + cboGitRepositories->currentText();
        ShowError(result.ErrorMessage);
    }
    return result;
}

void TfrmAbout::CopyPath(const QLineEdit* aPath, const QString& aMessage) {
    // Copies the box's current text, as SetDetails set it, then confirms with a standard message.
    QGuiApplication::clipboard()->setText(aPath->text());
    ShowStandardMessage(aMessage, this);
}

void TfrmAbout::OpenDataFolderWith(TLauncher aLauncher) {
    if (aLauncher == lnGitk)
        ClearError();
    TShellFunctions::Open(aLauncher, fDataDirectory);
}

void TfrmAbout::OpenRepositoryWith(TLauncher aLauncher) {
    ClearError();
    // The folder is taken from the entry as stored, not trimmed. It is parsed anew on each click
    // rather than cached at selection time.
    const TStringOperationResult folder = ParseSelectedGitRepoDirectory();
    if (folder.Successful)
        TShellFunctions::Open(aLauncher, folder.Value);
    else
        ShowError(QStringLiteral("Error parsing Git Repo."));
}

void TfrmAbout::btnAddGitRepoClick() {
    ClearError();
    // Entries added to settings that could not be read whole would be saved over the ones not read.
    if (!fSettings) {
        ShowError(QStringLiteral("The settings could not be loaded, so no repository can be added."));
        return;
    }
    QString name;
    // When InputText returns false, nothing is added or saved.
    if (!InputText(QStringLiteral("Add Git Repo"), QStringLiteral("Enter the name for this Git repository:"),
                   name, this))
        return;
    // A reference into the settings object, so the append below changes the list that
    // SaveRepositories then saves.
    QStringList& entries = fSettings->GetGitDirectories();
    // The name test ignores letter case: "Work" is refused while an entry named "work" exists. A
    // duplicate name is never allowed.
    if (RepoNameTaken(entries, name)) {
        ShowStandardMessage(QStringLiteral("A repo already exists with the name: ") + name, this);
        return;
    }
    // The name ends where the folder begins, at the first "|".
    if (name.contains(u'|')) {
        ShowStandardMessage(REPO_NAME_WITH_BAR, this);
        return;
    }
    const QString chosen = ChooseFolder(QStringLiteral("Select your Git Directory"), QString(), this);
    // A cancelled picker gives no folder: nothing is added and nothing is saved.
    if (chosen.isEmpty())
        return;
    // Stored absolute and cleaned, the same form RepoFolderRegistered compares against, so
    // "/srv/a/../repo" is saved as "/srv/repo".
    const QString folder = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    // A folder that is already registered is still added if the user answers Yes.
    if (RepoFolderRegistered(entries, folder) &&
        !ConfirmYesNo(QStringLiteral("The specified Git directory is already in the list.  Add anyway?"),
                      QStringLiteral("Confirm"), this))
        return;
    entries.append(GitEntry(name, folder));
    SaveRepositories();
}

void TfrmAbout::btnDeleteGitRepoClick() {
    ClearError();
    const int index = cboGitRepositories->currentIndex();
    // Nothing to do when no entry is selected or when the settings did not load.
    if (index < 0 || !fSettings)
        return;
    QString name;
    QString directory;
    // The result is ignored: an entry without "|" still gets a confirmation, with both name and
    // path empty.
    ParseGitEntry(cboGitRepositories->currentText(), name, directory);
    if (!ConfirmYesNo(
            QStringLiteral("Are you sure you want to remove this Git repository from the list?\r\n\r\n"
                           "Name:\r\n") +
                name + QStringLiteral("\r\n\r\nPath: ") + directory,
            QStringLiteral("Confirm Delete"), this))
        return;
    // The entry the user selected, by its place in the list: another entry of the same name, or one
    // that does not parse, is no reason to remove the wrong one or none.
    QStringList& entries = fSettings->GetGitDirectories();
    // Both the index and the text must match the stored entry; if either differs, nothing is
    // removed and the error is shown.
    if (index >= entries.size() || entries.at(index) != cboGitRepositories->currentText()) {
        ShowError(QStringLiteral("Error removing entry."));
        return;
    }
    entries.removeAt(index);
    SaveRepositories();
}

void TfrmAbout::btnCopyGitRepoClick() {
    ClearError();
    const TStringOperationResult folder = ParseSelectedGitRepoDirectory();
    if (!folder.Successful) {
        ShowError(QStringLiteral("Error extracting Git repo directory."));
        return;
    }
    // A folder part made only of blanks, as in "Name|  ", is refused instead of copied.
    if (TrimBlanks(folder.Value).isEmpty()) {
        ShowStandardMessage(QStringLiteral("Could not parse the path from the selected Git repo."), this);
        return;
    }
    // The folder is copied exactly as stored, without trimming.
    QGuiApplication::clipboard()->setText(folder.Value);
}

void TfrmAbout::SaveRepositories() {
    // Only a successful save reloads the combo box. A failed save shows its error and leaves the
    // box as it was.
    const TOperationResult saved = SaveUserSettings(fSettings);
    if (!saved.Successful) {
        ShowError(saved.ErrorMessage);
        return;
    }
    // Signals are blocked while the box is rebuilt, so clear and addItems fire no
    // currentIndexChanged and the buttons are set once, below.
    const QSignalBlocker quiet(cboGitRepositories);
    cboGitRepositories->clear();
    cboGitRepositories->addItems(fSettings->GetGitDirectories());
    // Nothing stays selected after a change, so EnableRepoButtons disables the repository buttons
    // and ShowRepoCommands clears their tooltips.
    cboGitRepositories->setCurrentIndex(-1);
    EnableRepoButtons(cboGitRepositories->count() > 0);
    ShowRepoCommands();
}
