#pragma once

#include "platform/TextFileLinesUnit.h"

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Lowers the ASCII capitals of the aSize characters at aName in place and returns them without the
// characters at or below U+0020 at either end: the normalised form of a name without line breaks.
QStringView LowerAsciiAndTrim(QChar* aName, qsizetype aSize);

// Whether aName is lower-case ASCII without blanks around it, as most stored names are: such a
// name is its own lookup key.
bool IsPlainName(QStringView aName);

// Whether a name beyond plain ASCII is its own lookup key.
using TOwnKeyFunc = std::function<bool(QStringView aName)>;

// The snippets of the library position by position, held as a load can hold them cheaply: every
// name in one buffer of text, every code in stored form in one buffer of the bytes it was read in,
// made into text only when asked for (a search needs the names only). A code set later is kept as
// text of its own. A library whose names or codes come to 4 GB or more is refused, as is a name of
// 2 GB or more.
class TSnippetTable {
public:
    // How many code units past its end a name may be read (they hold other names or zeros), so that
    // a search can test several at a time.
    static constexpr qsizetype NAME_PADDING = 8;

    int Count() const { return int(fEntries.size()); }
    QStringView Name(int aPosition) const {
        const TEntry& entry = fEntries[size_t(aPosition)];
        return QStringView(fNameText.constData() + entry.NameStart, qsizetype(entry.NameSize));
    }
    // Calls aVisit(position, name) for the positions from aFrom to before aTo, in order.
    template <class TVisit> void VisitNames(int aFrom, int aTo, TVisit&& aVisit) const {
        const QChar* text = fNameText.constData();
        const TEntry* entries = fEntries.data();
        for (int j = aFrom; j < aTo; ++j)
            aVisit(j, QStringView(text + entries[j].NameStart, qsizetype(entries[j].NameSize)));
    }
    // Whether the name at aPosition was found to be its own lookup key when it was stored: plain, or
    // so judged when it was read.
    bool NameIsOwnKey(int aPosition) const { return fEntries[size_t(aPosition)].NameIsOwnKey; }
    // The code in stored form.
    QString Code(int aPosition) const;
    // Appends the code in stored form to aText.
    void AppendCode(int aPosition, QString& aText) const;
    // The most code units the code in stored form can have.
    qsizetype CodeUnitsAtMost(int aPosition) const;

    void Append(QStringView aName, const QString& aCode);
    void SetName(int aPosition, QStringView aName);
    void SetCode(int aPosition, const QString& aCode);
    void Remove(int aPosition);
    // Position i now holds what was at aOrder[i]. The names stay where they are in memory until
    // LayOutNames.
    void Reorder(const std::vector<int>& aOrder);
    // After a Reorder, lays the names out anew in the order of their positions, so that a search over
    // them walks memory in order; names set since the last layout leave no copy behind then.
    void LayOutNames();
    void Clear();

    // Replaces the content with the snippets of the snippet file aFilename: each pair of lines is a
    // name, normalised, and a code as it stands; a last line without its pair is left out. Returns the
    // number of lines. aOwnKey, when given, judges the names that are not plain while they are at
    // hand. Throws EOSError as ReadTextFileLines does.
    qsizetype ReadFile(const QString& aFilename, const TOwnKeyFunc& aOwnKey = nullptr);
    // Whether the names of the file just read came in name order, which is how Quillet writes them.
    bool ReadInNameOrder() const { return fReadInNameOrder; }

private:
    class TFileLines;

    // Where a name and a code stand: the name in fNameText, the code in fCodeBytes or, when
    // CodeSize is EDITED, at CodeStart in fEditedCodes.
    struct TEntry {
        quint32 NameStart = 0;
        quint32 NameSize : 31 = 0;
        quint32 NameIsOwnKey : 1 = 0;
        quint32 CodeStart = 0;
        quint32 CodeSize = 0;
    };
    static constexpr quint32 EDITED = 0xFFFFFFFF;

    // aValue as an offset or size below aLimit; throws when the library has grown too large.
    static quint32 Offset(qsizetype aValue, qsizetype aLimit = EDITED) {
        if (aValue >= aLimit)
            ThrowTooLarge();
        return quint32(aValue);
    }
    [[noreturn]] static void ThrowTooLarge();
    TEntry NameEntry(TEntry aEntry, QStringView aName);
    // The bytes of a code read from the file.
    QByteArrayView CodeBytes(const TEntry& aEntry) const;
    // Puts the padding after the names in fNameText, which holds aSize units of names.
    void PadNames(qsizetype aSize);
    TEntry EditedCode(TEntry aEntry, const QString& aCode);

    QString fNameText;
    QByteArray fCodeBytes;
    TLineEncoding fCodeEncoding = leUtf8;
    QStringList fEditedCodes;
    std::vector<TEntry> fEntries;
    bool fReadInNameOrder = true;
    bool fNamesLaidOut = true;
};
