// The name sort against the insertion sort it replaces: the same order, ties included.
#include "StoreTestSupport.h"
#include "core/TrimUnit.h"
#include "store/InsertionSortUnit.h"
#include "store/NameSortUnit.h"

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
// stem that is often one of a few of about eight units, where comparisons go past the first eight.
QStringList RandomNames(QRandomGenerator& aRandom, int aCount) {
    const QStringList stems{QString(), QStringLiteral("abcdefg"), QStringLiteral("abcdefg") + QChar(u'\0'),
                            QStringLiteral("abcdefgh"), QStringLiteral("abcdefghA")};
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

struct ComparisonCase {
    const char* Label;
    std::function<std::vector<int>(int aCount)> Keys;
    bool Sorted;
};

void PrintTo(const ComparisonCase& c, std::ostream* os) {
    *os << c.Label;
}

class StableSortCostTest : public ::testing::TestWithParam<ComparisonCase> {};

// A library in order costs one comparison per snippet, as the insertion sort did; one out of order
// costs O(n log n) of them, where the insertion sort needed up to n²/2 (30 s and more at start-up
// with 100,000 snippets in random order).
TEST_P(StableSortCostTest, ComparesNoMoreThanNLogNTimes) {
    constexpr int COUNT = 20000;
    const std::vector<int> keys = GetParam().Keys(COUNT);
    qint64 comparisons = 0;
    const std::vector<int> order = StableSortOrder(keys, [&comparisons](int a, int b) {
        ++comparisons;
        return a < b;
    });
    if (GetParam().Sorted) {
        EXPECT_TRUE(order.empty());
        EXPECT_EQ(comparisons, COUNT - 1);
        return;
    }
    ASSERT_EQ(order.size(), size_t(COUNT));
    for (int i = 1; i < COUNT; ++i) {
        const int before = order[size_t(i - 1)];
        const int after = order[size_t(i)];
        ASSERT_TRUE(keys[size_t(before)] < keys[size_t(after)] ||
                    (keys[size_t(before)] == keys[size_t(after)] && before < after));
    }
    const qint64 bound = 2 * qint64(COUNT) * qint64(std::ceil(std::log2(COUNT)));
    EXPECT_LE(comparisons, bound);
}

INSTANTIATE_TEST_SUITE_P(Orders, StableSortCostTest,
                         ::testing::Values(ComparisonCase{"Sorted",
                                                          [](int n) {
                                                              std::vector<int> keys(size_t(n), 0);
                                                              std::iota(keys.begin(), keys.end(), 0);
                                                              return keys;
                                                          },
                                                          true},
                                           ComparisonCase{"Reversed",
                                                          [](int n) {
                                                              std::vector<int> keys(size_t(n), 0);
                                                              std::iota(keys.rbegin(), keys.rend(), 0);
                                                              return keys;
                                                          },
                                                          false},
                                           ComparisonCase{"RandomWithTies",
                                                          [](int n) {
                                                              QRandomGenerator random(3);
                                                              std::vector<int> keys;
                                                              for (int i = 0; i < n; ++i)
                                                                  keys.push_back(int(random.bounded(n / 4)));
                                                              return keys;
                                                          },
                                                          false}));

using NameSortStoreTest = StoreFixture;

// A hand-made file in random order: names that normalise alike, in other letter case, keep the order
// they had in the file, as the insertion sort kept them, and lookups follow.
TEST_F(NameSortStoreTest, AnUnsortedFileLoadsInTheInsertionSortsOrder) {
    QRandomGenerator random(7);
    const QStringList names = RandomNames(random, 3000);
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
    InsertionSortByName(expectedNames, expectedCodes);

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
}

} // namespace
