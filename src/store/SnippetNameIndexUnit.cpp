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

void TSnippetNameIndex::Reset(const QStringList& aNames) {
    fKeys.clear();
    fKeys.reserve(aNames.size());
    for (const QString& name : aNames)
        fKeys.append(SnippetLookupKey(name));
    fTablesValid = false;
}

void TSnippetNameIndex::Clear() {
    fKeys.clear();
    fFirstByKey.clear();
    fFirstByName.clear();
    fTablesValid = false;
}

void TSnippetNameIndex::Append(const QString& aName) {
    const int position = int(fKeys.size());
    fKeys.append(SnippetLookupKey(aName));
    if (!fTablesValid)
        return;
    // An earlier position with the same key or name stays the one that is found.
    if (!fFirstByKey.contains(fKeys.last()))
        fFirstByKey.insert(fKeys.last(), position);
    if (!fFirstByName.contains(aName))
        fFirstByName.insert(aName, position);
}

void TSnippetNameIndex::Remove(int aPosition) {
    fKeys.removeAt(aPosition);
    fTablesValid = false;
}

void TSnippetNameIndex::Rename(int aPosition, const QString& aNewName) {
    fKeys[aPosition] = SnippetLookupKey(aNewName);
    fTablesValid = false;
}

void TSnippetNameIndex::Swap(int aPosition1, int aPosition2) {
    fKeys.swapItemsAt(aPosition1, aPosition2);
    fTablesValid = false;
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
