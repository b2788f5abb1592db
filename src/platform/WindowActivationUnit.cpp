#include "platform/WindowActivationUnit.h"

#include "platform/WindowSystemUnit.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef QUILLET_HAVE_WAYLAND
#include "xdg-activation-v1-client-protocol.h"

#include <cerrno>
#include <cstring>
#include <poll.h>

#include <QDeadlineTimer>
#endif

namespace {

// Where launchers put the token for the program they start, and where Qt's Wayland plugin looks for
// one when a window asks for the keyboard.
constexpr char TOKEN_VARIABLE[] = "XDG_ACTIVATION_TOKEN";

#ifdef QUILLET_HAVE_WAYLAND

struct TTokenRequest {
    xdg_activation_v1* Activation = nullptr;
    wl_callback* GlobalsSync = nullptr;
    bool GlobalsKnown = false;
    bool Answered = false;
    QString Token;
};

void RegistryGlobal(void* aData, wl_registry* aRegistry, uint32_t aName, const char* aInterface, uint32_t) {
    auto* request = static_cast<TTokenRequest*>(aData);
    if (!request->Activation && std::strcmp(aInterface, xdg_activation_v1_interface.name) == 0)
        request->Activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(aRegistry, aName, &xdg_activation_v1_interface, 1));
}

void RegistryGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {RegistryGlobal, RegistryGlobalRemove};

void GlobalsDone(void* aData, wl_callback* aCallback, uint32_t) {
    auto* request = static_cast<TTokenRequest*>(aData);
    request->GlobalsKnown = true;
    request->GlobalsSync = nullptr;
    wl_callback_destroy(aCallback);
}

const wl_callback_listener GLOBALS_DONE_LISTENER = {GlobalsDone};

void TokenDone(void* aData, xdg_activation_token_v1*, const char* aToken) {
    auto* request = static_cast<TTokenRequest*>(aData);
    request->Token = QString::fromUtf8(aToken);
    request->Answered = true;
}

const xdg_activation_token_v1_listener TOKEN_LISTENER = {TokenDone};

// Reads and dispatches the compositor's events until aDone is set. False when the deadline passed
// first or the connection broke.
bool DispatchUntil(wl_display* aDisplay, const bool& aDone, const QDeadlineTimer& aDeadline) {
    while (!aDone) {
        if (wl_display_dispatch_pending(aDisplay) < 0)
            return false;
        if (aDone)
            break;
        if (wl_display_flush(aDisplay) < 0 && errno != EAGAIN)
            return false;
        if (wl_display_prepare_read(aDisplay) != 0)
            continue; // events queued meanwhile: dispatch them first
        pollfd descriptor{wl_display_get_fd(aDisplay), POLLIN, 0};
        if (::poll(&descriptor, 1, int(aDeadline.remainingTime())) <= 0) {
            wl_display_cancel_read(aDisplay);
            return false;
        }
        if (wl_display_read_events(aDisplay) < 0)
            return false;
    }
    return true;
}

QString TokenFromCompositor(int aTimeoutMs) {
    // Without WAYLAND_DISPLAY the library would try a default socket, which may be another session's.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return {};
    const QDeadlineTimer deadline(aTimeoutMs);
    TTokenRequest request;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &request);
    request.GlobalsSync = wl_display_sync(display);
    wl_callback_add_listener(request.GlobalsSync, &GLOBALS_DONE_LISTENER, &request);
    if (DispatchUntil(display, request.GlobalsKnown, deadline) && request.Activation) {
        // Neither a surface nor an input serial to show: this process has no window. The
        // compositor's policy decides whether such a token may take the keyboard.
        xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(request.Activation);
        xdg_activation_token_v1_add_listener(token, &TOKEN_LISTENER, &request);
        xdg_activation_token_v1_commit(token);
        DispatchUntil(display, request.Answered, deadline);
        xdg_activation_token_v1_destroy(token);
    }
    if (request.GlobalsSync)
        wl_callback_destroy(request.GlobalsSync);
    if (request.Activation)
        xdg_activation_v1_destroy(request.Activation);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return request.Token;
}

#endif

} // namespace

QString TakeActivationToken(int aTimeoutMs) {
    const QString given = qEnvironmentVariable(TOKEN_VARIABLE);
    if (!given.isEmpty()) {
        qunsetenv(TOKEN_VARIABLE);
        return given;
    }
#ifdef QUILLET_HAVE_WAYLAND
    return TokenFromCompositor(aTimeoutMs);
#else
    Q_UNUSED(aTimeoutMs);
    return {};
#endif
}

void RequestWindowActivation(QWindow* aWindow, const QString& aToken) {
    if (!aWindow)
        return;
    // Qt 6.4 offers no call that takes a token: its Wayland plugin reads the variable when a
    // window asks for the keyboard, and removes it.
    const bool showToken = !aToken.isEmpty() && OnWayland();
    if (showToken)
        qputenv(TOKEN_VARIABLE, aToken.toUtf8());
    aWindow->requestActivate();
    // Programs started later (terminals, gitk) must not inherit a spent token.
    if (showToken)
        qunsetenv(TOKEN_VARIABLE);
}

void StopActivationOnFocusChange() {
    if (!qGuiApp || !OnWayland())
        return;
    // The plugin's connection has the application object as its context.
    QObject::disconnect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, nullptr);
}
