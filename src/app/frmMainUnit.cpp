#include "app/frmMainUnit.h"

#include "gui/FormHelpersUnit.h"
#include "gui/FormStyleWidgets.h"
#include "gui/KeyEventsUnit.h"
#include "gui/SearchHelpUnit.h"
#include "gui/StandardDialogsWidgets.h"
#include "manager/frmSettingsUnit.h"
#include "platform/ClipboardHandOffUnit.h"
#include "platform/InputMethodUnit.h"
#include "platform/WindowClassUnit.h"
#include "template/InvocationUnit.h"
#include "template/frmInvokeUnit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int CLIENT_WIDTH = 386;
constexpr int MARGIN = 8;
constexpr int SEARCH_BOX_HEIGHT = 23;
constexpr int BUTTON_WIDTH = 26;
constexpr int BUTTON_HEIGHT = 25;

} // namespace

TfrmMain::TfrmMain(QWidget* aParent) : QWidget(aParent) {
    fShowSnippetManager = [](QWidget* aOwner, const std::shared_ptr<ISnippetsRepository>& aSnippetsRepository,
                             const QString& aAppName, const QString& aAppVersion) {
        // Owned by the search window, as every dialog of the program is by the window that opens it,
        // so that window managers and compositors keep it above that window.
        TfrmSettings manager(aOwner, aSnippetsRepository, aAppName, aAppVersion);
        CenterChildForm(aOwner, &manager);
        manager.exec();
    };
    // Later launches and window managers know the window by its class name.
    setObjectName(QString::fromLatin1(metaObject()->className()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    QFont formFont = QApplication::font();
    formFont.setPointSize(9);
    setFont(formFont);

    txtSearchText = new QLineEdit(this);
    txtSearchText->setObjectName(QStringLiteral("txtSearchText"));
    txtSearchText->setPlaceholderText(QStringLiteral("Press \"/\" to search..."));
    txtSearchText->setGeometry(MARGIN, MARGIN, CLIENT_WIDTH - 3 * MARGIN - BUTTON_WIDTH, SEARCH_BOX_HEIGHT);

    lstSearchResults = new QListWidget(this);
    lstSearchResults->setObjectName(QStringLiteral("lstSearchResults"));
    lstSearchResults->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSearchResults->setUniformItemSizes(true);
    lstSearchResults->setItemDelegate(new TFixedRowDelegate(LIST_ITEM_HEIGHT, lstSearchResults));
    lstSearchResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstSearchResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstSearchResults->setGeometry(MARGIN, MARGIN + SEARCH_BOX_HEIGHT, CLIENT_WIDTH - 2 * MARGIN, 4);

    btnManageSnippets = new QPushButton(QStringLiteral("[ + ]"), this);
    btnManageSnippets->setObjectName(QStringLiteral("btnManageSnippets"));
    btnManageSnippets->setToolTip(QStringLiteral("Manage Snippets"));
    btnManageSnippets->setAutoDefault(false);
    btnManageSnippets->setGeometry(CLIENT_WIDTH - MARGIN - BUTTON_WIDTH, MARGIN - 1, BUTTON_WIDTH,
                                   BUTTON_HEIGHT);

    actionOpenSettings = new QAction(this);
    actionOpenSettings->setObjectName(QStringLiteral("actionOpenSettings"));
    actionOpenSettings->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    actionOpenSettings->setShortcutContext(Qt::WindowShortcut);
    addAction(actionOpenSettings);

    setTabOrder(txtSearchText, lstSearchResults);
    setTabOrder(lstSearchResults, btnManageSnippets);

    connect(txtSearchText, &QLineEdit::textChanged, this, &TfrmMain::txtSearchTextChange);
    connect(btnManageSnippets, &QPushButton::clicked, this, &TfrmMain::btnManageSnippetsClick);
    connect(actionOpenSettings, &QAction::triggered, this, &TfrmMain::actionOpenSettingsExecute);
    txtSearchText->installEventFilter(this);
    lstSearchResults->installEventFilter(this);
    btnManageSnippets->installEventFilter(this);

    setFixedSize(CLIENT_WIDTH, 92);
    txtSearchText->setFocus();

    winId();
    SetWindowClass(windowHandle(), QStringLiteral("quillet"), objectName());
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::SetSnippetRepository(std::shared_ptr<ISnippetsRepository> aValue) {
    fSnippetsRepository = std::move(aValue);
}

void TfrmMain::SetAppName(const QString& aValue) {
    fAppName = aValue;
    SetCaption();
}

void TfrmMain::SetAppVersion(const QString& aValue) {
    fAppVersion = aValue;
    SetCaption();
}

void TfrmMain::SetCaption() {
    setWindowTitle(fAppName + QStringLiteral(" (v") + fAppVersion + QStringLiteral(")"));
}

QString TfrmMain::SearchHelpText() {
    QStringList lines = SearchHelpOpeningLines();
    lines << QStringLiteral(
                 "\tPress UP and DOWN arrows to navigate the snippet names in the search results list.")
          << QString()
          << QStringLiteral(
                 "\tPress ENTER on the highlighted snippet to invoke it if it's parameterized or to copy it "
                 "to the clipboard.")
          << QString();
    lines << SearchPrefixHelpLines();
    return HelpText(lines);
}

bool TfrmMain::event(QEvent* aEvent) {
    const bool result = QWidget::event(aEvent);
    if (fActivation.IsFormActivation(this, aEvent))
        FormActivate();
    return result;
}

void TfrmMain::FormActivate() {
    PlaceWindow();
    ArrangeForm();
    if (!fPreparedForKeys) {
        fPreparedForKeys = true;
        // Once the window is up and the search box has the focus, in the time before the first key;
        // a step at a time, so that a key that comes meanwhile waits for one step at most.
        QTimer::singleShot(0, this, [this] {
            PrepareInputMethod();
            QTimer::singleShot(0, this, [this] {
                if (fSnippetsRepository)
                    fSnippetsRepository->PrepareSearch();
                QTimer::singleShot(0, this, [this] { fPreparedInvokeDialog = PrepareInvokeDialog(); });
            });
        });
    }
}

void TfrmMain::PlaceWindow() {
    const QScreen* monitor = screen();
    if (!monitor)
        return;
    const int monitorWidth = monitor->geometry().width();
    move((monitorWidth - frameGeometry().width()) / 2, 50);
}

void TfrmMain::ArrangeForm() {
    const int listTop = txtSearchText->y() + txtSearchText->height();
    const int listHeight = LIST_ITEM_HEIGHT * lstSearchResults->count() + 4;
    setFixedSize(width(), listTop + listHeight + 8);
    lstSearchResults->move(lstSearchResults->x(), listTop);
    lstSearchResults->resize(lstSearchResults->width(), listHeight);
}

int TfrmMain::SelectedIndex() const {
    const QList<QListWidgetItem*> selected = lstSearchResults->selectedItems();
    return selected.isEmpty() ? -1 : lstSearchResults->row(selected.first());
}

void TfrmMain::SelectIndex(int aIndex) {
    lstSearchResults->setCurrentRow(aIndex, QItemSelectionModel::ClearAndSelect);
}

void TfrmMain::ClearSelection() {
    lstSearchResults->selectionModel()->clear();
}

void TfrmMain::txtSearchTextChange() {
    lstSearchResults->setEnabled(false);
    // The list comes back usable and unselected whatever the search does, also when it throws.
    struct TRestoreList {
        TfrmMain* Form;
        ~TRestoreList() {
            Form->lstSearchResults->setEnabled(true);
            Form->ClearSelection();
        }
    } restore{this};

    int matchCount = 0;
    fHits.clear();
    if (fSnippetsRepository)
        fSnippetsRepository->Search(txtSearchText->text(), fHits, MAX_MATCHES, matchCount);
    QStringList names;
    names.reserve(fHits.size());
    for (const TSearchResult& hit : std::as_const(fHits))
        names.append(hit.SnippetName);
    lstSearchResults->setUpdatesEnabled(false);
    lstSearchResults->clear();
    lstSearchResults->addItems(names);
    // Laid out now rather than by the view's own timer, which would come after the first paint and
    // paint the list a second time.
    lstSearchResults->doItemsLayout();
    lstSearchResults->setUpdatesEnabled(true);
    ArrangeForm();
}

void TfrmMain::txtSearchTextEnter() {
    ClearSelection();
}

bool TfrmMain::txtSearchTextKeyDown(int aKey, Qt::KeyboardModifiers aShift) {
    const int count = lstSearchResults->count();
    const int selected = SelectedIndex();
    switch (aKey) {
    case Qt::Key_Escape:
        close();
        return false;
    case Qt::Key_Up:
        if (selected < 0)
            SelectIndex(0);
        else if (selected > 0)
            SelectIndex(selected - 1);
        return true;
    case Qt::Key_Down:
        if (selected < 0)
            SelectIndex(0);
        else if (selected < count - 1)
            SelectIndex(selected + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (aShift == Qt::ControlModifier) {
            txtSearchText->clear();
        } else if (aShift == Qt::ShiftModifier) {
            txtSearchText->selectAll();
        } else if (count == 1) {
            InvokeSnippet(0);
        } else if (count > 1 && selected >= 0) {
            InvokeSnippet(selected);
        }
        return true;
    case Qt::Key_F1:
        ShowStandardMessage(SearchHelpText(), this);
        return true;
    default:
        return false;
    }
}

bool TfrmMain::txtSearchTextKeyPress(QChar aKey) {
    if (aKey == QChar(u'\r') || aKey == QChar(u'\n'))
        return true;
    if (aKey == QChar(0x1B)) {
        close();
        return true;
    }
    return false;
}

bool TfrmMain::lstSearchResultsKeyDown(int aKey, Qt::KeyboardModifiers) {
    // As in a system list box, the first arrow key in a list without selection selects the first
    // item (the view alone would move on from the item it made current when it got the focus).
    if ((aKey == Qt::Key_Up || aKey == Qt::Key_Down) && SelectedIndex() < 0 &&
        lstSearchResults->count() > 0) {
        SelectIndex(0);
        return true;
    }
    if ((aKey == Qt::Key_Return || aKey == Qt::Key_Enter) && SelectedIndex() >= 0) {
        InvokeSnippet(SelectedIndex());
        return true;
    }
    if (aKey == Qt::Key_Escape) {
        ClearSelection();
        txtSearchText->setFocus();
    }
    return false;
}

bool TfrmMain::lstSearchResultsKeyPress(QChar aKey) {
    return WatchForKeypresses(aKey);
}

bool TfrmMain::btnManageSnippetsKeyPress(QChar aKey) {
    return WatchForKeypresses(aKey);
}

bool TfrmMain::WatchForKeypresses(QChar aKey) {
    if (aKey == QChar(u'/')) {
        txtSearchText->setFocus();
        return true;
    }
    if (aKey == QChar(0x1B)) {
        close();
        return true;
    }
    return false;
}

bool TfrmMain::eventFilter(QObject* aWatched, QEvent* aEvent) {
    if (aEvent->type() == QEvent::FocusIn && aWatched == txtSearchText) {
        // Entering the box from another control counts; the window getting the focus back (after a
        // message box, say) or a closed context menu returning it does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(aEvent)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtSearchTextEnter();
    } else if (aEvent->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(aEvent);
        const int key = keyEvent->key();
        const Qt::KeyboardModifiers shift = ShiftState(keyEvent);
        const QChar typed = TypedCharacter(keyEvent);
        if (aWatched == txtSearchText)
            return txtSearchTextKeyDown(key, shift) || (!typed.isNull() && txtSearchTextKeyPress(typed));
        if (aWatched == lstSearchResults)
            return lstSearchResultsKeyDown(key, shift) ||
                   (!typed.isNull() && lstSearchResultsKeyPress(typed));
        if (aWatched == btnManageSnippets) {
            // A focused push button takes Enter as a click, as it does in a dialog; Qt does that
            // only inside dialogs.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift == Qt::NoModifier) {
                btnManageSnippets->click();
                return true;
            }
            return !typed.isNull() && btnManageSnippetsKeyPress(typed);
        }
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

void TfrmMain::keyPressEvent(QKeyEvent* aEvent) {
    // Keys a control left unhandled bubble up here; only the window's own keys count.
    QWidget* focus = focusWidget();
    const bool fromControl =
        focus == txtSearchText || focus == lstSearchResults || focus == btnManageSnippets;
    const QChar typed = TypedCharacter(aEvent);
    if (!fromControl && !typed.isNull() && WatchForKeypresses(typed))
        return;
    QWidget::keyPressEvent(aEvent);
}

void TfrmMain::closeEvent(QCloseEvent* aEvent) {
    QWidget::closeEvent(aEvent);
    if (aEvent->isAccepted() && !fClosed) {
        fClosed = true;
        emit Closed();
    }
}

void TfrmMain::btnManageSnippetsClick() {
    OpenSnippetManager();
}

void TfrmMain::actionOpenSettingsExecute() {
    OpenSnippetManager();
}

void TfrmMain::OpenSnippetManager() {
    fShowSnippetManager(this, fSnippetsRepository, fAppName, fAppVersion);
    // The manager may have renamed or deleted a hit still listed here; a stale hit would copy an
    // empty text. Searching again with the same query shows the library as it now is.
    txtSearchTextChange();
}

void TfrmMain::InvokeSnippet(int aRow) {
    // Fetched by its position, so that of two names the store treats as one the picked one is
    // copied. A position that holds another name by now (the library changed since the search)
    // falls back to the name.
    TSnippet snippet;
    if (fSnippetsRepository && aRow >= 0 && aRow < fHits.size()) {
        const TSearchResult& hit = fHits.at(aRow);
        snippet = fSnippetsRepository->GetSnippetAt(hit.Index);
        if (snippet.Name != hit.SnippetName)
            snippet = fSnippetsRepository->GetSnippet(hit.SnippetName);
    }
    TInvocation invocation;
    invocation.LoadSnippet(snippet);
    if (!invocation.Parameters().isEmpty()) {
        const std::unique_ptr<TfrmInvoke> dialog =
            fPreparedInvokeDialog ? std::move(fPreparedInvokeDialog) : std::make_unique<TfrmInvoke>();
        dialog->SetInvocation(&invocation);
        CenterChildForm(this, dialog.get());
        if (dialog->exec() == QDialog::Accepted)
            PutTextOnClipboard(invocation.RenderToString(), windowHandle());
    } else {
        PutTextOnClipboard(snippet.Code, windowHandle());
    }
    close();
}
