#pragma once

#include "store/SnippetsRepositoryUnit.h"

#include <future>
#include <memory>

#include <QString>

// Loads the snippet library on a thread of its own while the program opens the display and builds
// its window, so that the two take separate cores. The store is handed over, and a failed load
// reported, in the thread that takes it: before the window shows, as with a load in line.
// The toolkit changes the environment while it starts (it takes the launcher's start-up id), so the
// load may read the environment only through Qt, which locks it; a library that reads it by itself
// (a font configuration, say) has no place on this thread.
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
