#include "platform/TextFileUnit.h"

#include "core/ExceptionsUnit.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray UTF8_BOM("\xEF\xBB\xBF");
const QByteArray UTF16LE_BOM("\xFF\xFE");
const QByteArray UTF16BE_BOM("\xFE\xFF");

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same number, as Windows itself converts them, so
// every byte has a character and every such character its byte: nothing read is lost on writing.
constexpr char16_t CP1252_HIGH_CONTROLS[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(const QByteArray& aBytes) {
    QString text(aBytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : aBytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? CP1252_HIGH_CONTROLS[b - 0x80] : char16_t(b);
    }
    return text;
}

// The Windows-1252 byte for aChar, or -1 when the code page has none.
int Cp1252Byte(char16_t aChar) {
    if (aChar < 0x80 || (aChar >= 0xA0 && aChar <= 0xFF))
        return aChar;
    for (int i = 0; i < 32; ++i)
        if (CP1252_HIGH_CONTROLS[i] == aChar)
            return 0x80 + i;
    return -1;
}

QByteArray EncodeCp1252(const QString& aText) {
    QByteArray bytes(aText.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar ch : aText) {
        const int b = Cp1252Byte(ch.unicode());
        *out++ = static_cast<char>(b < 0 ? '?' : b);
    }
    return bytes;
}

// UTF-16 code units are taken as they stand, unpaired surrogates included, so that the text keeps
// everything the file held; a dangling last byte becomes U+FFFD.
QString DecodeUtf16(const QByteArray& aBytes, qsizetype aStart, bool aLittleEndian) {
    const qsizetype units = (aBytes.size() - aStart) / 2;
    const bool dangling = (aBytes.size() - aStart) % 2 != 0;
    QString text(units + (dangling ? 1 : 0), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(aBytes.constData()) + aStart;
    for (qsizetype i = 0; i < units; ++i, in += 2)
        *out++ = aLittleEndian ? char16_t(in[0] | (in[1] << 8)) : char16_t((in[0] << 8) | in[1]);
    if (dangling)
        *out = 0xFFFD;
    return text;
}

QByteArray EncodeUtf16(const QString& aText, bool aLittleEndian) {
    QByteArray bytes(aText.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar ch : aText) {
        const char16_t u = ch.unicode();
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        *out++ = aLittleEndian ? low : high;
        *out++ = aLittleEndian ? high : low;
    }
    return (aLittleEndian ? UTF16LE_BOM : UTF16BE_BOM) + bytes;
}

bool IsValidUtf8(QByteArrayView aBytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(aBytes);
    return !decoder.hasError();
}

QString DecodeAnsi(const QByteArray& aBytes) {
#ifdef Q_OS_WIN
    return QStringDecoder(QStringConverter::System).decode(aBytes);
#else
    return DecodeCp1252(aBytes);
#endif
}

QByteArray EncodeAnsi(const QString& aText) {
#ifdef Q_OS_WIN
    return QStringEncoder(QStringConverter::System).encode(aText);
#else
    return EncodeCp1252(aText);
#endif
}

bool FitsAnsi(const QString& aText) {
#ifdef Q_OS_WIN
    return DecodeAnsi(EncodeAnsi(aText)) == aText;
#else
    for (const QChar ch : aText)
        if (Cp1252Byte(ch.unicode()) < 0)
            return false;
    return true;
#endif
}

// Whether aText holds any surrogate (U+D800 to U+DFFF). Every save checks the whole library, so four
// code units are tested at once: a lane is a surrogate when its top five bits are 11011.
bool HasSurrogate(const QString& aText) {
    const QChar* units = aText.constData();
    const qsizetype n = aText.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 word = 0;
        std::memcpy(&word, units + i, sizeof word);
        const quint64 lanes = (word & 0xF800F800F800F800ULL) ^ 0xD800D800D800D800ULL;
        if ((lanes - 0x0001000100010001ULL) & ~lanes & 0x8000800080008000ULL)
            return true;
    }
    for (; i < n; ++i)
        if (units[i].isSurrogate())
            return true;
    return false;
}

[[noreturn]] void ThrowFileError(const QString& aWhat, const QString& aPath, const QString& aSystemText,
                                 int aErrorCode) {
    throw EOSError(QStringLiteral("%1 (%2) - %3").arg(aWhat, QDir::toNativeSeparators(aPath), aSystemText),
                   aErrorCode);
}

// The file a save has to replace: links are followed to their final target, so that the link stays.
QString ResolveLinks(const QString& aFilename) {
    QString path = QFileInfo(aFilename).absoluteFilePath();
    // Bounded like the kernel's own limit, so that a loop of links ends in an error, not a hang.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(path);
        if (!info.isSymbolicLink())
            return path;
        path = info.symLinkTarget();
    }
    ThrowFileError(QStringLiteral("Cannot write file"), aFilename, EOSError::SystemErrorText(ELOOP), ELOOP);
}

