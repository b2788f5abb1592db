// The font configuration read ahead on a thread of its own only when nothing changes the environment
// meanwhile.
#include "platform/FontWarmUpUnit.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

namespace {

// Qt's X11 plugin takes the id out of the environment while the application object is made; the
// font library, reading the environment meanwhile without Qt's lock, could miss a variable then.
TEST(FontWarmUpTest, ALaunchWithAStartupIdReadsTheFontsInLine) {
    const TScopedVariable startupId("DESKTOP_STARTUP_ID", QStringLiteral("launcher-1_TIME42"));
    TFontWarmUp fonts;
    EXPECT_FALSE(fonts.Started());
}

TEST(FontWarmUpTest, ALaunchWithoutOneReadsThemAhead) {
    const TScopedVariable startupId("DESKTOP_STARTUP_ID", std::nullopt);
    TFontWarmUp fonts;
    EXPECT_EQ(fonts.Started(), TFontWarmUp::Available());
}

} // namespace
