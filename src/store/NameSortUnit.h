#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include <QStringList>

// Name order of the snippet file: names compared ordinally and case-sensitively (UTF-16 code units
// in order, a prefix first), equal names keeping the order they had. This is exactly the order the
// insertion sort gives with that comparison, reached in O(n log n) instead of O(n²).

// The order that sorts aKeys by aLess(a, b) (key a goes before key b), keys that compare equal
// keeping their order: entry i is the current position of the key that belongs at i. Empty when
// they are in order already, which costs n - 1 comparisons; otherwise O(n log n) of them.
template <typename TKey, typename TLess>
std::vector<int> StableSortOrder(const std::vector<TKey>& aKeys, TLess aLess) {
    std::size_t first = 1;
    while (first < aKeys.size() && !aLess(aKeys[first], aKeys[first - 1]))
        ++first;
    if (first >= aKeys.size())
        return {};
    // Keys move with their positions, so that a comparison finds both keys at hand.
    std::vector<std::pair<TKey, int>> entries;
    entries.reserve(aKeys.size());
    for (std::size_t i = 0; i < aKeys.size(); ++i)
        entries.emplace_back(aKeys[i], int(i));
    std::stable_sort(entries.begin(), entries.end(),
                     [&aLess](const std::pair<TKey, int>& a, const std::pair<TKey, int>& b) {
                         return aLess(a.first, b.first);
                     });
    std::vector<int> order;
    order.reserve(entries.size());
    for (const auto& entry : entries)
        order.push_back(entry.second);
    return order;
}

// The positions of aNames in name order: entry i is the current position of the name that belongs
// at i. Empty when aNames is in order already, which costs n - 1 comparisons.
std::vector<int> NameSortOrder(const QStringList& aNames);

// Rearranges aList by aOrder from NameSortOrder (aOrder holds one entry per item); an empty aOrder
// leaves it as it is.
void ApplySortOrder(QStringList& aList, const std::vector<int>& aOrder);

// Sorts the parallel lists aNames and aCodes into name order; returns the order applied (empty when
// nothing moved), so that whatever else follows the positions can be rearranged the same way.
std::vector<int> SortByName(QStringList& aNames, QStringList& aCodes);
