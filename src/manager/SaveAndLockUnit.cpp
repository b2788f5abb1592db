/*
 * Runs a save so that a thrown std::exception becomes a failed result, and on any failure shows
 * the reason and the lock notice and then locks the store.
 */
#include "manager/SaveAndLockUnit.h"

#include "gui/StandardDialogsWidgets.h"
#include "store/SnippetsRepositoryUnit.h"

#include <exception>

// Only std::exception is caught; its what() text, read as UTF-8, becomes the message.
TOperationResult TrySave(const std::function<TOperationResult()>& aSave) {
    try {
        return aSave();
    } catch (const std::exception& e) {
        return TOperationResult{false, QString::fromUtf8(e.what())};
    }
}

bool LockUnlessSaved(ISnippetsRepository& aStore, const TOperationResult& aResult, QWidget* aOwner) {
    if (aResult.Successful)
        return true;
    ShowStandardMessage(aResult.ErrorMessage, aOwner);
    ShowStandardMessage(LOCK_NOTICE, aOwner);
    aStore.Lock();
    return false;
}

bool SaveAndLock(ISnippetsRepository& aStore, QWidget* aOwner) {
    return LockUnlessSaved(aStore, TrySave([&aStore] { return aStore.Save(); }), aOwner);
}
