#pragma once

#include "gui/FormHelpersUnit.h"
#include "store/SnippetsRepositoryUnit.h"

#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

class QAction;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class TfrmInvoke;

// The quick search window: the program's main window. The user types a query, picks a hit with the
// arrow keys and Enter; the snippet's text (rendered, when it has parameters) goes to the clipboard
// and the window closes, which ends the program.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // Shows the snippet manager over aOwner, modally, on the store; returns when it has closed.
    using TShowSnippetManagerFunc =
        std::function<void(QWidget* aOwner, const std::shared_ptr<ISnippetsRepository>& aSnippetsRepository,
                           const QString& aAppName, const QString& aAppVersion)>;

    explicit TfrmMain(QWidget* aParent = nullptr);
    ~TfrmMain() override;

    void SetSnippetRepository(std::shared_ptr<ISnippetsRepository> aValue);
    void SetAppName(const QString& aValue);
    void SetAppVersion(const QString& aValue);
    // The manager the button and Alt+Enter open; the real one unless a test puts its own here.
    void SetShowSnippetManager(TShowSnippetManagerFunc aValue) { fShowSnippetManager = std::move(aValue); }

    void PlaceWindow();
    void ArrangeForm();
    // Invokes the hit in row aRow of the result list; always ends by closing the window.
    void InvokeSnippet(int aRow);
    void OpenSnippetManager();

    // The text F1 shows: 20 lines, each ended by CR LF.
    static QString SearchHelpText();

    static constexpr int LIST_ITEM_HEIGHT = 15;
    static constexpr int MAX_MATCHES = 50;

    QLineEdit* txtSearchText;
    QListWidget* lstSearchResults;
    QPushButton* btnManageSnippets;
    QAction* actionOpenSettings;

signals:
    // The window has closed: the program's run is over.
    void Closed();

protected:
    bool event(QEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void FormActivate();
    void SetCaption();
    bool WatchForKeypresses(QChar aKey);
    int SelectedIndex() const;
    void SelectIndex(int aIndex);
    void ClearSelection();

    void txtSearchTextChange();
    void txtSearchTextEnter();
    bool txtSearchTextKeyDown(int aKey, Qt::KeyboardModifiers aShift);
    bool txtSearchTextKeyPress(QChar aKey);
    bool lstSearchResultsKeyDown(int aKey, Qt::KeyboardModifiers aShift);
    bool lstSearchResultsKeyPress(QChar aKey);
    bool btnManageSnippetsKeyPress(QChar aKey);
    void btnManageSnippetsClick();
    void actionOpenSettingsExecute();

    QString fAppVersion;
    std::shared_ptr<ISnippetsRepository> fSnippetsRepository;
    QString fAppName;
    // The hits the result list shows, with their positions in the store.
    QList<TSearchResult> fHits;
    TShowSnippetManagerFunc fShowSnippetManager;
    bool fClosed = false;
    TFormActivation fActivation;
    bool fPreparedForKeys = false;
    // Built while the window waits for the first key, for the first snippet with parameters.
    std::unique_ptr<TfrmInvoke> fPreparedInvokeDialog;
};
