#pragma once

#include <ostream>

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Text files of random lines in each encoding a text file is read in, with every kind of line break
// and, where the kind says so, byte sequences that are not valid UTF-8.
enum class TRandomFileKind {
    Utf8,           // valid UTF-8 without a byte-order mark
    Utf8Bom,        // valid UTF-8 after its byte-order mark
    Utf8Damaged,    // UTF-8 with sequences that are not valid, no mark: read in the 8-bit code page
    Utf8BomDamaged, // the same after a UTF-8 byte-order mark: read as UTF-8 with replacements
    Ansi,           // 8-bit text with bytes from 0x80 up that are no UTF-8
    Utf16LE,        // with its byte-order mark, lone surrogates and an odd last byte at times
    Utf16BE,
};

inline const char* RandomFileKindName(TRandomFileKind aKind) {
    switch (aKind) {
    case TRandomFileKind::Utf8:
        return "Utf8";
    case TRandomFileKind::Utf8Bom:
        return "Utf8Bom";
    case TRandomFileKind::Utf8Damaged:
        return "Utf8Damaged";
    case TRandomFileKind::Utf8BomDamaged:
        return "Utf8BomDamaged";
    case TRandomFileKind::Ansi:
        return "Ansi";
    case TRandomFileKind::Utf16LE:
        return "Utf16LE";
    case TRandomFileKind::Utf16BE:
        return "Utf16BE";
    }
    return "?";
}

inline const TRandomFileKind ALL_RANDOM_FILE_KINDS[] = {
    TRandomFileKind::Utf8,           TRandomFileKind::Utf8Bom, TRandomFileKind::Utf8Damaged,
    TRandomFileKind::Utf8BomDamaged, TRandomFileKind::Ansi,    TRandomFileKind::Utf16LE,
    TRandomFileKind::Utf16BE};

// Byte sequences that are not valid UTF-8: stray continuation bytes, overlong forms, a surrogate, a
// code point above U+10FFFF, bytes that never occur, and sequences cut short.
inline const QList<QByteArray>& DamagedUtf8Sequences() {
    static const QList<QByteArray> sequences{QByteArray("\x80"),
                                             QByteArray("\xBF"),
                                             QByteArray("\xC0\x80"),
                                             QByteArray("\xC1\xBF"),
                                             QByteArray("\xE0\x80\x80"),
                                             QByteArray("\xE0\x9F\xBF"),
                                             QByteArray("\xED\xA0\x80"),
                                             QByteArray("\xED\xBF\xBF"),
                                             QByteArray("\xF0\x80\x80\x80"),
                                             QByteArray("\xF4\x90\x80\x80"),
                                             QByteArray("\xF5\x80\x80\x80"),
                                             QByteArray("\xFE"),
                                             QByteArray("\xFF"),
                                             QByteArray("\xC3"),
                                             QByteArray("\xE2\x82"),
                                             QByteArray("\xF0\x9F\x98")};
    return sequences;
}

// One random piece of a line's text: letters and capitals, blanks and control characters (NUL
// included), the code delimiter, and characters beyond ASCII of two, three and four UTF-8 bytes,
// byte-order marks and non-characters among them.
inline QString RandomTextPiece(QRandomGenerator& aRandom) {
    static const QStringList PIECES{
        QStringLiteral("a"),     QStringLiteral("Z"),          QStringLiteral("loop"),
        QStringLiteral("Hello"), QStringLiteral(" "),          QStringLiteral("\t"),
        QString(QChar(u'\0')),   QString(QChar(0x1F)),         QStringLiteral("`~~~"),
        QStringLiteral("-"),     QStringLiteral("_"),          QStringLiteral("'\""),
        QStringLiteral("é"),     QStringLiteral("Ü"),          QStringLiteral("ß"),
        QStringLiteral("€"),     QStringLiteral("ł"),          QStringLiteral("Ω"),
        QStringLiteral("λ"),     QStringLiteral("→"),          QStringLiteral("İ"),
        QStringLiteral("😀"),     QString(QChar(0xFEFF)),       QString(QChar(0xFFFE)),
        QString(QChar(0xFFFF)),  QStringLiteral("\U0010FFFF"), QString(QChar(0x00A0)),
        QStringLiteral("{{x}}")};
    return PIECES.at(aRandom.bounded(int(PIECES.size())));
}

