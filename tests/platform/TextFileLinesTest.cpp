// Reading a file a line at a time against reading it whole and splitting its text.
#include "core/ExceptionsUnit.h"
#include "core/TextLinesUnit.h"
#include "platform/TextFileLinesUnit.h"
#include "platform/TextFileUnit.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"
#include "support/RandomTextFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The lines handed over, as text, and whether one said to be ASCII was not.
class TCollectedLines : public ITextLinesSink {
public:
    // Keeps the encoding for decoding the lines that follow and drops any lines collected before.
    void Start(TLineEncoding aEncoding) override {
        fEncoding = aEncoding;
        Lines.clear();
    }
    // Decodes each line with the encoding given to Start; a byte of 0x80 or more in a line flagged
    // as ASCII sets WrongAscii, which then stays set.
    void Line(QByteArrayView aBytes, bool aAscii) override {
        Lines.append(DecodeLine(aBytes, fEncoding));
        for (const char byte : aBytes)
            WrongAscii = WrongAscii || (aAscii && static_cast<uchar>(byte) >= 0x80);
    }

    QStringList Lines;
    bool WrongAscii = false;

private:
    // Defaults to UTF-8 until Start names the real encoding.
    TLineEncoding fEncoding = leUtf8;
};

class TextFileLinesTest : public ::testing::Test {
protected:
    // The lines of aBytes read a line at a time are those of the whole text, split.
    void ExpectSameLines(const QByteArray& aBytes, const std::string& aWhat) {
        const QString path = fDir.filePath(QStringLiteral("lines.txt"));
        WriteBytes(path, aBytes);
        TCollectedLines lines;
        ReadTextFileLines(path, lines);
        ASSERT_EQ(lines.Lines, SplitLinesToList(ReadTextFile(path).Text)) << aWhat;
        ASSERT_FALSE(lines.WrongAscii) << aWhat;
    }

    QTemporaryDir fDir;
};

TEST_F(TextFileLinesTest, RandomFilesOfEveryKindGiveTheLinesOfTheWholeText) {
    // The seed goes into every failure label, so a failing random file can be made again from it.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (const TRandomFileKind kind : ALL_RANDOM_FILE_KINDS)
        for (int i = 0; i < 150; ++i)
            ExpectSameLines(RandomTextFile(random, kind, int(random.bounded(12)), 6),
                            std::string(RandomFileKindName(kind)) + " seed " + std::to_string(seed));
}

// Line breaks, characters and damaged sequences that straddle the end of a piece read, lines longer
// than a piece, and files shorter than a byte-order mark.
TEST_F(TextFileLinesTest, WhatStraddlesTheEndOfAPieceReadComesWhole) {
    // Line breaks, whole characters of several lengths, cut-off and invalid sequences, each placed
    // across a piece boundary below.
    const QList<QByteArray> features{
        "\r\n",     "\r",           "\n",  "\r\r\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        "\xE2\x82", "\xED\xA0\x80", "\xFF"};
    for (const QByteArray& mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        // Boundaries at the first and second piece, so the reader is checked both before and after
        // it carries bytes over.
        for (const qsizetype end : {TEXT_LINES_PIECE, 2 * TEXT_LINES_PIECE}) {
            for (const QByteArray& feature : features) {
                for (qsizetype before = 0; before <= 4; ++before) {
                    QByteArray bytes = mark + QByteArray("first\r\n");
                    // Pads with x so the feature starts before bytes ahead of end. With no mark,
                    // the prefix "first\r\n" is 7 bytes, and before = 2 adds end - 9 x's: a
                    // four-byte feature then covers two bytes on each side of the boundary.
                    bytes += QByteArray(end - before - bytes.size(), 'x');
                    bytes += feature + QByteArray("tail\nlast");
                    ExpectSameLines(bytes, "feature " + feature.toHex().toStdString() + " at " +
                                               std::to_string(end - before) +
                                               (mark.isEmpty() ? "" : " after the mark"));
                }
            }
        }
    }
    // A line of three pieces and five bytes, then one of a full piece, so no line fits in a single
    // read.
    ExpectSameLines(QByteArray(3 * TEXT_LINES_PIECE + 5, 'y') + "\r\n" + QByteArray(TEXT_LINES_PIECE, 'z'),
                    "lines longer than a piece");
    // Empty, partial marks, lone bytes and a lone mark, all shorter than or equal to the longest
    // byte-order mark.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\xEF"), QByteArray("\xEF\xBB"), QByteArray("\xFF"), QByteArray("\xFE"),
          QByteArray("\r"), QByteArray("\xEF\xBB\xBF")})
        ExpectSameLines(bytes, "short file " + bytes.toHex().toStdString());
}

TEST_F(TextFileLinesTest, WhatCannotBeReadRaisesAsReadingItWholeDoes) {
    // A missing file and a folder; reading a line at a time must raise the same EOSError text that
    // reading the whole file does.
    for (const QString& path : {fDir.filePath(QStringLiteral("missing.txt")), fDir.path()}) {
        std::string whole;
        try {
            ReadTextFile(path);
        } catch (const EOSError& e) {
            whole = e.what();
        }
        TCollectedLines lines;
        try {
            ReadTextFileLines(path, lines);
            ADD_FAILURE() << "no exception for " << path.toStdString();
        } catch (const EOSError& e) {
            EXPECT_EQ(std::string(e.what()), whole);
        }
    }
}

} // namespace
