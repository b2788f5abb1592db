/*
 * Tells X11 from Wayland by the name of Qt's platform plugin.
 */
#include "platform/WindowSystemUnit.h"

#include <QGuiApplication>

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
