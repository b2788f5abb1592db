#pragma once

#include "core/TrimUnit.h"

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

// Lower-cased by the program's locale (QLocale::system()).
QString LocaleLower(const QString& s);

// Lower-cased by the program's locale, then trimmed: two names denote the same snippet when their
// keys are equal.
QString SnippetLookupKey(const QString& aName);

// aKey without the separators a fuzzy search ignores: space, "-", "_", "'", '"' and TAB.
QString WithoutFuzzySeparators(QStringView aKey);

// Strings laid end to end in one buffer, so that a search walks memory in order instead of
// visiting one heap block per name.
class TPackedStrings {
public:
    void Clear();
    void Append(QStringView aString);
    int Count() const { return int(fStarts.size()) - 1; }
    QStringView At(int aPosition) const {
        return QStringView(fText.data() + fStarts[aPosition], fStarts[aPosition + 1] - fStarts[aPosition]);
    }

private:
    std::u16string fText;
    std::vector<qsizetype> fStarts{0};
};

// An open-addressing hash table of positions: it finds the first position whose string equals a
// given one. It holds positions only; the strings stay in the caller's list, which is passed in.
class TFirstPositionTable {
public:
    void Clear();
    void Build(const QStringList& aStrings);
    // Records aPosition for aStrings[aPosition] unless an earlier position has the same string.
    void Add(int aPosition, const QStringList& aStrings);
    int Find(QStringView aString, const QStringList& aStrings) const;

private:
    // The slot holding aString's position, or the empty slot where it belongs.
    size_t SlotOf(QStringView aString, const QStringList& aStrings) const;
    void Grow(const QStringList& aStrings);

    std::vector<int> fSlots; // -1 when empty; the size is a power of two
    size_t fUsed = 0;
};

// The lookup keys of the store's names, position by position, with hash tables that find the first
// position of a key or of an exact name. The store tells it about every change of its name list.
// Appending keeps the tables and packed keys; every other change marks them stale and the next use
// rebuilds them.
class TSnippetNameIndex {
public:
    void Reset(const QStringList& aNames);
    void Clear();
    // aNames has just grown by one name at its end.
    void Append(const QStringList& aNames);
    void Remove(int aPosition);
    void Rename(int aPosition, const QString& aNewName);
    // The names were rearranged: position i now holds what was at aOrder[i].
    void Reorder(const std::vector<int>& aOrder);

    // The key at each position, packed; a name's search compare key is its lookup key.
    const TPackedStrings& SearchKeys();
    // The same keys without the fuzzy separators.
    const TPackedStrings& FuzzyKeys();

    // First position whose key equals aKey, or -1.
    int FirstWithKey(const QString& aKey, const QStringList& aNames);
    // True when some name equals aName code unit by code unit.
    bool ContainsName(const QString& aName, const QStringList& aNames);

private:
    void EnsureTables(const QStringList& aNames);

    void MarkStale();

    QStringList fKeys;
    TFirstPositionTable fFirstByKey;
    TFirstPositionTable fFirstByName;
    bool fTablesValid = false;
    TPackedStrings fSearchKeys;
    bool fSearchKeysValid = false;
    TPackedStrings fFuzzyKeys;
    bool fFuzzyKeysValid = false;
};
