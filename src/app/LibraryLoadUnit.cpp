#include "app/LibraryLoadUnit.h"

#include "core/MessagesUnit.h"

#include <QThread>

TLibraryLoad::TLibraryLoad(const QString& aFilename) {
    // Qt takes the first thread that asks for its thread data for the main thread; this one asks
    // before the load's thread can.
    QThread::currentThread();
    fLoad = std::async(std::launch::async, [aFilename] {
        TLoaded loaded;
        loaded.Repository = std::make_shared<TSnippetsRepository>(aFilename, loaded.Error);
        return loaded;
    });
}

TLibraryLoad::~TLibraryLoad() {
    if (fLoad.valid())
        fLoad.wait();
}

std::shared_ptr<TSnippetsRepository> TLibraryLoad::Take() {
    TLoaded loaded = fLoad.get();
    if (!loaded.Error.isEmpty())
        ShowMessage(loaded.Error);
    return loaded.Repository;
}
