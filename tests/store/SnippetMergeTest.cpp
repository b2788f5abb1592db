/*
 * Exercises the merge of a snippet file into a loaded library and the preview that predicts that
 * merge. Every test starts from MergeFixture, whose library and incoming file meet in one
 * conflict, one new snippet and one identical snippet. MergeFromFile settles the conflict through
 * the prompt callback or a fixed strategy, fills the three out-lists and returns counts.
 * GenerateImportPreview sorts the same file into lists without touching the library. Several tests
 * check that a corrupt file, a missing file or a missing callback leaves the library as it was.
 */
#include "StoreTestSupport.h"
#include "core/ExceptionsUnit.h"

namespace {

// The library holds "Über" and "other"; the incoming file holds "über" with other code (a conflict
// found through the locale's case mapping), "fresh" (new) and "other" unchanged (identical).
class MergeFixture : public StoreFixture {
protected:
    // The incoming file holds a name line followed by a code line for each snippet, all
    // CRLF-terminated. The tests expect the code of "über" to reach the prompt and the library as
    // "t1\r\nt2".
    void SetUp() override {
        // Library code is given here with a bare LF. Lookups hand it back with CRLF, which is why
        // every expected library code below reads "m1\r\nm2".
        fStore = StoreWith({QStringLiteral("Über"), "m1\nm2", "other", "o"});
        WriteBytes(Incoming(), QStringLiteral("über\r\nt1`~~~t2\r\nfresh\r\nf\r\nother\r\no\r\n").toUtf8());
    }
    QString Incoming() const { return Path(QStringLiteral("incoming.txt")); }

    // Name and code of every snippet in list order.
    QStringList Library() const {
        QStringList result;
        // Names walks the list in stored order, so the result pins the order as well as each
        // name's code, e.g. {"Über", "m1\r\nm2", "other", "o"} right after SetUp.
        for (const QString& name : Names(*fStore))
            result << name << fStore->GetSnippet(name).Code;
        return result;
    }

    std::shared_ptr<ISnippetsRepository> fStore;
    // The out-lists start non-empty so each test can see that a merge replaces their contents
    // rather than appending to them. The corrupt-file and empty-file tests show they end empty
    // even when nothing is merged.
    QStringList fSkipped{"stale"};
    QStringList fReplaced{"stale"};
    QStringList fAdded{"stale"};
};

// One prompt answer and everything it should produce: the three out-lists, the three counts and
// the library afterwards as name/code pairs.
struct AnswerCase {
    const char* Label;
    TPromptResult Answer;
    QStringList Skipped, Replaced, Added;
    int SkippedCount, ReplacedCount, NewCount;
    QStringList Library;
};

// Lets gtest name each parameterised case by its label in test output.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.Label;
}

class MergeAnswerTest : public MergeFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MergeAnswerTest, AppliesTheAnswerAndCountsIt) {
    const AnswerCase& c = GetParam();
    QStringList calls;
    // Records every argument, so the test can check that the prompt runs exactly once and sees the
    // lookup name, the library's own spelling and code, and the incoming spelling and code.
    const TConflictPromptFunc prompt = [&](const QString& aName, const QString& aMineName,
                                           const QString& aMineCode, const QString& aTheirsName,
                                           const QString& aTheirsCode) {
        calls << aName << aMineName << aMineCode << aTheirsName << aTheirsCode;
        return c.Answer;
    };
    const TMergeResult result =
        fStore->MergeFromFile(Incoming(), msPrompt, prompt, fSkipped, fReplaced, fAdded);

