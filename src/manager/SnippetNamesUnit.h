#pragma once

#include <QString>
#include <QStringList>

class ISnippetsRepository;

// Whether aName is taken for a new or renamed snippet. The store finds snippets by a key that ignores
// letter case in every script and surrounding blanks; its SnippetExists compares normalised names and
// ignores only ASCII case. A name taken by either rule is taken, so that no two snippets ever share a
// key (a later Edit or Delete would reach the wrong one).
bool SnippetNameTaken(ISnippetsRepository& aStore, const QString& aName);

// The name the store holds for the snippet aName finds (its normalised form); empty when none.
QString StoredSnippetName(ISnippetsRepository& aStore, const QString& aName);

// Whether aNameToCheck, as a rename target during an import, is taken by one of aExistingNames: the
// names are compared as the store will find them once saved (its lookup key of the normalised name),
// so a rename never makes two snippets that the store treats as one.
bool NameExists(const QStringList& aExistingNames, const QString& aNameToCheck);
