/*
 * Checks the store's name search against a fixed library: a table of queries, each with the names
 * it should find, is run through both the record and the plain-name forms of Search. It also
 * checks that the limit caps the returned hits while the count still reports every match, and that
 * names added since the last save follow the saved ones until the next save sorts them in.
 */
#include "StoreTestSupport.h"

namespace {

// The order here is the order the snippets are added in, so each hit's Index must point back into
// this list; the entries hold separators, quotes, ">" and non-ASCII letters for the modes to tell
// apart.
const QStringList LIBRARY{"abc",
                          "cab",
                          "ab",
                          "foo-bar",
                          "foo_bar",
                          "foo bar",
                          "foo'bar",
                          "foobar",
                          "bar_foo",
                          "x>y",
                          QStringLiteral("über-größe"),
                          "a\"b",
                          "zzz"};

struct SearchCase {
    const char* Query;
    QStringList Expected;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << '"' << c.Query << '"';
}

// Each name gets the code "code of " plus the name, so the query "code" finds a name only if code
// were searched.
class SearchModeTest : public StoreFixture, public ::testing::WithParamInterface<SearchCase> {
protected:
    void SetUp() override {
        QStringList pairs;
        for (const QString& name : LIBRARY)
            pairs << name << QStringLiteral("code of ") + name;
        fStore = StoreWith(pairs);
        // The Index check below relies on the store listing names in the order they were added.
        ASSERT_EQ(Names(*fStore), LIBRARY);
    }
    std::shared_ptr<ISnippetsRepository> fStore;
};

// Both forms return the same hits in list order; the record form's Index is the list position.
TEST_P(SearchModeTest, FindsTheNamesTheModeSelects) {
    const SearchCase& c = GetParam();
    // Pre-filled with a stale hit and a count of -1, so the test sees that Search replaces the
    // list and always sets the count.
    QList<TSearchResult> hits{TSearchResult{99, "stale"}};
    int count = -1;
    fStore->Search(QString::fromUtf8(c.Query), hits, 100, count);
    QStringList found;
    for (const TSearchResult& hit : hits) {
        EXPECT_EQ(LIBRARY.at(hit.Index), hit.SnippetName);
        found << hit.SnippetName;
    }
    // Names that match a case more than once would show up here as duplicates.
    EXPECT_EQ(found, c.Expected);
    EXPECT_EQ(count, c.Expected.size());

    QStringList names{"stale"};
    int listCount = -1;
    fStore->Search(QString::fromUtf8(c.Query), names, 100, listCount);
    EXPECT_EQ(names, c.Expected);
    EXPECT_EQ(listCount, c.Expected.size());
}

// The five ways "foo" and "bar" are joined in LIBRARY.
const QStringList FOO_BARS{"foo-bar", "foo_bar", "foo bar", "foo'bar", "foobar"};

// The cases read as follows: "=AB " expects only "ab", so case and outer blanks are ignored; ">
// ab" expects nothing, so a blank after the mode sign stays in the query; "|>y" finds "x>y" while
// ">>y" finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Queries, SearchModeTest,
    ::testing::Values(SearchCase{"", {}}, SearchCase{"   ", {}}, SearchCase{">", {}}, SearchCase{"#", {}},
                      SearchCase{"?", {}}, SearchCase{"ab", {"abc", "cab", "ab"}},
                      SearchCase{" AB\t", {"abc", "cab", "ab"}}, SearchCase{">ab", {"abc", "ab"}},
                      SearchCase{"<ab", {"cab", "ab"}}, SearchCase{"=ab", {"ab"}}, SearchCase{"=AB ", {"ab"}},
                      SearchCase{"> ab", {}}, SearchCase{">x>", {"x>y"}}, SearchCase{"|>y", {"x>y"}},
                      SearchCase{">>y", {}}, SearchCase{"?foobar", FOO_BARS},
                      SearchCase{"?FOO-BAR", FOO_BARS}, SearchCase{"?-", {}},
                      SearchCase{"?ab", {"abc", "cab", "ab", "a\"b"}}, SearchCase{"?o b", FOO_BARS},
                      SearchCase{"#fo ba", FOO_BARS + QStringList{"bar_foo"}},
                      SearchCase{"#ba-fo_", FOO_BARS + QStringList{"bar_foo"}}, SearchCase{"#-", LIBRARY},
                      SearchCase{"#zz zzz", {"zzz"}}, SearchCase{"#oo-r_x", {}},
                      SearchCase{"ÜBER", {QStringLiteral("über-größe")}},
                      SearchCase{"=Über-Größe", {QStringLiteral("über-größe")}},
                      SearchCase{"<-GRÖßE", {QStringLiteral("über-größe")}},
                      SearchCase{"#größe über", {QStringLiteral("über-größe")}}, SearchCase{"code", {}}));

