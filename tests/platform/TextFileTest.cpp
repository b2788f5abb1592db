/*
 * Tests the text-file layer: how DetectEncoding picks an encoding from raw bytes and DecodeText
 * turns them into text. It also covers how EncodeText, FitsEncoding and EncodingForSaving keep
 * every character when writing, and how ReadTextFile and WriteTextFileSafely behave on disk.
 * Detection cases are table-driven, and round trips write with WriteTextFileSafely and read back
 * both the encoding and the text. The disk tests cover missing files, folders, symbolic links, an
 * unwritable folder and a full small tmpfs, expecting an EOSError that names the path and the old
 * file left unchanged.
 */
#include "core/ExceptionsUnit.h"
#include "platform/TextFileUnit.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"
#include "support/TmpfsMount.h"

#include <ostream>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Comparing names makes a failed EXPECT print readable names instead of enum numbers; a value
// outside the enum prints as "?".
const char* EncodingName(TTextEncoding aEncoding) {
    switch (aEncoding) {
    case teUtf8:
        return "teUtf8";
    case teUtf8Bom:
        return "teUtf8Bom";
    case teUtf16LE:
        return "teUtf16LE";
    case teUtf16BE:
        return "teUtf16BE";
    case teAnsi:
        return "teAnsi";
    }
    return "?";
}

// --- Detection and decoding --------------------------------------------------------------------

struct DetectCase {
    const char* Label;
    QByteArray Bytes;
    TTextEncoding Expected;
    QString Text;
};

void PrintTo(const DetectCase& c, std::ostream* os) {
    *os << c.Label;
}

class DetectEncodingTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectEncodingTest, PicksEncodingAndDecodesText) {
    const DetectCase& c = GetParam();
    EXPECT_EQ(EncodingName(DetectEncoding(c.Bytes)), EncodingName(c.Expected));
    // Decodes with the expected encoding rather than the detected one, so a wrong detection does
    // not also mask the decoding check.
    EXPECT_EQ(DecodeText(c.Bytes, c.Expected), c.Text);
}

// Builds bytes from unsigned values, since values of 0x80 and above would narrow in a plain char
// initializer.
QByteArray Bytes(std::initializer_list<unsigned char> aBytes) {
    QByteArray result;
    for (const unsigned char b : aBytes)
        result.append(static_cast<char>(b));
    return result;
}

// Empty and pure ASCII input count as UTF-8. Any invalid UTF-8, whether a bad continuation, a
// truncated end, an encoded surrogate or an overlong form, falls back to teAnsi and decodes as
// code page 1252. The five bytes 1252 leaves undefined keep their own number as a character. A
// mark is recognised only once at the start, and a dangling UTF-16 byte becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Table, DetectEncodingTest,
    ::testing::Values(
        DetectCase{"Empty", QByteArray(), teUtf8, QString()},
        DetectCase{"Ascii", QByteArray("name\r\ncode"), teUtf8, QStringLiteral("name\r\ncode")},
        DetectCase{"ValidUtf8", Bytes({0xC3, 0xA9, ' ', 0xC3, 0xBC, ' ', 0xE2, 0x82, 0xAC}), teUtf8,
                   QStringLiteral("é ü €")},
        DetectCase{"NulBytesAreUtf8", QByteArray("a\0b", 3), teUtf8, QStringView(u"a\0b", 3).toString()},
        DetectCase{"Cp1252Letters", Bytes({0xE9, ' ', 0xFC, ' ', 0x80}), teAnsi, QStringLiteral("é ü €")},
        DetectCase{"Cp1252UndefinedBytesKeepTheirNumber", Bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D}), teAnsi,
                   QStringLiteral("\u0081\u008D\u008F\u0090\u009D")},
        DetectCase{"InvalidUtf8Sequence", Bytes({'a', 0xC3, '(', 'b'}), teAnsi, QStringLiteral("aÃ(b")},
        DetectCase{"TruncatedUtf8AtEnd", Bytes({'a', 0xE2, 0x82}), teAnsi, QStringLiteral("aâ‚")},
        DetectCase{"EncodedSurrogateIsNotUtf8", Bytes({0xED, 0xA0, 0x80}), teAnsi,
                   QStringLiteral("í\u00A0€")},
        DetectCase{"OverlongIsNotUtf8", Bytes({0xC0, 0xAF}), teAnsi, QStringLiteral("À¯")},
        DetectCase{"Utf8Bom", Bytes({0xEF, 0xBB, 0xBF, 'x', 0xC3, 0xA9}), teUtf8Bom, QStringLiteral("xé")},
        DetectCase{"LoneUtf8Bom", Bytes({0xEF, 0xBB, 0xBF}), teUtf8Bom, QString()},
        DetectCase{"SecondUtf8BomIsText", Bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}), teUtf8Bom,
                   QStringLiteral("\uFEFF")},
        DetectCase{"Utf16LE", Bytes({0xFF, 0xFE, 'a', 0, 0xAC, 0x20}), teUtf16LE, QStringLiteral("a€")},
        DetectCase{"Utf16BE", Bytes({0xFE, 0xFF, 0, 'a', 0x20, 0xAC}), teUtf16BE, QStringLiteral("a€")},
        DetectCase{"LoneUtf16LEBom", Bytes({0xFF, 0xFE}), teUtf16LE, QString()},
        DetectCase{"LoneUtf16BEBom", Bytes({0xFE, 0xFF}), teUtf16BE, QString()},
        DetectCase{"Utf16DanglingByte", Bytes({0xFF, 0xFE, 'a', 0, 'b'}), teUtf16LE,
                   QStringLiteral("a\uFFFD")}));

