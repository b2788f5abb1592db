#include "store/SnippetNameIndexUnit.h"

#include <QLocale>

QString TrimBlanks(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 0x20)
        --end;
    // A name with nothing to trim, the common case, shares its data instead of copying it.
    if (begin == 0 && end == s.size())
        return s;
    return s.sliced(begin, end - begin);
}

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

void TSnippetNameIndex::Reset(const QStringList& aNames) {
    fKeys.clear();
    fKeys.reserve(aNames.size());
    for (const QString& name : aNames)
        fKeys.append(SnippetLookupKey(name));
    MarkStale();
}

void TSnippetNameIndex::Clear() {
    fKeys.clear();
    fFirstByKey.clear();
    fFirstByName.clear();
    fSearchKeys.Clear();
    fFuzzyKeys.Clear();
    MarkStale();
}

void TSnippetNameIndex::Append(const QString& aName) {
    const int position = int(fKeys.size());
    fKeys.append(SnippetLookupKey(aName));
    const QString& key = fKeys.last();
    if (fSearchKeysValid)
        fSearchKeys.Append(key);
    if (fFuzzyKeysValid)
        fFuzzyKeys.Append(WithoutFuzzySeparators(key));
    if (!fTablesValid)
        return;
    // An earlier position with the same key or name stays the one that is found.
    if (!fFirstByKey.contains(key))
        fFirstByKey.insert(key, position);
    if (!fFirstByName.contains(aName))
        fFirstByName.insert(aName, position);
}

void TSnippetNameIndex::Remove(int aPosition) {
    fKeys.removeAt(aPosition);
    MarkStale();
}

void TSnippetNameIndex::Rename(int aPosition, const QString& aNewName) {
    fKeys[aPosition] = SnippetLookupKey(aNewName);
    MarkStale();
}

void TSnippetNameIndex::Swap(int aPosition1, int aPosition2) {
    fKeys.swapItemsAt(aPosition1, aPosition2);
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
    return fFirstByKey.value(aKey, -1);
}

bool TSnippetNameIndex::ContainsName(const QString& aName, const QStringList& aNames) {
    EnsureTables(aNames);
    return fFirstByName.contains(aName);
}

void TSnippetNameIndex::EnsureTables(const QStringList& aNames) {
    if (fTablesValid)
        return;
    fFirstByKey.clear();
    fFirstByName.clear();
    fFirstByKey.reserve(fKeys.size());
    fFirstByName.reserve(aNames.size());
    for (int i = 0; i < int(fKeys.size()); ++i) {
        if (!fFirstByKey.contains(fKeys.at(i)))
            fFirstByKey.insert(fKeys.at(i), i);
        if (!fFirstByName.contains(aNames.at(i)))
            fFirstByName.insert(aNames.at(i), i);
    }
    fTablesValid = true;
}
