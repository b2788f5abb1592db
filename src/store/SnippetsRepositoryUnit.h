#pragma once

#include "core/CommonTypesUnit.h"
#include "core/SnippetUnit.h"
#include "store/CharacterIndexUnit.h"
#include "store/SnippetNameIndexUnit.h"
#include "store/SnippetTableUnit.h"

#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

// The only way the rest of the program reaches the snippet library. Operations change memory
// only; the command that changes the library calls Save afterwards.
class ISnippetsRepository {
public:
    virtual ~ISnippetsRepository() = default;

    virtual void Lock() = 0;
    virtual QString LocationText() = 0;
    virtual void Clear() = 0;
    virtual bool Load(QString& aErrorMessage) = 0;
    virtual TOperationResult Save() = 0;
    virtual bool LoadFromFile(const QString& aFilename, QString& aErrorMessage) = 0;
    virtual TOperationResult SaveToFile(const QString& aFilename) = 0;
    virtual bool LoadRepoFromFile(const QString& aFilename, QStringList& aSnippetNamesList,
                                  QStringList& aSnippetCodesList, QString& aErrorMessage) = 0;
    virtual TOperationResult GenerateImportPreview(const QString& aFilename, QStringList& aIncomingList,
                                                   QStringList& aSkippingList, QStringList& aAddingList,
                                                   QStringList& aConflictingList) = 0;
    virtual TMergeResult MergeFromFile(const QString& aFilename, TMergeStrategy aConflictBehavior,
                                       const TConflictPromptFunc& aConflictPromptFunc,
                                       QStringList& aSkippedList, QStringList& aReplacedList,
                                       QStringList& aAddedList) = 0;
    virtual bool AddSnippet(const QString& aName, const QString& aCode, QString& aErrorMessage) = 0;
    virtual bool AddSnippet(const TSnippet& aSnippet, QString& aErrorMessage) = 0;
    virtual bool SetSnippet(const QString& aName, const QString& aCode, QString& aErrorMessage) = 0;
    virtual bool SetSnippet(const TSnippet& aSnippet, QString& aErrorMessage) = 0;
    virtual bool DeleteSnippet(const QString& aName, QString& aErrorMessage) = 0;
    virtual bool RenameSnippet(const QString& aOldName, const QString& aNewName, QString& aErrorMessage) = 0;
    virtual bool SnippetExists(const QString& aName) = 0;
    virtual void GetAllSnippetNames(QStringList& aStrings) = 0;
    virtual void Search(const QString& aText, QList<TSearchResult>& aMatches, int aMaxMatchesAllowed,
                        int& aMatchCount) = 0;
    virtual void Search(const QString& aText, QStringList& aMatches, int aMaxMatchesAllowed,
                        int& aMatchCount) = 0;
    // Readies, in time the program would otherwise spend waiting, what makes the next search that
    // looks at every name quick (the names of a library read out of order laid out in order, an
    // index of their characters). Searches give the same hits either way.
    virtual void PrepareSearch() = 0;
    virtual TSnippet GetSnippet(const QString& aSnippetName) = 0;
    virtual int Count() = 0;
    // The snippet at aIndex of the name list (a search hit's Index): names the store treats as one
    // (a hand-edited file may hold two) still give each their own. Empty when aIndex is out of range.
    virtual TSnippet GetSnippetAt(int aIndex) = 0;
};

inline const QString CODE_LINE_DELIMITER = QStringLiteral("`~~~");

constexpr int ST_ANYWHERE = 0;
constexpr int ST_STARTSWITH = 1;
constexpr int ST_ENDSWITH = 2;
constexpr int ST_ANYWHEREEXPLICIT = 4;
constexpr int ST_EXACTMATCH = 5;
constexpr int ST_FUZZY = 6;
constexpr int ST_HUMPS = 7;

// The snippet library in memory, names and codes position by position, and its data file. Names
// are normalised; code is kept in stored form (every line break as CODE_LINE_DELIMITER).
// Once locked, the store never writes a file again.
class TSnippetsRepository : public ISnippetsRepository {
public:
    // Loads aFilename when it exists. A file that fails to load is reported through ShowMessage
    // and locks the store, so that the damaged file is never overwritten.
    explicit TSnippetsRepository(const QString& aFilename);
    // The same load, fit for a thread of its own: the report of a failure is left in aLoadError
    // (empty when the file loaded or there is none) for the caller to show.
    TSnippetsRepository(const QString& aFilename, QString& aLoadError);

