#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// `s` with every leading and trailing character at or below U+0020 removed. Unlike
// QString::trimmed() this removes control characters and keeps non-ASCII spaces.
QString TrimBlanks(const QString& s);

// Lower-cased by the program's locale (QLocale::system()).
QString LocaleLower(const QString& s);

// Lower-cased by the program's locale, then trimmed: two names denote the same snippet when their
// keys are equal.
QString SnippetLookupKey(const QString& aName);

// The lookup keys of the store's names, position by position, with hash tables that find the first
// position of a key or of an exact name. The store tells it about every change of its name list.
// Appending keeps the tables; every other change marks them stale and the next lookup rebuilds them.
class TSnippetNameIndex {
public:
    void Reset(const QStringList& aNames);
    void Clear();
    void Append(const QString& aName);
    void Remove(int aPosition);
    void Rename(int aPosition, const QString& aNewName);
    void Swap(int aPosition1, int aPosition2);

    // Key at each position; search keys are these same keys.
    const QStringList& Keys() const { return fKeys; }

    // First position whose key equals aKey, or -1.
    int FirstWithKey(const QString& aKey, const QStringList& aNames);
    // True when some name equals aName code unit by code unit.
    bool ContainsName(const QString& aName, const QStringList& aNames);

private:
    void EnsureTables(const QStringList& aNames);

    QStringList fKeys;
    QHash<QString, int> fFirstByKey;
    QHash<QString, int> fFirstByName;
    bool fTablesValid = false;
};
