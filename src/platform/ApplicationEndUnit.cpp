#include "platform/ApplicationEndUnit.h"

#include "platform/WindowSystemUnit.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLET_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLET_LEAK_CHECK 1
#endif
#endif
#ifdef QUILLET_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

// Qt 6.4's Wayland plugin reads the compositor's connection in an event thread, and the main
// thread prepares each of those reads. When the application object is destroyed moments after such
// a preparation, before the event thread woke up, that thread stops without doing or cancelling the
// read; the plugin's second event thread (frame callbacks) then waits for it for ever inside its own
// read, and the main thread for that thread. Seen in one run in ten to twenty on a busy machine,
// with a bare Qt window too.
void EndWhereTeardownCanHang(int aExitCode) {
    if (!OnWayland())
        return;
#ifdef QUILLET_LEAK_CHECK
    // The check a normal exit would run: everything still in use is reachable, so what it reports
    // was lost.
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    std::_Exit(aExitCode);
}
