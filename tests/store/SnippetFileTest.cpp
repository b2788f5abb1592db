/*
 * Tests of the snippet data file: which byte contents load, across line breaks, encodings,
 * byte-order marks, NUL bytes, odd line counts and overlong lines, and which ones lock the store
 * instead. Other tests check how a save writes name and code pairs sorted, with CRLF after every
 * line and the code-line delimiter inside codes. Each test writes bytes to the fixture's Path()
 * with WriteBytes, creates a store with NewStore (which loads that file), then checks fMessages,
 * the store's contents and the bytes left on disk. Lone surrogates, folders, links, locking and
 * failing disks each get a test of their own.
 */
#include "StoreTestSupport.h"
#include "core/ExceptionsUnit.h"
#include "support/TmpfsMount.h"

#include <ostream>

#include <QDir>
#include <QFileInfo>

namespace {

// Takes unsigned values so that bytes above 0x7F can be listed as numbers, each cast to char in
// turn.
QByteArray Bytes(std::initializer_list<unsigned char> aBytes) {
    QByteArray result;
    for (const unsigned char b : aBytes)
        result.append(static_cast<char>(b));
    return result;
}

// Pseudo-random bytes without line breaks, then aBreaks LF bytes spread through them.
QByteArray BinaryBytes(int aBreaks) {
    // A fixed-seed linear congruential sequence, so the bytes are the same on every run.
    QByteArray bytes;
    quint32 state = 12345;
    while (bytes.size() < 4096) {
        state = state * 1103515245u + 12345u;
        // The top byte of the state is kept. CR and LF are skipped, so the only line breaks are
        // the ones placed below.
        const char b = static_cast<char>(state >> 24);
        if (b != '\r' && b != '\n')
            bytes.append(b);
    }
    // LF goes at offsets 1000, 2000 and so on, all within the 4096 bytes. Three breaks make four
    // lines, an even count that loads as two snippets. Two breaks make three lines, which is
    // refused.
    for (int i = 1; i <= aBreaks; ++i)
        bytes[i * 1000] = '\n';
    return bytes;
}

// --- What a file holds and how it loads ---------------------------------------------------------

struct LoadCase {
    const char* Label;
    QByteArray Bytes;
    bool Loads;
    QStringList Snippets; // name, code as handed out, name, code, ... in list order
    // While Count stays -1 the loaded pairs are compared with Snippets; otherwise only the number
    // of snippets is compared.
    int Count = -1;       // instead of Snippets, where the content is noise
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.Label;
}

class LoadFileTest : public StoreFixture, public ::testing::WithParamInterface<LoadCase> {};

// Whatever the file holds, creating the store never changes it: it loads by the rules, or it is
// reported corrupt and the store locks so that nothing overwrites it.
TEST_P(LoadFileTest, LoadsByTheRulesOrLocksAndNeverTouchesTheFile) {
    const LoadCase& c = GetParam();
    WriteBytes(Path(), c.Bytes);
    auto store = NewStore();

    // Pairs are collected in the store's name order, so Snippets lists them sorted, not in file
    // order.
    if (c.Loads) {
        EXPECT_TRUE(fMessages.Messages().isEmpty()) << fMessages.Messages().join(u'|').toStdString();
        QStringList loaded;
        for (const QString& name : Names(*store)) {
            const TSnippet snippet = store->GetSnippet(name);
            loaded << snippet.Name << snippet.Code;
        }
        if (c.Count >= 0)
            EXPECT_EQ(store->Count(), c.Count);
        else
            EXPECT_EQ(loaded, c.Snippets);
    } else {
        // A refused file gives exactly one message and an empty store. Edits are still accepted,
        // but Save and an export to a new path both answer LOCKED_MESSAGE, and the export file is
        // never created.
        EXPECT_EQ(fMessages.Messages(),
                  QStringList{QStringLiteral("Error loading data - ") + CORRUPT_MESSAGE});
        EXPECT_EQ(store->Count(), 0);
        QString error;
        store->AddSnippet(QStringLiteral("new"), QStringLiteral("code"), error);
        const TOperationResult saved = store->Save();
        EXPECT_FALSE(saved.Successful);
        EXPECT_EQ(saved.ErrorMessage, LOCKED_MESSAGE);
        const TOperationResult exported = store->SaveToFile(Path(QStringLiteral("export.txt")));
        EXPECT_EQ(exported.ErrorMessage, LOCKED_MESSAGE);
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("export.txt"))));
    }
    // Checked in both branches: loading never rewrites the file.
    EXPECT_EQ(ReadBytes(Path()), c.Bytes);
}

