// The font configuration read ahead on a thread of its own only when nothing changes the environment
// meanwhile.
#include "platform/FontWarmUpUnit.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// Puts the launcher's start-up id in the environment, or takes it out, for one test.
class FontWarmUpTest : public ::testing::Test {
protected:
    void SetUp() override { fSaved = qgetenv("DESKTOP_STARTUP_ID"); }
    void TearDown() override {
        if (fSaved.isNull())
            qunsetenv("DESKTOP_STARTUP_ID");
        else
            qputenv("DESKTOP_STARTUP_ID", fSaved);
    }

private:
    QByteArray fSaved;
};

// Qt's X11 plugin takes the id out of the environment while the application object is made; the
// font library, reading the environment meanwhile without Qt's lock, could miss a variable then.
TEST_F(FontWarmUpTest, ALaunchWithAStartupIdReadsTheFontsInLine) {
    qputenv("DESKTOP_STARTUP_ID", "launcher-1_TIME42");
    TFontWarmUp fonts;
    EXPECT_FALSE(fonts.Started());
}

TEST_F(FontWarmUpTest, ALaunchWithoutOneReadsThemAhead) {
    qunsetenv("DESKTOP_STARTUP_ID");
    TFontWarmUp fonts;
    EXPECT_EQ(fonts.Started(), TFontWarmUp::Available());
}

} // namespace
