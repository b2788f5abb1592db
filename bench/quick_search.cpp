// One keystroke in the quick search window: the search over the whole library, the result list
// refilled, the window re-arranged and repainted, at 10,000 and 100,000 snippets.
#include "app/frmMainUnit.h"
#include "store/SnippetsRepositoryUnit.h"
#include "support/LibraryText.h"
#include "support/WidgetBenchmarkMain.h"

#include <map>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The store keeps reading the file in Folder, so both live together for the whole run.
struct TLibrary {
    QTemporaryDir Folder;
    std::shared_ptr<ISnippetsRepository> Repository;
};

// Builds one library per count on the first request and keeps it in a static map.
// libraries[aCount] inserts an empty pointer the first time, and the check below fills it.
TLibrary& Library(int aCount) {
    static std::map<int, std::unique_ptr<TLibrary>> libraries;
    std::unique_ptr<TLibrary>& library = libraries[aCount];
    if (!library) {
        library = std::make_unique<TLibrary>();
        const QString path = library->Folder.filePath(QStringLiteral("snippets.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(LibraryText(aCount).toUtf8()) < 0)
            qFatal("cannot write the library");
        file.close();
        library->Repository = std::make_shared<TSnippetsRepository>(path);
    }
    return *library;
}

// What a user types, one keystroke at a time, in the three common modes.
const QStringList& Keystrokes() {
    // Runs once and expands each query into its prefixes. "py-json-map" gives "p", "py" and so on
    // up to 11 entries, "#cs par" gives 7 and "?gitasync" gives 9, for 27 keystrokes in all.
    static const QStringList keystrokes = [] {
        QStringList list;
        for (const QString& query :
             {QStringLiteral("py-json-map"), QStringLiteral("#cs par"), QStringLiteral("?gitasync")})
            for (int length = 1; length <= query.size(); ++length)
                list.append(query.left(length));
        return list;
    }();
    return keystrokes;
}

void BM_KeystrokeToRepaintedList(benchmark::State& aState) {
    TLibrary& library = Library(int(aState.range(0)));
    TfrmMain form;
    form.SetSnippetRepository(library.Repository);
    form.SetAppName(QStringLiteral("Quillet"));
    form.SetAppVersion(QStringLiteral("bench"));
    form.show();
    const QStringList& keystrokes = Keystrokes();
    qsizetype next = 0;
    qint64 hits = 0;
    for (auto _ : aState) {
        // repaint draws at once rather than queueing the paint, so painting the refilled list
        // falls inside the timed iteration.
        form.txtSearchText->setText(keystrokes[next]);
        form.repaint();
        hits += form.lstSearchResults->count();
        // Wraps back to the first keystroke after the 27th, so the mix of modes repeats whatever
        // the iteration count.
        next = (next + 1) % keystrokes.size();
    }
    // The average length of the result list after a keystroke, summed over all iterations.
    aState.counters["hits_per_keystroke"] = double(hits) / double(aState.iterations());
}
BENCHMARK(BM_KeystrokeToRepaintedList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