const QString CRLF = QStringLiteral("\r\n");

// The cases show the rules. CR, LF and CRLF each end one line, and a missing final break is
// allowed. The stored delimiter reads back as CRLF, and an empty line is an empty code. An odd
// number of lines is corrupt. Names are trimmed and only ASCII capitals are lowered ("Äbc" stays).
// A file that is not valid UTF-8 is read as Windows-1252 as a whole, so "\xC3(" gives "Ã(". A
// byte-order mark picks UTF-8 or UTF-16. NUL bytes are kept.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFileTest,
    ::testing::Values(
        LoadCase{"Empty", QByteArray(), true, {}},
        LoadCase{"CrLf", QByteArray("b\r\ntwo`~~~lines\r\na\r\n\r\n"), true, {"a", "", "b", "two\r\nlines"}},
        LoadCase{"LfOnly", QByteArray("b\ntwo`~~~lines\na\n\n"), true, {"a", "", "b", "two\r\nlines"}},
        LoadCase{"CrOnly", QByteArray("b\rtwo`~~~lines\ra\r\r"), true, {"a", "", "b", "two\r\nlines"}},
        LoadCase{"MixedBreaksAndNoFinalBreak", QByteArray("a\r\n1\nb\r2"), true, {"a", "1", "b", "2"}},
        LoadCase{"ExtraEmptyLineIsOdd", QByteArray("a\r\n1\r\n\r\n"), false, {}},
        LoadCase{"OneLine", QByteArray("a\r\n"), false, {}},
        LoadCase{"OnlyALineBreak", QByteArray("\r\n"), false, {}},
        LoadCase{"NamesNormalised",
                 QByteArray("  Hello World \r\nx\r\nÄbc\r\ny\r\n"),
                 true,
                 {"hello world", "x", "Äbc", "y"}},
        LoadCase{"CodeKeepsItsSpaces",
                 QByteArray("a\r\n  indented`~~~\ttab  \r\n"),
                 true,
                 {"a", "  indented\r\n\ttab  "}},
        LoadCase{"Windows1252",
                 Bytes({'c', 'a', 'f', 0xE9, '\r', '\n', 0xFC, ' ', 0x80, '\r', '\n'}),
                 true,
                 {QStringLiteral("café"), QStringLiteral("ü €")}},
        LoadCase{"Utf8",
                 QByteArray("caf\xC3\xA9\r\n\xC3\xBC \xE2\x82\xAC \xC5\x82\r\n"),
                 true,
                 {QStringLiteral("café"), QStringLiteral("ü € ł")}},
        LoadCase{"Utf8Bom",
                 QByteArray("\xEF\xBB\xBF"
                            "a\r\nx\r\n"),
                 true,
                 {"a", "x"}},
        LoadCase{"Utf16LEBom",
                 Bytes({0xFF, 0xFE, 'a', 0, '\n', 0, 0xAC, 0x20, '\n', 0}),
                 true,
                 {"a", QStringLiteral("€")}},
        LoadCase{
            "Utf16BEBom", Bytes({0xFE, 0xFF, 0, 'a', 0, '\n', 0x20, 0xAC}), true, {"a", QStringLiteral("€")}},
        LoadCase{"LoneBom", QByteArray("\xEF\xBB\xBF"), true, {}},
        LoadCase{"NulBytes",
                 QByteArray("a\0b\r\nc\0d\r\n", 10),
                 true,
                 {QStringView(u"a\0b", 3).toString(), QStringView(u"c\0d", 3).toString()}},
        LoadCase{"InvalidUtf8ReadAs1252", QByteArray("n\xC3(\r\nx\r\n"), true, {QStringLiteral("nÃ("), "x"}},
        LoadCase{"BinaryWithEvenLines", BinaryBytes(3), true, {}, 2},
        LoadCase{"BinaryWithOddLines", BinaryBytes(2), false, {}},
        LoadCase{"FiftyMegabyteLine", QByteArray(50 * 1024 * 1024, 'x'), false, {}}));

// --- Writing --------------------------------------------------------------------------------------

using SnippetFileTest = StoreFixture;

