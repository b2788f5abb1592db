// Import preview and merge.
#include "core/ExceptionsUnit.h"
#include "store/SnippetsRepositoryUnit.h"

#include <utility>

#include <QHash>

TOperationResult TSnippetsRepository::GenerateImportPreview(const QString& aFilename,
                                                            QStringList& aIncomingList,
                                                            QStringList& aSkippingList,
                                                            QStringList& aAddingList,
                                                            QStringList& aConflictingList) {
    TOperationResult result{true, QString()};
    QStringList names;
    QStringList codes;
    QString readError;
    if (!LoadRepoFromFile(aFilename, names, codes, readError)) {
        result.ErrorMessage = QStringLiteral("Failed to load file (") + aFilename + QStringLiteral(").");
        result.Successful = false;
        return result;
    }
    aIncomingList = names;
    // The merge adds a new name before it looks at the next one, so a name that comes twice meets its
    // first copy the second time: the preview follows its additions the same way. Each addition is
    // remembered by key with the name and code it would have in the library.
    QHash<QString, std::pair<QString, QString>> added;
    for (int i = 0; i < int(names.size()); ++i) {
        const QString& name = names.at(i);
        const QString& code = codes.at(i);
        if (const int position = GetSnippetIndex(name); position >= 0) {
            if (fSnippets.Code(position) == code)
                aSkippingList.append(name);
            else
                aConflictingList.append(fSnippets.Name(position).toString());
            continue;
        }
        const QString key = SnippetLookupKey(name);
        if (const auto first = added.constFind(key); first != added.cend()) {
            if (first->second == code)
                aSkippingList.append(name);
            else
                aConflictingList.append(first->first);
            continue;
        }
        added.insert(key, {name, code});
        aAddingList.append(name);
    }
    return result;
}

bool TSnippetsRepository::MergeWouldConflict(const QStringList& aNames, const QStringList& aCodes) {
    // Until the first conflict a merge only adds new snippets and skips identical ones, so following
    // the additions by key is enough to know whether a conflict comes.
    QHash<QString, QString> added;
    for (int i = 0; i < int(aNames.size()); ++i) {
        const QString key = SnippetLookupKey(aNames.at(i));
        const int position = fIndex.FirstWithKey(key, fSnippets);
        if (position >= 0) {
            if (fSnippets.Code(position) != aCodes.at(i))
                return true;
        } else if (const auto it = added.constFind(key); it != added.cend()) {
            if (it.value() != aCodes.at(i))
                return true;
        } else {
            added.insert(key, aCodes.at(i));
        }
    }
    return false;
}

TMergeResult TSnippetsRepository::MergeFromFile(const QString& aFilename, TMergeStrategy aConflictBehavior,
                                                const TConflictPromptFunc& aConflictPromptFunc,
                                                QStringList& aSkippedList, QStringList& aReplacedList,
                                                QStringList& aAddedList) {
    TMergeResult result;
    aSkippedList.clear();
    aReplacedList.clear();
    aAddedList.clear();
    const QString missingCallback = QStringLiteral("ConflictPromptFunc is not assigned.");
    if (aConflictBehavior == msPrompt && !aConflictPromptFunc)
        throw EQuilletException(missingCallback);

    QStringList names;
    QStringList codes;
    if (!LoadRepoFromFile(aFilename, names, codes, result.ErrorMessage))
        return result;
    // msUnspecified sends conflicts to the callback too. Without one, the error is raised before
    // anything changes, and only when a conflict would really arise.
    if (aConflictBehavior == msUnspecified && !aConflictPromptFunc && MergeWouldConflict(names, codes))
        throw EQuilletException(missingCallback);

    result.ExistingCount = Count();
    result.IncomingCount = int(names.size());
    result.Successful = true;
    for (int i = 0; i < int(names.size()); ++i) {
        const QString& theirsName = names.at(i);
        const QString& theirsCode = codes.at(i);
        const int position = GetSnippetIndex(theirsName);
        if (position < 0) {
            AppendSnippet(theirsName, theirsCode);
            aAddedList.append(theirsName);
            ++result.NewCount;
            continue;
        }
        if (fSnippets.Code(position) == theirsCode || aConflictBehavior == msSkip) {
            aSkippedList.append(theirsName);
            ++result.SkippedCount;
            continue;
        }
        if (aConflictBehavior == msOverwrite) {
            aReplacedList.append(theirsName);
            ++result.ReplacedCount;
            fSnippets.SetCode(position, theirsCode);
            continue;
        }

        const TPromptResult answer = aConflictPromptFunc(theirsName, fSnippets.Name(position).toString(),
                                                         DeserializeCode(fSnippets.Code(position)),
                                                         theirsName, DeserializeCode(theirsCode));
        switch (answer.Resolution) {
        case prUseMine:
            aSkippedList.append(theirsName);
            ++result.SkippedCount;
            break;
        case prUseTheirs:
            aReplacedList.append(theirsName);
            ++result.ReplacedCount;
            fSnippets.SetCode(position, theirsCode);
            break;
        case prUseMerged:
            aReplacedList.append(theirsName);
            ++result.ReplacedCount;
            fSnippets.SetCode(position, SerializeCode(answer.MergeResultCode));
            break;
        case prRenameIncoming:
            // Rename targets enter exactly as given; the next save writes them normalised.
            AppendSnippet(answer.NewName, theirsCode);
            aAddedList.append(answer.NewName);
            ++result.NewCount;
            result.NewName = answer.NewName;
            break;
        case prRenameExisting:
            SetSnippetName(position, answer.NewName);
            AppendSnippet(theirsName, theirsCode);
            aAddedList.append(answer.NewName);
            aReplacedList.append(theirsName);
            ++result.NewCount;
            ++result.ReplacedCount;
            result.NewName = answer.NewName;
            break;
        }
    }
    return result;
}
