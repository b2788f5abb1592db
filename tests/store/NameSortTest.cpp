// The name sort against the insertion sort it replaces: the same order, ties included.
#include "StoreTestSupport.h"
#include "core/TrimUnit.h"
#include "store/InsertionSortUnit.h"
#include "store/NameSortUnit.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <numeric>
#include <ostream>

#include <QRandomGenerator>

namespace {

// Letters that make the cases the order depends on: capitals beside their small letters (ASCII and
// not), letters whose small form is not a neighbour, a space, a digit and a NUL, a character above
// the surrogates (U+FF21) and a pair of surrogates (an emoji), which UTF-16 code units put before it.
const QStringList ALPHABET{QStringLiteral("a"),      QStringLiteral("A"), QStringLiteral("b"),
                           QStringLiteral("B"),      QStringLiteral("é"), QStringLiteral("É"),
                           QStringLiteral("ß"),      QStringLiteral("ẞ"), QStringLiteral("ω"),
                           QStringLiteral("Ω"),      QStringLiteral(" "), QStringLiteral("1"),
                           QStringLiteral("\uFF21"), QStringLiteral("😀"), QString(QChar(u'\0'))};

// Short names from ALPHABET, so that duplicates and prefixes of one another are frequent, after a
// stem that is often one of a few of about eight or sixteen units, where the sort compares a group
// of units at a time and goes on to the next.
QStringList RandomNames(QRandomGenerator& aRandom, int aCount) {
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    const QStringList stems{QString(),
                            QStringLiteral("abcdefg"),
                            QStringLiteral("abcdefg") + QChar(u'\0'),
                            QStringLiteral("abcdefgh"),
                            QStringLiteral("abcdefghA"),
                            sixteen.left(15),
                            sixteen.left(15) + QChar(u'\0'),
                            sixteen,
                            sixteen + QStringLiteral("A")};
    QStringList names;
    for (int i = 0; i < aCount; ++i) {
        QString name = aRandom.bounded(2) ? QString() : stems.at(aRandom.bounded(int(stems.size())));
        const int length = int(aRandom.bounded(4));
        for (int k = 0; k < length; ++k)
            name += ALPHABET.at(aRandom.bounded(int(ALPHABET.size())));
        names.append(name);
    }
    return names;
}

// Each code names the position its snippet came from, so that the order of ties shows.
QStringList PositionCodes(qsizetype aCount) {
    QStringList codes;
    for (qsizetype i = 0; i < aCount; ++i)
        codes.append(QString::number(i));
    return codes;
}

// The designed sort: the insertion sort with the ordinal comparison and a swap of both lists.
void InsertionSortByName(QStringList& aNames, QStringList& aCodes) {
    InsertionSort(
        [&aNames]() { return int(aNames.size()); },
        [&aNames](int a, int b) { return QString::compare(aNames.at(a), aNames.at(b), Qt::CaseSensitive); },
        [&aNames, &aCodes](int a, int b) {
            aNames.swapItemsAt(a, b);
            aCodes.swapItemsAt(a, b);
        });
}

TEST(NameSort, GivesTheInsertionSortsOrderOnRandomNames) {
    QRandomGenerator random(20240611);
    for (int round = 0; round < 400; ++round) {
        const int count = int(random.bounded(120));
        QStringList names = RandomNames(random, count);
        if (round % 4 == 1)
            std::sort(names.begin(), names.end()); // sorted already
        if (round % 4 == 2)
            std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return b < a; });
        QStringList codes = PositionCodes(names.size());
        QStringList expectedNames = names;
        QStringList expectedCodes = codes;
        InsertionSortByName(expectedNames, expectedCodes);

        const std::vector<int> order = SortByName(names, codes);
        ASSERT_EQ(names, expectedNames) << "round " << round;
        ASSERT_EQ(codes, expectedCodes) << "round " << round;
        EXPECT_EQ(order.empty(), expectedCodes == PositionCodes(codes.size())) << "round " << round;
    }
}

