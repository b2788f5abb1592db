// Saves a generated library over its data file again and again, alternating two versions, until it
// is killed. The store's crash-safety test kills it at random moments.
#include "store/helpers/GeneratedLibrary.h"

#include <cstdio>
#include <memory>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_FILE SNIPPET_COUNT\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int count = QByteArray(argv[2]).toInt();
    // Two stores on the same file, each holding one version, so that nearly all the time goes into
    // saving.
    std::shared_ptr<ISnippetsRepository> stores[2];
    for (int version = 0; version < 2; ++version) {
        stores[version] = std::make_shared<TSnippetsRepository>(path);
        FillLibrary(*stores[version], count, version);
    }
    for (int round = 1;; ++round) {
        const TOperationResult result = stores[round % 2]->Save();
        if (!result.Successful) {
            std::fprintf(stderr, "%s\n", qPrintable(result.ErrorMessage));
            return 1;
        }
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}