// Pairs are written sorted, CRLF ends every line including the last, the code's LF becomes the
// delimiter, and an empty code is an empty line.
TEST_F(SnippetFileTest, WritesSortedPairsWithCrLfAfterEveryLine) {
    auto store = NewStore();
    QString error;
    ASSERT_TRUE(store->AddSnippet(QStringLiteral("hello"), QStringLiteral("print\ndone"), error));
    ASSERT_TRUE(store->AddSnippet(QStringLiteral("empty"), QString(), error));
    const TOperationResult result = store->Save();
    EXPECT_TRUE(result.Successful);
    EXPECT_TRUE(result.ErrorMessage.isEmpty());
    EXPECT_EQ(ReadBytes(Path()), QByteArray("empty\r\n\r\nhello\r\nprint`~~~done\r\n"));
    EXPECT_EQ(Names(*store), (QStringList{"empty", "hello"}));
}

TEST_F(SnippetFileTest, SortsOrdinallyOnSaveAndKeepsTheNewOrderInMemory) {
    // Compared by UTF-16 units, space (0x20) sorts before letters, so "a b" comes before "ab", and
    // é (0xE9) after every ASCII name.
    auto store = StoreWith({"b", "1", "ab", "2", QStringLiteral("é"), "3", "abc", "4", "a b", "5", "a", "6"});
    const TOperationResult result = store->SaveToFile(Path());
    ASSERT_TRUE(result.Successful);
    const QStringList sorted{"a", "a b", "ab", "abc", "b", QStringLiteral("é")};
    EXPECT_EQ(Names(*store), sorted);
    // Lookups follow the snippets to their new positions.
    EXPECT_EQ(store->GetSnippet(QStringLiteral("abc")).Code, QStringLiteral("4"));
    // The lookup finds "é" from "É", so it folds case beyond ASCII, although loading lowers only
    // ASCII capitals.
    EXPECT_EQ(store->GetSnippet(QStringLiteral("É")).Code, QStringLiteral("3"));
    EXPECT_EQ(ReadBytes(Path()),
              QStringLiteral("a\r\n6\r\na b\r\n5\r\nab\r\n2\r\nabc\r\n4\r\nb\r\n1\r\né\r\n3\r\n").toUtf8());
}

struct CodeCase {
    const char* Label;
    QString Code;
    // The text between the name line and the final CRLF in the file.
    QString Stored;
    // The code as GetSnippet returns it, with each break as CRLF.
    QString ReadBack;
};

void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.Label;
}

class StoredCodeTest : public StoreFixture, public ::testing::WithParamInterface<CodeCase> {};

