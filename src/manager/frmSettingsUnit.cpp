/*
 * Shows the snippet manager: a searchable list of snippet names on the left, and the selected
 * snippet's code with action buttons on the right. Names and code come from the
 * ISnippetsRepository; ShowSnippets refills the list on each show and activation and keeps the
 * selection by name. The search box and the list drive each other: typing selects the first match,
 * and choosing a row writes its name into the box. fSuspendNameNavigation and fSelectingByProgram
 * stop each side from triggering the other. Keys from every control pass through eventFilter to
 * HandleKey, which turns them into TManagerKeyAction values and runs them through RunKeyAction.
 */
#include "manager/frmSettingsUnit.h"

#include "core/ExceptionsUnit.h"
#include "gui/FormStyleWidgets.h"
#include "gui/KeyEventsUnit.h"
#include "gui/StandardDialogsWidgets.h"
#include "settings/SettingsUnit.h"
#include "store/SnippetsRepositoryUnit.h"

#include <iterator>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// This is the row height given to TFixedRowDelegate; together with uniform item sizes, every name
// row is the same height.
constexpr int ROW_HEIGHT = 15;
constexpr int HEADER_HEIGHT = 20;

// Every action button gets the same 75×25 size; with 6-pixel margins on each side, 75 + 6 + 6 =
// 87, the fixed width of the actions column.
QPushButton* CreateCommandButton(const QString& aCaption, const QString& aName, QWidget* aParent) {
    QPushButton* button = CreateButton(aCaption, aName, aParent);
    button->setFixedSize(75, 25);
    return button;
}

// A column with a header bar on top of aBody.
QWidget* CreateColumn(const QString& aName, QLabel* aHeader, QWidget* aBody, QWidget* aParent) {
    auto* column = new QWidget(aParent);
    column->setObjectName(aName);
    // The header and body may have been created under another parent; they are moved into the new
    // column here.
    aHeader->setParent(column);
    aBody->setParent(column);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(aHeader);
    layout->addWidget(aBody);
    return column;
}

} // namespace

