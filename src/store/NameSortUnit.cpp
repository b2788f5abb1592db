#include "store/NameSortUnit.h"

#include "store/TwoSharesUnit.h"

#include <algorithm>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QtAlgorithms>

namespace {

// The names are sorted sixteen code units at a time: first by their first sixteen, then each group
// that agrees on those by the next sixteen, and so on. Each step compares numbers only, and a name's
// characters, which lie scattered in memory, are read once per step.
constexpr qsizetype CHUNK_UNITS = 16;

// Sixteen code units of one name from a depth on, as four numbers, the first unit highest and
// missing units as zero; Tail is how many units the name has from that depth on, counted up to one
// more than a chunk holds. Left uninitialised when made: the table of a large library is filled by two
// threads, and filling it with zeros first would cost one thread a pass over all of it.
struct TChunk {
    quint64 Units[4];
    int Tail;
    int Position;
};

quint64 FourUnits(QStringView aName, qsizetype aStart) {
    quint64 units = 0;
    for (qsizetype i = aStart; i < aStart + 4; ++i)
        units = (units << 16) | (i < aName.size() ? aName.at(i).unicode() : 0u);
    return units;
}

void ReadChunk(TChunk& aChunk, QStringView aName, qsizetype aDepth) {
    for (int i = 0; i < 4; ++i)
        aChunk.Units[i] = FourUnits(aName, aDepth + 4 * i);
    aChunk.Tail = int(std::clamp<qsizetype>(aName.size() - aDepth, 0, CHUNK_UNITS + 1));
}

// Below zero when a comes before b, zero when they agree, above zero after. Where the units agree,
// missing ones standing as zero, a name that ends within the chunk is a prefix of the other (which
// goes on with zeros) and comes first.
int CompareChunks(const TChunk& a, const TChunk& b) {
    for (int i = 0; i < 4; ++i)
        if (a.Units[i] != b.Units[i])
            return a.Units[i] < b.Units[i] ? -1 : 1;
    return a.Tail - b.Tail;
}

bool ChunkBefore(const TChunk& a, const TChunk& b) {
    return CompareChunks(a, b) < 0;
}

// ChunkBefore, names that agree on the chunk in the order of their positions: a total order, so
// that a sort that is not stable gives what a stable one would.
bool ChunkOrPositionBefore(const TChunk& a, const TChunk& b) {
    const int order = CompareChunks(a, b);
    return order != 0 ? order < 0 : a.Position < b.Position;
}

bool SameChunk(const TChunk& a, const TChunk& b) {
    return CompareChunks(a, b) == 0;
}

using TChunkIterator = TChunk*;
using TNameAt = std::function<QStringView(int aPosition)>;

// A large group that could not be split by its names' first chunk (most of them agree on it) is
// sorted in two halves side by side, then merged.
void SortChunks(TChunkIterator aFirst, TChunkIterator aLast, bool aMayUseAThread) {
    const auto sort = [aFirst](std::size_t aFrom, std::size_t aTo) {
        std::sort(aFirst + std::ptrdiff_t(aFrom), aFirst + std::ptrdiff_t(aTo), ChunkOrPositionBefore);
    };
    const std::size_t count = std::size_t(aLast - aFirst);
    if (!aMayUseAThread) {
        sort(0, count);
        return;
    }
    const std::size_t middle = InTwoShares(count, sort);
    std::inplace_merge(aFirst, aFirst + std::ptrdiff_t(middle), aLast, ChunkOrPositionBefore);
}

struct TGroup {
    TChunkIterator First;
    TChunkIterator Last;
    qsizetype Depth;
};

// Sorts the names of [aFirst, aLast), which hold their first chunk: by that chunk, then each group
// that agrees on it by the next one, and so on. Names that agree are put in the order of their
// positions, whatever order they stood in, so that equal names keep theirs.
void SortGroups(TChunkIterator aFirst, TChunkIterator aLast, const TNameAt& aNameAt, bool aMayUseAThread) {
    std::vector<TGroup> groups{TGroup{aFirst, aLast, 0}};
    while (!groups.empty()) {
        const TGroup group = groups.back();
        groups.pop_back();
        if (group.Depth > 0)
            for (auto chunk = group.First; chunk != group.Last; ++chunk)
                ReadChunk(*chunk, aNameAt(chunk->Position), group.Depth);
        if (!std::is_sorted(group.First, group.Last, ChunkOrPositionBefore))
            SortChunks(group.First, group.Last, aMayUseAThread);
        for (auto run = group.First; run != group.Last;) {
            const auto runEnd =
                std::find_if(run + 1, group.Last, [&run](const TChunk& c) { return !SameChunk(c, *run); });
            // Names that agree here and go on past the chunk are told apart by the next one; the sort
            // above left them in the order of their positions.
            if (runEnd - run > 1 && run->Tail > CHUNK_UNITS)
                groups.push_back(TGroup{run, runEnd, group.Depth + CHUNK_UNITS});
            run = runEnd;
        }
    }
}

// Splits the chunks, in any order, at a chunk near the middle of their order, each name's group on
// one side; the end of the first side, or aLast when they are too few to share between two threads
// or no split gives each side a quarter at least.
TChunkIterator SplitNearTheMiddle(TChunkIterator aFirst, TChunkIterator aLast) {
    const std::ptrdiff_t count = aLast - aFirst;
    if (std::size_t(count) < TWO_SHARES_MINIMUM)
        return aLast;
    constexpr std::ptrdiff_t SAMPLES = 255;
    std::vector<TChunk> samples;
    samples.reserve(SAMPLES);
    for (std::ptrdiff_t i = 0; i < SAMPLES; ++i)
        samples.push_back(aFirst[i * count / SAMPLES]);
    const auto median = samples.begin() + SAMPLES / 2;
    std::nth_element(samples.begin(), median, samples.end(), ChunkBefore);
    const TChunk pivot = *median;
    const auto middle =
        std::partition(aFirst, aLast, [&pivot](const TChunk& c) { return ChunkBefore(c, pivot); });
    const std::ptrdiff_t quarter = count / 4;
    return middle - aFirst >= quarter && aLast - middle >= quarter ? middle : aLast;
}

} // namespace