// The positions of aNames as a stable sort by name orders them.
std::vector<int> StableNameOrder(const QStringList& aNames) {
    std::vector<int> positions(aNames.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), [&aNames](int a, int b) {
        return QString::compare(aNames.at(a), aNames.at(b), Qt::CaseSensitive) < 0;
    });
    return positions;
}

struct LargeCase {
    const char* Label;
    std::function<QStringList(QRandomGenerator& aRandom)> Names;
};

void PrintTo(const LargeCase& c, std::ostream* os) {
    *os << c.Label;
}

// aCount copies of aName among aOthers, at random positions.
QStringList Scattered(QRandomGenerator& aRandom, const QString& aName, int aCount, QStringList aOthers) {
    for (int i = 0; i < aCount; ++i)
        aOthers.insert(aRandom.bounded(int(aOthers.size()) + 1), aName);
    return aOthers;
}

class NameSortLargeTest : public ::testing::TestWithParam<LargeCase> {};

// Libraries large enough to be sorted by two threads, split by their names' first units or, when
// most names agree on those, in halves: ties still keep the order of their positions, as a stable
// sort of the positions by name (the insertion sort's order) has them.
TEST_P(NameSortLargeTest, GivesTheStableOrderOfItsPositions) {
    QRandomGenerator random(20261213);
    const QStringList names = GetParam().Names(random);
    EXPECT_EQ(NameSortOrder(names), StableNameOrder(names));
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, NameSortLargeTest,
    ::testing::Values(
        LargeCase{"RandomNames", [](QRandomGenerator& r) { return RandomNames(r, 60000); }},
        // The names after the split point all alike (after every other), in no order of their positions.
        LargeCase{"OneSideAllAlike",
                  [](QRandomGenerator& r) {
                      return Scattered(r, QString(2, QChar(0xFFFD)), 40000, RandomNames(r, 20000));
                  }},
        // No split gives each thread a share: the halves are sorted side by side and merged.
        LargeCase{"MostNamesAlike",
                  [](QRandomGenerator& r) {
                      return Scattered(r, QStringLiteral("abcdefghijklmnop") + QStringLiteral("q"), 50000,
                                       RandomNames(r, 10000));
                  }}),
    [](const ::testing::TestParamInfo<LargeCase>& aInfo) { return std::string(aInfo.param.Label); });

struct CostCase {
    const char* Label;
    // The names at positions 0 to aCount - 1.
    std::function<QStringList(int aCount)> Names;
    bool Sorted;
};

void PrintTo(const CostCase& c, std::ostream* os) {
    *os << c.Label;
}

// Names of 24 code units that share their first 17 with many others.
QStringList NumberedNames(int aCount, const std::function<int(int aPosition)>& aNumber) {
    QStringList names;
    for (int i = 0; i < aCount; ++i)
        names.append(QStringLiteral("cs-foreach-loop-%1").arg(aNumber(i), 8, 10, QChar(u'0')));
    return names;
}

class NameSortCostTest : public ::testing::TestWithParam<CostCase> {};

// A library in order costs one look at each name; one out of order a few more per name, one for
// every eight units it shares with another. The insertion sort compared up to n²/2 pairs (30 s and
// more at start-up with 100,000 snippets in random order).
TEST_P(NameSortCostTest, LooksAtEachNameAFewTimesOnly) {
    constexpr int COUNT = 20000;
    const QStringList names = GetParam().Names(COUNT);
    std::atomic<qint64> looks = 0;
    const std::vector<int> order = NameSortOrder(COUNT, [&](int aPosition) {
        ++looks;
        return QStringView(names.at(aPosition));
    });
    if (GetParam().Sorted) {
        EXPECT_TRUE(order.empty());
        EXPECT_EQ(looks, COUNT);
        return;
    }
    QStringList sortedNames;
    for (const int position : order)
        sortedNames.append(names.at(position));
    QStringList expected = names;
    std::stable_sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedNames, expected);
    // Once to find it out of order, once for its first sixteen units, once for each further sixteen.
    EXPECT_LE(looks, qint64(COUNT) * (1 + 1 + 2));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NameSortCostTest,
    ::testing::Values(
        CostCase{"Sorted", [](int n) { return NumberedNames(n, [](int i) { return i; }); }, true},
        CostCase{"Reversed", [](int n) { return NumberedNames(n, [n](int i) { return n - i; }); }, false},
        CostCase{"RandomWithTies",
                 [](int n) {
                     QRandomGenerator random(3);
                     return NumberedNames(n, [&random, n](int) { return int(random.bounded(n / 4)); });
                 },
                 false}));