TfrmSettings::TfrmSettings(QWidget* aOwner, std::shared_ptr<ISnippetsRepository> aSnippetsRepository,
                           const QString& aAppName, const QString& aAppVersion)
    : QDialog(aOwner), fDialogs(RealManagerDialogs()) {
    // The form is built first, so that a settings failure can be shown with this dialog as the
    // message's parent.
    BuildForm();

    // A failed load does not stop construction; SettingsLoaded shows the same message again
    // whenever settings are needed.
    if (!LoadSettings())
        ShowStandardMessage(fSettingsError, this);

    // The repository is set only after BuildForm, so nothing in BuildForm may use it.
    fSnippetsRepository = std::move(aSnippetsRepository);
    fAppName = aAppName;
    fAppVersion = aAppVersion;
    fSuspendNameNavigation = false;
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::BuildForm() {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Snippet Manager"));
    SetFormFontPixels(this, 12);
    setSizeGripEnabled(true);

    auto* pnlHeader = new QWidget(this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    // This is just an 8-pixel strip above the splitter.
    pnlHeader->setFixedHeight(8);

    auto* Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(8);
    Splitter1->setChildrenCollapsible(false);

    auto* pnlSnippetList = new QWidget(this);
    pnlSnippetList->setObjectName(QStringLiteral("pnlSnippetList"));
    txtSearch = new QLineEdit(pnlSnippetList);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(QStringLiteral("Press \"/\" to search..."));
    txtSearch->setFixedHeight(23);
    fNamesModel = new QStringListModel(this);
    lstSnippetNames = new QListView(pnlSnippetList);
    lstSnippetNames->setObjectName(QStringLiteral("lstSnippetNames"));
    lstSnippetNames->setModel(fNamesModel);
    lstSnippetNames->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSnippetNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstSnippetNames->setUniformItemSizes(true);
    // The delegate fixes each row at ROW_HEIGHT pixels.
    lstSnippetNames->setItemDelegate(new TFixedRowDelegate(ROW_HEIGHT, lstSnippetNames));
    auto* snippetListLayout = new QVBoxLayout(pnlSnippetList);
    snippetListLayout->setContentsMargins(0, 0, 0, 0);
    snippetListLayout->setSpacing(0);
    snippetListLayout->addWidget(txtSearch);
    snippetListLayout->addWidget(lstSnippetNames);
    QWidget* pnlSnippets = CreateColumn(
        QStringLiteral("pnlSnippets"),
        CreateHeaderBar(QStringLiteral("Snippets"), QStringLiteral("lblSnippets"), HEADER_HEIGHT, this),
        pnlSnippetList, Splitter1);

    auto* pnlContent = new QWidget(Splitter1);
    pnlContent->setObjectName(QStringLiteral("pnlContent"));
    memoCode = new QPlainTextEdit(pnlContent);
    memoCode->setObjectName(QStringLiteral("memoCode"));
    memoCode->setReadOnly(true);
    memoCode->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoCode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoCode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Read-only, the code pane would otherwise keep the keyboard out: it takes the focus like any
    // control, so that the manager's keys work from there too.
    memoCode->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QWidget* pnlCodeHeader =
        CreateColumn(QStringLiteral("pnlCodeHeader"),
                     CreateHeaderBar(QStringLiteral("Code"), QStringLiteral("lblCode"), HEADER_HEIGHT, this),
                     memoCode, pnlContent);

    auto* pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    btnNew = CreateCommandButton(QStringLiteral("&New..."), QStringLiteral("btnNew"), pnlButtons);
    btnEdit = CreateCommandButton(QStringLiteral("&Edit"), QStringLiteral("btnEdit"), pnlButtons);
    btnRename = CreateCommandButton(QStringLiteral("&Rename"), QStringLiteral("btnRename"), pnlButtons);
    btnDuplicate =
        CreateCommandButton(QStringLiteral("D&uplicate"), QStringLiteral("btnDuplicate"), pnlButtons);
    btnDelete = CreateCommandButton(QStringLiteral("&Delete"), QStringLiteral("btnDelete"), pnlButtons);
    btnConsolidate =
        CreateCommandButton(QStringLiteral("&Consolidate"), QStringLiteral("btnConsolidate"), pnlButtons);
    btnImport = CreateCommandButton(QStringLiteral("&Import"), QStringLiteral("btnImport"), pnlButtons);
    btnExport = CreateCommandButton(QStringLiteral("E&xport"), QStringLiteral("btnExport"), pnlButtons);
    btnAbout = CreateCommandButton(QStringLiteral("&About"), QStringLiteral("btnAbout"), pnlButtons);
    auto* buttonsLayout = new QVBoxLayout(pnlButtons);
    buttonsLayout->setContentsMargins(6, 6, 6, 6);
    buttonsLayout->setSpacing(6);
    for (QPushButton* button : {btnNew, btnEdit, btnRename, btnDuplicate, btnDelete, btnConsolidate,
                                btnImport, btnExport, btnAbout})
        buttonsLayout->addWidget(button);
    buttonsLayout->addStretch();
    QWidget* pnlActions = CreateColumn(
        QStringLiteral("pnlActions"),
        CreateHeaderBar(QStringLiteral("Actions"), QStringLiteral("lblActions"), HEADER_HEIGHT, this),
        pnlButtons, pnlContent);
    pnlActions->setFixedWidth(87);

    auto* contentLayout = new QHBoxLayout(pnlContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(pnlCodeHeader);
    contentLayout->addWidget(pnlActions);

    Splitter1->addWidget(pnlSnippets);
    Splitter1->addWidget(pnlContent);
    Splitter1->setStretchFactor(1, 1);
    // The starting sizes come from the form's 624-pixel width: 217 for the names, minus the
    // 8-pixel handle, leaving 399 for the content.
    Splitter1->setSizes({217, 624 - 217 - 8});

    btnOk = CreateButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"), this);
    btnOk->setDefault(true);
    // Ok is the only footer button; HandleKey also clicks it on Escape.
    QWidget* pnlFooter = CreateButtonFooter({btnOk}, this);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(pnlHeader);
    formLayout->addWidget(Splitter1, 1);
    formLayout->addWidget(pnlFooter);
    resize(624, 441);

    QWidget* tabOrder[] = {txtSearch, lstSnippetNames, memoCode,  btnNew,    btnEdit,
                           btnRename, btnDuplicate,    btnDelete, btnImport, btnExport,
                           btnAbout,  btnConsolidate,  btnOk};
    // The loop links each control to the next one, so 13 controls make 12 calls; Consolidate comes
    // after About in the tab order, not in its place in the button column.
    for (size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    // Each control in the tab order has its keys filtered by HandleKey before it sees them.
    for (QWidget* control : tabOrder)
        control->installEventFilter(this);
    txtSearch->setFocus();

    connect(txtSearch, &QLineEdit::textChanged, this, &TfrmSettings::txtSearchChange);
    // Selection changes made by SelectRow or by refilling the model are ignored; only a selection
    // the user makes runs lstSnippetNamesClick.
    connect(lstSnippetNames->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!fSelectingByProgram)
            lstSnippetNamesClick();
    });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNew, &QPushButton::clicked, this, &TfrmSettings::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmSettings::btnEditClick);
    connect(btnRename, &QPushButton::clicked, this, &TfrmSettings::btnRenameClick);
    connect(btnDuplicate, &QPushButton::clicked, this, &TfrmSettings::btnDuplicateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmSettings::btnDeleteClick);
    connect(btnConsolidate, &QPushButton::clicked, this, &TfrmSettings::btnConsolidateClick);
    connect(btnImport, &QPushButton::clicked, this, &TfrmSettings::btnImportClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmSettings::btnExportClick);
    connect(btnAbout, &QPushButton::clicked, this, &TfrmSettings::btnAboutClick);
}

// The base class handles the event first; only afterwards does an activation refill the list.
bool TfrmSettings::event(QEvent* aEvent) {
    const bool result = QDialog::event(aEvent);
    if (fActivation.IsFormActivation(this, aEvent))
        FormActivate();
    return result;
}

void TfrmSettings::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    // The list is filled before the window takes keys, so that a search typed at once finds its rows;
    // the window manager's activation, which refills it again, comes later.
    if (!aEvent->spontaneous())
        ShowSnippets();
}

