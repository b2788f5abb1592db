#include "store/SnippetNameIndexUnit.h"

#include "store/NameSortUnit.h"

#include <QLocale>

QString LocaleLower(const QString& s) {
    // Lower-case ASCII letters, digits and punctuation are their own lower case in every locale
    // (the Turkish and Lithuanian rules touch only capitals and combining marks), so the stored
    // names, which are normalised, rarely need the locale's case mapping.
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u >= 0x80 || (u >= u'A' && u <= u'Z'))
            return QLocale::system().toLower(s);
    }
    return s;
}

QString SnippetLookupKey(const QString& aName) {
    return TrimBlanks(LocaleLower(aName));
}

QString WithoutFuzzySeparators(QStringView aKey) {
    QString result;
    result.reserve(aKey.size());
    for (const QChar ch : aKey) {
        const char16_t u = ch.unicode();
        if (u != u' ' && u != u'-' && u != u'_' && u != u'\'' && u != u'"' && u != u'\t')
            result += ch;
    }
    return result;
}

void TPackedStrings::Clear() {
    fText.clear();
    fStarts.assign(1, 0);
}

void TPackedStrings::Append(QStringView aString) {
    fText.append(reinterpret_cast<const char16_t*>(aString.utf16()), size_t(aString.size()));
    fStarts.push_back(qsizetype(fText.size()));
}

void TFirstPositionTable::Clear() {
    fSlots.clear();
    fUsed = 0;
}

void TFirstPositionTable::Build(const QStringList& aStrings) {
    Clear();
    size_t size = 16;
    while (size < size_t(aStrings.size()) * 2)
        size *= 2;
    fSlots.assign(size, -1);
    for (int i = 0; i < int(aStrings.size()); ++i)
        Add(i, aStrings);
}

void TFirstPositionTable::Add(int aPosition, const QStringList& aStrings) {
    if ((fUsed + 1) * 2 > fSlots.size())
        Grow(aStrings);
    const size_t slot = SlotOf(aStrings.at(aPosition), aStrings);
    if (fSlots[slot] < 0) {
        fSlots[slot] = aPosition;
        ++fUsed;
    }
}

int TFirstPositionTable::Find(QStringView aString, const QStringList& aStrings) const {
    return fSlots.empty() ? -1 : fSlots[SlotOf(aString, aStrings)];
}

size_t TFirstPositionTable::SlotOf(QStringView aString, const QStringList& aStrings) const {
    const size_t mask = fSlots.size() - 1;
    size_t slot = qHash(aString) & mask;
    while (fSlots[slot] >= 0 && aStrings.at(fSlots[slot]) != aString)
        slot = (slot + 1) & mask;
    return slot;
}

void TFirstPositionTable::Grow(const QStringList& aStrings) {
    std::vector<int> old = std::move(fSlots);
    fSlots.assign(old.empty() ? 16 : old.size() * 2, -1);
    const size_t mask = fSlots.size() - 1;
    // The positions held are of distinct strings, so each only needs a free slot.
    for (const int position : old) {
        if (position < 0)
            continue;
        size_t slot = qHash(QStringView(aStrings.at(position))) & mask;
        while (fSlots[slot] >= 0)
            slot = (slot + 1) & mask;
        fSlots[slot] = position;
    }
}

void TSnippetNameIndex::Reset(const QStringList& aNames) {
    fKeys.clear();
    fKeys.reserve(aNames.size());
    for (const QString& name : aNames)
        fKeys.append(SnippetLookupKey(name));
    MarkStale();
}

void TSnippetNameIndex::Clear() {
    fKeys.clear();
    fFirstByKey.Clear();
    fFirstByName.Clear();
    fSearchKeys.Clear();
    fFuzzyKeys.Clear();
    MarkStale();
}

void TSnippetNameIndex::Append(const QStringList& aNames) {
    const int position = int(fKeys.size());
    fKeys.append(SnippetLookupKey(aNames.last()));
    const QString& key = fKeys.last();
    if (fSearchKeysValid)
        fSearchKeys.Append(key);
    if (fFuzzyKeysValid)
        fFuzzyKeys.Append(WithoutFuzzySeparators(key));
    if (fTablesValid) {
        fFirstByKey.Add(position, fKeys);
        fFirstByName.Add(position, aNames);
    }
}

void TSnippetNameIndex::Remove(int aPosition) {
    fKeys.removeAt(aPosition);
    MarkStale();
}

void TSnippetNameIndex::Rename(int aPosition, const QString& aNewName) {
    fKeys[aPosition] = SnippetLookupKey(aNewName);
    MarkStale();
}

void TSnippetNameIndex::Reorder(const std::vector<int>& aOrder) {
    ApplySortOrder(fKeys, aOrder);
    MarkStale();
}

void TSnippetNameIndex::MarkStale() {
    fTablesValid = false;
    fSearchKeysValid = false;
    fFuzzyKeysValid = false;
}

const TPackedStrings& TSnippetNameIndex::SearchKeys() {
    if (!fSearchKeysValid) {
        fSearchKeys.Clear();
        for (const QString& key : std::as_const(fKeys))
            fSearchKeys.Append(key);
        fSearchKeysValid = true;
    }
    return fSearchKeys;
}

const TPackedStrings& TSnippetNameIndex::FuzzyKeys() {
    if (!fFuzzyKeysValid) {
        fFuzzyKeys.Clear();
        for (const QString& key : std::as_const(fKeys))
            fFuzzyKeys.Append(WithoutFuzzySeparators(key));
        fFuzzyKeysValid = true;
    }
    return fFuzzyKeys;
}

int TSnippetNameIndex::FirstWithKey(const QString& aKey, const QStringList& aNames) {
    EnsureTables(aNames);
    return fFirstByKey.Find(aKey, fKeys);
}

bool TSnippetNameIndex::ContainsName(const QString& aName, const QStringList& aNames) {
    EnsureTables(aNames);
    return fFirstByName.Find(aName, aNames) >= 0;
}

void TSnippetNameIndex::EnsureTables(const QStringList& aNames) {
    if (fTablesValid)
        return;
    fFirstByKey.Build(fKeys);
    fFirstByName.Build(aNames);
    fTablesValid = true;
}
