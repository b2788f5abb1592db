#pragma once

#include "core/CommonTypesUnit.h"
#include "core/SnippetUnit.h"

#include <memory>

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
    virtual TSnippet GetSnippet(const QString& aSnippetName) = 0;
    virtual int Count() = 0;
};

inline const QString CODE_LINE_DELIMITER = QStringLiteral("`~~~");

constexpr int ST_ANYWHERE = 0;
constexpr int ST_STARTSWITH = 1;
constexpr int ST_ENDSWITH = 2;
constexpr int ST_ANYWHEREEXPLICIT = 4;
constexpr int ST_EXACTMATCH = 5;
constexpr int ST_FUZZY = 6;
constexpr int ST_HUMPS = 7;

// TSnippetsRepository, the one implementation, is declared below by the store.
