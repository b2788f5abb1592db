// The snippet manager at 100,000 snippets: opening it, refilling its list (which it does at every
// activation, also after each message box), one jump of its search box, and finding every pair of
// identical snippets for consolidation.
#include "manager/DuplicatePairsUnit.h"
#include "manager/frmSettingsUnit.h"
#include "store/SnippetsRepositoryUnit.h"
#include "support/LibraryText.h"
#include "support/WidgetBenchmarkMain.h"

#include <memory>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int SIZE = 100000;

struct TLibrary {
    TLibrary() {
        // The manager reads its settings from the data folder: keep it away from the user's.
        qputenv("XDG_DATA_HOME", Folder.filePath(QStringLiteral("xdg")).toLocal8Bit());
        const QString path = Folder.filePath(QStringLiteral("snippets.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(LibraryText(SIZE, true).toUtf8()) < 0)
            qFatal("cannot write the library");
        file.close();
        Repository = std::make_shared<TSnippetsRepository>(path);
        if (!Repository->Save().Successful) // in name order, as the manager finds a library
            qFatal("cannot save the library");
    }
    QTemporaryDir Folder;
    std::shared_ptr<ISnippetsRepository> Repository;
};

TLibrary& Library() {
    static TLibrary library;
    return library;
}

void BM_OpenManager(benchmark::State& aState) {
    TLibrary& library = Library();
    for (auto _ : aState) {
        auto form = std::make_unique<TfrmSettings>(nullptr, library.Repository, QStringLiteral("Quillet"),
                                                   QStringLiteral("bench"));
        form->show();
        QApplication::processEvents();
        form->repaint();
        benchmark::DoNotOptimize(form->GetSelectedSnippetIndex());
        aState.PauseTiming();
        form.reset();
        QApplication::processEvents();
        aState.ResumeTiming();
    }
}
BENCHMARK(BM_OpenManager)->Unit(benchmark::kMillisecond);

void BM_ShowSnippets(benchmark::State& aState) {
    TfrmSettings form(nullptr, Library().Repository, QStringLiteral("Quillet"), QStringLiteral("bench"));
    form.show();
    QApplication::processEvents();
    QStringList names;
    Library().Repository->GetAllSnippetNames(names);
    const QString selected = names.at(names.size() / 2);
    form.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("=") + selected);
    for (auto _ : aState) {
        form.ShowSnippets();
        form.repaint();
    }
    if (form.GetSelectedSnippetName() != selected)
        qFatal("the selection was lost");
}
BENCHMARK(BM_ShowSnippets)->Unit(benchmark::kMillisecond);

void BM_SearchBoxJump(benchmark::State& aState) {
    TfrmSettings form(nullptr, Library().Repository, QStringLiteral("Quillet"), QStringLiteral("bench"));
    form.show();
    QApplication::processEvents();
    auto* search = form.findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    const QStringList queries = {QStringLiteral("ts-list-filter-99"), QStringLiteral("#go err asy"),
                                 QStringLiteral("?rustjsonread"), QStringLiteral(">py-http"),
                                 QStringLiteral("no such name")};
    qsizetype next = 0;
    for (auto _ : aState) {
        search->setText(queries[next]);
        form.repaint();
        next = (next + 1) % queries.size();
    }
}
BENCHMARK(BM_SearchBoxJump)->Unit(benchmark::kMillisecond);

// Every second snippet is the twin of the one before: 50,000 pairs, each offered and kept. Reading
// every code from the store is part of the work, as in the command.
void BM_FindDuplicatePairs(benchmark::State& aState) {
    auto store = std::make_shared<TSnippetsRepository>(Library().Folder.filePath(QStringLiteral("none.txt")));
    QString error;
    for (int i = 0; i < SIZE; ++i)
        store->AddSnippet(QStringLiteral("snippet-%1").arg(i),
                          QStringLiteral("code of %1\nline two").arg(i - i % 2), error);
    int pairs = 0;
    for (auto _ : aState) {
        TDuplicatePairWalk walk(ReadAllSnippets(*store));
        int left = 0;
        int right = 0;
        pairs = 0;
        while (walk.Next(left, right))
            ++pairs;
    }
    aState.counters["pairs"] = pairs;
}
BENCHMARK(BM_FindDuplicatePairs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
