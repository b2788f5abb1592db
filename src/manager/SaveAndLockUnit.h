#pragma once

#include "core/CommonTypesUnit.h"

#include <functional>

class ISnippetsRepository;
class QWidget;

inline const QString LOCK_NOTICE =
    QStringLiteral("The repository will now be locked to prevent corruption.  Nothing else will be saved and "
                   "you will need to restart the application to resume normal operation.");

// Runs a save or an export. A file-system error raised on the way (disk full, no permission, a folder
// in the file's place) is a failed save like any other: its text becomes the result's message.
TOperationResult TrySave(const std::function<TOperationResult()>& aSave);

// What follows a failed save or export: the reason, the lock notice, then the store is locked so that
// a library whose state on disk is unknown is never written again in this run. True when aResult
// succeeded and nothing had to be done.
bool LockUnlessSaved(ISnippetsRepository& aStore, const TOperationResult& aResult, QWidget* aOwner);

// The save-and-lock step that every command changing the library ends with. True when the library
// is on disk.
bool SaveAndLock(ISnippetsRepository& aStore, QWidget* aOwner);