// --- Round trips --------------------------------------------------------------------------------

struct RoundTripCase {
    TTextEncoding Encoding;
    QString Text;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << EncodingName(c.Encoding);
}

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, FileComesBackInTheSameEncodingWithTheSameText) {
    const RoundTripCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.txt"));
    // Checked first so a text the encoding cannot hold fails plainly instead of as a mismatch; the
    // ANSI case uses œ, which fits, where the others use ł.
    ASSERT_TRUE(FitsEncoding(c.Text, c.Encoding));
    WriteTextFileSafely(path, EncodeText(c.Text, c.Encoding));
    const TTextFileContent content = ReadTextFile(path);
    EXPECT_EQ(EncodingName(content.Encoding), EncodingName(c.Encoding));
    EXPECT_EQ(content.Text, c.Text);
}

INSTANTIATE_TEST_SUITE_P(Encodings, RoundTripTest,
                         ::testing::Values(RoundTripCase{teUtf8, QStringLiteral("é ü € ł 😀\r\nx")},
                                           RoundTripCase{teUtf8Bom, QStringLiteral("é ü € ł 😀\r\nx")},
                                           RoundTripCase{teUtf16LE, QStringLiteral("é ü € ł 😀\r\nx")},
                                           RoundTripCase{teUtf16BE, QStringLiteral("é ü € ł 😀\r\nx")},
                                           RoundTripCase{teAnsi, QStringLiteral("é ü € œ\r\nx")}));

// All 256 bytes include invalid UTF-8, so detection must choose teAnsi; a size of 256 proves each
// byte became one character, and encoding back proves the mapping loses nothing.
TEST(Cp1252Test, EveryNonUtf8ByteReadsAndWritesBackUnchanged) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    ASSERT_EQ(DetectEncoding(all), teAnsi);
    const QString text = DecodeText(all, teAnsi);
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(FitsEncoding(text, teAnsi));
    EXPECT_EQ(EncodeText(text, teAnsi), all);
}

// EncodingForSaving keeps the given encoding while the text fits it and otherwise switches to
// UTF-8 with a mark; UTF-16 holds the Polish text, so teUtf16BE stays.
TEST(EncodingChoiceTest, NoCharacterIsEverReplaced) {
    const QString western = QStringLiteral("é ü €");
    const QString polish = QStringLiteral("é ł");
    EXPECT_EQ(EncodingForSaving(western, teAnsi), teAnsi);
    EXPECT_EQ(EncodingForSaving(polish, teAnsi), teUtf8Bom);
    EXPECT_EQ(DecodeText(EncodeText(polish, EncodingForSaving(polish, teAnsi)), teUtf8Bom), polish);
    EXPECT_EQ(EncodingForSaving(polish, teUtf16BE), teUtf16BE);
    // A lone surrogate has no UTF-8 form.
    EXPECT_FALSE(FitsEncoding(QString(QChar(0xD800)), teUtf8));
#ifdef Q_OS_WIN
    // On Windows a new file is ANSI when the text fits, else UTF-8 with a mark; elsewhere both
    // texts give plain UTF-8.
    EXPECT_EQ(NewFileEncoding(western), teAnsi);
    EXPECT_EQ(NewFileEncoding(polish), teUtf8Bom);
#else
    EXPECT_EQ(NewFileEncoding(western), teUtf8);
    EXPECT_EQ(NewFileEncoding(polish), teUtf8);
#endif
}

// Every position a surrogate can take among the code units the check tests together.
TEST(LoneSurrogateTest, IsFoundWhereverItStandsAndPairsAreNot) {
    const QString pair = QStringLiteral("\U0001F600");
    // Lengths up to 11 with every position, so a surrogate lands at each place within and across
    // the groups of units tested together.
    for (int length = 0; length < 12; ++length) {
        for (int at = 0; at < length; ++at) {
            for (const char16_t unit :
                 {char16_t(0xD800), char16_t(0xDBFF), char16_t(0xDC00), char16_t(0xDFFF)}) {
                QString text(length, QChar(u'x'));
                text[at] = QChar(unit);
                EXPECT_EQ(FirstLoneSurrogate(text), at) << length << " " << at;
                EXPECT_FALSE(FitsEncoding(text, teUtf8));
            }
            // Neighbours of the surrogate block are no surrogates.
            for (const char16_t unit : {char16_t(0xD7FF), char16_t(0xE000), char16_t(0xFFFF)}) {
                QString text(length, QChar(u'x'));
                text[at] = QChar(unit);
                EXPECT_EQ(FirstLoneSurrogate(text), -1) << length << " " << at;
            }
            // The pair is two code units, so inserting it anywhere must leave nothing lone.
            QString paired = QString(length, QChar(u'x')).insert(at, pair);
            EXPECT_EQ(FirstLoneSurrogate(paired), -1) << length << " " << at;
            // A high surrogate appended after length x's and the two-unit pair stands alone at
            // index length + 2.
            EXPECT_EQ(FirstLoneSurrogate(paired + pair.at(0)), length + 2);
        }
    }
}

