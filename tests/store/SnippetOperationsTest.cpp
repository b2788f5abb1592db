/*
 * Checks the single-snippet operations of the store: how names are normalised on the way in, how
 * lookups match them, and how add, set, delete, rename and clear change the list. Stored names are
 * trimmed with only ASCII capitals lowered. GetSnippet matches through the locale's lower case,
 * while SnippetExists compares the normalised name exactly. The last test drives every operation
 * at random, save and load included, and checks each lookup and search against a slow reference
 * after every step.
 */
#include "StoreTestSupport.h"

#include <QLocale>
#include <QRandomGenerator>

namespace {

using SnippetOperationsTest = StoreFixture;

TEST_F(SnippetOperationsTest, AddNormalisesTheNameAndRefusesAnExistingOne) {
    auto store = NewStore();
    // The error starts as "stale" so the test sees a successful add clear it.
    QString error = QStringLiteral("stale");
    ASSERT_TRUE(store->AddSnippet(QStringLiteral("  Hello World "), QStringLiteral("x"), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Names(*store), QStringList{"hello world"});

    // "HELLO WORLD" normalises to the stored name and is refused.
    EXPECT_FALSE(store->AddSnippet(QStringLiteral("HELLO WORLD"), QStringLiteral("y"), error));
    EXPECT_EQ(error, QStringLiteral("Snippet already exists."));
    // The TSnippet overload trims the tab and the CRLF the same way, so it is refused too.
    EXPECT_FALSE(
        store->AddSnippet(TSnippet{QStringLiteral("\thello world\r\n"), QStringLiteral("y")}, error));
    EXPECT_EQ(error, QStringLiteral("Snippet already exists."));
    EXPECT_EQ(store->Count(), 1);
    // The refused adds left the first code untouched.
    EXPECT_EQ(store->GetSnippet(QStringLiteral("hello world")).Code, QStringLiteral("x"));
}

// A name as passed to AddSnippet and as Names reports it afterwards.
struct NameCase {
    const char* Label;
    QString Given;
    QString Stored;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.Label;
}

class NormalisedNameTest : public StoreFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NormalisedNameTest, OnlyAsciiCapitalsAreLoweredAndOnlyBlanksTrimmed) {
    auto store = NewStore();
    QString error;
    ASSERT_TRUE(store->AddSnippet(GetParam().Given, QString(), error));
    EXPECT_EQ(Names(*store), QStringList{GetParam().Stored});
}

// Trimming drops control characters as well as spaces but keeps U+00A0. A line break is removed
// inside the name too, so "a\r b" keeps only its single space, and a name made only of blanks
// becomes empty.
INSTANTIATE_TEST_SUITE_P(
    Names, NormalisedNameTest,
    ::testing::Values(NameCase{"AsciiCapitals", "ABC-Def", "abc-def"},
                      NameCase{"NonAsciiCapitalsStay", QStringLiteral("ÄÖÜ Straße"),
                               QStringLiteral("ÄÖÜ straße")},
                      NameCase{"ControlCharactersTrimmed", QStringLiteral("\x01\t a b \x1F"), "a b"},
                      NameCase{"NoBreakSpaceIsNotTrimmed", QStringLiteral("\u00A0a\u00A0"),
                               QStringLiteral("\u00A0a\u00A0")},
                      NameCase{"BreakInsideRemovedAfterTrimming", "a\r b", "a b"},
                      NameCase{"BreakBeforeSpaceAtTheEnd", "a\n ", "a"},
                      NameCase{"BreaksBetweenSpaces", " \r\n x \n", "x"}, NameCase{"Empty", "  ", ""}));

TEST_F(SnippetOperationsTest, GetSnippetIgnoresCaseAndBlanksAndHandsOutCrLf) {
    auto store = StoreWith({"hello", "a\nb"});
    // Leading and trailing blanks and the capital H are ignored, and the name comes back as it was
    // stored.
    const TSnippet found = store->GetSnippet(QStringLiteral("  Hello "));
    EXPECT_EQ(found.Name, QStringLiteral("hello"));
    // Code is handed out with CRLF even when it was stored with a bare LF.
    EXPECT_EQ(found.Code, QStringLiteral("a\r\nb"));
    const TSnippet missing = store->GetSnippet(QStringLiteral("nope"));
    // A miss returns an empty snippet rather than failing.
    EXPECT_TRUE(missing.Name.isEmpty());
    EXPECT_TRUE(missing.Code.isEmpty());
}

TEST_F(SnippetOperationsTest, SnippetExistsComparesExactlyAfterNormalising) {
    auto store = StoreWith({"hello", "", QStringLiteral("über"), ""});
    EXPECT_TRUE(store->SnippetExists(QStringLiteral(" HELLO ")));
    EXPECT_TRUE(store->SnippetExists(QStringLiteral("über")));
    // The locale lower-cases Ü for lookups, but SnippetExists does not.
    EXPECT_FALSE(store->SnippetExists(QStringLiteral("Über")));
    EXPECT_EQ(store->GetSnippet(QStringLiteral("ÜBER")).Name, QStringLiteral("über"));
    // There is no prefix match: "hell" does not match "hello".
    EXPECT_FALSE(store->SnippetExists(QStringLiteral("hell")));
}

TEST_F(SnippetOperationsTest, SetReplacesOnlyTheCodeOrAppends) {
    auto store = StoreWith({"b", "1", "a", "2"});
    QString error = QStringLiteral("stale");
    // Set finds "b" through its normalised name and replaces only the code, so "b" keeps its first
    // position. A name not found is appended, as "c" is next.
    EXPECT_TRUE(store->SetSnippet(QStringLiteral(" B "), QStringLiteral("x\ny"), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(store->SetSnippet(TSnippet{QStringLiteral("C"), QStringLiteral("3")}, error));
    EXPECT_EQ(Names(*store), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(store->GetSnippet(QStringLiteral("b")).Code, QStringLiteral("x\r\ny"));
    EXPECT_EQ(store->GetSnippet(QStringLiteral("c")).Code, QStringLiteral("3"));
}

TEST_F(SnippetOperationsTest, DeleteRemovesOneEntryAndLaterOnesMoveUp) {
    auto store = StoreWith({"a", "1", "b", "2", "c", "3"});
    QString error;
    // A failed delete leaves all 3 entries.
    EXPECT_FALSE(store->DeleteSnippet(QStringLiteral("zzz"), error));
    EXPECT_EQ(error, QStringLiteral("Snippet not found."));
    EXPECT_EQ(store->Count(), 3);
    EXPECT_TRUE(store->DeleteSnippet(QStringLiteral(" A"), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Names(*store), (QStringList{"b", "c"}));
    // Finding "c" after the shift shows that lookups follow the entries that moved up.
    EXPECT_EQ(store->GetSnippet(QStringLiteral("c")).Code, QStringLiteral("3"));
}

TEST_F(SnippetOperationsTest, RenameKeepsPositionAndCodeAndQuotesTheOldNameOnFailure) {
    auto store = StoreWith({"a", "1", "b", "2"});
    QString error;
    // The failure message quotes the old name exactly as passed, blanks and capitals kept.
    EXPECT_FALSE(store->RenameSnippet(QStringLiteral(" Missing "), QStringLiteral("x"), error));
    EXPECT_EQ(error, QStringLiteral("Error renaming snippet ( Missing ) - snippet not found."));
    // The new name is normalised to "zed" and takes over the old entry's position and code.
    EXPECT_TRUE(store->RenameSnippet(QStringLiteral("A"), QStringLiteral(" Zed "), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Names(*store), (QStringList{"zed", "b"}));
    EXPECT_EQ(store->GetSnippet(QStringLiteral("zed")).Code, QStringLiteral("1"));
    EXPECT_TRUE(store->GetSnippet(QStringLiteral("a")).Name.isEmpty());
}

// Renaming onto a taken name leaves two entries; every lookup finds the first of them, and the
// second once the first is gone.
TEST_F(SnippetOperationsTest, DuplicateNamesResolveToTheFirstPosition) {
    auto store = StoreWith({"x", "first", "y", "second"});
    QString error;
    // Rename does not check the target name, so "y" becomes a second "x".
    ASSERT_TRUE(store->RenameSnippet(QStringLiteral("y"), QStringLiteral("x"), error));
    EXPECT_EQ(Names(*store), (QStringList{"x", "x"}));
    EXPECT_EQ(store->GetSnippet(QStringLiteral("X")).Code, QStringLiteral("first"));
    // Set changes the first "x". Deleting that entry then reveals the second, whose code is still
    // "second".
    ASSERT_TRUE(store->SetSnippet(QStringLiteral("x"), QStringLiteral("changed"), error));
    ASSERT_TRUE(store->DeleteSnippet(QStringLiteral("x"), error));
    EXPECT_EQ(store->GetSnippet(QStringLiteral("x")).Code, QStringLiteral("second"));
    ASSERT_TRUE(store->DeleteSnippet(QStringLiteral("x"), error));
    EXPECT_EQ(store->Count(), 0);
}

TEST_F(SnippetOperationsTest, AnEmptyNameIsAcceptedOnce) {
    auto store = NewStore();
    QString error;
    // A blank name normalises to empty, and a null QString then counts as that same name.
    EXPECT_TRUE(store->AddSnippet(QStringLiteral(" "), QStringLiteral("c"), error));
    EXPECT_FALSE(store->AddSnippet(QString(), QStringLiteral("d"), error));
    EXPECT_EQ(store->GetSnippet(QString()).Code, QStringLiteral("c"));
}

TEST_F(SnippetOperationsTest, ClearEmptiesMemoryOnly) {
    // The data file is written before the store is created, and Clear must leave those bytes
    // unchanged.
    WriteBytes(Path(), "a\r\n1\r\n");
    auto store = NewStore();
    store->Clear();
    EXPECT_EQ(store->Count(), 0);
    EXPECT_TRUE(store->GetSnippet(QStringLiteral("a")).Name.isEmpty());
    EXPECT_FALSE(store->SnippetExists(QStringLiteral("a")));
    EXPECT_EQ(ReadBytes(Path()), QByteArray("a\r\n1\r\n"));
}

// The store keeps lookup keys between calls. A random walk of every list-changing operation, checked
// after each step against the lookups done the slow way, shows the kept keys never go stale.
TEST_F(SnippetOperationsTest, LookupsStayTrueThroughEveryKindOfChange) {
    // The pool mixes spellings that collide under ASCII lowering, under trimming, or only under
    // the locale, such as Über and über.
    const QStringList pool{"alpha",   "Alpha", "beta",   QStringLiteral("Über"),   QStringLiteral("über"),
                           " gamma ", "delta", "ALPHA ", QStringLiteral("straße"), "e"};
    // The reference key is locale lower case, then trim. GetSnippet must return the first entry
    // whose key equals the probe's key.
    const auto key = [](const QString& s) { return QLocale::system().toLower(s).trimmed(); };
    auto store = NewStore();
    // A fixed seed makes every run replay the same 1200 steps.
    QRandomGenerator random(20261213);
    QString error;
    for (int step = 0; step < 1200; ++step) {
        const QString name = pool.at(random.bounded(pool.size()));
        const QString other = pool.at(random.bounded(pool.size()));
        const QString code = QString::number(step);
        // Add takes two of the eight slots, so the list tends to grow. Slot 7 clears only one time
        // in ten, about once every 80 steps.
        switch (random.bounded(8)) {
        case 0:
        case 1:
            store->AddSnippet(name, code, error);
            break;
        case 2:
            store->SetSnippet(name, code, error);
            break;
        case 3:
            store->DeleteSnippet(name, error);
            break;
        case 4:
            store->RenameSnippet(name, other, error);
            break;
        case 5:
            ASSERT_TRUE(store->Save().Successful);
            break;
        case 6: {
            QString loadError;
            // A failed load prints its own message alongside the failure.
            ASSERT_TRUE(store->Load(loadError)) << loadError.toStdString();
            break;
        }
        default:
            if (random.bounded(10) == 0)
                store->Clear();
            break;
        }
        const QStringList names = Names(*store);
        for (const QString& probe : pool) {
            int expected = -1;
            for (int i = 0; i < names.size() && expected < 0; ++i)
                if (key(names.at(i)) == key(probe))
                    expected = i;
            const TSnippet found = store->GetSnippet(probe);
            if (expected < 0) {
                ASSERT_TRUE(found.Name.isEmpty()) << "step " << step;
            } else {
                ASSERT_EQ(found.Name, names.at(expected)) << "step " << step;
            }
            // The SnippetExists reference trims, lowers only A to Z, then tests exact membership,
            // so "Über" never matches a stored "über".
            QString normalised = probe.trimmed();
            for (QChar& ch : normalised)
                if (ch >= u'A' && ch <= u'Z')
                    ch = ch.toLower();
            ASSERT_EQ(store->SnippetExists(probe), names.contains(normalised)) << "step " << step;
        }
        // Searches read kept keys too: plain and fuzzy.
        for (const auto& [query, needle] : {std::pair{"A", "a"}, std::pair{"?ALP-HA", "alpha"}}) {
            QList<TSearchResult> hits;
            int count = 0;
            store->Search(QString::fromUtf8(query), hits, 1000, count);
            QList<int> expected;
            for (int i = 0; i < names.size(); ++i)
                if (key(names.at(i)).remove(u' ').contains(QString::fromUtf8(needle)))
                    expected.append(i);
            QList<int> found;
            for (const TSearchResult& hit : hits)
                found.append(hit.Index);
            ASSERT_EQ(found, expected) << "step " << step << " query " << query;
        }
    }
}

} // namespace
