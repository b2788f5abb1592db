#include "manager/SnippetNamesUnit.h"

#include "store/SnippetNameIndexUnit.h"
#include "store/SnippetsRepositoryUnit.h"

#include <QStringList>

bool SnippetNameTaken(ISnippetsRepository& aStore, const QString& aName) {
    // A lookup that finds nothing gives an empty name; so does one that finds the snippet whose name
    // is empty, and SnippetExists answers for that one.
    return aStore.SnippetExists(aName) || !StoredSnippetName(aStore, aName).isEmpty();
}

QString StoredSnippetName(ISnippetsRepository& aStore, const QString& aName) {
    return aStore.GetSnippet(aName).Name;
}

namespace {

// A saved name loses its line breaks; two names that differ only by those are one snippet on disk.
QString SavedNameKey(const QString& aName) {
    if (!aName.contains(u'\r') && !aName.contains(u'\n'))
        return SnippetLookupKey(aName);
    QString name = aName;
    name.remove(u'\r');
    name.remove(u'\n');
    return SnippetLookupKey(name);
}

} // namespace

bool NameExists(const QStringList& aExistingNames, const QString& aNameToCheck) {
    const QString key = SavedNameKey(aNameToCheck);
    for (const QString& name : aExistingNames)
        if (SavedNameKey(name) == key)
            return true;
    return false;
}