struct CapCase {
    int Limit;
    int ExpectedHits;
};

void PrintTo(const CapCase& c, std::ostream* os) {
    *os << "limit " << c.Limit;
}

class SearchCapTest : public StoreFixture, public ::testing::WithParamInterface<CapCase> {};

// The cap is checked before each append, so one hit more than the limit comes back; the count
// always reports every match.
TEST_P(SearchCapTest, HandsBackAtMostOneMoreThanTheLimitAndCountsAll) {
    // Sixty matching names padded to two digits, so that list position and Index agree, plus
    // "other", which does not match.
    QStringList pairs;
    for (int i = 0; i < 60; ++i)
        pairs << QStringLiteral("item-%1").arg(i, 2, 10, QChar(u'0')) << QString();
    pairs << "other"
          << "";
    auto store = StoreWith(pairs);
    QList<TSearchResult> hits;
    int count = 0;
    store->Search(QStringLiteral("item"), hits, GetParam().Limit, count);
    EXPECT_EQ(count, 60);
    ASSERT_EQ(hits.size(), GetParam().ExpectedHits);
    for (int i = 0; i < hits.size(); ++i)
        EXPECT_EQ(hits.at(i).Index, i);
}

// Limit 50 gives 51 hits and limit 59 gives 60, one more than the limit but never more than the 60
// matches; 0 gives 1 and -1 gives none.
INSTANTIATE_TEST_SUITE_P(Limits, SearchCapTest,
                         ::testing::Values(CapCase{50, 51}, CapCase{100, 60}, CapCase{59, 60}, CapCase{0, 1},
                                           CapCase{-1, 0}));

using SnippetSearchTest = StoreFixture;

TEST_F(SnippetSearchTest, NamesAddedSinceTheLastSaveComeLast) {
    // The data file holds b-two and d-four before the store loads it.
    WriteBytes(Path(), "b-two\r\n\r\nd-four\r\n\r\n");
    auto store = NewStore();
    QString error;
    ASSERT_TRUE(store->AddSnippet(QStringLiteral("a-one"), QString(), error));
    ASSERT_TRUE(store->AddSnippet(QStringLiteral("c-three"), QString(), error));
    QStringList names;
    int count = 0;
    store->Search(QStringLiteral("-"), names, 50, count);
    EXPECT_EQ(names, (QStringList{"b-two", "d-four", "a-one", "c-three"}));
    ASSERT_TRUE(store->Save().Successful);
    store->Search(QStringLiteral("-"), names, 50, count);
    EXPECT_EQ(names, (QStringList{"a-one", "b-two", "c-three", "d-four"}));
}

TEST_F(SnippetSearchTest, SearchMatchesNamesNeverCode) {
    // "needle" is the code of "alpha", not a name.
    auto store = StoreWith({"alpha", "needle", "beta", "x"});
    QStringList names;
    int count = 0;
    store->Search(QStringLiteral("needle"), names, 50, count);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(count, 0);
}

} // namespace
