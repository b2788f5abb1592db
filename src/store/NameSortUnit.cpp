#include "store/NameSortUnit.h"

#include <utility>

namespace {

// A name with its first eight code units as two numbers, the first unit highest and missing ones
// as zero. Names whose first eight units differ compare as these numbers do, so most comparisons
// of a sort read neither name's characters, which lie scattered in memory.
struct TNameKey {
    quint64 High;
    quint64 Low;
    QStringView Name;
};

constexpr qsizetype KEY_UNITS = 8;

quint64 FourUnits(QStringView aName, qsizetype aStart) {
    quint64 key = 0;
    for (qsizetype i = aStart; i < aStart + 4; ++i)
        key = (key << 16) | (i < aName.size() ? aName.at(i).unicode() : 0u);
    return key;
}

// QString's operator<: UTF-16 code units compared in order, a prefix first.
bool Before(const TNameKey& a, const TNameKey& b) {
    if (a.High != b.High)
        return a.High < b.High;
    if (a.Low != b.Low)
        return a.Low < b.Low;
    // The first eight units agree, a missing unit standing as zero: a name that ends there is a
    // prefix of the other (which goes on with zeros) and sorts first.
    if (a.Name.size() < KEY_UNITS || b.Name.size() < KEY_UNITS)
        return a.Name.size() < b.Name.size();
    return a.Name.sliced(KEY_UNITS) < b.Name.sliced(KEY_UNITS);
}

} // namespace

std::vector<int> NameSortOrder(const QStringList& aNames) {
    std::vector<TNameKey> keys;
    keys.reserve(std::size_t(aNames.size()));
    for (const QString& name : aNames)
        keys.push_back(TNameKey{FourUnits(name, 0), FourUnits(name, 4), name});
    return StableSortOrder(keys, Before);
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
