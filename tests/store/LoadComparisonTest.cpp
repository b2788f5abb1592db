// The store's load against a straightforward one, spelt out from the file format: the whole text
// decoded, split into lines, names normalised, the pairs put in order by the insertion sort.
#include "LoadCases.h"
#include "StoreTestSupport.h"
#include "core/TextLinesUnit.h"
#include "core/TrimUnit.h"
#include "platform/TextFileUnit.h"
#include "store/InsertionSortUnit.h"
#include "support/RandomTextFiles.h"

#include <QLocale>

namespace {

// The outcome a load should have: whether it succeeds, and the names and codes in the order the
// store should list them.
struct TReferenceLibrary {
    bool Loads = false;
    QStringList Names; // in list order
    QStringList Codes; // in stored form
};

// Lowers only A-Z, then trims blanks and drops any CR or LF, so " Hello World " becomes "hello
// world" and other letters keep their case.
QString ReferenceName(const QString& aLine) {
    QString name;
    for (const QChar ch : aLine)
        name += (ch >= u'A' && ch <= u'Z') ? QChar(ch.unicode() + 32) : ch;
    name = TrimBlanks(name);
    name.remove(u'\r');
    name.remove(u'\n');
    return name;
}

// Decodes the whole file, splits it into lines and pairs each even line, as a name, with the line
// after it, as code. An unpaired last line makes the load fail. Only a successful load is sorted,
// and names and codes are swapped together so the pairs stay matched.
TReferenceLibrary ReferenceLoad(const QString& aPath) {
    TReferenceLibrary library;
    const QStringList lines = SplitLinesToList(ReadTextFile(aPath).Text);
    for (qsizetype j = 0; j + 1 < lines.size(); j += 2) {
        library.Names.append(ReferenceName(lines.at(j)));
        library.Codes.append(lines.at(j + 1));
    }
    library.Loads = lines.size() % 2 == 0;
    if (library.Loads)
        InsertionSort(
            [&library]() { return int(library.Names.size()); },
            [&library](int a, int b) { return QString::compare(library.Names.at(a), library.Names.at(b)); },
            [&library](int a, int b) {
                library.Names.swapItemsAt(a, b);
                library.Codes.swapItemsAt(a, b);
            });
    return library;
}

// The key a lookup compares: the name lowered by the system locale, so letters beyond A-Z fold
// too, then trimmed.
QString ReferenceKey(const QString& aName) {
    return TrimBlanks(QLocale::system().toLower(aName));
}

// The bytes a save writes, or nothing when the library cannot be written unchanged.
QByteArray ReferenceSave(const TReferenceLibrary& aLibrary) {
    QString text;
    for (qsizetype j = 0; j < aLibrary.Names.size(); ++j)
        text += aLibrary.Names.at(j) + QStringLiteral("\r\n") + aLibrary.Codes.at(j) + QStringLiteral("\r\n");
    // Empty bytes stand for no file when FitsEncoding rejects the text for UTF-8. An empty library
    // also gives empty bytes, which the caller treats as a successful save.
    return FitsEncoding(text, teUtf8) ? text.toUtf8() : QByteArray();
}

class LoadComparisonTest : public StoreFixture {
protected:
    // Loads aBytes into a new store and checks everything it hands out against the reference.
    void ExpectLoadsAsTheReference(const QByteArray& aBytes, const std::string& aWhat) {
        WriteBytes(Path(), aBytes);
        // Earlier messages are cleared, so the one-message check after a refused load sees only
        // this load.
        fMessages.Clear();
        const TReferenceLibrary reference = ReferenceLoad(Path());
        auto store = NewStore();

        QStringList names;
        QStringList codes;
        QString error;
        // ASSERT leaves this check on a mismatch, so the lists are compared only when both sides
        // agree on success.
        ASSERT_EQ(store->LoadRepoFromFile(Path(), names, codes, error), reference.Loads) << aWhat;
        EXPECT_EQ(names, reference.Names) << aWhat;
        EXPECT_EQ(codes, reference.Codes) << aWhat;

        if (!reference.Loads) {
            EXPECT_EQ(error, CORRUPT_MESSAGE) << aWhat;
            EXPECT_EQ(fMessages.Messages(),
                      QStringList{QStringLiteral("Error loading data - ") + CORRUPT_MESSAGE})
                << aWhat;
            EXPECT_EQ(store->Count(), 0) << aWhat;
            // A refused file leaves the store empty and locked: Save fails with LOCKED_MESSAGE,
            // and the file keeps its bytes.
            EXPECT_EQ(store->Save().ErrorMessage, LOCKED_MESSAGE) << aWhat;
            EXPECT_EQ(ReadBytes(Path()), aBytes) << aWhat;
            return;
        }
        ASSERT_TRUE(fMessages.Messages().isEmpty()) << aWhat;
        ASSERT_EQ(Names(*store), reference.Names) << aWhat;
        for (int j = 0; j < int(reference.Names.size()); ++j) {
            const TSnippet snippet = store->GetSnippetAt(j);
            ASSERT_EQ(snippet.Name, reference.Names.at(j)) << aWhat;
            // Stored code holds CODE_LINE_DELIMITER, and GetSnippetAt must hand it out with CR LF
            // in its place.
            ASSERT_EQ(snippet.Code,
                      QString(reference.Codes.at(j)).replace(CODE_LINE_DELIMITER, QStringLiteral("\r\n")))
                << aWhat << " at " << j;
            // Asked for in ASCII capitals with blanks around, a name finds the first snippet of its key.
            QString asked = QStringLiteral(" ") + reference.Names.at(j) + QStringLiteral("\t");
            for (QChar& ch : asked)
                ch = (ch >= u'a' && ch <= u'z') ? QChar(ch.unicode() - 32) : ch;
            // first is the lowest index whose key equals the key asked for, so among duplicate
            // keys GetSnippet must return the earliest one in list order.
            int first = 0;
            while (first < j && ReferenceKey(reference.Names.at(first)) != ReferenceKey(asked))
                ++first;
            ASSERT_EQ(store->GetSnippet(asked).Code, store->GetSnippetAt(first).Code) << aWhat << " at " << j;
            ASSERT_TRUE(store->SnippetExists(reference.Names.at(j))) << aWhat;
        }
        const QByteArray saved = ReferenceSave(reference);
        const TOperationResult result = store->SaveToFile(Path(QStringLiteral("saved.txt")));
        // Saving must succeed exactly when UTF-8 bytes could be written or there is nothing to
        // save.
        EXPECT_EQ(result.Successful, !saved.isEmpty() || reference.Names.isEmpty()) << aWhat;
        if (result.Successful) {
            EXPECT_EQ(ReadBytes(Path(QStringLiteral("saved.txt"))), saved) << aWhat;
        }
    }
};

// Random libraries of every kind of file, in name order as Quillet writes them or not, with an even
// number of lines or an odd one.
TEST_F(LoadComparisonTest, RandomFilesLoadAsTheStraightforwardReading) {
    // A fresh seed each run, reported with every failure through aWhat so a failing run can be
    // repeated.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (const TRandomFileKind kind : ALL_RANDOM_FILE_KINDS) {
        for (int i = 0; i < 60; ++i) {
            QStringList names;
            QStringList codes;
            const int pairs = int(random.bounded(10));
            for (int p = 0; p < pairs; ++p) {
                names.append(RandomLine(random, 4));
                codes.append(RandomLine(random, 6));
            }
            // Half the time the names are sorted by their normalised form, so files both in order
            // and out of order are tried.
            if (random.bounded(2) == 0) {
                QStringList sorted = names;
                std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
                    return ReferenceName(a) < ReferenceName(b);
                });
                names = sorted;
            }
            QStringList lines;
            for (int p = 0; p < pairs; ++p)
                lines << names.at(p) << codes.at(p);
            // One time in five an extra line makes the count odd, and the load must then be
            // refused.
            if (random.bounded(5) == 0)
                lines.append(RandomLine(random, 3));
            ExpectLoadsAsTheReference(EncodedAsKind(random, JoinedByRandomBreaks(random, lines), kind),
                                      std::string(RandomFileKindName(kind)) + " seed " +
                                          std::to_string(seed));
        }
    }
}

// Runs the fixed table through the same checks; Snippets and Count are not used here, only the
// reference reading.
TEST_F(LoadComparisonTest, TheFilesOfTheLoadTableLoadAsTheStraightforwardReading) {
    for (const LoadCase& c : LoadCases())
        ExpectLoadsAsTheReference(c.Bytes, c.Label);
}

} // namespace
