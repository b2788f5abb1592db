/*
 * Keeps its own copy of the given list and hands back that list by reference.
 */
#include "core/ManagedStringListUnit.h"

TManagedStringList::TManagedStringList(const QStringList& aStrings) : fItems(aStrings) {}

QStringList& TManagedStringList::GetItems() {
    return fItems;
}
