#pragma once

#include "core/SnippetUnit.h"

#include <vector>

class ISnippetsRepository;

// Every snippet of the store, in its order, each read once.
QList<TSnippet> ReadAllSnippets(ISnippetsRepository& aStore);

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The pairs of snippets with identical code that consolidation offers, in the order of a walk over
// every pair of positions (each left position in turn, then every later right position). A pair is
// offered when the two codes are equal character for character, the two names differ, and neither
// name is marked for deletion yet; marks made while walking count for the pairs after them. Codes
// are grouped by equality first, so the walk costs one pass over the library plus the pairs it
// looks at, not a comparison of every pair.
class TDuplicatePairWalk {
public:
    explicit TDuplicatePairWalk(QList<TSnippet> aSnippets);

    // The next pair to offer; false when there is none left.
    bool Next(int& aLeft, int& aRight);

    const TSnippet& At(int aPosition) const { return fSnippets.at(aPosition); }

    // aName is to be deleted: no later pair that holds it is offered.
    void MarkForDeletion(const QString& aName);
    // The marked names, in the order they were marked.
    const QStringList& Deletions() const { return fDeletions; }

private:
    QList<TSnippet> fSnippets;
    // Positions of each group of equal codes in ascending order, and each position's group.
    std::vector<std::vector<int>> fGroups;
    std::vector<int> fGroupOf;
    // Where the walk stands: a left position and the next member of its group to pair it with.
    int fLeft = 0;
    size_t fNextInGroup = 0;
    QStringList fDeletions;
    QSet<QString> fDeleted;
};
