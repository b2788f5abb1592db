#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// How a text file's bytes map to characters. teAnsi is the system's 8-bit code page: Windows' ANSI
// code page there, Windows-1252 (the code page of files written on Western Windows) elsewhere.
enum TTextEncoding : quint8 { teUtf8, teUtf8Bom, teUtf16LE, teUtf16BE, teAnsi };

struct TTextFileContent {
    QString Text;
    TTextEncoding Encoding = teUtf8;
};

// A UTF-8, UTF-16 LE or UTF-16 BE byte-order mark selects that encoding; without one, valid UTF-8
// is UTF-8 and anything else is the 8-bit code page.
TTextEncoding DetectEncoding(const QByteArray& aBytes);

// aBytes as text in aEncoding; a byte-order mark that belongs to aEncoding is not part of the text.
QString DecodeText(const QByteArray& aBytes, TTextEncoding aEncoding);

// aText in aEncoding, with the byte-order mark that aEncoding carries. teAnsi puts '?' for a
// character the code page lacks: check with FitsEncoding, or use EncodingForSaving.
QByteArray EncodeText(const QString& aText, TTextEncoding aEncoding);

// True when every character of aText survives EncodeText in aEncoding.
bool FitsEncoding(const QString& aText, TTextEncoding aEncoding);

// Position of the first surrogate in aText that is not half of a pair, or -1. UTF-8 cannot hold one:
// written, it would come back as another character.
qsizetype FirstLoneSurrogate(const QString& aText);

// The encoding of a file written from scratch: UTF-8 without a byte-order mark on Linux and macOS;
// on Windows the ANSI code page when every character fits, else UTF-8 with a byte-order mark.
TTextEncoding NewFileEncoding(const QString& aText);

// aReadEncoding when aText fits it, else UTF-8 with a byte-order mark, so that writing a file back
// in the encoding it was read in never replaces a character.
TTextEncoding EncodingForSaving(const QString& aText, TTextEncoding aReadEncoding);

// Reads the whole file and decodes it by DetectEncoding. Only a regular file is read, links followed:
// a folder, named pipe, device or socket in its place, or a link that points nowhere, throws EOSError
// saying so, without waiting on it or reading from it. Throws EOSError (the system's text and the
// path) when the file cannot be opened or read.
TTextFileContent ReadTextFile(const QString& aFilename);

// True when anything is at aFilename, a link that points nowhere included.
bool PathIsTaken(const QString& aFilename);

// Replaces the file with aBytes, never leaving a half-written one: the bytes go to a temporary file
// beside the target, which is renamed over it. A symbolic link stays a link (its target is replaced,
// keeping its permissions); missing parent folders are created. Throws EOSError (the system's text
// and the path) on failure, leaving the old file byte for byte.
void WriteTextFileSafely(const QString& aFilename, const QByteArray& aBytes);