// The order a stable sort of the positions by name gives, which is the insertion sort's (shown above)
// and takes n log n where a large library would take the insertion sort minutes.
void StableSortByName(QStringList& aNames, QStringList& aCodes) {
    QStringList names;
    QStringList codes;
    for (const int position : StableNameOrder(aNames)) {
        names.append(aNames.at(position));
        codes.append(aCodes.at(position));
    }
    aNames = names;
    aCodes = codes;
}

struct UnsortedFileCase {
    const char* Label;
    int Count;
    void (*Reference)(QStringList& aNames, QStringList& aCodes);
};

void PrintTo(const UnsortedFileCase& c, std::ostream* os) {
    *os << c.Label;
}

class NameSortStoreTest : public StoreFixture, public ::testing::WithParamInterface<UnsortedFileCase> {};

// A hand-made file in random order: names that normalise alike, in other letter case, keep the order
// they had in the file, as the insertion sort kept them, and lookups follow. A large library's names
// are laid out anew in parts side by side, each code staying with its name.
TEST_P(NameSortStoreTest, AnUnsortedFileLoadsInTheInsertionSortsOrder) {
    QRandomGenerator random(7);
    const QStringList names = RandomNames(random, GetParam().Count);
    QString text;
    for (qsizetype i = 0; i < names.size(); ++i)
        text += names.at(i) + QStringLiteral("\r\n") + QString::number(i) + QStringLiteral("\r\n");
    WriteBytes(Path(), text.toUtf8());

    QStringList expectedNames;
    for (const QString& name : names) {
        QString normalised = TrimBlanks(name);
        for (QChar& c : normalised)
            if (c >= u'A' && c <= u'Z')
                c = c.toLower();
        expectedNames.append(normalised);
    }
    QStringList expectedCodes = PositionCodes(names.size());
    GetParam().Reference(expectedNames, expectedCodes);

    auto store = NewStore();
    ASSERT_TRUE(fMessages.Messages().isEmpty());
    QStringList loadedNames;
    QStringList loadedCodes;
    QString error;
    ASSERT_TRUE(store->LoadRepoFromFile(Path(), loadedNames, loadedCodes, error));
    EXPECT_EQ(loadedNames, expectedNames);
    EXPECT_EQ(loadedCodes, expectedCodes);
    EXPECT_EQ(Names(*store), expectedNames);
    // The first of names that normalise alike is the one a lookup finds.
    const qsizetype first = expectedNames.indexOf(QStringLiteral("ab"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(store->GetSnippet(QStringLiteral("AB")).Code, expectedCodes.at(first));

    // The names are laid out in their new order while the window waits for the first key.
    store->PrepareSearch();
    for (int i = 0; i < int(expectedNames.size()); ++i) {
        const TSnippet snippet = store->GetSnippetAt(i);
        ASSERT_EQ(snippet.Name, expectedNames.at(i)) << "position " << i;
        ASSERT_EQ(snippet.Code, expectedCodes.at(i)) << "position " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NameSortStoreTest,
                         ::testing::Values(UnsortedFileCase{"Small", 3000, InsertionSortByName},
                                           UnsortedFileCase{"Large", 40000, StableSortByName}));

} // namespace
