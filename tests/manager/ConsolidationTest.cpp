/*
 * Tests the duplicate consolidation command and the pair walk behind it. A randomised test runs
 * TDuplicatePairWalk beside a plain double loop over positions and feeds both the same decision
 * sequence. It requires the same pairs, in the same order, with the same deletions. Table cases
 * then click btnConsolidateClick on a ManagerFixture with a scripted ChooseConsolidation dialog, a
 * queued confirmation answer and optionally a locked store. They compare the offered pairs, the
 * question, the messages and the data file, and a last test checks the list and the code pane
 * after the selected snippet is deleted.
 */
#include "manager/DuplicatePairsUnit.h"
#include "manager/ManagerTestSupport.h"
#include "manager/SaveAndLockUnit.h"
#include "support/DialogScriptChecks.h"

#include <optional>
#include <ostream>
#include <random>
#include <vector>

namespace {

// ---------------------------------------------------------------- the pairs and their order

struct TDecision {
    // Positions in the snippet list of the offered pair (in the reference walk Left < Right);
    // Selection holds what the decider returned, with nullopt standing for a closed dialog.
    int Left;
    int Right;
    std::optional<TConsolidationSelection> Selection;
};

// The walk as the command was first described: every pair of positions, codes compared each time.
std::vector<TDecision> PairwiseWalk(const QList<TSnippet>& aSnippets,
                                    const std::function<std::optional<TConsolidationSelection>()>& aDecide,
                                    QStringList& aDeletions) {
    // Visits every pair of positions with left < right, row by row, so n snippets give at most
    // n(n-1)/2 pairs; 4 snippets give 6.
    std::vector<TDecision> offered;
    for (int left = 0; left < aSnippets.size(); ++left)
        for (int right = left + 1; right < aSnippets.size(); ++right) {
            const TSnippet& l = aSnippets.at(left);
            const TSnippet& r = aSnippets.at(right);
            // Skips pairs whose codes differ, whose names are equal (a repeated name is never
            // paired with itself) or that have a side already marked; the last check keeps a
            // marked name from being offered again or appended twice.
            if (l.Code != r.Code || l.Name == r.Name || aDeletions.contains(l.Name) ||
                aDeletions.contains(r.Name))
                continue;
            // The decider runs only for a pair that passed the filter, so it is called exactly
            // once per offered pair.
            const auto selection = aDecide();
            offered.push_back({left, right, selection});
            // Keep-left marks the right name and keep-right marks the left one; keep-both and
            // nullopt mark nothing.
            if (selection == csKeepLeft)
                aDeletions.append(r.Name);
            else if (selection == csKeepRight)
                aDeletions.append(l.Name);
        }
    return offered;
}

// Same contract driven through TDuplicatePairWalk: Next fills in the positions of the next pair
// and returns false when no pair is left, At maps a position to its snippet, and MarkForDeletion
// takes a name, as the reference walk does.
std::vector<TDecision> GroupedWalk(const QList<TSnippet>& aSnippets,
                                   const std::function<std::optional<TConsolidationSelection>()>& aDecide,
                                   QStringList& aDeletions) {
    std::vector<TDecision> offered;
    TDuplicatePairWalk walk(aSnippets);
    int left = 0;
    int right = 0;
    while (walk.Next(left, right)) {
        const auto selection = aDecide();
        offered.push_back({left, right, selection});
        if (selection == csKeepLeft)
            walk.MarkForDeletion(walk.At(right).Name);
        else if (selection == csKeepRight)
            walk.MarkForDeletion(walk.At(left).Name);
    }
    // Replaces the caller's list, whereas PairwiseWalk appends to it; the test passes both an
    // empty list, so the results are comparable.
    aDeletions = walk.Deletions();
    return offered;
}

// Libraries with few distinct codes (so many pairs), repeated names (which are never a pair) and
// empty codes, decided at random: the grouped walk offers exactly the pairs of the pairwise walk, in
// the same order, and ends with the same deletions.
TEST(DuplicatePairWalkTest, OffersExactlyThePairsOfThePairwiseWalkInItsOrder) {
    // A fixed seed makes every round reproducible, so a failing round number can be rerun.
    std::mt19937 random(20261213);
    for (int round = 0; round < 400; ++round) {
        // From 0 to 13 snippets, the empty library included; 1 to 4 codes and 1 to 12 names give
        // many equal codes and repeated names.
        const int size = int(random() % 14);
        const int codes = 1 + int(random() % 4);
        const int names = 1 + int(random() % 12);
        QList<TSnippet> snippets;
        for (int i = 0; i < size; ++i) {
            // Code 0 becomes an empty string, so empty codes are compared and paired like any
            // other.
            const int code = int(random() % codes);
            snippets.append(TSnippet{QStringLiteral("n%1").arg(random() % names),
                                     code == 0 ? QString() : QStringLiteral("code %1").arg(code)});
        }
        // Both walks get generators with the same seed, so their k-th decisions agree only while
        // they offer the same pairs; any divergence shifts the decisions and shows up in the size,
        // position or deletion checks.
        const unsigned seed = random();
        std::mt19937 decideA(seed);
        std::mt19937 decideB(seed);
        // Returns a decider that holds its generator by reference; decideA and decideB live until
        // the end of the round, after both walks have finished.
        auto decider = [](std::mt19937& aRandom) {
            return [&aRandom]() -> std::optional<TConsolidationSelection> {
                // Four outcomes with equal weight, including nullopt for a closed dialog.
                switch (aRandom() % 4) {
                case 0:
                    return std::nullopt;
                case 1:
                    return csKeepBoth;
                case 2:
                    return csKeepLeft;
                default:
                    return csKeepRight;
                }
            };
        };
        QStringList expectedDeletions;
        QStringList deletions;
        const std::vector<TDecision> expected = PairwiseWalk(snippets, decider(decideA), expectedDeletions);
        const std::vector<TDecision> actual = GroupedWalk(snippets, decider(decideB), deletions);
        // ASSERT rather than EXPECT, because the loop below indexes both vectors up to actual's
        // size.
        ASSERT_EQ(actual.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].Left, expected[i].Left) << "round " << round << ", pair " << i;
            EXPECT_EQ(actual[i].Right, expected[i].Right) << "round " << round << ", pair " << i;
        }
        // Compared as ordered lists, so the order of marking must match as well as the names.
        EXPECT_EQ(deletions, expectedDeletions) << "round " << round;
    }
}