    void Lock() override;
    QString LocationText() override;
    void Clear() override;
    bool Load(QString& aErrorMessage) override;
    TOperationResult Save() override;
    bool LoadFromFile(const QString& aFilename, QString& aErrorMessage) override;
    TOperationResult SaveToFile(const QString& aFilename) override;
    bool LoadRepoFromFile(const QString& aFilename, QStringList& aSnippetNamesList,
                          QStringList& aSnippetCodesList, QString& aErrorMessage) override;
    TOperationResult GenerateImportPreview(const QString& aFilename, QStringList& aIncomingList,
                                           QStringList& aSkippingList, QStringList& aAddingList,
                                           QStringList& aConflictingList) override;
    TMergeResult MergeFromFile(const QString& aFilename, TMergeStrategy aConflictBehavior,
                               const TConflictPromptFunc& aConflictPromptFunc, QStringList& aSkippedList,
                               QStringList& aReplacedList, QStringList& aAddedList) override;
    bool AddSnippet(const QString& aName, const QString& aCode, QString& aErrorMessage) override;
    bool AddSnippet(const TSnippet& aSnippet, QString& aErrorMessage) override;
    bool SetSnippet(const QString& aName, const QString& aCode, QString& aErrorMessage) override;
    bool SetSnippet(const TSnippet& aSnippet, QString& aErrorMessage) override;
    bool DeleteSnippet(const QString& aName, QString& aErrorMessage) override;
    bool RenameSnippet(const QString& aOldName, const QString& aNewName, QString& aErrorMessage) override;
    bool SnippetExists(const QString& aName) override;
    void GetAllSnippetNames(QStringList& aStrings) override;
    void Search(const QString& aText, QList<TSearchResult>& aMatches, int aMaxMatchesAllowed,
                int& aMatchCount) override;
    void Search(const QString& aText, QStringList& aMatches, int aMaxMatchesAllowed,
                int& aMatchCount) override;
    void PrepareSearch() override;
    TSnippet GetSnippet(const QString& aSnippetName) override;
    int Count() override;
    TSnippet GetSnippetAt(int aIndex) override;

private:
    // Loads fFilename when it exists; the report of a failure, the store locked, or an empty text.
    QString LoadOnCreation();
    static QString SerializeCode(const QString& aCode);
    static QString DeserializeCode(const QString& aCode);
    static bool IsNormalizedSnippetName(QStringView aName);
    static QString NormalizedSnippetName(const QString& aName);
    // Sorts aSnippets into name order, the names left where they are in memory; true when anything
    // moved.
    static bool SortSnippetsByName(TSnippetTable& aSnippets);
    int GetSnippetIndex(const QString& aSnippetName);

    // Every change of the names goes through these, so that the lookup keys stay true.
    void AppendSnippet(const QString& aName, const QString& aStoredCode);
    void SetSnippetName(int aPosition, const QString& aName);
    void RemoveSnippet(int aPosition);
    void SortSnippets();
    void NamesChanged();

    // The snippets of a merge that come before its first conflict, tried without changing anything;
    // true when a conflict would arise.
    bool MergeWouldConflict(const QStringList& aNames, const QStringList& aCodes);

    bool fLocked = false;
    // Names normalised; codes in stored form, at the same positions.
    TSnippetTable fSnippets;
    QString fFilename;
    TSnippetNameIndex fIndex;
    // What GetAllSnippetNames hands out, made when first asked for after a change.
    std::optional<QStringList> fNamesList;
    // The last search of a kind a longer query narrows down (it contains, starts or ends with the
    // key), with every position it found: while no name changes, the next such search whose key
    // holds this one in the same way looks at those positions alone.
    struct TNarrowableSearch {
        int Mode = -1;
        QString Key;
        std::vector<int> Positions;
    };
    TNarrowableSearch fLastSearch;
    TCharacterIndex fCharacterIndex;
};