// --- Reading and saving files ---------------------------------------------------------------------

class TextFileTest : public ::testing::Test {
protected:
    // A fresh folder for each test, removed with everything in it when the test ends.
    QTemporaryDir fDir;
    QString Path(const QString& aName) const { return fDir.filePath(aName); }
};

TEST_F(TextFileTest, ReadingAMissingFileRaisesWithTheSystemTextAndPath) {
    const QString path = Path(QStringLiteral("missing.txt"));
    try {
        ReadTextFile(path);
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("No such file or directory"))) << e.what();
    }
}

TEST_F(TextFileTest, ReadingAFolderRaises) {
    EXPECT_THROW(ReadTextFile(fDir.path()), EOSError);
}

// Saving a longer text over a shorter one into folders that do not exist yet; listing hidden files
// too shows no temporary file is left beside the result.
TEST_F(TextFileTest, SavingCreatesMissingFoldersAndReplacesTheFile) {
    const QString path = Path(QStringLiteral("a/b/c/file.txt"));
    WriteTextFileSafely(path, "first");
    WriteTextFileSafely(path, "second, longer");
    EXPECT_EQ(ReadBytes(path), QByteArray("second, longer"));
    EXPECT_EQ(QDir(Path(QStringLiteral("a/b/c"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("file.txt")});
}

TEST_F(TextFileTest, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
    const QString target = Path(QStringLiteral("real/data.txt"));
    const QString link = Path(QStringLiteral("link.txt"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("real"))));
    WriteBytes(target, "old");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(target, link));

    WriteTextFileSafely(link, "new");

    EXPECT_TRUE(QFileInfo(link).isSymbolicLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
    // User bits describe the current user's access, which for the owner mirror the owner bits, so
    // they are masked out before comparing the kept permissions.
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(QFile::permissions(target) & ~userBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

// A plain file stands where a folder must be made, so the error must name plain/sub, the first
// folder that cannot be created.
TEST_F(TextFileTest, AFolderInTheWayOfTheParentsRaisesWithItsPath) {
    WriteBytes(Path(QStringLiteral("plain")), "x");
    const QString path = Path(QStringLiteral("plain/sub/file.txt"));
    try {
        WriteTextFileSafely(path, "data");
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_TRUE(e.Message().contains(Path(QStringLiteral("plain/sub")))) << e.what();
    }
}

// A folder the process may not write to: a read-only mount for root (who ignores permission bits),
// the permission bits for everybody else.
TEST_F(TextFileTest, AnUnwritableFolderRaisesWithThePathAndKeepsTheOldFile) {
    const QString folder = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/file.txt");
    TTmpfsMount mount;
    // Root ignores permission bits, so it gets a tmpfs remounted read-only, and the test skips
    // when mounting fails; anyone else gets a folder with write permission removed.
    if (geteuid() == 0) {
        QString reason;
        if (!mount.Mount(folder, "size=64k", reason))
            GTEST_SKIP() << reason.toStdString();
        WriteBytes(path, "old content");
        ASSERT_TRUE(mount.RemountReadOnly());
    } else {
        WriteBytes(path, "old content");
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }

    try {
        WriteTextFileSafely(path, "new content");
        ADD_FAILURE() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.what();
        // A nonzero code shows the error came from a failed system call.
        EXPECT_NE(e.ErrorCode(), 0) << e.what();
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("old content"));
    // Gives the folder write permission again so the temporary folder can be removed at the end.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(TextFileTest, AFullDiskRaisesAndLeavesTheOldFileByteForByte) {
    const QString folder = Path(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TTmpfsMount mount;
    QString reason;
    // A 64 KiB tmpfs makes the disk fill on demand; without one the test skips with the reason
    // given.
    if (!mount.Mount(folder, "size=64k", reason))
        GTEST_SKIP() << reason.toStdString();
    const QString path = folder + QStringLiteral("/data.txt");
    QByteArray old;
    for (int i = 0; i < 2000; ++i)
        old.append("line ").append(QByteArray::number(i)).append("\r\n");
    WriteBytes(path, old);

    try {
        WriteTextFileSafely(path, QByteArray(200 * 1024, 'x'));
        ADD_FAILURE() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("No space left on device"))) << e.what();
    }
    EXPECT_EQ(ReadBytes(path), old);
    // The cancelled temporary file is gone too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.txt")});
}

} // namespace
