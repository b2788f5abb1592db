/*
 * Keeps lookup keys for snippet names, storing a key only where it differs from its name. It also
 * builds, on demand, tables that find the first position of a key or a name, and a packed list of
 * keys without separators. Reset, Append, Remove and Rename keep the ascending list of positions
 * with their own keys in step with the snippet table. Append and Rename read that table, so it
 * must already hold the change. Append extends valid tables in place, while the other changes mark
 * them stale, and FirstWithKey and ContainsName rebuild them on first use.
 */
#include "store/SnippetNameIndexUnit.h"

#include <algorithm>

#include <QLocale>

QString LocaleLower(const QString& s) {
    // Lower-case ASCII letters, digits and punctuation are their own lower case in every locale
    // (the Turkish and Lithuanian rules touch only capitals and combining marks), so the stored
    // names, which are normalised, rarely need the locale's case mapping.
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        // Any capital or non-ASCII unit sends the whole string through the system locale;
        // otherwise the string is returned as it is.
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
        // Removes blanks, tabs, hyphens, underscores and both quote marks: "Foo-bar baz" becomes
        // "Foobarbaz".
        if (u != u' ' && u != u'-' && u != u'_' && u != u'\'' && u != u'"' && u != u'\t')
            result += ch;
    }
    return result;
}

void TPackedStrings::Clear() {
    // The text starts as NAME_PADDING zero units. Append inserts before them, so the padding
    // always follows the last string, and fStarts keeps one entry more than there are strings.
    fText.assign(size_t(TSnippetTable::NAME_PADDING), u'\0');
    fStarts.assign(1, 0);
}

void TPackedStrings::Append(QStringView aString) {
    fText.insert(size_t(fStarts.back()), reinterpret_cast<const char16_t*>(aString.utf16()),
                 size_t(aString.size()));
    fStarts.push_back(fStarts.back() + aString.size());
}

void TFirstPositionTable::Clear() {
    fSlots.clear();
    fUsed = 0;
}

void TFirstPositionTable::Build(int aCount, const TStringAt& aStringAt) {
    Clear();
    // The smallest power of two from 16 that is at least twice the count: 20 strings give 64
    // slots. The power of two lets SlotOf mask the hash, and the half-empty table keeps every
    // probe short and ending.
    size_t size = 16;
    while (size < size_t(aCount) * 2)
        size *= 2;
    fSlots.assign(size, -1);
    for (int i = 0; i < aCount; ++i)
        Add(i, aStringAt);
}

void TFirstPositionTable::Add(int aPosition, const TStringAt& aStringAt) {
    // Grows before the table passes half full, so every probe meets a free slot; an empty table
    // grows to 16 slots.
    if ((fUsed + 1) * 2 > fSlots.size())
        Grow(aStringAt);
    const size_t slot = SlotOf(aStringAt(aPosition), aStringAt);
    // A slot that already holds an equal string keeps its earlier position, so the table gives the
    // first position of each string.
    if (fSlots[slot] < 0) {
        fSlots[slot] = aPosition;
        ++fUsed;
    }
}

int TFirstPositionTable::Find(QStringView aString, const TStringAt& aStringAt) const {
    // -1 for an empty table or for a string not held, since a free slot holds -1.
    return fSlots.empty() ? -1 : fSlots[SlotOf(aString, aStringAt)];
}

size_t TFirstPositionTable::SlotOf(QStringView aString, const TStringAt& aStringAt) const {
    const size_t mask = fSlots.size() - 1;
    size_t slot = qHash(aString) & mask;
    // Linear probing stops at a free slot or at the slot of an equal string.
    while (fSlots[slot] >= 0 && aStringAt(fSlots[slot]) != aString)
        slot = (slot + 1) & mask;
    return slot;
}