// The read-back form is checked both in the store that saved and in a fresh store loaded from the
// file.
TEST_P(StoredCodeTest, EveryLineBreakBecomesOneDelimiter) {
    const CodeCase& c = GetParam();
    auto store = NewStore();
    QString error;
    ASSERT_TRUE(store->AddSnippet(QStringLiteral("n"), c.Code, error));
    ASSERT_TRUE(store->Save().Successful);
    EXPECT_EQ(ReadBytes(Path()), (QStringLiteral("n\r\n") + c.Stored + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(store->GetSnippet(QStringLiteral("n")).Code, c.ReadBack);
    auto reloaded = NewStore();
    EXPECT_EQ(reloaded->GetSnippet(QStringLiteral("n")).Code, c.ReadBack);
}

// LF then CR counts as two breaks, while CR then LF is one. A delimiter typed into the code is
// stored unchanged, so it reads back as a line break.
INSTANTIATE_TEST_SUITE_P(Codes, StoredCodeTest,
                         ::testing::Values(CodeCase{"Lf", "a\nb", "a`~~~b", "a\r\nb"},
                                           CodeCase{"CrLf", "a\r\nb", "a`~~~b", "a\r\nb"},
                                           CodeCase{"Cr", "a\rb", "a`~~~b", "a\r\nb"},
                                           CodeCase{"TrailingBreak", "a\r\n", "a`~~~", "a\r\n"},
                                           CodeCase{"TwoBreaks", "a\n\nb", "a`~~~`~~~b", "a\r\n\r\nb"},
                                           CodeCase{"LfCrIsTwoBreaks", "a\n\rb", "a`~~~`~~~b", "a\r\n\r\nb"},
                                           CodeCase{"CrLfLf", "a\r\n\nb", "a`~~~`~~~b", "a\r\n\r\nb"},
                                           CodeCase{"CrCrLf", "a\r\r\nb", "a`~~~`~~~b", "a\r\n\r\nb"},
                                           CodeCase{"LiteralDelimiter", "x`~~~y", "x`~~~y", "x\r\ny"},
                                           CodeCase{"Empty", "", "", ""}));

// The four whole-string replacements, spelt out, against the store on every short text of CR, LF
// and a letter.
TEST_F(SnippetFileTest, StoredFormMatchesTheFourReplacementsOnEveryShortText) {
    // The order of the four replacements matters. Collapsing CRLF to CR first, then LF to CR,
    // leaves every break as one CR before it becomes CRLF and then the delimiter. "\n\r" becomes
    // "\r\r", two breaks; replacing LF first would turn a CRLF into two CRs as well.
    const auto reference = [](QString s) {
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        s.replace(QStringLiteral("\n"), QStringLiteral("\r"));
        s.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
        s.replace(QStringLiteral("\r\n"), CODE_LINE_DELIMITER);
        return s;
    };
    const QString alphabet = QStringLiteral("\r\na");
    auto store = NewStore();
    QString error;
    // Every string of 0 to 5 characters over CR, LF and 'a': 1 + 3 + 9 + 27 + 81 + 243 = 364
    // codes. Each one is checked right after SetSnippet, without saving, so the conversion happens
    // when the code is set.
    for (int length = 0; length <= 5; ++length) {
        int total = 1;
        for (int i = 0; i < length; ++i)
            total *= 3;
        for (int n = 0; n < total; ++n) {
            QString code;
            // Reads n in base 3, lowest digit first, with digits 0, 1, 2 picking CR, LF and 'a'.
            // For length 2, n = 5 gives digits 2 then 1, the code "a\n".
            for (int i = 0, v = n; i < length; ++i, v /= 3)
                code += alphabet.at(v % 3);
            store->SetSnippet(QStringLiteral("x"), code, error);
            QString expected = reference(code);
            // GetSnippet hands codes out with CRLF, so the expected stored form is turned back
            // before comparing.
            expected.replace(CODE_LINE_DELIMITER, QStringLiteral("\r\n"));
            ASSERT_EQ(store->GetSnippet(QStringLiteral("x")).Code, expected) << code.toStdString();
        }
    }
}

TEST_F(SnippetFileTest, CharactersOfAWesternWindowsFileSurviveLoadAndSave) {
    // café / ü € œ written in Windows-1252.
    WriteBytes(Path(), Bytes({'c', 'a', 'f', 0xE9, '\r', '\n', 0xFC, ' ', 0x80, ' ', 0x9C, '\r', '\n'}));
    auto store = NewStore();
    ASSERT_TRUE(fMessages.Messages().isEmpty());
    QString error;
    ASSERT_TRUE(store->AddSnippet(QStringLiteral("łódź"), QStringLiteral("ż\n😀"), error));
    ASSERT_TRUE(store->Save().Successful);
    // Written as UTF-8 without a byte-order mark, nothing replaced.
    EXPECT_EQ(ReadBytes(Path()), QStringLiteral("café\r\nü € œ\r\nłódź\r\nż`~~~😀\r\n").toUtf8());
    auto reloaded = NewStore();
    EXPECT_EQ(reloaded->GetSnippet(QStringLiteral("CAFÉ")).Code, QStringLiteral("ü € œ"));
    EXPECT_EQ(reloaded->GetSnippet(QStringLiteral("łódź")).Code, QStringLiteral("ż\r\n😀"));
}

// UTF-16 as a hand-edited file may hold it: little-endian with its byte-order mark.
QByteArray Utf16File(const QString& aText) {
    // Each UTF-16 unit is written low byte first after the FF FE mark, with no check for surrogate
    // pairs, so a lone surrogate reaches the file as it stands.
    QByteArray bytes = Bytes({0xFF, 0xFE});
    for (const QChar c : aText) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

struct LoneSurrogateCase {
    const char* Label;
    QString File;
    QString Message;
};

void PrintTo(const LoneSurrogateCase& c, std::ostream* os) {
    *os << c.Label;
}

class LoneSurrogateTest : public StoreFixture, public ::testing::WithParamInterface<LoneSurrogateCase> {};

// Loading keeps a lone surrogate; a save that would turn it into another character is refused.
TEST_P(LoneSurrogateTest, IsKeptOnLoadingAndRefusedOnSavingNamingTheSnippet) {
    const LoneSurrogateCase& c = GetParam();
    const QByteArray bytes = Utf16File(c.File);
    WriteBytes(Path(), bytes);
    auto store = NewStore();
    ASSERT_TRUE(fMessages.Messages().isEmpty());
    // Both snippets load without a message, the broken one included.
    ASSERT_EQ(store->Count(), 2);
    EXPECT_EQ(store->GetSnippet(QStringLiteral("good")).Code, QStringLiteral("\U0001F600 fine"));

    // A save to the data file and an export to a new path are both refused with a message naming
    // the snippet. The data file keeps its bytes and the export is never created.
    for (const QString& path : {Path(), Path(QStringLiteral("export.txt"))}) {
        const TOperationResult result = store->SaveToFile(path);
        EXPECT_FALSE(result.Successful);
        EXPECT_EQ(result.ErrorMessage, c.Message);
    }
    EXPECT_EQ(ReadBytes(Path()), bytes);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("export.txt"))));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoneSurrogateTest,
    ::testing::Values(
        LoneSurrogateCase{"InTheCode",
                          QStringLiteral("good\n\U0001F600 fine\nhalf\na") + QChar(0xD83D) +
                              QStringLiteral("`~~~b\n"),
                          QStringLiteral("Snippet (half) cannot be saved: its code holds a broken character "
                                         "(U+D83D, half of a surrogate pair) that the file cannot hold "
                                         "unchanged.  Nothing was saved.")},
        LoneSurrogateCase{
            "InTheName",
            QStringLiteral("good\n\U0001F600 fine\nx") + QChar(0xDE00) + QStringLiteral("\ncode\n"),
            QStringLiteral("Snippet (x") + QChar(0xDE00) +
                QStringLiteral(") cannot be saved: its name holds a broken character (U+DE00, "
                               "half of a surrogate pair) that the file cannot hold unchanged.  "
                               "Nothing was saved.")}));

