#include "platform/TextFileLinesUnit.h"

#include "core/TextLinesUnit.h"
#include "platform/TextFileUnit.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QtAlgorithms>

namespace {

constexpr quint64 ONES = 0x0101010101010101ULL;
constexpr quint64 HIGH_BITS = 0x8080808080808080ULL;

quint64 EightBytes(const uchar* aBytes) {
    quint64 word;
    std::memcpy(&word, aBytes, sizeof word);
    return word;
}

// The high bit of each byte of aWord that is zero; the lowest one set is exact, those above it may
// not be.
quint64 ZeroBytes(quint64 aWord) {
    return (aWord - ONES) & ~aWord & HIGH_BITS;
}

// Where the first CR or LF or, with aStopAtHigh, the first byte of 0x80 or above stands from aFrom
// on, or aEnd: sixteen or eight bytes are tested at a time.
qsizetype FindStop(const uchar* aData, qsizetype aFrom, qsizetype aEnd, bool aStopAtHigh) {
    qsizetype i = aFrom;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; aEnd - i >= 16; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aData + i));
        int stops = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (aStopAtHigh)
            stops |= _mm_movemask_epi8(bytes);
        if (stops != 0)
            return i + qCountTrailingZeroBits(quint32(stops));
    }
#endif
    const quint64 highBits = aStopAtHigh ? HIGH_BITS : 0;
    for (; aEnd - i >= 8; i += 8) {
        const quint64 word = EightBytes(aData + i);
        const quint64 stops =
            ZeroBytes(word ^ (ONES * '\r')) | ZeroBytes(word ^ (ONES * '\n')) | (word & highBits);
        if (stops != 0) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
            return i + qCountTrailingZeroBits(stops) / 8;
#else
            return i + qCountLeadingZeroBits(stops) / 8;
#endif
        }
    }
    for (; i < aEnd; ++i)
        if (aData[i] == '\r' || aData[i] == '\n' || (aStopAtHigh && aData[i] >= 0x80))
            return i;
    return aEnd;
}

// The length of the UTF-8 sequence that starts with the byte at aBytes (0x80 or above): 0 when it
// runs past aEnd before it is complete, -1 when it is not valid UTF-8 (a stray or unknown byte, an
// overlong form, a surrogate, a code point above U+10FFFF).
int Utf8SequenceLength(const uchar* aBytes, const uchar* aEnd) {
    const uchar lead = aBytes[0];
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (aBytes + i >= aEnd)
            return 0;
        const uchar next = aBytes[i];
        if (next < low || next > high)
            return -1;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

// Decodes valid UTF-8 into aOut, which has room for one code unit per byte; returns the end.
char16_t* DecodeUtf8(const uchar* aBytes, const uchar* aEnd, char16_t* aOut) {
    while (aBytes < aEnd) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        while (aEnd - aBytes >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aBytes));
            if (_mm_movemask_epi8(bytes) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(aOut + 8), _mm_unpackhi_epi8(bytes, zero));
            aBytes += 16;
            aOut += 16;
        }
#endif
        while (aEnd - aBytes >= 8 && (EightBytes(aBytes) & HIGH_BITS) == 0) {
            for (int i = 0; i < 8; ++i)
                aOut[i] = aBytes[i];
            aBytes += 8;
            aOut += 8;
        }
        if (aBytes == aEnd)
            break;
        const uchar lead = *aBytes;
        if (lead < 0x80) {
            *aOut++ = lead;
            aBytes += 1;
        } else if (lead < 0xE0) {
            *aOut++ = char16_t(((lead & 0x1F) << 6) | (aBytes[1] & 0x3F));
            aBytes += 2;
        } else if (lead < 0xF0) {
            *aOut++ = char16_t(((lead & 0x0F) << 12) | ((aBytes[1] & 0x3F) << 6) | (aBytes[2] & 0x3F));
            aBytes += 3;
        } else {
            const char32_t point = ((char32_t(lead) & 0x07) << 18) | ((char32_t(aBytes[1]) & 0x3F) << 12) |
                                   ((char32_t(aBytes[2]) & 0x3F) << 6) | (char32_t(aBytes[3]) & 0x3F);
            *aOut++ = char16_t(0xD800 + ((point - 0x10000) >> 10));
            *aOut++ = char16_t(0xDC00 + ((point - 0x10000) & 0x3FF));
            aBytes += 4;
        }
    }
    return aOut;
}

