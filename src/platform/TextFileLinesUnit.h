#pragma once

#include <QByteArrayView>
#include <QString>

// How the bytes of a line that ReadTextFileLines hands out stand for its text.
enum TLineEncoding : quint8 {
    leUtf8,  // UTF-8, checked to be valid
    leAnsi,  // Windows-1252, one character per byte (only where it is the 8-bit code page)
    leUtf16, // UTF-16 code units in the machine's byte order
};

// The text of a line's bytes.
QString DecodeLine(QByteArrayView aBytes, TLineEncoding aEncoding);
// The most code units the text of a line's bytes can take: one a byte, or one for two in leUtf16.
qsizetype MaxLineUnits(QByteArrayView aBytes, TLineEncoding aEncoding);
// Writes the text of a line's bytes to aOut, which has room for MaxLineUnits; returns the number of
// code units written.
qsizetype DecodeLineTo(QByteArrayView aBytes, TLineEncoding aEncoding, char16_t* aOut);

// Receives the lines of a text file in order.
class ITextLinesSink {
public:
    virtual ~ITextLinesSink() = default;
    // The lines that follow are in aEncoding. Called before the first line, and once more when the
    // file turns out not to be UTF-8 and is read again from its beginning: what came before is void.
    virtual void Start(TLineEncoding aEncoding) = 0;
    // One line without its line break; the bytes are valid during the call only. aAscii tells that
    // they were found to be ASCII on the way (false says nothing).
    virtual void Line(QByteArrayView aBytes, bool aAscii) = 0;
};

// How many bytes ReadTextFileLines reads at a time; it reads more for a line that is longer.
constexpr qsizetype TEXT_LINES_PIECE = 256 * 1024;

// The lines of a file exactly as SplitLines gives them of ReadTextFile's text (the same encodings,
// the same refusal of anything but a regular file, the same errors), without holding the file or its
// text at once: the file is read a piece at a time and each line handed over in the bytes it was
// read in, UTF-8 checked on the way. Only a file that is not valid UTF-8 is read twice, and one
// that must be converted as a whole (UTF-16, or UTF-8 after its byte-order mark that is not valid)
// comes as UTF-16 lines of its text.
void ReadTextFileLines(const QString& aFilename, ITextLinesSink& aSink);
