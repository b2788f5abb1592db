#include "store/NameSortUnit.h"

#include <algorithm>
#include <utility>

namespace {

// The names are sorted eight code units at a time: first by their first eight, then each group that
// agrees on those by the next eight, and so on. Each step compares numbers only, and a name's
// characters, which lie scattered in memory, are read once per step.
constexpr qsizetype CHUNK_UNITS = 8;

// Eight code units of one name from Depth on, as two numbers, the first unit highest and missing
// units as zero; Tail is how many units the name has from Depth on, counted up to one more than a
// chunk holds.
struct TChunk {
    quint64 High = 0;
    quint64 Low = 0;
    int Tail = 0;
    int Position = 0;
};

quint64 FourUnits(QStringView aName, qsizetype aStart) {
    quint64 units = 0;
    for (qsizetype i = aStart; i < aStart + 4; ++i)
        units = (units << 16) | (i < aName.size() ? aName.at(i).unicode() : 0u);
    return units;
}

void ReadChunk(TChunk& aChunk, QStringView aName, qsizetype aDepth) {
    aChunk.High = FourUnits(aName, aDepth);
    aChunk.Low = FourUnits(aName, aDepth + 4);
    aChunk.Tail = int(std::clamp<qsizetype>(aName.size() - aDepth, 0, CHUNK_UNITS + 1));
}

// Where the units agree, missing ones standing as zero, a name that ends within the chunk is a
// prefix of the other (which goes on with zeros) and comes first.
bool ChunkBefore(const TChunk& a, const TChunk& b) {
    if (a.High != b.High)
        return a.High < b.High;
    if (a.Low != b.Low)
        return a.Low < b.Low;
    return a.Tail < b.Tail;
}

bool SameChunk(const TChunk& a, const TChunk& b) {
    return a.High == b.High && a.Low == b.Low && a.Tail == b.Tail;
}

struct TGroup {
    std::size_t Begin;
    std::size_t End;
    qsizetype Depth;
};

} // namespace

std::vector<int> NameSortOrder(int aCount, const std::function<QStringView(int aPosition)>& aNameAt) {
    // Every file Quillet writes is in order: then each name is looked at once, nothing more.
    bool sorted = true;
    QStringView previous = aCount > 0 ? aNameAt(0) : QStringView();
    for (int i = 1; i < aCount && sorted; ++i) {
        const QStringView name = aNameAt(i);
        sorted = !(name < previous);
        previous = name;
    }
    if (sorted)
        return {};

    std::vector<TChunk> chunks(static_cast<std::size_t>(aCount));
    for (int i = 0; i < aCount; ++i) {
        chunks[std::size_t(i)].Position = i;
        ReadChunk(chunks[std::size_t(i)], aNameAt(i), 0);
    }
    // A stable sort within a group keeps its names in the order they had, which is the order of
    // their positions, so that equal names keep theirs.
    std::vector<TGroup> groups{TGroup{0, chunks.size(), 0}};
    while (!groups.empty()) {
        const TGroup group = groups.back();
        groups.pop_back();
        const auto first = chunks.begin() + std::ptrdiff_t(group.Begin);
        const auto last = chunks.begin() + std::ptrdiff_t(group.End);
        if (group.Depth > 0)
            for (auto chunk = first; chunk != last; ++chunk)
                ReadChunk(*chunk, aNameAt(chunk->Position), group.Depth);
        if (!std::is_sorted(first, last, ChunkBefore))
            std::stable_sort(first, last, ChunkBefore);
        for (auto run = first; run != last;) {
            const auto runEnd =
                std::find_if(run + 1, last, [&run](const TChunk& c) { return !SameChunk(c, *run); });
            // Names that agree here and go on past the chunk are told apart by the next one.
            if (runEnd - run > 1 && run->Tail > CHUNK_UNITS)
                groups.push_back(TGroup{std::size_t(run - chunks.begin()),
                                        std::size_t(runEnd - chunks.begin()), group.Depth + CHUNK_UNITS});
            run = runEnd;
        }
    }
    std::vector<int> order;
    order.reserve(chunks.size());
    for (const TChunk& chunk : chunks)
        order.push_back(chunk.Position);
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
