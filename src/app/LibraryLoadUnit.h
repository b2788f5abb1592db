#pragma once

#include "store/SnippetsRepositoryUnit.h"

#include <future>
#include <memory>

#include <QString>

// Loads the snippet library on a thread of its own while the program opens the display and builds
// its window, so that the two take separate cores. The store is handed over, and a failed load
// reported, in the thread that takes it: before the window shows, as with a load in line.
class TLibraryLoad {
public:
    explicit TLibraryLoad(const QString& aFilename);
    // Waits for the load also when the store was never taken.
    ~TLibraryLoad();
    TLibraryLoad(const TLibraryLoad&) = delete;
    TLibraryLoad& operator=(const TLibraryLoad&) = delete;

    // The store, once: waits for the load, reports a failure through ShowMessage and throws what
    // the load threw.
    std::shared_ptr<TSnippetsRepository> Take();

private:
    struct TLoaded {
        std::shared_ptr<TSnippetsRepository> Repository;
        QString Error;
    };
    std::future<TLoaded> fLoad;
};