    // The conflict is keyed by the incoming name. The "mine" side keeps its stored capital Ü, and
    // both codes arrive with CRLF breaks.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("über"), QStringLiteral("Über"), "m1\r\nm2",
                                  QStringLiteral("über"), "t1\r\nt2"}));
    EXPECT_TRUE(result.Successful);
    EXPECT_TRUE(result.ErrorMessage.isEmpty());
    // ExistingCount is the library size before merging (2), and IncomingCount counts every pair in
    // the file (3), whatever the answer.
    EXPECT_EQ(result.ExistingCount, 2);
    EXPECT_EQ(result.IncomingCount, 3);
    EXPECT_EQ(result.SkippedCount, c.SkippedCount);
    EXPECT_EQ(result.ReplacedCount, c.ReplacedCount);
    EXPECT_EQ(result.NewCount, c.NewCount);
    // NewName carries the answer's name only for the two rename resolutions; any other answer
    // leaves it empty.
    const bool renamed = c.Answer.Resolution == prRenameIncoming || c.Answer.Resolution == prRenameExisting;
    EXPECT_EQ(result.NewName, renamed ? c.Answer.NewName : QString());
    EXPECT_EQ(fSkipped, c.Skipped);
    EXPECT_EQ(fReplaced, c.Replaced);
    EXPECT_EQ(fAdded, c.Added);
    EXPECT_EQ(Library(), c.Library);
    // Ties the counts to the final size: each new snippet adds one entry, while replacements and
    // skips add none. UseMine ends with 2 + 1 = 3 entries, and the rename cases end with 2 + 2 =
    // 4.
    EXPECT_EQ(result.ExistingCount + result.NewCount, fStore->Count());
}

// In every case "other" is skipped as identical and "fresh" is added, and the skipped lists put
// "other" before "über", the reverse of the file's order. UseMerged shows the hand-merged code's
// lone LF turned into CRLF. RenameIncoming keeps the library entry and appends the incoming one
// under the new name. RenameExisting renames the library entry in place, counts the incoming
// "über" as a replacement and appends it at the end.
INSTANTIATE_TEST_SUITE_P(
    Answers, MergeAnswerTest,
    ::testing::Values(
        AnswerCase{"UseMine",
                   TPromptResult{prUseMine, {}, {}},
                   {"other", QStringLiteral("über")},
                   {},
                   {"fresh"},
                   2,
                   0,
                   1,
                   {QStringLiteral("Über"), "m1\r\nm2", "other", "o", "fresh", "f"}},
        AnswerCase{"UseTheirs",
                   TPromptResult{prUseTheirs, {}, {}},
                   {"other"},
                   {QStringLiteral("über")},
                   {"fresh"},
                   1,
                   1,
                   1,
                   {QStringLiteral("Über"), "t1\r\nt2", "other", "o", "fresh", "f"}},
        AnswerCase{"UseMerged",
                   TPromptResult{prUseMerged, {}, "merged\nby\r\nhand"},
                   {"other"},
                   {QStringLiteral("über")},
                   {"fresh"},
                   1,
                   1,
                   1,
                   {QStringLiteral("Über"), "merged\r\nby\r\nhand", "other", "o", "fresh", "f"}},
        // Rename targets are taken exactly as answered, capitals included.
        AnswerCase{"RenameIncoming",
                   TPromptResult{prRenameIncoming, "Uber-New", {}},
                   {"other"},
                   {},
                   {"fresh", "Uber-New"},
                   1,
                   0,
                   2,
                   {QStringLiteral("Über"), "m1\r\nm2", "other", "o", "fresh", "f", "Uber-New", "t1\r\nt2"}},
        AnswerCase{
            "RenameExisting",
            TPromptResult{prRenameExisting, "uber-old", {}},
            {"other"},
            {QStringLiteral("über")},
            {"fresh", "uber-old"},
            1,
            1,
            2,
            {"uber-old", "m1\r\nm2", "other", "o", "fresh", "f", QStringLiteral("über"), "t1\r\nt2"}}));

