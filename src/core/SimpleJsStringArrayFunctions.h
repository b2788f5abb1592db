#pragma once

#include "core/CommonTypesUnit.h"
#include "core/ManagedStringListUnit.h"

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

using TStringPredicate = std::function<bool(const QString& aString)>;

// The earliest string that satisfies aFilter. When none does, Successful is false and both Value and
// ErrorMessage are empty: the caller learns "not found" from Successful alone.
TStringOperationResult First(const std::shared_ptr<IManagedStringList>& aStrings,
                             const TStringPredicate& aFilter);
TStringOperationResult First(const QStringList& aStrings, const TStringPredicate& aFilter);

// A new list with every string that satisfies aFilter, in order; never a missing list. The input
// stays as it is.
std::shared_ptr<IManagedStringList> Filter(const std::shared_ptr<IManagedStringList>& aStrings,
                                           const TStringPredicate& aFilter);
std::shared_ptr<IManagedStringList> Filter(const QStringList& aStrings, const TStringPredicate& aFilter);
