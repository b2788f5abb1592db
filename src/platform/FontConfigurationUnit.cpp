/*
 * Runs FcInit on a thread of its own from construction where fontconfig is built in; Wait and the
 * destructor join it.
 */
#include "platform/FontConfigurationUnit.h"

#ifdef QUILLET_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

TFontConfigurationLoad::TFontConfigurationLoad() {
#ifdef QUILLET_HAVE_FONTCONFIG
    fThread = std::thread([] { FcInit(); });
#endif
}

TFontConfigurationLoad::~TFontConfigurationLoad() {
    Wait();
}

void TFontConfigurationLoad::Wait() {
    if (fThread.joinable())
        fThread.join();
}
