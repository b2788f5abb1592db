#pragma once

#include <concepts>
#include <memory>
#include <ranges>
#include <type_traits>

#include <QString>
#include <QStringList>

// A string list handed around by counted reference, so that a function can return lines and nobody
// has to free them. Items() is the held list itself, not a copy: callers read and add through it.
class IManagedStringList {
public:
    virtual ~IManagedStringList() = default;
    virtual QStringList& GetItems() = 0;
    QStringList& Items() { return GetItems(); }
};

class TManagedStringList : public IManagedStringList {
public:
    TManagedStringList() = default;
    explicit TManagedStringList(const QStringList& aStrings);

    // Any other range of strings (std::vector<QString>, QList<QString> views, std::array, ...),
    // copied in the range's order. A single QString is not taken as a range of characters.
    template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, QString> &&
        (!std::same_as<std::remove_cvref_t<R>, QString>)&&(
            !std::same_as<std::remove_cvref_t<R>, QStringList>)explicit TManagedStringList(R&& aStrings) {
        if constexpr (std::ranges::sized_range<R>)
            fItems.reserve(static_cast<qsizetype>(std::ranges::size(aStrings)));
        for (auto&& s : aStrings)
            fItems.append(QString(s));
    }

    QStringList& GetItems() override;

private:
    QStringList fItems;
};