// What stands at a path instead of a regular file, for the message that refuses it.
QString NotARegularFile(const QString& aKind) {
    return QStringLiteral("it is %1, not a regular file").arg(aKind);
}

QByteArray ReadAll(QFile& aFile, const QString& aFilename) {
    const QByteArray bytes = aFile.readAll();
    if (aFile.error() != QFileDevice::NoError) {
        const int error = errno;
        ThrowFileError(QStringLiteral("Cannot read file"), aFilename, aFile.errorString(), error);
    }
    return bytes;
}

#ifdef Q_OS_UNIX
QString KindOf(mode_t aMode) {
    if (S_ISDIR(aMode))
        return NotARegularFile(QStringLiteral("a folder"));
    if (S_ISFIFO(aMode))
        return NotARegularFile(QStringLiteral("a named pipe"));
    if (S_ISCHR(aMode) || S_ISBLK(aMode))
        return NotARegularFile(QStringLiteral("a device"));
    if (S_ISSOCK(aMode))
        return NotARegularFile(QStringLiteral("a socket"));
    return NotARegularFile(QStringLiteral("a special file"));
}

[[noreturn]] void ThrowCannotOpen(const QString& aFilename, int aErrorCode) {
    const QFileInfo link(aFilename);
    if (aErrorCode == ENOENT && link.isSymbolicLink())
        ThrowFileError(QStringLiteral("Cannot open file"), aFilename,
                       QStringLiteral("it is a link that points nowhere (%1)")
                           .arg(QDir::toNativeSeparators(link.symLinkTarget())),
                       aErrorCode);
    ThrowFileError(QStringLiteral("Cannot open file"), aFilename, EOSError::SystemErrorText(aErrorCode),
                   aErrorCode);
}

// The bytes of a regular file. Anything else is refused before a byte is read: opening a named pipe
// waits for a writer and a device can read without end. The type is checked before opening, so
// that no device is even opened, and again on the opened file, in case the path changed between.
QByteArray ReadRegularFile(const QString& aFilename) {
    const QByteArray path = QFile::encodeName(aFilename);
    struct stat before {};
    if (::stat(path.constData(), &before) != 0)
        ThrowCannotOpen(aFilename, errno);
    if (!S_ISREG(before.st_mode))
        ThrowFileError(QStringLiteral("Cannot open file"), aFilename, KindOf(before.st_mode), EINVAL);
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        ThrowCannotOpen(aFilename, errno);
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) {
        const int error = errno;
        ::close(descriptor);
        ThrowCannotOpen(aFilename, error);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        ThrowFileError(QStringLiteral("Cannot open file"), aFilename, KindOf(opened.st_mode), EINVAL);
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        ThrowFileError(QStringLiteral("Cannot open file"), aFilename, file.errorString(), EIO);
    }
    return ReadAll(file, aFilename);
}
#else
QByteArray ReadRegularFile(const QString& aFilename) {
    const QFileInfo info(aFilename);
    if (info.exists() && !info.isFile())
        ThrowFileError(
            QStringLiteral("Cannot open file"), aFilename,
            NotARegularFile(info.isDir() ? QStringLiteral("a folder") : QStringLiteral("a special file")),
            EINVAL);
    QFile file(aFilename);
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno;
        ThrowFileError(QStringLiteral("Cannot open file"), aFilename, file.errorString(), error);
    }
    return ReadAll(file, aFilename);
}
#endif

