#include "platform/ClipboardHandOffUnit.h"

#include "platform/WindowSystemUnit.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWindow>

namespace {
// How long a window may take to get the keyboard focus back after a dialog closed over it.
constexpr int FOCUS_RETURN_MS = 500;
} // namespace

bool ClipboardNeedsOwner() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return false;
#else
    return OnX11() || OnWayland();
#endif
}

void PutTextOnClipboard(const QString& aText, QWindow* aOwnerWindow) {
    if (aOwnerWindow && aOwnerWindow->isVisible() && OnWayland()) {
        const QDeadlineTimer deadline(FOCUS_RETURN_MS);
        while (!aOwnerWindow->isActive() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    QGuiApplication::clipboard()->setText(aText, QClipboard::Clipboard);
}

void ServeClipboardUntilTakenOver() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!ClipboardNeedsOwner() || !clipboard->ownsClipboard())
        return;
    QEventLoop loop;
    QObject::connect(clipboard, &QClipboard::changed, &loop, [&loop, clipboard](QClipboard::Mode aMode) {
        if (aMode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            loop.quit();
    });
    // The take-over may have happened before the connection was made.
    if (clipboard->ownsClipboard())
        loop.exec();
}