bool InNameOrder(QStringView aBefore, QStringView aAfter) {
    const qsizetype common = std::min(aBefore.size(), aAfter.size());
    const char16_t* before = aBefore.utf16();
    const char16_t* after = aAfter.utf16();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight code units at a time while they agree, as a sorted library's neighbours share long stems.
    for (; common - i >= 8; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(after + i));
        const int equal = _mm_movemask_epi8(_mm_cmpeq_epi16(a, b));
        if (equal != 0xFFFF) {
            i += qCountTrailingZeroBits(quint32(~equal & 0xFFFF)) / 2;
            return before[i] < after[i];
        }
    }
#endif
    while (i < common && before[i] == after[i])
        ++i;
    return i < common ? before[i] < after[i] : aBefore.size() <= aAfter.size();
}

std::vector<int> NameSortOrder(int aCount, const std::function<QStringView(int aPosition)>& aNameAt) {
    // Every file Quillet writes is in order: then each name is looked at once, nothing more.
    bool sorted = true;
    QStringView previous = aCount > 0 ? aNameAt(0) : QStringView();
    for (int i = 1; i < aCount && sorted; ++i) {
        const QStringView name = aNameAt(i);
        sorted = InNameOrder(previous, name);
        previous = name;
    }
    if (sorted)
        return {};

    const std::size_t count = static_cast<std::size_t>(aCount);
    const auto chunks = std::make_unique_for_overwrite<TChunk[]>(count);
    const auto readFirstChunks = [&chunks, &aNameAt](std::size_t aFrom, std::size_t aTo) {
        for (std::size_t i = aFrom; i < aTo; ++i) {
            chunks[i].Position = int(i);
            ReadChunk(chunks[i], aNameAt(int(i)), 0);
        }
    };
    InTwoShares(count, readFirstChunks);
    // Two threads share a large library, each with a side of its own: the names before a chunk near
    // the middle and the rest. Names that agree on their first chunk, and so every group the sort
    // goes on to, stay on one side.
    TChunk* const first = chunks.get();
    TChunk* const last = first + count;
    TChunk* const middle = SplitNearTheMiddle(first, last);
    if (middle == last)
        SortGroups(first, last, aNameAt, true);
    else
        SideBySide([&] { SortGroups(first, middle, aNameAt, false); },
                   [&] { SortGroups(middle, last, aNameAt, false); });
    std::vector<int> order(count);
    std::transform(first, last, order.begin(), [](const TChunk& aChunk) { return aChunk.Position; });
    return order;
}

std::vector<int> NameSortOrder(const QStringList& aNames) {
    return NameSortOrder(int(aNames.size()),
                         [&aNames](int aPosition) { return QStringView(aNames.at(aPosition)); });
}

void ApplySortOrder(QStringList& aList, const std::vector<int>& aOrder) {
    if (aOrder.empty())
        return;
    QStringList sorted;
    sorted.reserve(aList.size());
    for (const int position : aOrder)
        sorted.append(std::move(aList[position]));
    aList = std::move(sorted);
}

std::vector<int> SortByName(QStringList& aNames, QStringList& aCodes) {
    std::vector<int> order = NameSortOrder(aNames);
    ApplySortOrder(aNames, order);
    ApplySortOrder(aCodes, order);
    return order;
}