// The CRs and LFs (aBreaks) and the bytes of 0x80 or above (aHigh) among the 64 bytes at aData, one
// bit a byte, the first byte lowest.
void ScanBlock(const uchar* aData, quint64& aBreaks, quint64& aHigh) {
    aBreaks = 0;
    aHigh = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (int i = 0; i < 64; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aData + i));
        const auto breaks =
            quint32(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        aBreaks |= quint64(breaks) << i;
        aHigh |= quint64(quint32(_mm_movemask_epi8(bytes))) << i;
    }
#else
    for (int i = 0; i < 64; ++i) {
        aBreaks |= quint64(aData[i] == '\r' || aData[i] == '\n') << i;
        aHigh |= quint64(aData[i] >= 0x80) << i;
    }
#endif
}

// Ends lines at their line breaks in a buffer being read. A CR LF ends one line: an LF right after
// a CR ends nothing.
class TLineEnds {
public:
    TLineEnds(qsizetype aStart, bool aCheckUtf8, ITextLinesSink& aSink)
        : fLineStart(aStart), fCheckUtf8(aCheckUtf8), fAscii(aCheckUtf8), fSink(aSink) {}

    // The CR or LF at aAt in aData.
    void Break(const char* aData, qsizetype aAt) {
        if (aData[aAt] == '\n' && aAt == fAfterCr) {
            fLineStart = aAt + 1;
            return;
        }
        fSink.Line(QByteArrayView(aData + fLineStart, aAt - fLineStart), fAscii);
        fAfterCr = aData[aAt] == '\r' ? aAt + 1 : -1;
        fLineStart = aAt + 1;
        fAscii = fCheckUtf8;
    }
    void NotAscii() { fAscii = false; }
    // The last line, which has no line break after it, if it has anything.
    void End(const char* aData, qsizetype aEnd) {
        if (fLineStart < aEnd)
            fSink.Line(QByteArrayView(aData + fLineStart, aEnd - fLineStart), fAscii);
    }
    qsizetype LineStart() const { return fLineStart; }
    // The bytes before aCount were dropped from the buffer.
    void Drop(qsizetype aCount) {
        fLineStart -= aCount;
        fAfterCr -= aCount;
    }

private:
    qsizetype fLineStart;
    qsizetype fAfterCr = -1;
    bool fCheckUtf8;
    bool fAscii;
    ITextLinesSink& fSink;
};

// Hands the lines of aFile to aSink, aBuffer holding the bytes from aBegin to aEnd already read (the
// whole file when aAtEnd). With aCheckUtf8, stops and returns false at the first byte sequence that
// is not valid UTF-8. Blocks of 64 bytes are taken at once where they hold no byte to check: the line
// breaks among them are then found without a test for each.
bool StreamLines(TRegularFileReader& aFile, QByteArray& aBuffer, qsizetype aBegin, qsizetype aEnd,
                 bool aAtEnd, bool aCheckUtf8, ITextLinesSink& aSink) {
    TLineEnds lines(aBegin, aCheckUtf8, aSink);
    qsizetype position = aBegin; // the bytes before it are checked
    for (;;) {
        const char* text = aBuffer.constData();
        const auto* data = reinterpret_cast<const uchar*>(text);
        bool needMore = false;
        while (position < aEnd) {
            if (aEnd - position >= 64) {
                quint64 breaks = 0;
                quint64 high = 0;
                ScanBlock(data + position, breaks, high);
                if (!aCheckUtf8 || high == 0) {
                    for (; breaks != 0; breaks &= breaks - 1)
                        lines.Break(text, position + qCountTrailingZeroBits(breaks));
                    position += 64;
                    continue;
                }
            }
            position = FindStop(data, position, aEnd, aCheckUtf8);
            if (position == aEnd)
                break;
            if (data[position] == '\r' || data[position] == '\n') {
                lines.Break(text, position++);
                continue;
            }
            const int length = Utf8SequenceLength(data + position, data + aEnd);
            if (length < 0 || (length == 0 && aAtEnd))
                return false;
            if (length == 0) {
                needMore = true;
                break;
            }
            position += length;
            lines.NotAscii();
        }
        if (aAtEnd && !needMore) {
            // A last line without a line break still counts.
            lines.End(text, aEnd);
            return true;
        }
        // The unfinished line moves to the front, and the buffer grows when it holds nothing else.
        const qsizetype dropped = lines.LineStart();
        std::memmove(aBuffer.data(), aBuffer.constData() + dropped, size_t(aEnd - dropped));
        lines.Drop(dropped);
        position -= dropped;
        aEnd -= dropped;
        if (aEnd == aBuffer.size())
            aBuffer.resize(aBuffer.size() * 2);
        aEnd += aFile.Read(aBuffer.data() + aEnd, aBuffer.size() - aEnd);
        aAtEnd = aEnd < aBuffer.size();
    }
}

