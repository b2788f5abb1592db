/*
 * Keeps one bitset per ASCII code unit over the snippet positions, with bit p set when the key at
 * position p holds that unit. Build fills the bitsets from the name index's keys and marks the
 * index ready, Clear releases them, and PositionsWithAll intersects the bitsets of a query's ASCII
 * units.
 */
#include "store/CharacterIndexUnit.h"

#include <utility>

#include <QtAlgorithms>

namespace {

// Words needed for aCount bits, rounded up: 64 gives 1, 65 gives 2.
constexpr std::size_t Words(int aCount) {
    return std::size_t(aCount + 63) / 64;
}

} // namespace

void TCharacterIndex::Build(const TSnippetNameIndex& aIndex, const TSnippetTable& aSnippets) {
    Clear();
    fCount = aSnippets.Count();
    // Sixty-four positions at a time, one word a character, gathered where they stay in the cache
    // and stored once the positions of the word are done.
    std::array<quint64, CHARACTERS> word{};
    std::size_t wordIndex = 0;
    // Writes the block's nonzero words and zeroes them for the next block. A bitset is allocated
    // only for a unit that is seen, so an unseen unit's bitset stays empty.
    const auto store = [this, &word, &wordIndex]() {
        for (std::size_t c = 0; c < CHARACTERS; ++c) {
            if (word[c] == 0)
                continue;
            if (fBits[c].empty())
                fBits[c].resize(Words(fCount));
            fBits[c][wordIndex] = std::exchange(word[c], 0);
        }
    };
    aIndex.VisitKeys(aSnippets, [&](int aPosition, QStringView aKey, bool) {
        // Words are assigned, not combined, so all positions of one block of 64 must arrive in one
        // run.
        if (std::size_t(aPosition) / 64 != wordIndex) {
            store();
            wordIndex = std::size_t(aPosition) / 64;
        }
        // Position 130 falls in word 2 as bit 2.
        const quint64 bit = quint64(1) << (aPosition % 64);
        const char16_t* units = aKey.utf16();
        for (qsizetype i = 0; i < aKey.size(); ++i)
            if (units[i] < CHARACTERS)
                word[units[i]] |= bit;
    });
    store();
    fReady = true;
}

void TCharacterIndex::Clear() {
    for (std::vector<quint64>& bits : fBits)
        bits = std::vector<quint64>();
    fCount = 0;
    fReady = false;
}

bool TCharacterIndex::Applies(QStringView aKey) {
    for (const QChar c : aKey)
        if (c.unicode() < CHARACTERS)
            return true;
    return false;
}

bool TCharacterIndex::Exact(QStringView aKey) {
    return aKey.size() == 1 && aKey.front().unicode() < CHARACTERS;
}

std::vector<int> TCharacterIndex::PositionsWithAll(QStringView aKey) const {
    // Starts with every bit set, so a key with no ASCII unit gives every position below fCount.
    std::vector<quint64> all(Words(fCount), ~quint64(0));
    for (const QChar c : aKey) {
        if (c.unicode() >= CHARACTERS)
            continue;
        const std::vector<quint64>& bits = fBits[c.unicode()];
        // An ASCII unit that no key holds means that no position can match.
        if (bits.empty())
            return {};
        for (std::size_t w = 0; w < all.size(); ++w)
            all[w] &= bits[w];
    }
    std::size_t count = 0;
    for (const quint64 word : all)
        count += std::size_t(qPopulationCount(word));
    std::vector<int> positions;
    positions.reserve(count);
    // Visits the set bits lowest first, clearing the lowest on each step: the word 0b1010 at index
    // 1 gives positions 65 and 67.
    for (std::size_t w = 0; w < all.size(); ++w)
        for (quint64 rest = all[w]; rest != 0; rest &= rest - 1) {
            const int position = int(w * 64) + qCountTrailingZeroBits(rest);
            // Drops the spare bits past fCount in the last word, which stay set when no ASCII unit
            // narrowed them.
            if (position < fCount)
                positions.push_back(position);
        }
    return positions;
}