// A rename answer is stored with its blanks and capitals until SaveToFile, which writes names
// normalised and sorted.
TEST_F(MergeFixture, RenameTargetsEnterAsAnsweredAndAreNormalisedOnSave) {
    const TConflictPromptFunc prompt = [](const QString&, const QString&, const QString&, const QString&,
                                          const QString&) {
        return TPromptResult{prRenameIncoming, " Uber-New ", {}};
    };
    fStore->MergeFromFile(Incoming(), msPrompt, prompt, fSkipped, fReplaced, fAdded);
    // The renamed incoming snippet is appended last, under the answer exactly as given,
    // surrounding spaces included.
    EXPECT_EQ(Names(*fStore).last(), QStringLiteral(" Uber-New "));
    ASSERT_TRUE(fStore->SaveToFile(Path(QStringLiteral("out.txt"))).Successful);
    // Written normalised and in the order of the names written; memory holds the same names now.
    EXPECT_EQ(
        ReadBytes(Path(QStringLiteral("out.txt"))),
        QStringLiteral("fresh\r\nf\r\nother\r\no\r\nuber-new\r\nt1`~~~t2\r\nÜber\r\nm1`~~~m2\r\n").toUtf8());
    EXPECT_EQ(Names(*fStore), (QStringList{"fresh", "other", "uber-new", "Über"}));
    // Lookup ignores ASCII case, so "Uber-new" finds the entry that saving turned into "uber-new".
    EXPECT_EQ(fStore->GetSnippet(QStringLiteral("Uber-new")).Code, QStringLiteral("t1\r\nt2"));
}

// One fixed strategy, the code it should leave on the conflicting "Über", and the skip and replace
// counts. No callback is passed with it.
struct StrategyCase {
    const char* Label;
    TMergeStrategy Strategy;
    QString UberCode;
    int SkippedCount, ReplacedCount;
};

void PrintTo(const StrategyCase& c, std::ostream* os) {
    *os << c.Label;
}

class MergeStrategyTest : public MergeFixture, public ::testing::WithParamInterface<StrategyCase> {};