// A line of up to aMaxPieces random pieces, empty at times.
inline QString RandomLine(QRandomGenerator& aRandom, int aMaxPieces) {
    QString line;
    const int pieces = aRandom.bounded(4) == 0 ? 0 : int(aRandom.bounded(aMaxPieces + 1));
    for (int i = 0; i < pieces; ++i)
        line += RandomTextPiece(aRandom);
    return line;
}

// aLines, each ended by CR LF, LF or CR, the last one at times by nothing.
inline QString JoinedByRandomBreaks(QRandomGenerator& aRandom, const QStringList& aLines) {
    static const QStringList BREAKS{QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
    QString text;
    for (qsizetype line = 0; line < aLines.size(); ++line) {
        text += aLines.at(line);
        if (line + 1 < aLines.size() || aRandom.bounded(2) == 0)
            text += BREAKS.at(aRandom.bounded(int(BREAKS.size())));
    }
    return text;
}

// aLines random lines joined by random line breaks.
inline QString RandomText(QRandomGenerator& aRandom, int aLines, int aMaxPieces) {
    QStringList lines;
    for (int line = 0; line < aLines; ++line)
        lines.append(RandomLine(aRandom, aMaxPieces));
    return JoinedByRandomBreaks(aRandom, lines);
}

inline QByteArray Utf16Bytes(const QString& aText, bool aLittleEndian) {
    QByteArray bytes = aLittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar ch : aText) {
        const auto low = static_cast<char>(ch.unicode() & 0xFF);
        const auto high = static_cast<char>(ch.unicode() >> 8);
        bytes.append(aLittleEndian ? low : high).append(aLittleEndian ? high : low);
    }
    return bytes;
}

// Puts aSequence in aBytes at a random place that is not inside a character of several bytes.
inline void InsertAtCharacterBoundary(QRandomGenerator& aRandom, QByteArray& aBytes,
                                      const QByteArray& aSequence) {
    qsizetype at = aBytes.isEmpty() ? 0 : qsizetype(aRandom.bounded(int(aBytes.size()) + 1));
    while (at < aBytes.size() && (static_cast<uchar>(aBytes.at(at)) & 0xC0) == 0x80)
        ++at;
    aBytes.insert(at, aSequence);
}

// aText as a file of aKind.
inline QByteArray EncodedAsKind(QRandomGenerator& aRandom, QString aText, TRandomFileKind aKind) {
    switch (aKind) {
    case TRandomFileKind::Utf8:
        return aText.toUtf8();
    case TRandomFileKind::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + aText.toUtf8();
    case TRandomFileKind::Utf8Damaged:
    case TRandomFileKind::Utf8BomDamaged: {
        QByteArray bytes = aText.toUtf8();
        const int damages = 1 + int(aRandom.bounded(3));
        for (int i = 0; i < damages; ++i)
            InsertAtCharacterBoundary(
                aRandom, bytes,
                DamagedUtf8Sequences().at(aRandom.bounded(int(DamagedUtf8Sequences().size()))));
        return aKind == TRandomFileKind::Utf8BomDamaged ? QByteArray("\xEF\xBB\xBF") + bytes : bytes;
    }
    case TRandomFileKind::Ansi: {
        QByteArray bytes;
        for (const QChar ch : aText)
            bytes.append(ch.unicode() < 0x80 ? static_cast<char>(ch.unicode())
                                             : static_cast<char>(0x80 + aRandom.bounded(0x80)));
        // At least one byte that no UTF-8 text holds, so that the file is not valid UTF-8 by chance.
        bytes.insert(qsizetype(aRandom.bounded(int(bytes.size()) + 1)), '\xFF');
        return bytes;
    }
    case TRandomFileKind::Utf16LE:
    case TRandomFileKind::Utf16BE: {
        if (aRandom.bounded(3) == 0)
            aText.insert(qsizetype(aRandom.bounded(int(aText.size()) + 1)),
                         QChar(0xD800 + aRandom.bounded(0x800)));
        QByteArray bytes = Utf16Bytes(aText, aKind == TRandomFileKind::Utf16LE);
        if (aRandom.bounded(4) == 0)
            bytes.append('\n');
        return bytes;
    }
    }
    return QByteArray();
}

// A file of aKind with aLines random lines of up to aMaxPieces pieces.
inline QByteArray RandomTextFile(QRandomGenerator& aRandom, TRandomFileKind aKind, int aLines,
                                 int aMaxPieces) {
    return EncodedAsKind(aRandom, RandomText(aRandom, aLines, aMaxPieces), aKind);
}
