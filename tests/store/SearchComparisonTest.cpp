// The store's search against the search spelt out name by name, on libraries grown by every kind of
// change: added, renamed (out of order), deleted, merged in under names as given, loaded from a file;
// with the quick search readied and without.
#include "StoreTestSupport.h"
#include "core/TrimUnit.h"

#include <QLocale>
#include <QRandomGenerator>

namespace {

// Lowers by the system locale's rules, not character by character, so what the reference expects
// for capitals beyond ASCII (É, Ω, İ) follows the locale the test runs under, as the store's own
// lowering is checked against it.
QString Lowered(const QString& aText) {
    return QLocale::system().toLower(aText);
}

// Drops every space, hyphen, underscore, apostrophe, double quote and tab, so "a-b c" becomes
// "abc"; only the '?' search uses it, on both the key and the name.
QString WithoutSeparators(QString aKey) {
    for (const QChar separator : {u' ', u'-', u'_', u'\'', u'"', u'\t'})
        aKey.remove(separator);
    return aKey;
}

// Splits at hyphen, underscore and space only, not at apostrophe or tab. The list starts with one
// empty piece so the first characters have a piece to go into. "a--b" gives "a", "", "b" with
// aKeepEmpty and "a", "b" without.
QStringList Pieces(const QString& aKey, bool aKeepEmpty) {
    QStringList pieces{QString()};
    for (const QChar ch : aKey) {
        if (ch == u'-' || ch == u'_' || ch == u' ')
            pieces.append(QString());
        else
            pieces.last() += ch;
    }
    if (!aKeepEmpty)
        pieces.removeAll(QString());
    return pieces;
}

// The search spelt out for one name: query and name are both trimmed and lowered, a leading prefix
// character picks the mode and is removed, and a key that is empty after that matches nothing. A
// bare prefix such as ">" therefore finds no name.
bool ReferenceMatches(const QString& aQuery, const QString& aName) {
    QString searchKey = Lowered(TrimBlanks(aQuery));
    const QChar prefix = searchKey.isEmpty() ? QChar() : searchKey.at(0);
    // The null check keeps an empty key from being treated as prefixed.
    const bool prefixed = QStringLiteral("><|=?#").contains(prefix) && !prefix.isNull();
    if (prefixed)
        searchKey.remove(0, 1);
    if (searchKey.isEmpty())
        return false;
    const QString compareKey = Lowered(TrimBlanks(aName));
    // An unprefixed key switches on a space and reaches the plain substring test. '|' is removed
    // as a prefix but has no case of its own, so "|ab" also ends as a substring test for "ab".
    switch (prefixed ? prefix.unicode() : u' ') {
    case u'>':
        return compareKey.startsWith(searchKey);
    case u'<':
        return compareKey.endsWith(searchKey);
    case u'=':
        return compareKey == searchKey;
    case u'?':
        // The emptiness check makes a key of only separators, such as "?--", match nothing, where
        // an empty key would otherwise be contained in every name.
        return !WithoutSeparators(searchKey).isEmpty() &&
               WithoutSeparators(compareKey).contains(WithoutSeparators(searchKey));
    case u'#':
        // Every piece of the key must lie inside some piece of the name. "#ab c" matches "xab-yc"
        // because "ab" is in "xab" and "c" is in "yc". A key of only separators, such as "#-", has
        // no pieces, so the loop is skipped and every name matches.
        for (const QString& searchHump : Pieces(searchKey, false)) {
            bool found = false;
            for (const QString& hump : Pieces(compareKey, true))
                found = found || hump.contains(searchHump);
            if (!found)
                return false;
        }
        return true;
    default:
        return compareKey.contains(searchKey);
    }
}

// Letters that make keys interesting: capitals the locale lowers (ASCII and not), letters that are
// their own lower case beyond ASCII, separators, blanks and a pair of surrogates.
const QStringList LETTERS{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ab"), QStringLiteral("A"),
                          QStringLiteral("é"), QStringLiteral("É"), QStringLiteral("Ω"),  QStringLiteral("ω"),
                          QStringLiteral("İ"), QStringLiteral("ß"), QStringLiteral("-"),  QStringLiteral("_"),
                          QStringLiteral(" "), QStringLiteral("'"), QStringLiteral("\t"), QStringLiteral("😀"),
                          QStringLiteral(">"), QStringLiteral("#")};

// Draws 0 to aMaxLetters entries from LETTERS. Some entries are two code units ("ab", the
// surrogate pair), so a word may be longer in units than aMaxLetters.
QString RandomWord(QRandomGenerator& aRandom, int aMaxLetters) {
    QString word;
    const int letters = int(aRandom.bounded(aMaxLetters + 1));
    for (int i = 0; i < letters; ++i)
        word += LETTERS.at(aRandom.bounded(int(LETTERS.size())));
    return word;
}

// Compares the store's Search with ReferenceMatches applied to every name in the store's list
// order, for hit indexes, names and counts.
class SearchComparisonTest : public StoreFixture {
protected:
    // aPrepare: whether the store readies its quick search first.
    void ExpectSearchesAsTheReference(ISnippetsRepository& aStore, QRandomGenerator& aRandom,
                                      const std::string& aWhat, bool aPrepare) {
        // The names are read after PrepareSearch, so the expected indexes are positions in
        // whatever order the store holds once its quick search is readied.
        if (aPrepare)
            aStore.PrepareSearch();
        const QStringList names = Names(aStore);
        for (int q = 0; q < 60; ++q) {
            // One of seven leading characters is drawn. The space trims to nothing, so one query
            // in seven has no prefix.
            QString query = QString(QStringLiteral(" ><|=?#").at(aRandom.bounded(7))).trimmed();
            // Two queries in three are a slice of an existing name, from any start and of any
            // length, the empty slice included, so most of them find something. The rest are
            // random words.
            if (!names.isEmpty() && aRandom.bounded(3) != 0) {
                const QString& name = names.at(aRandom.bounded(int(names.size())));
                const int from = int(aRandom.bounded(int(name.size()) + 1));
                query += name.mid(from, int(aRandom.bounded(int(name.size()) - from + 1)));
            } else {
                query += RandomWord(aRandom, 3);
            }
            // One query in three is upper-cased, to check that both sides are lowered alike.
            if (aRandom.bounded(3) == 0)
                query = query.toUpper();
            // As typed, a character at a time: each search may narrow down the one before.
            for (qsizetype typed = aRandom.bounded(2) == 0 ? 1 : query.size(); typed <= query.size(); ++typed)
                ExpectFinds(aStore, names, query.left(typed), aWhat);
        }
    }

