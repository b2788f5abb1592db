/*
 * Writes the WM_CLASS property straight onto the window's X11 window through Qt's XCB connection;
 * on builds without XCB the function only marks its arguments unused.
 */
#include "platform/WindowClassUnit.h"

#include "platform/WindowSystemUnit.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef QUILLET_HAVE_XCB
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#endif

void SetWindowClass(QWindow* aWindow, const QString& aInstanceName, const QString& aClassName) {
#ifdef QUILLET_HAVE_XCB
    // Other platform plugins may answer for X11 too (the headless one does) without a connection.
    if (!qGuiApp || !aWindow || !OnX11())
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    // Two NUL-terminated strings, instance first.
    const QByteArray value = aInstanceName.toLocal8Bit() + '\0' + aClassName.toLocal8Bit() + '\0';
    xcb_connection_t* connection = x11->connection();
    // WM_CLASS is 8-bit STRING data, and the length counts both terminating NULs, so "a" and "B"
    // write four bytes. winId() gives the native window, creating it when it does not exist yet.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(aWindow->winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, quint32(value.size()), value.constData());
    xcb_flush(connection);
#else
    Q_UNUSED(aWindow);
    Q_UNUSED(aInstanceName);
    Q_UNUSED(aClassName);
#endif
}
