#pragma once

#include "core/TrimUnit.h"
#include "store/SnippetTableUnit.h"

#include <functional>
#include <string>
#include <vector>

#include <QHash>
#include <QList>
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
// visiting one heap block per name. Each may be read TSnippetTable::NAME_PADDING code units past
// its end.
class TPackedStrings {
public:
    void Clear();
    void Append(QStringView aString);
    int Count() const { return int(fStarts.size()) - 1; }
    QStringView At(int aPosition) const {
        return QStringView(fText.data() + fStarts[aPosition], fStarts[aPosition + 1] - fStarts[aPosition]);
    }

private:
    std::u16string fText = std::u16string(size_t(TSnippetTable::NAME_PADDING), u'\0');
    std::vector<qsizetype> fStarts{0};
};

// An open-addressing hash table of positions: it finds the first position whose string equals a
// given one. It holds positions only; the strings are asked for by position.
class TFirstPositionTable {
public:
    using TStringAt = std::function<QStringView(int aPosition)>;

    void Clear();
    void Build(int aCount, const TStringAt& aStringAt);
    // Records aPosition unless an earlier position has the same string.
    void Add(int aPosition, const TStringAt& aStringAt);
    int Find(QStringView aString, const TStringAt& aStringAt) const;

private:
    // The slot holding aString's position, or the empty slot where it belongs.
    size_t SlotOf(QStringView aString, const TStringAt& aStringAt) const;
    void Grow(const TStringAt& aStringAt);

    std::vector<int> fSlots; // -1 when empty; the size is a power of two
    size_t fUsed = 0;
};

// The lookup keys of the store's names, position by position, with hash tables that find the first
// position of a key or of an exact name. A name is its own key unless the locale lower-cases it or it
// has blanks around it (a name is normalised, so mostly beyond ASCII only): those keys alone are
// kept. The store tells the index about every change of its names; appending keeps the tables,
// every other change marks them stale and their next use rebuilds them.
class TSnippetNameIndex {
public:
    void Reset(const TSnippetTable& aSnippets);
    void Clear();
    // aSnippets has just grown by one snippet at its end.
    void Append(const TSnippetTable& aSnippets);
    void Remove(int aPosition);
    void Rename(int aPosition, const TSnippetTable& aSnippets);

    QStringView Key(int aPosition, const TSnippetTable& aSnippets) const;
    // Whether aName is its own key: no blanks around it, and the locale lower-cases it to itself.
    bool IsOwnKey(QStringView aName);
    // Calls aVisit(position, key, padded) for every position in order: a name's search compare key
    // is its lookup key, and padded tells that it may be read TSnippetTable::NAME_PADDING code units
    // past its end.
    template <class TVisit> void VisitKeys(const TSnippetTable& aSnippets, TVisit aVisit) const {
        const auto visitName = [&aVisit](int j, QStringView aName) { aVisit(j, aName, true); };
        int from = 0;
        for (qsizetype k = 0; k < fOwnKeyPositions.size(); ++k) {
            const int position = fOwnKeyPositions.at(k);
            aSnippets.VisitNames(from, position, visitName);
            aVisit(position, QStringView(fOwnKeys.at(k)), false);
            from = position + 1;
        }
        aSnippets.VisitNames(from, aSnippets.Count(), visitName);
    }
    // VisitKeys for aPositions alone, which ascend.
    template <class TVisit>
    void VisitKeysAt(const std::vector<int>& aPositions, const TSnippetTable& aSnippets,
                     TVisit aVisit) const {
        qsizetype own = 0;
        for (const int j : aPositions) {
            while (own < fOwnKeyPositions.size() && fOwnKeyPositions.at(own) < j)
                ++own;
            if (own < fOwnKeyPositions.size() && fOwnKeyPositions.at(own) == j)
                aVisit(j, QStringView(fOwnKeys.at(own)), false);
            else
                aVisit(j, aSnippets.Name(j), true);
        }
    }
    // The keys without the fuzzy separators.
    const TPackedStrings& FuzzyKeys(const TSnippetTable& aSnippets);

    // First position whose key equals aKey, or -1.
    int FirstWithKey(const QString& aKey, const TSnippetTable& aSnippets);
    // True when some name equals aName code unit by code unit.
    bool ContainsName(const QString& aName, const TSnippetTable& aSnippets);

private:
    // The key of the name at aPosition when it is not the name itself, else a null string.
    QString OwnKey(const TSnippetTable& aSnippets, int aPosition);
    // Whether the locale lower-cases aName to itself.
    bool KeepsItsCase(QStringView aName);
    // Where the own key of aPosition stands in fOwnKeyPositions, or where it would.
    qsizetype OwnKeyIndex(int aPosition) const;
    void EnsureTables(const TSnippetTable& aSnippets);
    void MarkStale();
    // The strings the two hash tables hold positions of: the keys, and the names.
    TFirstPositionTable::TStringAt KeyAt(const TSnippetTable& aSnippets) const;
    static TFirstPositionTable::TStringAt NameAt(const TSnippetTable& aSnippets);

    // Characters beyond ASCII met in names: whether the locale lower-cases each to itself.
    QHash<char32_t, bool> fOwnLowerCase;
    // The positions whose key is not their name, ascending, and those keys.
    QList<int> fOwnKeyPositions;
    QStringList fOwnKeys;
    TFirstPositionTable fFirstByKey;
    TFirstPositionTable fFirstByName;
    bool fTablesValid = false;
    TPackedStrings fFuzzyKeys;
    bool fFuzzyKeysValid = false;
};