// A short write (a disk that fills up on the way) is retried, so that the next attempt fails with
// the system's reason instead of leaving none.
bool WriteAll(QSaveFile& aFile, const QByteArray& aBytes) {
    qsizetype done = 0;
    while (done < aBytes.size()) {
        const qint64 written = aFile.write(aBytes.constData() + done, aBytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

TTextEncoding DetectEncoding(const QByteArray& aBytes) {
    if (aBytes.startsWith(UTF8_BOM))
        return teUtf8Bom;
    if (aBytes.startsWith(UTF16LE_BOM))
        return teUtf16LE;
    if (aBytes.startsWith(UTF16BE_BOM))
        return teUtf16BE;
    return IsValidUtf8(aBytes) ? teUtf8 : teAnsi;
}

QString DecodeText(const QByteArray& aBytes, TTextEncoding aEncoding) {
    switch (aEncoding) {
    case teUtf8:
    case teUtf8Bom: {
        // Only the first mark is the file's; any further one is a character of the text.
        const qsizetype start = aEncoding == teUtf8Bom && aBytes.startsWith(UTF8_BOM) ? UTF8_BOM.size() : 0;
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(aBytes).sliced(start));
    }
    case teUtf16LE:
        return DecodeUtf16(aBytes, aBytes.startsWith(UTF16LE_BOM) ? 2 : 0, true);
    case teUtf16BE:
        return DecodeUtf16(aBytes, aBytes.startsWith(UTF16BE_BOM) ? 2 : 0, false);
    case teAnsi:
        return DecodeAnsi(aBytes);
    }
    return QString();
}

QByteArray EncodeText(const QString& aText, TTextEncoding aEncoding) {
    switch (aEncoding) {
    case teUtf8:
        return aText.toUtf8();
    case teUtf8Bom:
        return UTF8_BOM + aText.toUtf8();
    case teUtf16LE:
        return EncodeUtf16(aText, true);
    case teUtf16BE:
        return EncodeUtf16(aText, false);
    case teAnsi:
        return EncodeAnsi(aText);
    }
    return QByteArray();
}

bool FitsEncoding(const QString& aText, TTextEncoding aEncoding) {
    switch (aEncoding) {
    case teUtf8:
    case teUtf8Bom:
        return FirstLoneSurrogate(aText) < 0;
    case teUtf16LE:
    case teUtf16BE:
        return true;
    case teAnsi:
        return FitsAnsi(aText);
    }
    return false;
}

qsizetype FirstLoneSurrogate(const QString& aText) {
    if (!HasSurrogate(aText))
        return -1;
    const qsizetype n = aText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = aText.at(i);
        if (ch.isHighSurrogate() && i + 1 < n && aText.at(i + 1).isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            return i;
    }
    return -1;
}

TTextEncoding NewFileEncoding([[maybe_unused]] const QString& aText) {
#ifdef Q_OS_WIN
    return FitsAnsi(aText) ? teAnsi : teUtf8Bom;
#else
    return teUtf8;
#endif
}

TTextEncoding EncodingForSaving(const QString& aText, TTextEncoding aReadEncoding) {
    return FitsEncoding(aText, aReadEncoding) ? aReadEncoding : teUtf8Bom;
}

TTextFileContent ReadTextFile(const QString& aFilename) {
    const QByteArray bytes = ReadRegularFile(aFilename);
    TTextFileContent content;
    content.Encoding = DetectEncoding(bytes);
    content.Text = DecodeText(bytes, content.Encoding);
    return content;
}

bool PathIsTaken(const QString& aFilename) {
    const QFileInfo info(aFilename);
    return info.exists() || info.isSymbolicLink();
}

void WriteTextFileSafely(const QString& aFilename, const QByteArray& aBytes) {
    const QString target = ResolveLinks(aFilename);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        const int error = errno;
        ThrowFileError(QStringLiteral("Cannot create folder"), folder, EOSError::SystemErrorText(error),
                       error);
    }

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errno;
        ThrowFileError(QStringLiteral("Cannot write file"), aFilename, file.errorString(), error);
    }
    // On a full disk commit() can succeed and leave an empty or cut-off file behind, so every write
    // and the final flush are checked, and a failure cancels the save before commit() runs.
    const bool written = WriteAll(file, aBytes) && file.flush();
    if (!written) {
        const int error = errno;
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        ThrowFileError(QStringLiteral("Cannot write file"), aFilename, reason, error);
    }
    if (!file.commit()) {
        const int error = errno;
        ThrowFileError(QStringLiteral("Cannot write file"), aFilename, file.errorString(), error);
    }
}
