#include "platform/ClipboardHandOffUnit.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>

bool ClipboardNeedsOwner() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return false;
#else
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
#endif
}

void PutTextOnClipboard(const QString& aText) {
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
