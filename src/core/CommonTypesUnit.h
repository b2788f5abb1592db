#pragma once

#include <functional>

#include <QList>
#include <QString>

struct TOperationResult {
    bool Successful = false;
    QString ErrorMessage;
};

struct TStringOperationResult {
    bool Successful = false;
    QString Value;
    QString ErrorMessage;
};

enum TMergeStrategy : quint8 { msUnspecified, msSkip, msOverwrite, msPrompt };

enum TPromptResolution : quint8 { prUseMine, prUseTheirs, prUseMerged, prRenameIncoming, prRenameExisting };

struct TPromptResult {
    TPromptResolution Resolution = prUseMine;
    QString NewName;
    QString MergeResultCode;
};

using TConflictPromptFunc =
    std::function<TPromptResult(const QString& aName, const QString& aMineName, const QString& aMineCode,
                                const QString& aTheirsName, const QString& aTheirsCode)>;

struct TMergeResult {
    bool Successful = false;
    int ExistingCount = 0;
    int IncomingCount = 0;
    int ReplacedCount = 0;
    int SkippedCount = 0;
    int NewCount = 0;
    QString NewName;
    QString ErrorMessage;
};

struct TSearchResult {
    int Index = 0;
    QString SnippetName;
};

using TGetSizeFunc = std::function<int()>;
using TSortCompareFunc = std::function<int(int aIndex1, int aIndex2)>;
using TSwapProc = std::function<void(int aIndex1, int aIndex2)>;

// Substring with a zero-based start, clamped to the string: a negative start counts as 0,
// a start at or past the end or a negative size gives an empty string.
QString Copy0(const QString& aInputString, int aZeroBasedIndex, int aSize);
