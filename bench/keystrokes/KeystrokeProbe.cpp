// Times keystrokes in the quick search window as a user meets them, for bench/startup.py: Quillet's
// own application, store and window on the library in XDG_DATA_HOME, recorded from the moment a key
// event of the X server reaches the program. A typed character counts until the result list has been
// repainted and the program waits for the next event; Enter until the snippet is on the clipboard
// or its parameter dialog is shown (which is then cancelled). Once the window closes it prints one
// line per key:
//     key MS PAINTS        (PAINTS: how often the result list was painted before the next key)
//     enter MS copy|dialog
#include "app/QuilletApplicationUnit.h"
#include "app/frmMainUnit.h"
#include "core/MessagesUnit.h"
#include "platform/DataFolderUnit.h"
#include "store/SnippetsRepositoryUnit.h"
#include "template/frmInvokeUnit.h"

#include <cstdio>
#include <memory>
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QTimer>

namespace {

class TKeystrokeRecorder : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TKeystrokeRecorder(TfrmMain& aForm) : fForm(aForm) {
        fClock.start();
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &TKeystrokeRecorder::Idle);
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                [this]() { Invoked(QStringLiteral("copy")); });
    }

    bool nativeEventFilter(const QByteArray& aEventType, void* aMessage, qintptr*) override {
        if (aEventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(aMessage);
        if ((event->response_type & ~0x80) == XCB_KEY_PRESS)
            fKeyArrived = fClock.nsecsElapsed();
        return false;
    }

    bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
        if (aEvent->type() == QEvent::Paint && aWatched == fForm.lstSearchResults->viewport())
            ++fPaints;
        if (aEvent->type() == QEvent::KeyPress && aWatched == fForm.txtSearchText && fKeyArrived >= 0)
            KeyPressed(static_cast<QKeyEvent*>(aEvent));
        if (aEvent->type() == QEvent::Show && qobject_cast<TfrmInvoke*>(aWatched)) {
            Invoked(QStringLiteral("dialog"));
            QTimer::singleShot(0, static_cast<TfrmInvoke*>(aWatched), &QDialog::reject);
        }
        return false;
    }

    void Print() {
        FinishKey();
        for (const QString& line : std::as_const(fLines))
            std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }

private:
    void KeyPressed(QKeyEvent* aEvent) {
        FinishKey();
        fStart = fKeyArrived;
        fKeyArrived = -1;
        fEnter = aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter;
        fTyped = !fEnter && !aEvent->text().isEmpty();
        fPaints = 0;
        fDone = -1;
    }

    // A typed character is done when the list has been painted and the program waits.
    void Idle() {
        if (fTyped && fStart >= 0 && fDone < 0 && fPaints > 0)
            fDone = fClock.nsecsElapsed();
    }

    void Invoked(const QString& aHow) {
        if (fEnter && fStart >= 0) {
            fLines.append(QStringLiteral("enter %1 %2").arg(Ms(fClock.nsecsElapsed() - fStart)).arg(aHow));
            fEnter = false;
            fStart = -1;
        }
    }

    void FinishKey() {
        if (fTyped && fStart >= 0 && fDone >= 0)
            fLines.append(QStringLiteral("key %1 %2").arg(Ms(fDone - fStart)).arg(fPaints));
        fTyped = false;
        fStart = -1;
    }

    static QString Ms(qint64 aNanoseconds) { return QString::number(double(aNanoseconds) / 1e6, 'f', 3); }

    TfrmMain& fForm;
    QElapsedTimer fClock;
    qint64 fKeyArrived = -1;
    qint64 fStart = -1;
    qint64 fDone = -1;
    int fPaints = 0;
    bool fTyped = false;
    bool fEnter = false;
    QStringList fLines;
};

} // namespace

int main(int argc, char** argv) {
    TQuilletApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    SetMessageHandler([](const QString&) {});
    TfrmMain form;
    QObject::connect(&form, &TfrmMain::Closed, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    form.SetSnippetRepository(
        std::make_shared<TSnippetsRepository>(JoinPath(QuilletDataFolder(), QStringLiteral("snippets.txt"))));
    form.SetAppName(QStringLiteral("Quillet"));
    form.SetAppVersion(QStringLiteral("keystrokes"));
    TKeystrokeRecorder recorder(form);
    form.show();
    form.activateWindow();
    application.exec();
    recorder.Print();
    return 0;
}
