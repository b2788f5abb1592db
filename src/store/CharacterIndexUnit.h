#pragma once

#include "store/SnippetNameIndexUnit.h"
#include "store/SnippetTableUnit.h"

#include <array>
#include <vector>

#include <QStringView>
#include <QtGlobal>

// For each ASCII character, the positions whose search key holds it, as one bit a position. A
// search that cannot narrow down the last one's hits (the first key of a session, or after the
// query lost characters) looks only at the positions that hold every ASCII character of its key;
// for a key of one ASCII character those are the hits themselves. Built in the idle time after the
// window shows; any change of the names drops it.
class TCharacterIndex {
public:
    // Indexes the search keys of aIndex over aSnippets.
    void Build(const TSnippetNameIndex& aIndex, const TSnippetTable& aSnippets);
    void Clear();
    bool Ready() const { return fReady; }

    // Whether the index answers a search for aKey: it holds an ASCII character.
    static bool Applies(QStringView aKey);
    // Whether the positions PositionsWithAll gives are exactly those whose key holds aKey.
    static bool Exact(QStringView aKey);
    // In ascending order, the positions whose key holds every ASCII character of aKey: all that
    // hold aKey, and more when aKey is longer than one character.
    std::vector<int> PositionsWithAll(QStringView aKey) const;

private:
    static constexpr int CHARACTERS = 128;
    int fCount = 0;
    bool fReady = false;
    // Empty for a character no key holds.
    std::array<std::vector<quint64>, CHARACTERS> fBits;
};
