#pragma once

#include "store/SnippetsRepositoryUnit.h"

// Replaces the store's content with aCount snippets whose code tells aVersion apart, so that two
// versions of the same library differ in every snippet.
inline void FillLibrary(ISnippetsRepository& aStore, int aCount, int aVersion) {
    aStore.Clear();
    QString error;
    for (int i = 0; i < aCount; ++i)
        aStore.AddSnippet(
            QStringLiteral("snippet-%1").arg(i, 6, 10, QChar(u'0')),
            QStringLiteral("version %1 of snippet %2\nfor (auto& item : items)\n    use(item);\n")
                .arg(aVersion)
                .arg(i),
            error);
}
