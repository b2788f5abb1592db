#include "store/NameSortUnit.h"

#include <algorithm>
#include <numeric>
#include <utility>

std::vector<int> StableSortOrder(int aCount, const std::function<bool(int aLeft, int aRight)>& aLess) {
    int first = 1;
    while (first < aCount && !aLess(first, first - 1))
        ++first;
    if (first >= aCount)
        return {};
    std::vector<int> order(std::size_t(aCount), 0);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), aLess);
    return order;
}

std::vector<int> NameSortOrder(const QStringList& aNames) {
    // QString's operator< compares UTF-16 code units in order, a prefix first.
    return StableSortOrder(int(aNames.size()),
                           [&aNames](int aLeft, int aRight) { return aNames.at(aLeft) < aNames.at(aRight); });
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