    void ExpectFinds(ISnippetsRepository& aStore, const QStringList& aNames, const QString& aQuery,
                     const std::string& aWhat) {
        // Each query is checked with a generous limit, a small one, zero and a negative one.
        for (const int limit : {50, 2, 0, -1}) {
            QList<TSearchResult> expected;
            int expectedCount = 0;
            for (int j = 0; j < int(aNames.size()); ++j) {
                if (!ReferenceMatches(aQuery, aNames.at(j)))
                    continue;
                // Keeps up to limit + 1 hits: three with limit 2, one with 0 and none with -1.
                // expectedCount always counts every match, whatever the limit.
                if (expected.size() <= limit)
                    expected.append(TSearchResult{j, aNames.at(j)});
                ++expectedCount;
            }
            QList<TSearchResult> hits;
            // Starts at -1, so a Search that never sets the count fails the check below.
            int count = -1;
            aStore.Search(aQuery, hits, limit, count);
            ASSERT_EQ(count, expectedCount) << aWhat << " query " << aQuery.toStdString();
            ASSERT_EQ(hits.size(), expected.size()) << aWhat << " query " << aQuery.toStdString();
            for (qsizetype h = 0; h < hits.size(); ++h) {
                ASSERT_EQ(hits.at(h).Index, expected.at(h).Index)
                    << aWhat << " query " << aQuery.toStdString();
                ASSERT_EQ(hits.at(h).SnippetName, expected.at(h).SnippetName) << aWhat;
            }
        }
    }
};

// A longer query finds what a change since the last search brought in, and not what it took away.
TEST_F(SearchComparisonTest, ALongerQueryFindsWhatChangedSinceTheShorterOne) {
    // StoreWith takes name, code, name, code, and so on.
    auto store = StoreWith({"abc", "1", "abd", "2", "xyz", "3", "qab", "4"});
    QString error;
    QStringList hits;
    int count = 0;
    const auto expectHits = [&](const QString& aQuery, const QStringList& aExpected) {
        store->Search(aQuery, hits, 50, count);
        EXPECT_EQ(hits, aExpected) << aQuery.toStdString();
    };
    expectHits(QStringLiteral("ab"), {"abc", "abd", "qab"});
    ASSERT_TRUE(store->AddSnippet(QStringLiteral("abx"), QStringLiteral("5"), error));
    expectHits(QStringLiteral("abx"), {"abx"});
    expectHits(QStringLiteral(">ab"), {"abc", "abd", "abx"});
    // The new name "abcd" is out of order among the others, so the prefix search must still find
    // it beside "abc".
    ASSERT_TRUE(store->RenameSnippet(QStringLiteral("xyz"), QStringLiteral("abcd"), error));
    expectHits(QStringLiteral(">abc"), {"abc", "abcd"});
    expectHits(QStringLiteral("<x"), {"abx"});
    ASSERT_TRUE(store->DeleteSnippet(QStringLiteral("qab"), error));
    expectHits(QStringLiteral("<bx"), {"abx"});
    // No name holds "zz" yet; the rename below brings one in, so the longer "?zzz" must find what
    // the shorter query could not.
    expectHits(QStringLiteral("?zz"), {});
    ASSERT_TRUE(store->RenameSnippet(QStringLiteral("abd"), QStringLiteral("zzz"), error));
    expectHits(QStringLiteral("?zzz"), {"zzz"});
}

TEST_F(SearchComparisonTest, FindsWhatTheSearchSpeltOutFindsHoweverTheLibraryGrew) {
    // A fresh seed each run, written into every failure message so that a failing run can be
    // repeated.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const std::string what = "seed " + std::to_string(seed);
    for (int round = 0; round < 12; ++round) {
        auto store = NewStore(Path(QStringLiteral("round.txt")));
        // Clear empties the store whatever an earlier round left in round.txt.
        store->Clear();
        QString error;
        // Some libraries larger than a word of the quick search's bit sets.
        const int count = int(random.bounded(round % 3 == 0 ? 150 : 40));
        for (int i = 0; i < count; ++i)
            store->SetSnippet(RandomWord(random, 6), QStringLiteral("code"), error);
        ExpectSearchesAsTheReference(*store, random, what + " added", random.bounded(2) == 0);
        // Saving and loading again gives a library as read from a file, searched with the quick
        // search readied.
        ASSERT_TRUE(store->SaveToFile(Path(QStringLiteral("round.txt"))).Successful);
        store->Load(error);
        ExpectSearchesAsTheReference(*store, random, what + " loaded", true);

        QStringList names = Names(*store);
        // Five rounds of rename, delete and add, with the names fetched again after each round.
        // Their results are not checked, so the test goes on with whichever changes took effect.
        for (int i = 0; i < 5 && !names.isEmpty(); ++i) {
            store->RenameSnippet(names.at(random.bounded(int(names.size()))), RandomWord(random, 6), error);
            store->DeleteSnippet(names.at(random.bounded(int(names.size()))), error);
            store->AddSnippet(RandomWord(random, 6), QStringLiteral("added"), error);
            names = Names(*store);
        }
        // What the quick search readied before the changes is not used after them.
        ExpectSearchesAsTheReference(*store, random, what + " changed", false);

        // A merge enters the names a conflict is resolved with exactly as given, blanks and capitals.
        WriteBytes(Path(QStringLiteral("incoming.txt")),
                   (names.value(0) + QStringLiteral("\r\nother\r\n")).toUtf8());
        // The incoming file's one name is the library's first name (empty when the library is
        // empty), so the prompt is called on the conflict. It answers by renaming the incoming
        // snippet to an upper-cased word padded with blanks.
        QStringList skipped;
        QStringList replaced;
        QStringList added;
        store->MergeFromFile(
            Path(QStringLiteral("incoming.txt")), msPrompt,
            [&random](const QString&, const QString&, const QString&, const QString&, const QString&) {
                return TPromptResult{
                    prRenameIncoming,
                    QStringLiteral("  ") + RandomWord(random, 4).toUpper() + QStringLiteral(" "), QString()};
            },
            skipped, replaced, added);
        ExpectSearchesAsTheReference(*store, random, what + " merged", random.bounded(2) == 0);
    }
}

} // namespace
