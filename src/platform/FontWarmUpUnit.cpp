#include "platform/FontWarmUpUnit.h"

#include <QtGlobal>

#ifdef QUILLET_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

TFontWarmUp::TFontWarmUp() {
#ifdef QUILLET_HAVE_FONTCONFIG
    if (qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"))
        return;
    // What Qt's font database asks for first: the configuration and the list of fonts it names. The
    // library keeps them as its current ones, where Qt finds them made.
    fThread = std::thread([] { FcInit(); });
#endif
}

TFontWarmUp::~TFontWarmUp() {
    Finish();
}

void TFontWarmUp::Finish() {
    if (fThread.joinable())
        fThread.join();
}

bool TFontWarmUp::Available() {
#ifdef QUILLET_HAVE_FONTCONFIG
    return true;
#else
    return false;
#endif
}
