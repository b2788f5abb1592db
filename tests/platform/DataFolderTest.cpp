#include "platform/DataFolderUnit.h"

#include <optional>
#include <ostream>

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// Sets or unsets environment variables for one test and restores them afterwards.
class TEnvironmentGuard {
public:
    void Set(const char* aName, const std::optional<QByteArray>& aValue) {
        fSaved.emplace_back(aName,
                            qEnvironmentVariableIsSet(aName) ? std::optional(qgetenv(aName)) : std::nullopt);
        Apply(aName, aValue);
    }
    ~TEnvironmentGuard() {
        for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it)
            Apply(it->first, it->second);
    }

private:
    static void Apply(const char* aName, const std::optional<QByteArray>& aValue) {
        if (aValue)
            qputenv(aName, *aValue);
        else
            qunsetenv(aName);
    }
    std::vector<std::pair<const char*, std::optional<QByteArray>>> fSaved;
};

struct FolderCase {
    std::optional<QByteArray> XdgDataHome;
    std::optional<QByteArray> Home;
    const char* Expected;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << (c.XdgDataHome ? c.XdgDataHome->constData() : "<unset>") << " | "
        << (c.Home ? c.Home->constData() : "<unset>");
}

class DataFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderTest, FollowsXdgThenHome) {
    const FolderCase c = GetParam();
    TEnvironmentGuard env;
    env.Set("XDG_DATA_HOME", c.XdgDataHome);
    env.Set("HOME", c.Home);
    EXPECT_EQ(QuilletDataFolder(), QString::fromUtf8(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DataFolderTest,
    ::testing::Values(FolderCase{QByteArray("/data/x"), QByteArray("/home/u"), "/data/x/Quillet"},
                      FolderCase{QByteArray("/data/x/"), QByteArray("/home/u"), "/data/x/Quillet"},
                      FolderCase{std::nullopt, QByteArray("/home/u"), "/home/u/.local/share/Quillet"},
                      FolderCase{QByteArray(""), QByteArray("/home/u"), "/home/u/.local/share/Quillet"},
                      FolderCase{QByteArray("relative"), QByteArray("/home/u"),
                                 "/home/u/.local/share/Quillet"},
                      FolderCase{std::nullopt, std::nullopt, "Quillet"}));

} // namespace
