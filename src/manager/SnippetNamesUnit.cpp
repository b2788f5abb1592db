#include "manager/SnippetNamesUnit.h"

#include "store/SnippetsRepositoryUnit.h"

bool SnippetNameTaken(ISnippetsRepository& aStore, const QString& aName) {
    // A lookup that finds nothing gives an empty name; so does one that finds the snippet whose name
    // is empty, and SnippetExists answers for that one.
    return aStore.SnippetExists(aName) || !StoredSnippetName(aStore, aName).isEmpty();
}

QString StoredSnippetName(ISnippetsRepository& aStore, const QString& aName) {
    return aStore.GetSnippet(aName).Name;
}