void TFirstPositionTable::Grow(const TStringAt& aStringAt) {
    std::vector<int> old = std::move(fSlots);
    fSlots.assign(old.empty() ? 16 : old.size() * 2, -1);
    const size_t mask = fSlots.size() - 1;
    // The positions held are of distinct strings, so each only needs a free slot.
    for (const int position : old) {
        if (position < 0)
            continue;
        size_t slot = qHash(aStringAt(position)) & mask;
        while (fSlots[slot] >= 0)
            slot = (slot + 1) & mask;
        fSlots[slot] = position;
    }
}

QString TSnippetNameIndex::OwnKey(const TSnippetTable& aSnippets, int aPosition) {
    // A null key means the name is its own key, and Key then returns the name.
    if (aSnippets.NameIsOwnKey(aPosition) || IsOwnKey(aSnippets.Name(aPosition)))
        return QString();
    const QString name = aSnippets.Name(aPosition).toString();
    QString key = SnippetLookupKey(name);
    // Also null when the lookup key comes out equal to the name.
    return key == name ? QString() : key;
}

bool TSnippetNameIndex::IsOwnKey(QStringView aName) {
    // Nonempty, with no blank or control character at either end and no character the locale
    // lowers, so SnippetLookupKey would give the name back unchanged.
    return !aName.isEmpty() && !IsBlankOrControl(aName.front()) && !IsBlankOrControl(aName.back()) &&
           KeepsItsCase(aName);
}

bool TSnippetNameIndex::KeepsItsCase(QStringView aName) {
    // Told character by character, each asked of the locale once: casing looks at the characters
    // around only for capitals (a final sigma, the Turkish and Lithuanian i), which are never their
    // own lower case, so a name of characters that each stay as they are stays as it is.
    for (qsizetype i = 0; i < aName.size(); ++i) {
        char32_t point = aName.at(i).unicode();
        if (point < 0x80) {
            if (point >= u'A' && point <= u'Z')
                return false;
            continue;
        }
        // A surrogate pair is looked up as one code point; a lone surrogate is looked up as
        // itself.
        if (QChar::isHighSurrogate(point) && i + 1 < aName.size() && aName.at(i + 1).isLowSurrogate())
            point = QChar::surrogateToUcs4(char16_t(point), aName.at(++i).unicode());
        auto found = fOwnLowerCase.constFind(point);
        if (found == fOwnLowerCase.cend()) {
            const QString character = QString::fromUcs4(&point, 1);
            found = fOwnLowerCase.insert(point, LocaleLower(character) == character);
        }
        if (!found.value())
            return false;
    }
    return true;
}

qsizetype TSnippetNameIndex::OwnKeyIndex(int aPosition) const {
    // A binary search, which works because fOwnKeyPositions is kept ascending. It gives the index
    // of aPosition, or of the first position above it.
    return std::lower_bound(fOwnKeyPositions.cbegin(), fOwnKeyPositions.cend(), aPosition) -
           fOwnKeyPositions.cbegin();
}

void TSnippetNameIndex::Reset(const TSnippetTable& aSnippets) {
    fOwnKeyPositions.clear();
    fOwnKeys.clear();
    for (int j = 0; j < aSnippets.Count(); ++j) {
        QString key = OwnKey(aSnippets, j);
        if (!key.isNull()) {
            fOwnKeyPositions.append(j);
            fOwnKeys.append(std::move(key));
        }
    }
    MarkStale();
}

void TSnippetNameIndex::Clear() {
    fOwnKeyPositions.clear();
    fOwnKeys.clear();
    fFirstByKey.Clear();
    fFirstByName.Clear();
    fFuzzyKeys.Clear();
    MarkStale();
}

void TSnippetNameIndex::Append(const TSnippetTable& aSnippets) {
    const int position = aSnippets.Count() - 1;
    QString key = OwnKey(aSnippets, position);
    if (!key.isNull()) {
        fOwnKeyPositions.append(position);
        fOwnKeys.append(std::move(key));
    }
    // Valid caches are extended for the new last position instead of being rebuilt.
    if (fFuzzyKeysValid)
        fFuzzyKeys.Append(WithoutFuzzySeparators(Key(position, aSnippets)));
    if (fTablesValid) {
        fFirstByKey.Add(position, KeyAt(aSnippets));
        fFirstByName.Add(position, NameAt(aSnippets));
    }
}