// Missing folders on the way to the target, three levels here, are created by the save.
TEST_F(SnippetFileTest, SavingCreatesMissingFolders) {
    auto store = StoreWith({"a", "1"});
    const QString path = Path(QStringLiteral("x/y/z/out.txt"));
    ASSERT_TRUE(store->SaveToFile(path).Successful);
    EXPECT_EQ(ReadBytes(path), QByteArray("a\r\n1\r\n"));
}

// The save writes through the link into real.txt, and the data path is still a link afterwards.
TEST_F(SnippetFileTest, SavingThroughALinkKeepsTheLink) {
    WriteBytes(Path(QStringLiteral("real.txt")), "a\r\n1\r\n");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("real.txt")), Path()));
    auto store = NewStore();
    ASSERT_EQ(store->Count(), 1);
    QString error;
    store->AddSnippet(QStringLiteral("b"), QStringLiteral("2"), error);
    ASSERT_TRUE(store->Save().Successful);
    EXPECT_TRUE(QFileInfo(Path()).isSymbolicLink());
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("real.txt"))), QByteArray("a\r\n1\r\nb\r\n2\r\n"));
}

TEST_F(SnippetFileTest, LoadFromFileReplacesTheContentButSaveKeepsTheOriginalPath) {
    WriteBytes(Path(QStringLiteral("other.txt")), "o\r\nother\r\n");
    auto store = StoreWith({"a", "1"});
    auto data = NewStore();
    // Preset so the test shows a successful LoadFromFile clears the error text.
    QString error = QStringLiteral("stale");
    ASSERT_TRUE(data->LoadFromFile(Path(QStringLiteral("other.txt")), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Names(*data), QStringList{"o"});
    // LoadFromFile changes only the content: LocationText and Save still use the store's own path.
    EXPECT_EQ(data->LocationText(), Path());
    ASSERT_TRUE(data->Save().Successful);
    EXPECT_EQ(ReadBytes(Path()), QByteArray("o\r\nother\r\n"));
}

// --- Locking --------------------------------------------------------------------------------------

TEST_F(SnippetFileTest, ALockedStoreStillEditsButNeverWrites) {
    WriteBytes(Path(), "a\r\n1\r\n");
    auto store = NewStore();
    store->Lock();
    QString error;
    EXPECT_TRUE(store->AddSnippet(QStringLiteral("b"), QStringLiteral("2"), error));
    EXPECT_EQ(store->Count(), 2);
    for (const QString& path : {Path(), Path(QStringLiteral("export.txt"))}) {
        const TOperationResult result = store->SaveToFile(path);
        EXPECT_FALSE(result.Successful);
        EXPECT_EQ(result.ErrorMessage, LOCKED_MESSAGE);
    }
    EXPECT_EQ(store->Save().ErrorMessage, LOCKED_MESSAGE);
    EXPECT_EQ(ReadBytes(Path()), QByteArray("a\r\n1\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("export.txt"))));
}

TEST_F(SnippetFileTest, NoFileMeansAnEmptyStoreWithoutAMessage) {
    auto store = NewStore();
    EXPECT_EQ(store->Count(), 0);
    EXPECT_TRUE(fMessages.Messages().isEmpty());
    // With no file, a save succeeds and creates an empty file.
    EXPECT_TRUE(store->Save().Successful);
    EXPECT_EQ(ReadBytes(Path()), QByteArray());
}

TEST_F(SnippetFileTest, AnUnreadableDataFileIsReportedAndLocksTheStore) {
    // A folder at the data path cannot be read as a file. The result is one message naming the
    // path, and a locked store.
    ASSERT_TRUE(QDir().mkpath(Path()));
    auto store = NewStore();
    ASSERT_EQ(fMessages.Messages().size(), 1);
    EXPECT_TRUE(fMessages.Messages().at(0).startsWith(QStringLiteral("Error loading data - ")));
    EXPECT_TRUE(fMessages.Messages().at(0).contains(Path()));
    EXPECT_EQ(store->Save().ErrorMessage, LOCKED_MESSAGE);
}

TEST_F(SnippetFileTest, AFailedReloadEmptiesTheStoreAndLocksItOverAnExistingFile) {
    WriteBytes(Path(), "a\r\n1\r\n");
    auto store = NewStore();
    // The file gets three lines on disk after the store has loaded it, so the reload meets an odd
    // line count.
    WriteBytes(Path(), "a\r\n1\r\nb\r\n");
    QString error;
    EXPECT_FALSE(store->Load(error));
    EXPECT_EQ(error, CORRUPT_MESSAGE);
    EXPECT_EQ(store->Count(), 0);
    EXPECT_EQ(store->Save().ErrorMessage, LOCKED_MESSAGE);
    EXPECT_EQ(ReadBytes(Path()), QByteArray("a\r\n1\r\nb\r\n"));
}

TEST_F(SnippetFileTest, LoadingAMissingFileRaisesAndLeavesTheStoreEmptyButUnlocked) {
    auto store = StoreWith({"a", "1"});
    QString error;
    // A missing file raises EOSError and empties the store, but does not lock it, so a later
    // SaveToFile succeeds.
    EXPECT_THROW(store->LoadFromFile(Path(QStringLiteral("gone.txt")), error), EOSError);
    EXPECT_EQ(store->Count(), 0);
    EXPECT_TRUE(store->SaveToFile(Path()).Successful);
}

TEST_F(SnippetFileTest, AFullDiskRaisesAndKeepsTheOldFile) {
    const QString folder = Path(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A 64 KiB tmpfs over the folder. Where mounting is not possible the test is skipped with the
    // reason given.
    TTmpfsMount mount;
    QString reason;
    if (!mount.Mount(folder, "size=64k", reason))
        GTEST_SKIP() << reason.toStdString();
    const QString path = folder + QStringLiteral("/snippets.txt");
    WriteBytes(path, "a\r\n1\r\n");
    auto store = NewStore(path);
    QString error;
    // Each snippet takes at least "snippet-0" plus CRLF (11 bytes) and 60 x's plus CRLF (62
    // bytes), 73 bytes in all. 2000 × 73 = 146,000 bytes, more than the 65,536 that fit.
    for (int i = 0; i < 2000; ++i)
        store->AddSnippet(QStringLiteral("snippet-%1").arg(i), QString(60, u'x'), error);
    // The save must raise EOSError naming the path; the ADD_FAILURE is reached only if it returns
    // instead.
    try {
        store->Save();
        ADD_FAILURE() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.what();
    }
    // The full disk leaves the old file's bytes in place.
    EXPECT_EQ(ReadBytes(path), QByteArray("a\r\n1\r\n"));
}

} // namespace
