/*
 * Implements First and Filter over a list of strings. Each has an overload taking a counted list,
 * which checks it for null and then passes on to the plain QStringList overload.
 */
#include "core/SimpleJsStringArrayFunctions.h"

#include "core/ExceptionsUnit.h"

namespace {

const QStringList& ItemsOf(const std::shared_ptr<IManagedStringList>& aStrings) {
    // A null list throws rather than being read as an empty one.
    if (!aStrings)
        throw EQuilletException(QStringLiteral("A string list was expected but none was given."));
    return aStrings->Items();
}

} // namespace

TStringOperationResult First(const std::shared_ptr<IManagedStringList>& aStrings,
                             const TStringPredicate& aFilter) {
    return First(ItemsOf(aStrings), aFilter);
}

// Returns the earliest match in list order; with no match or an empty list, Successful stays false
// and Value stays empty.
TStringOperationResult First(const QStringList& aStrings, const TStringPredicate& aFilter) {
    TStringOperationResult result;
    for (const QString& s : aStrings) {
        if (aFilter(s)) {
            result.Successful = true;
            result.Value = s;
            break;
        }
    }
    return result;
}

std::shared_ptr<IManagedStringList> Filter(const std::shared_ptr<IManagedStringList>& aStrings,
                                           const TStringPredicate& aFilter) {
    return Filter(ItemsOf(aStrings), aFilter);
}

// Always returns a new list, empty when nothing matches, with the matches in the input's order.
std::shared_ptr<IManagedStringList> Filter(const QStringList& aStrings, const TStringPredicate& aFilter) {
    auto result = std::make_shared<TManagedStringList>();
    for (const QString& s : aStrings) {
        if (aFilter(s))
            result->Items().append(s);
    }
    return result;
}