void TSnippetNameIndex::Remove(int aPosition) {
    qsizetype index = OwnKeyIndex(aPosition);
    if (index < fOwnKeyPositions.size() && fOwnKeyPositions.at(index) == aPosition) {
        fOwnKeyPositions.removeAt(index);
        fOwnKeys.removeAt(index);
    }
    // Later snippets move down one place: positions {2, 5, 7} with 5 removed become {2, 6}.
    for (; index < fOwnKeyPositions.size(); ++index)
        --fOwnKeyPositions[index];
    MarkStale();
}

void TSnippetNameIndex::Rename(int aPosition, const TSnippetTable& aSnippets) {
    const qsizetype index = OwnKeyIndex(aPosition);
    const bool had = index < fOwnKeyPositions.size() && fOwnKeyPositions.at(index) == aPosition;
    QString key = OwnKey(aSnippets, aPosition);
    // Four cases: the key is lost, changed or gained, or there is still none, which changes
    // nothing here.
    if (key.isNull() && had) {
        fOwnKeyPositions.removeAt(index);
        fOwnKeys.removeAt(index);
    } else if (!key.isNull() && had) {
        fOwnKeys[index] = std::move(key);
    } else if (!key.isNull()) {
        // The index from OwnKeyIndex is where aPosition belongs, so the list stays ascending.
        fOwnKeyPositions.insert(index, aPosition);
        fOwnKeys.insert(index, std::move(key));
    }
    MarkStale();
}

QStringView TSnippetNameIndex::Key(int aPosition, const TSnippetTable& aSnippets) const {
    if (!fOwnKeyPositions.isEmpty()) {
        const qsizetype index = OwnKeyIndex(aPosition);
        if (index < fOwnKeyPositions.size() && fOwnKeyPositions.at(index) == aPosition)
            return fOwnKeys.at(index);
    }
    // Without a stored key, the name is its own key.
    return aSnippets.Name(aPosition);
}

void TSnippetNameIndex::MarkStale() {
    fTablesValid = false;
    fFuzzyKeysValid = false;
}

const TPackedStrings& TSnippetNameIndex::FuzzyKeys(const TSnippetTable& aSnippets) {
    if (!fFuzzyKeysValid) {
        fFuzzyKeys.Clear();
        // Rebuilt in full, one entry for each key VisitKeys passes, in the order it passes them.
        VisitKeys(aSnippets,
                  [this](int, QStringView aKey, bool) { fFuzzyKeys.Append(WithoutFuzzySeparators(aKey)); });
        fFuzzyKeysValid = true;
    }
    return fFuzzyKeys;
}

int TSnippetNameIndex::FirstWithKey(const QString& aKey, const TSnippetTable& aSnippets) {
    EnsureTables(aSnippets);
    return fFirstByKey.Find(aKey, KeyAt(aSnippets));
}

bool TSnippetNameIndex::ContainsName(const QString& aName, const TSnippetTable& aSnippets) {
    EnsureTables(aSnippets);
    return fFirstByName.Find(aName, NameAt(aSnippets)) >= 0;
}

TFirstPositionTable::TStringAt TSnippetNameIndex::KeyAt(const TSnippetTable& aSnippets) const {
    return [this, &aSnippets](int aPosition) { return Key(aPosition, aSnippets); };
}

TFirstPositionTable::TStringAt TSnippetNameIndex::NameAt(const TSnippetTable& aSnippets) {
    return [&aSnippets](int aPosition) { return aSnippets.Name(aPosition); };
}

void TSnippetNameIndex::EnsureTables(const TSnippetTable& aSnippets) {
    if (fTablesValid)
        return;
    // Both tables are rebuilt together over all positions of the current table.
    fFirstByKey.Build(aSnippets.Count(), KeyAt(aSnippets));
    fFirstByName.Build(aSnippets.Count(), NameAt(aSnippets));
    fTablesValid = true;
}
