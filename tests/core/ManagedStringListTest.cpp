/*
 * Tests TManagedStringList, which keeps a QStringList behind IManagedStringList, together with the
 * First and Filter helpers. These helpers search a plain QStringList or a shared managed list with
 * a predicate. The constructors must copy vectors, arrays and ranges in order, and Items and
 * GetItems must hand back the same held list. First reports a miss through Successful alone, and
 * Filter always builds a fresh list. A null shared pointer makes both helpers throw
 * EQuilletException.
 */
#include "core/ExceptionsUnit.h"
#include "core/ManagedStringListUnit.h"
#include "core/SimpleJsStringArrayFunctions.h"

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Two entries start with "al" and "beta" appears twice, so First and Filter behave differently
// here: First stops at "alpha", while Filter keeps both betas.
const QStringList kLines{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("alpine"),
                         QStringLiteral("beta")};

bool StartsWithAl(const QString& s) {
    return s.startsWith(QStringLiteral("al"));
}

} // namespace

TEST(ManagedStringList, EveryConstructorCopiesItsSourceInOrderAndLeavesItAlone) {
    const std::vector<QString> vector{QStringLiteral("x"), QStringLiteral("y")};
    const std::array<const char*, 2> array{"x", "y"};
    // Appending to the copy's items below must leave this source equal to kLines.
    QStringList source = kLines;

    EXPECT_TRUE(TManagedStringList().GetItems().isEmpty());
    EXPECT_EQ(TManagedStringList(vector).GetItems(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(TManagedStringList(array).GetItems(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    // A reversed view is accepted as a range too, and its order, y then x, must be kept.
    EXPECT_EQ(TManagedStringList(vector | std::views::reverse).GetItems(),
              (QStringList{QStringLiteral("y"), QStringLiteral("x")}));

    TManagedStringList copy(source);
    copy.GetItems().append(QStringLiteral("added"));
    EXPECT_EQ(source, kLines);
    EXPECT_EQ(copy.GetItems().size(), kLines.size() + 1);
}

TEST(ManagedStringList, ItemsIsTheHeldListNotACopy) {
    std::shared_ptr<IManagedStringList> list = std::make_shared<TManagedStringList>();
    list->Items().append(QStringLiteral("one"));
    list->GetItems().append(QStringLiteral("two"));
    EXPECT_EQ(list->Items(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // Both accessors return a reference to the same object, as the equal addresses show.
    EXPECT_EQ(&list->Items(), &list->GetItems());
}

TEST(First, FindsTheEarliestMatchAndReportsNoMatchBySuccessfulAlone) {
    const TStringOperationResult hit = First(kLines, StartsWithAl);
    EXPECT_TRUE(hit.Successful);
    EXPECT_EQ(hit.Value, QStringLiteral("alpha"));
    EXPECT_TRUE(hit.ErrorMessage.isEmpty());

    // A miss on an empty input and a miss on a full input look the same: unsuccessful, with an
    // empty value and no error message.
    for (const QStringList& input : {QStringList(), kLines}) {
        const TStringOperationResult miss =
            First(input, [](const QString& s) { return s == QStringLiteral("z"); });
        EXPECT_FALSE(miss.Successful);
        EXPECT_TRUE(miss.Value.isEmpty());
        EXPECT_TRUE(miss.ErrorMessage.isEmpty());
    }

    // A match that is itself an empty string is still a match.
    const TStringOperationResult empty =
        First(std::make_shared<TManagedStringList>(QStringList{QStringLiteral("a"), QString()}),
              [](const QString& s) { return s.isEmpty(); });
    // Value would be empty in either case, so Successful is the only sign of the hit.
    EXPECT_TRUE(empty.Successful);
}

TEST(Filter, ReturnsANewListOfAllMatchesAndLeavesTheInputAlone) {
    auto input = std::make_shared<TManagedStringList>(kLines);
    const auto betas = Filter(input, [](const QString& s) { return s == QStringLiteral("beta"); });
    ASSERT_TRUE(betas);
    EXPECT_EQ(betas->Items(), (QStringList{QStringLiteral("beta"), QStringLiteral("beta")}));
    EXPECT_EQ(Filter(kLines, StartsWithAl)->Items(),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("alpine")}));
    EXPECT_EQ(input->Items(), kLines);

    const auto none = Filter(input, [](const QString&) { return false; });
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Items().isEmpty());
    // Even with no matches Filter returns a new object and not the input.
    EXPECT_NE(none.get(), input.get());
}

TEST(Filter, AMissingListIsAnError) {
    // A null shared pointer, with no list to search: both helpers throw instead of returning a
    // failed result.
    const std::shared_ptr<IManagedStringList> missing;
    EXPECT_THROW(Filter(missing, StartsWithAl), EQuilletException);
    EXPECT_THROW(First(missing, StartsWithAl), EQuilletException);
}