void TfrmSettings::FormActivate() {
    ShowSnippets();
}

// The list allows a single selection only, so the first selected index is the row; no selection
// gives -1.
int TfrmSettings::GetSelectedSnippetIndex() const {
    const QModelIndexList selected = lstSnippetNames->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QString TfrmSettings::GetSelectedSnippetName() const {
    const int row = GetSelectedSnippetIndex();
    // No selection gives an empty name; GetSnippet is never called for it here.
    return row < 0 ? QString() : fNamesModel->index(row).data().toString();
}

// A row outside the model, such as -1 or one past the end, clears the selection instead. For
// example, SelectRowNamed with a missing name gets -1 from indexOf, so nothing stays selected.
void TfrmSettings::SelectRow(int aRow) {
    fSelectingByProgram = true;
    const QModelIndex index = fNamesModel->index(aRow);
    if (index.isValid()) {
        lstSnippetNames->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        lstSnippetNames->scrollTo(index);
    } else {
        lstSnippetNames->selectionModel()->clearSelection();
    }
    fSelectingByProgram = false;
}

void TfrmSettings::SelectRowNamed(const QString& aName) {
    SelectRow(int(fNamesModel->stringList().indexOf(aName)));
}

bool TfrmSettings::LoadSettings() {
    const TOperationResult loaded = LoadUserSettings(fSettings);
    if (!loaded.Successful) {
        fSettingsError = QStringLiteral("Failed to load settings: ") + loaded.ErrorMessage;
        // Clearing the settings pointer on failure is what SettingsLoaded checks.
        fSettings.reset();
    }
    return loaded.Successful;
}

bool TfrmSettings::SettingsLoaded() {
    if (!fSettings)
        ShowStandardMessage(fSettingsError, this);
    return fSettings != nullptr;
}

void TfrmSettings::SetCode(const QString& aCode) {
    memoCode->setPlainText(aCode);
}

// The selection is found again by name, not by row: if the selected name moves from row 1 to row 2
// after the refill, row 2 is selected. If the name is gone, no row is selected and the code pane
// is left empty. TEnableList re-enables the list even if the repository throws.
void TfrmSettings::ShowSnippets() {
    const int selectedIndex = GetSelectedSnippetIndex();
    const QString selectedName = GetSelectedSnippetName();
    lstSnippetNames->setEnabled(false);
    struct TEnableList {
        QListView* List;
        ~TEnableList() { List->setEnabled(true); }
    } enableList{lstSnippetNames};

    QStringList names;
    fSnippetsRepository->GetAllSnippetNames(names);
    // Replacing the string list resets the selection; the flag stops that change from being taken
    // as a user click.
    fSelectingByProgram = true;
    fNamesModel->setStringList(names);
    fSelectingByProgram = false;
    // The old selection and code are cleared first, so stale code never shows for a snippet that
    // no longer exists.
    SelectRow(-1);
    SetCode(QString());
    if (selectedIndex >= 0) {
        const int row = int(names.indexOf(selectedName));
        if (row >= 0) {
            SelectRow(row);
            SetCode(fSnippetsRepository->GetSnippet(selectedName).Code);
        }
    }
}

void TfrmSettings::ShowSelectedSnippet() {
    const int row = GetSelectedSnippetIndex();
    // The row is checked against the model's current count before its name is looked up.
    if (row >= 0 && row < fNamesModel->rowCount())
        SetCode(fSnippetsRepository->GetSnippet(GetSelectedSnippetName()).Code);
    else
        SetCode(QString());
}

void TfrmSettings::txtSearchChange() {
    // While WriteSelectedNameToSearchBox fills the box, this search is skipped, so the chosen row
    // is not replaced by a search result.
    if (fSuspendNameNavigation)
        return;
    QList<TSearchResult> matches;
    int matchCount = 0;
    // The search asks for at most 100 matches; only the first match's Index is used, and no match
    // clears the selection and the code pane.
    fSnippetsRepository->Search(txtSearch->text(), matches, 100, matchCount);
    SelectRow(matchCount > 0 && !matches.isEmpty() ? matches.first().Index : -1);
    ShowSelectedSnippet();
}

void TfrmSettings::lstSnippetNamesClick() {
    ShowSelectedSnippet();
    WriteSelectedNameToSearchBox();
}

// TResume clears the flag on the way out, even if setText throws, so searching can never stay
// suspended.
void TfrmSettings::WriteSelectedNameToSearchBox() {
    fSuspendNameNavigation = true;
    struct TResume {
        bool& Flag;
        ~TResume() { Flag = false; }
    } resume{fSuspendNameNavigation};
    txtSearch->setText(GetSelectedSnippetName());
}

void TfrmSettings::RunKeyAction(TManagerKeyAction aAction) {
    switch (aAction) {
    case mkShowHelp:
        ShowStandardMessage(ManagerHelpText(), this);
        break;
    case mkSelectPrevious:
    case mkSelectNext: {
        // A negative row from ManagerKeyTargetRow means there is nowhere to move, and the
        // selection stays where it is.
        const int row = ManagerKeyTargetRow(aAction, GetSelectedSnippetIndex(), fNamesModel->rowCount());
        if (row >= 0) {
            SelectRow(row);
            WriteSelectedNameToSearchBox();
            ShowSelectedSnippet();
        }
        break;
    }
    case mkSelectSearch:
        // Selecting the whole text lets the next typed character replace the old search.
        txtSearch->setFocus();
        txtSearch->selectAll();
        break;
    case mkClearSearch:
        // An empty box stays empty and changes nothing, yet the search step must still run.
        if (txtSearch->text().isEmpty())
            txtSearchChange();
        else
            txtSearch->clear();
        txtSearch->setFocus();
        break;
    case mkNone:
        break;
    }
}

// This returns true only when the key maps to an action, which tells the caller the key was
// handled.
bool TfrmSettings::HandleGlobalKeyDowns(int aKey, Qt::KeyboardModifiers aShift) {
    const TManagerKeyAction action = ManagerKeyDown(aKey, aShift);
    RunKeyAction(action);
    return action != mkNone;
}

bool TfrmSettings::HandleGlobalKeyPresses(QChar aKey) {
    const TManagerKeyPress press = ManagerKeyPress(aKey);
    // Whether the character is consumed comes from ManagerKeyPress, not from whether any action
    // was run.
    RunKeyAction(press.Action);
    return press.Consumed;
}

bool TfrmSettings::HandleKey(const QKeyEvent* aEvent, bool aKeepsEnter) {
    const int key = aEvent->key();
    const Qt::KeyboardModifiers shift = ShiftState(aEvent);
    // Global actions are tried first, so they take priority over the Escape and Enter handling
    // below.
    if (HandleGlobalKeyDowns(key, shift))
        return true;
    if (key == Qt::Key_Escape && shift == Qt::NoModifier) {
        btnOk->click(); // Ok is the cancel button as well
        return true;
    }
    // Enter goes on to the dialog, whose default button (or the focused one) answers it; only the
    // code pane keeps it, as a multi-line text does.
    if (IsEnterKey(key))
        return aKeepsEnter;
    // Other keys count only if they type a character that ManagerKeyPress consumes; the rest go on
    // to the control.
    const QChar typed = TypedCharacter(aEvent);
    return !typed.isNull() && HandleGlobalKeyPresses(typed);
}

bool TfrmSettings::eventFilter(QObject* aWatched, QEvent* aEvent) {
    // Returning true stops the key before the control sees it; only the code pane is told to keep
    // Enter.
    if (aEvent->type() == QEvent::KeyPress)
        return HandleKey(static_cast<const QKeyEvent*>(aEvent), aWatched == memoCode);
    return QDialog::eventFilter(aWatched, aEvent);
}

void TfrmSettings::keyPressEvent(QKeyEvent* aEvent) {
    // Keys that one of the controls left unhandled arrive here too; the rules have seen those already.
    QWidget* focus = focusWidget();
    // A key arrives here from a control only when that control is a child of this dialog; the
    // dialog itself, or no focused widget, still goes through HandleKey.
    const bool fromControl = focus && focus != this && isAncestorOf(focus);
    if (!fromControl && HandleKey(aEvent, false))
        return;
    QDialog::keyPressEvent(aEvent);
}
