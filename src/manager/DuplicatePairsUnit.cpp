/*
 * Finds the pairs of snippets with identical code for consolidation. The constructor groups
 * snippet positions by exact code. Next then pairs each left position with the later members of
 * its group. MarkForDeletion between calls to Next changes what later calls offer.
 */
#include "manager/DuplicatePairsUnit.h"

#include "store/SnippetsRepositoryUnit.h"

#include <algorithm>

#include <QHash>

QList<TSnippet> ReadAllSnippets(ISnippetsRepository& aStore) {
    QStringList names;
    // The names come in the store's order, and the list keeps that order, so a position here is a
    // position in the store's list.
    aStore.GetAllSnippetNames(names);
    QList<TSnippet> snippets;
    snippets.reserve(names.size());
    for (const QString& name : names)
        snippets.append(aStore.GetSnippet(name));
    return snippets;
}

TDuplicatePairWalk::TDuplicatePairWalk(QList<TSnippet> aSnippets) : fSnippets(std::move(aSnippets)) {
    fGroupOf.resize(fSnippets.size(), -1);
    QHash<QString, int> groupOfCode;
    groupOfCode.reserve(fSnippets.size());
    for (int position = 0; position < int(fSnippets.size()); ++position) {
        auto group = groupOfCode.constFind(fSnippets.at(position).Code);
        if (group == groupOfCode.constEnd()) {
            // Groups are numbered by first appearance. Codes [x, y, x] give groups {0, 2} and {1},
            // and fGroupOf becomes [0, 1, 0].
            group = groupOfCode.insert(fSnippets.at(position).Code, int(fGroups.size()));
            fGroups.emplace_back();
        }
        // Positions are appended in ascending order, which keeps each group sorted for upper_bound
        // in Next.
        fGroups[*group].push_back(position);
        fGroupOf[position] = *group;
    }
    if (!fSnippets.isEmpty())
        fNextInGroup = 1; // the left position is its group's first member
}

bool TDuplicatePairWalk::Next(int& aLeft, int& aRight) {
    while (fLeft < int(fSnippets.size())) {
        const std::vector<int>& group = fGroups[fGroupOf[fLeft]];
        const TSnippet& left = fSnippets.at(fLeft);
        // Once the left snippet is marked, the rest of its group is skipped.
        while (fNextInGroup < group.size() && !fDeleted.contains(left.Name)) {
            const int right = group[fNextInGroup++];
            const TSnippet& candidate = fSnippets.at(right);
            if (candidate.Name != left.Name && !fDeleted.contains(candidate.Name)) {
                aLeft = fLeft;
                aRight = right;
                return true;
            }
        }
        if (++fLeft < int(fSnippets.size())) {
            const std::vector<int>& next = fGroups[fGroupOf[fLeft]];
            // Only the members after the new left position are its right partners.
            fNextInGroup = size_t(std::upper_bound(next.begin(), next.end(), fLeft) - next.begin());
        }
    }
    return false;
}

void TDuplicatePairWalk::MarkForDeletion(const QString& aName) {
    fDeleted.insert(aName);
    fDeletions.append(aName);
}
