/*
 * Checks how Copy0 clamps a start and a size on a fixed text, including starts and sizes that
 * would overflow, and that its positions count UTF-16 code units. It also checks that the result
 * records start as failures with empty texts, and it pins the numbers of some enumerators.
 */
#include "core/CommonTypesUnit.h"

#include <climits>
#include <ostream>

#include <gtest/gtest.h>

namespace {

// One Copy0 call on "abcdef": a zero-based start, a length and the text expected back.
struct Copy0Case {
    int Start;
    int Size;
    const char* Expected;
};

// Names the case in test output, so that ctest sees the same test names on every run.
void PrintTo(const Copy0Case& c, std::ostream* os) {
    *os << c.Start << "," << c.Size;
}

class Copy0Test : public ::testing::TestWithParam<Copy0Case> {};

TEST_P(Copy0Test, ClampsStartAndSize) {
    const Copy0Case c = GetParam();
    EXPECT_EQ(Copy0(QStringLiteral("abcdef"), c.Start, c.Size), QString::fromUtf8(c.Expected));
}

// Worked rows: {4,10} gives "ef" because the size is cut to the two units that remain. A negative
// start such as -3 or INT_MIN counts from 0, so {-3,2} gives "ab". {6,1} starts at the end and
// gives nothing. The INT_MAX rows expect results as if start plus size never wrapped.
INSTANTIATE_TEST_SUITE_P(Clamps, Copy0Test,
                         ::testing::Values(Copy0Case{2, 3, "cde"}, Copy0Case{4, 10, "ef"},
                                           Copy0Case{10, 1, ""}, Copy0Case{6, 1, ""}, Copy0Case{1, -1, ""},
                                           Copy0Case{-3, 2, "ab"}, Copy0Case{0, 0, ""},
                                           Copy0Case{0, INT_MAX, "abcdef"}, Copy0Case{INT_MAX, 1, ""},
                                           Copy0Case{INT_MAX, INT_MAX, ""}, Copy0Case{INT_MIN, 2, "ab"}));

TEST(Copy0, CountsUtf16CodeUnits) {
    // U+1F600 is two code units: a start in its middle cuts the pair, as positions count units.
    const QString text = QStringLiteral("a\U0001F600b");
    // Start 1 with size 2 takes exactly the surrogate pair between "a" and "b", and start 3 is
    // where "b" sits.
    EXPECT_EQ(Copy0(text, 1, 2), QStringLiteral("\U0001F600"));
    EXPECT_EQ(Copy0(text, 3, 1), QStringLiteral("b"));
}

TEST(ResultRecords, StartAsFailuresWithEmptyTexts) {
    const TOperationResult op;
    const TStringOperationResult str;
    const TMergeResult merge;
    const TPromptResult prompt;
    EXPECT_FALSE(op.Successful);
    EXPECT_TRUE(op.ErrorMessage.isEmpty());
    EXPECT_FALSE(str.Successful);
    EXPECT_TRUE(str.Value.isEmpty());
    EXPECT_FALSE(merge.Successful);
    EXPECT_EQ(merge.ExistingCount + merge.IncomingCount + merge.NewCount + merge.SkippedCount +
                  merge.ReplacedCount,
              0);
    // A default prompt result resolves to prUseMine, the enumerator whose number is 0.
    EXPECT_EQ(prompt.Resolution, prUseMine);
}

TEST(Enumerations, KeepTheirNumbers) {
    // The numbers are pinned, so reordering these enumerations fails here.
    EXPECT_EQ(static_cast<int>(msUnspecified), 0);
    EXPECT_EQ(static_cast<int>(msPrompt), 3);
    EXPECT_EQ(static_cast<int>(prUseMine), 0);
    EXPECT_EQ(static_cast<int>(prRenameExisting), 4);
}

} // namespace
