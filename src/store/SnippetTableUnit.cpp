#include "store/SnippetTableUnit.h"

#include "core/ExceptionsUnit.h"
#include "core/TrimUnit.h"
#include "store/NameSortUnit.h"
#include "store/TwoSharesUnit.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// The buffers of a load are written once, front to back, right after they are made. In pages of
// 2 MB, where the system allows them, a library of 12 MB takes a handful of page faults instead of
// thousands, which would otherwise be a third of the load.
void AdviseLargePages([[maybe_unused]] void* aStart, [[maybe_unused]] qsizetype aBytes) {
#ifdef Q_OS_LINUX
    constexpr quintptr LARGE_PAGE = quintptr(2) << 20;
    const quintptr begin = (quintptr(aStart) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    const quintptr end = (quintptr(aStart) + quintptr(aBytes)) & ~(LARGE_PAGE - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

constexpr qsizetype NAME_SIZE_LIMIT = qsizetype(1) << 31;

// Writes the ASCII bytes aBytes to aOut as code units, the capitals lowered: a name read as ASCII is
// decoded and half normalised in one pass, sixteen bytes at a time.
void WidenLoweringCapitals(QByteArrayView aBytes, QChar* aOut) {
    const auto* bytes = reinterpret_cast<const char*>(aBytes.data());
    auto* out = reinterpret_cast<char16_t*>(aOut);
    const qsizetype size = aBytes.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i beforeA = _mm_set1_epi8('A' - 1);
    const __m128i afterZ = _mm_set1_epi8('Z' + 1);
    const __m128i toSmall = _mm_set1_epi8('a' - 'A');
    const __m128i zero = _mm_setzero_si128();
    for (; size - i >= 16; i += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i capitals = _mm_and_si128(_mm_cmpgt_epi8(chunk, beforeA), _mm_cmplt_epi8(chunk, afterZ));
        chunk = _mm_add_epi8(chunk, _mm_and_si128(capitals, toSmall));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    for (; i < size; ++i)
        out[i] = char16_t((bytes[i] >= 'A' && bytes[i] <= 'Z') ? bytes[i] + ('a' - 'A') : bytes[i]);
}

} // namespace

// Takes the lines of a snippet file into the table while they are fresh in the cache: a name is
// decoded, normalised and checked there, a code copied as it was read. The buffers are written
// through their own ends and cut to size when the file is read.
class TSnippetTable::TFileLines : public ITextLinesSink {
public:
    TFileLines(TSnippetTable& aTable, qint64 aFileSize, const TOwnKeyFunc& aOwnKey)
        : fTable(aTable), fFileSize(aFileSize), fOwnKey(aOwnKey) {}

    void Start(TLineEncoding aEncoding) override {
        fTable.Clear();
        fTable.fCodeEncoding = aEncoding;
        // Room for the worst case costs address space only: memory is taken as it is written.
        const qsizetype bytes = qsizetype(fFileSize) + 16;
        fTable.fNameText.resize(aEncoding == leUtf16 ? bytes / 2 : bytes);
        fTable.fCodeBytes.resize(bytes);
        AdviseLargePages(fTable.fNameText.data(), fTable.fNameText.size() * qsizetype(sizeof(QChar)));
        AdviseLargePages(fTable.fCodeBytes.data(), fTable.fCodeBytes.size());
        // A snippet takes a few dozen bytes at least; more entries than that grow the list.
        fTable.fEntries.reserve(size_t(fFileSize / 32) + 1);
        fNameEnd = 0;
        fCodeEnd = 0;
        fLines = 0;
        fTable.fReadInNameOrder = true;
    }

    void Line(QByteArrayView aBytes, bool aAscii) override {
        if (fLines++ % 2 == 0)
            TakeName(aBytes, aAscii);
        else
            TakeCode(aBytes);
    }

    // Cuts the buffers to what was written; returns the number of lines.
    qsizetype Finish() {
        fTable.PadNames(fNameEnd);
        fTable.fNameText.squeeze();
        fTable.fCodeBytes.truncate(fCodeEnd);
        fTable.fCodeBytes.squeeze();
        return fLines;
    }

private:
    void TakeName(QByteArrayView aBytes, bool aAscii) {
        QString& text = fTable.fNameText;
        const qsizetype room = MaxLineUnits(aBytes, fTable.fCodeEncoding);
        if (fNameEnd + room > text.size())
            text.resize(std::max(text.size() * 2, fNameEnd + room));
        QChar* start = text.data() + fNameEnd;
        QStringView name;
        if (aAscii) {
            WidenLoweringCapitals(aBytes, start);
            name = TrimIf(QStringView(start, aBytes.size()), IsBlankOrControl);
        } else {
            const qsizetype units =
                DecodeLineTo(aBytes, fTable.fCodeEncoding, reinterpret_cast<char16_t*>(start));
            name = LowerAsciiAndTrim(start, units);
        }
        const QStringView previous = QStringView(text.constData() + fPrevious.NameStart, fPrevious.NameSize);
        fName.NameStart = Offset(name.data() - text.constData());
        fName.NameSize = Offset(name.size(), NAME_SIZE_LIMIT);
        // Normalised ASCII is plain.
        fName.NameIsOwnKey = aAscii || IsPlainName(name) || (fOwnKey && fOwnKey(name));
        if (fLines > 1 && !InNameOrder(previous, name))
            fTable.fReadInNameOrder = false;
        fNameEnd = fName.NameStart + fName.NameSize;
    }

    void TakeCode(QByteArrayView aBytes) {
        QByteArray& codes = fTable.fCodeBytes;
        if (fCodeEnd + aBytes.size() > codes.size())
            codes.resize(std::max(codes.size() * 2, fCodeEnd + aBytes.size()));
        std::memcpy(codes.data() + fCodeEnd, aBytes.data(), size_t(aBytes.size()));
        TEntry entry = fName;
        entry.CodeStart = Offset(fCodeEnd);
        entry.CodeSize = Offset(aBytes.size());
        fTable.fEntries.push_back(entry);
        fCodeEnd += aBytes.size();
        fPrevious = fName;
    }

    TSnippetTable& fTable;
    qint64 fFileSize;
    const TOwnKeyFunc& fOwnKey;
    qsizetype fNameEnd = 0;
    qsizetype fCodeEnd = 0;
    qsizetype fLines = 0;
    // The name waiting for its code, and the name of the snippet before.
    TEntry fName;
    TEntry fPrevious;
};

QStringView LowerAsciiAndTrim(QChar* aName, qsizetype aSize) {
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time; those from U+8000 on compare as negative, below every capital.
    const __m128i beforeA = _mm_set1_epi16(u'A' - 1);
    const __m128i afterZ = _mm_set1_epi16(u'Z' + 1);
    const __m128i toSmall = _mm_set1_epi16(u'a' - u'A');
    for (; aSize - i >= 8; i += 8) {
        auto* units = reinterpret_cast<__m128i*>(aName + i);
        const __m128i chars = _mm_loadu_si128(units);
        const __m128i capitals =
            _mm_and_si128(_mm_cmpgt_epi16(chars, beforeA), _mm_cmplt_epi16(chars, afterZ));
        if (_mm_movemask_epi8(capitals) != 0)
            _mm_storeu_si128(units, _mm_add_epi16(chars, _mm_and_si128(capitals, toSmall)));
    }
#endif
    for (; i < aSize; ++i) {
        const char16_t unit = aName[i].unicode();
        if (unit >= u'A' && unit <= u'Z')
            aName[i] = QChar(unit + (u'a' - u'A'));
    }
    return TrimIf(QStringView(aName, aSize), IsBlankOrControl);
}

bool IsPlainName(QStringView aName) {
    if (!aName.isEmpty() && (IsBlankOrControl(aName.front()) || IsBlankOrControl(aName.back())))
        return false;
    const char16_t* units = aName.utf16();
    const qsizetype size = aName.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time: one beyond ASCII has bits above the lowest seven, and a capital
    // lies between A and Z.
    const __m128i beyondAscii = _mm_set1_epi16(qint16(0xFF80));
    const __m128i beforeA = _mm_set1_epi16(u'A' - 1);
    const __m128i afterZ = _mm_set1_epi16(u'Z' + 1);
    const __m128i zero = _mm_setzero_si128();
    for (; size - i >= 8; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(chars, beyondAscii), zero);
        const __m128i capitals =
            _mm_and_si128(_mm_cmpgt_epi16(chars, beforeA), _mm_cmplt_epi16(chars, afterZ));
        if (_mm_movemask_epi8(_mm_andnot_si128(capitals, ascii)) != 0xFFFF)
            return false;
    }
#endif
    for (; i < size; ++i)
        if (units[i] >= 0x80 || (units[i] >= u'A' && units[i] <= u'Z'))
            return false;
    return true;
}

QString TSnippetTable::Code(int aPosition) const {
    const TEntry& entry = fEntries[size_t(aPosition)];
    if (entry.CodeSize == EDITED)
        return fEditedCodes.at(entry.CodeStart);
    return DecodeLine(CodeBytes(entry), fCodeEncoding);
}

void TSnippetTable::AppendCode(int aPosition, QString& aText) const {
    const TEntry& entry = fEntries[size_t(aPosition)];
    if (entry.CodeSize == EDITED) {
        aText += fEditedCodes.at(entry.CodeStart);
        return;
    }
    const qsizetype start = aText.size();
    aText.resize(start + CodeUnitsAtMost(aPosition));
    aText.truncate(start + DecodeLineTo(CodeBytes(entry), fCodeEncoding,
                                        reinterpret_cast<char16_t*>(aText.data()) + start));
}

qsizetype TSnippetTable::CodeUnitsAtMost(int aPosition) const {
    const TEntry& entry = fEntries[size_t(aPosition)];
    if (entry.CodeSize == EDITED)
        return fEditedCodes.at(entry.CodeStart).size();
    return MaxLineUnits(CodeBytes(entry), fCodeEncoding);
}

QByteArrayView TSnippetTable::CodeBytes(const TEntry& aEntry) const {
    return QByteArrayView(fCodeBytes.constData() + aEntry.CodeStart, qsizetype(aEntry.CodeSize));
}

void TSnippetTable::ThrowTooLarge() {
    throw EQuilletException(
        QStringLiteral("The snippet library is too large: its names or codes come to 4 GB or more."));
}

TSnippetTable::TEntry TSnippetTable::NameEntry(TEntry aEntry, QStringView aName) {
    // A name set before stays behind in the text until the names are next laid out anew.
    const qsizetype size = std::max<qsizetype>(fNameText.size() - NAME_PADDING, 0);
    aEntry.NameStart = Offset(size);
    aEntry.NameSize = Offset(aName.size(), NAME_SIZE_LIMIT);
    Offset(size + aName.size());
    aEntry.NameIsOwnKey = IsPlainName(aName);
    fNameText.truncate(size);
    fNameText.append(aName);
    PadNames(fNameText.size());
    return aEntry;
}

void TSnippetTable::PadNames(qsizetype aSize) {
    fNameText.resize(aSize + NAME_PADDING);
    std::fill(fNameText.begin() + aSize, fNameText.end(), QChar());
}

TSnippetTable::TEntry TSnippetTable::EditedCode(TEntry aEntry, const QString& aCode) {
    if (aEntry.CodeSize == EDITED) {
        fEditedCodes[aEntry.CodeStart] = aCode;
        return aEntry;
    }
    aEntry.CodeStart = Offset(fEditedCodes.size());
    aEntry.CodeSize = EDITED;
    fEditedCodes.append(aCode);
    return aEntry;
}

void TSnippetTable::Append(QStringView aName, const QString& aCode) {
    fEntries.push_back(EditedCode(NameEntry(TEntry(), aName), aCode));
}

void TSnippetTable::SetName(int aPosition, QStringView aName) {
    fEntries[size_t(aPosition)] = NameEntry(fEntries[size_t(aPosition)], aName);
}

void TSnippetTable::SetCode(int aPosition, const QString& aCode) {
    fEntries[size_t(aPosition)] = EditedCode(fEntries[size_t(aPosition)], aCode);
}

void TSnippetTable::Remove(int aPosition) {
    fEntries.erase(fEntries.begin() + aPosition);
}

void TSnippetTable::Reorder(const std::vector<int>& aOrder) {
    if (aOrder.empty())
        return;
    std::vector<TEntry> entries(fEntries.size());
    for (std::size_t i = 0; i < aOrder.size(); ++i)
        entries[i] = fEntries[size_t(aOrder[i])];
    if (!fEditedCodes.isEmpty()) {
        QStringList editedCodes;
        for (TEntry& entry : entries)
            if (entry.CodeSize == EDITED) {
                editedCodes.append(fEditedCodes.at(entry.CodeStart));
                entry.CodeStart = quint32(editedCodes.size() - 1);
            }
        fEditedCodes = std::move(editedCodes);
    }
    fEntries = std::move(entries);
    fNamesLaidOut = false;
}

void TSnippetTable::LayOutNames() {
    if (fNamesLaidOut)
        return;
    std::vector<quint32> starts(fEntries.size());
    qsizetype size = 0;
    for (std::size_t i = 0; i < fEntries.size(); ++i) {
        starts[i] = Offset(size);
        size += fEntries[i].NameSize;
    }
    QString nameText(size + NAME_PADDING, Qt::Uninitialized);
    AdviseLargePages(nameText.data(), nameText.size() * qsizetype(sizeof(QChar)));
    const auto copyNames = [this, &starts, &nameText](std::size_t aFrom, std::size_t aTo) {
        QChar* out = nameText.data();
        const QChar* in = fNameText.constData();
        for (std::size_t i = aFrom; i < aTo; ++i)
            std::memcpy(out + starts[i], in + fEntries[i].NameStart, fEntries[i].NameSize * sizeof(QChar));
    };
    // Each share writes names of its own.
    InTwoShares(fEntries.size(), copyNames);
    for (std::size_t i = 0; i < fEntries.size(); ++i)
        fEntries[i].NameStart = starts[i];
    fNameText = std::move(nameText);
    PadNames(size);
    fNamesLaidOut = true;
}

void TSnippetTable::Clear() {
    fNameText = QString();
    fCodeBytes = QByteArray();
    fEditedCodes.clear();
    fEntries = std::vector<TEntry>();
    fReadInNameOrder = true;
    fNamesLaidOut = true;
}

qsizetype TSnippetTable::ReadFile(const QString& aFilename, const TOwnKeyFunc& aOwnKey) {
    TFileLines lines(*this, QFileInfo(aFilename).size(), aOwnKey);
    try {
        ReadTextFileLines(aFilename, lines);
    } catch (...) {
        Clear();
        throw;
    }
    return lines.Finish();
}
