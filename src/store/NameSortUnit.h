#pragma once

#include <functional>
#include <vector>

#include <QStringList>
#include <QStringView>

// Name order of the snippet file: names compared ordinally and case-sensitively (UTF-16 code units
// in order, a prefix first), equal names keeping the order they had. This is exactly the order the
// insertion sort gives with that comparison, reached with work that grows with n log n and the
// names' length instead of n².

// Whether aAfter may follow aBefore in name order (it does not sort before it).
bool InNameOrder(QStringView aBefore, QStringView aAfter);

// The positions of aCount names in name order, aNameAt(i) giving the name at position i: entry i
// of the result is the position of the name that belongs at i. Empty when the names are in order
// already (each name is asked for once then). Otherwise each name is asked for once more, and again
// for every sixteen code units it shares with another name. From several thousand names on, aNameAt
// is called from two threads at once.
std::vector<int> NameSortOrder(int aCount, const std::function<QStringView(int aPosition)>& aNameAt);
std::vector<int> NameSortOrder(const QStringList& aNames);

// Rearranges aList by aOrder from NameSortOrder (aOrder holds one entry per item); an empty aOrder
// leaves it as it is.
void ApplySortOrder(QStringList& aList, const std::vector<int>& aOrder);

// Sorts the parallel lists aNames and aCodes into name order; returns the order applied (empty when
// nothing moved), so that whatever else follows the positions can be rearranged the same way.
std::vector<int> SortByName(QStringList& aNames, QStringList& aCodes);