// ---------------------------------------------------------------- the command

const QString TITLE = QStringLiteral("Consolidate Duplicate Snippets");
// The refusal message expected when a save is attempted on a locked store.
const QString LOCKED = QStringLiteral("The repository is locked to protect data.  Saving is not allowed.");

struct ConsolidationCase {
    const char* Name = "";
    QStringList Library = {}; // the data file's pairs, in name order
    // Handed out by the dialog stub one per offered pair, in order; once they are used up the stub
    // returns nullopt.
    std::vector<std::optional<TConsolidationSelection>> Decisions = {};
    std::optional<bool> Confirm = std::nullopt; // the answer to the confirmation; empty: not asked
    // Locks the store before the click, so the command's save is refused.
    bool Locked = false;
    QStringList Offered = {}; // "left|right" per pair, in order
    // The expected confirmation text; empty means no confirmation may be asked.
    QString Question = QString();
    // Every message shown, in order.
    QStringList Messages = {};
    QStringList FileAfter = {}; // the data file's pairs afterwards; empty: unchanged
};

void PrintTo(const ConsolidationCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class ConsolidationCommandTest : public ::testing::TestWithParam<ConsolidationCase> {};

TEST_P(ConsolidationCommandTest, OffersDecidesConfirmsAndSaves) {
    const ConsolidationCase& c = GetParam();
    // The fixture writes Library to its data file and loads it; before keeps those bytes for cases
    // that expect no save.
    ManagerFixture f(c.Library);
    const QByteArray before = ReadBytes(f.DataFile);
    if (c.Locked)
        f.Store->Lock();
    // Queued before the click, because the confirmation is asked during btnConsolidateClick after
    // the last pair.
    if (c.Confirm)
        f.Script.Answer(*c.Confirm);
    QStringList offered;
    size_t next = 0;
    // Stands in for the pair dialog. It checks that the form owns the dialog and that both sides
    // share one code, records the pair as left|right and returns the next scripted decision.
    f.Form->Dialogs().ChooseConsolidation = [&](QWidget* aOwner, const TSnippet& aLeft,
                                                const TSnippet& aRight) {
        EXPECT_EQ(aOwner, f.Form.get());
        EXPECT_EQ(aLeft.Code, aRight.Code);
        offered << aLeft.Name + QStringLiteral("|") + aRight.Name;
        return next < c.Decisions.size() ? c.Decisions[next++] : std::nullopt;
    };

    f.Form->btnConsolidateClick();

    EXPECT_EQ(offered, c.Offered);
    // Fails a case that lists more decisions than the command offered pairs.
    EXPECT_EQ(next, c.Decisions.size()) << "decisions left unused";
    // Questions are recorded as caption|text|initial value; the confirmation has no initial value,
    // hence the trailing bar.
    EXPECT_EQ(AskedQuestions(f.Script),
              c.Question.isEmpty() ? QStringList() : QStringList{TITLE + u'|' + c.Question + u'|'});
    EXPECT_EQ(f.Script.Messages(), c.Messages);
    // An empty FileAfter means the file must be byte-for-byte unchanged.
    EXPECT_EQ(ReadBytes(f.DataFile), c.FileAfter.isEmpty() ? before : SnippetFileBytes(c.FileAfter));
}

// In keep_right_drops_the_left_one_and_its_later_pairs the empty codes pair with each other.
// Keeping b in a|b marks a, so a|c is skipped and b|c comes next. The confirmation lists each name
// to be deleted after a blank line, each followed by \r\n. In
// closing_a_pair_keeps_both_and_goes_on the closed dialog deletes nothing and the walk still
// reaches c|d.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsolidationCommandTest,
    ::testing::Values(
        // Code that differs in letter case or by a closing line break is not identical.
        ConsolidationCase{.Name = "nothing_identical",
                          .Library = {"a", "x", "b", "X", "c", "x`~~~", "d", "y"},
                          .Messages = {"No duplicates found."}},
        ConsolidationCase{.Name = "pairs_found_none_marked",
                          .Library = {"a", "same", "b", "same"},
                          .Decisions = {csKeepBoth},
                          .Offered = {"a|b"},
                          .Messages = {"Consolidation complete.  No duplicates were selected for removal."}},
        ConsolidationCase{.Name = "closing_a_pair_keeps_both_and_goes_on",
                          .Library = {"a", "1", "b", "1", "c", "2", "d", "2"},
                          .Decisions = {std::nullopt, csKeepLeft},
                          .Confirm = true,
                          .Offered = {"a|b", "c|d"},
                          .Question = "The following (1) snippets will be deleted.  Proceed?\r\n\r\nd\r\n",
                          .Messages = {"Consolidation complete.  \r\n(1) duplicates removed."},
                          .FileAfter = {"a", "1", "b", "1", "c", "2"}},
        // A name marked for deletion is offered no more, on either side.
        ConsolidationCase{
            .Name = "three_identical_kept_left_twice",
            .Library = {"a", "s", "b", "s", "c", "s"},
            .Decisions = {csKeepLeft, csKeepLeft},
            .Confirm = true,
            .Offered = {"a|b", "a|c"},
            .Question = "The following (2) snippets will be deleted.  Proceed?\r\n\r\nb\r\nc\r\n",
            .Messages = {"Consolidation complete.  \r\n(2) duplicates removed."},
            .FileAfter = {"a", "s"}},
        ConsolidationCase{.Name = "three_identical_all_kept_offers_every_pair",
                          .Library = {"a", "s", "b", "s", "c", "s"},
                          .Decisions = {csKeepBoth, csKeepBoth, csKeepBoth},
                          .Offered = {"a|b", "a|c", "b|c"},
                          .Messages = {"Consolidation complete.  No duplicates were selected for removal."}},
        ConsolidationCase{.Name = "keep_right_drops_the_left_one_and_its_later_pairs",
                          .Library = {"a", "", "b", "", "c", ""},
                          .Decisions = {csKeepRight, csKeepBoth},
                          .Confirm = true,
                          .Offered = {"a|b", "b|c"},
                          .Question = "The following (1) snippets will be deleted.  Proceed?\r\n\r\na\r\n",
                          .Messages = {"Consolidation complete.  \r\n(1) duplicates removed."},
                          .FileAfter = {"b", "", "c", ""}},
        ConsolidationCase{.Name = "declined",
                          .Library = {"a", "s", "b", "s"},
                          .Decisions = {csKeepLeft},
                          .Confirm = false,
                          .Offered = {"a|b"},
                          .Question = "The following (1) snippets will be deleted.  Proceed?\r\n\r\nb\r\n",
                          .Messages = {"Consolidation aborted."}},
        // After a failed save the user has been told the library is locked; no success report follows.
        ConsolidationCase{.Name = "save_refused",
                          .Library = {"a", "s", "b", "s"},
                          .Decisions = {csKeepRight},
                          .Confirm = true,
                          .Locked = true,
                          .Offered = {"a|b"},
                          .Question = "The following (1) snippets will be deleted.  Proceed?\r\n\r\na\r\n",
                          .Messages = {LOCKED, LOCK_NOTICE}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(ConsolidationCommandTest, DeletedSnippetsAreGoneFromTheListAndTheCodePane) {
    // a and b share code s while c has t, so only a|b is offered; keep-left removes b, which was
    // selected beforehand.
    ManagerFixture f({"a", "s", "b", "s", "c", "t"});
    f.Click(QStringLiteral("b"));
    // The yes answer for the deletion confirmation.
    f.Script.Answer(true);
    f.Form->Dialogs().ChooseConsolidation = [](QWidget*, const TSnippet&, const TSnippet&) {
        return std::optional(csKeepLeft);
    };
    f.Form->btnConsolidateClick();
    EXPECT_EQ(f.Names(), (QStringList{"a", "c"}));
    // The list model must drop the deleted row, not just the name list.
    EXPECT_EQ(f.List()->model()->rowCount(), 2);
    // -1 means no selection remains once the selected snippet is deleted, and the code pane must
    // then be empty.
    EXPECT_EQ(f.Form->GetSelectedSnippetIndex(), -1);
    EXPECT_EQ(f.Code(), QString());
}

} // namespace