TEST_P(MergeStrategyTest, DecidesConflictsWithoutAsking) {
    const StrategyCase& c = GetParam();
    const TMergeResult result =
        fStore->MergeFromFile(Incoming(), c.Strategy, nullptr, fSkipped, fReplaced, fAdded);
    EXPECT_TRUE(result.Successful);
    EXPECT_EQ(result.SkippedCount, c.SkippedCount);
    EXPECT_EQ(result.ReplacedCount, c.ReplacedCount);
    EXPECT_EQ(result.NewCount, 1);
    // Looked up as "über", the entry stored as "Über" is found through the locale's case mapping.
    EXPECT_EQ(fStore->GetSnippet(QStringLiteral("über")).Code, c.UberCode);
    // Identical snippets are skipped whatever the strategy.
    EXPECT_TRUE(fSkipped.contains(QStringLiteral("other")));
    // Overwrite changes only the code; names and positions stay the same, and "fresh" is appended.
    EXPECT_EQ(Names(*fStore), (QStringList{QStringLiteral("Über"), "other", "fresh"}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, MergeStrategyTest,
                         ::testing::Values(StrategyCase{"Skip", msSkip, "m1\r\nm2", 2, 0},
                                           StrategyCase{"Overwrite", msOverwrite, "t1\r\nt2", 1, 1}));

TEST_F(MergeFixture, UnspecifiedAsksTheCallbackLikePrompt) {
    int calls = 0;
    const TConflictPromptFunc prompt = [&](const QString&, const QString&, const QString&, const QString&,
                                           const QString&) {
        ++calls;
        return TPromptResult{prUseTheirs, {}, {}};
    };
    const TMergeResult result =
        fStore->MergeFromFile(Incoming(), msUnspecified, prompt, fSkipped, fReplaced, fAdded);
    // One conflict leads to exactly one question, and the answer is applied as it would be under
    // msPrompt.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result.ReplacedCount, 1);
}

TEST_F(MergeFixture, PromptWithoutCallbackRaisesBeforeReadingAnything) {
    try {
        fStore->MergeFromFile(Path(QStringLiteral("does-not-exist.txt")), msPrompt, nullptr, fSkipped,
                              fReplaced, fAdded);
        FAIL() << "no exception";
    } catch (const EOSError&) {
        FAIL() << "the file was read";
    } catch (const EQuilletException& e) {
        EXPECT_STREQ(e.what(), "ConflictPromptFunc is not assigned.");
    }
    // The library keeps both entries and their codes after the exception.
    EXPECT_EQ(Library(), (QStringList{QStringLiteral("Über"), "m1\r\nm2", "other", "o"}));
}

// Without a callback, msUnspecified raises the same error when a conflict would arise, before the
// library changes at all; a file without conflicts merges normally.
TEST_F(MergeFixture, UnspecifiedWithoutCallbackRaisesOnlyForAConflictAndChangesNothing) {
    try {
        fStore->MergeFromFile(Incoming(), msUnspecified, nullptr, fSkipped, fReplaced, fAdded);
        FAIL() << "no exception";
    } catch (const EQuilletException& e) {
        EXPECT_STREQ(e.what(), "ConflictPromptFunc is not assigned.");
    }
    EXPECT_EQ(Library(), (QStringList{QStringLiteral("Über"), "m1\r\nm2", "other", "o"}));

    // This second file holds only a new snippet and an identical one, so no conflict arises and
    // the missing callback is never needed.
    WriteBytes(Incoming(), "fresh\r\nf\r\nother\r\no\r\n");
    const TMergeResult result =
        fStore->MergeFromFile(Incoming(), msUnspecified, nullptr, fSkipped, fReplaced, fAdded);
    EXPECT_TRUE(result.Successful);
    EXPECT_EQ(result.NewCount, 1);
    EXPECT_EQ(result.SkippedCount, 1);
}

TEST_F(MergeFixture, UnspecifiedWithoutCallbackSeesAConflictBetweenTwoIncomingSnippets) {
    WriteBytes(Incoming(), "dup\r\n1\r\nDUP\r\n2\r\n");
    EXPECT_THROW(fStore->MergeFromFile(Incoming(), msUnspecified, nullptr, fSkipped, fReplaced, fAdded),
                 EQuilletException);
    // "dup" and "DUP" normalise to the same name, so the second would conflict with the first once
    // it was added. The library still has its 2 original entries, showing that the conflict check
    // runs before "dup" is added.
    EXPECT_EQ(fStore->Count(), 2);
}

TEST_F(MergeFixture, TheSameNameTwiceInTheFileIsFirstAddedThenInConflict) {
    WriteBytes(Incoming(), "dup\r\n1\r\nDUP\r\n2\r\n");
    QStringList calls;
    const TConflictPromptFunc prompt = [&](const QString& aName, const QString& aMineName,
                                           const QString& aMineCode, const QString& aTheirsName,
                                           const QString& aTheirsCode) {
        calls << aName << aMineName << aMineCode << aTheirsName << aTheirsCode;
        return TPromptResult{prUseTheirs, {}, {}};
    };
    const TMergeResult result =
        fStore->MergeFromFile(Incoming(), msPrompt, prompt, fSkipped, fReplaced, fAdded);
    // The second copy, "DUP", is offered under the normalised name "dup" against the copy just
    // added with code "1". UseTheirs replaces that code with "2", giving one new snippet and one
    // replacement.
    EXPECT_EQ(calls, (QStringList{"dup", "dup", "1", "dup", "2"}));
    EXPECT_EQ(result.NewCount, 1);
    EXPECT_EQ(result.ReplacedCount, 1);
    EXPECT_EQ(fStore->GetSnippet(QStringLiteral("dup")).Code, QStringLiteral("2"));
}

TEST_F(MergeFixture, ACorruptFileIsReportedAndChangesNothing) {
    // Three lines leave the last name without its code line, which makes the file corrupt.
    WriteBytes(Incoming(), "a\r\n1\r\nb\r\n");
    const TMergeResult result =
        fStore->MergeFromFile(Incoming(), msOverwrite, nullptr, fSkipped, fReplaced, fAdded);
    EXPECT_FALSE(result.Successful);
    EXPECT_EQ(result.ErrorMessage, CORRUPT_MESSAGE);
    // Even ExistingCount stays 0 on failure, whereas every successful merge reports 2.
    EXPECT_EQ(result.ExistingCount + result.IncomingCount + result.NewCount, 0);
    // Lists that started as "stale" are emptied despite the failure.
    EXPECT_TRUE(fSkipped.isEmpty() && fReplaced.isEmpty() && fAdded.isEmpty());
    EXPECT_EQ(Library(), (QStringList{QStringLiteral("Über"), "m1\r\nm2", "other", "o"}));
}

TEST_F(MergeFixture, AMissingFileRaisesFromPreviewAndMerge) {
    const QString gone = Path(QStringLiteral("gone.txt"));
    QStringList incoming, skipping, adding, conflicting;
    // A missing file raises EOSError from both calls instead of returning a failed result as a
    // corrupt file does.
    EXPECT_THROW(fStore->GenerateImportPreview(gone, incoming, skipping, adding, conflicting), EOSError);
    EXPECT_THROW(fStore->MergeFromFile(gone, msSkip, nullptr, fSkipped, fReplaced, fAdded), EOSError);
    EXPECT_EQ(fStore->Count(), 2);
}

TEST_F(MergeFixture, ImportingTheOwnDataFileSkipsEverythingWithoutAsking) {
    // Saving to Path() first makes that file hold exactly the library, so every incoming snippet
    // matches a stored one.
    ASSERT_TRUE(fStore->SaveToFile(Path()).Successful);
    bool asked = false;
    const TConflictPromptFunc prompt = [&](const QString&, const QString&, const QString&, const QString&,
                                           const QString&) {
        asked = true;
        return TPromptResult{};
    };
    const TMergeResult result = fStore->MergeFromFile(Path(), msPrompt, prompt, fSkipped, fReplaced, fAdded);
    EXPECT_FALSE(asked);
    EXPECT_EQ(result.SkippedCount, 2);
    EXPECT_EQ(result.NewCount + result.ReplacedCount, 0);
    // The skipped names follow the saved file's order, "other" before "Über".
    EXPECT_EQ(fSkipped, (QStringList{"other", QStringLiteral("Über")}));
}

TEST_F(MergeFixture, AnEmptyFileMergesToNothing) {
    // A zero-byte file counts as valid and empty, not as corrupt.
    WriteBytes(Incoming(), QByteArray());
    const TMergeResult result = fStore->MergeFromFile(
        Incoming(), msPrompt, [](auto&&...) { return TPromptResult{}; }, fSkipped, fReplaced, fAdded);
    EXPECT_TRUE(result.Successful);
    EXPECT_EQ(result.ExistingCount, 2);
    EXPECT_EQ(result.IncomingCount + result.SkippedCount + result.ReplacedCount + result.NewCount, 0);
    EXPECT_TRUE(fSkipped.isEmpty() && fReplaced.isEmpty() && fAdded.isEmpty());
}

TEST_F(MergeFixture, MergeChangesMemoryOnly) {
    ASSERT_TRUE(fStore->SaveToFile(Path()).Successful);
    const QByteArray before = ReadBytes(Path());
    fStore->MergeFromFile(Incoming(), msOverwrite, nullptr, fSkipped, fReplaced, fAdded);
    // msOverwrite changed the code of "Über" in memory, yet the file's bytes stay as they were
    // saved.
    EXPECT_EQ(ReadBytes(Path()), before);
}

TEST_F(MergeFixture, PreviewSortsTheIncomingSnippetsWithoutChangingTheLibrary) {
    QStringList incoming{"stale"};
    QStringList skipping{"kept"};
    QStringList adding{"kept"};
    QStringList conflicting{"kept"};
    const TOperationResult result =
        fStore->GenerateImportPreview(Incoming(), incoming, skipping, adding, conflicting);
    EXPECT_TRUE(result.Successful);
    EXPECT_TRUE(result.ErrorMessage.isEmpty());
    // The preview replaces the incoming list, so "stale" is gone, and returns its names sorted
    // rather than in file order (über, fresh, other).
    EXPECT_EQ(incoming, (QStringList{"fresh", "other", QStringLiteral("über")}));
    // The other three lists are appended to, so "kept" stays first.
    EXPECT_EQ(skipping, (QStringList{"kept", "other"}));
    EXPECT_EQ(adding, (QStringList{"kept", "fresh"}));
    // A conflict is listed under the library's name.
    EXPECT_EQ(conflicting, (QStringList{"kept", QStringLiteral("Über")}));
    EXPECT_EQ(Library(), (QStringList{QStringLiteral("Über"), "m1\r\nm2", "other", "o"}));
}

TEST_F(MergeFixture, PreviewOfACorruptFileNamesTheFileAndTouchesNoList) {
    // A single line is a name without code, so the preview must fail.
    WriteBytes(Incoming(), "a\r\n");
    QStringList incoming{"stale"};
    QStringList skipping, adding, conflicting;
    const TOperationResult result =
        fStore->GenerateImportPreview(Incoming(), incoming, skipping, adding, conflicting);
    EXPECT_FALSE(result.Successful);
    EXPECT_EQ(result.ErrorMessage,
              QStringLiteral("Failed to load file (") + Incoming() + QStringLiteral(")."));
    // On failure even the incoming list keeps its old content.
    EXPECT_EQ(incoming, QStringList{"stale"});
    EXPECT_TRUE(skipping.isEmpty() && adding.isEmpty() && conflicting.isEmpty());
}

// A name that comes twice in the file: the merge adds the first copy and then meets it again, so the
// preview lists the second copy as skipped (same code) or as a conflict with the first one, exactly
// as the merge then offers it.
TEST_F(MergeFixture, PreviewShowsASecondCopyOfANameAsTheMergeTreatsIt) {
    // "DUP " trims to "dup" and differs in code, so it conflicts. "Same" shares code x with
    // "same", so it is skipped. "ärger" matches "Ärger" only through the locale's lower case and
    // differs in code. "other" matches the library.
    WriteBytes(Incoming(), QStringLiteral("dup\r\n1\r\nDUP \r\n2\r\nsame\r\nx\r\nSame\r\nx\r\n"
                                          "\u00c4rger\r\na\r\n\u00e4rger\r\nb\r\nother\r\no\r\n")
                               .toUtf8());
    QStringList incoming, skipping, adding, conflicting;
    ASSERT_TRUE(
        fStore->GenerateImportPreview(Incoming(), incoming, skipping, adding, conflicting).Successful);
    // Each first copy is listed as added, keeping the non-ASCII capital of Ärger. Skipping lists
    // "other" before "same", sorted order rather than file order.
    EXPECT_EQ(adding, (QStringList{"dup", "same", QStringLiteral("\u00c4rger")}));
    EXPECT_EQ(skipping, (QStringList{"other", "same"}));
    // Conflicts are named by the first copy, which the merge will already have added when it meets
    // the second.
    EXPECT_EQ(conflicting, (QStringList{"dup", QStringLiteral("\u00c4rger")}));

    QStringList offered;
    const TConflictPromptFunc prompt = [&](const QString&, const QString& aMineName, const QString&,
                                           const QString&, const QString&) {
        offered << aMineName;
        return TPromptResult{prUseMine, {}, {}};
    };
    fStore->MergeFromFile(Incoming(), msPrompt, prompt, fSkipped, fReplaced, fAdded);
    // The merge must offer exactly those first copies, in the same order, and add exactly the
    // names the preview predicted.
    EXPECT_EQ(offered, conflicting);
    EXPECT_EQ(fAdded, adding);
}

} // namespace