// The lines of the whole file's text, decoded at once.
void DecodeWholeFile(TRegularFileReader& aFile, TTextEncoding aEncoding, ITextLinesSink& aSink) {
    aFile.Rewind();
    const QString text = DecodeText(aFile.ReadAll(), aEncoding);
    aSink.Start(leUtf16);
    for (const QStringView line : SplitLines(text))
        aSink.Line(QByteArrayView(reinterpret_cast<const char*>(line.utf16()), line.size() * 2), false);
}

} // namespace

QString DecodeLine(QByteArrayView aBytes, TLineEncoding aEncoding) {
    QString text(MaxLineUnits(aBytes, aEncoding), Qt::Uninitialized);
    text.truncate(DecodeLineTo(aBytes, aEncoding, reinterpret_cast<char16_t*>(text.data())));
    return text;
}

qsizetype MaxLineUnits(QByteArrayView aBytes, TLineEncoding aEncoding) {
    return aEncoding == leUtf16 ? aBytes.size() / 2 : aBytes.size();
}

qsizetype DecodeLineTo(QByteArrayView aBytes, TLineEncoding aEncoding, char16_t* aOut) {
    const auto* bytes = reinterpret_cast<const uchar*>(aBytes.data());
    const qsizetype units = MaxLineUnits(aBytes, aEncoding);
    switch (aEncoding) {
    case leUtf8:
        return DecodeUtf8(bytes, bytes + aBytes.size(), aOut) - aOut;
    case leAnsi:
        for (qsizetype i = 0; i < units; ++i)
            aOut[i] = Windows1252Char(bytes[i]);
        break;
    case leUtf16:
        std::memcpy(aOut, bytes, size_t(units) * 2);
        break;
    }
    return units;
}

void ReadTextFileLines(const QString& aFilename, ITextLinesSink& aSink) {
    TRegularFileReader file(aFilename);
    // A piece stays in the processor's cache while its lines are taken apart.
    QByteArray buffer(TEXT_LINES_PIECE, Qt::Uninitialized);
    qsizetype end = file.Read(buffer.data(), buffer.size());
    const QByteArrayView start(buffer.constData(), end);
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
        DecodeWholeFile(file, start.startsWith("\xFF\xFE") ? teUtf16LE : teUtf16BE, aSink);
        return;
    }
    const bool utf8Bom = start.startsWith("\xEF\xBB\xBF");
    aSink.Start(leUtf8);
    if (StreamLines(file, buffer, utf8Bom ? 3 : 0, end, end < buffer.size(), true, aSink))
        return;
    // After its byte-order mark the whole text is UTF-8, replacement characters where it is not.
    if (utf8Bom) {
        DecodeWholeFile(file, teUtf8Bom, aSink);
        return;
    }
#ifdef Q_OS_WIN
    // The ANSI code page may have characters of two bytes.
    DecodeWholeFile(file, teAnsi, aSink);
#else
    file.Rewind();
    end = file.Read(buffer.data(), buffer.size());
    aSink.Start(leAnsi);
    StreamLines(file, buffer, 0, end, end < buffer.size(), false, aSink);
#endif
}
