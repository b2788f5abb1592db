// Import at 100,000 snippets in the library: the preview of a 20,000-snippet file (the store's
// classification, then the preview dialog filled and painted), and the merge of that file (10,000
// new, 10,000 identical) with the save that follows it.
#include "manager/frmMergeSummaryUnit.h"
#include "store/SnippetsRepositoryUnit.h"
#include "support/LibraryText.h"
#include "support/WidgetBenchmarkMain.h"

#include <memory>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int SIZE = 100000;
constexpr int INCOMING = 20000;

void WriteText(const QString& aPath, const QString& aText) {
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(aText.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(aPath));
}

struct TFiles {
    TFiles() {
        Library = Folder.filePath(QStringLiteral("snippets.txt"));
        WriteText(Library, LibraryText(SIZE, true));
        // The first 10,000 snippets of the library unchanged, and 10,000 that come after its last.
        const QStringList lines = LibraryText(SIZE + INCOMING / 2, true).split(QStringLiteral("\r\n"));
        const QStringList incoming = lines.mid(0, INCOMING) + lines.mid(2 * SIZE, INCOMING);
        Incoming = Folder.filePath(QStringLiteral("incoming.txt"));
        WriteText(Incoming, incoming.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    // A store on the library, saved once so that its file is in name order as Quillet keeps it.
    std::shared_ptr<ISnippetsRepository> Store() const {
        auto store = std::make_shared<TSnippetsRepository>(Library);
        if (!store->Save().Successful)
            qFatal("cannot save the library");
        return store;
    }
    QTemporaryDir Folder;
    QString Library;
    QString Incoming;
};

const TFiles& Files() {
    static TFiles files;
    return files;
}

void BM_ImportPreview(benchmark::State& aState) {
    auto store = Files().Store();
    QStringList incoming, skipping, adding, conflicting;
    for (auto _ : aState) {
        incoming.clear();
        skipping.clear();
        adding.clear();
        conflicting.clear();
        store->GenerateImportPreview(Files().Incoming, incoming, skipping, adding, conflicting);
    }
    aState.counters["adding"] = double(adding.size());
    aState.counters["skipping"] = double(skipping.size());
}
BENCHMARK(BM_ImportPreview)->Unit(benchmark::kMillisecond);

// What the user waits for between choosing the file and seeing the preview.
void BM_ImportPreviewShown(benchmark::State& aState) {
    auto store = Files().Store();
    for (auto _ : aState) {
        QStringList existing, incoming, skipping, adding, conflicting;
        store->GetAllSnippetNames(existing);
        store->GenerateImportPreview(Files().Incoming, incoming, skipping, adding, conflicting);
        TfrmMergeSummary dialog;
        dialog.SetDetails(QStringLiteral("Import Preview"), QString(), Files().Incoming, existing, incoming,
                          adding, conflicting, skipping, QStringList());
        dialog.show();
        QApplication::processEvents();
        dialog.repaint();
        aState.PauseTiming();
        dialog.hide();
        aState.ResumeTiming();
    }
}
BENCHMARK(BM_ImportPreviewShown)->Unit(benchmark::kMillisecond);

void BM_MergeAndSave(benchmark::State& aState) {
    // Each round starts from the library as saved, in a file of its own that the save then replaces.
    QByteArray library;
    {
        Files().Store(); // leaves the library's file in name order
        QFile file(Files().Library);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the library");
        library = file.readAll();
    }
    const QString path = Files().Folder.filePath(QStringLiteral("merge-target.txt"));
    TMergeResult result;
    for (auto _ : aState) {
        aState.PauseTiming();
        QFile target(path);
        if (!target.open(QIODevice::WriteOnly) || target.write(library) != library.size())
            qFatal("cannot write the library");
        target.close();
        auto store = std::make_shared<TSnippetsRepository>(path);
        QStringList skipped, replaced, added;
        aState.ResumeTiming();
        result = store->MergeFromFile(Files().Incoming, msSkip, nullptr, skipped, replaced, added);
        if (!store->Save().Successful)
            qFatal("cannot save the merge");
        aState.PauseTiming();
        store.reset();
        aState.ResumeTiming();
    }
    aState.counters["new"] = result.NewCount;
    aState.counters["skipped"] = result.SkippedCount;
}
BENCHMARK(BM_MergeAndSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
