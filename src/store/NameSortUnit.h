#pragma once

#include <functional>
#include <vector>

#include <QStringList>

// Name order of the snippet file: names compared ordinally and case-sensitively (UTF-16 code units
// in order, a prefix first), equal names keeping the order they had. This is exactly the order the
// insertion sort gives with that comparison, reached in O(n log n) instead of O(n²).

// The order that sorts aCount items by aLess, items that compare equal keeping their order: entry i
// is the current position of the item that belongs at i. Empty when they are in order already,
// which costs aCount - 1 comparisons; otherwise O(n log n) of them.
std::vector<int> StableSortOrder(int aCount, const std::function<bool(int aLeft, int aRight)>& aLess);

// The positions of aNames in name order: entry i is the current position of the name that belongs
// at i. Empty when aNames is in order already, which costs n - 1 comparisons.
std::vector<int> NameSortOrder(const QStringList& aNames);

// Rearranges aList by aOrder from NameSortOrder (aOrder holds one entry per item); an empty aOrder
// leaves it as it is.
void ApplySortOrder(QStringList& aList, const std::vector<int>& aOrder);

// Sorts the parallel lists aNames and aCodes into name order; returns the order applied (empty when
// nothing moved), so that whatever else follows the positions can be rearranged the same way.
std::vector<int> SortByName(QStringList& aNames, QStringList& aCodes);
