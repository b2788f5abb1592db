/*
 * Checks the folder QuilletDataFolder returns for each setting of XDG_DATA_HOME and HOME, each set
 * or removed by a TScopedVariable for the length of one case. The cases expect an absolute
 * XDG_DATA_HOME, with or without a trailing slash, to win. An unset, empty or relative one falls
 * back to HOME with .local/share added, and with neither variable set only the bare folder name is
 * left.
 */
#include "platform/DataFolderUnit.h"
#include "support/ScopedVariable.h"

#include <optional>
#include <ostream>

#include <gtest/gtest.h>

namespace {

struct FolderCase {
    std::optional<QString> XdgDataHome;
    std::optional<QString> Home;
    const char* Expected;
};

// Names a case in test output by its two variables, writing <unset> for one that is absent.
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << (c.XdgDataHome ? c.XdgDataHome->toStdString() : "<unset>") << " | "
        << (c.Home ? c.Home->toStdString() : "<unset>");
}

class DataFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderTest, FollowsXdgThenHome) {
    const FolderCase c = GetParam();
    const TScopedVariable xdg("XDG_DATA_HOME", c.XdgDataHome);
    const TScopedVariable home("HOME", c.Home);
    EXPECT_EQ(QuilletDataFolder(), QString::fromUtf8(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DataFolderTest,
    ::testing::Values(FolderCase{u"/data/x"_qs, u"/home/u"_qs, "/data/x/Quillet"},
                      FolderCase{u"/data/x/"_qs, u"/home/u"_qs, "/data/x/Quillet"},
                      FolderCase{std::nullopt, u"/home/u"_qs, "/home/u/.local/share/Quillet"},
                      FolderCase{u""_qs, u"/home/u"_qs, "/home/u/.local/share/Quillet"},
                      FolderCase{u"relative"_qs, u"/home/u"_qs, "/home/u/.local/share/Quillet"},
                      FolderCase{std::nullopt, std::nullopt, "Quillet"}));

} // namespace
